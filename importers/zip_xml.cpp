/*
 * Feeds an XML part to a handler piece by piece as the archive delivers it, so that reading can
 * end before the part does. ScanZipXml tries XmlTagScanner first and falls back to ParseZipXml,
 * which reads the part again from its start.
 */
#include "importers/zip_xml.h"

#include "importers/xml_tag_scanner.h"
#include "platform/translation.h"

namespace mrv {

Status ParseZipXml(const ZipArchive& zip, const std::string& part, const std::string& where,
                   XmlHandler* handler, bool wantText) {
  XmlStream stream(handler, wantText);
  handler->stream = &stream;
  bool xmlFault = false;
  Status status = zip.Stream(part, [&](std::string_view piece) {
    Status fed = stream.Feed(piece, false);
    // Parser and archive faults both come back in status; only the parser's get where put before
    // them.
    if (!fed) xmlFault = true;
    // Tells the archive walk to stop early; no failure.
    if (fed && stream.finished()) return Status::Error(StatusCode::kCancelled, "");
    return fed;
  });
  if (status && !stream.finished()) {
    status = stream.Feed({}, true);
    xmlFault = !status;
  }
  // stream is a local, so the handler must not keep its address.
  handler->stream = nullptr;
  if (status.code() == StatusCode::kCancelled) return Status::Ok();
  if (!status && xmlFault)
    return Status::Error(status.code(), Format(Tr("{1}の {2}"), where, status.message()));
  return status;
}

Status ScanZipXml(const ZipArchive& zip, const std::string& part, const std::string& where,
                  const std::function<std::unique_ptr<XmlHandler>()>& make, bool wantText) {
  {
    std::unique_ptr<XmlHandler> handler = make();
    XmlTagScanner scanner(handler.get(), wantText);
    Status status = zip.Stream(part, [&](std::string_view piece) {
      return scanner.Feed(piece, false) == XmlTagScanner::kGoing
                 ? Status::Ok()
                 : Status::Error(StatusCode::kCancelled, "");
    });
    if (!status && status.code() != StatusCode::kCancelled) return status;
    // A cancelled walk means the scanner is done or has given up; without kDone here a fresh
    // handler starts over.
    if (scanner.Feed({}, true) == XmlTagScanner::kDone) return Status::Ok();
  }
  std::unique_ptr<XmlHandler> handler = make();
  return ParseZipXml(zip, part, where, handler.get(), wantText);
}

}  // namespace mrv
