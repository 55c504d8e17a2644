// The meaning and headwords of one article of an XDXF file in the logical
// format (format="logical" on the root element), where every definition
// stands in <def> elements:
// - each <k> of the article is one headword (text of elements inside it, such
//   as <opt>, included); every headword gets the whole meaning;
// - the meaning is the text inside the article's <def> elements in document
//   order, without the tags: the text of <kref>, <deftext>, <ex>, <co>, <gr>
//   and the like is kept, <tr> (transcription) and <rref> (a file name) are
//   dropped;
// - white space runs become one blank, as in any XML text; <br/> is a line
//   break, and each <def> (nested or not) starts on a new line, as does text
//   after a <def> ends; block-like elements (<gr>, <deftext>, <ex>, ...) are
//   set off from the text before them by a blank;
// - text standing directly in the article, outside <k> and <def>, is dropped.
// References (&amp; and the like) stay as written, as in the visual format.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace mrv {

class LogicalArticle {
 public:
  // An element opened inside the article (name without a trailing "/");
  // empty for an empty-element tag such as <br/>. False, and nothing
  // changed, for an element that would stand inside kMaxXmlDepth open ones:
  // deeper nesting is a fault of the file.
  bool Open(std::u16string_view name, bool empty);
  // A closing tag; it closes the innermost element only when it names it.
  void Close(std::u16string_view name);
  void Text(std::u16string_view text);

  // The headwords met (blank ones left out) and the meaning; both are then
  // started afresh.
  struct Result {
    std::vector<std::u16string> words;
    std::u16string meaning;
  };
  Result Finish();

 private:
  enum class Target { kDrop, kWord, kMeaning };
  Target CurrentTarget() const;
  void Append(std::u16string& into, std::u16string_view text, bool& space);
  void BreakLine();

  std::vector<std::u16string> stack_;
  std::vector<std::u16string> words_;
  std::u16string meaning_;
  bool wordSpace_ = false;
  bool meaningSpace_ = false;
  bool lineBreak_ = false;
};

}  // namespace mrv
