/*
 * Works out the name a result gets by default, without extension, before a conversion starts.
 * DefaultResultName picks the route by mode: a kOpOtherFormat source is summarized and handed to
 * OtherSourceResultName, an XDXF source gives its full name, and other modes use the source path
 * alone. Names taken from a summary pass through SafeFileName, while paths and XDXF names pass
 * through DefaultNameFrom.
 */
#include "shell/dispatcher_rules.h"

#include "importers/other_sources.h"
#include "importers/xdxf_header.h"
#include "pipeline/step1.h"
#include "platform/ascii.h"
#include "platform/text_codec.h"

namespace mrv {

std::string DefaultNameFrom(std::string_view name) {
  size_t sep = name.find_last_of("\\/");
  // The folder part goes first, so a dot in a folder name is not taken for the start of an
  // extension.
  if (sep != std::string_view::npos) name.remove_prefix(sep + 1);
  size_t dot = name.rfind('.');
  if (dot != std::string_view::npos) name = name.substr(0, dot);
  return std::string(name);
}

std::string SafeFileName(std::string_view name) {
  std::string out;
  for (char c : name) {
    // Where char is signed, UTF-8 bytes from 0x80 up are negative and would count as control
    // characters without this cast.
    const unsigned char u = static_cast<unsigned char>(c);
    // What Windows and Linux file systems refuse in a name, and control
    // characters.
    if (u < 0x20 || u == 0x7F || std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos)
      out.push_back('_');
    else
      out.push_back(c);
  }
  while (!out.empty() && (out.back() == ' ' || out.back() == '.')) out.pop_back();
  // A name of only blanks and dots is empty by now, and substr(npos) would throw.
  size_t start = out.find_first_not_of(" .");
  out = start == std::string::npos ? std::string() : out.substr(start);
  // Room for ".mrv" within the 255 bytes of a name, never cutting a character.
  constexpr size_t kMaxBytes = 200;
  if (out.size() > kMaxBytes) {
    // With three-byte characters, byte 200 is the last byte of the character that starts at 198,
    // so cut steps back to 198 and that character is dropped whole.
    size_t cut = kMaxBytes;
    while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) --cut;
    out.resize(cut);
  }
  return out;
}

std::string OtherSourceResultName(const std::string& sourcePath,
                                  const OtherSourceSummary* summary) {
  // A null summary and a name that SafeFileName empties both fall through to the file name.
  if (summary) {
    std::string name = SafeFileName(summary->name);
    if (!name.empty()) return name;
  }
  // "dict.dict.dz" and the like lose both extensions.
  std::string base = DefaultNameFrom(sourcePath);
  // The size test is strict, so a base that is just ".dict" stays as it is instead of becoming
  // empty.
  for (std::string_view tail : {".dict", ".idx"}) {
    if (base.size() > tail.size() &&
        base.compare(base.size() - tail.size(), tail.size(), tail) == 0)
      base.resize(base.size() - tail.size());
  }
  return base;
}

std::string DefaultResultName(int mode, const std::string& sourcePath) {
  if (mode == kOpOtherFormat) {
    OtherSourceSummary summary;
    const bool read = SummarizeOtherSource(sourcePath, OtherFormat::kUnknown, &summary).ok();
    return OtherSourceResultName(sourcePath, read ? &summary : nullptr);
  }
  if (mode == kOpXdxf) return DefaultNameFrom(platform::Utf16ToUtf8(GetXDXFFullName(sourcePath)));
  return DefaultNameFrom(sourcePath);
}

bool NeedsTextFormatChoice(const std::string& path) {
  return platform::EndsWithIgnoringAsciiCase(path, ".txt");
}

}  // namespace mrv
