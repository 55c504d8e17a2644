// The files of a dictd dictionary (as FreeDict ships them): the .index, one
// line per headword of "headword TAB offset TAB length" (offset and length
// in dictd's base64: the digits A-Z a-z 0-9 + /, most significant first),
// and the .dict or .dict.dz holding the articles.
//
// Lines whose headword starts with "00-database-" (or "00database", as
// dictfmt writes it with -a) describe the dictionary and are no headwords:
// 00-database-utf8 says the file is UTF-8 (else it is Latin-1),
// 00-database-short holds its name.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/status.h"

namespace mrv {

// dictd's base64 number; false for an empty text, a character outside the
// alphabet, or a value beyond 2^63.
bool DecodeDictdNumber(std::string_view text, uint64_t* value);

struct DictdWord {
  std::string word;  // UTF-8 (Latin-1 files converted)
  uint64_t offset = 0;
  uint64_t size = 0;
  int64_t line = 0;  // 1-based line of the index
};

struct DictdIndex {
  std::vector<DictdWord> words;  // headwords in file order, descriptions left out
  bool utf8 = false;
  // The description entries by their name after the prefix ("short",
  // "utf8", "info", ...), as read.
  std::vector<DictdWord> descriptions;
};

// Parses the .index bytes. Fails, naming the file and line, for a line
// without its three TAB-separated fields, an offset or length that is not
// base64, and (in a UTF-8 index) a headword that is not UTF-8. Empty lines
// and lines with an empty headword give nothing.
Status ParseDictdIndex(std::string_view bytes, const std::string& name, DictdIndex* index);

// The description's name when word is one ("short" for
// "00-database-short" and "00databaseshort"), else "".
std::string_view DictdDescriptionName(std::string_view word);

// The dictionary's name from the article of 00-database-short: its first
// line, without the key that dictfmt puts in front ("00-database-short"),
// blanks trimmed.
std::string DictdShortName(std::string_view article);

// The paths of a dictionary's files from either of them (.index, .dict,
// .dict.dz); a path ending in none of these is taken for the index, its
// article file named without its last extension.
struct DictdPaths {
  std::string index, dict;  // dict: the one that exists (.dict first)
  std::string base;
};
DictdPaths FindDictdFiles(const std::string& anyPath);

}  // namespace mrv
