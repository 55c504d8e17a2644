/*
 * Turns a double into a string of decimal digits and a point position, then rounds and prints from
 * those alone. RoundToDecimals changes the value in place; IntegerDigits and FractionDigits only
 * read it and cut rather than round, so rounding comes first.
 */
#include "importers/decimal_digits.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace mrv {

DecimalDigits DecimalDigits::Of(double value) {
  DecimalDigits d;
  value = std::fabs(value);
  if (!std::isfinite(value) || value == 0) return d;
  char buf[40];
  // d.dddddddddddddde±x, correctly rounded to 15 digits.
  const auto written =
      std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 14);
  const char* e = std::find(buf, written.ptr, 'e');
  d.digits_.assign(static_cast<const char*>(buf), e);
  d.digits_.erase(1, 1);  // the point
  int exponent = 0;
  // from_chars accepts no plus sign, so it is stepped over; a minus is read.
  std::from_chars(e + (e[1] == '+' ? 2 : 1), written.ptr, exponent);
  d.point_ = exponent + 1;
  while (!d.digits_.empty() && d.digits_.back() == '0') d.digits_.pop_back();
  return d;
}

void DecimalDigits::RoundToDecimals(int decimals) {
  if (IsZero()) return;
  // Keeping more digits than there are changes nothing; the casts keep a
  // huge `decimals` from overflowing.
  const long long keep = static_cast<long long>(point_) + decimals;
  if (keep >= static_cast<long long>(digits_.size())) return;
  if (keep < 0) {
    digits_.clear();
    point_ = 0;
    return;
  }
  const bool up = digits_[keep] >= '5';
  digits_.resize(keep);
  if (up) {
    size_t i = digits_.size();
    while (i > 0 && digits_[i - 1] == '9') --i;
    digits_.resize(i);
    // Every kept digit was 9, or none was kept: 9.995 to two decimals becomes "1" with point_ 2,
    // that is 10, and 0.5 to none becomes 1.
    if (i == 0) {
      digits_ = "1";
      ++point_;
    } else {
      ++digits_[i - 1];
    }
  }
  while (!digits_.empty() && digits_.back() == '0') digits_.pop_back();
  if (digits_.empty()) point_ = 0;
}

std::string DecimalDigits::IntegerDigits() const {
  if (IsZero() || point_ <= 0) return {};
  std::string s = digits_.substr(0, point_);
  s.append(point_ - s.size(), '0');
  return s;
}

std::string DecimalDigits::FractionDigits(int count) const {
  std::string s;
  s.reserve(count > 0 ? count : 0);
  for (int i = 0; i < count; ++i) {
    // Negative for zeros right after the point: 0.05 has point_ -1, so the first place gives 0 and
    // the second 5.
    const long long at = static_cast<long long>(point_) + i;
    s.push_back(at >= 0 && at < static_cast<long long>(digits_.size()) ? digits_[at] : '0');
  }
  return s;
}

}  // namespace mrv
