// Whole dictionaries of the kinds found in the wild, through Step 1 as the
// run calls it, compared record for record.
#include <gtest/gtest.h>

#include "importers/edict_import.h"
#include "importers/pdic_text_import.h"
#include "importers/step1_operations.h"
#include "importers/xdxf_import.h"
#include "platform/text_codec.h"
#include "tests/support/recording_message_sink.h"
#include "tests/support/step1_outcome.h"
#include "tests/support/text_fixtures.h"
#include "tests/support/text_import_support.h"

namespace mrv {
namespace {

// gtest builds a new fixture for each test, so no folder, flag or message list carries over
// between tests. Inside one test, though, repeated RunStep1 calls write the same two file names
// and add to the same message sink.
class RealisticSourcesTest : public ::testing::Test {
 protected:
  testing::TestFolder folder;
  CancelFlag cancel;
  ProgressBar bar;
  RecordingMessageSink messages;
  // Initialised from the three members above. Members are initialised in declaration order, so
  // this one has to stay below them.
  Step1Context ctx{cancel, bar, messages};

  // Writes the source to disk, runs the operation that belongs to the mode and parses the CSV file
  // it leaves. The outcome is checked with EXPECT because the ASSERT macros cannot be used in a
  // function that returns a value; after a failure the CSV is still read and compared.
  std::vector<CsvEntry> RunStep1(int mode, const std::string& source, int32_t wordLocale,
                                 int32_t meaningLocale, const std::string& encoding = "") {
    Step1Request r;
    r.mode = mode;
    r.encoding = encoding;
    r.inPath = folder.Write("source", source);
    // The output file exists, empty, before the operation starts.
    r.csvPath = folder.Write("out.csv", "");
    r.wordLocale = wordLocale;
    r.meaningLocale = meaningLocale;
    EXPECT_TRUE(ShownLikeTheRun(ctx, FindStep1Operation(mode)(ctx, r)));
    return testing::CsvEntries(testing::ReadFileBytes(r.csvPath));
  }
};

TEST_F(RealisticSourcesTest, GeneTwoLineShiftJis) {
  testing::SourceFixture f = testing::GeneTwoLineFixture(400);
  EXPECT_EQ(RunStep1(kOpPdic2Line, f.bytes, 1033, 1041), f.records);
  EXPECT_TRUE(messages.shown.empty());
}

TEST_F(RealisticSourcesTest, PdicOneLineShiftJis) {
  testing::SourceFixture f = testing::PdicOneLineFixture(400);
  EXPECT_EQ(RunStep1(kOpPdic1Line, f.bytes, 1033, 1041), f.records);
}

TEST_F(RealisticSourcesTest, VisualXdxf) {
  testing::SourceFixture f = testing::VisualXdxfFixture(300);
  EXPECT_EQ(RunStep1(kOpXdxf, f.bytes, 1033, 1049), f.records);
  EXPECT_TRUE(messages.shown.empty());
  // The import may leave no working file behind in the folder. The expected list is in name order,
  // not in the order of writing.
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"out.csv", "source"}));
}

TEST_F(RealisticSourcesTest, LogicalXdxfTakesItsDefinitions) {
  testing::SourceFixture f = testing::LogicalXdxfFixture(300);
  EXPECT_EQ(RunStep1(kOpXdxf, f.bytes, 1033, 1049), f.records);
  EXPECT_EQ(messages.shown, std::vector<std::string>{});
}

// A source in another encoding is read as UTF-8 when it is UTF-8, is asked
// about when most of its lines do not decode, and warns when many do not;
// a few stray bytes say nothing. Every question is answered Yes here.
TEST_F(RealisticSourcesTest, SourceInTheWrongEncodingAsksOrWarns) {
  std::u16string japanese, ascii;
  for (int i = 0; i < 300; ++i) {
    // One digit per line keeps all 300 lines equally long, which the cutting by lineUnits below
    // depends on.
    japanese += u"漢字" + std::u16string(1, static_cast<char16_t>(u'0' + i % 10)) +
                u" [かんじ] /(n) kanji/\n";
    ascii += u"word /meaning/\n";
  }
  const std::u16string chinese = u"中國 中国 [Zhong1 guo2] /China/\n";
  std::u16string chineseText;
  for (int i = 0; i < 50; ++i) chineseText += chinese;
  auto enc = [](const std::u16string& t, int cp) { return platform::Encode(t, cp).bytes; };
  const std::string eucJp = enc(japanese, platform::kCodePageEucJp);
  std::string strayBytes = eucJp;
  // Adds a line of its own: the search finds the first line break from byte 4000 on, about the
  // middle of the 8100 bytes, and the + 1 steps past it. One line of 301 then fails to decode, too
  // few for a message.
  strayBytes.insert(strayBytes.find('\n', 4000) + 1, "\x80 /x/\n");
  // Length of one line in UTF-16 units with its break, 22 here, so 30 * lineUnits cuts after
  // exactly 30 lines.
  const size_t lineUnits = japanese.find(u'\n') + 1;
  const std::string partlyShiftJis = eucJp + enc(japanese.substr(0, 30 * lineUnits), 932);
  // The yardstick for the cases marked sameRecords. The count is asserted first, since an empty
  // result would otherwise match other empty results.
  const std::vector<CsvEntry> records = RunStep1(kOpEdict, eucJp, 1041, 1033);
  ASSERT_EQ(records.size(), 300u);
  struct Case {
    const char* what;
    int mode;
    std::string source;
    std::string encoding;    // --encoding
    std::string inQuestion;  // "" for none
    std::string inWarning;   // "" for none
    bool sameRecords;        // as the EUC-JP source gives
  };
  // The numbers in the messages follow from the sources. Ten plain lines of 15 characters before
  // 300 Japanese ones give 310 lines, the first bad one being 11; 300 good lines before 30 others
  // give 330, the first bad one being 301. A false sameRecords means only that the records are not
  // compared.
  const Case cases[] = {
      {"EDICT in EUC-JP", kOpEdict, eucJp, "", "", "", true},
      {"EDICT with one stray byte", kOpEdict, strayBytes, "", "", "", false},
      {"EDICT in UTF-8", kOpEdict, enc(japanese, platform::kCodePageUtf8), "", "", "", true},
      {"EDICT in UTF-8 with its mark", kOpEdict, "\xEF\xBB\xBF" + enc(japanese, 65001), "", "", "",
       true},
      {"EDICT in UTF-16LE with its mark", kOpEdict, "\xFF\xFE" + platform::Utf16LeBytes(japanese),
       "", "", "", true},
      {"EDICT in Shift_JIS, named", kOpEdict, enc(japanese, 932), "Shift_JIS", "", "", true},
      {"EDICT in Shift_JIS after plain lines", kOpEdict,
       enc(ascii.substr(0, 10 * 15) + japanese, 932), "",
       "310 行のうち 300 行はEUC-JPとして読めません (最初は 11 行目)", "", false},
      {"EDICT partly in Shift_JIS", kOpEdict, partlyShiftJis, "", "",
       "330 行のうち 30 行にEUC-JPとして読めないバイトがあります (最初は 301 行目)", false},
      {"CC-CEDICT in UTF-8", kOpCedict, enc(chineseText, platform::kCodePageUtf8), "", "", "",
       false},
      {"CC-CEDICT in Shift_JIS", kOpCedict, enc(chineseText, 932), "",
       "50 行のうち 50 行はUTF-8として読めません (最初は 1 行目)", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The sink outlives the round, so both lists are emptied and the Yes is set again for each
    // case.
    messages.shown.clear();
    messages.askedDefaultNo.clear();
    messages.answers = {Answer::kYes};
    std::vector<CsvEntry> got = RunStep1(c.mode, c.source, 1041, 1033, c.encoding);
    if (c.sameRecords) {
      EXPECT_EQ(got, records);
    }
    if (c.inQuestion.empty()) {
      EXPECT_EQ(messages.askedDefaultNo, std::vector<std::string>{});
    } else {
      // Guards the index in the next check. A failed ASSERT leaves the whole test, so the cases
      // after it do not run.
      ASSERT_EQ(messages.askedDefaultNo.size(), 1u);
      EXPECT_NE(messages.askedDefaultNo[0].find(c.inQuestion), std::string::npos)
          << messages.askedDefaultNo[0];
    }
    if (c.inWarning.empty()) {
      EXPECT_EQ(messages.shown, std::vector<std::string>{});
    } else {
      ASSERT_EQ(messages.shown.size(), 1u);
      EXPECT_NE(messages.shown[0].find(c.inWarning), std::string::npos) << messages.shown[0];
    }
  }
}

}  // namespace
}  // namespace mrv
