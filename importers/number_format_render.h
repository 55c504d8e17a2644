// Rendering of one value through one parsed section of a number format
// (importers/number_format_code.h). The choice of the section and of the
// minus sign is made by the caller (importers/number_format.cpp).
#pragma once

#include <string>
#include <string_view>

#include "importers/number_format_code.h"

namespace mrv {

// The column the texts are shown in is of standard width: General shows at
// most this many characters, sign and point included.
inline constexpr int kGeneralWidth = 11;
// What a date or time out of the calendar's range shows, as a cell too
// narrow for its value shows it: the whole characters of a standard column.
inline constexpr std::string_view kNoRoomText = "########";

// `value` as General within `width` characters: fixed point rounded to fit,
// else scientific with as many mantissa digits as fit (1.23457E+11).
std::string RenderGeneral(double value, int width = kGeneralWidth);

// A number section (placeholders, scaling, scientific, fractions) or a
// General one: `magnitude` is >= 0; `minus` puts the sign in front.
std::string RenderNumberSection(const FormatSection& section, double magnitude, bool minus);

// A date and time section. False when `serial` lies outside the calendar
// (negative, or after 9999-12-31).
bool RenderDateTimeSection(const FormatSection& section, double serial, bool date1904,
                           std::string* out);

// `shown` with its runs of digits in kanji, as [DBNum1] shows them: whole
// numbers with 十 百 千 万 億 兆 (2023 → 二千二十三, 0 → 〇, 1,234 → 千二百三十四),
// digits after a point one by one (.5 → .五).
std::string WithKanjiNumerals(std::string_view shown);

// The most characters a cell holds; a text section's result is cut there.
inline constexpr size_t kMaxCellCharacters = 32767;

// A text section: @ stands for `text`; other tokens show as literals.
std::string RenderTextSection(const FormatSection& section, std::string_view text);

}  // namespace mrv
