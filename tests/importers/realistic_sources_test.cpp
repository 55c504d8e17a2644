// Whole dictionaries of the kinds found in the wild, through Step 1 as the
// run calls it, compared record for record.
#include <gtest/gtest.h>

#include "importers/edict_import.h"
#include "importers/pdic_text_import.h"
#include "importers/step1_operations.h"
#include "importers/xdxf_import.h"
#include "platform/text_codec.h"
#include "tests/support/recording_message_sink.h"
#include "tests/support/text_fixtures.h"
#include "tests/support/text_import_support.h"

namespace mrv {
namespace {

class RealisticSourcesTest : public ::testing::Test {
 protected:
  testing::TestFolder folder;
  CancelFlag cancel;
  ProgressBar bar;
  RecordingMessageSink messages;
  Step1Context ctx{cancel, bar, messages};

  std::vector<CsvEntry> RunStep1(int mode, const std::string& source, int32_t wordLocale,
                                 int32_t meaningLocale) {
    Step1Request r;
    r.mode = mode;
    r.inPath = folder.Write("source", source);
    r.csvPath = folder.Write("out.csv", "");
    r.wordLocale = wordLocale;
    r.meaningLocale = meaningLocale;
    EXPECT_TRUE(FindStep1Operation(mode)(ctx, r));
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
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"out.csv", "source"}));
}

TEST_F(RealisticSourcesTest, LogicalXdxfTakesItsDefinitions) {
  testing::SourceFixture f = testing::LogicalXdxfFixture(300);
  EXPECT_EQ(RunStep1(kOpXdxf, f.bytes, 1033, 1049), f.records);
  EXPECT_EQ(messages.shown, std::vector<std::string>{});
}

// A source in the wrong encoding still converts, garbled, but says so and
// names the first line it could not read; a few stray bytes do not warn.
TEST_F(RealisticSourcesTest, SourceInTheWrongEncodingWarns) {
  std::u16string japanese, ascii;
  for (int i = 0; i < 300; ++i) {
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
  strayBytes.insert(strayBytes.find('\n', 4000) + 1, "\x80 /x/\n");
  struct Case {
    const char* what;
    int mode;
    std::string source;
    std::string inWarning;  // "" for none
  };
  const Case cases[] = {
      {"EDICT in EUC-JP", kOpEdict, eucJp, ""},
      {"EDICT with one stray byte", kOpEdict, strayBytes, ""},
      {"EDICT in UTF-8", kOpEdict, enc(japanese, platform::kCodePageUtf8),
       "300 行のうち 300 行にEUC-JPとして読めないバイトがあります (最初は 1 行目)"},
      {"EDICT in Shift_JIS after plain lines", kOpEdict,
       enc(ascii.substr(0, 10 * 15) + japanese, 932), "(最初は 11 行目)"},
      {"CC-CEDICT in UTF-8", kOpCedict, enc(chineseText, platform::kCodePageUtf8), ""},
      {"CC-CEDICT in Shift_JIS", kOpCedict, enc(chineseText, 932),
       "50 行のうち 50 行にUTF-8として読めないバイトがあります (最初は 1 行目)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    messages.shown.clear();
    RunStep1(c.mode, c.source, 1041, 1033);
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
