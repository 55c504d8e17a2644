// EpwingBook over the EB library (libeb16). The library reads the catalog,
// the texts, the headings and the fonts, and undoes the compression of
// ebzip'ed books; the leaf pages of the indexes are read raw through it and
// taken apart by EpwingIndexPageReader, since the library only searches
// them.
#include "importers/linux/epwing_book_eb.h"

#include <eb/eb.h>
#include <eb/error.h>
#include <eb/font.h>
#include <eb/text.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <mutex>
#include <set>

#include "importers/epwing_text.h"
#include "platform/file_io.h"
#include "platform/text_codec.h"
#include "platform/translation.h"

namespace mrv::eb_reader {
namespace {

// Binds an EPWING folder through the EB library, makes one of its subbooks current and reads index
// keys, text and glyph bitmaps from it. Bind comes first and fills subbooks_ and codes_ side by
// side; SelectSubbook then picks an entry by its index, and the reads depend on that choice. Index
// pages go through ReadIndex into IndexKey records whose text lies in keyPool_, and ReadSortedKeys
// puts the records into text order. The library's book holds one read position, which Seek and the
// reads move, so threads must take turns with it. Library errors become Status messages in Fail.
void InitializeLibrary() {
  static std::once_flag once;
  std::call_once(once, [] { eb_initialize_library(); });
}

std::string Lower(std::string s) {
  // The cast to unsigned char comes first because std::tolower is undefined for the negative
  // values a plain char can hold.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The reader's marks (importers/epwing_text.h) for the book's markup.
EB_Error_Code WriteMark(EB_Book* book, const char* mark) {
  return eb_write_text_string(book, mark);
}

// Puts a character the text codec cannot give into the text as a mark, a kind letter and four hex
// digits. A wide font character 0xA121 becomes the mark followed by "wA121".
EB_Error_Code HookCharacter(EB_Book* book, EB_Appendix*, void*, EB_Hook_Code code, int argc,
                            const unsigned int* argv) {
  // Without a code there is nothing to write; success lets the library go on with the rest of the
  // text.
  if (argc < 1) return EB_SUCCESS;
  const char kind = code == EB_HOOK_WIDE_FONT ? 'w' : code == EB_HOOK_NARROW_FONT ? 'n' : 'c';
  // Cut to 16 bits, which is what the four hex digits below can hold.
  unsigned value = argv[0] & 0xFFFF;
  // Sets the high bit of both bytes, so a GB2312 code has its EUC form whether or not it came that
  // way: 0x3021 becomes 0xB0A1. Font codes stay as they are, since they are numbers in the book's
  // own font.
  if (kind == 'c') value |= 0x8080;
  static const char kDigits[] = "0123456789ABCDEF";
  // The closing zero is needed because eb_write_text_string takes a C string.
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
  // A hex escape in C++ runs on for as long as hex digits follow. K and k are none, so the string
  // is two bytes; a mark letter from A to F would be swallowed by the escape.
  return WriteMark(book, "\x1BK");
}
EB_Error_Code HookKeywordEnd(EB_Book* book, EB_Appendix*, void*, EB_Hook_Code, int,
                             const unsigned int*) {
  return WriteMark(book, "\x1Bk");
}
EB_Error_Code HookMediaStart(EB_Book* book, EB_Appendix*, void* container, EB_Hook_Code, int,
                             const unsigned int*) {
  // The container is the counts pointer that ReadRaw hands to the library; with a null one the
  // mark is still written but not counted. Counting at the start mark alone makes a start and end
  // pair one medium.
  if (container) ++static_cast<HookCounts*>(container)->media;
  return WriteMark(book, "\x1BM");
}
EB_Error_Code HookMediaEnd(EB_Book* book, EB_Appendix*, void*, EB_Hook_Code, int,
                           const unsigned int*) {
  return WriteMark(book, "\x1Bm");
}

// Ties a library hook code to its handler; the constructor enters the rows into hooks_.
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

}  // namespace

// The book and the hookset must be initialized before another library call takes them; the
// destructor finalizes both.
EbBook::EbBook() {
  eb_initialize_book(&book_);
  eb_initialize_hookset(&hooks_);
  for (const HookRow& row : kHooks) {
    EB_Hook hook{row.code, row.function};
    eb_set_hook(&hooks_, &hook);
  }
}

EbBook::~EbBook() {
  eb_finalize_hookset(&hooks_);
  eb_finalize_book(&book_);
}

// Finds the catalog under the spelling it has on disk, for use in messages. A folder that cannot
// be opened gives an empty listing, and the usual name is returned instead.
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
  // Fail can run before a subbook is selected; the catalog is the file to name then.
  if (!s) return CatalogPath();
  // A text file that is not there has no name yet; EPWING books call it HONMON.
  const char* data = s->data_directory_name[0] ? s->data_directory_name : "data";
  const char* text = s->text_file_name[0] ? s->text_file_name : "honmon";
  // With the directory DICT and both library names empty, this gives folder/DICT/data/honmon.
  return folder_ + "/" + s->directory_name + "/" + data + "/" + text;
}

std::string EbBook::FontFilePath() const {
  const EB_Subbook* s = book_.subbook_current;
  if (!s) return CatalogPath();
  return folder_ + "/" + s->directory_name + "/" + s->gaiji_directory_name;
}

// The EB library's error codes in the user's words, each naming its file.
Status EbBook::Fail(EB_Error_Code code) const {
  // Empty until SelectSubbook has set title_, so messages from Bind carry no subbook name.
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
    // Bind also passes this code itself when the catalog lists no subbook.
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
    // ReadIndex also passes this code itself when an index page comes back short.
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

// Appends to subbooks_ and codes_ without clearing them, so it is meant to run once on a fresh
// object, as OpenEpwingBook does.
Status EbBook::Bind(const std::string& path) {
  InitializeLibrary();
  folder_ = EpwingBookFolder(path);
  std::error_code ec;
  // Tested ahead of eb_bind so that a path of the wrong kind is reported as unsupported, not as a
  // missing catalog.
  if (!std::filesystem::is_directory(folder_, ec))
    return Status::Error(
        StatusCode::kUnsupported,
        Format(Tr("{1} はEPWINGの書籍のフォルダでもCATALOGSファイルでもありません。"), path));
  EB_Error_Code e = eb_bind(&book_, folder_.c_str());
  if (e != EB_SUCCESS) return Fail(e);
  EB_Character_Code charset;
  e = eb_character_code(&book_, &charset);
  if (e != EB_SUCCESS) return Fail(e);
  // Decides how titles and index keys are decoded, and is passed on to the gaiji table.
  latin1_ = charset == EB_CHARCODE_ISO8859_1;
  EB_Subbook_Code list[EB_MAX_SUBBOOKS];
  int count = 0;
  e = eb_subbook_list(&book_, list, &count);
  if (e != EB_SUCCESS) return Fail(e);
  if (count == 0) return Fail(EB_ERR_NO_SUB);
  for (int i = 0; i < count; ++i) {
    char title[EB_MAX_TITLE_LENGTH + 1] = {};
    char directory[EB_MAX_DIRECTORY_NAME_LENGTH + 1] = {};
    // A title or directory that cannot be read becomes empty and the subbook stays in the list;
    // one bad entry does not fail the book.
    if (eb_subbook_title2(&book_, list[i], title) != EB_SUCCESS) title[0] = 0;
    if (eb_subbook_directory2(&book_, list[i], directory) != EB_SUCCESS) directory[0] = 0;
    // Titles come in EUC-JP for JIS books, in ISO 8859-1 for the others.
    std::u16string text = platform::Decode(title, latin1_ ? 1252 : platform::kCodePageEucJp);
    subbooks_.push_back({platform::Utf16ToUtf8(text), directory});
    // Pushed together with the entry above, so that one index serves both vectors in
    // SelectSubbook.
    codes_.push_back(list[i]);
  }
  return Status::Ok();
}

Status EbBook::SelectSubbook(size_t index) {
  if (index >= codes_.size())
    return Status::Error(StatusCode::kInvalidArgument, Tr("副本の番号が範囲外です。"));
  // Set before the library call, so that a failure message already names this subbook.
  title_ = subbooks_[index].title;
  // Cleared first, so that a failed selection does not leave the size of the subbook before it.
  textSize_ = 0;
  EB_Error_Code e = eb_set_subbook(&book_, codes_[index]);
  if (e != EB_SUCCESS) return Fail(e);
  // A copy is kept because the size is also needed while another thread is reading from the
  // library's book.
  textSize_ = static_cast<int64_t>(book_.subbook_current->text_zio.file_size);
  // The library takes a subbook whose text file is missing and fails only
  // at the first search of it.
  if (TextFileSize() <= 0) return Fail(EB_ERR_FAIL_OPEN_TEXT);
  // The ranges are the same at every size; the font at hand tells them.
  GaijiRange narrow, wide;
  EB_Font_Code fonts[EB_MAX_FONTS];
  int fontCount = 0;
  // A subbook without fonts, or whose font cannot be set, is still accepted; both ranges then keep
  // their default values.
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
  // For a subbook in the directory DICT this looks for dict.map in the book's folder, in upper or
  // lower case. Having no such file is no error, but one that is there and cannot be read fails
  // the selection.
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
  // Pages count from 1 and hold 2048 bytes, so page 3, offset 10 is byte 2 * 2048 + 10 = 4106. An
  // offset past its page's end passes as long as the byte lies in the file.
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
  // Page 0 is no place in the text, as pages count from 1.
  EB_Position position{0, 0};
  eb_tell_text(&book_, &position);
  return {position.page, position.offset};
}

// Walks the index from its start page, through the upper layers, to the end of the leaf layer.
// Keys are appended to *keys and their text to keyPool_, so several indexes can be read one after
// another.
Status EbBook::ReadIndex(const EB_Search& search, EpwingIndexKind kind, bool reversed,
                         std::vector<IndexKey>* keys) {
  EpwingIndexPageReader reader(kind);
  const int64_t lastPage = TextFileSize() / static_cast<int64_t>(kEpwingPageSize);
  // An end page before the start page gives no usable bound; the walk may then go on to the file's
  // last page.
  const int64_t end = search.end_page >= search.start_page ? search.end_page : lastPage;
  std::string buffer(kEpwingPageSize, '\0');
  for (int64_t number = search.start_page; number <= end; ++number) {
    if (number > lastPage) return CheckInText({static_cast<int32_t>(number), 0}, Tr("索引"));
    const int64_t at = (number - 1) * static_cast<int64_t>(kEpwingPageSize);
    std::string_view page;
    // Pages held in plain_ need neither the library nor its lock, so the indexes can be read while
    // another thread reads articles.
    if (plain_.size() >= at + static_cast<int64_t>(kEpwingPageSize)) {
      page = plain_.view().substr(static_cast<size_t>(at), kEpwingPageSize);
    } else {
      // Held to the end of this block, over both the seek and the read: a read by another thread
      // in between would move the position.
      BookTurn turn(*this);
      Status s = Seek({static_cast<int32_t>(number), 0});
      if (!s.ok()) return s;
      ssize_t length = 0;
      EB_Error_Code e = eb_read_rawtext(&book_, kEpwingPageSize, buffer.data(), &length);
      if (e != EB_SUCCESS) return Fail(e);
      // The page reader is given whole pages, so a short read counts as damage.
      if (length != static_cast<ssize_t>(kEpwingPageSize)) return Fail(EB_ERR_UNEXP_TEXT);
      // A view into the buffer, which the next library read overwrites; key text that is to last
      // is put into keyPool_ below.
      page = buffer;
    }
    bool leaf = false, layerEnd = false;
    Status failed;
    Status s = reader.ReadEach(
        page,
        [&](std::string_view key, EpwingPosition text, EpwingPosition heading) {
          // The callback cannot stop the page reader, so the first failure is kept in `failed` and
          // the page's remaining entries are passed over.
          if (key.empty() || !failed.ok()) return;
          failed = CheckInText(text, Tr("索引"));
          if (!failed.ok()) return;
          const size_t from = keyPool_.size();
          AppendEpwingKey(key, latin1_, reversed, &keyPool_);
          // Keys hold a place in the pool and not a pointer, because the pool may move as it
          // grows. If it held 100 characters and this key added 5, `at` is 100 and `length` 5.
          keys->push_back({text, heading, static_cast<uint32_t>(from),
                           static_cast<uint32_t>(keyPool_.size() - from),
                           static_cast<uint32_t>(keys->size())});
        },
        &leaf, &layerEnd);
    if (!s.ok()) {
      return Status::Error(StatusCode::kCorrupt,
                           Format(Tr("「{1}」の本文ファイル {2} のページ {3}: {4}"), title_,
                                  TextFilePath(), number, s.message()),
                           at);
    }
    if (!failed.ok()) return failed;
    // The end of an upper layer does not stop the walk, since the leaves come after it; the end of
    // the leaf layer does, even before the end page.
    if (leaf && layerEnd) break;
  }
  return Status::Ok();
}

bool EbBook::OnlyIndentsBetween(EpwingPosition from, EpwingPosition end) const {
  const int64_t a = ByteOf(from), b = ByteOf(end);
  // A compressed text leaves plain_ empty, so the end lies beyond it and the answer is false. An
  // empty range is false too. The length must divide by 4, which keeps the loop's reads inside the
  // range.
  if (a < 0 || b > plain_.size() || a >= b || (b - a) % 4 != 0) return false;
  const uint8_t* bytes = plain_.data();
  for (int64_t i = a; i < b; i += 4)
    if (bytes[i] != 0x1F || bytes[i + 1] != 0x09) return false;
  return true;
}

Status EbBook::ReadIndexes(std::vector<IndexKey>* keys) {
  // A subbook must have been selected; its search entries are used here without a test.
  const EB_Subbook* s = book_.subbook_current;
  struct Source {
    const EB_Search* search;
    EpwingIndexKind kind;
    bool reversed;
  };
  // The order matters: it sets IndexKey::order, and among searches that share an index the first
  // one listed decides how it is read.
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
  // An estimate for the reservations only: an index shared by two searches is counted twice here,
  // though it is read once.
  for (const Source& source : sources)
    if (source.search->start_page > 0 && source.search->end_page >= source.search->start_page &&
        !(words && source.reversed))
      pages += source.search->end_page - source.search->start_page + 1;
  // 200 index pages reserve 25,600 keys and 204,800 characters of key text. The cap of 2^24 limits
  // the reservation, not the number of keys; beyond it the containers grow as usual.
  keys->reserve(static_cast<size_t>(std::min<int64_t>(pages * 128, int64_t{1} << 24)));
  keyPool_.reserve(static_cast<size_t>(std::min<int64_t>(pages * 1024, int64_t{1} << 24)));
  // Several searches may share one index.
  std::set<int> seen;
  for (const Source& source : sources) {
    if (words && source.reversed) continue;
    // A start page of 0 means that the subbook lacks this search. A start page seen before is
    // skipped, as reading it again would add its keys twice.
    if (source.search->start_page <= 0 || !seen.insert(source.search->start_page).second) continue;
    Status status = ReadIndex(*source.search, source.kind, source.reversed, keys);
    if (!status.ok()) return status;
  }
  return Status::Ok();
}

// Two counting sorts, the minor key first: after the pass by offset, the pass by page keeps that
// order within a page. *sorted is left untouched when the indexes cannot be read.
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
    // One entry for each 16-bit offset and one more, because counts are entered one place up.
    std::vector<uint32_t> at(65537, 0);
    for (const IndexKey& key : unsorted) ++at[static_cast<uint16_t>(key.text.offset) + 1];
    // After the sums, at[v] is the first slot for offset v. Offsets 4, 2, 4 give at[2] = 0 and
    // at[4] = 1, so the key with 2 goes to slot 0 and the two with 4 go to slots 1 and 2, in the
    // order they came.
    for (size_t i = 1; i < at.size(); ++i) at[i] += at[i - 1];
    for (const IndexKey& key : unsorted)
      byOffset[at[static_cast<uint16_t>(key.text.offset)]++] = key;
  }
  // Assigning a new vector gives the memory back, which clear() would not, so two full copies of
  // the keys exist at a time and not three.
  unsorted = std::vector<IndexKey>();
  std::vector<IndexKey>& keys = *sorted;
  keys.resize(byOffset.size());
  // CheckInText has bounded the pages. A text of 10,000 bytes ends in page 5 and gives pages = 6,
  // so the count for page 5 goes to at[6], the last of the 7 entries.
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
    // Without this the read goes on from the library's present position, so the caller must know
    // that nothing else has moved it.
    Status s = Seek(from);
    if (!s.ok()) return s;
  }
  // An article longer than the buffer comes in several rounds: 40,000 bytes need at least three.
  // *raw is added to and not cleared, and keeps what was read before a failure.
  char buffer[kReadChunk];
  for (;;) {
    ssize_t length = 0;
    EB_Error_Code e =
        heading ? eb_read_heading(&book_, nullptr, &hooks_, counts, sizeof buffer, buffer, &length)
                : eb_read_text(&book_, nullptr, &hooks_, counts, sizeof buffer, buffer, &length);
    if (e != EB_SUCCESS) return Fail(e);
    if (length <= 0) break;
    raw->append(buffer, static_cast<size_t>(length));
    // The library has reported the end of this text, so no further read is made for it.
    if (eb_is_text_stopped(&book_)) break;
  }
  return Status::Ok();
}

Status EbBook::ReadGlyphs(bool wide, std::vector<EpwingGlyph>* out) {
  out->clear();
  if (!book_.subbook_current) return Fail(EB_ERR_NO_CUR_SUB);
  // A subbook without a 16-dot font, or below without the wanted width, is no error: the list
  // stays empty. Setting the font changes the one current in the library's book.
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
  // Sized for the wide glyph, the larger of the two, so it serves both widths.
  char bitmap[EB_SIZE_WIDE_FONT_16];
  static const char kDigits[] = "0123456789ABCDEF";
  while (code <= last) {
    e = wide ? eb_wide_font_character_bitmap(&book_, code, bitmap)
             : eb_narrow_font_character_bitmap(&book_, code, bitmap);
    if (e != EB_SUCCESS) return Fail(e);
    EpwingGlyph glyph;
    glyph.code = code;
    // Two hex digits per byte, high half first: 0x3C becomes "3C". A narrow glyph of 8 by 16 dots
    // takes 16 bytes and so 32 digits.
    for (size_t i = 0; i < size; ++i) {
      const auto b = static_cast<unsigned char>(bitmap[i]);
      glyph.bitmap.push_back(kDigits[b >> 4]);
      glyph.bitmap.push_back(kDigits[b & 15]);
    }
    out->push_back(std::move(glyph));
    // Codes have gaps, so the library is asked for the next one; in a JIS book 0xA17E is followed
    // by 0xA221, not 0xA17F.
    int following = code;
    e = wide ? eb_forward_wide_font_character(&book_, 1, &following)
             : eb_forward_narrow_font_character(&book_, 1, &following);
    // Stepping past the last character fails, which ends the list normally. The test for a code
    // that does not rise keeps the loop from running forever.
    if (e != EB_SUCCESS || following <= code) break;
    code = following;
  }
  return Status::Ok();
}

}  // namespace mrv::eb_reader

namespace mrv {

// The caller owns the book. *status is set in either case, and null is returned exactly when it
// holds an error; a subbook must still be selected before texts or glyphs are read.
std::unique_ptr<EpwingBook> OpenEpwingBook(const std::string& path, Status* status) {
  auto book = std::make_unique<eb_reader::EbBook>();
  *status = book->Bind(path);
  if (!status->ok()) return nullptr;
  return book;
}

}  // namespace mrv
