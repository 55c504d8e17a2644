/*
 * Turns a format code into sections whose tokens have settled roles. ParseNumberFormatCode splits
 * the code, ParseSection tokenizes each part and decides what it shows, and a layout step then
 * rewrites the tokens of dates and numbers and fills the section's counters. A token's meaning
 * often depends on its neighbours, so layout runs only once the whole section is tokenized.
 * Symbols that have no role where they stand become literals. One section that fails empties the
 * whole result, which FormatNumber then shows as General.
 */
#include "importers/number_format_code.h"

#include <algorithm>

#include "importers/number_format_tokens.h"

namespace mrv {
namespace {

// Relies on the order of the enum: kYear and the kinds after it are the date and time ones, so a
// new kind of another sort must go before kYear.
bool IsDateToken(FormatToken::Kind k) { return k >= FormatToken::kYear; }

// Gives a symbol back the characters it was written with, such as "E+" for an exponent. Kinds not
// listed, among them date tokens, kGeneral and a fixed denominator, are left as they are, so
// callers may pass any token.
void ToLiteral(FormatToken* t) {
  std::string text;
  switch (t->kind) {
    case FormatToken::kDigit:
      text = std::string(1, t->ch);
      break;
    case FormatToken::kPoint:
      text = ".";
      break;
    case FormatToken::kComma:
      text = ",";
      break;
    case FormatToken::kPercent:
      text = "%";
      break;
    case FormatToken::kSlash:
      text = "/";
      break;
    case FormatToken::kText:
      text = "@";
      break;
    case FormatToken::kExponent:
      text = t->text + t->ch;
      break;
    default:
      return;
  }
  t->kind = FormatToken::kLiteral;
  t->text = std::move(text);
}

// Rebuilds the token list in two passes: the first joins fractions of a second and turns number
// symbols into literals, the second tells minutes from months. The second needs the finished list,
// as it looks both ways.
void LayOutDateTime(FormatSection* section) {
  auto& tokens = section->tokens;
  std::vector<FormatToken> out;
  for (size_t i = 0; i < tokens.size(); ++i) {
    FormatToken t = tokens[i];
    if (t.kind == FormatToken::kPoint) {
      // Fractions of a second: .0 .00 .000 right after the seconds.
      size_t zeros = 0;
      while (i + 1 + zeros < tokens.size() && tokens[i + 1 + zeros].kind == FormatToken::kDigit &&
             tokens[i + 1 + zeros].ch == '0')
        ++zeros;
      const FormatToken* before = out.empty() ? nullptr : &out.back();
      if (zeros > 0 && before &&
          (before->kind == FormatToken::kSecond || before->kind == FormatToken::kElapsedSeconds)) {
        // At most three digits are shown, but all the zeros are consumed: ss.0000 gives one token
        // with count 3. A point anywhere else falls through and becomes a literal.
        t.kind = FormatToken::kSubSecond;
        t.count = static_cast<int>(zeros < 3 ? zeros : 3);
        section->subSecondDigits = std::max(section->subSecondDigits, t.count);
        out.push_back(t);
        i += zeros;
        continue;
      }
    }
    if (t.kind == FormatToken::kAmPm) section->twelveHour = true;
    ToLiteral(&t);
    if (t.kind == FormatToken::kLiteral) {
      AppendLiteral(&out, t.text);
    } else {
      out.push_back(std::move(t));
    }
  }
  // m and mm are minutes after an hour or before a second.
  for (size_t i = 0; i < out.size(); ++i) {
    // The nearest date token on each side decides, with literals and AM/PM passed over. In
    // yyyy/m/d h:mm the first m has a year before it and a day after it and stays a month; mm has
    // an hour before it and becomes minutes. In mm:ss the seconds after it decide. mmm and longer
    // are always months.
    if (out[i].kind != FormatToken::kMonth || out[i].count > 2) continue;
    bool minute = false;
    for (size_t k = i; k-- > 0;) {
      if (!IsDateToken(out[k].kind) || out[k].kind == FormatToken::kAmPm) continue;
      minute = out[k].kind == FormatToken::kHour || out[k].kind == FormatToken::kElapsedHours;
      break;
    }
    if (!minute) {
      for (size_t k = i + 1; k < out.size(); ++k) {
        if (!IsDateToken(out[k].kind) || out[k].kind == FormatToken::kAmPm) continue;
        minute = out[k].kind == FormatToken::kSecond || out[k].kind == FormatToken::kElapsedSeconds;
        break;
      }
    }
    if (minute) out[i].kind = FormatToken::kMinute;
  }
  tokens = std::move(out);
}

// The unbroken run of placeholders before the bar is the numerator; placeholders further left form
// the whole number. In # ?/? the space ends the run, so # is the integer part and integerDigits is
// 1; in ?/? it stays 0.
void LayOutFraction(FormatSection* section, size_t slash) {
  auto& tokens = section->tokens;
  size_t numeratorStart = slash;
  while (numeratorStart > 0 && tokens[numeratorStart - 1].kind == FormatToken::kDigit)
    --numeratorStart;
  for (size_t i = 0; i < tokens.size(); ++i) {
    FormatToken& t = tokens[i];
    if (i == slash) continue;
    if (t.kind == FormatToken::kDigit) {
      if (i < numeratorStart) {
        t.count = kIntegerPart;
        ++section->integerDigits;
      } else if (i < slash) {
        t.count = kNumerator;
      } else {
        t.count = kDenominatorDigits;
      }
    } else if (t.kind == FormatToken::kPercent) {
      ++section->percents;
    } else if (t.kind == FormatToken::kComma && i < numeratorStart) {
      section->grouping = true;
    } else {
      // A fixed denominator also comes here and keeps its kind, because ToLiteral passes it by.
      ToLiteral(&t);
    }
  }
}

// Looks for a fraction bar first, since a fraction gives its placeholders other roles; without
// one, a single walk from left to right assigns integer, decimal and exponent digits. The counters
// are only added to, so the section must come in with them at zero.
void LayOutNumber(FormatSection* section) {
  auto& tokens = section->tokens;
  size_t slash = tokens.size();
  for (size_t i = 0; i < tokens.size(); ++i) {
    if (tokens[i].kind != FormatToken::kSlash) continue;
    const bool digitsBefore = i > 0 && tokens[i - 1].kind == FormatToken::kDigit;
    const bool denominatorAfter =
        i + 1 < tokens.size() && (tokens[i + 1].kind == FormatToken::kDigit ||
                                  tokens[i + 1].kind == FormatToken::kDenominator);
    // Both neighbours must touch the slash. The first slash that fits is the bar; the others
    // become literals.
    if (digitsBefore && denominatorAfter) {
      slash = i;
      break;
    }
  }
  if (slash < tokens.size()) {
    section->fraction = true;
    for (size_t i = slash + 1; i < tokens.size(); ++i)
      if (tokens[i].kind == FormatToken::kSlash) ToLiteral(&tokens[i]);
    LayOutFraction(section, slash);
    return;
  }
  int part = kIntegerPart;  // where the walk stands: integer part, decimals, exponent
  for (size_t i = 0; i < tokens.size(); ++i) {
    FormatToken& t = tokens[i];
    switch (t.kind) {
      case FormatToken::kDigit:
        t.count = part;
        if (part == kIntegerPart) ++section->integerDigits;
        if (part == kDecimals) ++section->fractionDigits;
        break;
      case FormatToken::kPoint:
        // Only the first point, and only before an exponent, is the decimal point.
        if (part == kIntegerPart)
          part = kDecimals;
        else
          ToLiteral(&t);
        break;
      case FormatToken::kExponent:
        // An exponent needs a placeholder before it, and a section has at most one.
        if (part != kExponentDigits && section->integerDigits + section->fractionDigits > 0) {
          part = kExponentDigits;
          section->scientific = true;
        } else {
          ToLiteral(&t);
        }
        break;
      case FormatToken::kPercent:
        ++section->percents;
        break;
      case FormatToken::kComma: {
        // Between integer placeholders: thousands; right after the last
        // placeholder of a part: a scaling by 1000; elsewhere a comma.
        size_t k = i;
        while (k > 0 && tokens[k - 1].kind == FormatToken::kComma) --k;
        const bool after = k > 0 && tokens[k - 1].kind == FormatToken::kDigit;
        // The search stops at the point or the exponent: in 0,.0 the digit after the point does
        // not count, so the comma scales. In #,##0, the first comma groups and the last one
        // scales.
        bool digitFollows = false;
        for (size_t j = i + 1; j < tokens.size(); ++j) {
          if (tokens[j].kind == FormatToken::kDigit) {
            digitFollows = true;
            break;
          }
          if (tokens[j].kind == FormatToken::kPoint || tokens[j].kind == FormatToken::kExponent)
            break;
        }
        if (part == kIntegerPart && section->integerDigits > 0 && digitFollows) {
          t.ch = 'g';
          section->grouping = true;
        } else if (after && !digitFollows && part != kExponentDigits) {
          t.ch = 's';
          ++section->scaling;
        } else {
          ToLiteral(&t);
        }
        break;
      }
      case FormatToken::kSlash:
        ToLiteral(&t);
        break;
      default:
        break;
    }
  }
}

bool ParseSection(std::string_view text, FormatSection* section) {
  FormatLocale locale = FormatLocale::kNone;
  if (!TokenizeFormatSection(text, section, &locale)) return false;
  if (locale == FormatLocale::kSystemDate || locale == FormatLocale::kSystemTime) {
    // The system's long date or time, as a Japanese system writes them.
    FormatSection system;
    // Tokenized into a section of its own, from which only the tokens are taken, so the rest of
    // what the first call set in the caller's section stays.
    FormatLocale ignored;
    TokenizeFormatSection(
        locale == FormatLocale::kSystemDate ? "yyyy\"年\"m\"月\"d\"日\"" : "h:mm:ss", &system,
        &ignored);
    section->tokens = std::move(system.tokens);
  }
  section->japanese = locale == FormatLocale::kJapanese;
  section->foreign = locale == FormatLocale::kForeign;
  bool date = false, general = false, text_ = false;
  for (const FormatToken& t : section->tokens) {
    date |= IsDateToken(t.kind);
    general |= t.kind == FormatToken::kGeneral;
    text_ |= t.kind == FormatToken::kText;
  }
  // The order of these tests matters: @ wins over General, and General over date tokens. In a text
  // section the date tokens keep their kind, and RenderTextSection skips them.
  if (text_) {
    section->shows = FormatSection::kTextValue;
    for (FormatToken& t : section->tokens)
      if (t.kind != FormatToken::kText) ToLiteral(&t);
  } else if (general) {
    section->shows = FormatSection::kGeneralNumber;
  } else if (date) {
    section->shows = FormatSection::kDateTime;
    LayOutDateTime(section);
  } else {
    section->shows = FormatSection::kNumber;
    LayOutNumber(section);
  }
  return true;
}

}  // namespace

// Compares exactly, with no tolerance. A section without a condition matches everything, so
// SectionFor tests op itself before relying on this.
bool FormatSection::Matches(double value) const {
  switch (op) {
    case '<':
      return value < bound;
    case '>':
      return value > bound;
    case '=':
      return value == bound;
    case 'l':
      return value <= bound;
    case 'g':
      return value >= bound;
    case 'n':
      return value != bound;
    default:
      return true;
  }
}

NumberFormatCode ParseNumberFormatCode(std::string_view code) {
  NumberFormatCode result;
  if (code.empty()) code = "General";
  std::vector<std::string_view> parts;
  // Also covers a fifth section, which gives an empty result instead of being dropped.
  if (!SplitFormatSections(code, &parts) || parts.size() > 4) return result;
  for (std::string_view part : parts) {
    FormatSection section;
    // Returns a fresh empty code and not result, which may already hold the sections before the
    // bad one.
    if (!ParseSection(part, &section)) return {};
    result.sections.push_back(std::move(section));
  }
  return result;
}

}  // namespace mrv
