// EpwingBook over the EB library (libeb16). The library reads the catalog,
// the texts, the headings and the fonts, and undoes the compression of
// ebzip'ed books; the leaf pages of the indexes are read raw through it and
// taken apart by EpwingIndexPageReader, since the library only searches
// them.
#include <eb/eb.h>
#include <eb/error.h>
#include <eb/font.h>
#include <eb/text.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <mutex>
#include <set>
#include <thread>

#include "importers/epwing_batches.h"
#include "importers/epwing_book.h"
#include "importers/epwing_text.h"
#include "platform/cpu_count.h"
#include "platform/file_io.h"
#include "platform/text_codec.h"

namespace mrv {
namespace {

// Large enough for any article in a few calls, small enough for the stack.
constexpr size_t kReadChunk = 16384;
// A batch of articles between the threads of a read: large enough that the
// hand-overs cost nothing beside the work, small enough that the first
// batches reach the workers soon.
constexpr size_t kBatchArticles = 1024;
constexpr size_t kBatchBytes = 512 * 1024;
// Batches read ahead of the join, in all: room for the texts read while the
// indexes are still being read, within a bounded memory.
constexpr size_t kMaxBatches = 64;
constexpr unsigned kMaxWorkers = 6;

void InitializeLibrary() {
  static std::once_flag once;
  std::call_once(once, [] { eb_initialize_library(); });
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The reader's marks (importers/epwing_text.h) for the book's markup.
struct HookCounts {
  int64_t media = 0;
};

EB_Error_Code WriteMark(EB_Book* book, const char* mark) {
  return eb_write_text_string(book, mark);
}

EB_Error_Code HookCharacter(EB_Book* book, EB_Appendix*, void*, EB_Hook_Code code, int argc,
                            const unsigned int* argv) {
  if (argc < 1) return EB_SUCCESS;
  const char kind = code == EB_HOOK_WIDE_FONT ? 'w' : code == EB_HOOK_NARROW_FONT ? 'n' : 'c';
  unsigned value = argv[0] & 0xFFFF;
  if (kind == 'c') value |= 0x8080;
  static const char kDigits[] = "0123456789ABCDEF";
  const char mark[] = {kEpwingMark,
                       kind,
                       kDigits[(value >> 12) & 15],
                       kDigits[(value >> 8) & 15],
                       kDigits[(value >> 4) & 15],
                       kDigits[value & 15],
                       '\0'};
  return WriteMark(book, mark);
}

EB_Error_Code HookKeywordStart(EB_Book* book, EB_Appendix*, void*, EB_Hook_Code, int,
                               const unsigned int*) {
  return WriteMark(book, "\x1BK");
}
EB_Error_Code HookKeywordEnd(EB_Book* book, EB_Appendix*, void*, EB_Hook_Code, int,
                             const unsigned int*) {
  return WriteMark(book, "\x1Bk");
}
EB_Error_Code HookMediaStart(EB_Book* book, EB_Appendix*, void* container, EB_Hook_Code, int,
                             const unsigned int*) {
  if (container) ++static_cast<HookCounts*>(container)->media;
  return WriteMark(book, "\x1BM");
}
EB_Error_Code HookMediaEnd(EB_Book* book, EB_Appendix*, void*, EB_Hook_Code, int,
                           const unsigned int*) {
  return WriteMark(book, "\x1Bm");
}

struct HookRow {
  EB_Hook_Code code;
  EB_Error_Code (*function)(EB_Book*, EB_Appendix*, void*, EB_Hook_Code, int, const unsigned int*);
};

// Everything not listed is dropped to its text: emphasis, references,
// sub- and superscripts, indents, candidates, decorations.
const HookRow kHooks[] = {
    {EB_HOOK_NEWLINE, eb_hook_newline},
    {EB_HOOK_NARROW_JISX0208, eb_hook_euc_to_ascii},
    {EB_HOOK_NARROW_FONT, HookCharacter},
    {EB_HOOK_WIDE_FONT, HookCharacter},
    {EB_HOOK_GB2312, HookCharacter},
    {EB_HOOK_BEGIN_KEYWORD, HookKeywordStart},
    {EB_HOOK_END_KEYWORD, HookKeywordEnd},
    {EB_HOOK_BEGIN_MONO_GRAPHIC, HookMediaStart},
    {EB_HOOK_END_MONO_GRAPHIC, HookMediaEnd},
    {EB_HOOK_BEGIN_GRAY_GRAPHIC, HookMediaStart},
    {EB_HOOK_END_GRAY_GRAPHIC, HookMediaEnd},
    {EB_HOOK_BEGIN_COLOR_BMP, HookMediaStart},
    {EB_HOOK_BEGIN_COLOR_JPEG, HookMediaStart},
    {EB_HOOK_END_COLOR_GRAPHIC, HookMediaEnd},
    {EB_HOOK_BEGIN_IN_COLOR_BMP, HookMediaStart},
    {EB_HOOK_BEGIN_IN_COLOR_JPEG, HookMediaStart},
    {EB_HOOK_END_IN_COLOR_GRAPHIC, HookMediaEnd},
    {EB_HOOK_BEGIN_WAVE, HookMediaStart},
    {EB_HOOK_END_WAVE, HookMediaEnd},
    {EB_HOOK_BEGIN_MPEG, HookMediaStart},
    {EB_HOOK_END_MPEG, HookMediaEnd},
    {EB_HOOK_BEGIN_GRAPHIC_REFERENCE, HookMediaStart},
    {EB_HOOK_END_GRAPHIC_REFERENCE, HookMediaEnd},
    {EB_HOOK_BEGIN_IMAGE_PAGE, HookMediaStart},
    {EB_HOOK_END_IMAGE_PAGE, HookMediaEnd},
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
  EbBook() {
    eb_initialize_book(&book_);
    eb_initialize_hookset(&hooks_);
    for (const HookRow& row : kHooks) {
      EB_Hook hook{row.code, row.function};
      eb_set_hook(&hooks_, &hook);
    }
  }
  ~EbBook() override {
    eb_finalize_hookset(&hooks_);
    eb_finalize_book(&book_);
  }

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

std::string EbBook::CatalogPath() const {
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(folder_, ec)) {
    const std::string name = e.path().filename().string();
    const std::string lower = Lower(name);
    if (lower == "catalogs" || lower == "catalog") return folder_ + "/" + name;
  }
  return folder_ + "/CATALOGS";
}

std::string EbBook::TextFilePath() const {
  const EB_Subbook* s = book_.subbook_current;
  if (!s) return CatalogPath();
  // A text file that is not there has no name yet; EPWING books call it HONMON.
  const char* data = s->data_directory_name[0] ? s->data_directory_name : "data";
  const char* text = s->text_file_name[0] ? s->text_file_name : "honmon";
  return folder_ + "/" + s->directory_name + "/" + data + "/" + text;
}

std::string EbBook::FontFilePath() const {
  const EB_Subbook* s = book_.subbook_current;
  if (!s) return CatalogPath();
  return folder_ + "/" + s->directory_name + "/" + s->gaiji_directory_name;
}

// The EB library's error codes in the user's words, each naming its file.
Status EbBook::Fail(EB_Error_Code code) const {
  const std::string subbook = title_.empty() ? std::string() : "「" + title_ + "」の";
  switch (code) {
    case EB_ERR_FAIL_OPEN_CAT:
    case EB_ERR_FAIL_OPEN_CATAPP:
      return Status::Error(
          StatusCode::kNotFound,
          folder_ + " にEPWINGの書籍のCATALOGSファイルが見つからないか、開けません。");
    case EB_ERR_FAIL_READ_CAT:
    case EB_ERR_FAIL_SEEK_CAT:
    case EB_ERR_UNEXP_CAT:
    case EB_ERR_FAIL_READ_CATAPP:
    case EB_ERR_FAIL_SEEK_CATAPP:
    case EB_ERR_UNEXP_CATAPP:
    case EB_ERR_BAD_DIR_NAME:
    case EB_ERR_BAD_FILE_NAME:
    case EB_ERR_NO_SUB:
      return Status::Error(StatusCode::kCorrupt,
                           CatalogPath() +
                               " はEPWINGの書籍のCATALOGSファイルとして読めません (壊れているか、"
                               "別の形式のファイルです)。");
    case EB_ERR_FAIL_OPEN_TEXT:
      return Status::Error(StatusCode::kNotFound, subbook + "本文ファイル " + TextFilePath() +
                                                      " が見つからないか、開けません。");
    case EB_ERR_FAIL_READ_TEXT:
    case EB_ERR_FAIL_SEEK_TEXT:
    case EB_ERR_UNEXP_TEXT:
    case EB_ERR_NO_TEXT:
      return Status::Error(StatusCode::kCorrupt, subbook + "本文ファイル " + TextFilePath() +
                                                     " を読めません (ファイルが壊れています)。");
    case EB_ERR_FAIL_OPEN_FONT:
    case EB_ERR_FAIL_READ_FONT:
    case EB_ERR_FAIL_SEEK_FONT:
    case EB_ERR_UNEXP_FONT:
      return Status::Error(StatusCode::kCorrupt, subbook + "外字ファイル (" + FontFilePath() +
                                                     " の中) が見つからないか、壊れています。");
    case EB_ERR_MEMORY_EXHAUSTED:
      return Status::Error(StatusCode::kIo,
                           "メモリが足りないため、EPWINGの書籍 " + folder_ + " を読めません。");
    case EB_ERR_TOO_LONG_FILE_NAME:
    case EB_ERR_EMPTY_FILE_NAME:
      return Status::Error(StatusCode::kInvalidArgument,
                           "EPWINGの書籍のフォルダ名 " + folder_ + " が長すぎるか空です。");
    default:
      return Status::Error(StatusCode::kIo, "EPWINGの書籍 " + folder_ +
                                                " を読めません (EBライブラリのエラー " +
                                                eb_error_string(code) + ")。");
  }
}

Status EbBook::Bind(const std::string& path) {
  InitializeLibrary();
  folder_ = EpwingBookFolder(path);
  std::error_code ec;
  if (!std::filesystem::is_directory(folder_, ec))
    return Status::Error(StatusCode::kUnsupported,
                         path + " はEPWINGの書籍のフォルダでもCATALOGSファイルでもありません。");
  EB_Error_Code e = eb_bind(&book_, folder_.c_str());
  if (e != EB_SUCCESS) return Fail(e);
  EB_Character_Code charset;
  e = eb_character_code(&book_, &charset);
  if (e != EB_SUCCESS) return Fail(e);
  latin1_ = charset == EB_CHARCODE_ISO8859_1;
  EB_Subbook_Code list[EB_MAX_SUBBOOKS];
  int count = 0;
  e = eb_subbook_list(&book_, list, &count);
  if (e != EB_SUCCESS) return Fail(e);
  if (count == 0) return Fail(EB_ERR_NO_SUB);
  for (int i = 0; i < count; ++i) {
    char title[EB_MAX_TITLE_LENGTH + 1] = {};
    char directory[EB_MAX_DIRECTORY_NAME_LENGTH + 1] = {};
    if (eb_subbook_title2(&book_, list[i], title) != EB_SUCCESS) title[0] = 0;
    if (eb_subbook_directory2(&book_, list[i], directory) != EB_SUCCESS) directory[0] = 0;
    // Titles come in EUC-JP for JIS books, in ISO 8859-1 for the others.
    std::u16string text = platform::Decode(title, latin1_ ? 1252 : platform::kCodePageEucJp);
    subbooks_.push_back({platform::Utf16ToUtf8(text), directory});
    codes_.push_back(list[i]);
  }
  return Status::Ok();
}

Status EbBook::SelectSubbook(size_t index) {
  if (index >= codes_.size())
    return Status::Error(StatusCode::kInvalidArgument, "副本の番号が範囲外です。");
  title_ = subbooks_[index].title;
  textSize_ = 0;
  EB_Error_Code e = eb_set_subbook(&book_, codes_[index]);
  if (e != EB_SUCCESS) return Fail(e);
  textSize_ = static_cast<int64_t>(book_.subbook_current->text_zio.file_size);
  // The library takes a subbook whose text file is missing and fails only
  // at the first search of it.
  if (TextFileSize() <= 0) return Fail(EB_ERR_FAIL_OPEN_TEXT);
  // The ranges are the same at every size; the font at hand tells them.
  GaijiRange narrow, wide;
  EB_Font_Code fonts[EB_MAX_FONTS];
  int fontCount = 0;
  if (eb_font_list(&book_, fonts, &fontCount) == EB_SUCCESS && fontCount > 0 &&
      eb_set_font(&book_, fonts[0]) == EB_SUCCESS) {
    if (eb_have_narrow_font(&book_)) {
      eb_narrow_font_start(&book_, &narrow.start);
      eb_narrow_font_end(&book_, &narrow.end);
    }
    if (eb_have_wide_font(&book_)) {
      eb_wide_font_start(&book_, &wide.start);
      eb_wide_font_end(&book_, &wide.end);
    }
  }
  gaiji_ = GaijiTable(narrow, wide, !latin1_);
  const std::string mapName = Lower(subbooks_[index].directory) + ".map";
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder_, ec)) {
    if (Lower(entry.path().filename().string()) != mapName) continue;
    platform::FileBytes bytes;
    Status s = platform::ReadWholeFile(entry.path().string(), &bytes);
    if (!s.ok()) return s;
    gaiji_.LoadMapText(bytes.view());
  }
  return Status::Ok();
}

Status EbBook::CheckInText(EpwingPosition p, const char* what) const {
  const int64_t at = ByteOf(p);
  if (p.page >= 1 && p.offset >= 0 && at < TextFileSize()) return Status::Ok();
  return Status::Error(StatusCode::kCorrupt,
                       "「" + title_ + "」の" + what + "が本文ファイル " + TextFilePath() +
                           " の外 (ページ " + std::to_string(p.page) + "、位置 " +
                           std::to_string(p.offset) + ") を指しています。ファイルが壊れています。",
                       at);
}

Status EbBook::Seek(EpwingPosition p) {
  EB_Position position{p.page, p.offset};
  EB_Error_Code e = eb_seek_text(&book_, &position);
  return e == EB_SUCCESS ? Status::Ok() : Fail(e);
}

EpwingPosition EbBook::Tell() {
  EB_Position position{0, 0};
  eb_tell_text(&book_, &position);
  return {position.page, position.offset};
}

Status EbBook::ReadIndex(const EB_Search& search, EpwingIndexKind kind, bool reversed,
                         std::vector<IndexKey>* keys) {
  EpwingIndexPageReader reader(kind);
  const int64_t lastPage = TextFileSize() / static_cast<int64_t>(kEpwingPageSize);
  const int64_t end = search.end_page >= search.start_page ? search.end_page : lastPage;
  std::string buffer(kEpwingPageSize, '\0');
  for (int64_t number = search.start_page; number <= end; ++number) {
    if (number > lastPage) return CheckInText({static_cast<int32_t>(number), 0}, "索引");
    const int64_t at = (number - 1) * static_cast<int64_t>(kEpwingPageSize);
    std::string_view page;
    if (plain_.size() >= at + static_cast<int64_t>(kEpwingPageSize)) {
      page = plain_.view().substr(static_cast<size_t>(at), kEpwingPageSize);
    } else {
      BookTurn turn(*this);
      Status s = Seek({static_cast<int32_t>(number), 0});
      if (!s.ok()) return s;
      ssize_t length = 0;
      EB_Error_Code e = eb_read_rawtext(&book_, kEpwingPageSize, buffer.data(), &length);
      if (e != EB_SUCCESS) return Fail(e);
      if (length != static_cast<ssize_t>(kEpwingPageSize)) return Fail(EB_ERR_UNEXP_TEXT);
      page = buffer;
    }
    bool leaf = false, layerEnd = false;
    Status failed;
    Status s = reader.ReadEach(
        page,
        [&](std::string_view key, EpwingPosition text, EpwingPosition heading) {
          if (key.empty() || !failed.ok()) return;
          failed = CheckInText(text, "索引");
          if (!failed.ok()) return;
          const size_t from = keyPool_.size();
          AppendEpwingKey(key, latin1_, reversed, &keyPool_);
          keys->push_back({text, heading, static_cast<uint32_t>(from),
                           static_cast<uint32_t>(keyPool_.size() - from),
                           static_cast<uint32_t>(keys->size())});
        },
        &leaf, &layerEnd);
    if (!s.ok()) {
      return Status::Error(StatusCode::kCorrupt,
                           "「" + title_ + "」の本文ファイル " + TextFilePath() + " のページ " +
                               std::to_string(number) + ": " + s.message(),
                           at);
    }
    if (!failed.ok()) return failed;
    if (leaf && layerEnd) break;
  }
  return Status::Ok();
}

bool EbBook::OnlyIndentsBetween(EpwingPosition from, EpwingPosition end) const {
  const int64_t a = ByteOf(from), b = ByteOf(end);
  if (a < 0 || b > plain_.size() || a >= b || (b - a) % 4 != 0) return false;
  const uint8_t* bytes = plain_.data();
  for (int64_t i = a; i < b; i += 4)
    if (bytes[i] != 0x1F || bytes[i + 1] != 0x09) return false;
  return true;
}

Status EbBook::ReadIndexes(std::vector<IndexKey>* keys) {
  const EB_Subbook* s = book_.subbook_current;
  struct Source {
    const EB_Search* search;
    EpwingIndexKind kind;
    bool reversed;
  };
  const Source sources[] = {
      {&s->word_asis, EpwingIndexKind::kWord, false},
      {&s->word_kana, EpwingIndexKind::kWord, false},
      {&s->word_alphabet, EpwingIndexKind::kWord, false},
      {&s->endword_asis, EpwingIndexKind::kWord, true},
      {&s->endword_kana, EpwingIndexKind::kWord, true},
      {&s->endword_alphabet, EpwingIndexKind::kWord, true},
      {&s->keyword, EpwingIndexKind::kKeyword, false},
  };
  // End-word indexes hold the word indexes' keys turned around; they are
  // read only for a subbook that has no word index.
  const bool words =
      s->word_asis.start_page > 0 || s->word_kana.start_page > 0 || s->word_alphabet.start_page > 0;
  // Room for a page's worth of short keys per index page, so that the keys
  // are not moved as the vector grows.
  int64_t pages = 0;
  for (const Source& source : sources)
    if (source.search->start_page > 0 && source.search->end_page >= source.search->start_page &&
        !(words && source.reversed))
      pages += source.search->end_page - source.search->start_page + 1;
  keys->reserve(static_cast<size_t>(std::min<int64_t>(pages * 128, int64_t{1} << 24)));
  keyPool_.reserve(static_cast<size_t>(std::min<int64_t>(pages * 1024, int64_t{1} << 24)));
  // Several searches may share one index.
  std::set<int> seen;
  for (const Source& source : sources) {
    if (words && source.reversed) continue;
    if (source.search->start_page <= 0 || !seen.insert(source.search->start_page).second) continue;
    Status status = ReadIndex(*source.search, source.kind, source.reversed, keys);
    if (!status.ok()) return status;
  }
  return Status::Ok();
}

Status EbBook::ReadSortedKeys(std::vector<IndexKey>* sorted) {
  std::vector<IndexKey> unsorted;
  Status s = ReadIndexes(&unsorted);
  if (!s.ok()) return s;
  // The keys in text order, so that the walk over the articles reads them
  // in sequence: counted out by offset, then by page. Both passes keep the
  // order of equal ones, and the keys come in the indexes' order, which so
  // breaks ties.
  const size_t pages = static_cast<size_t>(TextFileSize()) / kEpwingPageSize + 2;
  std::vector<IndexKey> byOffset(unsorted.size());
  {
    std::vector<uint32_t> at(65537, 0);
    for (const IndexKey& key : unsorted) ++at[static_cast<uint16_t>(key.text.offset) + 1];
    for (size_t i = 1; i < at.size(); ++i) at[i] += at[i - 1];
    for (const IndexKey& key : unsorted)
      byOffset[at[static_cast<uint16_t>(key.text.offset)]++] = key;
  }
  unsorted = std::vector<IndexKey>();
  std::vector<IndexKey>& keys = *sorted;
  keys.resize(byOffset.size());
  std::vector<uint32_t> at(pages + 1, 0);
  for (const IndexKey& key : byOffset) ++at[static_cast<size_t>(key.text.page) + 1];
  for (size_t i = 1; i < at.size(); ++i) at[i] += at[i - 1];
  for (const IndexKey& key : byOffset) keys[at[static_cast<size_t>(key.text.page)]++] = key;
  return Status::Ok();
}

Status EbBook::ReadRaw(EpwingPosition from, bool seek, std::string* raw, HookCounts* counts,
                       bool heading) {
  // A seek makes the library read its page again: the plain sequential
  // read of the texts goes without.
  if (seek) {
    Status s = Seek(from);
    if (!s.ok()) return s;
  }
  char buffer[kReadChunk];
  for (;;) {
    ssize_t length = 0;
    EB_Error_Code e =
        heading ? eb_read_heading(&book_, nullptr, &hooks_, counts, sizeof buffer, buffer, &length)
                : eb_read_text(&book_, nullptr, &hooks_, counts, sizeof buffer, buffer, &length);
    if (e != EB_SUCCESS) return Fail(e);
    if (length <= 0) break;
    raw->append(buffer, static_cast<size_t>(length));
    if (eb_is_text_stopped(&book_)) break;
  }
  return Status::Ok();
}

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
  Status s = CheckInText(start, "本文の開始位置");
  if (!s.ok()) {
    Status i = indexesRead();
    return i.ok() ? s : i;
  }

  ArticleFlow flow;
  int64_t delivered = 0;
  const unsigned cpus = platform::UsableCpuCount();
  ArticleJoiner joiner{flow, OrderedBatchWorkers<TextBatch>(
                                 std::clamp(cpus > 2 ? cpus - 2 : 1u, 1u, kMaxWorkers),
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
      return key->heading.page > 0 && CheckInText(key->heading, "見出し").ok();
    });
    if (headingInIndex && !EpwingTextOpensWithKeyword(raw, latin1_)) {
      DecodeEpwingText(raw, latin1_, gaiji_, &decoded);
      if (decoded.keyword.empty()) {
        std::u16string heading;
        for (IndexKey* key : mine) {
          if (!heading.empty() || key->heading.page <= 0 ||
              !CheckInText(key->heading, "見出し").ok())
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

Status EbBook::ReadGlyphs(bool wide, std::vector<EpwingGlyph>* out) {
  out->clear();
  if (!book_.subbook_current) return Fail(EB_ERR_NO_CUR_SUB);
  if (!eb_have_font(&book_, EB_FONT_16)) return Status::Ok();
  EB_Error_Code e = eb_set_font(&book_, EB_FONT_16);
  if (e != EB_SUCCESS) return Fail(e);
  if (wide ? !eb_have_wide_font(&book_) : !eb_have_narrow_font(&book_)) return Status::Ok();
  int code = 0, last = -1;
  e = wide ? eb_wide_font_start(&book_, &code) : eb_narrow_font_start(&book_, &code);
  if (e == EB_SUCCESS)
    e = wide ? eb_wide_font_end(&book_, &last) : eb_narrow_font_end(&book_, &last);
  if (e != EB_SUCCESS) return Fail(e);
  const size_t size = wide ? EB_SIZE_WIDE_FONT_16 : EB_SIZE_NARROW_FONT_16;
  char bitmap[EB_SIZE_WIDE_FONT_16];
  static const char kDigits[] = "0123456789ABCDEF";
  while (code <= last) {
    e = wide ? eb_wide_font_character_bitmap(&book_, code, bitmap)
             : eb_narrow_font_character_bitmap(&book_, code, bitmap);
    if (e != EB_SUCCESS) return Fail(e);
    EpwingGlyph glyph;
    glyph.code = code;
    for (size_t i = 0; i < size; ++i) {
      const auto b = static_cast<unsigned char>(bitmap[i]);
      glyph.bitmap.push_back(kDigits[b >> 4]);
      glyph.bitmap.push_back(kDigits[b & 15]);
    }
    out->push_back(std::move(glyph));
    int following = code;
    e = wide ? eb_forward_wide_font_character(&book_, 1, &following)
             : eb_forward_narrow_font_character(&book_, 1, &following);
    if (e != EB_SUCCESS || following <= code) break;
    code = following;
  }
  return Status::Ok();
}

}  // namespace

std::unique_ptr<EpwingBook> OpenEpwingBook(const std::string& path, Status* status) {
  auto book = std::make_unique<EbBook>();
  *status = book->Bind(path);
  if (!status->ok()) return nullptr;
  return book;
}

}  // namespace mrv
