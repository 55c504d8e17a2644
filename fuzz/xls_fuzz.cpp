// libFuzzer target: the .xls reader. The first byte chooses what the rest
// is: even, the whole file (compound file container and all); odd, the
// workbook stream alone, which the target puts into a valid container, so
// that the fuzzer spends its bytes on the records rather than on the FAT.
// Every worksheet is read through; whatever the input, the cells come in
// ascending row and column order, inside the sheet's used range and the
// BIFF8 sheet limits, and a failure carries a message.
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <string>

#include "fuzz/fuzz_seeds.h"
#include "importers/xls_workbook.h"
#include "tests/support/biff_test_writer.h"

namespace {

namespace b = mrv::testing::biff;

std::string SmallBook() {
  b::Book book;
  book.globals =
      b::DateMode(true) + b::Format(164, u"0.00\"円\"") + b::Xf(0) + b::Xf(164) +
      b::SharedStrings(
          {{u"見出し", 0, {}}, {u"漢字", 1, b::U16(1) + b::U16(4) + "abcd"}, {u"plain", 0, {}}},
          20);
  book.sheets.push_back(
      {u"単語", b::Dimensions(0, 3, 0, 3) + b::LabelSst(0, 0, 0, 0) + b::LabelSst(0, 1, 1, 1) +
                    b::Number(1, 0, 1, 3.5) + b::Rk(1, 1, 0, b::RkInteger(12, true)) +
                    b::MulRk(2, 0, {{0, b::RkDouble(2.5)}, {1, b::RkInteger(-4)}}) +
                    b::Label(2, 2, 0, u"ラベル") + b::FormulaOther(3, 0, 0, 0) +
                    b::StringResult(u"text") + b::FormulaOther(3, 1, 0, 2, 0x07) +
                    b::BoolErr(3, 2, 0, 1, false) + b::MulBlank(4, 0, {0, 1})});
  book.sheets.push_back({u"chart", b::Number(0, 0, 0, 1), 2, 0x0020});
  book.sheets.push_back({u"order", b::Number(1, 0, 0, 1) + b::Number(0, 1, 0, 2) + b::Bof(0x0020) +
                                       b::Eof() + b::Number(0, 0, 0, 3)});
  return b::WorkbookStream(book);
}

// Every cell record and result form, each error code, a formula text
// continued over two CONTINUE records, cells out of order.
std::string EveryRecordBook() {
  std::string cells = b::Blank(0, 0, 0) + b::MulBlank(0, 1, {0, 0}) +
                      b::Record(0x00D6, b::Cell(0, 3, 0) + b::UnicodeString(u"rich") + b::U16(0)) +
                      b::FormulaOther(1, 0, 0, 3) + b::FormulaOther(1, 1, 0, 1, 0) +
                      b::FormulaNumber(1, 2, 0, 1e300) + b::FormulaOther(1, 3, 0, 0) +
                      b::Record(0x0221, std::string(14, '\0')) +
                      b::Record(0x0207, b::U16(6) + b::U8(1) + b::Chars(u"語語", true)) +
                      b::Record(0x003C, b::U8(0) + "abcd");
  const uint8_t errors[] = {0x00, 0x07, 0x0F, 0x17, 0x1D, 0x24, 0x2A, 0x2B};
  for (uint16_t i = 0; i < std::size(errors); ++i) cells += b::BoolErr(2, i, 0, errors[i], true);
  cells += b::Number(4, 1, 0, 2) + b::Number(4, 0, 0, 1) + b::Number(3, 0, 0, 0);
  b::Book book;
  book.globals = b::CodePage() + b::SharedStrings(b::PlainStrings({u"x"}));
  book.sheets.push_back({u"every", cells});
  book.sheets.push_back({u"dialog", b::WsBool(0x0010) + b::Number(0, 0, 0, 1)});
  book.sheets.push_back({u"macro", b::Number(0, 0, 0, 1), 1, 0x0040});
  return b::WorkbookStream(book);
}

void WriteSeeds(const std::string& dir) {
  using mrv::fuzzing::WriteSeed;
  const std::string stream = SmallBook();
  WriteSeed(dir, "file", "\x00" + b::XlsFile(stream));
  WriteSeed(dir, "stream", "\x01" + stream);
  WriteSeed(dir, "every", "\x01" + EveryRecordBook());
  WriteSeed(dir, "every-file", "\x00" + b::XlsFile(EveryRecordBook()));
  b::Book old;
  old.version = 0x0500;
  old.sheets.push_back({u"old", b::Number(0, 0, 0, 1)});
  WriteSeed(dir, "old", "\x00" + b::XlsFile(b::WorkbookStream(old), u"Book"));
  old.version = 0x0600;
  old.globals = b::FilePass();
  WriteSeed(dir, "encrypted", "\x01" + b::WorkbookStream(old));
  // Version 4 (4,096-byte sectors), the stream in regular sectors.
  WriteSeed(dir, "version4",
            "\x00" + mrv::testing::WriteCompoundTestFile(
                         {{u"Workbook", stream + std::string(4096, '\0')}}, 12)
                         .bytes);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  return mrv::fuzzing::WriteSeedsIfAsked(WriteSeeds);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (data[0] & 1) bytes = b::XlsFile(bytes);
  std::unique_ptr<mrv::WorkbookReader> book;
  mrv::Status s = mrv::OpenXlsWorkbookFromBytes(mrv::platform::FileBytes(std::move(bytes)), &book);
  if (!s.ok()) {
    if (s.message().empty() || book) std::abort();
    return 0;
  }
  for (size_t i = 0; i < book->Sheets().size(); ++i) {
    const mrv::SheetInfo sheet = book->Sheets()[i];
    int32_t lastRow = 0, lastColumn = 0;
    s = book->ReadCells(i, [&](int32_t row, int32_t column, const mrv::CellValue& cell) {
      if (row < lastRow || (row == lastRow && column <= lastColumn)) std::abort();
      if (row < sheet.firstRow || row > sheet.lastRow || column < sheet.firstColumn ||
          column > sheet.lastColumn || sheet.lastRow > 65536 || sheet.lastColumn > 256)
        std::abort();
      if (cell.kind == mrv::CellValue::kShown) std::abort();
      lastRow = row;
      lastColumn = column;
      return true;
    });
    if (!s.ok() && s.message().empty()) std::abort();
  }
  return 0;
}
