#include "importers/xlsx_shared_strings.h"

#include <memory>

#include "importers/xlsx_rich_text.h"
#include "importers/zip_xml.h"
#include "platform/translation.h"

namespace mrv {
namespace {

class SharedStringsHandler : public XmlHandler {
 public:
  explicit SharedStringsHandler(SharedStrings* out) : out_(out) { namespaces = false; }
  void StartElement(std::string_view name, const char** attributes) override {
    std::string_view local = XmlLocalName(name);
    if (local == "si") {
      text_.Begin();
      inItem_ = true;
    } else if (inItem_) {
      text_.Start(local, attributes);
    }
  }
  void EndElement(std::string_view name) override {
    std::string_view local = XmlLocalName(name);
    if (local == "si" && inItem_) {
      out_->Add(text_.text());
      inItem_ = false;
    } else if (inItem_) {
      text_.End(local);
    }
  }
  void Text(std::string_view text) override {
    if (inItem_) text_.Characters(text);
  }

 private:
  SharedStrings* out_;
  RichTextCollector text_;
  bool inItem_ = false;
};

}  // namespace

Status ReadSharedStrings(const ZipArchive& zip, const std::string& part, SharedStrings* out) {
  // Most of a workbook's opening is here (LibreOffice writes every text of
  // its sheets to this part): the quick scanner reads it where it can, and
  // expat starts over where it cannot.
  return ScanZipXml(
      zip, part, Format(Tr("部品「{1}」"), part),
      [out] {
        out->Clear();
        return std::make_unique<SharedStringsHandler>(out);
      },
      true);
}

}  // namespace mrv
