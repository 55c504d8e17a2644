#include <gtest/gtest.h>

#include "fonts/font_sources.h"

namespace mrv {
namespace {

TEST(ExtractBetween, FindsMarkersFromPositionWithoutConsumingTheEndMarker) {
  struct Case {
    const char* text;
    const char* begin;
    const char* end;
    int64_t position;
    const char* result;
    int64_t positionAfter;
  };
  const Case cases[] = {
      {"A<x>B<y>", "<", ">", 1, "x", 4},
      {"A<x>B<y>", "<", ">", 4, "y", 8},  // starts on the end marker left by the first search
      {"A<x>B<y>", "<", ">", 3, "y", 8},  // a begin marker before position is not seen
      {"A<xyz", "<", ">", 1, "xyz", 6},   // no end marker: to the end, one past it
      {"A<>", "<", ">", 1, "", 3},        // empty result, still found
      {"abc", "<", ">", 1, "", 0},        // no begin marker
      {"a<b>", "<", ">", 0, "", 0},       // 0: no further search
      {"a<b>", "<", ">", 9, "", 0},       // past the end
      {"x<a", "<", ">", 4, "", 0},        // one past the end: nothing left
      {"ENCODING 65\nSWIDTH", "ENCODING ", "SWIDTH", 1, "65\n", 13},
      {"encoding 65\n", "ENCODING ", "\n", 1, "", 0},  // exact case only
  };
  for (const Case& c : cases) {
    int64_t position = c.position;
    EXPECT_EQ(ExtractBetween(c.text, c.begin, c.end, position), c.result)
        << c.text << " @" << c.position;
    EXPECT_EQ(position, c.positionAfter) << c.text << " @" << c.position;
  }
}

}  // namespace
}  // namespace mrv
