// libFuzzer target: arbitrary headword records sorted as a conversion sorts
// them and written into a dictionary file, which must read back through the
// reader: every record once with its own meaning, in the order of the
// reference comb sort, each headword found again by a lookup.
//
// Input: first byte: the headword language (one of the collation tables
// that differ most); second byte, bit 0: one or two sort threads; then
// UTF-16LE code units, headwords separated by U+000A (at most 400 of them).
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "fuzz/fuzz_seeds.h"
#include "pipeline/buffered_output.h"
#include "pipeline/collation_table.h"
#include "pipeline/dictionary_writer.h"
#include "pipeline/headword_sort.h"
#include "pipeline/mrv_reader.h"
#include "platform/text_codec.h"
#include "tests/support/fake_files.h"

namespace {

const int32_t kLocales[] = {1033, 1041, 2052, 1028, 1042, 1025, 1049, 1032, 1054, 1037};
constexpr size_t kMaxWords = 400;

void WriteSeeds(const std::string& dir) {
  const std::u16string lists[] = {
      u"apple\nApple\nb\n\nab\nABC\napple",
      u"\u6f22\u5b57\n\u3042\n\u30a2\n\uff71\nA\n\u4e00\n\u6f22",
      u"\uac00\n\u3131\n\u0627\n\ufe8d\n\u00e9\ne\nE\n\U0001F600",
  };
  int n = 0;
  for (const auto& words : lists) {
    std::string seed = {static_cast<char>(n), static_cast<char>(n)};
    mrv::fuzzing::WriteSeed(dir, "words" + std::to_string(n++),
                            seed + mrv::platform::Utf16LeBytes(words));
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  return mrv::fuzzing::WriteSeedsIfAsked(WriteSeeds);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  int32_t locale = kLocales[data[0] % (sizeof kLocales / sizeof kLocales[0])];
  unsigned threads = 1 + (data[1] & 1);
  std::vector<std::u16string> words(1);
  for (size_t i = 2; i + 1 < size && words.size() <= kMaxWords; i += 2) {
    char16_t c = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
    if (c == u'\n')
      words.emplace_back();
    else
      words.back().push_back(c);
  }
  if (words.size() > kMaxWords) words.resize(kMaxWords);
  auto table = mrv::BuildCollationTable(locale);

  // Record files as Step 2 writes them: the meaning of word i names i.
  std::string headwords, meanings, sorted, file;
  {
    mrv::platform::StringWritableFile hf(&headwords), mf(&meanings);
    mrv::bufferedOutput h(&hf), m(&mf);
    for (size_t i = 0; i < words.size(); ++i) {
      h.PutLongBE(static_cast<int32_t>(m.LOC()));
      mrv::PutStringRecord(h, words[i]);
      std::u16string meaning;
      for (char c : std::to_string(i)) meaning.push_back(static_cast<char16_t>(c));
      mrv::PutStringRecord(m, meaning);
      mrv::PutStringRecord(m, u"");
      mrv::PutStringRecord(m, u"");
    }
  }
  mrv::CancelFlag cancel;
  mrv::ProgressBar bar;
  {
    mrv::platform::StringWritableFile out(&sorted);
    if (!mrv::SortHeadwordBytes(cancel, bar, headwords, *table, &out).ok()) std::abort();
  }
  mrv::platform::StringWritableFile out(&file);
  if (!mrv::WriteDictionaryBytes(sorted, meanings, *table, locale, 1041, &out).ok()) std::abort();

  mrv::MrvFile dict;
  if (!dict.OpenBytes(file).ok()) std::abort();
  std::vector<mrv::MrvEntry> entries;
  if (!dict.ReadAllEntries(&entries).ok() || entries.size() != words.size()) std::abort();

  // The reference order, and the threaded sort of the same texts.
  std::vector<int32_t> order(words.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int32_t>(i);
  mrv::CombSortIndices(cancel, bar, order, words, *table);
  std::vector<std::u16string_view> views(words.begin(), words.end());
  std::vector<int32_t> fast(words.size());
  for (size_t i = 0; i < fast.size(); ++i) fast[i] = static_cast<int32_t>(i);
  mrv::SortHeadwordIndices(cancel, bar, fast, views, *table, threads);

  std::vector<bool> seen(words.size());
  for (size_t i = 0; i < entries.size(); ++i) {
    const auto& e = entries[i];
    if (e.headword != words[order[i]] || words[fast[i]] != e.headword) std::abort();
    size_t index = 0;
    for (char16_t c : e.meaning) {
      if (c < u'0' || c > u'9') std::abort();
      index = index * 10 + (c - u'0');
    }
    if (e.meaning.empty() || index >= words.size() || seen[index] || words[index] != e.headword)
      std::abort();
    seen[index] = true;
    if (i > 0 && mrv::IsHeadwordGreater(entries[i - 1].headword, e.headword, *table)) std::abort();
  }
  // Lookups go through the sparse index: each of a few headwords is found.
  for (size_t i = 0; i < words.size(); i += 1 + words.size() / 8) {
    std::vector<mrv::MrvEntry> found;
    if (!dict.Lookup(words[i], words.size(), &found).ok()) std::abort();
    if (std::none_of(found.begin(), found.end(),
                     [&](const mrv::MrvEntry& f) { return f.headword == words[i]; }))
      std::abort();
  }
  return 0;
}
