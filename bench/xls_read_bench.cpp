// Reading a large .xls workbook: opening it (container, shared strings,
// the walk of every sheet for its used range) and streaming every cell.
// Without a path, a synthetic workbook is written first with the tests'
// BIFF8 writer: ROWS rows (default 200,000, on sheets of 50,000 rows) of a
// headword and a Japanese meaning, all shared strings, in SST and CONTINUE
// records as Excel splits them, and then read. With a
// path, that workbook (for example one saved by LibreOffice) is read. Prints
// the best of RUNS runs (default 5) and the process's peak memory.
//
//   xls_read_bench [--rows N] [--runs N] [--keep PATH] [WORKBOOK.xls]
#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "importers/workbook.h"
#include "tests/support/biff_test_writer.h"

namespace {

namespace b = mrv::testing::biff;
using Clock = std::chrono::steady_clock;

// BIFF8 sheets hold 65,536 rows; the rows are spread over sheets of 50,000.
std::string SyntheticWorkbook(int rows) {
  constexpr int kRowsPerSheet = 50000;
  std::vector<b::SstEntry> strings;
  b::Book book;
  char16_t digits[6];
  for (int first = 0; first < rows; first += kRowsPerSheet) {
    std::string cells;
    for (int r = first; r < rows && r < first + kRowsPerSheet; ++r) {
      for (int i = 0, v = r; i < 6; ++i, v /= 10)
        digits[5 - i] = static_cast<char16_t>(u'0' + v % 10);
      const std::u16string number(digits, 6);
      strings.push_back({u"word" + number, 0, {}});
      strings.push_back({u"単語" + number + u"の意味、訳語", 0, {}});
      const auto row = static_cast<uint16_t>(r - first);
      cells += b::LabelSst(row, 0, 0, static_cast<uint32_t>(2 * r)) +
               b::LabelSst(row, 1, 0, static_cast<uint32_t>(2 * r + 1));
    }
    const auto number = static_cast<char16_t>(u'1' + book.sheets.size());
    book.sheets.push_back({u"Sheet" + std::u16string(1, number), cells});
  }
  book.globals = b::Xf(0) + b::SharedStrings(strings);
  return b::XlsFile(book);
}

// The peak resident size (VmHWM) in KiB.
long PeakKiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  int rows = 200000, runs = 5;
  std::string path, keep;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--rows") && i + 1 < argc) {
      rows = std::atoi(argv[++i]);
    } else if (!std::strcmp(argv[i], "--runs") && i + 1 < argc) {
      runs = std::atoi(argv[++i]);
    } else if (!std::strcmp(argv[i], "--keep") && i + 1 < argc) {
      keep = argv[++i];
    } else {
      path = argv[i];
    }
  }
  if (path.empty()) {
    path = keep.empty() ? "/tmp/xls_read_bench.xls" : keep;
    {
      const std::string bytes = SyntheticWorkbook(rows);
      std::ofstream(path, std::ios::binary)
          .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
      std::printf("synthetic workbook: %d rows, %zu bytes, %s\n", rows, bytes.size(), path.c_str());
    }
    malloc_trim(0);
    // The peak so far is the writer's; start counting afresh.
    std::ofstream("/proc/self/clear_refs") << "5";
  }
  const long before = PeakKiB();
  double best = 1e9, bestOpen = 0;
  long cells = 0;
  size_t textBytes = 0;
  for (int run = 0; run < runs; ++run) {
    const auto start = Clock::now();
    std::unique_ptr<mrv::WorkbookReader> book;
    mrv::Status s = mrv::OpenXlsWorkbook(path, &book);
    if (!s.ok()) {
      std::fprintf(stderr, "%s\n", s.message().c_str());
      return 1;
    }
    const double opened = std::chrono::duration<double>(Clock::now() - start).count();
    cells = 0;
    textBytes = 0;
    for (size_t i = 0; i < book->Sheets().size(); ++i) {
      s = book->ReadCells(i, [&](int32_t, int32_t, const mrv::CellValue& v) {
        ++cells;
        textBytes += v.text.size();
        return true;
      });
      if (!s.ok()) {
        std::fprintf(stderr, "%s\n", s.message().c_str());
        return 1;
      }
    }
    const double total = std::chrono::duration<double>(Clock::now() - start).count();
    if (total < best) {
      best = total;
      bestOpen = opened;
    }
  }
  std::printf(
      "%ld cells, %zu bytes of text: best of %d runs %.1f ms (open %.1f ms), peak %ld KiB "
      "(%ld KiB before reading)\n",
      cells, textBytes, runs, best * 1000, bestOpen * 1000, PeakKiB(), before);
  return 0;
}
