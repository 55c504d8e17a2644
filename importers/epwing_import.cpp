/*
 * Writes one subbook as CSV records, one per headword of each article. The choice of subbook is
 * resolved and selected before the CSV file is opened; then the book's reader drives the work. Its
 * worker threads turn each batch of articles into finished CSV text in the batch's output, and the
 * ordered take step appends that text to the file. Headwords are compared by their case-folded
 * form, through two normalizers whose per-character caches the workers share.
 */
#include "importers/epwing_import.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>

#include "pipeline/csv_file.h"
#include "pipeline/csv_output.h"
#include "platform/text_codec.h"
#include "platform/translation.h"

namespace mrv {
namespace {

// A normalizer that remembers the characters it leaves as they are
// whatever stands around them (quick check yes, combining class 0): most
// keys are made of those alone and are only looked at.
class Normalization {
 public:
  explicit Normalization(const icu::Normalizer2* normalizer) : normalizer_(normalizer) {}

  // text normalized into *out (text itself when it cannot be normalized).
  void Into(std::u16string_view text, std::u16string* out) const {
    // Characters that each stay as they are whatever their neighbours also stay together, so such
    // a text is copied without calling ICU. Without a normalizer the text is copied too.
    if (normalizer_ &&
        !std::all_of(text.begin(), text.end(), [&](char16_t c) { return Stays(c); })) {
      UErrorCode status = U_ZERO_ERROR;
      // The false makes a read-only alias of text, which need not end in a null; nothing is
      // copied, so source must not outlive it.
      const icu::UnicodeString source(false, text.data(), static_cast<int32_t>(text.size()));
      // Kept per thread so that its buffer can serve the next call.
      thread_local icu::UnicodeString result;
      normalizer_->normalize(source, result, status);
      if (U_SUCCESS(status)) {
        out->assign(reinterpret_cast<const char16_t*>(result.getBuffer()),
                    static_cast<size_t>(result.length()));
        return;
      }
    }
    out->assign(text);
  }

 private:
  // kNotAsked has to remain 0, the value known_ starts with.
  enum : uint8_t { kNotAsked, kStays, kMayChange };
  bool Stays(char16_t c) const {
    // Half of a surrogate pair says nothing about the character, so texts with one go to the
    // normalizer.
    if (c >= 0xD800 && c <= 0xDFFF) return false;
    // Relaxed order is enough: an entry stands for itself and no other data is published through
    // it.
    uint8_t known = known_[c].load(std::memory_order_relaxed);
    if (known == kNotAsked) {
      UErrorCode status = U_ZERO_ERROR;
      const icu::UnicodeString one(false, &c, 1);
      // Quick check alone would not do: a mark with a combining class, such as U+0316, passes it
      // but can still change places with a mark next to it.
      const bool stays = normalizer_->quickCheck(one, status) == UNORM_YES && U_SUCCESS(status) &&
                         u_getCombiningClass(c) == 0;
      known = stays ? kStays : kMayChange;
      known_[c].store(known, std::memory_order_relaxed);
    }
    return known == kStays;
  }

  const icu::Normalizer2* normalizer_;
  // Filled in by whichever thread first meets a character; all write the same.
  mutable std::array<std::atomic<uint8_t>, 65536> known_{};
};

const Normalization& Nfkc() {
  static const Normalization n([] {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* normalizer = icu::Normalizer2::getNFKCInstance(status);
    return U_SUCCESS(status) ? normalizer : nullptr;
  }());
  return n;
}

const Normalization& NfkcCasefold() {
  static const Normalization n([] {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* normalizer = icu::Normalizer2::getNFKCCasefoldInstance(status);
    return U_SUCCESS(status) ? normalizer : nullptr;
  }());
  return n;
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

void EpwingHeadwordMaker::Add(std::u16string_view word) {
  if (word.empty()) return;
  if (folds_.size() <= count_) folds_.resize(count_ + 1);
  if (words_.size() <= count_) words_.resize(count_ + 1);
  // The fold goes into the first free slot. A duplicate returns without raising count_, so the
  // next word overwrites it, and the strings keep their room from article to article.
  NfkcCasefold().Into(word, &folds_[count_]);
  for (size_t i = 0; i < count_; ++i)
    if (folds_[i] == folds_[count_]) return;
  words_[count_++].assign(word);
}

const std::vector<std::u16string>& EpwingHeadwordMaker::Make(const EpwingArticle& article,
                                                             size_t* count) {
  count_ = 0;
  // Added first and not normalized, so the heading's own spelling wins: after "Apple", the key
  // "ＡＰＰＬＥ" becomes "APPLE", folds to "apple" as well and is dropped.
  Add(article.heading);
  for (std::u16string_view key : article.keys) {
    Nfkc().Into(key, &key_);
    Add(key_);
  }
  *count = count_;
  return words_;
}

std::vector<std::u16string> EpwingHeadwords(const EpwingArticle& article) {
  EpwingHeadwordMaker maker;
  size_t count = 0;
  const std::vector<std::u16string>& words = maker.Make(article, &count);
  // Entries past count may be left from a longer article, so callers must stop at count as this
  // copy does.
  return std::vector<std::u16string>(words.begin(), words.begin() + static_cast<ptrdiff_t>(count));
}

std::string EpwingMediaWarning(int64_t media) {
  if (media <= 0) return std::string();
  return Format(Tr("注意: 書籍の中の画像と音声 {1} 個と、その説明の文字は辞書に含まれません。"),
                media);
}

Status FindEpwingSubbook(const std::vector<EpwingSubbook>& subbooks, const std::string& choice,
                         size_t* index) {
  // With no subbooks, an empty choice matches nothing below and ends in the error.
  if (choice.empty() && !subbooks.empty()) {
    *index = 0;
    return Status::Ok();
  }
  // Digits alone are taken as a number and not compared with titles or directory names.
  if (!choice.empty() &&
      std::all_of(choice.begin(), choice.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    // Three digits at most keep stoul from throwing on overflow. "2" gives index 1; "0" falls
    // through to the error.
    if (choice.size() <= 3) {
      const size_t n = std::stoul(choice);
      if (n >= 1 && n <= subbooks.size()) {
        *index = n - 1;
        return Status::Ok();
      }
    }
  } else {
    for (size_t i = 0; i < subbooks.size(); ++i) {
      // Titles must match exactly, directory names in any letter case; the first subbook that fits
      // wins.
      if (subbooks[i].title == choice || Lower(subbooks[i].directory) == Lower(choice)) {
        *index = i;
        return Status::Ok();
      }
    }
  }
  std::string message = Format(Tr("副本「{1}」はこの書籍にありません。書籍の副本:"), choice);
  for (size_t i = 0; i < subbooks.size(); ++i) {
    message += "\r\n" + std::to_string(i + 1) + ": " + subbooks[i].title + " (" +
               subbooks[i].directory + ")";
  }
  return Status::Error(StatusCode::kInvalidArgument, message);
}

namespace {

Status ImportEpwing(Step1Context& ctx, const Step1Request& request, int64_t* media) {
  Status s;
  std::unique_ptr<EpwingBook> book = OpenEpwingBook(request.inPath, &s);
  if (!book) return s;
  size_t index = 0;
  s = FindEpwingSubbook(book->subbooks(), request.subbook, &index);
  if (!s.ok()) return s;
  s = book->SelectSubbook(index);
  if (!s.ok()) return s;
  // Opened after the subbook is settled, so a wrong choice returns before the output path is
  // touched.
  CsvOutputFile csv;
  s = csv.Open(request.csvPath);
  if (!s.ok()) return s;
  EpwingReadCounts counts;
  s = book->ReadArticleBatches(
      ctx.cancel, [&](int64_t done, int64_t total) { UpdateProgressBar(ctx.bar, done, total); },
      [](EpwingArticleBatch& batch) {
        // A record per headword, "word","meaning","","": the meaning is
        // quoted once for all of them.
        thread_local EpwingHeadwordMaker maker;
        // Several batches are made at once, so these buffers are per thread; no state is shared
        // until the take step writes.
        thread_local std::u16string tail;
        batch.output.clear();
        for (size_t i = 0; i < batch.count; ++i) {
          const EpwingArticle& article = batch.articles[i];
          size_t count = 0;
          const std::vector<std::u16string>& words = maker.Make(article, &count);
          // Neither a heading nor a key with text: the article gives no record.
          if (count == 0) continue;
          // The part after the headword: the meaning "dog" gives ,"dog","","" and a line end,
          // appended behind each quoted word.
          tail.assign(u",");
          AppendQuotedCsvField(tail, article.text);
          tail.append(u",\"\",\"\"\r\n");
          for (size_t w = 0; w < count; ++w) {
            AppendQuotedCsvField(batch.output, words[w]);
            batch.output.append(tail);
          }
        }
      },
      [&](EpwingArticleBatch& batch) { csv.out().PutText(batch.output); }, &counts);
  // Closed even when the read failed; the read's error then takes precedence, and a failure to
  // close is reported when the read went well.
  Status closed = csv.Close();
  *media = counts.media;
  return s.ok() ? closed : s;
}

}  // namespace

Status opeEPWING(Step1Context& ctx, const Step1Request& request) {
  int64_t media = 0;
  Status s = ImportEpwing(ctx, request, &media);
  const std::string warning = EpwingMediaWarning(media);
  // media is still 0 if the import failed before reading. The warning is kept for a run that was
  // neither cancelled nor failed, while FinishStep1 gets the status either way.
  if (s.ok() && !ctx.cancel.IsSet() && !warning.empty()) ctx.messages.Show(warning);
  return FinishStep1(ctx, request, s);
}

}  // namespace mrv
