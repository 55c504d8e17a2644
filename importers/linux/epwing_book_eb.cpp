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
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <set>

#include "importers/epwing_book.h"
#include "importers/epwing_text.h"
#include "platform/file_io.h"
#include "platform/text_codec.h"
#include "platform/translation.h"

namespace mrv {
namespace {

// Large enough for any article in a few calls, small enough for the stack.
constexpr size_t kReadChunk = 16384;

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
  char mark[8];
  const char kind = code == EB_HOOK_WIDE_FONT ? 'w' : code == EB_HOOK_NARROW_FONT ? 'n' : 'c';
  unsigned value = argv[0] & 0xFFFF;
  if (kind == 'c') value |= 0x8080;
  std::snprintf(mark, sizeof mark, "\x1B%c%04X", kind, value);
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
  Status ReadArticles(const CancelFlag& cancel,
                      const std::function<void(int64_t, int64_t)>& progress,
                      const std::function<void(EpwingArticle&)>& onArticle,
                      EpwingReadCounts* counts) override;
  Status ReadGlyphs(bool wide, std::vector<EpwingGlyph>* out) override;

 private:
  Status Fail(EB_Error_Code code) const;
  std::string CatalogPath() const;
  std::string TextFilePath() const;
  std::string FontFilePath() const;
  int64_t TextFileSize() const;
  int64_t ByteOf(EpwingPosition p) const { return (int64_t{p.page} - 1) * 2048 + p.offset; }
  Status CheckInText(EpwingPosition p, const char* what) const;
  Status Seek(EpwingPosition p);
  EpwingPosition Tell();
  Status ReadIndexes(std::vector<IndexKey>* keys);
  Status ReadIndex(const EB_Search& search, EpwingIndexKind kind, bool reversed,
                   std::vector<IndexKey>* keys);
  // Reads from `from`, or on from where the last read stopped when seek is
  // false.
  Status ReadRaw(EpwingPosition from, bool seek, std::string* raw, EB_Hookset* hooks, bool heading);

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
  HookCounts counts_;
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

int64_t EbBook::TextFileSize() const {
  const EB_Subbook* s = book_.subbook_current;
  return s ? static_cast<int64_t>(s->text_zio.file_size) : 0;
}

// The EB library's error codes in the user's words, each naming its file.
Status EbBook::Fail(EB_Error_Code code) const {
  const std::string subbook = title_.empty() ? std::string() : Format(Tr("「{1}」の"), title_);
  switch (code) {
    case EB_ERR_FAIL_OPEN_CAT:
    case EB_ERR_FAIL_OPEN_CATAPP:
      return Status::Error(
          StatusCode::kNotFound,
          Format(Tr("{1} にEPWINGの書籍のCATALOGSファイルが見つからないか、開けません。"),
                 folder_));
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
                           Format(Tr("{1} はEPWINGの書籍のCATALOGSファイルとして読めません "
                                     "(壊れているか、別の形式のファイルです)。"),
                                  CatalogPath()));
    case EB_ERR_FAIL_OPEN_TEXT:
      return Status::Error(StatusCode::kNotFound,
                           Format(Tr("{1}本文ファイル {2} が見つからないか、開けません。"), subbook,
                                  TextFilePath()));
    case EB_ERR_FAIL_READ_TEXT:
    case EB_ERR_FAIL_SEEK_TEXT:
    case EB_ERR_UNEXP_TEXT:
    case EB_ERR_NO_TEXT:
      return Status::Error(StatusCode::kCorrupt,
                           Format(Tr("{1}本文ファイル {2} を読めません (ファイルが壊れています)。"),
                                  subbook, TextFilePath()));
    case EB_ERR_FAIL_OPEN_FONT:
    case EB_ERR_FAIL_READ_FONT:
    case EB_ERR_FAIL_SEEK_FONT:
    case EB_ERR_UNEXP_FONT:
      return Status::Error(StatusCode::kCorrupt,
                           Format(Tr("{1}外字ファイル ({2} の中) が見つからないか、壊れています。"),
                                  subbook, FontFilePath()));
    case EB_ERR_MEMORY_EXHAUSTED:
      return Status::Error(
          StatusCode::kIo,
          Format(Tr("メモリが足りないため、EPWINGの書籍 {1} を読めません。"), folder_));
    case EB_ERR_TOO_LONG_FILE_NAME:
    case EB_ERR_EMPTY_FILE_NAME:
      return Status::Error(
          StatusCode::kInvalidArgument,
          Format(Tr("EPWINGの書籍のフォルダ名 {1} が長すぎるか空です。"), folder_));
    default:
      return Status::Error(StatusCode::kIo,
                           Format(Tr("EPWINGの書籍 {1} を読めません (EBライブラリのエラー {2})。"),
                                  folder_, eb_error_string(code)));
  }
}

Status EbBook::Bind(const std::string& path) {
  InitializeLibrary();
  folder_ = EpwingBookFolder(path);
  std::error_code ec;
  if (!std::filesystem::is_directory(folder_, ec))
    return Status::Error(
        StatusCode::kUnsupported,
        Format(Tr("{1} はEPWINGの書籍のフォルダでもCATALOGSファイルでもありません。"), path));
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
    return Status::Error(StatusCode::kInvalidArgument, Tr("副本の番号が範囲外です。"));
  title_ = subbooks_[index].title;
  EB_Error_Code e = eb_set_subbook(&book_, codes_[index]);
  if (e != EB_SUCCESS) return Fail(e);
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
                       Format(Tr("「{1}」の{2}が本文ファイル {3} の外 (ページ {4}、位置 {5}) "
                                 "を指しています。ファイルが壊れています。"),
                              title_, what, TextFilePath(), p.page, p.offset),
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
  std::vector<EpwingIndexEntry> entries;
  const int64_t lastPage = TextFileSize() / static_cast<int64_t>(kEpwingPageSize);
  const int64_t end = search.end_page >= search.start_page ? search.end_page : lastPage;
  std::string buffer(kEpwingPageSize, '\0');
  for (int64_t number = search.start_page; number <= end; ++number) {
    if (number > lastPage) return CheckInText({static_cast<int32_t>(number), 0}, Tr("索引"));
    const int64_t at = (number - 1) * static_cast<int64_t>(kEpwingPageSize);
    std::string_view page;
    if (plain_.size() >= at + static_cast<int64_t>(kEpwingPageSize)) {
      page = plain_.view().substr(static_cast<size_t>(at), kEpwingPageSize);
    } else {
      Status s = Seek({static_cast<int32_t>(number), 0});
      if (!s.ok()) return s;
      ssize_t length = 0;
      EB_Error_Code e = eb_read_rawtext(&book_, kEpwingPageSize, buffer.data(), &length);
      if (e != EB_SUCCESS) return Fail(e);
      if (length != static_cast<ssize_t>(kEpwingPageSize)) return Fail(EB_ERR_UNEXP_TEXT);
      page = buffer;
    }
    bool leaf = false, layerEnd = false;
    entries.clear();
    Status s = reader.Read(page, &entries, &leaf, &layerEnd);
    if (!s.ok()) {
      return Status::Error(StatusCode::kCorrupt,
                           Format(Tr("「{1}」の本文ファイル {2} のページ {3}: {4}"), title_,
                                  TextFilePath(), number, s.message()),
                           at);
    }
    for (EpwingIndexEntry& entry : entries) {
      if (entry.key.empty()) continue;
      s = CheckInText(entry.text, Tr("索引"));
      if (!s.ok()) return s;
      const size_t at = keyPool_.size();
      AppendEpwingKey(entry.key, latin1_, reversed, &keyPool_);
      keys->push_back({entry.text, entry.heading, static_cast<uint32_t>(at),
                       static_cast<uint32_t>(keyPool_.size() - at),
                       static_cast<uint32_t>(keys->size())});
    }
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

Status EbBook::ReadRaw(EpwingPosition from, bool seek, std::string* raw, EB_Hookset* hooks,
                       bool heading) {
  raw->clear();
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
        heading ? eb_read_heading(&book_, nullptr, hooks, &counts_, sizeof buffer, buffer, &length)
                : eb_read_text(&book_, nullptr, hooks, &counts_, sizeof buffer, buffer, &length);
    if (e != EB_SUCCESS) return Fail(e);
    if (length <= 0) break;
    raw->append(buffer, static_cast<size_t>(length));
    if (eb_is_text_stopped(&book_)) break;
  }
  return Status::Ok();
}

Status EbBook::ReadArticles(const CancelFlag& cancel,
                            const std::function<void(int64_t, int64_t)>& progress,
                            const std::function<void(EpwingArticle&)>& onArticle,
                            EpwingReadCounts* counts) {
  if (!book_.subbook_current) return Fail(EB_ERR_NO_CUR_SUB);
  plain_ = platform::FileBytes();
  if (book_.subbook_current->text_zio.code == ZIO_PLAIN &&
      !platform::ReadWholeFile(TextFilePath(), &plain_).ok())
    plain_ = platform::FileBytes();
  keyPool_.clear();
  std::vector<IndexKey> unsorted;
  Status s = ReadIndexes(&unsorted);
  if (!s.ok()) return s;
  EB_Position first;
  EB_Error_Code e = eb_text(&book_, &first);
  if (e != EB_SUCCESS) return Fail(e);
  EpwingPosition start{first.page, first.offset};
  s = CheckInText(start, Tr("本文の開始位置"));
  if (!s.ok()) return s;

  // The keys in text order (a counting sort by page, then each page's few
  // keys by offset), so that the walk below reads them in sequence; each
  // key's place in the indexes breaks ties.
  const int64_t pages = TextFileSize() / static_cast<int64_t>(kEpwingPageSize) + 2;
  std::vector<uint32_t> pageStart(static_cast<size_t>(pages) + 1, 0);
  for (const IndexKey& key : unsorted) ++pageStart[static_cast<size_t>(key.text.page) + 1];
  for (size_t i = 1; i < pageStart.size(); ++i) pageStart[i] += pageStart[i - 1];
  std::vector<IndexKey> keys(unsorted.size());
  {
    std::vector<uint32_t> fill(pageStart.begin(), pageStart.end() - 1);
    for (const IndexKey& key : unsorted) keys[fill[key.text.page]++] = key;
    unsorted = std::vector<IndexKey>();
  }
  for (size_t page = 0; page + 1 < pageStart.size(); ++page) {
    std::sort(keys.begin() + pageStart[page], keys.begin() + pageStart[page + 1],
              [](const IndexKey& a, const IndexKey& b) {
                return a.text.offset < b.text.offset ||
                       (a.text.offset == b.text.offset && a.order < b.order);
              });
  }

  counts_ = HookCounts();
  const int64_t total = TextFileSize();
  size_t next = 0;   // the first key not yet given to an article
  bool seek = true;  // whether the library's reader has left the text's sequence
  // An index position in the control codes after an article's last
  // character leads to the next article: reading from it reads that article
  // whole, which is then not read a second time.
  bool ahead = false;
  std::string aheadRaw;
  EpwingPosition aheadEnd;
  HookCounts beforeAhead;
  std::vector<IndexKey*> carried, mine;
  std::string raw, headingRaw;
  EpwingText text, headingText;
  EpwingArticle article;
  int64_t articles = 0;
  for (;;) {
    if (cancel.IsSet()) break;
    EpwingPosition end;
    if (ahead) {
      raw.swap(aheadRaw);
      end = aheadEnd;
      ahead = false;
    } else {
      s = ReadRaw(start, seek, &raw, &hooks_, false);
      if (!s.ok()) return s;
      end = Tell();
    }
    seek = false;
    e = eb_forward_text(&book_, nullptr);
    const bool last = e == EB_ERR_END_OF_CONTENT;
    if (e != EB_SUCCESS && !last) return Fail(e);
    const EpwingPosition following = Tell();
    if (!last && following <= start) return Fail(EB_ERR_UNEXP_TEXT);  // no progress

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
        beforeAhead = counts_;
        s = ReadRaw(key.text, true, &aheadRaw, &hooks_, false);
        if (!s.ok()) return s;
        const EpwingPosition stop = Tell();
        here = stop <= end;
        if (here) {
          counts_ = beforeAhead;
          seek = true;
        } else {
          ahead = true;
          aheadEnd = stop;
        }
        probed = key.text;
        probedHere = here;
      }
      (here || last ? mine : carried).push_back(&key);
    }
    std::stable_sort(mine.begin(), mine.end(),
                     [](IndexKey* a, IndexKey* b) { return a->order < b->order; });

    DecodeEpwingText(raw, latin1_, gaiji_, &text);
    article.position = start;
    article.text = std::move(text.body);
    article.keys.clear();
    article.heading = std::move(text.keyword);
    for (IndexKey* key : mine) {
      article.keys.emplace_back(keyPool_.data() + key->at, key->length);
      // The keyword that opens an article is the heading the book shows
      // above it; the heading file is read only for articles without one.
      if (article.heading.empty() && key->heading.page > 0 &&
          CheckInText(key->heading, Tr("見出し")).ok()) {
        s = ReadRaw(key->heading, true, &headingRaw, &hooks_, true);
        if (!s.ok()) return s;
        seek = true;
        if (ahead) {  // the library's reader has left the article read ahead
          ahead = false;
          counts_ = beforeAhead;
        }
        DecodeEpwingText(headingRaw, latin1_, gaiji_, &headingText);
        article.heading = headingText.keyword.empty() ? std::move(headingText.body)
                                                      : std::move(headingText.keyword);
      }
    }
    if (article.heading.empty()) {
      size_t lf = article.text.find(u'\n');
      article.heading = article.text.substr(0, lf);
    }
    if (!article.heading.empty() || !article.text.empty()) {
      ++articles;
      onArticle(article);
    }
    if (progress) progress(ByteOf(end), total);
    if (last) break;
    start = following;
  }
  if (counts) {
    counts->articles = articles;
    counts->media = counts_.media;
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
