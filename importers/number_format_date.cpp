/*
 * Writes a date serial, a day number whose fraction is the time, through the tokens of a laid-out
 * date section. The serial is rounded once into a whole count of the smallest unit shown, and
 * date, weekday and clock fields are all cut from that count, so they agree when rounding carries
 * into the next day. DateOfSerial and the weekday formula each allow for the workbook's date
 * system. A serial out of range gives false, which FormatNumber turns into kNoRoomText.
 */
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "importers/number_format_render.h"

namespace mrv {
namespace {

struct CivilDate {
  int year, month, day;
};

// Days since 1970-01-01 to the proleptic Gregorian date.
CivilDate FromDays(int64_t z) {
  // Moves day 0 to 1 March of year 0. Years then start in March, which puts the leap day last and
  // lets one formula give the month.
  z += 719468;
  // Division truncates toward zero, so negative values are shifted first to round down. An era is
  // 400 years, or 146097 days.
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Months count from March as 0. For 1970-01-01 the day of the year is 306, which gives mp 10,
  // day 1 and month 1.
  const int64_t mp = (5 * doy + 2) / 153;
  const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // January and February belong to the March year that began before them, so they add one.
  return {static_cast<int>(yoe + era * 400 + (month <= 2)), month, day};
}

// The serial day as the workbook's date system counts it. The 1900 system
// keeps a 29 February 1900 that never was (serial 60), and a day 0 shown as
// 1900/1/0.
CivilDate DateOfSerial(int64_t day, bool date1904) {
  // Serial 0 is 1904-01-01, which lies 24107 days before 1970-01-01.
  if (date1904) return FromDays(day - 24107);
  if (day == 0) return {1900, 1, 0};
  if (day == 60) return {1900, 2, 29};
  // The offsets differ by one to step over the invented day: 59 gives 28 February 1900 and 61
  // gives 1 March.
  return FromDays(day + (day < 60 ? -25568 : -25569));
}

// Last serial day: 9999-12-31.
constexpr int64_t kLastDay1900 = 2958465;
// The same date has a serial lower by 1462 in the 1904 system.
constexpr int64_t kLastDay1904 = 2957003;

struct Era {
  int year, month, day;
  const char* letter;
  const char* initial;
  const char* name;
};
// Newest first, because EraOf takes the first era that has begun by the date. A new era goes on
// top, and the index EraOf falls back to must then move to the new last entry.
constexpr Era kEras[] = {
    {2019, 5, 1, "R", "令", "令和"},   {1989, 1, 8, "H", "平", "平成"},
    {1926, 12, 25, "S", "昭", "昭和"}, {1912, 7, 30, "T", "大", "大正"},
    {1868, 1, 1, "M", "明", "明治"},
};

const Era& EraOf(const CivilDate& d) {
  for (const Era& e : kEras) {
    if (d.year > e.year ||
        (d.year == e.year && (d.month > e.month || (d.month == e.month && d.day >= e.day))))
      return e;
  }
  return kEras[4];
}

constexpr const char* kMonthNames[] = {"January",   "February", "March",    "April",
                                       "May",       "June",     "July",     "August",
                                       "September", "October",  "November", "December"};
constexpr const char* kDayNames[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                     "Thursday", "Friday", "Saturday"};
constexpr const char* kJapaneseDays[] = {"日", "月", "火", "水", "木", "金", "土"};

// Pads with zeros but never cuts: a value wider than width is written in full.
std::string Padded(int64_t value, int width) {
  std::string s = std::to_string(value);
  if (static_cast<int>(s.size()) < width) s.insert(0, width - s.size(), '0');
  return s;
}

}  // namespace

bool RenderDateTimeSection(const FormatSection& section, double serial, bool date1904,
                           std::string* out) {
  // The negated test also refuses NaN. The upper bound keeps the product below well inside
  // int64_t.
  if (!(serial >= 0) || serial >= static_cast<double>((date1904 ? kLastDay1904 : kLastDay1900) + 1))
    return false;
  // The value is rounded once, to the second or to the fraction of it that
  // is shown; the fields are then cut from that, so h:mm shows 11:59:40 as
  // 11:59 and 23:59:59.6 as the next day's 0:00.
  int64_t perSecond = 1;
  for (int i = 0; i < section.subSecondDigits; ++i) perSecond *= 10;
  const int64_t perDay = 86400 * perSecond;
  const int64_t total = std::llround(serial * static_cast<double>(perDay));
  const int64_t day = total / perDay;
  // Needed again after rounding, which can carry the last second of the last day into the day
  // after.
  if (day > (date1904 ? kLastDay1904 : kLastDay1900)) return false;
  const int64_t inDay = total % perDay;
  const int64_t seconds = inDay / perSecond;
  const int hour = static_cast<int>(seconds / 3600);
  const int minute = static_cast<int>(seconds / 60 % 60);
  const int second = static_cast<int>(seconds % 60);
  const CivilDate date = DateOfSerial(day, date1904);
  // Taken from the serial and not from the date, so day 60 of the 1900 system has a weekday too: 1
  // gives 0, Sunday, and 61 gives 4, Thursday. In the 1904 system serial 0 gives 5, Friday.
  const int weekday = static_cast<int>((day + (date1904 ? 5 : 6)) % 7);  // 0 = Sunday

  std::string& s = *out;
  // Cleared only after both range checks, so a false return leaves out untouched.
  s.clear();
  for (const FormatToken& t : section.tokens) {
    switch (t.kind) {
      case FormatToken::kLiteral:
        s += t.text;
        break;
      case FormatToken::kYear:
        s += t.count <= 2 ? Padded(date.year % 100, 2) : Padded(date.year, 4);
        break;
      case FormatToken::kBuddhistYear:
        s += t.count <= 2 ? Padded((date.year + 543) % 100, 2) : std::to_string(date.year + 543);
        break;
      case FormatToken::kMonth:
        // One or two letters give the number, three the short name, five the initial, other
        // lengths the full name. In Japanese five letters give the bare number.
        if (t.count <= 2)
          s += Padded(date.month, t.count);
        else if (section.japanese)
          s += std::to_string(date.month) + (t.count == 5 ? "" : "月");
        else if (t.count == 3)
          s += std::string(kMonthNames[date.month - 1], 3);
        else if (t.count == 5)
          s += kMonthNames[date.month - 1][0];
        else
          s += kMonthNames[date.month - 1];
        break;
      case FormatToken::kDay:
        if (t.count <= 2)
          s += Padded(date.day, t.count);
        else if (section.japanese)
          s += std::string(kJapaneseDays[weekday]) + (t.count == 3 ? "" : "曜日");
        else if (t.count == 3)
          s += std::string(kDayNames[weekday], 3);
        else
          s += kDayNames[weekday];
        break;
      case FormatToken::kWeekday:
        if (section.foreign) {
          s += t.count == 3 ? std::string(kDayNames[weekday], 3) : kDayNames[weekday];
        } else {
          s += kJapaneseDays[weekday];
          if (t.count > 3) s += "曜日";
        }
        break;
      case FormatToken::kEra: {
        const Era& era = EraOf(date);
        s += t.count == 1 ? era.letter : t.count == 2 ? era.initial : era.name;
        break;
      }
      case FormatToken::kEraYear: {
        // The starting year counts as 1: 30 April 2019 is year 31 of 平成, and the next day is year
        // 1 of 令和.
        const int year = date.year - EraOf(date).year + 1;
        s += year == 1 && section.gannen ? "元" : Padded(year, t.count >= 2 ? 2 : 1);
        break;
      }
      case FormatToken::kHour: {
        int h = hour;
        // Both midnight and noon show as 12, and 13 as 1.
        if (section.twelveHour) h = h % 12 == 0 ? 12 : h % 12;
        s += Padded(h, t.count >= 2 ? 2 : 1);
        break;
      }
      case FormatToken::kMinute:
        s += Padded(minute, t.count >= 2 ? 2 : 1);
        break;
      case FormatToken::kSecond:
        s += Padded(second, t.count >= 2 ? 2 : 1);
        break;
      case FormatToken::kSubSecond: {
        // Padded to the longest fraction in the section, then cut to this token's digits: 7
        // thousandths are "007", of which a one-digit token shows 0.
        const std::string part = Padded(inDay % perSecond, section.subSecondDigits);
        s += '.';
        s += part.substr(0, t.count);
        break;
      }
      case FormatToken::kAmPm: {
        const bool pm = hour >= 12;
        // Sizes are in bytes: 5 is AM/PM and 3 is A/P, whose halves are copied as written to keep
        // their case. A/P stays Latin even in a Japanese section; AM/PM there becomes 午前 or 午後.
        if (t.text.size() == 5 && !section.japanese) {
          s += t.text.substr(pm ? 3 : 0, 2);
        } else if (t.text.size() == 3) {
          s += t.text[pm ? 2 : 0];
        } else {
          s += pm ? "午後" : "午前";
        }
        break;
      }
      // Elapsed units count from serial 0 with whole days included: 1.5 shows 36 for [h].
      case FormatToken::kElapsedHours:
        s += Padded(total / perSecond / 3600, t.count);
        break;
      case FormatToken::kElapsedMinutes:
        s += Padded(total / perSecond / 60, t.count);
        break;
      case FormatToken::kElapsedSeconds:
        s += Padded(total / perSecond, t.count);
        break;
      default:
        break;
    }
  }
  return true;
}

}  // namespace mrv
