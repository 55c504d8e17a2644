// Speed of the displayed texts of spreadsheet cells, and a filter for
// comparing them with another spreadsheet application.
//   number_format_bench [cells, default 1000000]
//     formats that many numbers through a mix of common codes and prints
//     cells per second.
//   number_format_bench --lines [--1904]
//     reads lines "CODE<TAB>VALUE" (VALUE a number, or 'TEXT for a text
//     cell) and prints each displayed text on a line of its own
//     (bench/number_format_vs_libreoffice.py uses it).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "importers/number_format.h"

namespace {

int Lines(bool date1904) {
  std::string line;
  while (std::getline(std::cin, line)) {
    const size_t tab = line.find('\t');
    if (tab == std::string::npos) {
      std::cout << "\n";
      continue;
    }
    const std::string code = line.substr(0, tab), value = line.substr(tab + 1);
    if (!value.empty() && value[0] == '\'') {
      std::cout << mrv::FormatText(code, value.substr(1)) << "\n";
    } else {
      std::cout << mrv::FormatNumber(code, std::strtod(value.c_str(), nullptr), date1904) << "\n";
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "--lines")
    return Lines(argc > 2 && std::string(argv[2]) == "--1904");
  const long cells = argc > 1 ? std::atol(argv[1]) : 1000000;
  const std::vector<mrv::CellValue> samples = [] {
    std::vector<mrv::CellValue> v;
    const char* codes[] = {"",
                           "0.00",
                           "#,##0",
                           "yyyy/m/d",
                           "[$-411]ggge\"年\"m\"月\"d\"日\"",
                           "h:mm:ss",
                           "0.0%",
                           "# ?/?",
                           "\"¥\"#,##0;[Red]\"¥\"\\-#,##0"};
    for (const char* code : codes) {
      mrv::CellValue c;
      c.kind = mrv::CellValue::kNumber;
      c.format = code;
      v.push_back(c);
    }
    return v;
  }();
  auto start = std::chrono::steady_clock::now();
  size_t bytes = 0;
  for (long i = 0; i < cells; ++i) {
    mrv::CellValue cell = samples[i % samples.size()];
    cell.number = 40000.0 + (i % 7919) * 1.37 + (i % 13) / 17.0;
    bytes += mrv::DisplayedText(cell, false).size();
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%ld cells in %.3f s: %.0f cells/s (%zu bytes of text)\n", cells, seconds,
              cells / seconds, bytes);
  return 0;
}
