#include "importers/pdic_text_import.h"

#include "pipeline/csv_output.h"

namespace mrv {
namespace {

Status ImportFile(PDICTextLayout layout, const CancelFlag& cancel, ProgressBar& bar,
                  const std::string& inPath, int32_t wordLocale, int32_t meaningLocale,
                  const std::string& csvPath, MessageSink& messages) {
  cachedInput source;
  Status s = source.Init(inPath);
  if (!s.ok()) return s;
  std::string warning = PDICLineEndWarning(source.view());
  if (!warning.empty()) messages.Show(warning);
  CsvOutputFile csv;
  s = csv.Open(csvPath);
  if (!s.ok()) return s;
  ScanPDICText(layout, source, wordLocale, meaningLocale, cancel, bar, csv.out());
  return csv.Close();
}

bool RunStep1(PDICTextLayout layout, Step1Context& ctx, const Step1Request& request) {
  return FinishStep1(ctx, request,
                     ImportFile(layout, ctx.cancel, ctx.bar, request.inPath, request.wordLocale,
                                request.meaningLocale, request.csvPath, ctx.messages));
}

}  // namespace

std::string PDICLineEndWarning(std::string_view source) {
  if (source.find('\n') == std::string_view::npos) return std::string();
  if (source.find("\r\n") != std::string_view::npos) return std::string();
  return "警告: このファイルの改行はLFだけで、CR LFがありません。\r\n"
         "PDICテキスト形式の行末はCR LFなので、ファイル全体が1行として読まれます。";
}

bool opePDIC1Line(Step1Context& ctx, const Step1Request& request) {
  return RunStep1(PDICTextLayout::kOneLine, ctx, request);
}

bool opePDIC2Line(Step1Context& ctx, const Step1Request& request) {
  return RunStep1(PDICTextLayout::kTwoLine, ctx, request);
}

}  // namespace mrv
