#include <string>
#include <string_view>

#include "importers/number_format_render.h"

namespace mrv {
namespace {

constexpr const char* kDigits[] = {"〇", "一", "二", "三", "四", "五", "六", "七", "八", "九"};
constexpr const char* kPlaces[] = {"", "十", "百", "千"};
constexpr const char* kGroups[] = {"", "万", "億", "兆", "京"};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string OneByOne(std::string_view digits) {
  std::string out;
  for (char c : digits) out += kDigits[c - '0'];
  return out;
}

std::string Positional(std::string_view digits) {
  while (digits.size() > 1 && digits[0] == '0') digits.remove_prefix(1);
  // Past 京 there is no unit to write: the digits one by one.
  if (digits.size() > 20) return OneByOne(digits);
  if (digits == "0") return kDigits[0];
  std::string out;
  const size_t n = digits.size();
  for (size_t group = (n + 3) / 4; group-- > 0;) {
    std::string part;
    for (int place = 3; place >= 0; --place) {
      const size_t fromRight = group * 4 + place;
      if (fromRight >= n) continue;
      const int d = digits[n - 1 - fromRight] - '0';
      if (d == 0) continue;
      // 十 百 千 stand alone for a one; 一万 and 一億 keep theirs.
      if (d != 1 || place == 0) part += kDigits[d];
      part += kPlaces[place];
    }
    if (!part.empty()) out += part + kGroups[group];
  }
  return out;
}

}  // namespace

std::string WithKanjiNumerals(std::string_view shown) {
  std::string out;
  size_t i = 0;
  while (i < shown.size()) {
    if (!IsDigit(shown[i])) {
      out += shown[i++];
      continue;
    }
    // Thousands separators have no place among 千 百 十.
    std::string run;
    size_t end = i;
    while (end < shown.size() &&
           (IsDigit(shown[end]) ||
            (shown[end] == ',' && end + 1 < shown.size() && IsDigit(shown[end + 1])))) {
      if (shown[end] != ',') run += shown[end];
      ++end;
    }
    out += i > 0 && shown[i - 1] == '.' ? OneByOne(run) : Positional(run);
    i = end;
  }
  return out;
}

}  // namespace mrv
