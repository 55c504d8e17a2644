#include "importers/number_format_tokens.h"

#include <cctype>
#include <cstdlib>

#include "platform/ascii.h"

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

// The length is cut at the end of `s`, so a character broken off there still gives 1 or more and
// the scanning loops move on. `i` must be inside `s`.
size_t CharAt(std::string_view s, size_t i) {
  size_t n = CharBytes(static_cast<unsigned char>(s[i]));
  return i + n <= s.size() ? n : s.size() - i;
}

bool StartsWithNoCase(std::string_view s, size_t i, std::string_view word) {
  return s.size() - i >= word.size() &&
         platform::EqualsIgnoringAsciiCase(s.substr(i, word.size()), word);
}

}  // namespace

bool SplitFormatSections(std::string_view code, std::vector<std::string_view>* out) {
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
      // The marker and the whole character after it are passed together, so the semicolon in \;
      // starts no section.
      ++i;
      if (i < code.size()) i += CharAt(code, i);
    } else if (c == ';') {
      out->push_back(code.substr(start, i - start));
      start = ++i;
    } else {
      i += CharAt(code, i);
    }
  }
  // The last section has no semicolon behind it and is added even when empty: "0;" gives "0" and
  // "", and an empty code gives one empty section.
  out->push_back(code.substr(start));
  return true;
}

// An empty `text` still makes a token when no literal stands before it, as "" in a code does.
void AppendLiteral(std::vector<FormatToken>* tokens, std::string_view text) {
  if (!tokens->empty() && tokens->back().kind == FormatToken::kLiteral) {
    tokens->back().text.append(text);
    return;
  }
  FormatToken t;
  t.kind = FormatToken::kLiteral;
  t.text = std::string(text);
  tokens->push_back(std::move(t));
}

namespace {

// Never merges, unlike AppendLiteral: "#,##0" becomes five tokens.
void Add(std::vector<FormatToken>* tokens, FormatToken::Kind kind, char ch = 0, int count = 0,
         std::string text = {}) {
  FormatToken t;
  t.kind = kind;
  t.ch = ch;
  t.count = count;
  t.text = std::move(text);
  tokens->push_back(std::move(t));
}

// The inside of [...]: a colour (skipped), a condition, a currency and
// locale tag, an elapsed time unit; anything else is skipped as well.
void TakeBracket(std::string_view inside, FormatSection* section, FormatLocale* locale) {
  if (inside.empty()) return;
  const char c = inside[0];
  if (c == '$') {
    const size_t dash = inside.find('-');
    // The symbol lies between $ and the first dash: "$¥-411" gives ¥ and the tag 411. A later dash
    // stays in the tag, which is what lets X-SYSDATE match.
    AppendLiteral(&section->tokens,
                  inside.substr(1, dash == std::string_view::npos ? inside.size() - 1 : dash - 1));
    if (dash == std::string_view::npos) return;
    const std::string tag = platform::AsciiUpper(inside.substr(dash + 1));
    if (tag == "F800" || tag == "X-SYSDATE") {
      *locale = FormatLocale::kSystemDate;
    } else if (tag == "F400" || tag == "X-SYSTIME") {
      *locale = FormatLocale::kSystemTime;
    } else if ((tag.size() >= 3 && tag.compare(tag.size() - 3, 3, "411") == 0) ||
               tag.rfind("JA", 0) == 0) {
      *locale = FormatLocale::kJapanese;
      section->gannen = tag.find("GANNEN") != std::string::npos;
    } else if (!tag.empty()) {
      *locale = FormatLocale::kForeign;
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
    // Two-character operators get a letter (l, g, n), the others stand for themselves: ">=100" is
    // stored as op g and bound 100.
    char op = c;
    if (inside.size() > 1 && c == '<' && inside[1] == '=')
      op = 'l', n = 2;
    else if (inside.size() > 1 && c == '>' && inside[1] == '=')
      op = 'g', n = 2;
    else if (inside.size() > 1 && c == '<' && inside[1] == '>')
      op = 'n', n = 2;
    // strtod needs a terminated string, which a view into the code is not.
    std::string number(inside.substr(n));
    char* end = nullptr;
    const double bound = std::strtod(number.c_str(), &end);
    // Without a number the section keeps the condition it had; op and bound change only together.
    if (end == number.c_str()) return;
    section->op = op;
    section->bound = bound;
    return;
  }
  const char unit = platform::AsciiLower(c);
  if (unit == 'h' || unit == 'm' || unit == 's') {
    // Every letter must be the same unit, so "hh" counts 2 while "Magenta" fails at its second
    // letter.
    for (char ch : inside)
      if (platform::AsciiLower(ch) != unit) return;
    Add(&section->tokens,
        unit == 'h'   ? FormatToken::kElapsedHours
        : unit == 'm' ? FormatToken::kElapsedMinutes
                      : FormatToken::kElapsedSeconds,
        0, static_cast<int>(inside.size()));
  }
}

// `lower` must be a lower-case letter; both cases count, so "Mm" is a run of 2.
size_t RunOf(std::string_view s, size_t i, char lower) {
  size_t n = 0;
  while (i + n < s.size() && platform::AsciiLower(s[i + n]) == lower) ++n;
  return n;
}

constexpr std::string_view kJapaneseAmPm = "午前/午後";

}  // namespace

bool TokenizeFormatSection(std::string_view s, FormatSection* section, FormatLocale* locale) {
  auto& tokens = section->tokens;
  size_t i = 0;
  while (i < s.size()) {
    const char c = s[i];
    const char lower = platform::AsciiLower(c);
    if (c == '"') {
      const size_t close = s.find('"', i + 1);
      if (close == std::string_view::npos) return false;
      AppendLiteral(&tokens, s.substr(i + 1, close - i - 1));
      i = close + 1;
    } else if (c == '\\' || c == '_' || c == '*') {
      ++i;
      if (i >= s.size()) continue;
      const size_t n = CharAt(s, i);
      // \x is x; _x takes the room of x, a space here; *x fills the rest of a
      // column with x, and a text has no column to fill.
      if (c == '\\') AppendLiteral(&tokens, s.substr(i, n));
      if (c == '_') AppendLiteral(&tokens, " ");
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
        // Nine digits at most keep the value within an int; a tenth is left for the next turn of
        // the outer loop.
        int value = 0, n = 0;
        while (i < s.size() && n < 9 && std::isdigit(static_cast<unsigned char>(s[i])))
          value = value * 10 + (s[i++] - '0'), ++n;
        Add(&tokens, FormatToken::kDenominator, 0, value);
      }
    } else if (c == '@') {
      Add(&tokens, FormatToken::kText);
      ++i;
    } else if (lower == 'e' && i + 1 < s.size() && (s[i + 1] == '+' || s[i + 1] == '-')) {
      // Tested before the letter runs, which would take the E as an era year. The sign goes in
      // `ch`, the letter as written in `text`.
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
      // The run length is the token's count, so "yyyy" is one kYear of 4. Minutes are not told
      // from months here: the mm of "h:mm" is a kMonth.
      const size_t n = RunOf(s, i, lower);
      const FormatToken::Kind kind = lower == 'y'   ? FormatToken::kYear
                                     : lower == 'm' ? FormatToken::kMonth
                                     : lower == 'd' ? FormatToken::kDay
                                     : lower == 'h' ? FormatToken::kHour
                                     : lower == 's' ? FormatToken::kSecond
                                     : lower == 'g' ? FormatToken::kEra
                                                    : FormatToken::kEraYear;
      Add(&tokens, kind, 0, static_cast<int>(n));
      // Shorter runs fall through and become literals, so a single a or b is plain text.
      i += n;
    } else if ((lower == 'a' && RunOf(s, i, 'a') >= 3) || (lower == 'b' && RunOf(s, i, 'b') >= 2)) {
      const size_t n = RunOf(s, i, lower);
      Add(&tokens, lower == 'a' ? FormatToken::kWeekday : FormatToken::kBuddhistYear, 0,
          static_cast<int>(n));
      i += n;
    } else {
      const size_t n = CharAt(s, i);
      AppendLiteral(&tokens, s.substr(i, n));
      i += n;
    }
  }
  return true;
}

}  // namespace mrv
