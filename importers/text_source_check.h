// How a text source (EDICT, CC-CEDICT, PDIC one-line and two-line text) is
// decoded, and the checks that keep a wrong file from becoming a dictionary.
//
// The encoding is the one the user named, else the one the content shows
// (platform/text_form.h), else the format's own code page. A source that is
// not text at all, or that mostly does not decode, or that has no line of
// its format's shape, is asked about before anything is written, with No as
// the default: Step 1 ends there unless the answer is Yes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/message_sink.h"
#include "platform/status.h"

namespace mrv {

// What the scan of a format reads.
struct TextSourceDecoding {
  // The encoding the text is read in, an ICU converter name ("UTF-8",
  // "UTF-16LE", the name the user gave), or "" for the format's own code
  // page (EUC-JP for EDICT, UTF-8 for CC-CEDICT, the languages' code pages
  // for PDIC text).
  std::string encoding;
  // The text the scan reads is UTF-8 (encoding is not "").
  bool utf8 = false;
  size_t bomBytes = 0;      // skipped at the start when the source is read as it is
  bool transcoded = false;  // the source was another encoding, now in text
  std::string text;         // the source as UTF-8, when transcoded

  // The bytes the scan reads, out of the source's own bytes.
  std::string_view View(std::string_view source) const {
    return transcoded ? std::string_view(text) : source.substr(bomBytes);
  }
};

// The decoding of source for a format whose own code page is UTF-8 or not
// (formatIsUtf8): userEncoding when it is not "" (it must be a name
// platform::CanonicalEncodingName knows), else what the content shows.
// UTF-8 is read as it stands (its mark skipped); any other named or shown
// encoding is transcoded to UTF-8.
TextSourceDecoding ChooseTextDecoding(std::string_view source, const std::string& userEncoding,
                                      bool formatIsUtf8);

// The refusal of an encoding name ICU does not know (kInvalidArgument), or OK
// for "" and for a known name.
Status CheckEncodingName(const std::string& name);

// What source looks like when it is not text at all ("PNG画像", a file with
// NUL bytes), or "": a known signature always counts; NUL bytes count unless
// the decoding is one with NUL bytes in its text (UTF-16, UTF-32).
std::string_view NotTextName(std::string_view source, const TextSourceDecoding& decoding);

// Lines (ended by LF; the last one may lack it) and those holding bytes the
// encoding has no character for.
struct LineDecodeCounts {
  int64_t lines = 0;
  int64_t badLines = 0;
  int64_t firstBadLine = 0;  // 1-based; 0 when there is none
};
// A line counts as bad when neither code page decodes it whole (the two
// code pages of a PDIC text file's languages; give the same one twice for
// one). Code pages are those of platform/text_codec.h, ASCII-based.
LineDecodeCounts CountUndecodableLines(std::string_view text, int codePageA, int codePageB);

// More than half of the lines hold bytes the encoding cannot read.
bool MostlyUndecodable(int64_t lines, int64_t badLines);

// The questions, each ending "変換を続けますか？". mode picks the format's
// name; path is the source as the user chose it.
std::string NotTextQuestion(int mode, const std::string& path, std::string_view looksLike);
// encodingText names what the lines were read as ("EUC-JP", "UTF-8", "コード
// ページ 1252 と 932").
std::string UndecodableQuestion(const std::string& path, const LineDecodeCounts& counts,
                                const std::string& encodingText);
std::string NoEntryLineQuestion(int mode, const std::string& path, int64_t lines);

// Asks with No as the default; true only on Yes.
bool AskToGoOn(MessageSink& messages, const std::string& question);

// How Step 1 ends when the user answered No: a cancel of the user's that has
// been said (the question was the message), so FinishStep1 shows nothing.
Status DeclinedByUser();

}  // namespace mrv
