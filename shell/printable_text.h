// Text read from a card or a dictionary file, made safe to print on a
// terminal: a crafted name or meaning must not move the cursor, clear the
// screen or set the window's title.
#pragma once

#include <string>
#include <string_view>

namespace mrv {

enum class LineBreaks {
  kShown,  // CR and LF are escaped like any other control character
  kKept,   // CR LF, lone CR and LF become LF
};

// The UTF-8 text with every control character but the tab (U+0000-U+001F,
// U+007F,
// U+0080-U+009F), every bidirectional override or isolate (U+202A-U+202E,
// U+2066-U+2069) and the line and paragraph separators written as visible
// escapes: \x1b, \u202e. A byte that does not belong to a well-formed
// UTF-8 sequence is written as \xHH. Everything else is unchanged.
std::string PrintableText(std::string_view utf8, LineBreaks breaks = LineBreaks::kShown);

}  // namespace mrv
