// libFuzzer target: the .xls reader. The first byte chooses what the rest
// is: even, the whole file (compound file container and all); odd, the
// workbook stream alone, which the target puts into a valid container, so
// that the fuzzer spends its bytes on the records rather than on the FAT.
// Every worksheet is read through; whatever the input, the cells come in
// ascending row and column order, inside the sheet's used range and the
// BIFF8 sheet limits, and a failure carries a message.
#include <cstdint>
#include <cstdlib>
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

void WriteSeeds(const std::string& dir) {
  using mrv::fuzzing::WriteSeed;
  const std::string stream = SmallBook();
  WriteSeed(dir, "file", "\x00" + b::XlsFile(stream));
  WriteSeed(dir, "stream", "\x01" + stream);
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
