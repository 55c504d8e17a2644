#include "shell/dispatcher_rules.h"

#include "importers/xdxf_header.h"
#include "pipeline/step1.h"
#include "platform/ascii.h"
#include "platform/path_checks.h"
#include "platform/text_codec.h"

namespace mrv {

std::string Utf16TextRefusal(int mode) {
  switch (mode) {
    case kOpPdic1Line:
      return "UNICODEのPDIC1行テキスト形式ファイルには対応できていません。";
    case kOpPdic2Line:
      return "UNICODEのPDICテキスト形式ファイルには対応できていません。";
    default:
      return std::string();
  }
}

Status CheckTextSourceEncoding(int mode, const std::string& path) {
  std::string refusal = Utf16TextRefusal(mode);
  if (refusal.empty() || !IsUtf16LeFile(path)) return Status::Ok();
  return Status::Error(StatusCode::kUnsupported, std::move(refusal));
}

std::string DefaultNameFrom(std::string_view name) {
  size_t sep = name.find_last_of("\\/");
  if (sep != std::string_view::npos) name.remove_prefix(sep + 1);
  size_t dot = name.rfind('.');
  if (dot != std::string_view::npos) name = name.substr(0, dot);
  return std::string(name);
}

std::string DefaultResultName(int mode, const std::string& sourcePath) {
  if (mode == kOpXdxf) return DefaultNameFrom(platform::Utf16ToUtf8(GetXDXFFullName(sourcePath)));
  return DefaultNameFrom(sourcePath);
}

bool NeedsTextFormatChoice(const std::string& path) {
  return platform::EndsWithIgnoringAsciiCase(path, ".txt");
}

}  // namespace mrv
