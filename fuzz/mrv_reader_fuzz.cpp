// libFuzzer target: any bytes as a dictionary file (.mrv), opened, looked up
// and read through. The collation table takes 128 KiB of every file but is
// only a list of weights, so the input leaves it out: a fixed table is put
// in after the input's first 36 bytes (the header), and the fuzzer spends
// its bytes on the header, index and blocks. An input shorter than the
// header is opened as it is.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/fuzz_seeds.h"
#include "pipeline/buffered_output.h"
#include "pipeline/collation_table.h"
#include "pipeline/dictionary_writer.h"
#include "pipeline/headword_sort.h"
#include "pipeline/mrv_reader.h"
#include "tests/support/fake_files.h"

namespace {

std::string g_table;  // the weights as they stand in a file

// A dictionary file of the given words (meaning: the word twice), written
// by the program's own writer.
std::string Dictionary(std::vector<std::u16string> words) {
  auto table = mrv::BuildCollationTable(1033);
  std::sort(words.begin(), words.end(),
            [&](const auto& a, const auto& b) { return mrv::IsHeadwordGreater(b, a, *table); });
  std::string headwords, meanings, file;
  mrv::platform::StringWritableFile hf(&headwords), mf(&meanings), out(&file);
  {
    mrv::bufferedOutput h(&hf), m(&mf);
    for (const auto& w : words) {
      h.PutLongBE(static_cast<int32_t>(m.LOC()));
      mrv::PutStringRecord(h, w);
      mrv::PutStringRecord(m, w + w);
      mrv::PutStringRecord(m, u"");
      mrv::PutStringRecord(m, u"ph");
    }
  }
  if (!mrv::WriteDictionaryBytes(headwords, meanings, *table, 1033, 1041, &out).ok()) std::abort();
  return file;
}

void WriteSeeds(const std::string& dir) {
  std::vector<std::u16string> words = {u"a", u"ab", u"abc", u"b", u"B", u"\u3042", u""};
  for (int i = 0; i < 40; ++i) words.push_back(u"w" + std::u16string(1, u'a' + i % 26));
  for (size_t n : {size_t{3}, words.size()}) {
    std::string file = Dictionary({words.begin(), words.begin() + n});
    file.erase(mrv::kMrvHeaderSize, mrv::kMrvTableSize);
    mrv::fuzzing::WriteSeed(dir, "dict" + std::to_string(n), file);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::string file = Dictionary({u"x"});
  g_table = file.substr(mrv::kMrvHeaderSize, mrv::kMrvTableSize);
  return mrv::fuzzing::WriteSeedsIfAsked(WriteSeeds);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  if (bytes.size() >= mrv::kMrvHeaderSize) bytes.insert(mrv::kMrvHeaderSize, g_table);
  mrv::MrvFile file;
  if (!file.OpenBytes(std::move(bytes)).ok()) return 0;

  std::vector<mrv::MrvEntry> all;
  mrv::Status whole = file.ReadAllEntries(&all);
  std::vector<std::u16string> keys = {u"", u"a", u"w\uFFFF"};
  if (!file.index().empty()) keys.push_back(file.index()[0].prefix);
  if (!all.empty()) keys.push_back(all[all.size() / 2].headword);
  for (const auto& key : keys) {
    std::vector<mrv::MrvEntry> found;
    if (file.Lookup(key, 20, &found).ok() && found.size() > 20) std::abort();
  }
  if (whole.ok() && all.size() > static_cast<size_t>(file.header().headwordBlockSize / 8))
    std::abort();
  return 0;
}
