#include "importers/pdic_text_import.h"

#include "importers/pdic_text_record.h"
#include "importers/text_source_check.h"
#include "pipeline/csv_output.h"
#include "platform/text_codec.h"
#include "platform/translation.h"

namespace mrv {
namespace {

// What the lines were read as, for the question.
std::string EncodingText(const TextSourceDecoding& decoding, int wordCodePage,
                         int meaningCodePage) {
  if (!decoding.encoding.empty()) return decoding.encoding;
  std::string text = Format(Tr("コードページ {1}"), meaningCodePage);
  if (wordCodePage != meaningCodePage)
    text = Format(Tr("コードページ {1} と {2}"), wordCodePage, meaningCodePage);
  return text;
}

// The question a source's lines raise, or "".
std::string DoubtAboutLines(PDICTextLayout layout, const Step1Request& request,
                            const TextSourceDecoding& decoding, std::string_view text) {
  const int word = decoding.utf8 ? platform::kCodePageUtf8 : PDICTextCodePage(request.wordLocale);
  const int meaning =
      decoding.utf8 ? platform::kCodePageUtf8 : PDICTextCodePage(request.meaningLocale);
  // Lines neither code page reads are among those one of them cannot read:
  // the second pass is needed only when the first finds most lines bad.
  LineDecodeCounts counts = CountUndecodableLines(text, meaning, meaning);
  if (word != meaning && MostlyUndecodable(counts.lines, counts.badLines))
    counts = CountUndecodableLines(text, word, meaning);
  if (MostlyUndecodable(counts.lines, counts.badLines))
    return UndecodableQuestion(request.inPath, counts, EncodingText(decoding, word, meaning));
  // Every line pair of the two-line format is an entry; a line of the
  // one-line format is one only with its separator.
  if (layout == PDICTextLayout::kOneLine && counts.lines > 0 &&
      text.find(" /// ") == std::string_view::npos)
    return NoEntryLineQuestion(request.mode, request.inPath, counts.lines);
  return std::string();
}

Status ImportFile(PDICTextLayout layout, Step1Context& ctx, const Step1Request& request) {
  if (Status s = CheckEncodingName(request.encoding); !s.ok()) return s;
  cachedInput source;
  Status s = source.Init(request.inPath);
  if (!s.ok()) return s;
  TextSourceDecoding decoding = ChooseTextDecoding(source.view(), request.encoding, false);
  if (std::string_view looks = NotTextName(source.view(), decoding); !looks.empty()) {
    if (!AskToGoOn(ctx.messages, NotTextQuestion(request.mode, request.inPath, looks)))
      return DeclinedByUser();
  } else if (std::string question =
                 DoubtAboutLines(layout, request, decoding, decoding.View(source.view()));
             !question.empty() && !AskToGoOn(ctx.messages, question)) {
    return DeclinedByUser();
  }
  // The scan reads the text from its first byte: a source without its mark,
  // or in another encoding, is read from a copy in UTF-8.
  if (decoding.transcoded) {
    source.InitFromBytes(std::move(decoding.text));
  } else if (decoding.bomBytes > 0) {
    source.InitFromBytes(std::string(source.view().substr(decoding.bomBytes)));
  }
  CsvOutputFile csv;
  s = csv.Open(request.csvPath);
  if (!s.ok()) return s;
  ScanPDICText(layout, source, request.wordLocale, request.meaningLocale, ctx.cancel, ctx.bar,
               csv.out(), decoding.utf8 ? platform::kCodePageUtf8 : 0);
  return csv.Close();
}

Status RunStep1(PDICTextLayout layout, Step1Context& ctx, const Step1Request& request) {
  return FinishStep1(ctx, request, ImportFile(layout, ctx, request));
}

}  // namespace

Status opePDIC1Line(Step1Context& ctx, const Step1Request& request) {
  return RunStep1(PDICTextLayout::kOneLine, ctx, request);
}

Status opePDIC2Line(Step1Context& ctx, const Step1Request& request) {
  return RunStep1(PDICTextLayout::kTwoLine, ctx, request);
}

}  // namespace mrv
