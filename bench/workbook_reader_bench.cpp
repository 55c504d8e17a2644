// The workbook readers on one file: opening it (the sheets and their used
// ranges), then walking every cell of every sheet; time of each and the
// process's peak memory.
//   workbook_reader_bench WORKBOOK
#include <sys/resource.h>

#include <chrono>
#include <cstdio>

#include "importers/workbook.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: workbook_reader_bench WORKBOOK\n");
    return 2;
  }
  using Clock = std::chrono::steady_clock;
  auto start = Clock::now();
  std::unique_ptr<mrv::WorkbookReader> reader;
  mrv::Status status = mrv::OpenWorkbook(argv[1], &reader);
  if (!status) {
    std::fprintf(stderr, "%s: %s\n", argv[1], status.message().c_str());
    return 1;
  }
  auto opened = Clock::now();
  int64_t cells = 0, textBytes = 0;
  for (size_t i = 0; i < reader->Sheets().size(); ++i) {
    status = reader->ReadCells(i, [&](int32_t, int32_t, const mrv::CellValue& cell) {
      ++cells;
      textBytes += static_cast<int64_t>(cell.text.size());
      return true;
    });
    if (!status) {
      std::fprintf(stderr, "%s: %s\n", argv[1], status.message().c_str());
      return 1;
    }
  }
  auto walked = Clock::now();
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto ms = [](auto d) { return std::chrono::duration<double, std::milli>(d).count(); };
  std::printf("%s: %zu sheet(s), %lld cells, %lld text bytes; open %.0f ms, cells %.0f ms, "
              "total %.0f ms; peak memory %.1f MB\n",
              argv[1], reader->Sheets().size(), static_cast<long long>(cells),
              static_cast<long long>(textBytes), ms(opened - start), ms(walked - opened),
              ms(walked - start), usage.ru_maxrss / 1024.0);
  return 0;
}
