#include "importers/number_format_code.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace mrv {
namespace {

// Bytes in the UTF-8 character that starts with `lead` (1 for stray bytes,
// which are kept as they are).
size_t CharBytes(unsigned char lead) {
  if (lead >= 0xF0 && lead < 0xF8) return 4;
  if (lead >= 0xE0) return lead < 0xF0 ? 3 : 1;
  if (lead >= 0xC0) return 2;
  return 1;
}

size_t CharAt(std::string_view s, size_t i) {
  size_t n = CharBytes(static_cast<unsigned char>(s[i]));
  return i + n <= s.size() ? n : s.size() - i;
}

bool StartsWithNoCase(std::string_view s, size_t i, std::string_view word) {
  if (s.size() - i < word.size()) return false;
  for (size_t k = 0; k < word.size(); ++k) {
    if (std::tolower(static_cast<unsigned char>(s[i + k])) !=
        std::tolower(static_cast<unsigned char>(word[k])))
      return false;
  }
  return true;
}

// Cuts the code at the semicolons that separate sections: not those inside
// quotes or brackets, nor one taken by \ _ or *. False for an unclosed quote
// or bracket.
bool SplitSections(std::string_view code, std::vector<std::string_view>* out) {
  size_t start = 0, i = 0;
  while (i < code.size()) {
    const char c = code[i];
    if (c == '"') {
      const size_t close = code.find('"', i + 1);
      if (close == std::string_view::npos) return false;
      i = close + 1;
    } else if (c == '[') {
      const size_t close = code.find(']', i + 1);
      if (close == std::string_view::npos) return false;
      i = close + 1;
    } else if (c == '\\' || c == '_' || c == '*') {
      ++i;
      if (i < code.size()) i += CharAt(code, i);
    } else if (c == ';') {
      out->push_back(code.substr(start, i - start));
      start = ++i;
    } else {
      i += CharAt(code, i);
    }
  }
  out->push_back(code.substr(start));
  return true;
}

void AddLiteral(std::vector<FormatToken>* tokens, std::string_view text) {
  if (!tokens->empty() && tokens->back().kind == FormatToken::kLiteral) {
    tokens->back().text.append(text);
    return;
  }
  FormatToken t;
  t.kind = FormatToken::kLiteral;
  t.text = std::string(text);
  tokens->push_back(std::move(t));
}

void Add(std::vector<FormatToken>* tokens, FormatToken::Kind kind, char ch = 0, int count = 0,
         std::string text = {}) {
  FormatToken t;
  t.kind = kind;
  t.ch = ch;
  t.count = count;
  t.text = std::move(text);
  tokens->push_back(std::move(t));
}

enum class Locale { kOther, kJapanese, kSystemDate, kSystemTime };

// The inside of [...]: a colour (skipped), a condition, a currency and
// locale tag, an elapsed time unit; anything else is skipped as well.
void TakeBracket(std::string_view inside, FormatSection* section, Locale* locale) {
  if (inside.empty()) return;
  const char c = inside[0];
  if (c == '$') {
    const size_t dash = inside.find('-');
    AddLiteral(&section->tokens,
               inside.substr(1, dash == std::string_view::npos ? inside.size() - 1 : dash - 1));
    if (dash == std::string_view::npos) return;
    std::string tag(inside.substr(dash + 1));
    for (char& ch : tag) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    if (tag == "F800" || tag == "X-SYSDATE") {
      *locale = Locale::kSystemDate;
    } else if (tag == "F400" || tag == "X-SYSTIME") {
      *locale = Locale::kSystemTime;
    } else if ((tag.size() >= 3 && tag.compare(tag.size() - 3, 3, "411") == 0) ||
               tag.rfind("JA", 0) == 0) {
      *locale = Locale::kJapanese;
      section->gannen = tag.find("GANNEN") != std::string::npos;
    }
    return;
  }
  if (inside.size() == 6 && StartsWithNoCase(inside, 0, "dbnum") && inside[5] >= '1' &&
      inside[5] <= '4') {
    section->dbNum = inside[5] - '0';
    return;
  }
  if (c == '<' || c == '>' || c == '=') {
    size_t n = 1;
    char op = c;
    if (inside.size() > 1 && c == '<' && inside[1] == '=')
      op = 'l', n = 2;
    else if (inside.size() > 1 && c == '>' && inside[1] == '=')
      op = 'g', n = 2;
    else if (inside.size() > 1 && c == '<' && inside[1] == '>')
      op = 'n', n = 2;
    std::string number(inside.substr(n));
    char* end = nullptr;
    const double bound = std::strtod(number.c_str(), &end);
    if (end == number.c_str()) return;
    section->op = op;
    section->bound = bound;
    return;
  }
  const char unit = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (unit == 'h' || unit == 'm' || unit == 's') {
    for (char ch : inside)
      if (std::tolower(static_cast<unsigned char>(ch)) != unit) return;
    Add(&section->tokens,
        unit == 'h'   ? FormatToken::kElapsedHours
        : unit == 'm' ? FormatToken::kElapsedMinutes
                      : FormatToken::kElapsedSeconds,
        0, static_cast<int>(inside.size()));
  }
}

size_t RunOf(std::string_view s, size_t i, char lower) {
  size_t n = 0;
  while (i + n < s.size() && std::tolower(static_cast<unsigned char>(s[i + n])) == lower) ++n;
  return n;
}

constexpr std::string_view kJapaneseAmPm = "午前/午後";

bool Tokenize(std::string_view s, FormatSection* section, Locale* locale) {
  auto& tokens = section->tokens;
  size_t i = 0;
  while (i < s.size()) {
    const char c = s[i];
    const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (c == '"') {
      const size_t close = s.find('"', i + 1);
      if (close == std::string_view::npos) return false;
      AddLiteral(&tokens, s.substr(i + 1, close - i - 1));
      i = close + 1;
    } else if (c == '\\' || c == '_' || c == '*') {
      ++i;
      if (i >= s.size()) continue;
      const size_t n = CharAt(s, i);
      // \x is x; _x takes the room of x, a space here; *x fills the rest of a
      // column with x, and a text has no column to fill.
      if (c == '\\') AddLiteral(&tokens, s.substr(i, n));
      if (c == '_') AddLiteral(&tokens, " ");
      i += n;
    } else if (c == '[') {
      const size_t close = s.find(']', i + 1);
      if (close == std::string_view::npos) return false;
      TakeBracket(s.substr(i + 1, close - i - 1), section, locale);
      i = close + 1;
    } else if (c == '0' || c == '#' || c == '?') {
      Add(&tokens, FormatToken::kDigit, c);
      ++i;
    } else if (c == '.') {
      Add(&tokens, FormatToken::kPoint);
      ++i;
    } else if (c == ',') {
      Add(&tokens, FormatToken::kComma);
      ++i;
    } else if (c == '%') {
      Add(&tokens, FormatToken::kPercent);
      ++i;
    } else if (c == '/') {
      Add(&tokens, FormatToken::kSlash);
      ++i;
      // A fixed denominator: the digits written after the bar (a fraction's
      // own 0 placeholders would not start with 1-9).
      if (i < s.size() && s[i] >= '1' && s[i] <= '9') {
        int value = 0, n = 0;
        while (i < s.size() && n < 9 && std::isdigit(static_cast<unsigned char>(s[i])))
          value = value * 10 + (s[i++] - '0'), ++n;
        Add(&tokens, FormatToken::kDenominator, 0, value);
      }
    } else if (c == '@') {
      Add(&tokens, FormatToken::kText);
      ++i;
    } else if (lower == 'e' && i + 1 < s.size() && (s[i + 1] == '+' || s[i + 1] == '-')) {
      Add(&tokens, FormatToken::kExponent, s[i + 1], 0, std::string(1, c));
      i += 2;
    } else if (StartsWithNoCase(s, i, "general")) {
      Add(&tokens, FormatToken::kGeneral);
      i += 7;
    } else if (StartsWithNoCase(s, i, "am/pm") || StartsWithNoCase(s, i, "a/p")) {
      const size_t n = StartsWithNoCase(s, i, "am/pm") ? 5 : 3;
      Add(&tokens, FormatToken::kAmPm, 0, 0, std::string(s.substr(i, n)));
      i += n;
    } else if (s.substr(i, kJapaneseAmPm.size()) == kJapaneseAmPm) {
      Add(&tokens, FormatToken::kAmPm, 0, 0, std::string(kJapaneseAmPm));
      i += kJapaneseAmPm.size();
    } else if (lower == 'y' || lower == 'm' || lower == 'd' || lower == 'h' || lower == 's' ||
               lower == 'g' || lower == 'e') {
      const size_t n = RunOf(s, i, lower);
      const FormatToken::Kind kind = lower == 'y'   ? FormatToken::kYear
                                     : lower == 'm' ? FormatToken::kMonth
                                     : lower == 'd' ? FormatToken::kDay
                                     : lower == 'h' ? FormatToken::kHour
                                     : lower == 's' ? FormatToken::kSecond
                                     : lower == 'g' ? FormatToken::kEra
                                                    : FormatToken::kEraYear;
      Add(&tokens, kind, 0, static_cast<int>(n));
      i += n;
    } else if ((lower == 'a' && RunOf(s, i, 'a') >= 3) || (lower == 'b' && RunOf(s, i, 'b') >= 2)) {
      const size_t n = RunOf(s, i, lower);
      Add(&tokens, lower == 'a' ? FormatToken::kWeekday : FormatToken::kBuddhistYear, 0,
          static_cast<int>(n));
      i += n;
    } else {
      const size_t n = CharAt(s, i);
      AddLiteral(&tokens, s.substr(i, n));
      i += n;
    }
  }
  return true;
}

bool IsDateToken(FormatToken::Kind k) { return k >= FormatToken::kYear; }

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
      AddLiteral(&out, t.text);
    } else {
      out.push_back(std::move(t));
    }
  }
  // m and mm are minutes after an hour or before a second.
  for (size_t i = 0; i < out.size(); ++i) {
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
      ToLiteral(&t);
    }
  }
}

void LayOutNumber(FormatSection* section) {
  auto& tokens = section->tokens;
  size_t slash = tokens.size();
  for (size_t i = 0; i < tokens.size(); ++i) {
    if (tokens[i].kind != FormatToken::kSlash) continue;
    const bool digitsBefore = i > 0 && tokens[i - 1].kind == FormatToken::kDigit;
    const bool denominatorAfter =
        i + 1 < tokens.size() && (tokens[i + 1].kind == FormatToken::kDigit ||
                                  tokens[i + 1].kind == FormatToken::kDenominator);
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
        if (part == kIntegerPart)
          part = kDecimals;
        else
          ToLiteral(&t);
        break;
      case FormatToken::kExponent:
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
  Locale locale = Locale::kOther;
  if (!Tokenize(text, section, &locale)) return false;
  if (locale == Locale::kSystemDate || locale == Locale::kSystemTime) {
    // The system's long date or time, as a Japanese system writes them.
    FormatSection system;
    Locale ignored;
    Tokenize(locale == Locale::kSystemDate ? "yyyy\"年\"m\"月\"d\"日\"" : "h:mm:ss", &system,
             &ignored);
    section->tokens = std::move(system.tokens);
  }
  section->japanese = locale == Locale::kJapanese;
  bool date = false, general = false, text_ = false;
  for (const FormatToken& t : section->tokens) {
    date |= IsDateToken(t.kind);
    general |= t.kind == FormatToken::kGeneral;
    text_ |= t.kind == FormatToken::kText;
  }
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
  if (!SplitSections(code, &parts) || parts.size() > 4) return result;
  for (std::string_view part : parts) {
    FormatSection section;
    if (!ParseSection(part, &section)) return {};
    result.sections.push_back(std::move(section));
  }
  return result;
}

}  // namespace mrv
