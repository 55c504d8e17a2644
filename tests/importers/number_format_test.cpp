/*
 * Checks the text shown for a cell against tables of format code, value and expected result. Most
 * tests go through ExpectAll straight to FormatNumber, one group of codes at a time. The later
 * ones build a CellValue and call DisplayedText, which also has to choose between a built-in
 * format id and a code of the cell's own, and between numbers, texts, booleans and errors. Texts
 * are repeated through FormatText as well, up to the length limit of a cell.
 */
#include "importers/number_format.h"

#include <gtest/gtest.h>

#include <string>

namespace mrv {
namespace {

struct Case {
  const char* code;
  double value;
  const char* shown;
};

// A mismatch does not end the loop, so one run reports all wrong cases of a table. The label, code
// and value are printed because the line number is the same for all of them.
void ExpectAll(const char* what, std::initializer_list<Case> cases, bool date1904 = false) {
  for (const Case& c : cases) {
    EXPECT_EQ(FormatNumber(c.code, c.value, date1904), c.shown)
        << what << ": code " << c.code << ", value " << c.value;
  }
}

// What a Japanese Excel shows in a column of standard width. Where another
// spreadsheet application shows something else, the case says so.
TEST(NumberFormatTest, General) {
  // The room is 11 characters, sign and decimal point included. 1234567890.5 has ten digits before
  // the point and no room for a decimal, so it rounds to 1234567891. -12345678901 would need 12
  // characters and changes to an exponent, with its digits cut to fit: -1.2346E+10. Small values
  // change over below 0.0001, even where the plain form would fit, as -0.00009 does.
  ExpectAll("General", {
                           {"General", 0, "0"},
                           {"General", 42, "42"},
                           {"General", -0.5, "-0.5"},
                           {"General", 0.1 + 0.2, "0.3"},
                           {"General", 1.0 / 3, "0.333333333"},   // 11 characters
                           {"General", -1.0 / 3, "-0.33333333"},  // the sign takes one of them
                           {"General", 2.0 / 3, "0.666666667"},
                           {"General", 123456.789012, "123456.789"},
                           {"General", 12345678901, "12345678901"},
                           {"General", 123456789012, "1.23457E+11"},
                           {"General", -12345678901, "-1.2346E+10"},
                           {"General", 99999999999.7, "1E+11"},  // rounds into a twelfth digit
                           {"General", 1234567890.5, "1234567891"},
                           {"General", 1e15, "1E+15"},
                           {"General", 1.5e100, "1.5E+100"},
                           // The ends of the doubles: three exponent digits leave
                           // four decimals, or three with a sign.
                           {"General", -1.7976931348623157e308, "-1.798E+308"},
                           {"General", 5e-324, "4.9407E-324"},
                           {"General", 0.0001, "0.0001"},
                           {"General", 0.000123456789, "0.000123457"},
                           {"General", 0.00001, "1E-05"},
                           {"General", -0.00009, "-9E-05"},
                           {"General", 9.99999999e99, "1E+100"},
                           {"General", 0.0000123456, "1.23456E-05"},
                           {"General", 9.9999999e-6, "1E-05"},
                           {"", 7.25, "7.25"},  // no code is General
                           {"General\"円\"", 5, "5円"},
                           {"General;-General", -5, "-5"},
                       });
}

TEST(NumberFormatTest, Placeholders) {
  ExpectAll("placeholders",
            {
                {"0", 1.5, "2"},
                {"0", 2.5, "3"},          // half away from zero, not to even
                {"0", -0.4, "-0"},        // the sign is the value's (LibreOffice: 0)
                {"0.00", 2.675, "2.68"},  // 15 digits first: not 2.67 of the binary value
                {"0.00", 1.005, "1.01"},
                {"0.00", -3, "-3.00"},
                {"00000", 42, "00042"},
                {"000-0000", 1234567, "123-4567"},
                {"0", 12345678901234567890.0, "12345678901234600000"},
                {"#", 0.4, ""},
                {"#.##", 0, "."},  // (LibreOffice: empty)
                {"#.##", 5, "5."},
                {"0.0#", 1.5, "1.5"},
                {"0.0#", 1.257, "1.26"},
                {"???.??", 3.1, "  3.1 "},
                {".00", 1.5, "1.50"},
                {"0.000", 1e-10, "0.000"},
            });
}

TEST(NumberFormatTest, ThousandsScalingPercent) {
  // A comma between digit places groups by thousands; a comma after the last place divides by
  // 1,000 instead. 1234567 in #,##0, is 1234.567 and shows 1,235, and two commas turn 12345678
  // into 12.3. Rounding comes after the scaling, for percent too: 0.125 becomes 12.5 and then 13%.
  ExpectAll("grouping and scaling", {
                                        {"#,##0", 1234567, "1,234,567"},
                                        {"#,##0", 0, "0"},
                                        {"#,###", 0, ""},
                                        {"#,##0.00", -1234.567, "-1,234.57"},
                                        {"#,##0", -1e15, "-1,000,000,000,000,000"},
                                        {"0,000", 5, "0,005"},
                                        {"#,##0,", 1234567, "1,235"},
                                        {"0.0,,\"M\"", 12345678, "12.3M"},
                                        {"#,##0.0,\"千\"", 123456, "123.5千"},
                                        {"0%", 0.125, "13%"},
                                        {"0.00%", -0.0005, "-0.05%"},
                                    });
}

TEST(NumberFormatTest, Scientific) {
  // The places before the point set the step of the exponent: ##0 has three, so 0.5 shows as
  // 500.0E-3. Rounding can add a digit, and then the exponent has to be raised: 9.999 rounds to
  // 10.00 and shows 1.00E+01. E+ writes the plus sign and E- leaves it out.
  ExpectAll("scientific", {
                              {"0.00E+00", 12345, "1.23E+04"},
                              {"0.00E+00", 0.000123, "1.23E-04"},
                              {"0.00E+00", 9.999, "1.00E+01"},
                              {"0.00E+00", -12345, "-1.23E+04"},
                              {"0.0E-0", 12345, "1.2E4"},
                              {"0.0E+0", -0.00099, "-9.9E-4"},
                              {"0E+00", 0, "0E+00"},
                              {"##0.0E+0", 12345, "12.3E+3"},  // exponent a multiple of 3
                              {"##0.0E+0", 0.5, "500.0E-3"},
                              {"##0.0E+0", 999.96, "1.0E+3"},
                              {"0.00E+00", 1e300, "1.00E+300"},
                          });
}

TEST(NumberFormatTest, Fractions) {
  ExpectAll("fractions", {
                             {"# ?/?", 1.5, "1 1/2"},
                             {"?/?", 1e20, "100000000000000000000/1"},
                             {"# ?/?", -1.25, "-1 1/4"},
                             {"# ?/?", 3, "3    "},  // the fraction's places stay blank
                             {"# ?/?", 0, "0    "},
                             {"# ?/?", 0.5, " 1/2"},
                             {"# ?/?", 0.99, "1    "},
                             {"# ?/?", 0.3333, " 1/3"},
                             {"# ?\?/?\?", 3.14159, "3 14/99"},
                             {"# ?\?/?\?", 0.1, "  1/10"},
                             {"?/?", 1.75, "7/4"},
                             {"?? ?/?", 12.25, "12 1/4"},
                             {"# ?/8", 2.3, "2 2/8"},
                             {"0/100", 0.37, "37/100"},
                             {"# ?\?\?/?\?\?", 3.14159265, "3  16/113"},
                         });
}

TEST(NumberFormatTest, SectionsAndConditions) {
  // Without conditions the first section takes positives, the second negatives and the third zero;
  // with two sections zero goes to the first. An empty section shows nothing, which differs from a
  // section that is absent. Conditions are tried in order: 150 meets [>100], -3 fails it and meets
  // [<0], and 50 is left to the last section. A section with @ is for texts, so 45000 stays with
  // the date.
  ExpectAll("sections",
            {
                {"0;-0;\"zero\"", 0, "zero"},
                {"0;(0)", -5, "(5)"},  // the negative section drops the sign
                {"0;(0)", 0, "0"},
                {"0.0;[Red]-0.0", -2, "-2.0"},
                {"0;;", -5, ""},
                {"0;;", 0, ""},
                {";;;", 5, ""},
                {"\"x\"", -3, "-x"},  // one section: the sign stays, even without digits
                {"0 \"kg\"", -2.5, "-3 kg"},
                {"[>100]\"big\";[<0]\"neg\";0", 150, "big"},
                {"[>100]\"big\";[<0]\"neg\";0", -3, "neg"},
                {"[>100]\"big\";[<0]\"neg\";0", 50, "50"},
                {"[<=100]0;0.0", 150, "150.0"},
                {"[>=1000]#,##0,\"K\";0", 1500, "2K"},
                {"[<0]\"neg\"0;0", -3, "neg3"},
                // Only the first section adds the sign, and [<0] does not.
                {"[>=1000]#,##0,\"K\";0", -1500, "1500"},
                {"[<=-10]0;0.0", -20, "-20"},
                {"[>=100]0;[<=-100]-0;0.0", -150, "-150"},
                {"[>=100]0;[<=-100]-0;0.0", -5, "5.0"},
                // A second section without a condition before a third takes
                // the negatives.
                {"[>100]\"big\";0.0;\"z\"", 50, "z"},
                {"[>100]\"big\";0.0;\"z\"", -50, "50.0"},
                // No section takes the value: General.
                {"[>100]\"big\";[<-100]\"small\"", 50, "50"},
                {"[>100]0", 5, "5"},  // no section takes it
                {"0.00;General", -1.5, "1.5"},
                {"yyyy\"年\"m\"月\"d\"日\";@", 45000, "2023年3月15日"},
                {"@", -5, "-5"},
            });
}

TEST(NumberFormatTest, LiteralsColoursAndLocales) {
  // An underscore gives one blank in place of the character after it, and an asterisk drops the
  // character it would repeat. In "_ * #,##0_ " that leaves a blank, the number and a blank.
  // Colours vanish. In [$¥-411] the part before the hyphen is shown and the part after it names
  // the locale.
  ExpectAll("literals", {
                            {"\"$\"0", -5, "-$5"},  // the sign leads
                            {"\\$0", 3, "$3"},
                            {"0\"円\"", 1200, "1200円"},
                            {"0_);(0)", 5, "5 "},
                            {"*-0", 5, "5"},  // a fill takes no room in a text
                            {"0*x", 5, "5"},
                            {"[Blue]0", 7, "7"},
                            {"[Color10]0", 7, "7"},
                            {"[$¥-411]#,##0", 1234, "¥1,234"},
                            {"[$$-409]#,##0.00", -12.5, "-$12.50"},
                            {"[$-411]0", 3, "3"},
                            {"\"¥\"#,##0;\"¥\"\\-#,##0", -1234, "¥-1,234"},
                            {"_ * #,##0_ ;_ * \\-#,##0_ ;_ * \"-\"_ ;_ @_ ", 1234, " 1,234 "},
                            {"_ * #,##0_ ;_ * \\-#,##0_ ;_ * \"-\"_ ;_ @_ ", 0, " - "},
                        });
}

TEST(NumberFormatTest, Dates) {
  // Serial 60 is a day that never was, so weekdays before serial 61 are one off the real calendar:
  // 1 January 1900 was a Monday and shows as Sunday. A time fraction does not round the date up.
  // Negative values and days past 9999/12/31 fill the cell with # signs.
  ExpectAll("dates", {
                         {"yyyy/m/d", 45000, "2023/3/15"},
                         {"yyyy/mm/dd", 45000, "2023/03/15"},
                         {"yy/m/d", 45000, "23/3/15"},
                         {"y", 45000, "23"},
                         {"m/d/yyyy", 36526, "1/1/2000"},
                         {"d-mmm-yy", 45000, "15-Mar-23"},
                         {"mmmm d, yyyy", 45000, "March 15, 2023"},
                         {"mmmmm", 45000, "M"},
                         {"ddd dddd", 45000, "Wed Wednesday"},
                         {"aaa aaaa", 45000, "水 水曜日"},
                         {"yyyy/m/d(aaa)", 45001, "2023/3/16(木)"},
                         // A locale tag gives the names of its language.
                         {"[$-411]ddd dddd mmm mmmm mmmmm", 45000, "水 水曜日 3月 3月 3"},
                         {"[$-409]aaa aaaa mmm", 45000, "Wed Wednesday Mar"},
                         {"yyyy\"年\"m\"月\"d\"日\"", 45000, "2023年3月15日"},
                         {"m", 45000, "3"},  // no hour nor second: a month
                         {"yyyy/m/d", 45000.9, "2023/3/15"},
                         // The 1900 system counts a 29 February 1900 and a day 0.
                         {"yyyy/m/d", 0, "1900/1/0"},
                         {"yyyy/m/d", 1, "1900/1/1"},
                         {"yyyy/m/d", 59, "1900/2/28"},
                         {"yyyy/m/d", 60, "1900/2/29"},
                         {"yyyy/m/d", 61, "1900/3/1"},
                         {"dddd", 1, "Sunday"},
                         {"dddd", 61, "Thursday"},
                         {"yyyy/m/d", 2958465, "9999/12/31"},
                         {"yyyy/m/d", 2958466, "########"},
                         {"yyyy/m/d", -1, "########"},
                         {"h:mm", -0.5, "########"},
                     });
  // Day 0 is 1 January 1904 here and the same date has a serial 1,462 lower, so the last valid day
  // is 2958465 - 1462 = 2957003.
  ExpectAll("1904 system",
            {
                {"yyyy/m/d", 0, "1904/1/1"},
                {"yyyy/m/d dddd", 1, "1904/1/2 Saturday"},
                {"yyyy/m/d", 45000 - 1462, "2023/3/15"},
                {"yyyy/m/d", 2957003, "9999/12/31"},
                {"yyyy/m/d", 2957004, "########"},
            },
            true);
}

TEST(NumberFormatTest, JapaneseEras) {
  // The pairs of neighbouring serials stand on both sides of a change of era: 43585 is still 平31,
  // 43586 is 令和1. One g gives a letter, two give one kanji and three the full name. The gannen tag
  // writes 元 for year 1 only. The F800, F400 and sysdate tags replace the code behind them, so
  // AM/PM is ignored and 0.75 shows 18:00:00.
  ExpectAll("eras", {
                        {"[$-411]ggge\"年\"m\"月\"d\"日\"", 45000, "令和5年3月15日"},
                        {"[$-411]ge.m.d", 32874, "H2.1.1"},
                        {"[$-411]ggge\"年\"", 43586, "令和1年"},  // 2019/5/1
                        {"[$-411]gge\"年\"", 43585, "平31年"},    // 2019/4/30
                        {"[$-ja-JP-x-gannen]ggge\"年\"", 43586, "令和元年"},
                        {"[$-ja-JP-x-gannen]ggge\"年\"", 43952, "令和2年"},
                        {"ggge", 32515, "昭和64"},  // 1989/1/7
                        {"ggge", 32516, "平成1"},   // 1989/1/8
                        {"gggee", 9492, "大正14"},
                        {"ge", 4594, "M45"},  // 1912/7/29
                        {"ge", 4595, "T1"},
                        {"[$-F800]dddd, mmmm dd, yyyy", 45000, "2023年3月15日"},
                        // The system's long date and time, as a Japanese system has them.
                        {"[$-x-sysdate]dddd, mmmm dd, yyyy", 45000, "2023年3月15日"},
                        {"[$-F400]h:mm:ss AM/PM", 0.75, "18:00:00"},
                    });
}

TEST(NumberFormatTest, KanjiNumerals) {
  // The 一 is left out before 十, 百 and 千 but kept before 億. Groups of four digits take their unit:
  // 12000305 is 1200 万 and 305, with no zeros spelled. Decimals are written digit by digit, as is
  // 1e25 as a whole. Grouping commas disappear, and the numbers inside dates are converted too.
  ExpectAll("DBNum1",
            {
                {"[DBNum1]0", 1234, "千二百三十四"},
                {"[DBNum1]#,##0", 1234, "千二百三十四"},
                {"[DBNum1]0", 10, "十"},
                {"[DBNum1]0", 0, "〇"},
                {"[DBNum1]0", 105, "百五"},
                {"[DBNum1]0", 12000305, "千二百万三百五"},
                {"[DBNum1]0", 100000000, "一億"},
                {"[DBNum1]0.00", -2.5, "-二.五〇"},
                {"[DBNum1]0\"個\"", 21, "二十一個"},
                {"[DBNum1][$-411]ggge\"年\"m\"月\"d\"日\"", 45000, "令和五年三月十五日"},
                {"[DBNum1]0", 1e25, "一〇〇〇〇〇〇〇〇〇〇〇〇〇〇〇〇〇〇〇〇〇〇〇〇〇"},
                {"[DBNum3]0", 12, "12"},  // other forms keep the digits
            });
}

TEST(NumberFormatTest, Times) {
  // Seconds are rounded to the places shown: 0.00123 of a day is 106.272 seconds, so 01:46 or
  // 01:46.3. Rounding may carry through: 0.999999 comes to 86,400 seconds and wraps to 0:00:00.
  // Without seconds in the code the minutes are cut, so 20 seconds before noon is 11:59. Brackets
  // count the whole value instead of wrapping, as in 1.5 days for 36 hours.
  ExpectAll("times", {
                         {"h:mm", 0.75, "18:00"},
                         {"h:m", 0.6, "14:24"},        // m after h: minutes
                         {"mm:ss", 0.00123, "01:46"},  // m before s: minutes
                         {"h\"時\"mm\"分\"", 0.6, "14時24分"},
                         {"h:mm AM/PM", 0.75, "6:00 PM"},
                         {"h:mm AM/PM", 0, "12:00 AM"},
                         {"h:mm:ss A/P", 0.25, "6:00:00 A"},  // (LibreOffice: a)
                         {"am/pm h", 0.9, "pm 9"},
                         {"[$-411]AM/PM h:mm", 0.75, "午後 6:00"},
                         {"午前/午後h\"時\"mm\"分\"", 0.25, "午前6時00分"},
                         {"mm:ss.0", 0.00123, "01:46.3"},
                         {"h:mm:ss.000", 0.123456789, "2:57:46.667"},
                         // Rounded to the second shown (LibreOffice cuts the fraction).
                         {"h:mm:ss", 0.999999, "0:00:00"},
                         {"hh:mm:ss", 0.5000058, "12:00:01"},
                         {"h:mm", 0.5 - 20.0 / 86400, "11:59"},
                         {"yyyy/m/d h:mm", 45000.99999, "2023/3/15 23:59"},
                         {"[h]:mm:ss", 1.5, "36:00:00"},
                         {"[h]:mm", 2.75, "66:00"},
                         {"[mm]:ss", 0.1, "144:00"},
                         {"[ss]", 0.01, "864"},
                         {"[h]", 0.999, "23"},
                     });
}

TEST(NumberFormatTest, BuiltInCodesAsJapaneseExcelShowsThem) {
  struct BuiltIn {
    int32_t id;
    double value;
    const char* shown;
  };
  // Only the id is given, so the code must come from the built-in table. The yen signs and the
  // Japanese dates and times are specific to this locale; another language would show other texts
  // for the same ids.
  const BuiltIn cases[] = {
      {0, 1.0 / 3, "0.333333333"},
      {1, 2.5, "3"},
      {3, 1234567, "1,234,567"},
      {5, -1234, "¥-1,234"},
      {8, 1234.5, "¥1,234.50"},
      {9, 0.5, "50%"},
      {11, 12345, "1.23E+04"},
      {12, 1.5, "1 1/2"},
      {14, 45000, "2023/3/15"},
      {18, 0.75, "6:00 PM"},
      {20, 0.75, "18:00"},
      {22, 45000.75, "2023/3/15 18:00"},
      {27, 45000, "R5.3.15"},
      {28, 45000, "令和5年3月15日"},
      {31, 45000, "2023年3月15日"},
      {32, 0.75, "18時00分"},
      {33, 0.75, "18時00分00秒"},
      {34, 45000, "2023年3月"},
      {35, 45000, "3月15日"},
      {38, -1234, "-1,234"},  // a minus sign, not the brackets of other locales
      {42, 1234, " ¥1,234 "},
      {46, 1.5, "36:00:00"},
      {49, 12, "12"},
      {57, 45000, "R5.3.15"},
      {58, 45000, "令和5年3月15日"},
      {164, 7, "7"},  // a code of the file's own, missing: General
  };
  for (const BuiltIn& c : cases) {
    CellValue cell;
    cell.kind = CellValue::kNumber;
    cell.number = c.value;
    // cell.format stays empty; the id alone decides.
    cell.formatId = c.id;
    EXPECT_EQ(DisplayedText(cell, false), c.shown) << "id " << c.id;
  }
  EXPECT_EQ(BuiltInFormatCode(14), "yyyy/m/d");
  // An id outside the table falls back to General, as 164 does above.
  EXPECT_EQ(BuiltInFormatCode(-1), "General");
}

// Leaves formatId at its default, so the format text, where given, is what decides.
CellValue Cell(CellValue::Kind kind, double number, std::string text, std::string format = {}) {
  CellValue c;
  c.kind = kind;
  c.number = number;
  c.text = std::move(text);
  c.format = std::move(format);
  return c;
}

TEST(NumberFormatTest, CellKinds) {
  // Texts use the fourth section, or a last section that has an @ when there are fewer. A text
  // section without @ replaces the text altogether, and an empty one hides it.
  EXPECT_EQ(DisplayedText(Cell(CellValue::kText, 0, "田中", "@\"様\""), false), "田中様");
  EXPECT_EQ(DisplayedText(Cell(CellValue::kText, 0, "x", "0;0;0;\"[\"@\"]\""), false), "[x]");
  EXPECT_EQ(DisplayedText(Cell(CellValue::kText, 0, "x", "0;-0;0;\"text\""), false), "text");
  // Without a text section a text stands as it is.
  EXPECT_EQ(DisplayedText(Cell(CellValue::kText, 0, "007", "0.00"), false), "007");
  EXPECT_EQ(DisplayedText(Cell(CellValue::kText, 0, "abc", "yyyy/m/d;@"), false), "abc");
  EXPECT_EQ(DisplayedText(Cell(CellValue::kText, 0, "abc", ";;;"), false), "");
  EXPECT_EQ(
      DisplayedText(
          Cell(CellValue::kText, 0, "abc", "_ * #,##0_ ;_ * \\-#,##0_ ;_ * \"-\"_ ;_ @_ "), false),
      " abc ");
  // Every @ repeats the text, up to what a cell holds.
  EXPECT_EQ(DisplayedText(Cell(CellValue::kText, 0, "ab", "@\"-\"@"), false), "ab-ab");
  const std::string longText(20000, 'x');
  // One copy has 20,001 characters. The second @ finds room for 32,767 - 20,001 = 12,766 more, and
  // the third adds nothing. The cut counts characters, so the size in bytes is larger by two for
  // each あ.
  const std::string shown = FormatText("@@@", "あ" + longText);
  EXPECT_EQ(shown.size(), 32767u + 2 * 2);  // 32,767 characters, two of them あ (3 bytes)
  EXPECT_EQ(shown.substr(0, 3 + 20000), "あ" + longText);
  // Booleans and errors are not formatted.
  EXPECT_EQ(DisplayedText(Cell(CellValue::kBoolean, 1, "", "0.00"), false), "TRUE");
  EXPECT_EQ(DisplayedText(Cell(CellValue::kBoolean, 0, ""), false), "FALSE");
  EXPECT_EQ(DisplayedText(Cell(CellValue::kError, 0, "#DIV/0!", "0.00"), false), "#DIV/0!");
  // The text comes ready for display, so neither the number nor the code "0" may change it.
  EXPECT_EQ(DisplayedText(Cell(CellValue::kShown, 3, "3.00 円", "0"), false), "3.00 円");
  EXPECT_EQ(DisplayedText(Cell(CellValue::kEmpty, 0, "", "0.00"), false), "");
  CellValue date = Cell(CellValue::kNumber, 0, "");
  date.formatId = 14;
  // The flag for the 1904 system has to reach built-in formats as well: serial 0 is a day of 1904,
  // not 1900/1/0.
  EXPECT_EQ(DisplayedText(date, true), "1904/1/1");
}

TEST(NumberFormatTest, BrokenCodesShowGeneral) {
  // A code that cannot be parsed is dropped as a whole, not used up to the fault: "[Red" and an
  // open quotation mark both give plain 1.5. The last case has a valid code, but infinity has no
  // digits to format and shows an error text.
  ExpectAll("broken", {
                          {"\"unclosed", 1.5, "1.5"},
                          {"[Red", 1.5, "1.5"},
                          {"0;0;0;0;0", 1.5, "1.5"},  // five sections
                          {"0.00", 1.0 / 0.0, "#NUM!"},
                      });
}

}  // namespace
}  // namespace mrv
