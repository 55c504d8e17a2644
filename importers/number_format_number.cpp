/*
 * Renders a non-negative magnitude through the tokens of a section, as a General number, a
 * fraction, a scientific number or a plain decimal. RenderNumberSection picks the layout; the
 * number is then shifted, split or rounded into digit strings, which RightAligned and LeftAligned
 * turn into one piece of text per placeholder. Walk goes through the tokens again and takes the
 * pieces in order, so the lists in Pieces must come from the same section. RenderFraction makes
 * its own pass instead when a whole number leaves the fraction blank.
 */
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "importers/decimal_digits.h"
#include "importers/number_format_render.h"

namespace mrv {
namespace {

// Powers of ten beyond these give only zeros or nothing of a double.
constexpr int kMaxShift = 400;

// Keeps the order of the tokens, so that entry i belongs to the i-th placeholder of this role; for
// these tokens count holds the role.
std::vector<char> Placeholders(const FormatSection& section, int role) {
  std::vector<char> out;
  for (const FormatToken& t : section.tokens)
    if (t.kind == FormatToken::kDigit && t.count == role) out.push_back(t.ch);
  return out;
}

// What each placeholder of a right-aligned group shows for `digits`: digits
// fill from the right, 0 pads with a zero, ? with a space, # with nothing;
// the leftmost placeholder takes the digits that have no place of their own.
// With `grouping`, a comma follows every third digit from the right.
std::vector<std::string> RightAligned(const std::string& digits, const std::vector<char>& marks,
                                      bool grouping) {
  const int n = static_cast<int>(marks.size());
  const int length = static_cast<int>(digits.size());
  std::vector<std::string> pieces(n);
  // fromRight is the digit's place, 0 for the units, so commas follow places 3, 6 and so on. After
  // a padding space the comma is a space too, which keeps the width.
  auto put = [&](std::string& piece, char c, int fromRight) {
    piece.push_back(c);
    if (grouping && fromRight > 0 && fromRight % 3 == 0) piece.push_back(c == ' ' ? ' ' : ',');
  };
  for (int j = 0; j < n; ++j) {
    const int fromRight = n - 1 - j;
    // 1234 in ## with grouping: the first mark takes 1, 2 and then its own 3, giving 1,23 and the
    // second gives 4.
    if (j == 0) {
      for (int p = length - 1; p >= n; --p) put(pieces[0], digits[length - 1 - p], p);
    }
    if (fromRight < length) {
      put(pieces[j], digits[length - 1 - fromRight], fromRight);
    } else if (marks[j] == '0') {
      put(pieces[j], '0', fromRight);
    } else if (marks[j] == '?') {
      put(pieces[j], ' ', fromRight);
    }
  }
  return pieces;
}

// Decimals: a trailing zero shows as 0, a space or nothing by its placeholder.
std::vector<std::string> LeftAligned(const std::string& digits, const std::vector<char>& marks) {
  std::vector<std::string> pieces(marks.size());
  // digits needs a character for each 0 mark. 500 in 0?# has one significant digit and gives 5, a
  // space and nothing.
  size_t significant = digits.find_last_not_of('0');
  significant = significant == std::string::npos ? 0 : significant + 1;
  for (size_t i = 0; i < marks.size(); ++i) {
    if (i < significant || marks[i] == '0')
      pieces[i] = std::string(1, digits[i]);
    else if (marks[i] == '?')
      pieces[i] = " ";
  }
  return pieces;
}

// The texts Walk puts in place of the placeholders; byRole is indexed by the role in a digit
// token's count, which must stay below 5.
struct Pieces {
  std::vector<std::string> byRole[5];
  std::string exponentSign;
  // Integer digits for a section that has decimals but no integer
  // placeholder: shown before the point.
  std::string unplacedInteger;
};

std::string Walk(const FormatSection& section, const Pieces& pieces, bool minus) {
  std::string out = minus ? "-" : "";
  size_t next[5] = {0, 0, 0, 0, 0};
  for (const FormatToken& t : section.tokens) {
    switch (t.kind) {
      case FormatToken::kLiteral:
        out += t.text;
        break;
      case FormatToken::kDigit: {
        const auto& list = pieces.byRole[t.count];
        if (next[t.count] < list.size()) out += list[next[t.count]++];
        break;
      }
      case FormatToken::kPoint:
        out += pieces.unplacedInteger;
        out += '.';
        break;
      case FormatToken::kPercent:
        out += '%';
        break;
      case FormatToken::kExponent:
        out += t.text;
        out += pieces.exponentSign;
        break;
      case FormatToken::kSlash:
        out += '/';
        break;
      case FormatToken::kDenominator:
        out += std::to_string(t.count);
        break;
      default:
        break;
    }
  }
  return out;
}

// The closest fraction to x (0 <= x) whose denominator is at most maxDenominator.
void BestFraction(double x, long long maxDenominator, double* numerator, long long* denominator) {
  // Follows the continued fraction of x: p1/q1 is the newest approximation and p0/q0 the one
  // before, starting from 1/0 and 0/1. The numerators are doubles because x can be very large when
  // no integer part was taken off.
  double p0 = 0, p1 = 1;
  long long q0 = 1, q1 = 0;
  double rest = x;
  for (int step = 0; step < 64; ++step) {
    const double a = std::floor(rest);
    if (a > 1e18) {  // a whole number beyond the denominators' reach
      if (q1 == 0) p1 = a, q1 = 1;
      break;
    }
    const long long ai = static_cast<long long>(a);
    // Dividing first avoids an overflow in q0 + ai * q1. When the full term goes too far, the
    // largest k that fits is tried: 0.305 with denominators up to 9 has reached 1/3, the next term
    // would give 3/10, and k = 2 gives 2/7, which is closer than 1/3.
    if (q1 != 0 && ai > (maxDenominator - q0) / q1) {
      const long long k = (maxDenominator - q0) / q1;
      const double semi = (p0 + k * p1) / static_cast<double>(q0 + k * q1);
      if (std::fabs(semi - x) < std::fabs(p1 / q1 - x)) {
        p1 = p0 + k * p1;
        q1 = q0 + k * q1;
      }
      break;
    }
    const double p2 = p0 + a * p1;
    const long long q2 = q0 + ai * q1;
    p0 = p1, q0 = q1, p1 = p2, q1 = q2;
    const double f = rest - a;
    if (f < 1e-12) break;
    rest = 1 / f;
  }
  *numerator = p1;
  *denominator = q1 > 0 ? q1 : 1;
}

std::string Digits(double whole) {
  DecimalDigits d = DecimalDigits::Of(whole);
  d.RoundToDecimals(0);
  return d.IntegerDigits();
}

std::string RenderFraction(const FormatSection& section, double magnitude, bool minus) {
  double value = magnitude * std::pow(100.0, std::min(section.percents, 160));
  if (!std::isfinite(value)) value = 0;
  long long fixed = 0;
  int denominatorPlaces = 0;
  for (const FormatToken& t : section.tokens) {
    if (t.kind == FormatToken::kDenominator) fixed = t.count;
    if (t.kind == FormatToken::kDigit && t.count == kDenominatorDigits) ++denominatorPlaces;
  }
  const bool hasInteger = section.integerDigits > 0;
  // Without an integer placeholder the whole value goes into the fraction: 1.5 in ?/? becomes 3/2.
  double whole = hasInteger ? std::floor(value) : 0;
  const double part = value - whole;
  double numerator;
  long long denominator;
  if (fixed > 0) {
    numerator = std::round(part * static_cast<double>(fixed));
    denominator = fixed;
  } else {
    long long maxDenominator = 1;
    for (int i = 0; i < std::min(denominatorPlaces, 9); ++i) maxDenominator *= 10;
    BestFraction(part, std::max(1LL, maxDenominator - 1), &numerator, &denominator);
  }
  // The fraction can round up to a full one: 2.99 in fourths gives 4/4, shown as 3.
  if (hasInteger && numerator >= static_cast<double>(denominator)) {
    whole += 1;
    numerator = 0;
  }

  Pieces pieces;
  // A zero is left out of the integer part so that 0.5 in # ?/? shows 1/2 without it; with a blank
  // fraction the 0 is put back below, or no digit would show.
  const std::string wholeDigits = whole > 0 ? Digits(whole) : "";
  const bool blankFraction = hasInteger && numerator == 0;
  pieces.byRole[kIntegerPart] =
      RightAligned(blankFraction && wholeDigits.empty() ? "0" : wholeDigits,
                   Placeholders(section, kIntegerPart), section.grouping);
  const std::vector<char> numeratorMarks = Placeholders(section, kNumerator);
  const std::vector<char> denominatorMarks = Placeholders(section, kDenominatorDigits);
  pieces.byRole[kNumerator] = RightAligned(Digits(numerator), numeratorMarks, false);
  if (numerator == 0 && !pieces.byRole[kNumerator].empty() && !hasInteger)
    pieces.byRole[kNumerator].back() = "0";
  // The denominator is aligned to the left: ? pads after it.
  std::string denominatorText = std::to_string(denominator);
  std::vector<std::string>& below = pieces.byRole[kDenominatorDigits];
  below.assign(denominatorMarks.size(), "");
  if (!below.empty()) {
    below[0] = denominatorText;
    for (size_t i = denominatorText.size(); i < denominatorMarks.size(); ++i)
      if (denominatorMarks[i] == '?') below[i] = " ";
  }
  if (!blankFraction) return Walk(section, pieces, minus);

  // A whole number: the fraction's places are left blank so that columns of
  // mixed numbers stay aligned.
  std::string out = minus ? "-" : "";
  size_t wholeAt = 0;
  for (const FormatToken& t : section.tokens) {
    const bool fractionPart = (t.kind == FormatToken::kDigit && t.count != kIntegerPart) ||
                              t.kind == FormatToken::kSlash || t.kind == FormatToken::kDenominator;
    if (t.kind == FormatToken::kDigit && t.count == kIntegerPart) {
      if (wholeAt < pieces.byRole[kIntegerPart].size())
        out += pieces.byRole[kIntegerPart][wholeAt++];
    } else if (fractionPart) {
      const size_t width = t.kind == FormatToken::kDenominator ? std::to_string(t.count).size() : 1;
      out.append(width, ' ');
    } else if (t.kind == FormatToken::kLiteral) {
      out += t.text;
    } else if (t.kind == FormatToken::kPercent) {
      out += '%';
    }
  }
  return out;
}

}  // namespace

std::string RenderNumberSection(const FormatSection& section, double magnitude, bool minus) {
  if (section.shows == FormatSection::kGeneralNumber) {
    std::string out = minus ? "-" : "";
    for (const FormatToken& t : section.tokens) {
      if (t.kind == FormatToken::kLiteral) out += t.text;
      // magnitude has no sign, so the width is cut by one when a minus stands in front.
      if (t.kind == FormatToken::kGeneral) out += RenderGeneral(magnitude, kGeneralWidth - minus);
    }
    return out;
  }
  if (section.fraction) return RenderFraction(section, magnitude, minus);

  DecimalDigits digits = DecimalDigits::Of(magnitude);
  // Two places up for each percent, three down for each scaling step, done on the decimal digits
  // before rounding: 0.256 in 0% is shifted to 25.6 and then rounds to 26.
  digits.Shift(std::clamp(2 * section.percents - 3 * section.scaling, -kMaxShift, kMaxShift));
  Pieces pieces;
  const std::vector<char> integerMarks = Placeholders(section, kIntegerPart);
  std::string integer;
  if (section.scientific) {
    const std::vector<char> exponentMarks = Placeholders(section, kExponentDigits);
    const int n = std::max(1, section.integerDigits);
    // With several integer placeholders and a # among them, the exponent is held to multiples of
    // n: 12345 in ##0.0E+0 has n = 3 and shows 12.3E+3. Without a # the mantissa fills n digits.
    const bool engineering =
        n > 1 && std::find(integerMarks.begin(), integerMarks.end(), '#') != integerMarks.end();
    int leading = digits.LeadingExponent();
    int exponent = 0;
    DecimalDigits mantissa = digits;
    // Zero skips the loop and keeps exponent 0. The second pass is for a carry: 9.99 in 0.0E+0
    // rounds to 10.0, so it starts again with exponent 1 and gives 1.0.
    for (int attempt = 0; attempt < 2 && !digits.IsZero(); ++attempt) {
      // floor, not integer division, so that negative exponents go down: 0.012 with n = 3 has
      // leading -2 and gets -3, for a mantissa of 12.
      exponent = engineering ? static_cast<int>(std::floor(leading / static_cast<double>(n))) * n
                             : leading - (n - 1);
      mantissa = digits;
      mantissa.Shift(-exponent);
      mantissa.RoundToDecimals(section.fractionDigits);
      if (static_cast<int>(mantissa.IntegerDigits().size()) <= n) break;
      ++leading;  // rounded up into one more digit
    }
    integer = mantissa.IntegerDigits();
    pieces.byRole[kDecimals] = LeftAligned(mantissa.FractionDigits(section.fractionDigits),
                                           Placeholders(section, kDecimals));
    pieces.exponentSign = exponent < 0 ? "-" : "";
    for (const FormatToken& t : section.tokens)
      if (t.kind == FormatToken::kExponent && t.ch == '+' && exponent >= 0)
        pieces.exponentSign = "+";
    // A zero exponent is passed as no digits, so that 0 marks pad it; with # marks alone the last
    // one is set to 0 below, or the E would stand without a number.
    pieces.byRole[kExponentDigits] =
        RightAligned(exponent == 0 ? "" : std::to_string(std::abs(exponent)), exponentMarks, false);
    if (exponent == 0 && !exponentMarks.empty() &&
        std::all_of(pieces.byRole[kExponentDigits].begin(), pieces.byRole[kExponentDigits].end(),
                    [](const std::string& s) { return s.empty(); }))
      pieces.byRole[kExponentDigits].back() = "0";
  } else {
    // Rounding comes before the split, so that a carry reaches the integer: 0.999 in 0.00 gives
    // 1.00.
    digits.RoundToDecimals(section.fractionDigits);
    integer = digits.IntegerDigits();
    pieces.byRole[kDecimals] = LeftAligned(digits.FractionDigits(section.fractionDigits),
                                           Placeholders(section, kDecimals));
  }
  if (integerMarks.empty()) {
    // No integer placeholder: the integer digits stand before the point,
    // or nowhere when the section shows no digits at all.
    pieces.unplacedInteger = integer;
    if (section.grouping) {
      std::vector<std::string> p = RightAligned(integer, {'#'}, true);
      pieces.unplacedInteger = p.empty() ? integer : p[0];
    }
  } else {
    pieces.byRole[kIntegerPart] = RightAligned(integer, integerMarks, section.grouping);
  }
  return Walk(section, pieces, minus);
}

}  // namespace mrv
