// Glossaries in plain text, one entry a line:
// - tab-separated: "headword TAB meaning"; in the meaning "\n" is a line
//   break, "\t" a tab and "\\" a backslash (other backslashes stay); lines
//   starting with "#" and empty lines are skipped;
// - CSV (RFC 4180): fields separated by commas, a field in quotation marks
//   may hold commas, line breaks and doubled quotation marks; the first
//   field is the headword, the second the meaning, further non-empty fields
//   follow the meaning on lines of their own.
// Lines without a meaning field (no TAB; a CSV record of one field) and
// entries with an empty headword give nothing and are counted.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/file_io.h"
#include "platform/status.h"

namespace mrv {

enum class TextTable { kTab, kCsv };

// A source's text as UTF-8: a UTF-8 file (byte-order mark or not) as it
// lies, a UTF-16 file with its byte-order mark converted into *converted.
// Fails, naming the file, line and byte offset, for bytes that are not
// well-formed UTF-8 (or unpaired UTF-16 surrogates).
Status TextTableUtf8(const platform::FileBytes& bytes, const std::string& name,
                     std::string* converted, std::string_view* text);

struct TextTableEntry {
  std::string word, meaning;  // meaning with CR LF line breaks
  int64_t line = 0;           // 1-based line where the entry starts
  int64_t offset = 0;         // and its byte offset in the text
};
struct TextTableCounts {
  int64_t entries = 0;
  int64_t skipped = 0;       // lines or records without a meaning field or headword
  int64_t firstSkipped = 0;  // its line, 0 when none
};

// Reads the entries of UTF-8 text. onEntry returns false to stop early
// (the result is then OK). Fails, naming the file and line, for a CSV
// field whose quotation mark is never closed.
Status ReadTextTable(std::string_view text, TextTable kind, const std::string& name,
                     const std::function<bool(TextTableEntry&)>& onEntry,
                     TextTableCounts* counts = nullptr);

// The meaning of a tab-separated line with its escapes resolved.
std::string UnescapeTabMeaning(std::string_view text);

}  // namespace mrv
