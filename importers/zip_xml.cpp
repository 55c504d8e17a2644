#include "importers/zip_xml.h"

namespace mrv {

Status ParseZipXml(const ZipArchive& zip, const std::string& part, const std::string& where,
                   XmlHandler* handler, bool wantText) {
  XmlStream stream(handler, wantText);
  handler->stream = &stream;
  bool xmlFault = false;
  Status status = zip.Stream(part, [&](std::string_view piece) {
    Status fed = stream.Feed(piece, false);
    if (!fed) xmlFault = true;
    // An empty message only tells the archive walk to stop early.
    if (fed && stream.finished()) return Status::Error("");
    return fed;
  });
  if (status && !stream.finished()) {
    status = stream.Feed({}, true);
    xmlFault = !status;
  }
  handler->stream = nullptr;
  if (!status && status.message().empty()) return Status::Ok();
  if (!status && xmlFault) return Status::Error(where + "の " + status.message());
  return status;
}

}  // namespace mrv
