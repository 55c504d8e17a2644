// The PDIC Step 1 on real files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "importers/pdic_import.h"
#include "importers/step1_operations.h"
#include "pipeline/step1.h"
#include "platform/file_io.h"
#include "tests/support/pdic_test_writer.h"
#include "tests/support/recording_message_sink.h"
#include "tests/support/step1_outcome.h"

namespace mrv {
namespace {

namespace fs = std::filesystem;

class PdicFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep the folders apart, so test processes running side by
    // side cannot wipe each other's files in TearDown.
    dir_ = fs::temp_directory_path() /
           ("mrv_pdic_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Make(const std::string& name, const std::string& bytes = "x") {
    std::string path = (dir_ / name).string();
    // The temporary stream closes at the end of this statement, so the bytes are written out
    // before the path is returned. A file of the same name is replaced.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  struct Run {
    bool ok;
    std::vector<std::string> messages;
  };
  Run Step1(const std::string& in, const std::string& csv, bool cancel = false) {
    CancelFlag flag;
    // The flag is set before the operation starts, so a cancelled run does not depend on timing.
    if (cancel) flag.Set();
    ProgressBar bar;
    RecordingMessageSink messages;
    Step1Context ctx{flag, bar, messages};
    Step1Request request;
    request.mode = kOpPdic;
    request.inPath = in;
    request.csvPath = csv;
    request.wordLocale = 1033;
    request.meaningLocale = 1041;
    Step1Operation op = FindStep1Operation(kOpPdic);
    EXPECT_NE(op, nullptr);
    bool ok = ShownLikeTheRun(ctx, op(ctx, request));
    // Only a successful run has to leave the bar full; cancelled and failed ones may stop
    // anywhere.
    if (ok) {
      EXPECT_EQ(bar.FillWidth(), bar.FrameWidth());
    }
    return {ok, messages.shown};
  }

  fs::path dir_;
};

TEST_F(PdicFilesTest, ConvertsIntoTheCsvFileOrRemovesIt) {
  std::vector<testing::PdicTestRecord> records(1);
  records[0].headword = testing::Bocu1Bytes("見出し");
  records[0].translation = testing::Bocu1Bytes("訳");
  const std::string dic = Make("good.dic", testing::WritePdicTestFile(records, {}).bytes);

  std::string csv = Make("out.csv", "");
  Run r = Step1(dic, csv);
  EXPECT_TRUE(r.ok);
  EXPECT_TRUE(r.messages.empty());
  // The file starts with the UTF-16 LE byte order mark, and the two fields the record leaves unset
  // still appear as empty quotes.
  EXPECT_EQ(Read(csv), "\xFF\xFE" + platform::Utf16LeBytes(u"\"見出し\",\"訳\",\"\",\"\"\r\n"));

  // Cancelled, refused, broken or missing: the CSV file is gone.
  std::string v3 = testing::WritePdicTestFile(records, {}).bytes;
  // The version word at offset 140 is little-endian: bytes 0 and 3 make 0x0300, with the 3 in the
  // high byte.
  v3[140] = 0;
  v3[141] = 3;
  struct Case {
    const char* what;
    std::string source;
    bool cancel;
    size_t messages;
  };
  const Case cases[] = {
      {"cancelled", dic, true, 0},
      {"version 3", Make("old.dic", v3), false, 1},
      {"broken", Make("short.dic", "PDIC"), false, 1},
      {"missing", (dir_ / "none.dic").string(), false, 1},
  };
  for (const Case& c : cases) {
    // A failed round removes the file, so it is made anew each time; its absence afterwards then
    // proves a deletion.
    csv = Make("out.csv", "");
    r = Step1(c.source, csv, c.cancel);
    EXPECT_FALSE(r.ok) << c.what;
    EXPECT_EQ(r.messages.size(), c.messages) << c.what;
    EXPECT_FALSE(fs::exists(csv)) << c.what;
  }
  // The loop checks only how many messages came; this run pins the exact wording.
  r = Step1(Make("old2.dic", v3), Make("out.csv", ""));
  EXPECT_EQ(r.messages, std::vector<std::string>{"PDIC Version:3のファイルは処理できません"});
}

}  // namespace
}  // namespace mrv
