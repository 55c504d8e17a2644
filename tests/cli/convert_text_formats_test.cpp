// mrvtool convert on PDIC text and XDXF sources, from the command line to
// the records of the dictionary file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <tuple>

#include "pipeline/mrv_reader.h"
#include "platform/text_codec.h"
#include "tests/support/text_fixtures.h"
#include "tests/support/text_import_support.h"
#include "tests/support/tool_run.h"

namespace mrv {
namespace {

using Entry = std::tuple<std::u16string, std::u16string, std::u16string, std::u16string>;

// The tests share one path: a source is written to the folder, the tool runs there as a process
// with an exit code and its own error text, and the dictionary is read back through MrvFile, so
// both sides of a conversion are checked through the file on disk.
class ConvertTextFormatsTest : public ::testing::Test {
 protected:
  testing::TestFolder folder;  // working folder and temporary folder of the tool

  testing::ToolRun Convert(const std::string& args) {
    return testing::RunTool(folder.path(), "convert " + args);
  }

  // Every headword record of the file with its meaning record, sorted.
  std::vector<Entry> Entries(const std::string& name, MrvHeader* header = nullptr) {
    // Checks here are EXPECT and not ASSERT, because an ASSERT can't leave a function that returns
    // a value. After a failed Open the read is skipped, and the caller gets an empty list beside
    // the reported failures.
    MrvFile file;
    Status s = file.Open(folder.File(name));
    EXPECT_TRUE(s.ok()) << s.message();
    if (header) *header = file.header();
    std::vector<MrvEntry> read;
    if (s.ok()) s = file.ReadAllEntries(&read);
    EXPECT_TRUE(s.ok()) << s.message();
    std::vector<Entry> entries;
    for (const auto& e : read) entries.emplace_back(e.headword, e.meaning, e.sample, e.phonetic);
    // The count kept in the header must agree with the records that can really be read.
    EXPECT_EQ(static_cast<int32_t>(entries.size()), file.header().recordCount);
    // Expected sorts by the same tuple order, so the comparison doesn't depend on the order of
    // records in the file, while a lost or doubled record still shows.
    std::sort(entries.begin(), entries.end());
    return entries;
  }

  static std::vector<Entry> Expected(const std::vector<CsvEntry>& records) {
    std::vector<Entry> entries;
    for (const auto& r : records) entries.emplace_back(r.word, r.meaning, r.sample, r.phonetic);
    std::sort(entries.begin(), entries.end());
    return entries;
  }
};

// With no DEST the name comes from the source, and just the last extension is replaced:
// gene.dic.txt gives gene.dic.mrv. The languages aren't given either, so the header shows the
// defaults, 1033 (English) for headwords and 1041 (Japanese) for meanings.
TEST_F(ConvertTextFormatsTest, GeneTwoLineFileWithoutDest) {
  testing::SourceFixture f = testing::GeneTwoLineFixture(400);
  folder.Write("gene.dic.txt", f.bytes);
  testing::ToolRun run = Convert("--format pdic-2line gene.dic.txt");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  MrvHeader header;
  EXPECT_EQ(Entries("gene.dic.mrv", &header), Expected(f.records));
  EXPECT_EQ(header.wordLocale, 1033);
  EXPECT_EQ(header.meaningLocale, 1041);
  // The folder is also the tool's temporary folder, so the exact list of names proves that no
  // working file stays behind.
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"gene.dic.mrv", "gene.dic.txt"}));
}

TEST_F(ConvertTextFormatsTest, OneLineFileWithDest) {
  testing::SourceFixture f = testing::PdicOneLineFixture(300);
  folder.Write("words.txt", f.bytes);
  testing::ToolRun run =
      Convert("--format pdic-1line --word-lang eng --meaning-lang jpn words.txt result");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(Entries("result.mrv"), Expected(f.records));
}

TEST_F(ConvertTextFormatsTest, TextSourcesNeedTheirFormat) {
  // Lines of no known shape: the user says which text format it is.
  folder.Write("plain.txt", "a b\r\n");
  // A missing format is a fault of the command, hence exit code 2, and the message has to name
  // both PDIC text formats for the user to pick from.
  testing::ToolRun run = Convert("plain.txt");
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.err.find("pdic-1line"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("pdic-2line"), std::string::npos) << run.err;
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"plain.txt"}));

  // One-line entries tell their format themselves.
  folder.Write("oneline.txt", "a /// b\r\n");
  // The " /// " between word and meaning is enough to recognise the format, so the same command
  // without --format succeeds here.
  testing::ToolRun one = Convert("--quiet oneline.txt");
  EXPECT_EQ(one.exitCode, 0) << one.err;
  EXPECT_EQ(Entries("oneline.mrv"), (std::vector<Entry>{{u"a", u"b", u"", u""}}));
}

// The same words in every encoding a source is met in give the same
// dictionary: UTF-8 and UTF-16 by what the file shows, the rest by name.
TEST_F(ConvertTextFormatsTest, EveryEncodingGivesTheSameDictionary) {
  const std::u16string pdic = u"ねこ /// 猫\r\nいぬ /// 犬 / 柴犬\r\n";
  const std::u16string edict = u"猫 [ねこ] /(n) cat/\n犬 [いぬ] /(n) dog/\n";
  // The numbers are Windows code pages: 932 is Shift_JIS, 65001 UTF-8 and 20932 EUC-JP.
  auto in = [](const std::u16string& t, int cp) { return platform::Encode(t, cp).bytes; };
  // Big-endian text is the little-endian text with the two bytes of each unit swapped. Testing i +
  // 1 < size, not i < size - 1, keeps an empty string from wrapping the unsigned subtraction.
  auto be = [](const std::u16string& t) {
    std::string le = platform::Utf16LeBytes(t);
    for (size_t i = 0; i + 1 < le.size(); i += 2) std::swap(le[i], le[i + 1]);
    return le;
  };
  struct Case {
    const char* what;
    const char* format;
    std::string bytes;
    const char* options;
  };
  // Cases with empty options rely on detection or on the format's default, which is Shift_JIS for
  // PDIC text and EUC-JP for EDICT. Swapping those two needs --encoding, as the cases marked
  // "named" do. The byte order marks are put in by hand, since the encoders are asked for the text
  // alone.
  const Case cases[] = {
      {"PDIC text in Shift_JIS", "pdic-1line", in(pdic, 932), ""},
      {"PDIC text in UTF-8", "pdic-1line", in(pdic, 65001), ""},
      {"PDIC text in UTF-8 with its mark", "pdic-1line", "\xEF\xBB\xBF" + in(pdic, 65001), ""},
      {"PDIC text in UTF-16LE", "pdic-1line", "\xFF\xFE" + platform::Utf16LeBytes(pdic), ""},
      {"PDIC text in UTF-16BE", "pdic-1line", "\xFE\xFF" + be(pdic), ""},
      {"PDIC text in EUC-JP, named", "pdic-1line", in(pdic, 20932), "--encoding EUC-JP"},
      {"EDICT in EUC-JP", "edict", in(edict, 20932), ""},
      {"EDICT in UTF-8", "edict", in(edict, 65001), ""},
      {"EDICT in UTF-16LE", "edict", "\xFF\xFE" + platform::Utf16LeBytes(edict), ""},
      {"EDICT in Shift_JIS, named", "edict", in(edict, 932), "--encoding cp932"},
  };
  // The first case of a format leaves its entries here as the reference for the later cases of
  // that format.
  std::map<std::string, std::vector<Entry>> first;
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string name = "source" + std::to_string(++n);
    folder.Write(name, c.bytes);
    // The name is passed twice, as SOURCE and as DEST; DEST gains .mrv, so source1 becomes
    // source1.mrv. A new number for each case keeps DEST from existing already.
    testing::ToolRun run = Convert(std::string("--format ") + c.format +
                                   " --word-lang jpn --meaning-lang jpn --no-readings --quiet " +
                                   c.options + " " + name + " " + name);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    std::vector<Entry> entries = Entries(name + ".mrv");
    ASSERT_EQ(entries.size(), 2u);
    // A fixed value is needed too, or encodings that all went wrong alike would still agree with
    // each other. Sorting puts the dog first in both formats: い (U+3044) comes before ね (U+306D),
    // and 犬 (U+72AC) before 猫 (U+732B). An EDICT headword keeps its reading and the space after
    // it.
    EXPECT_EQ(std::get<0>(entries[0]), std::string(c.format) == "edict" ? u"犬 [いぬ] " : u"いぬ");
    if (!first.count(c.format)) first[c.format] = entries;
    EXPECT_EQ(entries, first[c.format]);
  }
}

// A file that is not what the format wants stops before anything is
// written, with exit code 1 and what it looks like; --force converts it.
// No completion message follows a stopped run.
TEST_F(ConvertTextFormatsTest, WrongInputStopsBeforeAnythingIsWritten) {
  // The length 16 is given because the bytes contain NULs; without it the string would end after
  // the 8 bytes before the first one. The gzip and NUL cases below give their lengths for the same
  // reason.
  const std::string png =
      std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16) + std::string(400, '\x9C');
  // Twenty lines, each holding kanji and kana, are what the Shift_JIS case's message counts as "20
  // of 20 lines".
  std::u16string japanese;
  for (int i = 0; i < 20; ++i) japanese += u"漢字 [かんじ] /(n) kanji/\n";
  struct Case {
    const char* what;
    std::string bytes;
    const char* args;  // SOURCE is "in", DEST "out"
    // Content that doesn't fit the format ends with 1, a fault in the options with 2.
    int exitCode;
    std::vector<std::string> inErr;
    // Stands for two things at once: out.mrv exists afterwards, and the completion message was
    // printed.
    bool written;
  };
  const Case cases[] = {
      {"a PNG picture as EDICT",
       png,
       "--format edict",
       1,
       {"EDICTのテキストファイルではなく、PNG画像のようです", "--force を付けてください"},
       false},
      {"the same with --force",
       png,
       "--format edict --force",
       0,
       {"PNG画像のようです", "-> はい (--force)"},
       true},
      {"gzip as PDIC two-line text",
       std::string("\x1F\x8B\x08\0", 4) + "xyz",
       "--format pdic-2line",
       1,
       {"PDICテキスト形式のテキストファイルではなく、gzip圧縮ファイルのようです"},
       false},
      {"NUL bytes as CC-CEDICT",
       std::string("a /b/\n\0\0\0\n", 10),
       "--format cedict",
       1,
       {"NULバイトを含む"},
       false},
      {"EDICT in Shift_JIS",
       platform::Encode(japanese, 932).bytes,
       "--format edict",
       1,
       {"20 行のうち 20 行はEUC-JPとして読めません (最初は 1 行目)"},
       false},
      {"one-line text without a separator",
       "just words\r\nmore words\r\n",
       "--format pdic-1line",
       1,
       {"PDIC1行テキスト形式の形式の行", "が1行もありません"},
       false},
      {"an unknown encoding",
       "a /// b\r\n",
       "--format pdic-1line --encoding no-such-code",
       2,
       {"--encoding の文字コード 'no-such-code' はありません"},
       false},
      {"an encoding for a binary format",
       "a /// b\r\n",
       "--format pdic --encoding UTF-8",
       2,
       {"--encoding はテキストの変換元専用です"},
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    folder.Write("in", c.bytes);
    testing::ToolRun run = Convert(std::string(c.args) + " in out");
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
    for (const auto& part : c.inErr) EXPECT_NE(run.err.find(part), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("完了しました") != std::string::npos, c.written) << run.err;
    EXPECT_EQ(folder.Names(), c.written ? (std::vector<std::string>{"in", "out.mrv"})
                                        : std::vector<std::string>{"in"});
    // The case with --force leaves out.mrv, which would make the next run fail on an existing
    // DEST. Where nothing was written the removal fails, and its result is ignored.
    std::remove(folder.File("out.mrv").c_str());
  }
}

TEST_F(ConvertTextFormatsTest, VisualXdxfTakesItsNameAndLanguagesFromTheFile) {
  testing::SourceFixture f = testing::VisualXdxfFixture(300);
  folder.Write("dict.xdxf", f.bytes);
  testing::ToolRun run = Convert("dict.xdxf");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // "English-Russian Test Dictionary 2.5" without its last extension.
  MrvHeader header;
  // Neither DEST nor a language option was given, so the file name, 1033 (English) and 1049
  // (Russian) can come just from the XDXF source.
  EXPECT_EQ(Entries("English-Russian Test Dictionary 2.mrv", &header), Expected(f.records));
  EXPECT_EQ(header.wordLocale, 1033);
  EXPECT_EQ(header.meaningLocale, 1049);

  // The default name is taken now.
  run = Convert("dict.xdxf");
  // An existing file is refused with exit code 1 and not overwritten, also when the tool chose the
  // name itself.
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("既に存在します"), std::string::npos) << run.err;
}

TEST_F(ConvertTextFormatsTest, LogicalXdxfIsNamedByItsTitleAndKeepsItsDefinitions) {
  testing::SourceFixture f = testing::LogicalXdxfFixture(250);
  folder.Write("dict.xdxf", f.bytes);
  testing::ToolRun run = Convert("dict.xdxf");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // This text is the warning about empty meanings; its absence shows that the definitions were
  // found inside the logical markup.
  EXPECT_EQ(run.err.find("訳語が空"), std::string::npos) << run.err;
  EXPECT_EQ(Entries("English-Russian logical test dictionary.mrv"), Expected(f.records));
}

TEST_F(ConvertTextFormatsTest, XdxfCutShortByABadByteSaysSo) {
  std::string source = "<xdxf lang_from=\"ENG\" lang_to=\"RUS\"><ar><k>cat</k>кошка</ar>";
  // Taken before the bad byte is appended, so the size is that byte's offset counted from 0. It
  // counts bytes, not letters: кошка takes 10, which makes the offset 65.
  const size_t at = source.size();
  source += "\xFF<ar><k>dog</k>собака</ar></xdxf>";
  folder.Write("dict.xdxf", source);
  testing::ToolRun run = Convert("dict.xdxf cut");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // The space after the number stops 65 from matching the start of a longer number such as 652.
  // The run still succeeds: the entry before the bad byte is kept and the one after it is dropped.
  EXPECT_NE(run.err.find("位置 " + std::to_string(at) + " "), std::string::npos) << run.err;
  EXPECT_EQ(Entries("cut.mrv"), (std::vector<Entry>{{u"cat", u"кошка", u"", u""}}));
}

}  // namespace
}  // namespace mrv
