/*
 * Gathers the raw text of each <t> outside phonetic runs and decodes it at the end tag, when it is
 * complete.
 */
#include "importers/xlsx_rich_text.h"

#include "importers/xlsx_text.h"
#include "importers/xml_stream.h"

namespace mrv {

void RichTextCollector::Start(std::string_view local, const char** attributes) {
  if (local == "rPh") {
    ++phonetic_;
  } else if (local == "t" && phonetic_ == 0) {
    inT_ = true;
    raw_.clear();
    const char* space = XmlAttributeByLocalName(attributes, "space");
    preserve_ = space && std::string_view(space) == "preserve";
  }
}

void RichTextCollector::End(std::string_view local) {
  if (local == "rPh") {
    if (phonetic_ > 0) --phonetic_;
  } else if (local == "t" && inT_) {
    inT_ = false;
    // Trimming comes before decoding, so an escaped line break (_x000A_) at either edge survives.
    AppendDecodedXstring(preserve_ ? std::string_view(raw_) : TrimXmlSpace(raw_), &text_);
  }
}

}  // namespace mrv
