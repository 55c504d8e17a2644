// mrvtool speaks the locale's language: the same failures, with the same
// exit codes, say their Japanese text under a Japanese locale and their
// English text under any other, always on standard error after "mrvtool: ".
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/text_codec.h"
#include "tests/support/text_import_support.h"
#include "tests/support/tool_run.h"

namespace mrv {
namespace {

// Locales as the variables a user's session may set.
const std::vector<std::string> kJapanese = {
    "LANG=ja_JP.UTF-8",
    "LC_ALL=ja_JP.UTF-8",
    "LANG=C LC_MESSAGES=ja_JP.UTF-8",
    "LANG=de_DE.UTF-8 LANGUAGE=ja:en",
};
const std::vector<std::string> kEnglish = {
    "LANG=C",
    "LANG=POSIX",
    "LANG=C.UTF-8",
    "",  // no locale variable at all
    "LC_ALL=en_US.UTF-8",
    "LANG=de_DE.UTF-8",
    "LANG=ja_JP.UTF-8 LC_ALL=C",  // LC_ALL wins
    "LANG=ja_JP.UTF-8 LANGUAGE=en_US:en",
};

struct Case {
  std::string args;
  int exitCode;
  std::string japanese, english;  // standard error contains this
};

class LocaleMessagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_.Write("edict", platform::Encode(u"漢字 [かんじ] /(n) kanji/\n", 20932).bytes);
    folder_.Write("empty", "no entries here\n");
    folder_.Write("short.mrv", "MRV");
    ASSERT_EQ(Run("convert -q --no-readings edict d", "LANG=C").exitCode, 0);
  }

  testing::ToolRun Run(const std::string& args, const std::string& locale) {
    return testing::RunTool(folder_.path(), args, "/dev/null", locale);
  }

  void Check(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      for (const auto* locales : {&kJapanese, &kEnglish}) {
        const std::string& expected = locales == &kJapanese ? c.japanese : c.english;
        for (const std::string& locale : *locales) {
          SCOPED_TRACE(locale + ": mrvtool " + c.args);
          testing::ToolRun r = Run(c.args, locale);
          EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
          EXPECT_EQ(r.err.rfind("mrvtool: ", 0), 0u) << r.err;
          EXPECT_NE(r.err.find(expected), std::string::npos) << r.err;
          if (c.exitCode != 0) EXPECT_EQ(r.out, "");
          std::filesystem::remove(folder_.File("e1.mrv"));  // made again in the next locale
        }
      }
    }
  }

  testing::TestFolder folder_;
};

TEST_F(LocaleMessagesTest, TheCommandLinesOwnMessages) {
  Check({
      {"frobnicate", 2, "mrvtool: 'frobnicate' というコマンドはありません\n使い方:",
       "mrvtool: unknown command 'frobnicate'\nusage:"},
      {"convert --qiet edict out", 2,
       "mrvtool: --qiet というオプションはありません。--quiet のことですか?\n使い方:\nmrvtool "
       "convert [",
       "mrvtool: unknown option --qiet; did you mean --quiet?\nusage:\nmrvtool convert ["},
      {"convert --format nosuch edict out", 2, "mrvtool: 形式 'nosuch' はありません。",
       "mrvtool: unknown format 'nosuch'; choose one of "},
      {"convert --word-lang klingon edict out", 2,
       "mrvtool: --word-lang の言語 'klingon' はありません\n",
       "mrvtool: unknown language 'klingon' for --word-lang\n"},
      {"lookup d.mrv zz", 1, "mrvtool: 'zz' で始まる見出し語はありません\n",
       "mrvtool: no headword starts with 'zz'\n"},
      {"readings --word-lang fr bonjour", 1,
       "mrvtool: readings: フランス語 (1036) には読みがありません。",
       "mrvtool: readings: there are no phonetic readings for French (France) (1036); "},
      {"card ad x.mrv", 2, "'ad' という card のコマンドはありません。'add' のことですか?",
       "unknown card command 'ad'; did you mean 'add'?"},
  });
}

// The core's messages the command line passes on, a multi-line one among
// them: the first line after "mrvtool: ", the rest as they are.
TEST_F(LocaleMessagesTest, TheCoresMessages) {
  Check({
      {"inspect short.mrv", 1,
       "mrvtool: short.mrv: 辞書ファイルが壊れています: ヘッダーが短すぎます (3 バイト目)\n",
       "mrvtool: short.mrv: The dictionary file is damaged: the header is too short (offset 3)\n"},
      {"convert -q --force --format edict empty e1", 0,
       "mrvtool: 警告: 変換元から辞書の項目を1件も取り出せなかったため、変換後の辞書は空です。\n"
       "変換元のファイルの形式と文字コードを確認してください。\n",
       "mrvtool: Warning: no dictionary entries could be taken from the source, so the "
       "converted dictionary is empty.\nCheck the source file's format and character encoding.\n"},
  });
  // The completion message, a message and not a result.
  for (const auto& [locale, text] : std::vector<std::pair<std::string, std::string>>{
           {"LANG=ja_JP.UTF-8",
            "mrvtool: 以下の辞書変換処理を完了しました。\n変換元 : edict\n"
            "変換先 : c1.mrv\n"},
           {"LANG=C",
            "mrvtool: The following dictionary conversion is complete.\n"
            "Source : edict\nResult : c2.mrv\n"},
       }) {
    testing::ToolRun r = Run("convert --progress none --no-readings edict c" +
                                 std::string(locale == "LANG=C" ? "2" : "1"),
                             locale);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "") << locale;
    EXPECT_NE(r.err.find(text), std::string::npos) << locale << "\n" << r.err;
  }
}

// Results on standard output: their labels in the locale's language.
TEST_F(LocaleMessagesTest, ResultLabels) {
  testing::ToolRun ja = Run("inspect d.mrv", "LANG=ja_JP.UTF-8");
  testing::ToolRun en = Run("inspect d.mrv", "LANG=C");
  ASSERT_EQ(ja.exitCode, 0);
  ASSERT_EQ(en.exitCode, 0);
  EXPECT_NE(ja.out.find("見出し語の言語:   日本語 (1041)、コードページ 932\n"
                        "訳語の言語:       英語 (1033)、コードページ 1252\n"
                        "記録数:           1\n"),
            std::string::npos)
      << ja.out;
  EXPECT_NE(en.out.find("headword language: Japanese (Japan) (1041), code page 932\n"
                        "meaning language:  English (United States) (1033), code page 1252\n"
                        "records:           1\n"),
            std::string::npos)
      << en.out;
  EXPECT_EQ(ja.err, "");
  EXPECT_EQ(en.err, "");
  EXPECT_NE(Run("--help", "LANG=ja_JP.UTF-8").out.find("終了コード:\n  0    完了\n"),
            std::string::npos);
  EXPECT_NE(Run("--help", "LANG=C").out.find("exit status:\n  0    done\n"), std::string::npos);
}

}  // namespace
}  // namespace mrv
