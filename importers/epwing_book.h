// An EPWING book (JIS X 4081, EPWING, and the electronic books of the same
// family), read through the system's EB library. The book is named by its
// folder or by the CATALOGS (CATALOG) file in it. Every failure comes back
// as a Status whose message names the file it concerns; the EB library's
// own texts never reach the user.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "importers/epwing_gaiji.h"
#include "importers/epwing_index_page.h"
#include "pipeline/cancel_flag.h"
#include "platform/status.h"

namespace mrv {

struct EpwingSubbook {
  std::string title;      // UTF-8
  std::string directory;  // as the catalog names it
};

// One article in the order of the subbook's text.
struct EpwingArticle {
  EpwingPosition position;  // where its text starts
  // The heading the indexes give for it, else the keyword that opens its
  // text, else its first line.
  std::u16string heading;
  std::u16string text;  // the meaning: the text without its opening keyword
  // The keys of the word, end word and keyword indexes that lead to it, in
  // the indexes' order, as the index stores them (so often in upper case,
  // full-width letters, hiragana for katakana); the same key may come
  // several times. Their text lives as long as the read that gives them.
  std::vector<std::u16string_view> keys;
};

// Consecutive articles, in the order of the text, as the batch reader hands
// them on. A batch object is used again for later articles once taken.
struct EpwingArticleBatch {
  std::vector<EpwingArticle> articles;  // only the first `count` are this batch's
  size_t count = 0;
  // The caller's own: what its make() made of the articles, for its take().
  std::u16string output;
};

// A 16-dot external character: its code and its bitmap as hexadecimal
// text, 16 rows from the top, the leftmost dot the most significant bit (32
// digits for a narrow, 64 for a wide character).
struct EpwingGlyph {
  int code = 0;
  std::string bitmap;
};

struct EpwingReadCounts {
  int64_t articles = 0;
  int64_t media = 0;  // images and sounds left out
};

class EpwingBook {
 public:
  virtual ~EpwingBook() = default;

  virtual const std::vector<EpwingSubbook>& subbooks() const = 0;
  // Makes the subbook (0-based) the one the other calls read. Also loads
  // the mapping file of its external characters: "DIRECTORY.map" (any
  // letter case) in the book's folder, when there is one.
  virtual Status SelectSubbook(size_t index) = 0;
  // The external characters of the selected subbook.
  virtual const GaijiTable& gaiji() const = 0;
  // Reads every article of the selected subbook, the index keys joined to
  // them, in batches: make(batch) runs on worker threads, for several
  // batches at once; take(batch) then runs for every batch in the order of
  // the text, one at a time, on any of those threads. Both have returned
  // when this does. progress gets the text position reached and the text's
  // size in bytes, on the calling thread. Stops with Ok at the next article
  // once cancel is set; on a failure, the batches before it may have been
  // taken.
  virtual Status ReadArticleBatches(
      const CancelFlag& cancel, const std::function<void(int64_t done, int64_t total)>& progress,
      const std::function<void(EpwingArticleBatch& batch)>& make,
      const std::function<void(EpwingArticleBatch& batch)>& take, EpwingReadCounts* counts) = 0;
  // The same, every article handed to onArticle in order, one at a time.
  Status ReadArticles(const CancelFlag& cancel,
                      const std::function<void(int64_t done, int64_t total)>& progress,
                      const std::function<void(EpwingArticle& article)>& onArticle,
                      EpwingReadCounts* counts);
  // The subbook's 16-dot characters of one width, in the order of their
  // codes; none when the subbook has no 16-dot font of that width.
  virtual Status ReadGlyphs(bool wide, std::vector<EpwingGlyph>* out) = 0;
};

// Opens the book at path (its folder or its CATALOGS file).
std::unique_ptr<EpwingBook> OpenEpwingBook(const std::string& path, Status* status);

// The book's folder for path: path itself, or the folder of a file named
// CATALOGS or CATALOG in any letter case.
std::string EpwingBookFolder(const std::string& path);

}  // namespace mrv
