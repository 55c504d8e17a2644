/*
 * Creates small files in a temporary folder named after the process id and checks which file names
 * set the word and meaning languages. The values 1 and 2 stand for what the caller had before, and
 * an unknown name must leave them as they are.
 */
#include "importers/known_dictionaries.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace mrv {
namespace {

namespace fs = std::filesystem;

TEST(KnownDictionariesTest, NamesSetBothLanguages) {
  fs::path dir = fs::temp_directory_path() / ("mrv-known-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  struct Case {
    const char* name;
    bool known;
    int32_t word, meaning;
  } cases[] = {
      {"pdej2005.dic", true, 1033, 1041}, {"mydict.dic", false, 1, 2},
      {"GENE.TXT", true, 1033, 1041},     {"EDICT", true, 1041, 1033},
      {"cedict_ts.u8", true, 1028, 1033}, {"arabicu初級.dic", true, 1025, 1033},
  };
  for (const auto& c : cases) {
    std::ofstream(dir / c.name) << "x";
    int32_t word = 1, meaning = 2;
    EXPECT_EQ(GetKnownDictionaryLocales((dir / c.name).string(), word, meaning), c.known) << c.name;
    EXPECT_EQ(word, c.word) << c.name;
    EXPECT_EQ(meaning, c.meaning) << c.name;
  }
  // A known name is not enough: the folder "missing" does not exist, so the call fails and the
  // caller's value stays.
  int32_t word = 1, meaning = 2;
  EXPECT_FALSE(GetKnownDictionaryLocales((dir / "missing/EDICT").string(), word, meaning));
  EXPECT_EQ(word, 1);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace mrv
