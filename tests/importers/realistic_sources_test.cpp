// Whole dictionaries of the kinds found in the wild, through Step 1 as the
// run calls it, compared record for record.
#include <gtest/gtest.h>

#include "importers/pdic_text_import.h"
#include "importers/xdxf_import.h"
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
  EXPECT_EQ(RunStep1(kModePdic2Line, f.bytes, 1033, 1041), f.records);
  EXPECT_TRUE(messages.shown.empty());
}

TEST_F(RealisticSourcesTest, PdicOneLineShiftJis) {
  testing::SourceFixture f = testing::PdicOneLineFixture(400);
  EXPECT_EQ(RunStep1(kModePdic1Line, f.bytes, 1033, 1041), f.records);
}

TEST_F(RealisticSourcesTest, VisualXdxf) {
  testing::SourceFixture f = testing::VisualXdxfFixture(300);
  EXPECT_EQ(RunStep1(kModeXdxf, f.bytes, 1033, 1049), f.records);
  EXPECT_TRUE(messages.shown.empty());
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"out.csv", "source"}));
}

TEST_F(RealisticSourcesTest, LogicalXdxfTakesItsDefinitions) {
  testing::SourceFixture f = testing::LogicalXdxfFixture(300);
  EXPECT_EQ(RunStep1(kModeXdxf, f.bytes, 1033, 1049), f.records);
  EXPECT_EQ(messages.shown, std::vector<std::string>{});
}

}  // namespace
}  // namespace mrv
