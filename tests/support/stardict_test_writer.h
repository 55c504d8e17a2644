// Small StarDict and dictd dictionaries written by the tests themselves,
// byte by byte from the formats' descriptions, so that a reader's fault is
// not hidden by the same fault in a writer it shares code with.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace mrv::testing {

struct StarDictArticleSpec {
  std::vector<std::string>
      words;         // headwords of the article (the first one in the .idx, the rest too)
  std::string data;  // the article's bytes as stored
};

struct StarDictSpec {
  std::string version = "2.4.2";
  std::string bookname = "Test Dictionary";
  std::string sametypesequence = "m";
  int offsetBits = 32;
  std::vector<StarDictArticleSpec> articles;
  // Synonyms: text and the article number (index into articles; the .idx
  // entry of its first word).
  std::vector<std::pair<std::string, uint32_t>> synonyms;
  std::string extraIfoLines;  // appended to the .ifo as they are
};

// The .idx entries are sorted the way StarDict sorts (ASCII case folded,
// then byte order); returns the base path (folder/name). Writes .ifo, .idx,
// .dict and, with synonyms, .syn.
std::string WriteStarDict(const std::string& folder, const std::string& name,
                          const StarDictSpec& spec);

// A dictd index line for a headword and the article at [offset, offset+size).
std::string DictdIndexLine(const std::string& word, uint64_t offset, uint64_t size);
// dictd's base64 number.
std::string DictdNumber(uint64_t value);

// Runs the dictzip program on path (which becomes path.dz); fails the test
// when it cannot.
void Dictzip(const std::string& path);

}  // namespace mrv::testing
