#include "importers/xdxf_articles.h"

#include <vector>

#include "importers/xdxf_header.h"
#include "importers/xdxf_logical_article.h"
#include "importers/xml_stream.h"
#include "pipeline/csv_file.h"
#include "pipeline/csv_output.h"
#include "platform/translation.h"

namespace mrv {
namespace {

// Compared at the top of the loop only, so a text run or a tag longer than this is finished before
// the bar moves or cancel is seen.
constexpr int64_t kCheckEveryBytes = 256 * 1024;

// The code unit at a 1-based byte position; a lone last byte is the low byte.
inline char16_t UnitAt(const uint8_t* d, int64_t size, int64_t pos) {
  // With size 5, position 5 is the lone last byte and gives d[4], while position 6 and beyond give
  // 0. Looking ahead past the end therefore needs no check in the callers.
  return pos < size ? static_cast<char16_t>(d[pos - 1] | (d[pos] << 8))
                    : static_cast<char16_t>(pos == size ? d[pos - 1] : 0);
}

// ReadXDXFTagName into a buffer the caller keeps.
void ReadTagName(const uint8_t* d, int64_t size, int64_t& pos, std::u16string& name) {
  name.clear();
  // Leading blanks go; then the name runs to a blank or the ">"; whatever
  // follows a blank up to the ">" is not part of it.
  while (pos <= size && UnitAt(d, size, pos) == u' ') pos += 2;
  // After the first inner blank the loop still runs, because pos has to end up behind the ">";
  // only the collecting of the name stops.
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
  // The empty name of the bottom stack entry falls through to kDrop, so text outside any element
  // is dropped as well.
  if (name == u"k") return TextTarget::kWord;
  if (name == u"ar") return TextTarget::kMeaning;
  return TextTarget::kDrop;
}

class ArticleWalker {
 public:
  ArticleWalker(const cachedInput& text, const CancelFlag& cancel, ProgressBar& bar,
                bufferedOutput& out)
      : text_(text), cancel_(cancel), bar_(bar), out_(out) {
    stack_.push_back({std::u16string(), 1});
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
        if (logical_) {
          if (inArticle_) article_.Text(Units(d, size, pos - 2, end));
        } else if (target_ != TextTarget::kDrop) {
          std::u16string& into = target_ == TextTarget::kWord ? entry_.word : entry_.meaning;
          into.push_back(c);
          const size_t at = into.size();
          into.resize(at + static_cast<size_t>((end - pos) / 2));
          for (int64_t p = pos, k = 0; p < end; p += 2, ++k) into[at + k] = UnitAt(d, size, p);
        }
        pos = end;
        continue;
      }
      const int64_t tagStart = pos;
      if (logical_ && UnitAt(d, size, pos) == u'!' && UnitAt(d, size, pos + 2) == u'-' &&
          UnitAt(d, size, pos + 4) == u'-') {
        // A comment ends at "-->", not at the first ">" inside it.
        pos += 6;
        while (pos <= size && !(UnitAt(d, size, pos) == u'-' && UnitAt(d, size, pos + 2) == u'-' &&
                                UnitAt(d, size, pos + 4) == u'>'))
          pos += 2;
        pos += 6;
        continue;
      }
      ReadTagName(d, size, pos, name_);
      const std::u16string& name = name_;
      if (!formatKnown_ && name == u"xdxf") {
        formatKnown_ = true;
        logical_ = DeclaresLogicalFormat(Units(d, size, tagStart, pos - 2));
        counts_.logicalFormat = logical_;
      }
      if (logical_) {
        const bool empty = pos - 4 >= tagStart && UnitAt(d, size, pos - 2) == u'>' &&
                           UnitAt(d, size, pos - 4) == u'/';
        LogicalTag(name, empty);
        if (!counts_.fault.ok()) return true;
        continue;
      }
      if (!name.empty() && name[0] == u'/') {
        if (stack_.size() > 1 && name.compare(1, std::u16string::npos, stack_.back().name) == 0) {
          if (--stack_.back().count == 0) stack_.pop_back();
          target_ = TargetOf(stack_.back().name);
        }
      } else {
        // Names opened again and again one inside the other take one entry.
        if (stack_.size() > 1 && stack_.back().name == name)
          ++stack_.back().count;
        else
          stack_.push_back({name, 1});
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
  // This pass owns the second half of the bar: with size 1000, position 400 shows 500 + 200 = 700
  // of 1000.
  void Progress(int64_t pos, int64_t size) { UpdateProgressBar(bar_, size / 2 + pos / 2, size); }

  // The code units from byte position `from` up to `to`, not included.
  static std::u16string Units(const uint8_t* d, int64_t size, int64_t from, int64_t to) {
    std::u16string units;
    for (int64_t p = from; p < to; p += 2) units.push_back(UnitAt(d, size, p));
    return units;
  }

  void LogicalTag(std::u16string_view name, bool empty) {
    // Declarations, comments and processing instructions are no elements.
    if (name.empty() || name[0] == u'!' || name[0] == u'?') return;
    if (name.back() == u'/') name.remove_suffix(1);
    // "</>": no name to close, as no element of an empty name is ever open.
    if (name.empty()) return;
    if (name == u"ar") {
      if (empty) return;
      article_ = LogicalArticle();
      inArticle_ = true;
      ++articles_;
    } else if (name == u"/ar") {
      if (!inArticle_) return;
      inArticle_ = false;
      LogicalArticle::Result r = article_.Finish();
      entry_.meaning = std::move(r.meaning);
      for (std::u16string& w : r.words) {
        entry_.word = std::move(w);
        CountAndWrite();
      }
      entry_.word.clear();
      entry_.meaning.clear();
    } else if (inArticle_) {
      if (name[0] == u'/') {
        article_.Close(name.substr(1));
      } else if (!article_.Open(name, empty)) {
        counts_.fault = Status::Error(
            StatusCode::kCorrupt, Format(Tr("XDXFファイルの {1} 番目の記事 (ar) "
                                            "の中で要素の入れ子が深すぎます（{2} 段を超えます）"),
                                         articles_, kMaxXmlDepth));
      }
    }
  }

  void CountAndWrite() {
    // An entry without a word yields no record and is not counted. An empty meaning counts as
    // blank too, since the search finds nothing in it.
    if (!entry_.word.empty()) {
      ++counts_.records;
      if (entry_.meaning.find_first_not_of(u" \t\r\n") == std::u16string::npos)
        ++counts_.blankMeanings;
    }
    WriteWordMeaningRecord(out_, entry_);
  }

  void WriteArticle() {
    if (logical_) {
      // A logical file writes at each "</ar>"; this is the end of the text.
      if (inArticle_) LogicalTag(u"/ar", false);
      return;
    }
    CountAndWrite();
    entry_.word.clear();
    entry_.meaning.clear();
  }

  const cachedInput& text_;
  const CancelFlag& cancel_;
  ProgressBar& bar_;
  bufferedOutput& out_;
  // The open names, innermost last; the bottom entry is never removed.
  struct OpenName {
    std::u16string name;
    int64_t count;  // how many times it is open, one inside the other
  };
  std::vector<OpenName> stack_;
  TextTarget target_ = TextTarget::kDrop;
  CsvEntry entry_;
  std::u16string name_;
  XDXFArticleCounts counts_;
  bool formatKnown_ = false;  // the root element was seen
  bool logical_ = false;
  bool inArticle_ = false;
  int64_t articles_ = 0;  // of a logical file, the current one included
  LogicalArticle article_;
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
  // Copied after a cancelled walk as well; the counts then cover the records written so far.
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
  XDXFArticleCounts own;
  if (!counts) counts = &own;
  ExtractXDXFArticles(text, cancel, bar, csv.out(), counts);
  s = csv.Close();
  return counts->fault.ok() ? s : counts->fault;
}

}  // namespace mrv
