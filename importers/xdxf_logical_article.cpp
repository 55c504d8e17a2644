#include "importers/xdxf_logical_article.h"

#include <algorithm>

#include "importers/xml_stream.h"

namespace mrv {
namespace {

constexpr std::u16string_view kLineBreak = u"\r\n";

bool IsSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

// Elements that read as parts of their own, not as words inside a sentence.
bool IsBlockLike(std::u16string_view name) {
  static constexpr std::u16string_view kBlocks[] = {
      u"gr", u"deftext", u"ex", u"co", u"etm", u"sr", u"categ", u"dtrn", u"ex_orig", u"ex_tran"};
  return std::find(std::begin(kBlocks), std::end(kBlocks), name) != std::end(kBlocks);
}

void TrimEnd(std::u16string& s) {
  while (!s.empty() && IsSpace(s.back())) s.pop_back();
}

}  // namespace

// The whole stack counts, not just its top: "tr" or "rref" at any depth drops the text, and "def"
// outranks "k", so a "k" inside a definition adds to the meaning.
LogicalArticle::Target LogicalArticle::CurrentTarget() const {
  bool inDef = false, inWord = false;
  for (const std::u16string& name : stack_) {
    if (name == u"tr" || name == u"rref") return Target::kDrop;
    if (name == u"def") inDef = true;
    if (name == u"k") inWord = true;
  }
  if (inDef) return Target::kMeaning;
  return inWord ? Target::kWord : Target::kDrop;
}

void LogicalArticle::BreakLine() {
  // Trimming first merges the new break with blanks and breaks already there. An empty meaning
  // gets no break, so the first definition does not start with an empty line.
  TrimEnd(meaning_);
  if (!meaning_.empty()) meaning_ += kLineBreak;
  meaningSpace_ = false;
  lineBreak_ = false;
}

bool LogicalArticle::Open(std::u16string_view name, bool empty) {
  // Every text looks through the open elements: without a bound, nesting
  // would cost time by its square as well as memory.
  if (!empty && stack_.size() >= static_cast<size_t>(kMaxXmlDepth)) return false;
  if (name == u"br") {
    // A line break of its own, even right after another one.
    if (!meaning_.empty() && CurrentTarget() == Target::kMeaning) {
      while (!meaning_.empty() && (meaning_.back() == u' ' || meaning_.back() == u'\t'))
        meaning_.pop_back();
      meaning_ += kLineBreak;
      meaningSpace_ = false;
      lineBreak_ = false;
    }
  }
  if (empty) return true;
  stack_.emplace_back(name);
  if (name == u"k" && CurrentTarget() == Target::kWord) {
    words_.emplace_back();
    wordSpace_ = false;
  } else if (name == u"def") {
    lineBreak_ = true;
  } else if (IsBlockLike(name)) {
    meaningSpace_ = true;
  }
  return true;
}

void LogicalArticle::Close(std::u16string_view name) {
  if (stack_.empty() || stack_.back() != name) return;
  stack_.pop_back();
  // What follows a definition, in the one around it, is a line of its own.
  if (name == u"def") lineBreak_ = true;
  if (name == u"k") wordSpace_ = false;
}

void LogicalArticle::Append(std::u16string& into, std::u16string_view text, bool& space) {
  for (char16_t c : text) {
    if (IsSpace(c)) {
      space = true;
      continue;
    }
    // A pending line break takes the place of a pending blank. Since space refers to a member,
    // white space at the end of one Text call still separates it from the next.
    if (&into == &meaning_ && lineBreak_) {
      // The last test below keeps a line begun by <br/> from starting with a blank.
      BreakLine();
    } else if (space && !into.empty() && !IsSpace(into.back())) {
      into.push_back(u' ');
    }
    space = false;
    into.push_back(c);
  }
}

void LogicalArticle::Text(std::u16string_view text) {
  switch (CurrentTarget()) {
    case Target::kWord:
      if (words_.empty()) words_.emplace_back();
      Append(words_.back(), text, wordSpace_);
      break;
    case Target::kMeaning:
      Append(meaning_, text, meaningSpace_);
      break;
    case Target::kDrop:
      break;
  }
}

LogicalArticle::Result LogicalArticle::Finish() {
  Result r;
  // White space at the end was never more than a flag, but a <br/> may have left a break there.
  TrimEnd(meaning_);
  r.meaning = std::move(meaning_);
  for (std::u16string& w : words_) {
    TrimEnd(w);
    if (!w.empty()) r.words.push_back(std::move(w));
  }
  *this = LogicalArticle();
  return r;
}

}  // namespace mrv
