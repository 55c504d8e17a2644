// How deep the XML readers let elements nest: kMaxXmlDepth levels are read,
// one more ends the parse before the handler sees it, whichever reader
// parses and however the input is cut into pieces.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "importers/xml_stream.h"
#include "importers/xml_tag_scanner.h"

namespace mrv {
namespace {

// Counts what the parser hands on and how deep it went.
class DepthHandler : public XmlHandler {
 public:
  explicit DepthHandler(bool withNamespaces) { namespaces = withNamespaces; }
  void StartElement(std::string_view, const char**) override {
    deepest = std::max(deepest, ++depth);
    ++starts;
  }
  void EndElement(std::string_view) override { --depth; }
  int depth = 0, deepest = 0, starts = 0;
};

// levels elements nested, a text in the innermost.
std::string Nested(int levels) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  for (int i = 0; i < levels; ++i) xml += "<e a=\"1\">";
  xml += "x";
  for (int i = 0; i < levels; ++i) xml += "</e>";
  return xml;
}

TEST(XmlDepthTest, TheDeepestNestingIsReadOneMoreIsAFault) {
  const std::string fault = "2 行目: " + XmlTooDeepFault();
  EXPECT_EQ(fault, "2 行目: XML の要素の入れ子が深すぎます（1000 段を超えます）");
  const struct {
    int levels;
    bool read;
  } cases[] = {
      {kMaxXmlDepth - 1, true}, {kMaxXmlDepth, true}, {kMaxXmlDepth + 1, false}, {200000, false}};
  for (const auto& c : cases) {
    const std::string xml = Nested(c.levels);
    for (bool text : {false, true}) {
      for (bool withNamespaces : {false, true}) {
        for (size_t piece : {size_t{7}, xml.size()}) {
          SCOPED_TRACE(std::to_string(c.levels) + (text ? " with text" : " without text") +
                       (withNamespaces ? ", namespaces" : "") + ", pieces of " +
                       std::to_string(piece));
          DepthHandler handler(withNamespaces);
          XmlStream stream(&handler, text);
          handler.stream = &stream;
          Status status;
          for (size_t at = 0; status && at < xml.size(); at += piece)
            status = stream.Feed(std::string_view(xml).substr(at, piece), false);
          if (status) status = stream.Feed({}, true);
          EXPECT_EQ(status.message(), c.read ? "" : fault);
          EXPECT_EQ(handler.deepest, std::min(c.levels, kMaxXmlDepth));
          EXPECT_EQ(handler.starts, std::min(c.levels, kMaxXmlDepth));
        }
      }
      // The quick scanner gives up where expat would fail, before the
      // handler sees the element too many; expat then gives the fault.
      for (size_t piece : {size_t{7}, xml.size()}) {
        SCOPED_TRACE(std::to_string(c.levels) + " scanned" + (text ? " with text" : "") +
                     ", pieces of " + std::to_string(piece));
        DepthHandler handler(false);
        XmlTagScanner scanner(&handler, text);
        XmlTagScanner::State state = XmlTagScanner::kGoing;
        for (size_t at = 0; state == XmlTagScanner::kGoing && at < xml.size(); at += piece)
          state = scanner.Feed(std::string_view(xml).substr(at, piece), false);
        if (state == XmlTagScanner::kGoing) state = scanner.Feed({}, true);
        EXPECT_EQ(state, c.read ? XmlTagScanner::kDone : XmlTagScanner::kGaveUp);
        EXPECT_EQ(handler.deepest, std::min(c.levels, kMaxXmlDepth));
      }
    }
  }
}

}  // namespace
}  // namespace mrv
