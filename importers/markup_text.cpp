/*
 * Turns HTML or Pango markup into plain text in one forward scan, without building a tree. The
 * scan feeds text runs, decoded references, blanks and break requests to a collector that holds
 * breaks back until more text arrives. Inside the collector a break is a lone LF; CR LF appears
 * only when the finished text is normalised at the end, a step that can also be called alone on
 * text without markup. Reference decoding can likewise be used on its own and reports the bytes it
 * consumed, where 0 tells the scan to write the '&' as text. Only ASCII bytes steer the scan, so
 * multi-byte UTF-8 characters pass through whole.
 */
#include "importers/markup_text.h"

#include <algorithm>
#include <charconv>

#include "platform/text_codec.h"

namespace mrv {
namespace {

struct NamedEntity {
  std::string_view name;
  char32_t code;
};

// Latin-1 from U+00A0 in code order; then the rest that dictionaries use.
constexpr std::string_view kLatin1Names[] = {
    "nbsp",   "iexcl",  "cent",   "pound",  "curren", "yen",    "brvbar", "sect",   "uml",
    "copy",   "ordf",   "laquo",  "not",    "shy",    "reg",    "macr",   "deg",    "plusmn",
    "sup2",   "sup3",   "acute",  "micro",  "para",   "middot", "cedil",  "sup1",   "ordm",
    "raquo",  "frac14", "frac12", "frac34", "iquest", "Agrave", "Aacute", "Acirc",  "Atilde",
    "Auml",   "Aring",  "AElig",  "Ccedil", "Egrave", "Eacute", "Ecirc",  "Euml",   "Igrave",
    "Iacute", "Icirc",  "Iuml",   "ETH",    "Ntilde", "Ograve", "Oacute", "Ocirc",  "Otilde",
    "Ouml",   "times",  "Oslash", "Ugrave", "Uacute", "Ucirc",  "Uuml",   "Yacute", "THORN",
    "szlig",  "agrave", "aacute", "acirc",  "atilde", "auml",   "aring",  "aelig",  "ccedil",
    "egrave", "eacute", "ecirc",  "euml",   "igrave", "iacute", "icirc",  "iuml",   "eth",
    "ntilde", "ograve", "oacute", "ocirc",  "otilde", "ouml",   "divide", "oslash", "ugrave",
    "uacute", "ucirc",  "uuml",   "yacute", "thorn",  "yuml"};

constexpr NamedEntity kOtherEntities[] = {
    {"amp", U'&'},          {"lt", U'<'},          {"gt", U'>'},         {"quot", U'"'},
    {"apos", U'\''},        {"OElig", U'\u0152'},  {"oelig", U'\u0153'}, {"Scaron", U'\u0160'},
    {"scaron", U'\u0161'},  {"Yuml", U'\u0178'},   {"fnof", U'\u0192'},  {"circ", U'\u02C6'},
    {"tilde", U'\u02DC'},   {"ensp", U'\u2002'},   {"emsp", U'\u2003'},  {"thinsp", U'\u2009'},
    {"zwnj", U'\u200C'},    {"zwj", U'\u200D'},    {"lrm", U'\u200E'},   {"rlm", U'\u200F'},
    {"ndash", U'\u2013'},   {"mdash", U'\u2014'},  {"lsquo", U'\u2018'}, {"rsquo", U'\u2019'},
    {"sbquo", U'\u201A'},   {"ldquo", U'\u201C'},  {"rdquo", U'\u201D'}, {"bdquo", U'\u201E'},
    {"dagger", U'\u2020'},  {"Dagger", U'\u2021'}, {"bull", U'\u2022'},  {"hellip", U'\u2026'},
    {"permil", U'\u2030'},  {"prime", U'\u2032'},  {"Prime", U'\u2033'}, {"lsaquo", U'\u2039'},
    {"rsaquo", U'\u203A'},  {"euro", U'\u20AC'},   {"trade", U'\u2122'}, {"larr", U'\u2190'},
    {"uarr", U'\u2191'},    {"rarr", U'\u2192'},   {"darr", U'\u2193'},  {"harr", U'\u2194'},
    {"rArr", U'\u21D2'},    {"hArr", U'\u21D4'},   {"minus", U'\u2212'}, {"asymp", U'\u2248'},
    {"ne", U'\u2260'},      {"le", U'\u2264'},     {"ge", U'\u2265'},    {"infin", U'\u221E'},
    {"alpha", U'\u03B1'},   {"beta", U'\u03B2'},   {"gamma", U'\u03B3'}, {"delta", U'\u03B4'},
    {"epsilon", U'\u03B5'}, {"lambda", U'\u03BB'}, {"mu", U'\u03BC'},    {"pi", U'\u03C0'},
    {"sigma", U'\u03C3'},   {"omega", U'\u03C9'},  {"loz", U'\u25CA'},   {"spades", U'\u2660'},
    {"clubs", U'\u2663'},   {"hearts", U'\u2665'}, {"diams", U'\u2666'}};

// The position in kLatin1Names is the code: "eacute" is at index 73, and 0xA0 + 73 = 0xE9.
// Inserting or removing a name there shifts all that follow. Matching is case-sensitive, since
// "Eacute" and "eacute" are different characters. *code is left untouched when the name is
// unknown.
bool FindEntity(std::string_view name, char32_t* code) {
  for (size_t i = 0; i < std::size(kLatin1Names); ++i) {
    if (kLatin1Names[i] == name) {
      *code = static_cast<char32_t>(0xA0 + i);
      return true;
    }
  }
  for (const NamedEntity& e : kOtherEntities) {
    if (e.name == name) {
      *code = e.code;
      return true;
    }
  }
  return false;
}

// Tests single bytes, so a no-break space (two bytes in UTF-8) is not blank and survives both
// collapsing and trimming.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; }

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = AsciiLower(c);
  return out;
}

// s lowered into buffer when it fits: the names this reader knows are all
// shorter; a longer one is none of them and gives "?" (a name it skips).
std::string_view LowerName(std::string_view s, char (&buffer)[16]) {
  // Names of up to 15 characters fit. The result points into buffer or at a literal, so buffer
  // must outlive it.
  if (s.size() >= sizeof buffer) return "?";
  for (size_t i = 0; i < s.size(); ++i) buffer[i] = AsciiLower(s[i]);
  return std::string_view(buffer, s.size());
}

bool IsBlockElement(std::string_view name) {
  static constexpr std::string_view kBlocks[] = {
      "p",      "div",    "li",         "ul",      "ol",    "dl",      "dt",
      "dd",     "tr",     "table",      "h1",      "h2",    "h3",      "h4",
      "h5",     "h6",     "blockquote", "pre",     "hr",    "section", "article",
      "header", "footer", "center",     "address", "tbody", "thead"};
  return std::find(std::begin(kBlocks), std::end(kBlocks), name) != std::end(kBlocks);
}

// Collects the text, with line breaks asked for lazily so that they never
// pile up.
class TextOut {
 public:
  void Text(std::string_view s) {
    // Empty text must not reach Flush, or it would write the pending breaks with nothing to follow
    // them.
    if (s.empty()) return;
    Flush();
    text_.append(s);
  }
  void Char(char c) {
    Flush();
    text_.push_back(c);
  }
  // A blank, unless the text already ends in white space.
  void Blank() {
    // With a break pending the blank is dropped, as it would otherwise end up at the end of the
    // old line or the start of the new one.
    if (!text_.empty() && !IsBlank(text_.back()) && pendingBreaks_ == 0) text_.push_back(' ');
  }
  // Explicit breaks add up, while Block only raises the count to one: "</p><p>" asks for one
  // break, "<br><br>" for two.
  void LineBreak() { ++pendingBreaks_; }
  // A block boundary: the next text starts a new line.
  void Block() { pendingBreaks_ = std::max(pendingBreaks_, 1); }
  // Breaks still pending here are never written, so closing tags at the end leave no empty lines.
  std::string Take() { return TextWithLineBreaks(text_); }

 private:
  void Flush() {
    // With no text yet the breaks are discarded, so leading block tags do not push the first line
    // down.
    if (pendingBreaks_ > 0 && !text_.empty()) {
      while (!text_.empty() && (text_.back() == ' ' || text_.back() == '\t')) text_.pop_back();
      // At most one empty line between parts; the first break may stand
      // right after an earlier one (a <br> after a block's end).
      size_t ending = 0;
      // Line feeds can already be in the text through a decoded reference such as "&#10;"; they
      // count towards the limit.
      for (size_t i = text_.size(); i > 0 && text_[i - 1] == '\n'; --i) ++ending;
      // Three pending breaks after "a" give 2 - 0 = 2 line feeds, thus one empty line. After
      // "a\n\n" one pending break gives 1 - 2 = -1 and the loop adds nothing; the cast to int is
      // what lets this go negative instead of wrapping.
      const int wanted =
          std::min(pendingBreaks_, 2) - static_cast<int>(std::min<size_t>(ending, 2));
      for (int i = 0; i < wanted; ++i) text_.push_back('\n');
    }
    pendingBreaks_ = 0;
  }
  std::string text_;
  int pendingBreaks_ = 0;
};

}  // namespace

size_t DecodeReference(std::string_view text, std::string* out) {
  if (text.size() < 3 || text[0] != '&') return 0;
  const size_t semi = text.find(';');
  // The limit keeps a bare '&' in prose from pairing with a semicolon far behind it.
  if (semi == std::string_view::npos || semi > 40) return 0;
  std::string_view body = text.substr(1, semi - 1);
  char32_t code = 0;
  if (body.size() >= 2 && body[0] == '#') {
    const bool hex = body[1] == 'x' || body[1] == 'X';
    std::string_view digits = body.substr(hex ? 2 : 1);
    uint32_t value = 0;
    auto [end, ec] =
        std::from_chars(digits.data(), digits.data() + digits.size(), value, hex ? 16 : 10);
    // All digits must be consumed, so "&#12a;" and "&#x;" are refused, as is a number too large
    // for 32 bits.
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size()) return 0;
    // Zero, surrogates and values beyond Unicode become the replacement character U+FFFD:
    // "&#1114112;" is 0x110000 and is replaced, not refused.
    if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) value = 0xFFFD;
    code = value;
  } else if (!FindEntity(body, &code)) {
    return 0;
  }
  platform::AppendUtf8(code, out);
  // The count includes the '&' and the semicolon: 5 for "&amp;".
  return semi + 1;
}

std::string TextWithLineBreaks(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  // Line by line, each without its trailing blanks and tabs.
  for (size_t i = 0;;) {
    size_t end = i;
    while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
    size_t kept = end;
    while (kept > i && (text[kept - 1] == ' ' || text[kept - 1] == '\t')) --kept;
    out.append(text.data() + i, kept - i);
    // Checked before a break is written, so the last line gets none. Text ending in a line feed
    // goes round once more with an empty line and stops here.
    if (end == text.size()) break;
    out.append("\r\n");
    // CR LF is stepped over as a pair; otherwise its LF would count as a second, empty line.
    i = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
  }
  size_t end = out.size();
  while (end > 0 && IsBlank(out[end - 1])) --end;
  out.resize(end);
  size_t begin = 0;
  while (begin < out.size() && IsBlank(out[begin])) ++begin;
  out.erase(0, begin);
  return out;
}

std::string MarkupToText(std::string_view m, Markup kind) {
  TextOut out;
  // Nesting depth of open <pre> elements; white space is kept while it is above zero.
  int pre = 0;
  size_t i = 0;
  while (i < m.size()) {
    const char c = m[i];
    if (c == '<') {
      // Comments come before the general tag case because they may contain '>'. One that is never
      // closed swallows the rest of the input.
      if (m.substr(i, 4) == "<!--") {
        size_t end = m.find("-->", i + 4);
        i = end == std::string_view::npos ? m.size() : end + 3;
        continue;
      }
      const size_t close = m.find('>', i + 1);
      if (close == std::string_view::npos) {
        // A "<" that opens no tag reads as itself.
        out.Char('<');
        ++i;
        continue;
      }
      std::string_view tag = m.substr(i + 1, close - i - 1);
      // Moved past the tag before its name is looked at, so each continue below resumes behind it.
      i = close + 1;
      const bool closing = !tag.empty() && tag[0] == '/';
      if (closing) tag.remove_prefix(1);
      // Stopping at '/' as well as at a blank makes "<br/>" and "<br />" both read as "br".
      size_t nameEnd = 0;
      while (nameEnd < tag.size() && !IsBlank(tag[nameEnd]) && tag[nameEnd] != '/') ++nameEnd;
      char nameBuffer[16];
      const std::string_view name = LowerName(tag.substr(0, nameEnd), nameBuffer);
      if (name.empty() || name[0] == '!' || name[0] == '?') continue;
      if (!closing && (name == "script" || name == "style")) {
        // Their content is code, not text; it ends at the matching close tag.
        const std::string end = "</" + std::string(name);
        size_t at = i;
        while (true) {
          at = m.find("</", at);
          // Compared in lower case, so "</SCRIPT>" ends a "<script>". Any other "</" inside the
          // content is stepped over.
          if (at == std::string_view::npos || Lower(m.substr(at, end.size())) == end) break;
          at += 2;
        }
        if (at == std::string_view::npos) {
          i = m.size();
        } else {
          size_t gt = m.find('>', at);
          i = gt == std::string_view::npos ? m.size() : gt + 1;
        }
        continue;
      }
      if (name == "br") {
        out.LineBreak();
      } else if (IsBlockElement(name)) {
        out.Block();
        // Clamping at 0 matters for a stray "</pre>": at -1, the next "<pre>" would only reach 0
        // and its white space would be collapsed.
        if (name == "pre") pre = std::max(0, pre + (closing ? -1 : 1));
      } else if (name == "td" || name == "th") {
        // Separates cells of a row: "<td>a</td><td>b</td>" gives "a b". The first cell adds no
        // blank, because the row's start has left a break pending.
        if (!closing) out.Blank();
      }
      continue;
    }
    if (c == '&') {
      std::string decoded;
      if (size_t n = DecodeReference(m.substr(i), &decoded)) {
        // The decoded character goes straight to the output and is not scanned again, so
        // "&amp;lt;" gives the text "&lt;" and not "<".
        out.Text(decoded);
        i += n;
        continue;
      }
      out.Char('&');
      ++i;
      continue;
    }
    if (kind == Markup::kHtml && pre == 0 && IsBlank(c)) {
      while (i < m.size() && IsBlank(m[i])) ++i;
      out.Blank();
      continue;
    }
    // Reached by line ends in Pango or inside <pre>. For CR LF the CR is skipped further down and
    // the LF alone asks for the break, so the pair counts once.
    if (c == '\n' || (c == '\r' && !(i + 1 < m.size() && m[i + 1] == '\n'))) {
      out.LineBreak();
      ++i;
      continue;
    }
    if (c == '\r') {
      ++i;
      continue;
    }
    size_t run = i;
    // Each character that stops the run has its own branch above, so the run takes at least one
    // byte. A stop character added here without such a branch would leave i unchanged and loop
    // forever.
    while (run < m.size() && m[run] != '<' && m[run] != '&' && m[run] != '\n' && m[run] != '\r' &&
           (kind == Markup::kPango || pre > 0 || !IsBlank(m[run])))
      ++run;
    out.Text(m.substr(i, run - i));
    i = run;
  }
  return out.Take();
}

}  // namespace mrv
