#include "shell/dispatcher_rules.h"

#include "importers/xdxf_header.h"
#include "pipeline/step1.h"
#include "platform/ascii.h"
#include "platform/text_codec.h"

namespace mrv {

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
