/*
 * Builds a dictionary's files in memory from a spec and then writes them side by side under one
 * base path. Articles are laid out first, since index entries need their offsets; sorting the
 * entries then fixes the positions that synonyms refer to, and the .ifo text comes last because it
 * states the finished index's size. Separate helpers make dictd index lines and compress a file
 * through an external program.
 */
#include "tests/support/stardict_test_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>

#include "tests/support/text_import_support.h"

namespace mrv::testing {
namespace {

void PutBe(std::string& out, uint64_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// Bytes outside A-Z stay as they are, so UTF-8 sequences survive.
std::string Folded(const std::string& s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// Raw bytes break ties between words equal after folding: "Apple" precedes "apple", and both
// precede "Bat".
bool StarDictLess(const std::string& a, const std::string& b) {
  std::string fa = Folded(a), fb = Folded(b);
  return fa != fb ? fa < fb : a < b;
}

}  // namespace

std::string WriteStarDict(const std::string& folder, const std::string& name,
                          const StarDictSpec& spec) {
  const std::string base = folder + "/" + name;
  std::string dict;
  struct Entry {
    std::string word;
    uint64_t offset, size;
    uint32_t article;
  };
  std::vector<Entry> entries;
  for (uint32_t a = 0; a < spec.articles.size(); ++a) {
    const StarDictArticleSpec& article = spec.articles[a];
    // All words of an article share one offset and size, so the offset must be read before the
    // data is appended.
    for (const std::string& w : article.words)
      entries.push_back({w, dict.size(), article.data.size(), a});
    dict += article.data;
  }
  std::stable_sort(entries.begin(), entries.end(),
                   [](const Entry& x, const Entry& y) { return StarDictLess(x.word, y.word); });
  std::string idx;
  std::map<uint32_t, uint32_t> firstEntryOf;
  for (uint32_t i = 0; i < entries.size(); ++i) {
    // emplace keeps the first position seen, so a synonym points to its article's earliest entry
    // in sorted order.
    firstEntryOf.emplace(entries[i].article, i);
    idx += entries[i].word;
    idx.push_back('\0');
    PutBe(idx, entries[i].offset, spec.offsetBits / 8);
    PutBe(idx, entries[i].size, 4);
  }
  std::string syn;
  // Synonyms keep the order given; at() throws for an article without words.
  for (const auto& [word, article] : spec.synonyms) {
    syn += word;
    syn.push_back('\0');
    PutBe(syn, firstEntryOf.at(article), 4);
  }
  std::string ifo = "StarDict's dict ifo file\nversion=" + spec.version +
                    "\nbookname=" + spec.bookname +
                    "\nwordcount=" + std::to_string(entries.size()) +
                    "\nidxfilesize=" + std::to_string(idx.size()) + "\n";
  if (spec.offsetBits == 64) ifo += "idxoffsetbits=64\n";
  if (!spec.sametypesequence.empty()) ifo += "sametypesequence=" + spec.sametypesequence + "\n";
  if (!spec.synonyms.empty()) ifo += "synwordcount=" + std::to_string(spec.synonyms.size()) + "\n";
  ifo += spec.extraIfoLines;
  WriteFileBytes(base + ".ifo", ifo);
  WriteFileBytes(base + ".idx", idx);
  WriteFileBytes(base + ".dict", dict);
  if (!spec.synonyms.empty()) WriteFileBytes(base + ".syn", syn);
  return base;
}

std::string DictdNumber(uint64_t value) {
  static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  // Runs at least once, so 0 gives "A"; 64 gives "BA".
  do {
    out.insert(out.begin(), kDigits[value & 63]);
    value >>= 6;
  } while (value);
  return out;
}

std::string DictdIndexLine(const std::string& word, uint64_t offset, uint64_t size) {
  return word + "\t" + DictdNumber(offset) + "\t" + DictdNumber(size) + "\n";
}

void Dictzip(const std::string& path) {
  const std::string command = "dictzip '" + path + "'";
  // A failed ASSERT_EQ leaves only this function; the calling test continues.
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

}  // namespace mrv::testing
