#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "languages/reading_provider.h"
#include "platform/text_codec.h"

namespace {

struct Result {
  int exitCode;
  std::string out;
};

// Runs mrvtool with the arguments (shell words) and the given standard input.
Result RunTool(const std::string& args, const std::string& input = "") {
  // The process id keeps parallel test processes apart and the counter keeps calls within one
  // process apart, so no two runs share an input file.
  static int calls = 0;
  std::string inPath = ::testing::TempDir() + "readings_in_" + std::to_string(getpid()) + "_" +
                       std::to_string(++calls) + ".txt";
  // The unnamed stream is closed at the end of this statement, so the whole input is in the file
  // before the shell opens it.
  std::ofstream(inPath, std::ios::binary) << input;
  std::string cmd = std::string(MRV_TOOL_PATH) + " " + args + " <" + inPath + " 2>/dev/null";
  FILE* p = popen(cmd.c_str(), "r");
  std::string out;
  char buf[4096];
  for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
  int status = pclose(p);
  std::remove(inPath.c_str());
  // A tool ended by a signal gives -1, which matches none of the expected codes, so a crash cannot
  // pass for an orderly failure.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

TEST(ReadingsCommandTest, ArgumentsOrLinesOfStandardInput) {
  if (!mrv::FindReadingProvider(mrv::kImeJapanese))
    GTEST_SKIP() << "no Japanese reading provider installed";
  EXPECT_EQ(RunTool("readings --word-lang ja 漢字 東京").out, "かんじ\nとうきょう\n");
  // One line out per line in, empty when there is no reading; CR LF lines too.
  Result r = RunTool("readings --word-lang 1041", "漢字\r\n\n@@\n");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, "かんじ\n\n@@\n");
}

TEST(ReadingsCommandTest, Chinese) {
  if (!mrv::FindReadingProvider(mrv::kImeChinese))
    GTEST_SKIP() << "no Chinese reading provider installed";
  EXPECT_EQ(RunTool("readings --word-lang zh", "中国\nabc\n").out, "zhong1 guo2\n\n");
  EXPECT_EQ(RunTool("readings --word-lang 1028 中國").out, "zhong1 guo2\n");
}

// Code 1 stands for a known language that has no readings, code 2 for a command line that is not
// accepted. No provider is needed for these cases, so nothing is skipped.
TEST(ReadingsCommandTest, Failures) {
  struct Case {
    std::string args;
    int exitCode;
  } cases[] = {
      {"readings --word-lang en 漢字", 1},  // a language without readings
      {"readings --word-lang xx 漢字", 2},  // unknown language
      {"readings 漢字", 2},                 // no language
      {"readings --word-lang ja --bogus", 2},
      {"readings --word-lang ja --threads 0 漢字", 2},
      {"readings --word-lang ja --threads x 漢字", 2},
  };
  for (const Case& c : cases) {
    Result r = RunTool(c.args);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.args;
    EXPECT_EQ(r.out, "") << c.args;
  }
}

// Thousands of lines go to the workers in instance-sized pieces; what comes
// back is what one request after the other gives, line for line.
TEST(ReadingsCommandTest, WorkersGiveTheSequentialOutput) {
  const std::vector<std::string> japanese = {
      "漢字",   "東京都に住む", "三百本", "一人",   "ひらがな", "コンピュータ", "其れから", "今日",
      "日本語", "二十歳",       "行く",   "生物学", "大西洋",   "金",           "々",       "ABC"};
  const std::vector<std::string> chinese = {"中国", "銀行", "长大",   "一点儿", "桌子", "原子弹",
                                            "不是", "我们", "东西",   "頭髮",   "绿色", "abc",
                                            "3C",   "罗马", "为什么", "行"};
  for (auto [lang, words] : {std::pair{"ja", &japanese}, std::pair{"zh", &chinese}}) {
    if (!mrv::FindReadingProvider(std::string(lang) == "ja" ? mrv::kImeJapanese : mrv::kImeChinese))
      continue;
    std::string input;
    for (size_t i = 0; i < 5000; ++i) {
      const auto& w = *words;
      // Pairs and triples of words, blank and CR LF lines among them.
      input += w[i % w.size()] + w[(i * 7 + i / w.size()) % w.size()];
      if (i % 3 == 0) input += w[(i / 3) % w.size()];
      input += i % 97 == 0 ? "\r\n\n" : "\n";
    }
    std::string args = std::string("readings --word-lang ") + lang;
    Result one = RunTool(args + " --threads 1", input);
    Result many = RunTool(args + " --threads 6", input);
    ASSERT_EQ(one.exitCode, 0) << lang;
    EXPECT_EQ(std::count(one.out.begin(), one.out.end(), '\n'), 5000 + 52) << lang;
    EXPECT_TRUE(one.out == many.out) << lang;
  }
}

// The search entries a conversion writes are the readings the command shows.
TEST(ReadingsCommandTest, ConvertWritesTheSameReadings) {
  if (!mrv::FindReadingProvider(mrv::kImeJapanese))
    GTEST_SKIP() << "no Japanese reading provider installed";
  std::string dir = ::testing::TempDir() + "readings_convert_" + std::to_string(getpid()) + "/";
  ASSERT_EQ(std::system(("mkdir -p " + dir).c_str()), 0);
  std::string source = dir + "words.txt", dest = dir + "words.mrv";
  std::ofstream(source, std::ios::binary)
      << mrv::platform::Encode(u"漢字 /// kanji\r\nひらがな /// hiragana\r\n", 932).bytes;
  std::remove(dest.c_str());
  ASSERT_EQ(RunTool("convert --quiet --format pdic-1line --word-lang jpn --meaning-lang eng "
                    "--readings " +
                    source + " " + dest)
                .exitCode,
            0);
  EXPECT_EQ(RunTool("readings --word-lang ja 漢字").out, "かんじ\n");
  Result lookup = RunTool("lookup " + dest + " かんじ");
  EXPECT_NE(lookup.out.find("かんじ - 漢字"), std::string::npos) << lookup.out;
  EXPECT_NE(lookup.out.find("kanji"), std::string::npos) << lookup.out;
  // Two headwords and one reading record: ひらがな reads as itself.
  Result inspect = RunTool("inspect " + dest);
  EXPECT_NE(inspect.out.find("記録数:           3\n"), std::string::npos) << inspect.out;
  std::system(("rm -rf " + dir).c_str());
}

}  // namespace
