/*
 * Checks how PDIC text dictionaries, with an entry on one line or on two, become UTF-16 CSV
 * records, at three depths. Most tests feed bytes in memory through Scan, which runs ScanPDICText
 * and hands back the CSV bytes, and compare the parsed entries with tables of expected records.
 * One test calls WritePDICTextRecord directly with hand-made spans. The fixture at the end runs
 * the complete Step 1 operations on files in a test folder, where cancelling, messages and the
 * removal of the CSV file can be seen.
 */
#include <gtest/gtest.h>

#include "importers/pdic_text_import.h"
#include "importers/pdic_text_record.h"
#include "importers/pdic_text_scan.h"
#include "importers/step1_operations.h"
#include "platform/text_codec.h"
#include "tests/support/fake_files.h"
#include "tests/support/recording_message_sink.h"
#include "tests/support/step1_outcome.h"
#include "tests/support/text_import_support.h"

namespace mrv {
namespace {

using testing::CsvEntries;
using testing::Sjis;

// Windows language identifiers. The tests count on English being read with code page 1252,
// Japanese with 932 and Russian with 1251.
constexpr int32_t kEnglish = 1033;
constexpr int32_t kJapanese = 1041;
constexpr int32_t kRussian = 1049;
constexpr int32_t kArmenian = 1067;  // no ANSI code page

// The CSV bytes include the byte order mark. The flag is what the scan returned, false when it was
// cancelled.
struct Scanned {
  std::string csv;
  bool finished = false;
};

// Without a cancel flag the scan gets a fresh one that is never set, so it runs to the end.
Scanned Scan(PDICTextLayout layout, std::string source, int32_t wordLocale = kEnglish,
             int32_t meaningLocale = kJapanese, const CancelFlag* cancel = nullptr) {
  cachedInput in;
  in.InitFromBytes(std::move(source));
  Scanned result;
  platform::StringWritableFile file(&result.csv);
  {
    // The result is read right after this block with no explicit flush, so the buffered output has
    // to end its life here, before its target string is used.
    bufferedOutput out(&file);
    // The scan writes records only, so its caller has to put the byte order mark first.
    out.PutBytes("\xFF\xFE", 2);
    CancelFlag none;
    ProgressBar bar;
    result.finished =
        ScanPDICText(layout, in, wordLocale, meaningLocale, cancel ? *cancel : none, bar, out);
  }
  return result;
}

std::vector<CsvEntry> Records(PDICTextLayout layout, const std::string& source) {
  return CsvEntries(Scan(layout, source).csv);
}

// An entry's four strings are the headword, the translation, the example and a last field that
// stays empty in both text layouts.
struct Case {
  const char* name;
  std::u16string source;  // encoded as Shift_JIS
  std::vector<CsvEntry> records;
};

void RunCases(PDICTextLayout layout, const std::vector<Case>& cases) {
  for (const auto& c : cases) {
    // The trace adds the case name to a failure, and since the check below is not fatal, the
    // remaining cases still run.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Records(layout, Sjis(c.source)), c.records);
  }
}

// The headword separator is three slashes with a blank on each side, the example separator one
// slash with the same blanks. The last headword separator splits the line first, and an example is
// looked for only behind it: "w /// m / s /// t" gives the headword "w /// m / s" and the
// translation "t". In "a /// / b" the blank after the three slashes is already used up, so "/ b"
// is plain translation. A line without a headword separator, or with nothing before it, gives no
// record, while an empty translation is kept.
TEST(PdicOneLineTest, SeparatorsAndLineEnds) {
  RunCases(
      PDICTextLayout::kOneLine,
      {
          {"plain entry", u"apple /// りんご\r\n", {{u"apple", u"りんご", u"", u""}}},
          {"example after the translation",
           u"apple /// りんご / An apple a day.\r\n",
           {{u"apple", u"りんご", u"An apple a day.", u""}}},
          {"no headword separator", u"word ///\r\nword // x\r\n", {}},
          {"empty translation", u"word /// \r\n", {{u"word", u"", u"", u""}}},
          {"empty headword", u" /// m\r\n", {}},
          {"last headword separator wins", u"a /// b /// c\r\n", {{u"a /// b", u"c", u"", u""}}},
          {"last example separator wins",
           u"w /// m1 / m2 / s\r\n",
           {{u"w", u"m1 / m2", u"s", u""}}},
          {"example separator before the headword separator",
           u"A / B /// C\r\n",
           {{u"A / B", u"C", u"", u""}}},
          {"headword separator after an example separator",
           u"w /// m / s /// t\r\n",
           {{u"w /// m / s", u"t", u"", u""}}},
          {"a separator's last blank starts nothing", u"a /// / b\r\n", {{u"a", u"/ b", u"", u""}}},
          {"blank before the separator belongs to the headword",
           u"a  /// b\r\n",
           {{u"a ", u"b", u"", u""}}},
          {"last line without CR LF",
           u"x /// y\r\nz /// w / s",
           {{u"x", u"y", u"", u""}, {u"z", u"w", u"s", u""}}},
          {"example separator at the very end", u"z /// w / ", {{u"z", u"w", u"", u""}}},
          {"final CR LF gives no extra record", u"x /// y\r\n", {{u"x", u"y", u"", u""}}},
          {"lone CR inside a line", u"w /// a\rb\r\r\n", {{u"w", u"a\nb\n", u"", u""}}},
          {"empty file", u"", {}},
          {"only line ends", u"\r\n\r\n", {}},
      });
}

TEST(PdicOneLineTest, LineBreakMarkInTranslationAndExampleOnly) {
  RunCases(PDICTextLayout::kOneLine,
           {
               {"in the translation", u"w /// A \\ B\r\n", {{u"w", u"A\nB", u"", u""}}},
               {"in the example", u"w /// m / s1 \\ s2\r\n", {{u"w", u"m", u"s1\ns2", u""}}},
               {"not in the headword", u"a \\ b /// m\r\n", {{u"a \\ b", u"m", u"", u""}}},
               {"needs both blanks", u"w /// A\\B A \\B\r\n", {{u"w", u"A\\B A \\B", u"", u""}}},
               {"marks do not overlap", u"w /// A \\ \\ B\r\n", {{u"w", u"A\n\\ B", u"", u""}}},
               // 0x5C is the second byte of 表 and ソ in Shift_JIS.
               {"Shift_JIS trail byte 5C is no backslash",
                u"hyo /// 表示 \\ ソフト\r\n",
                {{u"hyo", u"表示\nソフト", u"", u""}}},
           });
}

// Lines are taken in pairs, so an empty headword line still uses up the line after it; otherwise
// "lost" would become a headword and shift all later pairs. At the end of the file the line end
// decides: "c" with CR LF gives a record with an empty translation, "c" without it gives none.
TEST(PdicTwoLineTest, HeadwordAndTranslationLines) {
  RunCases(
      PDICTextLayout::kTwoLine,
      {
          {"entry with example",
           u"apple\r\nりんご / An apple a day.\r\n",
           {{u"apple", u"りんご", u"An apple a day.", u""}}},
          {"last headword line with CR LF",
           u"a\r\nb\r\nc\r\n",
           {{u"a", u"b", u"", u""}, {u"c", u"", u"", u""}}},
          {"last headword line without CR LF", u"a\r\nb\r\nc", {{u"a", u"b", u"", u""}}},
          {"last translation line without CR LF", u"a\r\nb", {{u"a", u"b", u"", u""}}},
          {"empty headword line skips its translation",
           u"\r\nlost\r\nw\r\nm\r\n",
           {{u"w", u"m", u"", u""}}},
          {"empty translation line",
           u"w\r\n\r\nv\r\nn\r\n",
           {{u"w", u"", u"", u""}, {u"v", u"n", u"", u""}}},
          {"headword separator means nothing",
           u"a /// b\r\nc /// d\r\n",
           {{u"a /// b", u"c /// d", u"", u""}}},
          {"example separator only on the translation line",
           u"a / b\r\nc / d\r\n",
           {{u"a / b", u"c", u"d", u""}}},
          {"last example separator wins", u"w\r\nm1 / m2 / s\r\n", {{u"w", u"m1 / m2", u"s", u""}}},
          {"line break mark", u"w\r\nA \\ B\r\n", {{u"w", u"A\nB", u"", u""}}},
      });
}

// Files made on Windows end their lines with CR LF, those made elsewhere
// with LF; a file edited on both has both. A lone CR stays in the line.
TEST(PdicTextScanTest, LineEnds) {
  struct LineEndCase {
    const char* name;
    PDICTextLayout layout;
    std::u16string source;
    std::vector<CsvEntry> records;
  };
  constexpr auto kOne = PDICTextLayout::kOneLine;
  constexpr auto kTwo = PDICTextLayout::kTwoLine;
  // The line-end variants of the same two entries must all give this one result.
  const std::vector<CsvEntry> ab = {{u"a", u"甲", u"", u""}, {u"b", u"乙", u"s", u""}};
  // A lone CR is treated differently by field: the headword keeps it as it is, while the
  // translation gets a line feed in its place. In the case with empty lines, the first one drops
  // "lost" as its translation and the second is the empty translation of "a".
  const LineEndCase cases[] = {
      {"one-line, CR LF", kOne, u"a /// 甲\r\nb /// 乙 / s\r\n", ab},
      {"one-line, LF", kOne, u"a /// 甲\nb /// 乙 / s\n", ab},
      {"one-line, mixed", kOne, u"a /// 甲\nb /// 乙 / s\r\n", ab},
      {"one-line, LF, no last line end", kOne, u"a /// 甲\nb /// 乙 / s", ab},
      {"one-line, LF then CR LF", kOne, u"a /// 甲\n\r\nb /// 乙 / s\n", ab},
      {"one-line, lone CR", kOne, u"a /// x\rb /// 乙\n", {{u"a /// x\rb", u"乙", u"", u""}}},
      {"one-line, CR CR LF", kOne, u"a /// 甲\r\r\n", {{u"a", u"甲\n", u"", u""}}},
      {"two-line, CR LF", kTwo, u"a\r\n甲\r\nb\r\n乙 / s\r\n", ab},
      {"two-line, LF", kTwo, u"a\n甲\nb\n乙 / s\n", ab},
      {"two-line, mixed", kTwo, u"a\r\n甲\nb\n乙 / s\r\n", ab},
      {"two-line, empty lines with LF", kTwo, u"\nlost\na\n\n", {{u"a", u"", u"", u""}}},
      {"two-line, lone CR", kTwo, u"a\rb\n甲\r乙\n", {{u"a\rb", u"甲\n乙", u"", u""}}},
  };
  for (const LineEndCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Records(c.layout, Sjis(c.source)), c.records);
  }
}

TEST(PdicTextRecordTest, QuotationMarksDoubledInEveryField) {
  Scanned s = Scan(PDICTextLayout::kOneLine, "say \"hi\" /// \"m\" / \"s\"\r\n");
  // The first two bytes are the byte order mark. The raw text is compared before parsing because
  // CsvEntries undoes the doubling: the field "m" with its own marks is written with three on each
  // side, one enclosing and two for the mark itself.
  EXPECT_EQ(s.csv.substr(2),
            platform::Utf16LeBytes(u"\"say \"\"hi\"\"\",\"\"\"m\"\"\",\"\"\"s\"\"\",\"\"\r\n"));
  EXPECT_EQ(CsvEntries(s.csv), (std::vector<CsvEntry>{{u"say \"hi\"", u"\"m\"", u"\"s\"", u""}}));
}

// No single code page can read this line, so each span has to be decoded on its own.
TEST(PdicTextRecordTest, EachSpanDecodedWithItsLanguage) {
  // Russian headwords (1251) with Japanese meanings (932): the example is in
  // the headword language.
  std::string source =
      testing::Encode(u"дом /// ", 1251) + Sjis(u"家") + testing::Encode(u" / новый дом\r\n", 1251);
  EXPECT_EQ(CsvEntries(Scan(PDICTextLayout::kOneLine, source, kRussian, kJapanese).csv),
            (std::vector<CsvEntry>{{u"дом", u"家", u"новый дом", u""}}));
}

// Both an identifier without a code page and an unknown one fall back to 932; English shows that a
// known one does not. The scan then proves that the fallback reaches both the headword and the
// translation.
TEST(PdicTextRecordTest, LanguageWithoutCodePageIsReadAsShiftJis) {
  EXPECT_EQ(PDICTextCodePage(kArmenian), 932);
  EXPECT_EQ(PDICTextCodePage(2057), 932);  // not in the language table
  EXPECT_EQ(PDICTextCodePage(kEnglish), 1252);
  EXPECT_EQ(
      CsvEntries(
          Scan(PDICTextLayout::kOneLine, Sjis(u"日本 /// りんご\r\n"), kArmenian, kArmenian).csv),
      (std::vector<CsvEntry>{{u"日本", u"りんご", u"", u""}}));
}

// Starts count from 1: in the 12-byte source, start 1 with length 4 is "word" and start 6 is the
// "m" of "meaning". The length of 100 is cut to the 7 bytes left, and the example start of 50 lies
// behind the end, which gives an empty field.
TEST(PdicTextRecordTest, SpansAreCutAtTheEndOfTheSource) {
  cachedInput in;
  in.InitFromBytes("word meaning");
  std::string csv;
  platform::StringWritableFile file(&csv);
  {
    bufferedOutput out(&file);
    PDICTextSpans spans;
    spans.wordStart = 1;
    spans.wordLength = 4;
    spans.meaningStart = 6;
    spans.meaningLength = 100;
    spans.sampleStart = 50;
    spans.sampleLength = 3;
    WritePDICTextRecord(in, kEnglish, kEnglish, out, spans);
    spans.wordLength = 0;  // no word: nothing written
    WritePDICTextRecord(in, kEnglish, kEnglish, out, spans);
  }
  EXPECT_EQ(csv, platform::Utf16LeBytes(u"\"word\",\"meaning\",\"\",\"\"\r\n"));
}

// The flag is set before the scan, yet some records may still be written before it is noticed. The
// test therefore asks only for fewer than all 100000, and the source is long enough for the scan
// to notice in time.
TEST(PdicTextScanTest, CancelStopsALongScan) {
  std::string source;
  for (int i = 0; i < 100000; ++i) source += "word" + std::to_string(i) + " /// meaning\r\n";
  CancelFlag cancel;
  cancel.Set();
  Scanned s = Scan(PDICTextLayout::kOneLine, source, kEnglish, kEnglish, &cancel);
  EXPECT_FALSE(s.finished);
  EXPECT_LT(CsvEntries(s.csv).size(), 100000u);
}

TEST(PdicTextScanTest, BarMovesAndEndsFull) {
  std::string source;
  for (int i = 0; i < 100000; ++i) source += "w\r\nm\r\n";
  cachedInput in;
  in.InitFromBytes(source);
  std::string csv;
  platform::StringWritableFile file(&csv);
  bufferedOutput out(&file);
  CancelFlag cancel;
  ProgressBar bar;
  ASSERT_TRUE(ScanPDICText(PDICTextLayout::kTwoLine, in, kEnglish, kEnglish, cancel, bar, out));
  // More than one change shows that the bar moves during the scan instead of jumping to full at
  // the end.
  EXPECT_GT(bar.Changes(), 1u);
  EXPECT_EQ(bar.FillWidth(), bar.FrameWidth());
}

class PdicTextStep1Test : public ::testing::Test {
 protected:
  testing::TestFolder folder;
  CancelFlag cancel;
  ProgressBar bar;
  RecordingMessageSink messages;
  // The context refers to the members above, so a test can set the cancel flag after construction
  // and read the messages after the run.
  Step1Context ctx{cancel, bar, messages};

  // Each call uses the same two file names, so a result has to be read before the next request is
  // made. The empty CSV file exists beforehand, which lets the failure tests prove that it was
  // deleted.
  Step1Request Request(int mode, const std::string& source) {
    Step1Request r;
    r.mode = mode;
    r.inPath = folder.Write("dict.txt", source);
    r.csvPath = folder.Write("out.csv", "");
    r.wordLocale = kEnglish;
    r.meaningLocale = kJapanese;
    return r;
  }
};

TEST_F(PdicTextStep1Test, BothModesWriteTheCsvFile) {
  Step1Request one = Request(kOpPdic1Line, Sjis(u"cat /// 猫\r\n"));
  // Ties the mode number to the function, so the direct call below tests the same operation that a
  // lookup by mode would run.
  ASSERT_EQ(FindStep1Operation(kOpPdic1Line), &opePDIC1Line);
  EXPECT_TRUE(ShownLikeTheRun(ctx, opePDIC1Line(ctx, one)));
  EXPECT_EQ(CsvEntries(testing::ReadFileBytes(one.csvPath)),
            (std::vector<CsvEntry>{{u"cat", u"猫", u"", u""}}));

  Step1Request two = Request(kOpPdic2Line, Sjis(u"cat\r\n猫\r\n"));
  ASSERT_EQ(FindStep1Operation(kOpPdic2Line), &opePDIC2Line);
  EXPECT_TRUE(ShownLikeTheRun(ctx, opePDIC2Line(ctx, two)));
  EXPECT_EQ(CsvEntries(testing::ReadFileBytes(two.csvPath)),
            (std::vector<CsvEntry>{{u"cat", u"猫", u"", u""}}));
  EXPECT_TRUE(messages.shown.empty());
  EXPECT_EQ(bar.FillWidth(), bar.FrameWidth());
}

// If only CR LF ended a line, the first source would be a single line, and its last separator
// would give the headword "cat /// neko" plus a line feed and "dog". Two records show that LF
// alone is enough.
TEST_F(PdicTextStep1Test, LfOnlyFileIsReadLineByLine) {
  Step1Request one = Request(kOpPdic1Line, "cat /// neko\ndog /// inu\n");
  EXPECT_TRUE(ShownLikeTheRun(ctx, opePDIC1Line(ctx, one)));
  EXPECT_EQ(CsvEntries(testing::ReadFileBytes(one.csvPath)),
            (std::vector<CsvEntry>{{u"cat", u"neko", u"", u""}, {u"dog", u"inu", u"", u""}}));
  Step1Request two = Request(kOpPdic2Line, "cat\nneko\ndog\ninu\n");
  EXPECT_TRUE(ShownLikeTheRun(ctx, opePDIC2Line(ctx, two)));
  EXPECT_EQ(CsvEntries(testing::ReadFileBytes(two.csvPath)),
            (std::vector<CsvEntry>{{u"cat", u"neko", u"", u""}, {u"dog", u"inu", u"", u""}}));
  EXPECT_TRUE(messages.shown.empty());
}

TEST_F(PdicTextStep1Test, UnwritableCsvFileIsReported) {
  Step1Request r = Request(kOpPdic1Line, "cat /// neko\r\n");
  // The folder does not exist, so the output cannot be opened, while the source is readable; the
  // one message must name the CSV file.
  r.csvPath = folder.File("no/such/folder/out.csv");
  EXPECT_FALSE(ShownLikeTheRun(ctx, opePDIC1Line(ctx, r)));
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_NE(messages.shown[0].find("out.csv"), std::string::npos);
}

TEST_F(PdicTextStep1Test, CancelDeletesTheCsvFile) {
  Step1Request r = Request(kOpPdic1Line, "cat /// neko\r\n");
  // A cancelled run fails silently: the file made by Request is gone and no message is shown.
  cancel.Set();
  EXPECT_FALSE(ShownLikeTheRun(ctx, opePDIC1Line(ctx, r)));
  EXPECT_FALSE(platform::FileExists(r.csvPath));
  EXPECT_TRUE(messages.shown.empty());
}

TEST_F(PdicTextStep1Test, UnreadableSourceIsReportedAndFails) {
  Step1Request r = Request(kOpPdic2Line, "");
  // Only the source is missing here. The CSV file made by Request must still be removed, so that
  // no empty result is left behind.
  r.inPath = folder.File("missing.txt");
  EXPECT_FALSE(ShownLikeTheRun(ctx, opePDIC2Line(ctx, r)));
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_NE(messages.shown[0].find("missing.txt"), std::string::npos);
  EXPECT_FALSE(platform::FileExists(r.csvPath));
}

}  // namespace
}  // namespace mrv
