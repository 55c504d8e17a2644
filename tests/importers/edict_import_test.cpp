// The EDICT / CC-CEDICT importer as Step 2 sees its work: the exact bytes of
// the intermediate CSV file it leaves for a given source file.
#include "importers/edict_import.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "importers/step1_operations.h"
#include "pipeline/step1.h"
#include "platform/file_io.h"
#include "platform/text_codec.h"
#include "tests/support/dictionary_file_check.h"
#include "tests/support/recording_message_sink.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/step1_outcome.h"

namespace mrv {
namespace {

using mrvtest::ReadFileBytes;
using mrvtest::WriteFileBytes;

// A record as it must stand in the file: the fields' written form between
// the enclosing quotation marks (doubled quotation marks spelled out).
struct Written {
  std::u16string word, meaning;
};

std::string ExpectedCsv(const std::vector<Written>& records) {
  std::u16string text;
  for (const auto& r : records) text += u"\"" + r.word + u"\",\"" + r.meaning + u"\",\"\",\"\"\r\n";
  return "\xFF\xFE" + platform::Utf16LeBytes(text);
}

// The code units after the byte-order mark.
std::u16string CsvText(const std::string& csv) {
  std::u16string text;
  for (size_t i = 2; i + 1 < csv.size(); i += 2)
    text.push_back(static_cast<char16_t>(static_cast<uint8_t>(csv[i]) |
                                         (static_cast<uint8_t>(csv[i + 1]) << 8)));
  return text;
}

struct ImportResult {
  bool returned = false;
  bool csvExists = false;
  std::string csv;
  RecordingMessageSink messages;
  ProgressBar bar;
};

// Runs the importer on source bytes written to a file named sourceName.
void Import(int mode, const std::string& source, ImportResult* result, bool cancelFirst = false) {
  mrvtest::ScratchFolder folder;
  std::string in = folder.File("source");
  std::string csv = folder.File("MVE1.tmp");
  WriteFileBytes(in, source);
  WriteFileBytes(csv, "");
  CancelFlag cancel;
  if (cancelFirst) cancel.Set();
  Step1Context ctx{cancel, result->bar, result->messages};
  Step1Request request;
  request.mode = mode;
  request.inPath = in;
  request.csvPath = csv;
  request.wordLocale = 1041;
  request.meaningLocale = 1033;
  result->returned = ShownLikeTheRun(ctx, opeEDICT(ctx, request));
  result->csvExists = platform::FileExists(csv);
  if (result->csvExists) result->csv = ReadFileBytes(csv);
}

struct LineCase {
  const char* name;
  std::string source;  // UTF-8
  std::vector<Written> records;
};

void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class EdictLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(EdictLineTest, WritesOneRecordPerLineWithASlashAfterItsFirstCharacter) {
  const LineCase& c = GetParam();
  ImportResult r;
  // A text without a single line of the format is asked about; Yes goes on.
  r.messages.answers = {Answer::kYes};
  Import(kOpCedict, c.source, &r);
  EXPECT_TRUE(r.returned);
  EXPECT_TRUE(r.messages.shown.empty());
  EXPECT_EQ(r.messages.askedDefaultNo.size(), c.records.empty() && !c.source.empty() ? 1u : 0u);
  ASSERT_TRUE(r.csvExists);
  EXPECT_EQ(r.csv, ExpectedCsv(c.records));
  EXPECT_EQ(r.bar.FillWidth(), r.bar.FrameWidth());
}

INSTANTIATE_TEST_SUITE_P(
    Lines, EdictLineTest,
    ::testing::Values(LineCase{"EdictEntry",
                               "漢字 [かんじ] /(n) kanji/Chinese characters/\n",
                               {{u"漢字 [かんじ] ", u"(n) kanji/Chinese characters/"}}},
                      LineCase{"CedictEntry",
                               "中國 中国 [Zhong1 guo2] /China/\n",
                               {{u"中國 中国 [Zhong1 guo2] ", u"China/"}}},
                      LineCase{"OnlyTheFirstSlashSplits", "a/b/c\n", {{u"a", u"b/c"}}},
                      LineCase{"SlashAsSecondCharacter", "x/\n", {{u"x", u""}}},
                      LineCase{"LinesWithoutRecords",
                               "no slash here\n\n/begins with a slash/\n/\n# comment\n",
                               {}},
                      LineCase{"HashLineWithSlashIsARecord",
                               "#! license=https://example.org/by-sa/\n# plain comment\n",
                               {{u"#! license=https:", u"/example.org/by-sa/"}}},
                      LineCase{"CrLfKeepsTheCrAsLf",
                               "a [b] /c/\r\nd/\r\n",
                               {{u"a [b] ", u"c/\n"}, {u"d", u"\n"}}},
                      LineCase{"LoneCrInsideALineBecomesLf", "a/b\rc/\n", {{u"a", u"b\nc/"}}},
                      LineCase{"CrLfLineWithoutSlash", "header\r\n\r\na/b/\r\n", {{u"a", u"b/\n"}}},
                      LineCase{"QuotationMarksDoubled",
                               "\"引用\" [いんよう] /a \"quote\"/\n",
                               {{u"\"\"引用\"\" [いんよう] ", u"a \"\"quote\"\"/"}}},
                      LineCase{"LastLineWithoutLf", "a/b/\nc/d", {{u"a", u"b/"}, {u"c", u"d"}}},
                      LineCase{"Utf8ByteOrderMarkDropped",
                               "\xEF\xBB\xBF"
                               "a/b/\n",
                               {{u"a", u"b/"}}},
                      LineCase{"EmptyFile", "", {}},
                      LineCase{"OrderKeptAcrossSkippedLines",
                               "one/1/\nskip\ntwo/2/\n\nthree/3/",
                               {{u"one", u"1/"}, {u"two", u"2/"}, {u"three", u"3/"}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EdictImportTest, ModeDecidesTheCharacterSet) {
  // C3 A9 is "辿" in EUC-JP and "é" in UTF-8; B4 C1 BB FA A4 AB A4 F3 A4 B8
  // is "漢字かんじ" in EUC-JP and no UTF-8 at all.
  const std::string source = "\xC3\xA9 [\xB4\xC1\xBB\xFA\xA4\xAB\xA4\xF3\xA4\xB8] /m/\n";
  ImportResult euc;
  Import(kOpEdict, source, &euc);
  ASSERT_TRUE(euc.returned);
  EXPECT_EQ(euc.csv, ExpectedCsv({{u"辿 [漢字かんじ] ", u"m/"}}));

  for (int mode : {int{kOpCedict}, int{kOpPdic}}) {  // any mode but EDICT reads UTF-8
    SCOPED_TRACE(mode);
    ImportResult r;
    r.messages.answers = {Answer::kYes};  // the one line does not decode
    Import(mode, source, &r);
    ASSERT_TRUE(r.returned);
    std::u16string csv = CsvText(r.csv);
    EXPECT_EQ(csv.substr(0, 4), u"\"é [");
    EXPECT_EQ(csv.find(u"漢字"), std::u16string::npos);
    EXPECT_TRUE(csv.ends_with(u"] \",\"m/\",\"\",\"\"\r\n"));
  }
}

TEST(EdictImportTest, EucJpThreeByteAndHalfWidthCodesDecoded) {
  // 8F B0 A1 and 8F AB A1 are JIS X 0212 codes (丂, á); 8E B1 is half-width ｱ.
  ImportResult r;
  Import(kOpEdict, "\x8F\xB0\xA1 [\x8E\xB1] /\x8F\xAB\xA1/\n", &r);
  ASSERT_TRUE(r.returned);
  EXPECT_EQ(r.csv, ExpectedCsv({{u"丂 [ｱ] ", u"á/"}}));
}

TEST(EdictImportTest, BadEucJpByteBeforeLfDoesNotJoinLines) {
  // A lead byte with its trail byte missing at the end of a line: the decoder
  // may substitute what it likes, but the next line stays a line of its own.
  ImportResult r;
  r.messages.answers = {Answer::kYes};  // two of the three lines do not decode
  Import(kOpEdict, "ab/c\xA4\nd/e/\n\xA4", &r);
  ASSERT_TRUE(r.returned);
  const std::string second = platform::Utf16LeBytes(u"\"d\",\"e/\",\"\",\"\"\r\n");
  ASSERT_GE(r.csv.size(), second.size());
  EXPECT_EQ(r.csv.substr(0, 10), "\xFF\xFE" + platform::Utf16LeBytes(u"\"ab\""));
  EXPECT_EQ(r.csv.substr(r.csv.size() - second.size()), second);
  std::u16string text = CsvText(r.csv);
  size_t records = 0;
  for (size_t at = text.find(u"\r\n"); at != std::u16string::npos; at = text.find(u"\r\n", at + 1))
    ++records;
  EXPECT_EQ(records, 2u);
}

TEST(EdictImportTest, LargeSourceIntactAcrossDecodingChunks) {
  // Well over a mebibyte of EUC-JP, so the source is decoded in several
  // pieces; every line must come out whole and in order.
  std::string source;
  std::vector<Written> expected;
  for (int i = 0; i < 70000; ++i) {
    std::string n = std::to_string(i);
    source += "\xB4\xC1\xBB\xFA" + n + " [\xA4\xAB\xA4\xF3\xA4\xB8] /kanji " + n + "/\n";
    std::u16string n16(n.begin(), n.end());
    expected.push_back({u"漢字" + n16 + u" [かんじ] ", u"kanji " + n16 + u"/"});
  }
  ASSERT_GT(source.size(), 2u << 20);
  ImportResult r;
  Import(kOpEdict, source, &r);
  ASSERT_TRUE(r.returned);
  EXPECT_TRUE(r.csv == ExpectedCsv(expected)) << "CSV differs; size " << r.csv.size();
}

TEST(EdictImportTest, CancelDeletesTheCsvFileAndReturnsFalse) {
  ImportResult r;
  Import(kOpEdict, "a/b/\nc/d/\n", &r, /*cancelFirst=*/true);
  EXPECT_FALSE(r.returned);
  EXPECT_FALSE(r.csvExists);
  EXPECT_TRUE(r.messages.shown.empty());
}

TEST(EdictImportTest, UnreadableSourceShowsAMessageAndReturnsFalse) {
  mrvtest::ScratchFolder folder;
  const std::string sources[] = {folder.File("missing"), folder.path()};
  for (const auto& in : sources) {
    SCOPED_TRACE(in);
    std::string csv = folder.File("MVE2.tmp");
    WriteFileBytes(csv, "");
    CancelFlag cancel;
    ProgressBar bar;
    RecordingMessageSink messages;
    Step1Context ctx{cancel, bar, messages};
    Step1Request request;
    request.mode = kOpEdict;
    request.inPath = in;
    request.csvPath = csv;
    EXPECT_FALSE(ShownLikeTheRun(ctx, opeEDICT(ctx, request)));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_FALSE(messages.shown[0].empty());
    EXPECT_EQ(messages.icons[0], MessageIcon::kStop);
  }
}

TEST(EdictImportTest, BothModesReachTheImporter) {
  EXPECT_EQ(FindStep1Operation(kOpEdict), &opeEDICT);
  EXPECT_EQ(FindStep1Operation(kOpCedict), &opeEDICT);
}

}  // namespace
}  // namespace mrv
