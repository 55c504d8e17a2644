/*
 * Checks ReadBzip2File against files made by the installed bzip2 program, and against input it has
 * to refuse: a missing file, plain text, a bare header and streams cut short. Each test works in
 * its own scratch folder, and the random text has a fixed seed, so every run sees the same data.
 */
#include "platform/bzip2_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "tests/support/scratch_folder.h"

namespace mrv::platform {
namespace {

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Files made by the bzip2 program: many 100 kB blocks (read side by side),
// one block, and several streams one after the other.
TEST(Bzip2FileTest, ReadsWhatBzip2Wrote) {
  if (std::system("command -v bzip2 >/dev/null 2>&1") != 0) GTEST_SKIP() << "no bzip2";
  mrvtest::ScratchFolder folder;
  std::mt19937 random(12);
  std::string lines;
  for (int i = 0; i < 60000; ++i) {
    // The lines come to about 1.4 MB, which level -1 cuts into some fourteen blocks of 100 kB and
    // level -9 into two of up to 900 kB.
    lines += "U+" + std::to_string(random() % 100000) + "\tkMandarin\t" +
             std::string(1 + random() % 7, static_cast<char>('a' + random() % 26)) + "\n";
  }
  std::string text = folder.File("text");
  // The temporary stream closes at the end of the statement, so the file is complete before bzip2
  // reads it.
  std::ofstream(text, std::ios::binary) << lines;
  for (const char* level : {"-1", "-9"}) {
    std::string made = text + level + ".bz2";
    ASSERT_EQ(std::system(("bzip2 -kc " + std::string(level) + " " + text + " >" + made).c_str()),
              0);
    std::string out;
    ASSERT_TRUE(ReadBzip2File(made, out)) << level;
    EXPECT_TRUE(out == lines) << level << ": " << out.size() << " of " << lines.size();
  }
  // Two streams one after the other.
  std::string twice = folder.File("twice.bz2");
  // A reader that stopped at the first end of stream would return only half of this.
  ASSERT_EQ(std::system(("(bzip2 -c1 " + text + "; bzip2 -c1 " + text + ") >" + twice).c_str()), 0);
  std::string out;
  ASSERT_TRUE(ReadBzip2File(twice, out));
  EXPECT_TRUE(out == lines + lines) << out.size();
}

TEST(Bzip2FileTest, WhatIsNotBzip2) {
  mrvtest::ScratchFolder folder;
  std::string out;
  EXPECT_FALSE(ReadBzip2File(folder.File("missing.bz2"), out));
  std::ofstream(folder.File("plain.bz2")) << "plain text, not compressed\n";
  EXPECT_FALSE(ReadBzip2File(folder.File("plain.bz2"), out));
  std::ofstream(folder.File("header.bz2")) << "BZh9 and then nothing of a block";
  EXPECT_FALSE(ReadBzip2File(folder.File("header.bz2"), out));
  // A plain return, not a skip: the checks above needed no bzip2 and have already counted.
  if (std::system("command -v bzip2 >/dev/null 2>&1") != 0) return;
  // A file cut short, in its last block and in its first.
  std::mt19937 random(5);
  std::string noise;
  for (int i = 0; i < 250000; ++i) noise += static_cast<char>('a' + random() % 26);
  std::ofstream(folder.File("noise"), std::ios::binary) << noise;
  ASSERT_EQ(
      std::system(("bzip2 -c1 " + folder.File("noise") + " >" + folder.File("whole.bz2")).c_str()),
      0);
  std::string whole = Slurp(folder.File("whole.bz2"));
  // The end of a stream takes about 10 bytes, so losing 20 reaches into the last block; 100 bytes
  // end inside the first.
  for (size_t keep : {whole.size() - 20, whole.size() / 2, size_t(100)}) {
    std::ofstream(folder.File("cut.bz2"), std::ios::binary) << whole.substr(0, keep);
    EXPECT_FALSE(ReadBzip2File(folder.File("cut.bz2"), out)) << keep;
  }
}

}  // namespace
}  // namespace mrv::platform
