#include "importers/xdxf_articles.h"

#include <vector>

#include "pipeline/csv_file.h"
#include "pipeline/csv_output.h"

namespace mrv {
namespace {

constexpr int64_t kCheckEveryBytes = 256 * 1024;

// The code unit at a 1-based byte position; a lone last byte is the low byte.
inline char16_t UnitAt(const uint8_t* d, int64_t size, int64_t pos) {
  return pos < size ? static_cast<char16_t>(d[pos - 1] | (d[pos] << 8))
                    : static_cast<char16_t>(pos == size ? d[pos - 1] : 0);
}

// ReadXDXFTagName into a buffer the caller keeps.
void ReadTagName(const uint8_t* d, int64_t size, int64_t& pos, std::u16string& name) {
  name.clear();
  // Leading blanks go; then the name runs to a blank or the ">"; whatever
  // follows a blank up to the ">" is not part of it.
  while (pos <= size && UnitAt(d, size, pos) == u' ') pos += 2;
  bool cut = false;
  while (pos <= size) {
    char16_t c = UnitAt(d, size, pos);
    pos += 2;
    if (c == u'>') break;
    if (c == u' ') cut = true;
    if (!cut) name.push_back(c);
  }
}

// What the innermost open element makes of text.
enum class TextTarget { kDrop, kWord, kMeaning };

TextTarget TargetOf(const std::u16string& name) {
  if (name == u"k") return TextTarget::kWord;
  if (name == u"ar") return TextTarget::kMeaning;
  return TextTarget::kDrop;
}

class ArticleWalker {
 public:
  ArticleWalker(const cachedInput& text, const CancelFlag& cancel, ProgressBar& bar,
                bufferedOutput& out)
      : text_(text), cancel_(cancel), bar_(bar), out_(out) {
    stack_.emplace_back();  // the bottom entry, never removed
  }

  bool Run() {
    const int64_t size = text_.SizeOfFile();
    int64_t pos = 3;  // after the byte-order mark
    int64_t nextCheck = kCheckEveryBytes;
    while (pos <= size) {
      if (pos >= nextCheck) {
        Progress(pos, size);
        if (cancel_.IsSet()) return false;
        nextCheck = pos + kCheckEveryBytes;
      }
      const uint8_t* d = text_.data();
      char16_t c = UnitAt(d, size, pos);
      pos += 2;
      if (c != u'<') {
        // Take the whole run of text up to the next "<" at once.
        int64_t end = pos;
        while (end <= size && UnitAt(d, size, end) != u'<') end += 2;
        if (target_ != TextTarget::kDrop) {
          std::u16string& into = target_ == TextTarget::kWord ? entry_.word : entry_.meaning;
          into.push_back(c);
          const size_t at = into.size();
          into.resize(at + static_cast<size_t>((end - pos) / 2));
          for (int64_t p = pos, k = 0; p < end; p += 2, ++k) into[at + k] = UnitAt(d, size, p);
        }
        pos = end;
        continue;
      }
      ReadTagName(d, size, pos, name_);
      const std::u16string& name = name_;
      if (!name.empty() && name[0] == u'/') {
        if (stack_.size() > 1 && name.compare(1, std::u16string::npos, stack_.back()) == 0) {
          stack_.pop_back();
          target_ = TargetOf(stack_.back());
        }
      } else {
        stack_.push_back(name);
        target_ = TargetOf(name);
        if (target_ == TextTarget::kMeaning) {
          entry_.word.clear();
          entry_.meaning.clear();
        }
      }
      if (name == u"/ar") WriteArticle();
    }
    WriteArticle();
    Progress(size, size);
    return true;
  }

  const XDXFArticleCounts& counts() const { return counts_; }

 private:
  void Progress(int64_t pos, int64_t size) { UpdateProgressBar(bar_, size / 2 + pos / 2, size); }

  void WriteArticle() {
    if (!entry_.word.empty()) {
      ++counts_.records;
      if (entry_.meaning.find_first_not_of(u" \t\r\n") == std::u16string::npos)
        ++counts_.blankMeanings;
    }
    WriteWordMeaningRecord(out_, entry_);
    entry_.word.clear();
    entry_.meaning.clear();
  }

  const cachedInput& text_;
  const CancelFlag& cancel_;
  ProgressBar& bar_;
  bufferedOutput& out_;
  std::vector<std::u16string> stack_;
  TextTarget target_ = TextTarget::kDrop;
  CsvEntry entry_;
  std::u16string name_;
  XDXFArticleCounts counts_;
};

}  // namespace

std::u16string ReadXDXFTagName(const cachedInput& text, int64_t& pos) {
  std::u16string name;
  ReadTagName(text.data(), text.SizeOfFile(), pos, name);
  return name;
}

bool ExtractXDXFArticles(const cachedInput& text, const CancelFlag& cancel, ProgressBar& bar,
                         bufferedOutput& out, XDXFArticleCounts* counts) {
  ArticleWalker walker(text, cancel, bar, out);
  bool finished = walker.Run();
  if (counts) *counts = walker.counts();
  return finished;
}

Status ExtractXDXFArticlesFromFile(const CancelFlag& cancel, ProgressBar& bar,
                                   const std::string& utf16Path, const std::string& csvPath,
                                   XDXFArticleCounts* counts) {
  cachedInput text;
  Status s = text.Init(utf16Path);
  if (!s.ok()) return s;
  CsvOutputFile csv;
  s = csv.Open(csvPath);
  if (!s.ok()) return s;
  ExtractXDXFArticles(text, cancel, bar, csv.out(), counts);
  return csv.Close();
}

}  // namespace mrv
