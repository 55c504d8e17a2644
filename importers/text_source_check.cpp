/*
 * Picks the encoding a text source is read in, measures how well the content decodes, and words
 * the questions put to the user when it does not fit. ChooseTextDecoding comes first, because
 * NotTextName needs the encoding it settled on; the counts of CountUndecodableLines feed
 * MostlyUndecodable and UndecodableQuestion. The functions only return values and leave it to the
 * caller to end the import, with AskToGoOn for the answer and DeclinedByUser for the status. No
 * state is kept between calls.
 */
#include "importers/text_source_check.h"

#include <vector>

#include "importers/binary_signatures.h"
#include "pipeline/operation.h"
#include "platform/text_codec.h"
#include "platform/text_form.h"
#include "platform/translation.h"

namespace mrv {
namespace {

const char* FormatName(int mode) {
  switch (mode) {
    case kOpEdict:
      return "EDICT";
    case kOpCedict:
      return "CC-CEDICT";
    case kOpPdic1Line:
      return Tr("PDIC1行テキスト形式");
    case kOpPdic2Line:
      return Tr("PDICテキスト形式");
    default:
      return Tr("辞書");
  }
}

// The shape a line of the format must have to give an entry.
const char* LineShape(int mode) {
  return mode == kOpPdic1Line ? Tr("見出し語と訳語を「 /// 」で区切った行")
                              : Tr("見出し語の後に「/」と訳語が続く行");
}

// Stays untranslated here; each question passes it through Tr when it is built.
constexpr const char* kGoOn = TrNoop("変換を続けますか？");

bool IsUtf8Name(const std::string& name) {
  return platform::CanonicalEncodingName(name) == platform::CanonicalEncodingName("UTF-8");
}

}  // namespace

TextSourceDecoding ChooseTextDecoding(std::string_view source, const std::string& userEncoding,
                                      bool formatIsUtf8) {
  TextSourceDecoding d;
  const platform::TextFormGuess guess = platform::GuessTextForm(source);
  std::string name = userEncoding;
  if (name.empty()) name = platform::TextFormEncodingName(guess.form);
  // Neither the user nor the content names an encoding: the empty result leaves the format's own
  // code page in force, and View gives the source unchanged.
  if (name.empty()) return d;
  d.encoding = name;
  d.utf8 = true;
  if (IsUtf8Name(name) || (formatIsUtf8 && guess.form == platform::TextForm::kUtf8)) {
    // Only the length of the mark is noted; View cuts it off, so the source need not be copied.
    if (source.starts_with("\xEF\xBB\xBF")) d.bomBytes = 3;
    return d;
  }
  // A mark the named encoding has is the converter's to read or drop; only
  // the shown UTF-16 forms are named without their mark.
  const size_t skip = userEncoding.empty() ? guess.bomBytes : 0;
  d.text = platform::TranscodeToUtf8(source.substr(skip), name);
  d.transcoded = true;
  return d;
}

Status CheckEncodingName(const std::string& name) {
  if (name.empty() || !platform::CanonicalEncodingName(name).empty()) return Status::Ok();
  return Status::Error(
      StatusCode::kInvalidArgument,
      Format(Tr("文字コード「{1}」は使えません (ICUの変換器の名前を指定してください)。"), name));
}

std::string_view NotTextName(std::string_view source, const TextSourceDecoding& decoding) {
  std::string_view name = BinarySignatureName(source);
  if (!name.empty()) return name;
  // In an encoding of two or more bytes a character, plain letters contain NUL ("A" is 41 00 in
  // UTF-16LE), so NUL bytes prove nothing there. The signature test above has already run and
  // applies to every encoding.
  const bool nulInText =
      !decoding.encoding.empty() && platform::EncodingMinCharBytes(decoding.encoding) > 1;
  return nulInText ? std::string_view() : NulBytesName(source);
}

LineDecodeCounts CountUndecodableLines(std::string_view text, int codePageA, int codePageB) {
  // Chunks of whole lines: LF never stands inside a character of these code
  // pages, and each decoder call takes many lines at once.
  constexpr size_t kChunk = 512 * 1024;
  LineDecodeCounts counts;
  std::vector<bool> bad;
  for (size_t from = 0; from < text.size();) {
    size_t end = text.size();
    if (end - from > kChunk) {
      // The search starts a full kChunk on, so a chunk is that long plus the rest of its last
      // line; without a further LF it runs to the end of the text.
      size_t lf = text.find('\n', from + kChunk);
      end = lf == std::string_view::npos ? text.size() : lf + 1;
    }
    const std::string_view chunk = text.substr(from, end - from);
    bad.clear();
    // The first pass adds one flag a line. The second, needed only when the code pages differ,
    // clears the flag of a line it can read, so a line stays bad only if both passes failed on it.
    for (int pass = 0; pass < (codePageA == codePageB ? 1 : 2); ++pass) {
      const std::u16string decoded = platform::Decode(chunk, pass == 0 ? codePageA : codePageB);
      size_t line = 0;
      bool lineBad = false;
      auto endLine = [&] {
        if (pass == 0) {
          bad.push_back(lineBad);
        } else if (line < bad.size()) {
          bad[line] = bad[line] && lineBad;
        }
        ++line;
        lineBad = false;
      };
      for (size_t i = 0; i < decoded.size(); ++i) {
        if (decoded[i] == u'\uFFFD') lineBad = true;
        if (decoded[i] == u'\n') endLine();
      }
      // Counts a last line that lacks its LF: "a\nb" and "a\nb\n" both give two lines.
      if (decoded.empty() || decoded.back() != u'\n') endLine();
    }
    for (bool b : bad) {
      ++counts.lines;
      // The old value of badLines is tested, so only the first bad line is recorded; counts.lines
      // runs on across chunks, which makes its number one of the whole text.
      if (b && counts.badLines++ == 0) counts.firstBadLine = counts.lines;
    }
    from = end;
  }
  return counts;
}

// Exactly half is not enough: 5 bad lines of 10 give 10 > 10, false, and 6 give true. No lines at
// all give false.
bool MostlyUndecodable(int64_t lines, int64_t badLines) { return badLines * 2 > lines; }

std::string NotTextQuestion(int mode, const std::string& path, std::string_view looksLike) {
  return Format(Tr("変換元のファイルは{1}のテキストファイルではなく、{2}のようです。\r\n変換元 : "
                   "{3}\r\n\r\nこのまま変換すると、意味のない辞書ができます。\r\n{4}"),
                FormatName(mode), looksLike, path, Tr(kGoOn));
}

std::string UndecodableQuestion(const std::string& path, const LineDecodeCounts& counts,
                                const std::string& encodingText) {
  return Format(
      Tr("変換元の {1} 行のうち {2} 行は{3}として読めません (最初は {4} 行目)。\r\n変換元 : "
         "{5}"
         "\r\n\r\nファイルの文字コードが違うようです。このまま変換すると、文字化けした辞書ができま"
         "す。\r\n{6}"),
      counts.lines, counts.badLines, encodingText, counts.firstBadLine, path, Tr(kGoOn));
}

std::string NoEntryLineQuestion(int mode, const std::string& path, int64_t lines) {
  return Format(Tr("変換元の {1} 行に、{2}の形式の行 ({3}) が1行もありません。\r\n変換元 : "
                   "{4}\r\n\r\nこのまま変換すると、空の辞書ができます。\r\n{5}"),
                lines, FormatName(mode), LineShape(mode), path, Tr(kGoOn));
}

bool AskToGoOn(MessageSink& messages, const std::string& question) {
  return messages.AskYesNoDefaultNo(question) == Answer::kYes;
}

Status DeclinedByUser() { return Status::Error(StatusCode::kCancelled, std::string()); }

}  // namespace mrv
