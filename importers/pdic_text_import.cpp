#include "importers/pdic_text_import.h"

#include "pipeline/csv_output.h"

namespace mrv {
namespace {

Status ImportFile(PDICTextLayout layout, const CancelFlag& cancel, ProgressBar& bar,
                  const std::string& inPath, int32_t wordLocale, int32_t meaningLocale,
                  const std::string& csvPath) {
  cachedInput source;
  Status s = source.Init(inPath);
  if (!s.ok()) return s;
  CsvOutputFile csv;
  s = csv.Open(csvPath);
  if (!s.ok()) return s;
  ScanPDICText(layout, source, wordLocale, meaningLocale, cancel, bar, csv.out());
  return csv.Close();
}

bool RunStep1(PDICTextLayout layout, Step1Context& ctx, const Step1Request& request) {
  return FinishStep1(ctx, request,
                     ImportFile(layout, ctx.cancel, ctx.bar, request.inPath, request.wordLocale,
                                request.meaningLocale, request.csvPath));
}

}  // namespace

bool opePDIC1Line(Step1Context& ctx, const Step1Request& request) {
  return RunStep1(PDICTextLayout::kOneLine, ctx, request);
}

bool opePDIC2Line(Step1Context& ctx, const Step1Request& request) {
  return RunStep1(PDICTextLayout::kTwoLine, ctx, request);
}

}  // namespace mrv
