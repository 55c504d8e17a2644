// Parsing one XML part of a zip package in pieces, straight from the
// archive.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "importers/xml_stream.h"
#include "importers/zip_archive.h"
#include "platform/status.h"

namespace mrv {

// Streams `part` through `handler` (handler->stream is set meanwhile). A
// fault in the XML gives "`where`の N 行目: what"; faults of the archive
// itself name the part already and come as they are.
Status ParseZipXml(const ZipArchive& zip, const std::string& part, const std::string& where,
                   XmlHandler* handler, bool wantText);

// The same for a pass whose handler does without namespaces: through
// XmlTagScanner where the XML is plain enough, else (and to give a fault
// with its line) through expat from the start. `make` gives a fresh handler
// for each attempt, its results cleared (a handler that has told others of
// what it found must see that they are not told twice).
Status ScanZipXml(const ZipArchive& zip, const std::string& part, const std::string& where,
                  const std::function<std::unique_ptr<XmlHandler>()>& make, bool wantText = false);

}  // namespace mrv
