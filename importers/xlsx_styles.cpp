#include "importers/xlsx_styles.h"

#include <charconv>
#include <cstring>

#include "importers/xlsx_text.h"
#include "importers/zip_xml.h"
#include "platform/translation.h"

namespace mrv {
namespace {

// The whole text must be a non-negative number. On failure *out may already be changed ("14x"
// leaves 14), so callers must not use it.
bool ParseId(const char* text, int32_t* out) {
  if (!text) return false;
  const char* end = text + std::strlen(text);
  auto [p, ec] = std::from_chars(text, end, *out);
  return ec == std::errc() && p == end && *out >= 0;
}

class StylesHandler : public XmlHandler {
 public:
  explicit StylesHandler(CellFormats* out) : out_(out) {}
  void StartElement(std::string_view name, const char** attributes) override {
    std::string_view local = XmlLocalName(name);
    ++depth_;
    // Other lists, such as cellStyleXfs, hold xf elements too; cells index those of cellXfs alone.
    if (local == "cellXfs" && depth_ == 2) {
      inCellXfs_ = true;
    } else if (local == "xf" && inCellXfs_ && depth_ == 3) {
      int32_t id = 0;
      // A missing or bad id still adds an entry, or the later formats would shift against the
      // cells' indexes.
      if (!ParseId(XmlAttribute(attributes, "numFmtId"), &id)) id = 0;
      out_->formatIds.push_back(id);
    } else if (local == "numFmt") {
      int32_t id = 0;
      const char* code = XmlAttribute(attributes, "formatCode");
      if (ParseId(XmlAttribute(attributes, "numFmtId"), &id) && code)
        out_->codes[id] = DecodeXstring(code);
    }
  }
  void EndElement(std::string_view name) override {
    if (XmlLocalName(name) == "cellXfs" && depth_ == 2) inCellXfs_ = false;
    --depth_;
  }

 private:
  CellFormats* out_;
  int depth_ = 0;
  bool inCellXfs_ = false;
};

}  // namespace

Status ReadCellFormats(const ZipArchive& zip, const std::string& part, CellFormats* out) {
  StylesHandler handler(out);
  return ParseZipXml(zip, part, Format(Tr("部品「{1}」"), part), &handler, false);
}

}  // namespace mrv
