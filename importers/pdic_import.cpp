#include "importers/pdic_import.h"

#include "importers/pdic_header.h"
#include "importers/pdic_walker.h"
#include "pipeline/csv_output.h"
#include "platform/temp_files.h"

namespace mrv {

std::string PdicVersionRefusal(int majorVersion) {
  return "PDIC Version:" + std::to_string(majorVersion) + "のファイルは処理できません";
}

std::string PdicEncryptedRefusal(const std::string& sourceName) {
  return sourceName + "は暗号化されたPDIC辞書のため処理できません";
}

std::string PdicBrokenMessage(const std::string& sourceName, const Status& fault) {
  std::string text = sourceName + "は壊れているか、PDIC辞書ファイルではありません";
  if (!fault.message().empty()) {
    text += "\r\n" + fault.message();
    if (fault.position() >= 0) text += " (位置 " + std::to_string(fault.position()) + ")";
  }
  return text;
}

bool ImportPDICDictionary(Step1Context& ctx, const cachedInput& in, const std::string& sourceName,
                          int32_t wordLocale, int32_t meaningLocale, CsvWriter& csv) {
  ResetProgressBar(ctx.bar);
  PdicHeader header;
  Status s = ReadPdicHeader(in, &header);
  if (!s.ok()) {
    ctx.messages.Show(PdicBrokenMessage(sourceName, s), MessageIcon::kStop);
    return false;
  }
  if (header.majorVersion < 4 || header.majorVersion > 6) {
    ctx.messages.Show(PdicVersionRefusal(header.majorVersion), MessageIcon::kStop);
    return false;
  }
  // The texts of an enciphered dictionary would convert into garbage that
  // looks like success.
  if (header.majorVersion >= 5 && header.encrypted) {
    ctx.messages.Show(PdicEncryptedRefusal(sourceName), MessageIcon::kStop);
    return false;
  }
  PdicWalk walk{in, header, wordLocale, meaningLocale, ctx.cancel, ctx.bar, csv};
  Status fault;
  PdicWalkResult r = header.majorVersion == 4 ? ReadPDIC4Dictionary(walk, &fault)
                                              : ReadPDIC56Dictionary(walk, &fault);
  if (r == PdicWalkResult::kBroken) {
    ctx.messages.Show(PdicBrokenMessage(sourceName, fault), MessageIcon::kStop);
    return false;
  }
  if (r == PdicWalkResult::kCancelled) return false;
  CompleteProgressBar(ctx.bar);
  return true;
}

bool opePDIC(Step1Context& ctx, const Step1Request& request) {
  auto fail = [&](const Status& s) {
    if (!s.ok()) ctx.messages.Show(s.message(), MessageIcon::kStop);
    DeleteFileQuietly(request.csvPath);
    return false;
  };
  cachedInput in;
  Status s = in.Init(request.inPath);
  if (!s.ok()) return fail(s);
  CsvOutputFile csv;
  s = csv.Open(request.csvPath);
  if (!s.ok()) return fail(s);
  bool ok = ImportPDICDictionary(ctx, in, request.inPath, request.wordLocale, request.meaningLocale,
                                 csv.writer());
  s = csv.Close();
  if (!ok || ctx.cancel.IsSet()) return fail(Status::Ok());
  if (!s.ok()) return fail(s);
  return true;
}

}  // namespace mrv
