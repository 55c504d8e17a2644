// EpwingBook's reading of a subbook's articles over the EB library: the
// library's texts read on one thread, the indexes on another meanwhile, the
// keys joined to the articles on the calling thread, and the decoding and
// the caller's work on workers, handed on in the order of the text.
#include <eb/eb.h>
#include <eb/error.h>
#include <eb/text.h>

#include <algorithm>
#include <thread>

#include "importers/epwing_text.h"
#include "importers/linux/epwing_book_eb.h"
#include "platform/cpu_count.h"
#include "platform/translation.h"

namespace mrv::eb_reader {

Status EbBook::ReadAt(EpwingPosition start, bool seek, std::string* raw, TextRead* read) {
  HookCounts hooks;
  Status s = ReadRaw(start, seek, raw, &hooks, false);
  if (!s.ok()) return s;
  read->start = start;
  read->end = Tell();
  read->media = hooks.media;
  const EB_Error_Code e = eb_forward_text(&book_, nullptr);
  read->last = e == EB_ERR_END_OF_CONTENT;
  if (e != EB_SUCCESS && !read->last) return Fail(e);
  read->following = Tell();
  if (!read->last && read->following <= start) return Fail(EB_ERR_UNEXP_TEXT);  // no progress
  return Status::Ok();
}

BookTurn::BookTurn(EbBook& book) : book_(book) {
  book_.wanted_.fetch_add(1);
  book_.ebMutex_.lock();
  book_.moved_ = true;
}

BookTurn::~BookTurn() {
  book_.ebMutex_.unlock();
  book_.wanted_.fetch_sub(1);
}

void EbBook::ReadAhead(EpwingPosition start, const CancelFlag& cancel, ArticleFlow& flow) {
  bool seek = true;
  for (;;) {
    TextBatch* batch = flow.pool.Acquire();
    if (!batch) break;
    batch->Clear();
    bool end = false;
    std::unique_lock<std::mutex> lock(ebMutex_);
    while (!end && batch->read.size() < kBatchArticles && batch->bytes.size() < kBatchBytes) {
      if (cancel.IsSet() || flow.stop.load(std::memory_order_relaxed)) {
        end = true;
        break;
      }
      TextRead read;
      read.at = static_cast<uint32_t>(batch->bytes.size());
      if (wanted_.load() > 0) {
        lock.unlock();
        while (wanted_.load() > 0) std::this_thread::yield();
        lock.lock();
      }
      if (moved_) seek = true;
      moved_ = false;
      Status s = ReadAt(start, seek, &batch->bytes, &read);
      seek = false;
      if (!s.ok()) {
        batch->bytes.resize(read.at);
        flow.failure = s;
        flow.failedAt = start;
        end = true;
        break;
      }
      read.length = static_cast<uint32_t>(batch->bytes.size() - read.at);
      batch->read.push_back(read);
      end = read.last;
      start = read.following;
    }
    lock.unlock();
    flow.read.Push(batch);
    if (end) break;
  }
  flow.read.Close();
}

void EbBook::Decode(TextBatch& batch) const {
  thread_local EpwingText text;
  EpwingArticleBatch& out = batch.out;
  if (out.articles.size() < batch.joined.size()) out.articles.resize(batch.joined.size());
  out.count = 0;
  for (const JoinedArticle& j : batch.joined) {
    EpwingArticle& a = out.articles[out.count];
    DecodeEpwingText(j.raw, latin1_, gaiji_, &text);
    a.position = j.start;
    std::swap(a.text, text.body);
    if (j.heading >= 0)
      a.heading = batch.headings[static_cast<size_t>(j.heading)];
    else
      std::swap(a.heading, text.keyword);
    a.keys.assign(batch.keys.begin() + j.keyFrom, batch.keys.begin() + j.keyTo);
    if (a.heading.empty()) a.heading.assign(a.text, 0, a.text.find(u'\n'));
    if (!a.heading.empty() || !a.text.empty()) ++out.count;
  }
}

// Where the reading thread's articles are taken up in the order of the
// text: those before `start` passed over (a batch wholly passed goes to the
// workers), the one read at `start` returned, or null when there is none.
// *home is the batch the article at `start` belongs to.
const TextRead* ArticleJoiner::Find(EpwingPosition start, TextBatch** home) {
  for (;;) {
    if (current) {
      while (next < current->read.size() && current->read[next].start < start) ++next;
      if (next < current->read.size()) {
        *home = current;
        return current->read[next].start == start ? &current->read[next] : nullptr;
      }
    }
    TextBatch* following = ended ? nullptr : flow.read.Pop();
    if (!following) {
      ended = true;
      // Past what was read ahead the articles read here fill batches of
      // their own.
      if (current && current->joined.size() >= kBatchArticles) {
        workers.Submit(current);
        current = nullptr;
      }
      if (!current) {
        current = flow.pool.Acquire();
        if (!current) return nullptr;
        current->Clear();
        next = 0;
      }
      *home = current;
      return nullptr;
    }
    if (current) workers.Submit(current);
    current = following;
    next = 0;
  }
}

Status EbBook::ReadArticleBatches(const CancelFlag& cancel,
                                  const std::function<void(int64_t, int64_t)>& progress,
                                  const std::function<void(EpwingArticleBatch&)>& make,
                                  const std::function<void(EpwingArticleBatch&)>& take,
                                  EpwingReadCounts* counts) {
  if (!book_.subbook_current) return Fail(EB_ERR_NO_CUR_SUB);
  plain_ = platform::FileBytes();
  if (book_.subbook_current->text_zio.code == ZIO_PLAIN &&
      !platform::ReadWholeFile(TextFilePath(), &plain_).ok())
    plain_ = platform::FileBytes();
  keyPool_.clear();
  moved_ = true;

  // The indexes of an uncompressed book are read from its mapped text file
  // while the library reads the texts; a compressed one's go through the
  // library first.
  std::vector<IndexKey> keys;
  Status indexes;
  std::thread indexReader;
  if (plain_.size() > 0) {
    indexReader = std::thread([&] { indexes = ReadSortedKeys(&keys); });
  } else {
    indexes = ReadSortedKeys(&keys);
    if (!indexes.ok()) return indexes;
  }
  const std::function<Status()> indexesRead = [&] {
    if (indexReader.joinable()) indexReader.join();
    return indexes;
  };
  EB_Position first;
  EB_Error_Code e = EB_SUCCESS;
  {
    BookTurn turn(*this);
    e = eb_text(&book_, &first);
  }
  if (e != EB_SUCCESS) {
    Status s = indexesRead();
    return s.ok() ? Fail(e) : s;
  }
  EpwingPosition start{first.page, first.offset};
  Status s = CheckInText(start, Tr("本文の開始位置"));
  if (!s.ok()) {
    Status i = indexesRead();
    return i.ok() ? s : i;
  }

  ArticleFlow flow;
  int64_t delivered = 0;
  const unsigned cpus = platform::UsableCpuCount();
  ArticleJoiner joiner{flow, OrderedBatchWorkers<TextBatch>(
                                 std::clamp(cpus > 1 ? cpus - 1 : 1u, 1u, kMaxWorkers),
                                 [&](TextBatch& batch) {
                                   Decode(batch);
                                   make(batch.out);
                                 },
                                 [&](TextBatch& batch) {
                                   take(batch.out);
                                   delivered += static_cast<int64_t>(batch.out.count);
                                   flow.pool.Release(&batch);
                                 })};
  // A compressed book is read here as the keys are joined: reading its
  // texts ahead would read every article whose keys lie before it twice.
  std::thread reader;
  if (plain_.size() > 0)
    reader = std::thread([&] { ReadAhead(start, cancel, flow); });
  else
    flow.read.Close();
  // Every thread stops and is waited for on every way out.
  struct Ending {
    ArticleFlow& flow;
    ArticleJoiner& joiner;
    std::thread& reader;
    const std::function<Status()>& indexesRead;
    bool done = false;
    void Finish() {
      if (done) return;
      done = true;
      indexesRead();
      flow.stop = true;
      flow.pool.Stop();
      if (reader.joinable()) reader.join();
      if (joiner.current) joiner.workers.Submit(joiner.current);
      joiner.current = nullptr;
      joiner.workers.Finish();
    }
    ~Ending() { Finish(); }
  } ending{flow, joiner, reader, indexesRead};

  s = indexesRead();
  if (!s.ok()) return s;

  const int64_t total = TextFileSize();
  size_t next = 0;  // the first key not yet given to an article
  // An index position in the control codes after an article's last
  // character leads to the next article: reading from it reads that article
  // whole, which is then not read a second time.
  bool ahead = false;
  std::string aheadRaw;
  TextRead aheadRead;
  EB_Error_Code aheadError = EB_SUCCESS;
  std::vector<IndexKey*> carried, mine;
  std::string headingRaw;
  EpwingText decoded, headingText;
  int64_t media = 0;
  // Where this thread's own reads of the texts go on without a seek.
  bool ownSequence = false;
  EpwingPosition ownNext;
  // Articles read from an index position rather than where the one before
  // ended: when they are most, the texts read ahead are read for nothing,
  // and the reading thread is stopped.
  int64_t joinedCount = 0, readAgain = 0;
  for (;;) {
    if (cancel.IsSet()) break;
    TextBatch* home = nullptr;
    const TextRead* found = joiner.Find(start, &home);
    if (!home) break;  // stopped
    TextRead read;
    std::string_view raw;
    if (ahead) {
      ahead = false;
      if (aheadError != EB_SUCCESS && !aheadRead.last) return Fail(aheadError);
      if (!aheadRead.last && aheadRead.following <= start) return Fail(EB_ERR_UNEXP_TEXT);
      read = aheadRead;
      home->extra.push_back(std::move(aheadRaw));
      raw = home->extra.back();
    } else if (found) {
      read = *found;
      raw = std::string_view(home->bytes).substr(read.at, read.length);
    } else {
      // Not read ahead: where the reading thread stopped, or off its way.
      if (joiner.ended && !flow.failure.ok() && flow.failedAt == start) return flow.failure;
      // Once that thread has ended, the library's book is where this
      // thread's own last read left it.
      const bool seek = !joiner.ended || !ownSequence || ownNext != start;
      home->extra.emplace_back();
      {
        BookTurn turn(*this);
        s = ReadAt(start, seek, &home->extra.back(), &read);
      }
      if (!s.ok()) return s;
      raw = home->extra.back();
      ownSequence = true;
      ownNext = read.following;
    }
    media += read.media;
    const EpwingPosition end = read.end;
    const bool last = read.last;

    mine.swap(carried);
    carried.clear();
    EpwingPosition probed{-1, -1};
    bool probedHere = false;
    for (; next < keys.size() && keys[next].text < end; ++next) {
      IndexKey& key = keys[next];
      bool here = key.text <= start;
      if (!here && (ahead || OnlyIndentsBetween(key.text, end))) {
        here = false;  // a position that leads to the next article
      } else if (!here && key.text == probed) {
        here = probedHere;
      } else if (!here) {
        // Where does reading from here stop: at this article's end (a
        // sub-entry of it), or at the next one's?
        BookTurn turn(*this);
        ownSequence = false;
        aheadRaw.clear();
        HookCounts probe;
        s = ReadRaw(key.text, true, &aheadRaw, &probe, false);
        if (!s.ok()) return s;
        const EpwingPosition stop = Tell();
        here = stop <= end;
        if (!here) {
          ahead = true;
          ++readAgain;
          aheadRead.end = stop;
          aheadRead.media = probe.media;
          aheadError = eb_forward_text(&book_, nullptr);
          aheadRead.last = aheadError == EB_ERR_END_OF_CONTENT;
          aheadRead.following = Tell();
        }
        probed = key.text;
        probedHere = here;
      }
      (here || last ? mine : carried).push_back(&key);
    }
    std::stable_sort(mine.begin(), mine.end(),
                     [](IndexKey* a, IndexKey* b) { return a->order < b->order; });

    JoinedArticle joined;
    joined.start = start;
    joined.raw = raw;
    joined.keyFrom = static_cast<uint32_t>(home->keys.size());
    for (IndexKey* key : mine) home->keys.emplace_back(keyPool_.data() + key->at, key->length);
    joined.keyTo = static_cast<uint32_t>(home->keys.size());
    // The keyword that opens an article is the heading the book shows above
    // it; the heading file is read only for articles without one.
    const bool headingInIndex = std::any_of(mine.begin(), mine.end(), [&](IndexKey* key) {
      return key->heading.page > 0 && CheckInText(key->heading, Tr("見出し")).ok();
    });
    if (headingInIndex && !EpwingTextOpensWithKeyword(raw, latin1_)) {
      DecodeEpwingText(raw, latin1_, gaiji_, &decoded);
      if (decoded.keyword.empty()) {
        std::u16string heading;
        for (IndexKey* key : mine) {
          if (!heading.empty() || key->heading.page <= 0 ||
              !CheckInText(key->heading, Tr("見出し")).ok())
            continue;
          HookCounts headingHooks;
          {
            BookTurn turn(*this);
            ownSequence = false;
            headingRaw.clear();
            s = ReadRaw(key->heading, true, &headingRaw, &headingHooks, true);
          }
          if (!s.ok()) return s;
          // The library's reader has left the article read ahead: the next
          // article is read again, and these counts go with the read ahead.
          if (ahead)
            ahead = false;
          else
            media += headingHooks.media;
          DecodeEpwingText(headingRaw, latin1_, gaiji_, &headingText);
          heading = headingText.keyword.empty() ? std::move(headingText.body)
                                                : std::move(headingText.keyword);
        }
        joined.heading = static_cast<int32_t>(home->headings.size());
        home->headings.push_back(std::move(heading));
      }
    }
    home->joined.push_back(joined);
    if (++joinedCount % 256 == 0 && readAgain * 2 > joinedCount) flow.stop = true;
    if (progress) progress(ByteOf(end), total);
    if (last) break;
    start = read.following;
  }
  ending.Finish();  // every batch taken
  if (counts) {
    counts->articles = delivered;
    counts->media = media;
  }
  return Status::Ok();
}

}  // namespace mrv::eb_reader
