// A quick pass over XML written the plain way spreadsheet applications
// write their sheets: start and end tags whose attribute values hold no
// references, and text without markup. It reports the tags to an XmlHandler
// as XmlStream does for a handler without namespaces (names as written, no
// text), at several times expat's speed. Anything else (comments, CDATA
// sections, processing instructions, a document type, entities other than
// XML's own five in attribute values, an encoding other than UTF-8) makes it
// give up, and the caller parses with XmlStream instead. It does not check that the XML is
// well-formed: a pass that needs that is made with XmlStream.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "importers/xml_stream.h"

namespace mrv {

class XmlTagScanner {
 public:
  explicit XmlTagScanner(XmlHandler* handler);
  ~XmlTagScanner();

  enum State {
    kGoing,   // all well so far
    kDone,    // the handler finished the pass, or the input ended
    kGaveUp,  // the input is not plain enough: parse it with XmlStream
    kFailed,  // the handler found a fault: parse with XmlStream for its message
  };
  State Feed(std::string_view piece, bool last);
  State state() const { return state_; }

 private:
  // Scans the complete tags of `data`; returns how many bytes it used.
  size_t Scan(std::string_view data, bool last);
  // The tag starting at data[at] ('<'); its end, or npos when it does not
  // end within `data`.
  size_t Tag(std::string_view data, size_t at);

  XmlHandler* handler_;
  XmlStream sink_;  // takes the handler's Fail and Finish
  State state_ = kGoing;
  bool started_ = false;
  std::string pending_;  // an incomplete tag carried over to the next piece
  std::string name_;
  std::vector<std::string> attributeText_;
  std::vector<const char*> attributes_;
};

}  // namespace mrv
