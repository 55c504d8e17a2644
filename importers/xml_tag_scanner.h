// A quick pass over XML written the plain way spreadsheet applications
// write their sheets: start and end tags whose attribute values hold no
// references, and text without markup. It reports the tags to an XmlHandler
// as XmlStream does for a handler without namespaces (names as written, no
// text), at several times expat's speed. Anything else (comments, CDATA
// sections, processing instructions, a document type, entities other than
// XML's own five in attribute values, an encoding other than UTF-8) makes it
// give up, and the caller parses with XmlStream instead.
//
// Without text it does not check that the XML is well-formed: a pass that
// needs that is made with XmlStream. With text it reports the text between
// tags too (references replaced, as expat does) and holds the input to
// expat's rules as far as they matter here: tags must nest and match, one
// document element, names of ASCII name characters, no attribute twice,
// valid UTF-8 of XML's characters; whatever it does not check so (a line
// break as CR, "]]>" in text, a text of over 1 MiB without markup) makes it
// give up too. So where it finishes, expat would have given the same calls
// without a fault. With or without text, elements nested deeper than
// kMaxXmlDepth make it give up, before the handler sees the first of them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "importers/xml_stream.h"

namespace mrv {

class XmlTagScanner {
 public:
  explicit XmlTagScanner(XmlHandler* handler, bool wantText = false);
  ~XmlTagScanner();

  enum State {
    kGoing,   // all well so far
    kDone,    // the handler finished the pass, or the input ended
    kGaveUp,  // the input is not plain enough: parse it with XmlStream
    kFailed,  // the handler found a fault: parse with XmlStream for its message
  };
  State Feed(std::string_view piece, bool last);

 private:
  // Scans the complete tags of `data`; returns how many bytes it used.
  size_t Scan(std::string_view data, bool last);
  // The tag starting at data[at] ('<'); its end, or npos when it does not
  // end within `data`.
  size_t Tag(std::string_view data, size_t at);
  // The text between two tags, reported; false when the scanner gave up.
  bool Text(std::string_view text);

  XmlHandler* handler_;
  XmlStream sink_;  // takes the handler's Fail and Finish
  State state_ = kGoing;
  bool text_ = false;  // text wanted, and the strict checks made
  bool started_ = false;
  bool rootDone_ = false;          // the document element has ended
  std::vector<std::string> open_;  // the elements open, outermost first
  size_t depth_ = 0;               // elements open (with text: how many of open_ are in use)
  std::string decoded_;            // a text with its references replaced
  std::string pending_;            // an incomplete tag carried over to the next piece
  std::vector<std::string> attributeText_;
  std::vector<const char*> attributes_;
};

}  // namespace mrv
