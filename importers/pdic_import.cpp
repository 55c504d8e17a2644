/*
 * Converts a PDIC dictionary into the intermediate CSV and words the refusals. opePDIC opens input
 * and output, hands them to ImportPDICDictionary and passes the outcome to FinishStep1 on every
 * path. The conversion reads the header, refuses what it cannot convert, then gives the walker for
 * that version the input, header and CsvWriter in one PdicWalk. A refusal travels back as a Status
 * that already carries the finished message.
 */
#include "importers/pdic_import.h"

#include "importers/pdic_header.h"
#include "importers/pdic_walker.h"
#include "pipeline/csv_output.h"
#include "platform/temp_files.h"
#include "platform/translation.h"

namespace mrv {

std::string PdicVersionRefusal(int majorVersion) {
  return Format(Tr("PDIC Version:{1}のファイルは処理できません"), majorVersion);
}

std::string PdicEncryptedRefusal(const std::string& sourceName) {
  return Format(Tr("{1}は暗号化されたPDIC辞書のため処理できません"), sourceName);
}

std::string PdicBrokenMessage(const std::string& sourceName, const Status& fault) {
  std::string text = Format(Tr("{1}は壊れているか、PDIC辞書ファイルではありません"), sourceName);
  if (!fault.message().empty()) {
    text += "\r\n" + fault.message();
    // A negative position means that no place is known, so none is shown.
    if (fault.position() >= 0) text += Format(Tr(" (位置 {1})"), fault.position());
  }
  return text;
}

Status ImportPDICDictionary(Step1Context& ctx, const cachedInput& in, const std::string& sourceName,
                            int32_t wordLocale, int32_t meaningLocale, CsvWriter& csv) {
  ResetProgressBar(ctx.bar);
  PdicHeader header;
  Status s = ReadPdicHeader(in, &header);
  if (!s.ok()) return Status::Error(s.code(), PdicBrokenMessage(sourceName, s), s.position());
  // ReadPdicHeader returns Ok for these versions too; a version word of 1785, which gives 7, is
  // stopped only here.
  if (header.majorVersion < 4 || header.majorVersion > 6)
    return Status::Error(StatusCode::kUnsupported, PdicVersionRefusal(header.majorVersion));
  // The texts of an enciphered dictionary would convert into garbage that
  // looks like success.
  if (header.majorVersion >= 5 && header.encrypted)
    return Status::Error(StatusCode::kUnsupported, PdicEncryptedRefusal(sourceName));
  PdicWalk walk{in, header, wordLocale, meaningLocale, ctx.cancel, ctx.bar, csv};
  Status fault;
  PdicWalkResult r = header.majorVersion == 4 ? ReadPDIC4Dictionary(walk, &fault)
                                              : ReadPDIC56Dictionary(walk, &fault);
  if (r == PdicWalkResult::kBroken)
    return Status::Error(StatusCode::kCorrupt, PdicBrokenMessage(sourceName, fault),
                         fault.position());
  // Cancelling gives an empty message and skips the completion of the progress bar.
  if (r == PdicWalkResult::kCancelled) return Status::Error(StatusCode::kCancelled, "");
  CompleteProgressBar(ctx.bar);
  return Status::Ok();
}

Status opePDIC(Step1Context& ctx, const Step1Request& request) {
  cachedInput in;
  Status s = in.Init(request.inPath);
  if (!s.ok()) return FinishStep1(ctx, request, s);
  CsvOutputFile csv;
  s = csv.Open(request.csvPath);
  if (!s.ok()) return FinishStep1(ctx, request, s);
  Status imported = ImportPDICDictionary(ctx, in, request.inPath, request.wordLocale,
                                         request.meaningLocale, csv.writer());
  // Closed even after a failed conversion, whose fault then takes precedence over one from
  // closing.
  s = csv.Close();
  return FinishStep1(ctx, request, imported.ok() ? s : imported);
}

}  // namespace mrv
