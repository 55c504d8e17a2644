// The .xls reader: workbooks written by LibreOffice read back value by value,
// and workbooks from the test-side writer for the record forms LibreOffice
// does not write (CONTINUE splits, phonetic blocks, RK encodings, chart and
// dialog sheets, cells out of order) and for damaged files.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>

#include "importers/workbook.h"
#include "importers/xls_workbook.h"
#include "platform/text_codec.h"
#include "tests/support/biff_test_writer.h"
#include "tests/support/compound_test_writer.h"
#include "tests/support/scratch_folder.h"

namespace mrv {
namespace {

namespace b = testing::biff;

// One visited cell, kept after the walk has ended. Rows and columns count from 1 as the reader
// reports them, while the test writer's records count from 0, so a record for row 2, column 1
// comes back here as 3 and 2.
struct ReadCell {
  int32_t row, column;
  CellValue value;
};

// Opens a workbook held in memory through the reader's byte entry point, so damaged or generated
// files need no file on disk.
Status OpenBytes(const std::string& bytes, std::unique_ptr<WorkbookReader>* book) {
  return OpenXlsWorkbookFromBytes(platform::FileBytes(bytes), book);
}

// Collects a sheet by copying each visited cell into the vector. Clearing first lets one vector
// serve several sheets, and the visitor's constant true means the walk ends only at the last cell
// or at an error. After an error the vector holds the cells visited before it.
Status ReadAll(WorkbookReader& book, size_t sheet, std::vector<ReadCell>* out) {
  out->clear();
  return book.ReadCells(sheet, [out](int32_t row, int32_t column, const CellValue& v) {
    out->push_back({row, column, v});
    return true;
  });
}

// Only joins the path and does not look for the file; a missing fixture shows up as a failed open
// in the test that asked for it.
std::string Fixture(const char* name) {
  return std::string(MRV_SOURCE_DIR) + "/tests/fixtures/xls/" + name;
}

// One worksheet with the given records, and the global records given.
std::string OneSheet(const std::string& records, const std::string& globals = "") {
  // The name Sheet1 matters beyond this helper: expected error messages quote it, and its length
  // enters the stream offsets they give. Records that refer to a shared string need a table passed
  // in the globals, since none is added here.
  b::Book book;
  book.globals = globals;
  book.sheets.push_back({u"Sheet1", records});
  return b::XlsFile(book);
}

// Turns a value into one comparable line, kind first, so a text "1", a number 1 and a boolean 1
// all differ. The format and its id are left out and have to be compared separately.
std::string Describe(const CellValue& v) {
  // Indexed directly by the kind, so the order here must follow the enumerators of CellValue; a
  // kind added there needs its name at the same place.
  static const char* kinds[] = {"empty", "number", "text", "boolean", "error", "shown"};
  std::string s = kinds[v.kind];
  // Booleans keep their 0 or 1 in the number field, hence the shared branch.
  if (v.kind == CellValue::kNumber || v.kind == CellValue::kBoolean) {
    char n[40];
    // Seventeen significant digits tell any two different doubles apart, which is why 3.14159 is
    // expected as 3.1415899999999999 and 0.1 as 0.10000000000000001.
    std::snprintf(n, sizeof n, " %.17g", v.number);
    s += n;
  }
  if (v.kind == CellValue::kText || v.kind == CellValue::kError) s += " '" + v.text + "'";
  return s;
}

// Checks the sheet list first, then every cell of the first sheet in visiting order. Used ranges
// are given from 1 and include both ends; a sheet without cells has zero in all four places.
TEST(XlsReaderTest, LibreOfficeWorkbookReadsBackValueByValue) {
  std::unique_ptr<WorkbookReader> book;
  ASSERT_TRUE(OpenXlsWorkbook(Fixture("basic.xls"), &book).ok());
  EXPECT_FALSE(book->Date1904());
  // The chart of the third sheet lies embedded in a worksheet (LibreOffice
  // has no chart sheets); its records are passed over.
  const auto& sheets = book->Sheets();
  ASSERT_EQ(sheets.size(), 4u);
  const struct {
    const char* name;
    // A range of 1, 1, 8, 7 is A1:G8: the last row and column come from the formatted blank G8, so
    // blanks count as used.
    int32_t firstRow, firstColumn, lastRow, lastColumn;
  } wantSheets[] = {
      {"単語", 1, 1, 8, 7}, {"Sheet2", 3, 2, 4, 3}, {"グラフ", 0, 0, 0, 0}, {"空", 0, 0, 0, 0}};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(sheets[i].name, wantSheets[i].name);
    EXPECT_EQ(sheets[i].firstRow, wantSheets[i].firstRow) << i;
    EXPECT_EQ(sheets[i].firstColumn, wantSheets[i].firstColumn) << i;
    EXPECT_EQ(sheets[i].lastRow, wantSheets[i].lastRow) << i;
    EXPECT_EQ(sheets[i].lastColumn, wantSheets[i].lastColumn) << i;
  }

  std::vector<ReadCell> cells;
  ASSERT_TRUE(ReadAll(*book, 0, &cells).ok());
  // Cell, value, and the format code LibreOffice writes for it (it gives
  // every format a code of its own, General included).
  const struct {
    const char* cell;
    const char* value;
    const char* format;
  } want[] = {
      {"A1", "text 'English'", "General"},
      {"B1", "text '品詞'", "General"},
      {"C1", "text '意味'", "General"},
      {"D1", "text '数'", "General"},
      {"E1", "text '日付'", "General"},
      {"F1", "text '書式'", "General"},
      {"A2", "text 'apple'", "General"},
      {"B2", "text '名詞'", "General"},
      {"C2", "text 'りんご'", "General"},
      {"D2", "number 42", "General"},
      {"E2", "number 45366", "yyyy/m/d"},
      {"F2", "number 1234.5", "#,##0.00"},
      {"A3", "text 'run'", "General"},
      {"B3", "text '動詞'", "General"},
      {"C3", "text '走る'", "General"},
      {"D3", "number 3.1415899999999999", "General"},
      {"E3", "number 61", "yyyy\\年m\\月d\\日"},
      {"F3", "number 0.25", "0.0%"},
      {"A4", "text 'apple!'", "General"},  // formulas: their cached results
      {"B4", "number 84", "General"},
      {"C4", "boolean 1", "General"},
      {"D4", "error '#DIV/0!'", "General"},
      {"E4", "error '#N/A'", "General"},
      {"F4", "text ''", "General"},
      {"A5", "boolean 1", "General"},
      {"B5", "boolean 0", "General"},
      {"C5", "number -1234567.8910000001", "General"},
      {"D5", "number 1.0000000000000001e-05", "General"},
      {"E5", "number 100000000", "General"},
      {"F5", "number 0.10000000000000001", "General"},
      {"A6", "text ' spaced '", "General"},
      {"B6", "text '行1\n行2'", "General"},
      {"C6", "number 0.5", "h:mm"},
      {"D6", "number 5000", "[$¥-411]#,##0"},
      {"A7", "number 1", "General"},
      {"B7", "number 2", "General"},
      {"C7", "number 3", "General"},
      {"D7", "number 4.5", "General"},
      {"E7", "number -7", "General"},
      {"F7", "number 2.5", "General"},
      {"F8", "empty", "General"},  // formatted blanks
      {"G8", "empty", "General"},
  };
  // Has to stop the test on a mismatch, because the loop below uses the same index for both lists.
  ASSERT_EQ(cells.size(), std::size(want));
  for (size_t i = 0; i < cells.size(); ++i) {
    // Builds the A1-style name from the 1-based position, so column 7 in row 8 gives "G8". A
    // single letter is enough only up to column 26.
    const std::string name =
        std::string(1, static_cast<char>('A' + cells[i].column - 1)) + std::to_string(cells[i].row);
    EXPECT_EQ(name, want[i].cell);
    EXPECT_EQ(Describe(cells[i].value), want[i].value) << name;
    EXPECT_EQ(cells[i].value.format, want[i].format) << name;
    // Ids from 164 up belong to codes defined in the file itself; lower ones are kept for built-in
    // formats.
    EXPECT_GE(cells[i].value.formatId, 164) << name;
  }

  ASSERT_TRUE(ReadAll(*book, 1, &cells).ok());
  // The used range C3-style corners are row 3, column 2 to row 4, column 3, so four cells fill it
  // completely and the last index is its lower right corner.
  ASSERT_EQ(cells.size(), 4u);
  EXPECT_EQ(Describe(cells[0].value), "text '三行目'");
  EXPECT_EQ(cells[0].row, 3);
  EXPECT_EQ(cells[0].column, 2);
  EXPECT_EQ(Describe(cells[3].value), "number 7");
  for (size_t sheet : {2, 3}) {
    ASSERT_TRUE(ReadAll(*book, sheet, &cells).ok());
    EXPECT_TRUE(cells.empty());
  }
}

// Cuts a good file at many lengths and expects an error from the open itself, before any sheet is
// read.
TEST(XlsReaderTest, TruncatedWorkbookIsRefused) {
  std::string whole;
  {
    // The inner scope lets go of the loaded bytes once their content has been copied into the
    // string that the cuts are taken from.
    platform::FileBytes bytes;
    ASSERT_TRUE(platform::ReadWholeFile(Fixture("basic.xls"), &bytes).ok());
    whole = std::string(bytes.view());
  }
  std::unique_ptr<WorkbookReader> book;
  // With a 512-byte header and 512-byte sectors, sector 16 starts at 512 + 16 * 512 = 8704, past
  // the 6000 bytes kept. Position 48 is the header field naming the first directory sector, so the
  // message points at the reference and not at the absent sector.
  EXPECT_EQ(OpenBytes(whole.substr(0, 6000), &book).message(),
            "複合ファイルのディレクトリのセクター 16 がファイルの終わりを越えています（複合ファイル"
            "の位置 48）");
  // Cut anywhere, the file is refused with a message, never read in part.
  for (size_t size = 0; size < whole.size(); size += 61) {
    SCOPED_TRACE(size);
    Status s = OpenBytes(whole.substr(0, size), &book);
    EXPECT_FALSE(s.ok());
    EXPECT_FALSE(s.message().empty());
  }
}

TEST(XlsReaderTest, LibreOfficeSharedStringsOverContinueRecords) {
  std::unique_ptr<WorkbookReader> book;
  ASSERT_TRUE(OpenXlsWorkbook(Fixture("many_strings.xls"), &book).ok());
  ASSERT_EQ(book->Sheets().size(), 1u);
  EXPECT_EQ(book->Sheets()[0].lastRow, 602);
  std::vector<ReadCell> cells;
  ASSERT_TRUE(ReadAll(*book, 0, &cells).ok());
  // Two columns in 602 rows. Index 2 * i is the first column of row i + 1, so the loop covers rows
  // 2 to 601, and 1202 and 1203 are the two cells of row 602.
  ASSERT_EQ(cells.size(), 1204u);
  for (int i = 1; i <= 600; ++i) {
    char word[16], meaning[64];
    std::snprintf(word, sizeof word, "word%04d", i);
    std::snprintf(meaning, sizeof meaning, "単語%04dの意味", i);
    ASSERT_EQ(cells[2 * i].value.text, word);
    ASSERT_EQ(cells[2 * i + 1].value.text, meaning);
  }
  // 5,000 characters of two bytes each, like the 9,000 single-byte ones beside them, exceed the
  // 8,224 bytes a BIFF8 record can hold, so both strings have to be joined across a CONTINUE
  // record.
  std::string longJapanese;
  for (int i = 0; i < 5000; ++i) longJapanese += "長";
  // Comparing inside EXPECT_TRUE keeps a mismatch from printing two strings of 15,000 bytes.
  EXPECT_TRUE(cells[1202].value.text == longJapanese);
  EXPECT_TRUE(cells[1203].value.text == std::string(9000, 'x'));
}

// The reader passes the stored serial on unchanged and reports the date system separately, so a
// caller has to combine the two to get the right day.
TEST(XlsReaderTest, LibreOffice1904DateSystem) {
  std::unique_ptr<WorkbookReader> book;
  ASSERT_TRUE(OpenXlsWorkbook(Fixture("date1904.xls"), &book).ok());
  EXPECT_TRUE(book->Date1904());
  std::vector<ReadCell> cells;
  ASSERT_TRUE(ReadAll(*book, 0, &cells).ok());
  ASSERT_EQ(cells.size(), 4u);
  // The same day is 45366 when counted from 1900, as in the basic fixture; the two systems lie
  // 1,462 days apart.
  EXPECT_EQ(Describe(cells[2].value), "number 43904");  // 2024-03-15 counted from 1904
  EXPECT_EQ(cells[2].value.format, "yyyy/m/d");
}

// Puts each way of storing a cell into one sheet and compares the decoded values in order. Beside
// plain records this covers packed numbers, runs of cells in one record, and formulas whose cached
// result is a number, text, boolean, error or empty string.
TEST(XlsReaderTest, EveryCellRecordAndResultForm) {
  // RK packs a number into 32 bits, with a 30-bit signed integer or a shortened double, and a flag
  // for division by 100. So -536870912 is the smallest integer it can hold (minus 2 to the 29th),
  // the integer 12345 with the flag reads as 123.45, and 1.5 with it as 0.015.
  const std::string records =
      b::Number(0, 0, 0, -0.125) + b::Rk(0, 1, 0, b::RkInteger(-536870912)) +
      b::Rk(0, 2, 0, b::RkInteger(12345, true)) + b::Rk(0, 3, 0, b::RkDouble(2.5)) +
      b::Rk(0, 4, 0, b::RkDouble(1.5, true)) +
      b::MulRk(1, 0, {{0, b::RkInteger(7)}, {0, b::RkInteger(-3, true)}, {0, b::RkDouble(0.75)}}) +
      b::Label(2, 0, 0, u"Latin-1 \u00e9") + b::Label(2, 1, 0, u"日本語") +
      b::LabelSst(2, 2, 0, 1) + b::BoolErr(3, 0, 0, 1, false) + b::BoolErr(3, 1, 0, 0, false) +
      b::FormulaNumber(4, 0, 0, 6.0) + b::FormulaOther(4, 1, 0, 0) + b::StringResult(u"結果") +
      // A shared formula's record may stand between the formula and its text.
      b::FormulaOther(4, 2, 0, 0) + b::Record(0x04BC, std::string(10, '\0')) +
      b::StringResult(u"shared") + b::FormulaOther(4, 3, 0, 1, 1) +
      b::FormulaOther(4, 4, 0, 2, 0x07) + b::FormulaOther(4, 5, 0, 3) + b::Blank(5, 0, 0) +
      b::MulBlank(5, 1, {0, 0});
  std::unique_ptr<WorkbookReader> book;
  ASSERT_TRUE(
      OpenBytes(OneSheet(records, b::SharedStrings(b::PlainStrings({u"zero", u"共有"}))), &book)
          .ok());
  std::vector<ReadCell> cells;
  ASSERT_TRUE(ReadAll(*book, 0, &cells).ok());
  // In record order, with one line for every cell and not for every record: the MULRK yields three
  // lines and the MULBLANK two, while STRING records yield none of their own because they belong
  // to the formula before them.
  const char* want[] = {"number -0.125",
                        "number -536870912",
                        "number 123.45",
                        "number 2.5",
                        "number 0.014999999999999999",
                        "number 7",
                        "number -0.029999999999999999",
                        "number 0.75",
                        "text 'Latin-1 é'",
                        "text '日本語'",
                        "text '共有'",
                        "boolean 1",
                        "boolean 0",
                        "number 6",
                        "text '結果'",
                        "text 'shared'",
                        "boolean 1",
                        "error '#DIV/0!'",
                        "text ''",
                        "empty",
                        "empty",
                        "empty"};
  ASSERT_EQ(cells.size(), std::size(want));
  for (size_t i = 0; i < cells.size(); ++i)
    EXPECT_EQ(Describe(cells[i].value), want[i]) << cells[i].row << "," << cells[i].column;
  // Index 7 is the third value of the MULRK, which starts at column 0 of row 1 counted from 0;
  // each further value moves one column on, giving row 2 and column 3 counted from 1.
  EXPECT_EQ(cells[7].row, 2);
  EXPECT_EQ(cells[7].column, 3);
  // The last row comes from the blanks in row 5 counted from 0, the last column from the formula
  // in column 5.
  EXPECT_EQ(book->Sheets()[0].lastRow, 6);
  EXPECT_EQ(book->Sheets()[0].lastColumn, 6);
}

TEST(XlsReaderTest, ErrorValuesAndLongFormulaText) {
  const struct {
    uint8_t code;
    const char* text;
  } errors[] = {{0x00, "#NULL!"}, {0x07, "#DIV/0!"}, {0x0F, "#VALUE!"}, {0x17, "#REF!"},
                {0x1D, "#NAME?"}, {0x24, "#NUM!"},   {0x2A, "#N/A"}};
  // One error cell per column of the first row, so the index in the error list is also the index
  // of the cell read back.
  std::string records;
  for (uint16_t i = 0; i < std::size(errors); ++i)
    records += b::BoolErr(0, i, 0, errors[i].code, true);
  // A formula text of 9,000 characters goes on in two CONTINUE records,
  // each behind its own flags byte; the last part is stored 8-bit.
  std::u16string longText(3000, u'語');
  longText += std::u16string(6000, u'z');
  const std::u16string_view t = longText;
  // The count of 9000 stands once, in the STRING record, and covers all three parts: 3,000 + 1,000
  // + 5,000. The flags byte of each part sets the width for that part alone, so a reader that kept
  // the first width would misread the last 5,000 characters.
  const std::string continued =
      b::Record(0x0207, b::U16(9000) + b::U8(1) + b::Chars(t.substr(0, 3000), true)) +
      b::Record(0x003C, b::U8(1) + b::Chars(t.substr(3000, 1000), true)) +
      b::Record(0x003C, b::U8(0) + b::Chars(t.substr(4000), false));
  // The number after the long text shows that reading resumes at the right record once the
  // CONTINUE records are used up.
  records += b::FormulaOther(1, 0, 0, 0) + continued + b::Number(1, 1, 0, 1);
  std::unique_ptr<WorkbookReader> book;
  ASSERT_TRUE(OpenBytes(OneSheet(records), &book).ok());
  std::vector<ReadCell> cells;
  ASSERT_TRUE(ReadAll(*book, 0, &cells).ok());
  ASSERT_EQ(cells.size(), std::size(errors) + 2);
  for (size_t i = 0; i < std::size(errors); ++i)
    EXPECT_EQ(Describe(cells[i].value), std::string("error '") + errors[i].text + "'");
  EXPECT_TRUE(cells[7].value.text == platform::Utf16ToUtf8(longText));
  EXPECT_EQ(Describe(cells[8].value), "number 1");
}

TEST(XlsReaderTest, SharedStringsSplitAnywhereWithRunsAndPhoneticBlocks) {
  // Text typed through a Japanese input method carries its reading in a
  // phonetic block: 漢字 must stay 漢字, never become カンジ.
  const std::string reading = b::U16(1) + b::U16(20) + b::U16(0) + b::U16(0) + b::U16(3) +
                              b::U16(3) + b::Chars(u"カンジ", true) + b::U16(0) + b::U16(0);
  // Each entry is the text, the number of formatting runs and the phonetic block. Runs and block
  // follow the characters in the table and must be skipped by exactly their length, or the next
  // string starts in the wrong place. The emoji takes two UTF-16 units, which have to be joined
  // again if a record boundary falls between them.
  std::vector<b::SstEntry> strings = {{u"漢字", 0, reading},
                                      {u"plain ascii text", 0, {}},
                                      {u"", 0, {}},
                                      {u"mixed 日本 and Latin \u00fc", 2, {}},
                                      {u"rich and phonetic 読み", 3, reading},
                                      {std::u16string(40, u'a') + u"末尾だけ日本語", 0, {}},
                                      {u"\U0001F600 outside the BMP", 0, {}},
                                      {u"last", 1, reading}};
  // Trying every body size from 12 to 64 bytes moves the record boundaries through characters,
  // runs and phonetic data alike, and each size must give the same strings.
  for (size_t maxBody = 12; maxBody <= 64; ++maxBody) {
    SCOPED_TRACE(maxBody);
    std::string records;
    // One row per string, pointing at the table entry with the same number, so cell i has to show
    // string i.
    for (uint16_t i = 0; i < strings.size(); ++i) records += b::LabelSst(i, 0, 0, i);
    std::unique_ptr<WorkbookReader> book;
    // The unique count is not trusted for anything but the number to read.
    Status s = OpenBytes(OneSheet(records, b::SharedStrings(strings, maxBody)), &book);
    ASSERT_TRUE(s.ok()) << s.message();
    std::vector<ReadCell> cells;
    s = ReadAll(*book, 0, &cells);
    ASSERT_TRUE(s.ok()) << s.message();
    ASSERT_EQ(cells.size(), strings.size());
    for (size_t i = 0; i < strings.size(); ++i)
      EXPECT_EQ(cells[i].value.text, platform::Utf16ToUtf8(strings[i].text)) << i;
  }
}

// Moves the sectors of the file's only stream so that its k-th sector lies
// in slot order[k] of the sectors it held, and rewrites its chain to match:
// the stream reads the same, from sectors that no longer follow each other.
void ScatterStream(testing::CompoundTestFile& f, size_t streamSize,
                   const std::vector<uint32_t>& order) {
  // Works on the first stream only and needs an order that is a permutation of 0 to n - 1; a
  // repeated slot would lose a sector and tie the chain into a loop.
  const uint32_t first = f.streamStarts[0];
  const size_t n = order.size();
  // Sectors are counted by rounding up, so 1,000 bytes take 2. ASSERT_EQ returns from the function
  // it stands in, which therefore has to return void.
  ASSERT_EQ(n, (streamSize + 511) / 512);
  // Puts the four little-endian bytes together. Reading them as unsigned keeps a byte above 0x7F
  // from spreading its sign, and the cast of the top byte keeps the shift out of the sign bit of
  // an int.
  auto fatEntry = [&](uint32_t sector) {
    const auto* p = reinterpret_cast<const uint8_t*>(f.bytes.data()) + f.FatEntryOffset(sector);
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
  };
  // The copying below takes sector k of the stream to be at first + k, which holds only while the
  // writer lays the stream out in one run.
  for (uint32_t k = 0; k + 1 < n; ++k) ASSERT_EQ(fatEntry(first + k), first + k + 1);
  // Sources are read from this copy because a slot may be overwritten before its old content has
  // been moved.
  const std::string before = f.bytes;
  // For order 2, 1, 0 the first sector goes to slot first + 2, whose table entry then names first
  // + 1, which in turn names first; that last one gets 0xFFFFFFFE, the end-of-chain mark.
  for (uint32_t k = 0; k < n; ++k) {
    const uint32_t slot = first + order[k];
    f.bytes.replace(static_cast<size_t>(f.SectorOffset(slot)), 512, before,
                    static_cast<size_t>(f.SectorOffset(first + k)), 512);
    testing::PutTestU32(f.bytes, f.FatEntryOffset(slot),
                        k + 1 < n ? first + order[k + 1] : 0xFFFFFFFEu);
  }
  // Directory entry 0 is the root, so entry 1 is the stream, and byte 116 of an entry holds its
  // start sector. Without this the reader would enter the chain in the wrong place.
  testing::PutTestU32(f.bytes, f.EntryOffset(1) + 116, first + order[0]);
}

TEST(XlsReaderTest, ScatteredStreamReadsAsWrittenWithRecordsAcrossSectors) {
  // 20,000 rows of two shared strings (a table of over a megabyte in CONTINUE
  // records) and, every 97th row, a MULRK and a formula with its text in a
  // STRING record: records of every length cross the 512-byte sectors.
  constexpr int kRows = 20000;
  // 20,000 rows stay below the 65,536 that the 16-bit row field can hold.
  std::vector<b::SstEntry> strings;
  std::string records;
  // Row r uses table entries 2r and 2r + 1, so one string lost or read twice would shift the text
  // of all the rows after it.
  for (int r = 0; r < kRows; ++r) {
    const std::u16string number = platform::Utf8ToUtf16(std::to_string(r));
    strings.push_back({u"word" + number, 0, {}});
    strings.push_back({u"単語" + number + u"の意味、訳語と用例", 0, {}});
    const auto row = static_cast<uint16_t>(r);
    records += b::LabelSst(row, 0, 0, static_cast<uint32_t>(2 * r)) +
               b::LabelSst(row, 1, 0, static_cast<uint32_t>(2 * r + 1));
    if (r % 97 == 0)
      records += b::MulRk(row, 2, {{0, b::RkInteger(r)}, {0, b::RkInteger(-r)}}) +
                 b::FormulaOther(row, 4, 0, 0) + b::StringResult(u"式" + number);
  }
  // The exact bytes of one record already in the sheet, used further down to find its place in the
  // stream.
  const std::string damaged = b::LabelSst(12345, 1, 0, 2 * 12345 + 1);
  b::Book book;
  book.globals = b::Xf(0) + b::SharedStrings(strings);
  book.sheets.push_back({u"Sheet1", records});
  const std::string stream = b::WorkbookStream(book);
  // Rounded up in the same way as in ScatterStream, which compares the length of the order with
  // its own count.
  const size_t n = (stream.size() + 511) / 512;

  std::vector<uint32_t> reversed(n), pairsSwapped(n), halvesSwapped(n);
  // For n = 5 the three orders are 4 3 2 1 0, then 1 0 3 2 4, then 2 3 4 0 1. With an odd count
  // the last sector has no partner, and the check against n leaves it where it is.
  for (uint32_t k = 0; k < n; ++k) {
    reversed[k] = static_cast<uint32_t>(n - 1 - k);
    pairsSwapped[k] = (k ^ 1u) < n ? k ^ 1u : k;
    halvesSwapped[k] = static_cast<uint32_t>((k + n / 2) % n);
  }
  const struct {
    const char* name;
    std::vector<uint32_t> order;
  } layouts[] = {{"every sector on its own, last first", reversed},
                 {"sectors swapped in pairs", pairsSwapped},
                 {"two runs, the second half first", halvesSwapped}};
  mrvtest::ScratchFolder folder;
  for (const auto& layout : layouts) {
    SCOPED_TRACE(layout.name);
    testing::CompoundTestFile f = testing::WriteCompoundTestFile({{u"Workbook", stream}});
    ScatterStream(f, stream.size(), layout.order);
    // From memory and from a file on disk, which is mapped.
    const std::string path = folder.File("scattered.xls");
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before it is opened for reading.
    std::ofstream(path, std::ios::binary) << f.bytes;
    for (bool fromFile : {false, true}) {
      SCOPED_TRACE(fromFile ? "file" : "memory");
      // Declared inside the loop so that each reader is gone before the next layout writes to the
      // same path.
      std::unique_ptr<WorkbookReader> read;
      Status s = fromFile ? OpenXlsWorkbook(path, &read) : OpenBytes(f.bytes, &read);
      ASSERT_TRUE(s.ok()) << s.message();
      ASSERT_EQ(read->Sheets().size(), 1u);
      EXPECT_EQ(read->Sheets()[0].lastRow, kRows);
      EXPECT_EQ(read->Sheets()[0].lastColumn, 5);
      std::vector<ReadCell> cells;
      s = ReadAll(*read, 0, &cells);
      ASSERT_TRUE(s.ok()) << s.message();
      // Two cells in each row and three more in every 97th: (20000 + 96) / 97 = 207 such rows, so
      // 40,000 + 621 = 40,621 cells.
      ASSERT_EQ(cells.size(), 2u * kRows + 3u * ((kRows + 96) / 97));
      size_t i = 0;
      for (int r = 0; r < kRows; ++r) {
        const std::string number = std::to_string(r);
        ASSERT_EQ(cells[i++].value.text, "word" + number);
        ASSERT_EQ(cells[i++].value.text, "単語" + number + "の意味、訳語と用例");
        if (r % 97 != 0) continue;
        ASSERT_EQ(cells[i++].value.number, r);
        ASSERT_EQ(cells[i++].value.number, -r);
        // The index stays put here and moves on in the next line, so row and text are checked on
        // the same cell.
        ASSERT_EQ(cells[i].row, r + 1);
        ASSERT_EQ(cells[i++].value.text, "式" + number);
      }
    }
  }

  // A fault deep in the scattered stream is placed in the file where its
  // record's sector went.
  std::string broken = stream;
  // Searching for the whole record, header included, gives its start in the unscattered stream,
  // which is the position the message quotes.
  const size_t at = broken.find(damaged);
  ASSERT_NE(at, std::string::npos);
  // The column follows the 4-byte record header and the 2-byte row. Column 300 counted from 0 is
  // KO, as 11 * 26 + 15 = 301. The patch keeps the length, so the reversed order still fits.
  testing::PutTestU16(broken, static_cast<int64_t>(at + 6), 300);  // the column
  testing::CompoundTestFile f = testing::WriteCompoundTestFile({{u"Workbook", broken}});
  ScatterStream(f, broken.size(), reversed);
  std::unique_ptr<WorkbookReader> read;
  // The column limit is checked while opening, so no cell has to be read to get this error.
  Status s = OpenBytes(f.bytes, &read);
  EXPECT_EQ(s.message(),
            "セルの列がシートの 256 列を越えています（シート「Sheet1」、セル KO12346、"
            "レコード 0x00FD、Workbook ストリームの位置 " +
                std::to_string(at) + "）");
  // The record starts in sector at / 512 of the stream; that sector was moved to the slot given by
  // the reversed order, and the offset inside the sector stays the same.
  EXPECT_EQ(s.position(), f.SectorOffset(f.streamStarts[0] + reversed[at / 512]) +
                              static_cast<int64_t>(at % 512));
}

// Reserving room by the stated count would ask for billions of entries before the first string was
// read. The open has to succeed all the same and find the second string.
TEST(XlsReaderTest, HugeCountsAreNotTrusted) {
  // A unique count of 4 billion with two strings present.
  std::unique_ptr<WorkbookReader> book;
  ASSERT_TRUE(
      OpenBytes(OneSheet(b::LabelSst(0, 0, 0, 1),
                         b::SharedStrings(b::PlainStrings({u"a", u"b"}), 8224, 0xFFFFFFF0u)),
                &book)
          .ok());
  std::vector<ReadCell> cells;
  ASSERT_TRUE(ReadAll(*book, 0, &cells).ok());
  EXPECT_EQ(cells[0].value.text, "b");
}

TEST(XlsReaderTest, FormatCodesComeFromTheFileElseTheBuiltInId) {
  // XF 0 a custom code, XF 1 a built-in id the file restates, XF 2 a
  // built-in id without a code of the file's, XF 3 General.
  const std::string globals = b::Format(164, u"yyyy\"年\"m\"月\"d\"日\"") +
                              b::Format(14, u"m/d/yy") + b::Xf(164) + b::Xf(14) + b::Xf(3) +
                              b::Xf(0);
  // The third argument picks the XF, which in turn names a format id. The fifth cell uses XF 0
  // again, and the sixth asks for XF 99 where the file has four.
  const std::string records = b::Number(0, 0, 0, 45366) + b::Number(0, 1, 1, 45366) +
                              b::Number(0, 2, 2, 1234) + b::Number(0, 3, 3, 1) +
                              b::Number(0, 4, 0, 2) + b::Number(0, 5, 99, 3);
  std::unique_ptr<WorkbookReader> book;
  ASSERT_TRUE(OpenBytes(OneSheet(records, globals), &book).ok());
  std::vector<ReadCell> cells;
  ASSERT_TRUE(ReadAll(*book, 0, &cells).ok());
  ASSERT_EQ(cells.size(), 6u);
  // An empty code with a nonzero id, as for id 3, tells the caller to fall back on the built-in
  // format of that number; the reader does not fill in a code of its own.
  const struct {
    const char* format;
    int32_t id;
  } want[] = {
      {"yyyy\"年\"m\"月\"d\"日\"", 164}, {"m/d/yy", 14}, {"", 3}, {"", 0},
      {"yyyy\"年\"m\"月\"d\"日\"", 164}, {"", 0}};  // an XF beyond the file's is taken as General
  for (size_t i = 0; i < cells.size(); ++i) {
    EXPECT_EQ(cells[i].value.format, want[i].format) << i;
    EXPECT_EQ(cells[i].value.formatId, want[i].id) << i;
  }
}

TEST(XlsReaderTest, AnXfBeyondTheFilesIgnoresTheFilesCodeForIdZero) {
  // The file restates id 0; an XF it does not have still shows as General.
  const std::string globals = b::Format(0, u"0.00") + b::Xf(0);
  const std::string records = b::Number(0, 0, 0, 1) + b::Number(0, 1, 7, 2);
  std::unique_ptr<WorkbookReader> book;
  ASSERT_TRUE(OpenBytes(OneSheet(records, globals), &book).ok());
  std::vector<ReadCell> cells;
  ASSERT_TRUE(ReadAll(*book, 0, &cells).ok());
  ASSERT_EQ(cells.size(), 2u);
  EXPECT_EQ(cells[0].value.format, "0.00");
  EXPECT_EQ(cells[1].value.format, "");
  EXPECT_EQ(cells[1].value.formatId, 0);
}

TEST(XlsReaderTest, OnlyWorksheetsAreListedInTabOrderWithTheirUsedRanges) {
  b::Book book;
  // DIMENSIONS says A1:J100, but the cells present span B3:D5, a formatted
  // blank included.
  book.sheets.push_back({u"wrong dimensions", b::Dimensions(0, 100, 0, 10) +
                                                  b::LabelSst(2, 1, 0, 0) + b::Number(3, 2, 0, 1) +
                                                  b::Blank(4, 3, 0)});
  // The third value is the kind in the sheet's BOUNDSHEET entry and the fourth the kind in its own
  // BOF record. The dialog sheet below looks like a worksheet in both and shows itself only by a
  // flag in its WSBOOL record, and the chart after it only by its BOF.
  book.sheets.push_back({u"chart", b::Number(0, 0, 0, 1), 2, 0x0020});
  book.sheets.push_back({u"macro", b::Number(0, 0, 0, 1), 1, 0x0040});
  book.sheets.push_back({u"dialog", b::WsBool(0x0010) + b::Number(0, 0, 0, 1)});
  book.sheets.push_back({u"chart behind a worksheet entry", b::Number(0, 0, 0, 1), 0, 0x0020});
  // An embedded chart's substream with records that would be cells.
  book.sheets.push_back({u"no dimensions", b::Number(1, 0, 0, 1) + b::Bof(0x0020) +
                                               b::Number(50, 50, 0, 9) + b::Bof(0x0020) + b::Eof() +
                                               b::Number(60, 60, 0, 9) + b::Eof() +
                                               b::MulBlank(6, 4, {0, 0, 0})});
  book.sheets.push_back({u"空", b::Dimensions(0, 0, 0, 0)});
  // The first sheet has a shared-string cell with index 0, so the table needs at least one entry.
  book.globals = b::SharedStrings(b::PlainStrings({u"x"}));
  std::unique_ptr<WorkbookReader> reader;
  ASSERT_TRUE(OpenBytes(b::XlsFile(book), &reader).ok());
  const auto& sheets = reader->Sheets();
  // Seven sheets go in. The chart, the macro sheet, the dialog and the chart entered as a
  // worksheet are dropped, and the rest keep their order.
  ASSERT_EQ(sheets.size(), 3u);
  EXPECT_EQ(sheets[0].name, "wrong dimensions");
  EXPECT_EQ(std::make_tuple(sheets[0].firstRow, sheets[0].firstColumn, sheets[0].lastRow,
                            sheets[0].lastColumn),
            std::make_tuple(3, 2, 5, 4));
  EXPECT_EQ(sheets[1].name, "no dimensions");
  // Row 2, column 1 comes from the number and row 7, column 7 from the end of the MULBLANK. Nested
  // BOF and EOF records have to be counted: stopping at the first EOF would take the number in row
  // 61 for a cell of the sheet and widen the range.
  EXPECT_EQ(std::make_tuple(sheets[1].firstRow, sheets[1].firstColumn, sheets[1].lastRow,
                            sheets[1].lastColumn),
            std::make_tuple(2, 1, 7, 7));
  EXPECT_EQ(sheets[2].name, "空");
  EXPECT_EQ(std::make_tuple(sheets[2].firstRow, sheets[2].firstColumn, sheets[2].lastRow,
                            sheets[2].lastColumn),
            std::make_tuple(0, 0, 0, 0));
  std::vector<ReadCell> cells;
  ASSERT_TRUE(ReadAll(*reader, 1, &cells).ok());
  ASSERT_EQ(cells.size(), 4u);  // the chart's records are not cells of the sheet
  EXPECT_EQ(Describe(cells[0].value), "number 1");
  EXPECT_EQ(cells[3].column, 7);
  // Sheet numbers refer to the filtered list and not to the seven sheets of the file, so with
  // three listed the first invalid number is 3.
  EXPECT_EQ(reader->ReadCells(3, [](int32_t, int32_t, const CellValue&) { return true; }).message(),
            "シートの番号 3 が範囲外です");
}

TEST(XlsReaderTest, CellsOutOfOrderAreVisitedInRowAndColumnOrder) {
  // Rows stored backwards, a MULRK in the middle, and one cell stored twice
  // (the later record wins).
  const std::string records = b::Number(2, 1, 0, 21) + b::Number(2, 0, 0, 20) +
                              b::MulRk(1, 1, {{0, b::RkInteger(11)}, {0, b::RkInteger(12)}}) +
                              b::Number(0, 3, 0, 3) + b::Number(1, 0, 0, 10) +
                              b::Number(0, 0, 0, 0) + b::Number(2, 0, 0, 99);
  std::unique_ptr<WorkbookReader> book;
  ASSERT_TRUE(OpenBytes(OneSheet(records), &book).ok());
  std::vector<ReadCell> cells;
  ASSERT_TRUE(ReadAll(*book, 0, &cells).ok());
  // Eight cells are stored and seven expected: A3 occurs as 20 and later as 99 and must be visited
  // once, with 99.
  std::vector<std::string> got;
  for (const ReadCell& c : cells)
    got.push_back(std::to_string(c.row) + "," + std::to_string(c.column) + "=" + Describe(c.value));
  EXPECT_EQ(got, (std::vector<std::string>{"1,1=number 0", "1,4=number 3", "2,1=number 10",
                                           "2,2=number 11", "2,3=number 12", "3,1=number 99",
                                           "3,2=number 21"}));
  // The visitor stops the walk, in either order.
  for (const std::string& r : {records, b::Number(0, 0, 0, 1) + b::Number(0, 1, 0, 2)}) {
    ASSERT_TRUE(OpenBytes(OneSheet(r), &book).ok());
    int visited = 0;
    // The visitor returns false on its first call, as 1 < 1 does not hold. Stopping early is the
    // caller's choice and still gives an OK status.
    EXPECT_TRUE(
        book->ReadCells(0, [&](int32_t, int32_t, const CellValue&) { return ++visited < 1; }).ok());
    EXPECT_EQ(visited, 1);
  }
}

// Each refused form must give its own readable message and leave the reader pointer null.
TEST(XlsReaderTest, OldAndEncryptedWorkbooksAreRefused) {
  const std::string tooOld =
      "Excel 95 以前の形式のブックは読めません。Excel 97-2003 以降の形式で保存し直してください";
  const std::string encrypted =
      "パスワードで暗号化されたブックは読めません。パスワードを解除して保存し直してください";
  b::Book biff5;
  biff5.version = 0x0500;
  biff5.sheets.push_back({u"Sheet1", b::Number(0, 0, 0, 1)});
  // The old formats are tried inside a compound file under both stream names and also bare,
  // beginning straight with a BOF record. Encryption appears in two shapes: a FILEPASS record
  // among the globals, and an encrypted package, whose container holds no workbook stream at all.
  const struct {
    const char* name;
    std::string bytes;
    std::string message;
  } cases[] = {
      {"BIFF5 in a Workbook stream", b::XlsFile(biff5), tooOld},
      {"BIFF5 in a Book stream", b::XlsFile(b::WorkbookStream(biff5), u"Book"), tooOld},
      {"bare BIFF4 file", b::Record(0x0409, b::U16(0) + b::U16(0x10)) + b::Eof(), tooOld},
      {"BIFF2 BOF in the stream", b::XlsFile(b::Record(0x0009, b::U16(2) + b::U16(0x10))), tooOld},
      {"FILEPASS", OneSheet(b::Number(0, 0, 0, 1), b::FilePass()), encrypted},
      {"encrypted package",
       testing::WriteCompoundTestFile({{u"EncryptionInfo", std::string(200, '\0')},
                                       {u"EncryptedPackage", std::string(5000, 'x')}})
           .bytes,
       encrypted},
      {"no workbook stream", testing::WriteCompoundTestFile({{u"Other", "abc"}}).bytes,
       "複合ファイルに Excel のブック (Workbook ストリーム) がありません"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<WorkbookReader> book;
    EXPECT_EQ(OpenBytes(c.bytes, &book).message(), c.message);
    EXPECT_EQ(book, nullptr);
  }
  // BIFF8 under the old stream name is read.
  b::Book biff8;
  // The version in the BOF record decides, not the stream name, so this must open although BIFF5
  // under the same name is refused above.
  biff8.sheets.push_back({u"Sheet1", b::Number(0, 0, 0, 1)});
  std::unique_ptr<WorkbookReader> book;
  ASSERT_TRUE(OpenBytes(b::XlsFile(b::WorkbookStream(biff8), u"Book"), &book).ok());
  EXPECT_EQ(book->Sheets().size(), 1u);
}

TEST(XlsReaderTest, DamagedWorkbooksGiveWhatAndWhere) {
  // This table takes 20 bytes: a 4-byte header, two 4-byte counts and two strings of 4 bytes each.
  const std::string sst = b::SharedStrings(b::PlainStrings({u"a", u"b"}));
  // Two sound cells of 14 and 18 bytes. The global BOF, the table, BOUNDSHEET, EOF and the sheet's
  // BOF end at 20 + 20 + 18 + 4 + 20 = 82, so a record added after these cells starts at 82 + 32 =
  // 114, the position most messages name.
  const std::string good = b::LabelSst(0, 0, 0, 0) + b::Number(0, 1, 0, 1);
  // The stream offsets below follow from the writer's layout: the global
  // BOF (20 bytes), the given global records, BOUNDSHEET (18 bytes for
  // "Sheet1"), EOF, then the sheet's BOF.
  const struct {
    const char* name;
    std::string globals;
    std::string records;
    std::string message;
  } cases[] = {
      {"record past the stream", sst, good + b::U16(0x0203) + b::U16(400) + b::F64(1),
       "レコードの長さ (400 バイト) がストリームの終わりを越えています（シート「Sheet1」、レコード "
       "0x0203、Workbook ストリームの位置 114）"},
      {"SST index out of range", sst, good + b::LabelSst(1, 0, 0, 2),
       "共有文字列の番号 2 が共有文字列表 (2 個) の範囲外です（シート「Sheet1」、セル A2、レコード "
       "0x00FD、Workbook ストリームの位置 114）"},
      {"column beyond 256", sst, good + b::Number(1, 256, 0, 1),
       "セルの列がシートの 256 列を越えています（シート「Sheet1」、セル IW2、レコード "
       "0x0203、Workbook ストリームの位置 114）"},
      {"MULRK range longer than its record", sst,
       good + b::Record(0x00BD, b::U16(1) + b::U16(0) + b::U16(0) + b::U32(2) + b::U16(60000)),
       "列の範囲 (0-60000) がレコードの中のセルの数 (1) と合いません（シート「Sheet1」、セル "
       "A2、レコード 0x00BD、Workbook ストリームの位置 114）"},
      {"MULBLANK odd length", sst,
       good + b::Record(0x00BE, b::U16(1) + b::U16(0) + b::U8(0) + b::U16(0)),
       "レコードの長さ (7 バイト) がセルの並びとして不正です（シート「Sheet1」、レコード "
       "0x00BE、Workbook ストリームの位置 114）"},
      {"cell record too short", sst, good + b::Record(0x0203, b::U16(1) + b::U16(0)),
       "セルのレコードが短すぎます (4 バイト)（シート「Sheet1」、レコード 0x0203、Workbook "
       "ストリームの位置 114）"},
      {"formula text without STRING", sst,
       good + b::FormulaOther(1, 0, 0, 0) + b::Number(1, 1, 0, 1),
       "数式の結果の文字列 (STRING レコード) がありません（シート「Sheet1」、セル A2、レコード "
       "0x0006、Workbook ストリームの位置 114）"},
      {"unknown error code", sst, good + b::BoolErr(1, 0, 0, 0x99, true),
       "エラー値の符号 0x99 が不正です（シート「Sheet1」、セル A2、レコード 0x0205、Workbook "
       "ストリームの位置 114）"},
      {"unknown formula result", sst, good + b::FormulaOther(1, 0, 0, 9),
       "数式の結果の種類 (9) が不正です（シート「Sheet1」、セル A2、レコード 0x0006、Workbook "
       "ストリームの位置 114）"},
      {"label past its record", sst,
       good + b::Record(0x0204, b::Cell(1, 0, 0) + b::U16(50) + b::U8(0) + "short"),
       "セルの文字列がレコードの終わりを越えています（シート「Sheet1」、セル A2、レコード "
       "0x0204、Workbook ストリームの位置 114）"},
      {"SST string past the table",
       b::Record(0x00FC, b::U32(1) + b::U32(1) + b::U16(100) + b::U8(0) + "abc"), good,
       "共有文字列表の 0 番の文字列が表の終わりを越えています（レコード 0x00FC、Workbook "
       "ストリームの位置 32）"},
      {"format string past its record",
       b::Record(0x041E, b::U16(164) + b::U16(20) + b::U8(0) + "0.0"), good,
       "数値の書式の文字列がレコードの終わりを越えています（レコード 0x041E、Workbook "
       "ストリームの位置 20）"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<WorkbookReader> book;
    // Kept in a variable because the reported position is compared with the bytes of this same
    // file further down.
    const std::string file = OneSheet(c.records, c.globals);
    Status s = OpenBytes(file, &book);
    size_t visited = 0;
    // Some faults already stop the open and others appear only when the cells are read. Both ways
    // end in the same status variable, so message and position are checked alike.
    if (s.ok()) {
      s = book->ReadCells(0, [&](int32_t, int32_t, const CellValue&) {
        ++visited;
        return true;
      });
      // The cells before the damage have been seen.
      EXPECT_EQ(visited, 2u);
    }
    EXPECT_EQ(s.message(), c.message);
    // The position is the fault's place in the file, through the container.
    ASSERT_GE(s.position(), 0);
    ASSERT_LT(s.position(), static_cast<int64_t>(file.size()));
    // Position 114 is the start of a record, so the file must hold the record's type there. The
    // other positions are left out, as they need not fall on a record header.
    if (c.message.find("Workbook ストリームの位置 114") != std::string::npos) {
      // Skips to the last two of the four hex digits: 0x0203 gives "03", the low byte, which a
      // little-endian file stores first. The sizes count UTF-8 bytes, as find does.
      const size_t typeAt = c.message.find("レコード 0x") + std::string("レコード 0x").size() + 2;
      EXPECT_EQ(static_cast<uint8_t>(file[static_cast<size_t>(s.position())]),
                std::stoi(c.message.substr(typeAt, 2), nullptr, 16));
    }
  }
}

}  // namespace
}  // namespace mrv

namespace mrv {
namespace {

TEST(XlsReaderTest, SheetsMustStartAtTheirOwnRecords) {
  // Two sheets "Sheet1" and "Sheet2": the global BOF (20 bytes), two
  // BOUNDSHEET records (18 bytes each, the offset at +4) and the global EOF
  // end at 60, where Sheet1's BOF begins; Sheet2's BOF is at 120, its cell
  // at 140, its EOF at 158.
  b::Book book;
  // Sheet1 takes 20 + 18 + 18 + 4 = 60 bytes, which puts Sheet2 at 120 and the end of the stream
  // at 162.
  book.sheets.push_back({u"Sheet1", b::Number(0, 0, 0, 1) + b::Number(0, 1, 0, 2)});
  book.sheets.push_back({u"Sheet2", b::Number(0, 0, 0, 3)});
  const std::string stream = b::WorkbookStream(book);
  // The two offsets that get changed lie at 20 + 4 = 24 and 38 + 4 = 42. Position 90 falls inside
  // Sheet1's first cell record, 126 is the kind field in Sheet2's BOF (after a 4-byte header and
  // the 2-byte version), and cutting to 56 bytes ends the stream right after the BOUNDSHEET
  // records.
  const struct {
    const char* name;
    // Changes the bare stream in place, by patching a field or by shortening it.
    std::function<void(std::string&)> damage;
    std::string message;
  } cases[] = {
      {"the same sheet twice", [](std::string& s) { testing::PutTestU32(s, 42, 60); },
       "シートの始まりがシート「Sheet1」の中にあります（シート「Sheet2」、レコード "
       "0x0085、Workbook "
       "ストリームの位置 38）"},
      {"a sheet inside the globals", [](std::string& s) { testing::PutTestU32(s, 24, 0); },
       "シートの始まりがブック全体の情報の中にあります（シート「Sheet1」、レコード "
       "0x0085、Workbook "
       "ストリームの位置 20）"},
      {"a sheet beyond the stream", [](std::string& s) { testing::PutTestU32(s, 42, 100000); },
       "シートの始まりの位置 (100000) がストリームの外です（シート「Sheet2」）"},
      {"a sheet inside another one", [](std::string& s) { testing::PutTestU32(s, 42, 90); },
       "シートの始まりがシート「Sheet1」の中にあります（シート「Sheet2」、レコード "
       "0x0085、Workbook "
       "ストリームの位置 38）"},
      {"a sheet at a cell record", [](std::string& s) { testing::PutTestU32(s, 42, 140); },
       "シートの始まりに BOF レコードがありません（シート「Sheet2」、レコード 0x0203、Workbook "
       "ストリームの位置 140）"},
      {"a sheet of an unknown kind", [](std::string& s) { testing::PutTestU16(s, 126, 0x0005); },
       "シートの種類 (0x0005) が不正です（シート「Sheet2」、レコード 0x0809、Workbook "
       "ストリームの位置 "
       "120）"},
      {"the last sheet without its EOF", [](std::string& s) { s.resize(s.size() - 4); },
       "シートの終わり (EOF レコード) がないままストリームが終わっています（シート「Sheet2」、"
       "Workbook ストリームの位置 158）"},
      {"the globals without their EOF", [](std::string& s) { s.resize(56); },
       "ブック全体の情報の終わり (EOF レコード) がないままストリームが終わっています（Workbook "
       "ストリームの位置 56）"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh copy for each case keeps one damage from reaching the next. The container is built
    // around the damaged stream afterwards, so it stays consistent, and a shortened stream is met
    // as a fault of the workbook and not of the compound file.
    std::string damaged = stream;
    c.damage(damaged);
    std::unique_ptr<WorkbookReader> reader;
    EXPECT_EQ(OpenBytes(b::XlsFile(damaged), &reader).message(), c.message);
  }
}

}  // namespace
}  // namespace mrv
