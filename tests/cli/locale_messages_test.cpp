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
// Anything that doesn't resolve to Japanese must give English, including a language the tool has
// no texts for, such as German. LANGUAGE outranks LANG in both directions: here it turns a
// Japanese session to English, and in the list above it turns a German one to Japanese.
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

// One command with its outcome. The exit code is a single value because it must not depend on the
// locale. A case that succeeds has to write to e1, the one output that Check clears away between
// runs.
struct Case {
  std::string args;
  int exitCode;
  std::string japanese, english;  // standard error contains this
};

class LocaleMessagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // EUC-JP (20932), which EDICT sources are read as without --encoding.
    folder_.Write("edict", platform::Encode(u"漢字 [かんじ] /(n) kanji/\n", 20932).bytes);
    folder_.Write("empty", "no entries here\n");
    // Three bytes, too few for a header, so the message gives offset 3, where the data ends.
    folder_.Write("short.mrv", "MRV");
    // d.mrv serves the tests in two ways: as a good dictionary for lookup and inspect, and as a
    // DEST that is already taken. Without it their failures would mislead, so SetUp asserts it.
    ASSERT_EQ(Run("convert -q --no-readings edict d", "LANG=C").exitCode, 0);
  }

  testing::ToolRun Run(const std::string& args, const std::string& locale) {
    return testing::RunTool(folder_.path(), args, "/dev/null", locale);
  }

  // Runs each case under the 4 Japanese and the 8 other settings, 12 runs in total. The text is
  // searched for inside standard error, so a case may give just the part that matters.
  void Check(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      for (const auto* locales : {&kJapanese, &kEnglish}) {
        // The address of the list tells which language is due.
        const std::string& expected = locales == &kJapanese ? c.japanese : c.english;
        for (const std::string& locale : *locales) {
          SCOPED_TRACE(locale + ": mrvtool " + c.args);
          testing::ToolRun r = Run(c.args, locale);
          EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
          // rfind with position 0 can match at the very start and nowhere else, so this is a test
          // for the prefix.
          EXPECT_EQ(r.err.rfind("mrvtool: ", 0), 0u) << r.err;
          EXPECT_NE(r.err.find(expected), std::string::npos) << r.err;
          // A failed command leaves standard output empty, so that a script reading it doesn't
          // take a message for a result.
          if (c.exitCode != 0) EXPECT_EQ(r.out, "");
          // The next run would otherwise be refused because the file exists. For cases that wrote
          // nothing, remove returns false without an error.
          std::filesystem::remove(folder_.File("e1.mrv"));  // made again in the next locale
        }
      }
    }
  }

  testing::TestFolder folder_;
};

TEST_F(LocaleMessagesTest, TheCommandLinesOwnMessages) {
  // Exit code 2 marks a command that was written wrongly, 1 one that was understood but had no
  // result, such as a lookup without a match. A misspelt option shows the usage of its own
  // command, an unknown command the general one.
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
  // The empty source needs --force, since its line has no EDICT shape. It then converts with exit
  // code 0, and the warning appears in spite of -q.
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
    // Run without -q, which would silence the completion message. The two locales write c1 and c2,
    // because a second run to the same DEST would be refused.
    testing::ToolRun r = Run("convert --progress none --no-readings edict c" +
                                 std::string(locale == "LANG=C" ? "2" : "1"),
                             locale);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // Standard output is kept for results, and a conversion has none to print there.
    EXPECT_EQ(r.out, "") << locale;
    EXPECT_NE(r.err.find(text), std::string::npos) << locale << "\n" << r.err;
  }
}

// The refusals and warnings of the layers under the command line: the checks
// of the paths, the readers of the sources, the card and the fonts.
TEST_F(LocaleMessagesTest, TheSourcesCardAndFontsMessages) {
  folder_.Write("pic.png", std::string("\x89PNG\r\n\x1A\n", 8) + std::string(24, '\0'));
  folder_.Write("note.txt", "hello\n");
  // The dot is character 46, so whichever of these bytes is read as the version gives the
  // "Version:46" of the message.
  folder_.Write("old.dic", std::string(256, '.'));
  // The bad byte follows 84 good ones: 22 for the first line, 36 for the xdxf tag, 18 for the
  // first entry and 8 up to the letter c. From it to the end are 18 of 102 bytes, 17.6%, which the
  // message rounds to 18%.
  folder_.Write("cut.xdxf",
                "<?xml version=\"1.0\"?>\n<xdxf lang_from=\"ENG\" lang_to=\"ENG\">"
                "<ar><k>a</k>b</ar><ar><k>c\xFF</k>d</ar></xdxf>");
  // The bounding box of 12x24 is neither size the tool takes, and that alone is refused, as the
  // font has no characters.
  folder_.Write("big.bdf",
                "STARTFONT 2.1\nFONT x\nSIZE 12 75 75\nFONTBOUNDINGBOX 12 24 0 0\nCHARS 0\n"
                "ENDFONT\n");
  std::filesystem::create_directories(folder_.File("card/SD_BIND/APP1"));
  // The literal is split so that the escapes end where they should: joined, \xFE and 2 would run
  // into one escape, and \0 followed by 0 would be read as \00. The length 10 keeps the NUL bytes.
  folder_.Write("card/SD_BIND/APP1/KVMFAF.MAF", std::string("\xFF\xFE"
                                                            "2\0"
                                                            "0\0"
                                                            "\t\0"
                                                            "V\0",
                                                            10));
  // These cases lean on the files above and on d.mrv from SetUp. Just the cut XDXF file converts,
  // so it alone writes to e1. The refused card command prints a second "mrvtool: " line for the
  // cancel, and the expected text covers both.
  Check({
      {"convert nosuch.dic out", 1, "mrvtool: ファイルが存在しません。\nnosuch.dic\n",
       "mrvtool: The file does not exist.\nnosuch.dic\n"},
      {"convert edict d", 1,
       "mrvtool: 指定されたファイルは既に存在します。存在しないファイルを指定してください。\n",
       "mrvtool: The given file already exists. Please give a file that does not exist.\n"},
      {"convert --format pdic old.dic out", 1,
       "mrvtool: PDIC Version:46のファイルは処理できません\n",
       "mrvtool: Files of PDIC Version:46 cannot be converted\n"},
      {"convert --format pdic note.txt out", 1,
       "mrvtool: note.txtは壊れているか、PDIC辞書ファイルではありません\n",
       "mrvtool: note.txt is damaged or not a PDIC dictionary file\nthe header is cut off"},
      {"convert -q --format xdxf cut.xdxf e1", 0,
       "mrvtool: 警告: XDXFファイルの位置 84 (先頭を0とするバイト位置) "
       "にUTF-8として正しくないバイト "
       "0xFF があるため、そこで読み込みを終了しました。\nそれ以降の 18 バイト (ファイルの約18%) の"
       "内容は変換後の辞書に含まれません。\n",
       "mrvtool: Warning: reading stopped at offset 84 of the XDXF file (a byte offset from 0), "
       "where the byte 0xFF is not valid UTF-8.\nThe remaining 18 bytes (about 18% of the file) "
       "are not in the converted dictionary.\n"},
      {"convert --format stardict pic.png out", 1,
       "mrvtool: pic.png (バイト位置 0): 1行目が \"StarDict's dict ifo file\" ではありません\n",
       "mrvtool: pic.png (byte offset 0): line 1 is not \"StarDict's dict ifo file\"\n"},
      {"convert --format tab pic.png out", 1,
       "mrvtool: pic.png (1行目, バイト位置 0): UTF-8として正しくないバイトがあります\n",
       "mrvtool: pic.png (line 1, byte offset 0): there are bytes that are not valid UTF-8\n"},
      {"card add --card card note.txt", 1,
       "mrvtool: note.txt は携帯電話用オフライン辞書ファイル(*.mrv)ではないため、SDカードに追加で"
       "きません。\n携帯電話のアプリはこのファイルを読めません。\nこのツールで変換作成したファイル"
       "で"
       "はありません。\nmrvtool: キャンセルされました\n",
       "mrvtool: note.txt is not a mobile phone offline dictionary file (*.mrv), so it cannot be "
       "added to the SD card.\nThe phone's application cannot read this file.\nThis file was not "
       "made by this tool.\nmrvtool: Cancelled\n"},
      {"font big.bdf out", 1,
       "mrvtool: フォントサイズが8x16 , 16 x 16 のいずれでもないフォントは処理できません\n",
       "mrvtool: Only fonts of 8x16 or 16x16 glyphs can be converted\n"},
      {"font pic.png out", 1, "mrvtool: 8x16 , 16x16 の大きさのフォントがみつかりませんでした\n",
       "mrvtool: No glyphs of 8x16 or 16x16 were found in the font\n"},
  });
  // After the refused card commands in all locales, the card still doesn't have this file.
  EXPECT_FALSE(std::filesystem::exists(folder_.File("card/SD_BIND/APP1/KVMFAF.ARF")));
}

// Results on standard output: their labels in the locale's language.
TEST_F(LocaleMessagesTest, ResultLabels) {
  // The same d.mrv, made under LANG=C, is shown in both languages, so the labels follow the locale
  // of the inspect run and not of the conversion. The languages in it are the defaults for EDICT,
  // and its single record is the one line of the source.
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
  // Help that was asked for is a result, so it is looked for on standard output.
  EXPECT_NE(Run("--help", "LANG=ja_JP.UTF-8").out.find("終了コード:\n  0    完了\n"),
            std::string::npos);
  EXPECT_NE(Run("--help", "LANG=C").out.find("exit status:\n  0    done\n"), std::string::npos);
}

}  // namespace
}  // namespace mrv
