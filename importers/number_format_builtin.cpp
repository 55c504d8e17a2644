/*
 * Maps a built-in number format id to its format code, which DisplayedText uses when a cell
 * carries no code of its own. The codes are string literals, so the returned views stay valid for
 * the whole run. An id not listed, negative ones included, gives General, so callers need no range
 * check.
 */
#include <string_view>

#include "importers/number_format.h"

namespace mrv {

std::string_view BuiltInFormatCode(int32_t id) {
  // The codes a Japanese Excel gives the built-in ids; the ids it leaves to
  // other locales (Thai, Chinese, Korean) fall back to General.
  switch (id) {
    case 0:
      return "General";
    case 1:
      return "0";
    case 2:
      return "0.00";
    case 3:
      return "#,##0";
    case 4:
      return "#,##0.00";
    case 5:
      // A second section gets no minus sign from FormatNumber, so it writes its own, here after
      // the currency sign: -5 shows as ¥-5.
      return "\"¥\"#,##0;\"¥\"\\-#,##0";
    case 6:
      return "\"¥\"#,##0;[Red]\"¥\"\\-#,##0";
    case 7:
      return "\"¥\"#,##0.00;\"¥\"\\-#,##0.00";
    case 8:
      return "\"¥\"#,##0.00;[Red]\"¥\"\\-#,##0.00";
    case 9:
      return "0%";
    case 10:
      return "0.00%";
    case 11:
      return "0.00E+00";
    case 12:
      return "# ?/?";
    case 13:
      return "# ?\?/?\?";
    case 14:
      return "yyyy/m/d";
    case 15:
      return "d-mmm-yy";
    case 16:
      return "d-mmm";
    case 17:
      return "mmm-yy";
    case 18:
      return "h:mm AM/PM";
    case 19:
      return "h:mm:ss AM/PM";
    case 20:
      return "h:mm";
    case 21:
      return "h:mm:ss";
    case 22:
      return "yyyy/m/d h:mm";
    // Era dates: 2019/5/1 shows as R1.5.1.
    case 27:
    case 36:
    case 50:
    case 57:
      return "[$-411]ge.m.d";
    case 28:
    case 29:
    case 51:
    case 54:
    case 58:
      return "[$-411]ggge\"年\"m\"月\"d\"日\"";
    case 30:
      return "m/d/yy";
    case 31:
      return "yyyy\"年\"m\"月\"d\"日\"";
    case 32:
      return "h\"時\"mm\"分\"";
    case 33:
      return "h\"時\"mm\"分\"ss\"秒\"";
    case 34:
    case 52:
    case 55:
      return "yyyy\"年\"m\"月\"";
    case 35:
    case 53:
    case 56:
      return "m\"月\"d\"日\"";
    case 37:
      return "#,##0;-#,##0";
    case 38:
      return "#,##0;[Red]-#,##0";
    case 39:
      return "#,##0.00;-#,##0.00";
    case 40:
      return "#,##0.00;[Red]-#,##0.00";
    case 41:
      // Four sections: positive, negative, zero (a quoted dash in place of the digit) and text,
      // where @ stands for the cell's text.
      return "_ * #,##0_ ;_ * \\-#,##0_ ;_ * \"-\"_ ;_ @_ ";
    case 42:
      return "_ \"¥\"* #,##0_ ;_ \"¥\"* \\-#,##0_ ;_ \"¥\"* \"-\"_ ;_ @_ ";
    case 43:
      return "_ * #,##0.00_ ;_ * \\-#,##0.00_ ;_ * \"-\"?\?_ ;_ @_ ";
    case 44:
      return "_ \"¥\"* #,##0.00_ ;_ \"¥\"* \\-#,##0.00_ ;_ \"¥\"* \"-\"?\?_ ;_ @_ ";
    case 45:
      return "mm:ss";
    case 46:
      return "[h]:mm:ss";
    case 47:
      return "mm:ss.0";
    case 48:
      return "##0.0E+0";
    case 49:
      return "@";
    default:
      return "General";
  }
}

}  // namespace mrv
