// A number format code taken apart once: up to four sections
// (positive;negative;zero;text), each a list of tokens with its condition,
// what kind of value it shows and the layout of its number. Rendering
// (importers/number_format_render.h) walks these without looking at the code
// again.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mrv {

struct FormatToken {
  enum Kind : uint8_t {
    kLiteral,  // `text` as it stands (quoted, \x, _x as a space, ¥ of [$¥-411], ...)
    kDigit,    // 0 # ?: `ch` is the placeholder, `count` its FormatDigitRole
    kPoint,    // the decimal point of a number section
    kComma,    // `ch` is 'g' for the thousands separator, 's' for a scaling by 1000
    kPercent,
    kExponent,     // E+ E- (`ch` '+' or '-', `text` "E" or "e")
    kSlash,        // the bar of a fraction
    kDenominator,  // a fixed denominator: `count`
    kText,         // @
    kGeneral,
    // Dates and times; `count` is how many letters were written.
    kYear,
    kMonth,
    kMinute,  // m or mm taken as minutes (after an hour, before a second)
    kDay,
    kWeekday,  // aaa aaaa: Japanese weekday names
    kHour,
    kSecond,
    kSubSecond,       // .0 .00 .000 after the seconds: `count` digits
    kAmPm,            // `text` is "AM/PM", "A/P", "午前/午後" as written
    kElapsedHours,    // [h]
    kElapsedMinutes,  // [m]
    kElapsedSeconds,  // [s]
    kEra,             // g gg ggg
    kEraYear,         // e ee
    kBuddhistYear,    // bb bbbb
  };
  Kind kind = kLiteral;
  char ch = 0;
  int count = 0;
  std::string text;
};

// The part of a number a kDigit placeholder stands in, kept in its `count`.
enum FormatDigitRole : int {
  kIntegerPart = 0,
  kDecimals,
  kNumerator,
  kDenominatorDigits,
  kExponentDigits,
};

struct FormatSection {
  enum Shows : uint8_t { kNumber, kDateTime, kTextValue, kGeneralNumber };
  Shows shows = kNumber;
  std::vector<FormatToken> tokens;
  // [>100], [<=0], ... ; op is 0 when the section has none.
  char op = 0;  // '<' '>' '=' 'l' (<=) 'g' (>=) 'n' (<>)
  double bound = 0;
  // The section's locale tag names Japanese: AM/PM, ddd, dddd, mmm and mmmm
  // in Japanese (午後, 水, 水曜日, 3月); or another language: aaa and aaaa in
  // English. Without a tag the names are those of a Japanese Excel: English
  // but for aaa and aaaa.
  bool japanese = false;
  bool foreign = false;
  // [$-ja-JP-x-gannen]: the first year of an era is 元.
  bool gannen = false;
  // [DBNum1]: numbers in kanji (千二百三十四); other DBNum forms show digits.
  int dbNum = 0;
  bool twelveHour = false;  // has an AM/PM token
  // Number layout, counted from the tokens.
  int percents = 0;
  int scaling = 0;         // trailing commas: each divides by 1000
  bool grouping = false;   // thousands separators
  int integerDigits = 0;   // placeholders before the point (or numerator group)
  int fractionDigits = 0;  // placeholders after the point
  bool scientific = false;
  bool fraction = false;
  int subSecondDigits = 0;

  bool Matches(double value) const;
};

struct NumberFormatCode {
  // Empty when the code could not be parsed (unbalanced brackets or quotes,
  // more than four sections): the value is then shown as General.
  std::vector<FormatSection> sections;
};

NumberFormatCode ParseNumberFormatCode(std::string_view code);

}  // namespace mrv
