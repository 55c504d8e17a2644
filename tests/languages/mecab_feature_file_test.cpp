// The features of MeCab's words read from the dictionary file: the same
// texts as through the map, wherever they lie in the file's blocks; the
// table that keeps what was taken from them; and the resident memory of a
// provider's dictionary after many readings.
#include "languages/linux/mecab_feature_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "languages/mecab_dictionaries.h"
#include "languages/reading_provider.h"
#include "tests/support/scratch_folder.h"

namespace mrv {
namespace {

// A file of NUL-ended texts mapped as MeCab maps its dictionary.
class MappedTexts {
 public:
  MappedTexts(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
    fd_ = open(path.c_str(), O_RDONLY);
    size_ = bytes.size();
    map_ = static_cast<const char*>(mmap(nullptr, size_, PROT_READ, MAP_SHARED, fd_, 0));
  }
  ~MappedTexts() {
    munmap(const_cast<char*>(map_), size_);
    close(fd_);
  }
  const char* at(size_t offset) const { return map_ + offset; }

 private:
  int fd_ = -1;
  size_t size_ = 0;
  const char* map_ = nullptr;
};

// Places text (and its NUL) at offset, filling the gap with 'x'.
void Put(std::string& bytes, size_t offset, const std::string& text) {
  if (bytes.size() < offset) bytes.resize(offset, 'x');
  bytes.replace(offset, text.size() + 1, text + '\0');
}

TEST(MecabFeatureFileTest, ReadsTheTextsTheMapHoldsWhereverTheyLie) {
  mrvtest::ScratchFolder folder;
  std::string bytes;
  struct Case {
    const char* what;
    size_t offset;
    std::string text;
  } cases[] = {
      {"at the start", 0, "名詞,一般,*,*,*,*,日本,ニホン,ニホン"},
      {"inside a block", 100, "助詞,格助詞,一般,*,*,*,が,ガ,ガ"},
      {"empty", 300, ""},
      {"ending at a block's last byte", 4096 - 6, "abcde"},
      {"beginning a block", 4096, "名詞,固有名詞,人名,姓,*,*,佐藤,サトウ,サトー"},
      {"over a block's end", 2 * 4096 - 10, "動詞,自立,*,*,五段・ラ行,連用形,取る,トリ,トリ"},
      {"over two blocks' ends", 3 * 4096 - 3, std::string(5000, 'k') + ",長い"},
      {"in a block read after four others", 9 * 4096 + 17, "名詞,数,*,*,*,*,十,ジュウ,ジュー"},
  };
  for (const Case& c : cases) Put(bytes, c.offset, c.text);
  const size_t tail = bytes.size();
  bytes += "cut short";  // the file ends without its NUL
  MappedTexts file(folder.File("sys.dic"), bytes);

  MecabFeatureFile features;
  ASSERT_TRUE(features.Open(file.at(100)));
  MecabFeatureFile::Blocks blocks;
  // Twice over, so that blocks read before are found again or read anew.
  for (int round = 0; round < 2; ++round) {
    for (const Case& c : cases) {
      const char* text = features.Text(file.at(c.offset), blocks);
      EXPECT_EQ(std::string(text), c.text) << c.what;
      EXPECT_NE(text, file.at(c.offset)) << c.what << ": read from the map";
    }
  }
  // Inside a text too, as a node's features may begin anywhere.
  EXPECT_EQ(std::string(features.Text(file.at(cases[5].offset + 3), blocks)),
            cases[5].text.substr(3));
  // A text the file cuts short is the map's (which the system ends with
  // zeros), and so is a text outside the file.
  EXPECT_EQ(features.Text(file.at(tail), blocks), file.at(tail));
  const char* elsewhere = "未知語";
  EXPECT_EQ(features.Text(elsewhere, blocks), elsewhere);
}

TEST(MecabFeatureFileTest, TextsOutsideAMappedFileAreReadWhereTheyAre) {
  // Heap memory is in no file: nothing is opened, every text is its own.
  std::string heap = "名詞,一般,*,*,*,*,猫,ネコ,ネコ";
  MecabFeatureFile features;
  EXPECT_FALSE(features.Open(heap.c_str()));
  MecabFeatureFile::Blocks blocks;
  EXPECT_EQ(features.Text(heap.c_str(), blocks), heap.c_str());
  MecabFeatureFile unopened;
  EXPECT_EQ(unopened.Text(heap.c_str(), blocks), heap.c_str());
}

TEST(MecabWordTableTest, KeepsEachWordsReadingAndBitsAcrossThreads) {
  // Words are keyed by the address of their features; threads add the
  // same words at once while others look them up.
  std::vector<char> features(40000);
  auto word = [&](int i) { return &features[static_cast<size_t>(i) * 4]; };
  auto reading = [](int i) {
    return std::u16string(static_cast<size_t>(i % 9), static_cast<char16_t>(u'ア' + i % 50));
  };
  MecabWordTable table;
  std::u16string found = u"untouched";
  uint16_t bits = 0;
  EXPECT_FALSE(table.Find(word(0), &found, &bits));
  EXPECT_EQ(found, u"untouched");
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      std::u16string r;
      uint16_t b = 0;
      for (int i = 0; i < 10000; ++i) {
        table.Add(word(i), reading(i), static_cast<uint16_t>(i));
        // A word found is found whole, whoever added it.
        const int other = (i * 7 + t) % 10000;
        if (table.Find(word(other), &r, &b)) {
          ASSERT_EQ(r, reading(other));
          ASSERT_EQ(b, static_cast<uint16_t>(other));
        }
      }
    });
  }
  for (auto& th : threads) th.join();
  for (int i = 0; i < 10000; ++i) {
    ASSERT_TRUE(table.Find(word(i), &found, &bits)) << i;
    EXPECT_EQ(found, reading(i));
    EXPECT_EQ(bits, static_cast<uint16_t>(i));
  }
}

TEST(MecabWordTableTest, AWordAddedWhenTheTableIsFullIsNotKept) {
  const size_t room = MecabWordTable::kSlots / 4 * 3;
  std::vector<char> features(room + 10);
  MecabWordTable table;
  for (size_t i = 0; i < room + 10; ++i) table.Add(&features[i], u"よ", 1);
  std::u16string found;
  uint16_t bits = 0;
  size_t kept = 0;
  for (size_t i = 0; i < room + 10; ++i) kept += table.Find(&features[i], &found, &bits);
  EXPECT_LE(kept, room);
  EXPECT_GT(kept, room / 2);

  // Readings take their own room: a reading that does not fit is not kept.
  MecabWordTable readings;
  const std::u16string longReading(60000, u'ヨ');
  std::vector<char> words(40);
  size_t keptReadings = 0;
  for (char& w : words) {
    readings.Add(&w, longReading, 0);
    keptReadings += readings.Find(&w, &found, &bits);
  }
  EXPECT_EQ(keptReadings, MecabWordTable::kUnits / longReading.size());
  EXPECT_EQ(found.size(), longReading.size());
}

// The mappings of the file path: their ranges.
std::vector<std::pair<uintptr_t, uintptr_t>> MapsOf(const std::string& path) {
  std::ifstream maps("/proc/self/maps");
  std::vector<std::pair<uintptr_t, uintptr_t>> ranges;
  std::string line;
  while (std::getline(maps, line)) {
    if (!line.ends_with(" " + path)) continue;
    uintptr_t begin = 0, end = 0;
    if (std::sscanf(line.c_str(), "%" SCNxPTR "-%" SCNxPTR, &begin, &end) == 2)
      ranges.emplace_back(begin, end);
  }
  return ranges;
}

// How many of the pages from begin to end the process has in memory.
size_t ResidentPages(uintptr_t begin, uintptr_t end) {
  const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  const int fd = open("/proc/self/pagemap", O_RDONLY);
  size_t resident = 0;
  for (uintptr_t p = begin / page; p < (end + page - 1) / page; ++p) {
    uint64_t entry = 0;
    if (pread(fd, &entry, sizeof entry, static_cast<off_t>(p * sizeof entry)) == sizeof entry)
      resident += entry >> 63;  // present
  }
  close(fd);
  return resident;
}

TEST(MecabFeatureFileTest, ReadingsLeaveTheFeaturesOfTheDictionaryOutOfTheResidentMemory) {
  // The features are most of a dictionary file, and the texts of many
  // words would bring nearly all their pages in through the map; read
  // from the file, none of them is in the process's memory.
  std::vector<MecabDictionary> installed = InstalledMecabDictionaries(KnownMecabDictionaries());
  if (installed.empty()) GTEST_SKIP() << "no MeCab dictionary installed";
  const MecabDictionary& d = installed.front();
  std::unique_ptr<ReadingProvider> provider = MakeMecabReadingProvider(d);
  ASSERT_TRUE(provider);
  std::unique_ptr<ReadingSession> session = provider->OpenSession();
  // Kanji from all over the range, so that their words lie all over the
  // dictionary (whose words are in the order of their texts).
  for (char16_t c = 0x4E00; c < 0x9FA0; c += 5) session->Reading(std::u16string{c});

  // sys.dic: a header of 72 bytes (its 32-bit sizes of the look-up's
  // double array and of the words' tokens at bytes 24 and 28), those two,
  // then the features.
  const std::string path = d.folder + "/sys.dic";
  uint32_t sizes[2] = {};
  std::ifstream(path, std::ios::binary).seekg(24).read(reinterpret_cast<char*>(sizes), 8);
  const uintptr_t featuresAt = 72 + uintptr_t{sizes[0]} + sizes[1];
  const auto ranges = MapsOf(path);
  ASSERT_FALSE(ranges.empty()) << path << " is not mapped";
  for (auto [begin, end] : ranges) {
    ASSERT_LT(featuresAt, end - begin);
    const size_t pages = ResidentPages(begin + featuresAt, end);
    const size_t all = (end - begin - featuresAt) / static_cast<size_t>(sysconf(_SC_PAGESIZE));
    // The look-up's last pages bring a few in with them.
    EXPECT_LT(pages, all / 100) << MecabDictionaryName(d.kind);
  }
}

}  // namespace
}  // namespace mrv
