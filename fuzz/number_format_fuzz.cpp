// libFuzzer target: any bytes as a number format code shown with a few
// values. The first 8 bytes are one more value (any double, NaN and
// infinities included), the next byte picks the date system; the rest is
// the code. The texts must stay short: no more than a few characters for
// every byte of the code, whatever the value. General must fit its
// 11-character column and read back as the value it stands for.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz/fuzz_seeds.h"
#include "importers/number_format.h"

namespace {

std::string Seed(double value, bool date1904, const std::string& code) {
  std::string bytes(reinterpret_cast<const char*>(&value), sizeof value);
  bytes.push_back(date1904 ? 1 : 0);
  return bytes + code;
}

void WriteSeeds(const std::string& dir) {
  using mrv::fuzzing::WriteSeed;
  WriteSeed(dir, "currency", Seed(-1234.5, false, "\"¥\"#,##0.00;[Red]\"¥\"\\-#,##0.00"));
  WriteSeed(dir, "era", Seed(45000, false, "[$-411]ggge\"年\"m\"月\"d\"日\"(aaa)"));
  WriteSeed(dir, "time", Seed(1.5, true, "[h]:mm:ss.00 AM/PM;@\"様\""));
  WriteSeed(dir, "fraction", Seed(3.14159, false, "# ?\?/??;[<0]0.0E+00;0/100"));
  WriteSeed(dir, "general", Seed(123456789012, false, "General;-General;\"zero\";_ @_ *-"));
}

void Check(const std::string& code, const std::string& shown) {
  // A code's bytes each give at most a few characters (a digit with its
  // separator, an era name); a number adds its own few hundred digits.
  if (shown.size() > 8 * code.size() + 1024) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  return mrv::fuzzing::WriteSeedsIfAsked(WriteSeeds);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 9) return 0;
  double own;
  std::memcpy(&own, data, sizeof own);
  const bool date1904 = data[8] & 1;
  const std::string code(reinterpret_cast<const char*>(data) + 9, size - 9);
  const double values[] = {own, 0, -1.5, 45000.75, 1e300, -1e-300, 2958465.9999999};
  for (double value : values) Check(code, mrv::FormatNumber(code, value, date1904));
  // A text section repeats the text for every @: the text's 12 bytes per
  // byte of the code at the most.
  if (mrv::FormatText(code, "テキスト").size() > 12 * code.size() + 12) std::abort();
  // General fits a standard column and reads back as the value it shows.
  const std::string general = mrv::FormatNumber("General", own, date1904);
  // (Beyond 1E+307 the rounded text may read back past the largest double.)
  if (std::isfinite(own) && std::fabs(own) < 1e307) {
    if (general.size() > 11) std::abort();
    const double back = std::strtod(general.c_str(), nullptr);
    if (std::fabs(back - own) > 1e-3 * std::fabs(own)) std::abort();
  }
  mrv::CellValue cell;
  cell.kind = mrv::CellValue::kNumber;
  cell.number = own;
  cell.formatId = static_cast<int32_t>(data[8]) - 64;
  Check(code, mrv::DisplayedText(cell, date1904));
  return 0;
}
