// The EB library's side of the EPWING reader (importers/linux/): the book
// class and the batches that carry a subbook's articles between the threads
// of its read. The binding, the indexes and the fonts are in
// epwing_book_eb.cpp, the reading of the articles in epwing_articles_eb.cpp.
#pragma once

#include <eb/eb.h>

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "importers/epwing_batches.h"
#include "importers/epwing_book.h"
#include "platform/file_io.h"

namespace mrv::eb_reader {

// Large enough for any article in a few calls, small enough for the stack.
inline constexpr size_t kReadChunk = 16384;
// A batch of articles between the threads of a read: large enough that the
// hand-overs cost nothing beside the work, small enough that the first
// batches reach the workers soon.
inline constexpr size_t kBatchArticles = 1024;
inline constexpr size_t kBatchBytes = 512 * 1024;
// Batches read ahead of the join, in all: room for the texts read while the
// indexes are still being read, within a bounded memory.
inline constexpr size_t kMaxBatches = 64;
inline constexpr unsigned kMaxWorkers = 6;

// What the hooks count while the library reads.
struct HookCounts {
  int64_t media = 0;
};

// A key of the indexes; its text lies in the reader's pool of key text.
struct IndexKey {
  EpwingPosition text;
  EpwingPosition heading;
  uint32_t at = 0;  // in the pool
  uint32_t length = 0;
  uint32_t order = 0;  // the order the indexes gave it in
};

class EbBook;

// The library's book for a thread other than the reading one, for the
// scope of the object.
class BookTurn {
 public:
  explicit BookTurn(EbBook& book);
  ~BookTurn();

 private:
  EbBook& book_;
};

// One article as the reading thread read it, from start up to end, its
// text at bytes [at, at + length) of its batch.
struct TextRead {
  EpwingPosition start, end;
  EpwingPosition following;  // where the next article starts
  bool last = false;         // the text ends with it
  int64_t media = 0;
  uint32_t at = 0, length = 0;
};

// An article with its keys, for the workers to decode.
struct JoinedArticle {
  EpwingPosition start;
  std::string_view raw;
  uint32_t keyFrom = 0, keyTo = 0;  // in TextBatch::keys
  int32_t heading = -1;             // in TextBatch::headings; -1: its opening keyword
};

// Articles on their way: read by the reading thread, joined to their keys,
// decoded and made into the caller's output by the workers, then taken.
struct TextBatch {
  std::string bytes;
  std::vector<TextRead> read;
  std::deque<std::string> extra;  // texts read elsewhere than in sequence
  std::vector<JoinedArticle> joined;
  std::vector<std::u16string_view> keys;
  std::vector<std::u16string> headings;  // from the heading file
  EpwingArticleBatch out;
  void Clear() {
    bytes.clear();
    read.clear();
    extra.clear();
    joined.clear();
    keys.clear();
    headings.clear();
    out.count = 0;
  }
};

struct ArticleFlow {
  BatchPool<TextBatch> pool{kMaxBatches};
  BatchQueue<TextBatch> read;  // from the reading thread, in the order of the text
  std::atomic<bool> stop{false};
  // Where the reading thread failed (set before it closes `read`).
  Status failure;
  EpwingPosition failedAt;
};

struct ArticleJoiner {
  ArticleFlow& flow;
  OrderedBatchWorkers<TextBatch> workers;
  TextBatch* current = nullptr;
  size_t next = 0;     // in current->read
  bool ended = false;  // the reading thread has handed on its last batch
  const TextRead* Find(EpwingPosition start, TextBatch** home);
};

class EbBook : public EpwingBook {
 public:
  EbBook();
  ~EbBook() override;

  Status Bind(const std::string& path);
  const std::vector<EpwingSubbook>& subbooks() const override { return subbooks_; }
  Status SelectSubbook(size_t index) override;
  const GaijiTable& gaiji() const override { return gaiji_; }
  Status ReadArticleBatches(const CancelFlag& cancel,
                            const std::function<void(int64_t, int64_t)>& progress,
                            const std::function<void(EpwingArticleBatch&)>& make,
                            const std::function<void(EpwingArticleBatch&)>& take,
                            EpwingReadCounts* counts) override;
  Status ReadGlyphs(bool wide, std::vector<EpwingGlyph>* out) override;

 private:
  Status Fail(EB_Error_Code code) const;
  std::string CatalogPath() const;
  std::string TextFilePath() const;
  std::string FontFilePath() const;
  // Kept apart from the library's book, which the reading thread changes
  // with every read.
  int64_t TextFileSize() const { return textSize_; }
  int64_t ByteOf(EpwingPosition p) const { return (int64_t{p.page} - 1) * 2048 + p.offset; }
  Status CheckInText(EpwingPosition p, const char* what) const;
  Status Seek(EpwingPosition p);
  EpwingPosition Tell();
  Status ReadIndexes(std::vector<IndexKey>* keys);
  Status ReadIndex(const EB_Search& search, EpwingIndexKind kind, bool reversed,
                   std::vector<IndexKey>* keys);
  // Reads from `from`, or on from where the last read stopped when seek is
  // false.
  Status ReadSortedKeys(std::vector<IndexKey>* keys);
  // Appends what the library reads from `from` (or on from where the last
  // read stopped, when seek is false) to *raw.
  Status ReadRaw(EpwingPosition from, bool seek, std::string* raw, HookCounts* counts,
                 bool heading);
  // An article's text appended to *raw, and where it ends and the next starts.
  Status ReadAt(EpwingPosition start, bool seek, std::string* raw, TextRead* read);
  // The reading thread: every article in sequence from start, into batches.
  void ReadAhead(EpwingPosition start, const CancelFlag& cancel, ArticleFlow& flow);
  // The texts of the batch's articles decoded into batch.out.
  void Decode(TextBatch& batch) const;

  // Whether the bytes [from, end) of an uncompressed text are only indents
  // (1F 09 and two bytes): codes after an article's last character, before
  // the next article's keyword. False when it cannot be told.
  bool OnlyIndentsBetween(EpwingPosition from, EpwingPosition end) const;

  EB_Book book_;
  // The text file as it is on disk, when it is not compressed: the indexes'
  // pages and the codes between articles are read from it directly.
  platform::FileBytes plain_;
  std::u16string keyPool_;  // the text of every index key, one after another
  EB_Hookset hooks_;
  int64_t textSize_ = 0;
  // The library's book is used by one thread at a time. The reading thread
  // holds it for a batch at a time and lets go between two articles while
  // another thread wants it (wanted_); moved_ says that another thread has
  // read from it since.
  std::mutex ebMutex_;
  std::atomic<int> wanted_{0};
  bool moved_ = false;
  friend class BookTurn;
  std::string folder_;
  std::vector<EpwingSubbook> subbooks_;
  std::vector<EB_Subbook_Code> codes_;
  bool latin1_ = false;
  GaijiTable gaiji_;
  std::string title_;
};

}  // namespace mrv::eb_reader
