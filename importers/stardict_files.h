// The files of a StarDict dictionary (versions 2.4.2 and 3.0.0):
// - .ifo: the text "StarDict's dict ifo file" on the first line, then
//   key=value lines (bookname, wordcount, idxfilesize, idxoffsetbits,
//   sametypesequence, synwordcount, lang, ...);
// - .idx (or .idx.gz): per headword its UTF-8 text, NUL, then the offset
//   (32 or 64 bits, big-endian, as idxoffsetbits says) and the 32-bit size
//   of its article in the .dict file;
// - .syn (optional): per synonym its UTF-8 text, NUL, and the 32-bit
//   big-endian number of the .idx entry whose article it shares;
// - .dict or .dict.dz: the articles (importers/dict_data.h).
// The readers check every count and length against the files and fail with
// the file, the byte offset and what is wrong.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/status.h"

namespace mrv {

inline constexpr std::string_view kStarDictIfoMagic = "StarDict's dict ifo file";

struct StarDictInfo {
  std::string version;
  std::string bookname;
  int64_t wordcount = -1;
  int64_t synwordcount = 0;
  int64_t idxfilesize = -1;
  int idxoffsetbits = 32;
  std::string sametypesequence;
  std::string lang;  // e.g. "en-ru" (3.0.0 dictionaries may give it)
};

// Parses the .ifo text; fails when its first line is not the magic, when
// wordcount or idxfilesize is missing or not a number, or when the version
// or idxoffsetbits is one this reader does not know.
Status ParseStarDictIfo(std::string_view text, const std::string& name, StarDictInfo* info);

struct StarDictWord {
  std::string word;  // UTF-8 as in the file
  uint64_t offset = 0;
  uint32_t size = 0;
};

// Parses .idx bytes holding exactly wordcount entries of offsetBits-bit
// offsets; fails for a truncated entry, for bytes after the last one, for
// another number of entries, and for a headword that is not UTF-8.
Status ParseStarDictIdx(std::string_view bytes, int offsetBits, int64_t wordcount,
                        const std::string& name, std::vector<StarDictWord>* words);

struct StarDictSynonym {
  std::string word;
  uint32_t entry = 0;  // index into the .idx entries
};
// Parses .syn bytes; each synonym names an entry below idxCount.
Status ParseStarDictSyn(std::string_view bytes, size_t idxCount, int64_t synwordcount,
                        const std::string& name, std::vector<StarDictSynonym>* synonyms);

// One field of an article: its type letter and its bytes.
struct StarDictField {
  char type = 0;
  std::string_view data;
};
// Splits an article into its fields: by sametypesequence when it is given
// (the last field then runs to the article's end, without terminator or
// size), else by the type letter in front of each field. Lower-case types
// are NUL-terminated texts, upper-case ones a 32-bit big-endian size and
// the data. Fails for a field running past the article.
Status SplitStarDictArticle(std::string_view article, std::string_view sametypesequence,
                            std::vector<StarDictField>* fields);

// The paths of a dictionary's files from the path of any of them (.ifo,
// .idx, .idx.gz, .dict, .dict.dz, .syn); a path ending in none of these is
// taken for the .ifo, its companions named without its last extension.
struct StarDictPaths {
  std::string ifo, idx, dict, syn;  // idx, dict, syn: the ones that exist
  std::string base;                 // path without the extension
};
StarDictPaths FindStarDictFiles(const std::string& anyPath);

}  // namespace mrv
