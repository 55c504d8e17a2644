/*
 * Fits a number into a given width, as fixed point where that is possible and otherwise in
 * scientific form. RenderGeneral picks the form from the exponent of the leading digit, and may
 * still hand over to Scientific after rounding. Both round a decimal copy of the value, not the
 * double itself, and cut trailing zeros from the decimals.
 */
#include <cmath>
#include <string>

#include "importers/decimal_digits.h"
#include "importers/number_format_render.h"

namespace mrv {
namespace {

std::string Scientific(const DecimalDigits& digits, bool negative, int width) {
  const int avail = width - (negative ? 1 : 0);
  int exponent = digits.LeadingExponent();
  DecimalDigits mantissa;
  // Rounding can carry into a second integer digit, so the exponent may need one step up:
  // 9.999999E+99 becomes 1E+100 on the second pass, where the three-digit exponent also leaves
  // room for one decimal less.
  for (int attempt = 0; attempt < 2; ++attempt) {
    const int exponentDigits = std::abs(exponent) >= 100 ? 3 : 2;
    // d.dddddE+xx: one digit, the point, the decimals, E, sign, exponent.
    const int decimals = std::max(0, avail - 3 - 1 - exponentDigits);
    mantissa = digits;
    mantissa.Shift(-exponent);
    mantissa.RoundToDecimals(decimals);
    if (mantissa.IntegerDigits().size() > 1) {  // 9.999999 rounded up to 10
      ++exponent;
      continue;
    }
    break;
  }
  std::string out = negative ? "-" : "";
  out += mantissa.IsZero() ? "0" : mantissa.IntegerDigits();
  std::string fraction = mantissa.FractionDigits(10);
  while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  if (!fraction.empty()) out += "." + fraction;
  out += exponent < 0 ? "E-" : "E+";
  const std::string e = std::to_string(std::abs(exponent));
  if (e.size() < 2) out += "0";
  out += e;
  return out;
}

}  // namespace

std::string RenderGeneral(double value, int width) {
  if (!std::isfinite(value)) return "#NUM!";
  const bool negative = value < 0;
  const DecimalDigits digits = DecimalDigits::Of(value);
  if (digits.IsZero()) return "0";
  const int avail = width - (negative ? 1 : 0);
  const int exponent = digits.LeadingExponent();
  // Below 0.0001 General always turns scientific (0.0001, 9E-05); above,
  // only when the integer digits alone do not fit.
  if (exponent < -4 || exponent + 1 > avail) return Scientific(digits, negative, width);
  const int integerWidth = exponent >= 0 ? exponent + 1 : 1;
  DecimalDigits rounded = digits;
  // 1234.56789012 at width 11 keeps 11 - 4 - 1 = 6 decimals and shows 1234.56789.
  rounded.RoundToDecimals(std::max(0, avail - integerWidth - 1));
  const std::string integer = rounded.IntegerDigits();
  // Rounding may add a digit: 99999999999.9 passes the test above with 11 digits, rounds to 12 and
  // ends as 1E+11.
  if (static_cast<int>(integer.size()) > avail) return Scientific(digits, negative, width);
  std::string out = negative ? "-" : "";
  out += integer.empty() ? "0" : integer;
  if (rounded.HasFraction()) {
    std::string fraction = rounded.FractionDigits(avail);
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
    out += "." + fraction;
  }
  return out;
}

}  // namespace mrv
