// libFuzzer target: any bytes as the files of a StarDict dictionary. The
// same bytes are read as an .ifo, as an .idx (32- or 64-bit offsets, by the
// first byte), as a .syn, and as the .dict whose articles the index points
// at, each article converted by the type sequence the first byte picks.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_seeds.h"
#include "importers/dict_data.h"
#include "importers/stardict_article.h"
#include "importers/stardict_files.h"

namespace {

constexpr const char* kSequences[] = {"", "m", "tm", "h", "g", "x", "mW", "yk", "Pl"};

void WriteSeeds(const std::string& dir) {
  std::string idx;
  auto entry = [&](const std::string& w, uint32_t offset, uint32_t size) {
    idx += w;
    idx.push_back('\0');
    for (uint32_t v : {offset, size})
      for (int i = 3; i >= 0; --i) idx.push_back(static_cast<char>(v >> (8 * i)));
  };
  entry("cat", 0, 20);
  entry("dog", 10, 30);
  mrv::fuzzing::WriteSeed(dir, "idx", std::string("\x00", 1) + idx + "<b>x</b>&amp;<br>");
  mrv::fuzzing::WriteSeed(dir, "ifo",
                          std::string("\x03", 1) +
                              "StarDict's dict ifo file\nversion=3.0.0\nwordcount=2\n"
                              "idxfilesize=30\nidxoffsetbits=64\nsametypesequence=tm\n");
  mrv::fuzzing::WriteSeed(dir, "fields",
                          std::string("\x05", 1) + "mtext" + '\0' + "W\0\0\0\x02" + "ab" +
                              "x<k>w</k><def>d</def>" + '\0');
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  return mrv::fuzzing::WriteSeedsIfAsked(WriteSeeds);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t pick = data[0];
  std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  mrv::StarDictInfo info;
  (void)mrv::ParseStarDictIfo(bytes, "f.ifo", &info);

  // As many entries as the bytes hold NULs: a count the file cannot hold is
  // refused, another one must be met exactly.
  int64_t nuls = 0;
  for (char c : bytes) nuls += c == '\0';
  std::vector<mrv::StarDictWord> words;
  const int bits = (pick & 1) ? 64 : 32;
  if (!mrv::ParseStarDictIdx(bytes, bits, nuls, "f.idx", &words).ok()) words.clear();
  std::vector<mrv::StarDictSynonym> synonyms;
  (void)mrv::ParseStarDictSyn(bytes, words.size() + 1, 0, "f.syn", &synonyms);

  mrv::DictData dict;
  if (!dict.Open(mrv::platform::FileBytes(std::string(bytes)), "f.dict").ok()) return 0;
  const char* sequence = kSequences[(pick >> 1) % std::size(kSequences)];
  std::string article;
  mrv::StarDictArticleText text;
  for (const mrv::StarDictWord& w : words) {
    if (!dict.Read(w.offset, w.size, &article).ok()) continue;
    (void)mrv::ConvertStarDictArticle(article, sequence, &text);
  }
  (void)mrv::ConvertStarDictArticle(bytes, sequence, &text);
  return 0;
}
