/*
 * Turns a plain-text glossary into headword and meaning pairs, handed one at a time to a callback.
 * TextTableUtf8 comes first and yields a view of well-formed UTF-8, which ReadTextTable then
 * splits as tab-separated lines or CSV records. That view points into the file's bytes or into the
 * caller's converted string, so its owner must outlive the reading. Malformed text ends the work
 * with a Status giving the position, while entries lacking a headword or a meaning field are only
 * counted.
 */
#include "importers/text_table.h"

#include <algorithm>

#include "importers/markup_text.h"
#include "importers/utf8_check.h"
#include "platform/text_codec.h"
#include "platform/translation.h"

namespace mrv {
namespace {

// The line is one more than the number of LFs before `at`, which must therefore not lie beyond the
// end of text.
Status BadText(const std::string& name, std::string_view text, size_t at, const char* what) {
  const int64_t line =
      std::count(text.begin(), text.begin() + static_cast<ptrdiff_t>(at), '\n') + 1;
  return Status::Error(StatusCode::kCorrupt,
                       Format(Tr("{1} ({2}行目, バイト位置 {3}): {4}"), name, line, at, what),
                       static_cast<int64_t>(at));
}

// Cuts only the end; blanks in front stay unless the caller removes them.
void Trim(std::string_view& s) {
  while (!s.empty() && (s.back() == '\r' || s.back() == ' ')) s.remove_suffix(1);
}

}  // namespace

Status TextTableUtf8(const platform::FileBytes& bytes, const std::string& name,
                     std::string* converted, std::string_view* text) {
  std::string_view b = bytes.view();
  const bool le = b.substr(0, 2) == "\xFF\xFE", be = b.substr(0, 2) == "\xFE\xFF";
  if (le || be) {
    converted->clear();
    // A two-byte unit becomes at most three bytes of UTF-8 and a four-byte surrogate pair becomes
    // four, so this is enough without growing.
    converted->reserve(b.size() * 3 / 2);
    for (size_t i = 2; i + 1 < b.size();) {
      auto unit = [&](size_t at) -> char16_t {
        const uint8_t x = static_cast<uint8_t>(b[at]), y = static_cast<uint8_t>(b[at + 1]);
        return static_cast<char16_t>(le ? x | (y << 8) : (x << 8) | y);
      };
      char32_t c = unit(i);
      size_t used = 2;
      if (c >= 0xD800 && c <= 0xDBFF && i + 3 < b.size() && unit(i + 2) >= 0xDC00 &&
          unit(i + 2) <= 0xDFFF) {
        // Each surrogate carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
        c = 0x10000 + ((c - 0xD800) << 10) + (unit(i + 2) - 0xDC00);
        used = 4;
      } else if (c >= 0xD800 && c <= 0xDFFF) {
        // Counted in the converted text, because in UTF-16 a byte 0A can also be half of another
        // character.
        const int64_t line = std::count(converted->begin(), converted->end(), '\n') + 1;
        return Status::Error(StatusCode::kCorrupt,
                             Format(Tr("{1} ({2}行目, バイト位置 {3}): UTF-16として正しくない文字 "
                                       "(対になっていないサロゲート) があります"),
                                    name, line, i),
                             static_cast<int64_t>(i));
      }
      platform::AppendUtf8(c, converted);
      i += used;
    }
    *text = *converted;
    return Status::Ok();
  }
  if (b.substr(0, 3) == "\xEF\xBB\xBF") b.remove_prefix(3);
  if (size_t bad = FirstInvalidUtf8(b); bad != std::string_view::npos) {
    // Adds back the mark cut off above, so the position is one in the file: byte 10 of b is byte
    // 13 there.
    const size_t at = bad + (bytes.view().size() - b.size());
    return BadText(name, bytes.view(), at, Tr("UTF-8として正しくないバイトがあります"));
  }
  *text = b;
  return Status::Ok();
}

// Each escape is consumed as a pair, so the second backslash of a doubled one cannot start
// another: two backslashes and "n" give one backslash and "n", not a line break. A backslash at
// the very end is kept.
std::string UnescapeTabMeaning(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size()) {
      const char next = text[i + 1];
      if (next == 'n') {
        out.append("\r\n");
        ++i;
        continue;
      }
      if (next == 't' || next == '\\') {
        out.push_back(next == 't' ? '\t' : '\\');
        ++i;
        continue;
      }
    }
    out.push_back(text[i]);
  }
  return out;
}

Status ReadTextTable(std::string_view text, TextTable kind, const std::string& name,
                     const std::function<bool(TextTableEntry&)>& onEntry, TextTableCounts* counts) {
  TextTableCounts local;
  TextTableCounts& c = counts ? *counts : local;
  // Clears what an earlier run left in the caller's counts.
  c = TextTableCounts();
  auto skip = [&](int64_t line) {
    if (c.skipped++ == 0) c.firstSkipped = line;
  };
  // One object serves all entries; its four fields are set anew before each call, so onEntry may
  // move the strings out.
  TextTableEntry entry;
  int64_t line = 0;
  size_t pos = 0;
  if (kind == TextTable::kTab) {
    while (pos < text.size()) {
      const size_t lineStart = pos;
      const size_t lf = text.find('\n', pos);
      std::string_view l =
          text.substr(pos, lf == std::string_view::npos ? std::string_view::npos : lf - pos);
      pos = lf == std::string_view::npos ? text.size() : lf + 1;
      ++line;
      if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
      if (l.empty() || l[0] == '#') continue;
      const size_t tab = l.find('\t');
      // Without a tab this takes the whole line, which the test below rejects, so tab + 1 is used
      // only with a tab that was found.
      std::string_view word = l.substr(0, tab);
      Trim(word);
      if (tab == std::string_view::npos || word.empty()) {
        skip(line);
        continue;
      }
      entry.word = word;
      entry.meaning = TextWithLineBreaks(UnescapeTabMeaning(l.substr(tab + 1)));
      entry.line = line;
      entry.offset = static_cast<int64_t>(lineStart);
      // Counted before the call, so the entry at which onEntry stops is included.
      ++c.entries;
      if (!onEntry(entry)) return Status::Ok();
    }
    return Status::Ok();
  }
  // CSV: a record may span lines inside quotation marks.
  std::vector<std::string> fields;
  // Here line follows the LFs consumed, not the records, since a quoted field can hold several;
  // recordLine keeps where the record began.
  line = 1;
  while (pos < text.size()) {
    const int64_t recordLine = line;
    const size_t recordStart = pos;
    fields.clear();
    bool endOfRecord = false;
    while (!endOfRecord) {
      std::string field;
      if (pos < text.size() && text[pos] == '"') {
        // Kept for the error message: an unclosed mark is noticed only at the end of the text, far
        // from its cause.
        const size_t open = pos++;
        while (true) {
          const size_t q = text.find('"', pos);
          if (q == std::string_view::npos)
            return BadText(name, text, open, Tr("引用符 (\") で始まる欄が閉じられていません"));
          std::string_view part = text.substr(pos, q - pos);
          line += std::count(part.begin(), part.end(), '\n');
          field.append(part);
          pos = q + 1;
          // A doubled mark stands for one and the field goes on: "a""b" in the file gives a"b.
          if (pos < text.size() && text[pos] == '"') {
            field.push_back('"');
            ++pos;
            continue;
          }
          break;
        }
        // Anything between the closing mark and the separator is kept.
        while (pos < text.size() && text[pos] != ',' && text[pos] != '\n')
          field.push_back(text[pos++]);
      } else {
        const size_t end = text.find_first_of(",\n", pos);
        field.append(
            text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos));
        pos = end == std::string_view::npos ? text.size() : end;
      }
      // This CR belongs to the line end; one in front of a comma stays in the field.
      if (!field.empty() && field.back() == '\r' && (pos >= text.size() || text[pos] == '\n'))
        field.pop_back();
      fields.push_back(std::move(field));
      if (pos >= text.size()) {
        endOfRecord = true;
      } else if (text[pos] == '\n') {
        ++pos;
        ++line;
        endOfRecord = true;
      } else {
        // A comma at the very end of the text still brings one more round, which adds an empty
        // field, so "a," has two fields and is not skipped.
        ++pos;  // the comma
      }
    }
    if (fields.size() == 1 && fields[0].empty()) continue;  // an empty line
    std::string_view word = fields[0];
    Trim(word);
    while (!word.empty() && word.front() == ' ') word.remove_prefix(1);
    if (fields.size() < 2 || word.empty()) {
      skip(recordLine);
      continue;
    }
    entry.word = word;
    std::string meaning = fields[1];
    for (size_t i = 2; i < fields.size(); ++i) {
      if (fields[i].empty()) continue;
      meaning.append("\n").append(fields[i]);
    }
    entry.meaning = TextWithLineBreaks(meaning);
    entry.line = recordLine;
    entry.offset = static_cast<int64_t>(recordStart);
    ++c.entries;
    if (!onEntry(entry)) return Status::Ok();
  }
  return Status::Ok();
}

}  // namespace mrv
