// A non-negative number as the decimal digits a spreadsheet shows: at most
// 15 significant digits (the rest are zeros), rounded half away from zero at
// the place a format asks for, so that 0.125 shown with two decimals is 0.13
// and 2.675 is 2.68 although neither is held exactly in binary.
#pragma once

#include <string>

namespace mrv {

class DecimalDigits {
 public:
  // |value| rounded to 15 significant digits; infinities and NaN give 0.
  static DecimalDigits Of(double value);

  bool IsZero() const { return digits_.empty(); }
  // Power of ten of the leading digit (123.4 → 2, 0.05 → -2); 0 for zero.
  int LeadingExponent() const { return IsZero() ? 0 : point_ - 1; }
  // Multiplies by 10^places (negative places divide).
  void Shift(int places) {
    if (!IsZero()) point_ += places;
  }
  // Rounds half away from zero to `decimals` places after the point
  // (negative: to tens, hundreds, ...).
  void RoundToDecimals(int decimals);
  // Rounds to `count` (>= 1) significant digits.
  void RoundToSignificant(int count) { RoundToDecimals(count - point_); }

  // The digits before the point without leading zeros ("" below 1).
  std::string IntegerDigits() const;
  // The first `count` digits after the point, zeros added as needed.
  std::string FractionDigits(int count) const;
  // Whether any non-zero digit lies after the point.
  bool HasFraction() const { return static_cast<int>(digits_.size()) > point_; }

 private:
  std::string digits_;  // no leading or trailing zeros; empty for zero
  int point_ = 0;       // value = 0.digits_ × 10^point_
};

}  // namespace mrv
