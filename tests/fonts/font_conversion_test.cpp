/*
 * Checks the conversion of a font source into an .mvf file from end to end. Source text goes
 * through ConvertFontFile, which picks a reader from the file name, and the output is parsed back
 * so that code points, widths and bitmaps can be compared with the input. The recorded messages
 * are held against the counts in the written header. The last test drives the same conversion
 * through FontConversionJob, where Start arms one run and the next OnActivate carries it out.
 */
#include "fonts/font_conversion.h"

#include <gtest/gtest.h>

#include <map>

#include "fonts/font_file.h"
#include "fonts/font_sources.h"
#include "tests/fonts/font_test_util.h"
#include "tests/support/recording_message_sink.h"

namespace mrv {
namespace {

using fonttest::Bdf;
using fonttest::Joined;
using fonttest::ReadBytes;
using fonttest::Rows;
using fonttest::ScratchDir;

// The test is on the ending ".bdf" with its dot, in either letter case: "bdf" and "abdf" lack the
// dot, and "a.bdf.gz" ends in something else. Any name that fails it gets the Unifont caption.
TEST(FontConversionCaption, DependsOnTheSourceName) {
  const std::pair<const char*, bool> cases[] = {{"/fonts/FONT.BDF", true},
                                                {"a.bdf", true},
                                                {"a.Bdf", true},
                                                {"unifont.hex", false},
                                                {"bdf", false},
                                                {"a.bdf.gz", false},
                                                {"abdf", false}};
  for (auto [path, bdf] : cases) {
    EXPECT_EQ(IsBdfFontPath(path), bdf) << path;
    EXPECT_EQ(FontConversionCaption(path),
              bdf ? "BDFファイルをMVFファイルに変換中" : "Unifont.hexファイルをMVFファイルに変換中")
        << path;
  }
}

// Two fills are covered: U+FE8D and U+FE8E copied from alef U+0627, and U+1100 copied from U+3131.
// The Arabic forms need at least one half-width glyph somewhere in the source, not a half-width
// alef, as the third case shows.
TEST(ConvertFontFile, FallbackFillsDependOnTheWidthsTheSourceHas) {
  // 16 rows of 2 digits make 32 digits, a half-width glyph of 16 bytes; 16 rows of 4 make 64
  // digits, a full-width one of 32 bytes. The differing fill digits show which glyph a record was
  // copied from.
  const std::string half = Joined(Rows(16, 2, '3'));
  const std::string full = Joined(Rows(16, 4, '5'));
  const std::string otherHalf = Joined(Rows(16, 2, '9'));
  struct Case {
    const char* what;
    std::string hex;  // "cccc:bitmap" lines
    std::vector<std::pair<int, std::string>> present;
    std::vector<int> absent;
  };
  const Case cases[] = {
      {"half-width only: Arabic forms, no jamo",
       "0627:" + half + "\n3131:" + half + "\n",
       {{0xFE8D, half}, {0xFE8E, half}, {0x3131, half}},
       {0x1100}},
      {"full-width only: jamo, no Arabic forms",
       "0627:" + full + "\n3131:" + full + "\n",
       {{0x1100, full}, {0x0627, full}},
       {0xFE8D, 0xFE8E}},
      {"a half-width glyph and a full-width alef: forms full-width",
       "0041:" + half + "\n0627:" + full + "\n",
       {{0xFE8D, full}, {0xFE8E, full}},
       {}},
      {"the font's own presentation form stays",
       "0627:" + half + "\nFE8D:" + otherHalf + "\n",
       {{0xFE8D, otherHalf}, {0xFE8E, half}},
       {}},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    ProgressBar bar;
    RecordingMessageSink messages;
    ASSERT_TRUE(ConvertFontFile(dir.Write("unifont.hex", c.hex), dir / "out.mvf", bar, messages))
        << c.what;
    fonttest::ParsedFontFile file = fonttest::ParseFontFile(ReadBytes(dir / "out.mvf"));
    ASSERT_TRUE(file.wellFormed) << c.what;
    auto& records = file.records;
    for (const auto& [cp, bitmap] : c.present) {
      // This must stop the test on a missing code point, because records[cp] below would insert an
      // empty record for it.
      ASSERT_TRUE(records.count(cp)) << c.what << " " << std::hex << cp;
      EXPECT_EQ(records[cp].full, bitmap.size() == 64) << c.what << " " << std::hex << cp;
      EXPECT_EQ(records[cp].bytes, fonttest::HexBytes(bitmap)) << c.what << " " << std::hex << cp;
    }
    for (int cp : c.absent) EXPECT_EQ(records.count(cp), 0u) << c.what << " " << std::hex << cp;
    // The expected text is built from the header counts of the written file, so glyphs added by
    // the fills have to be in the message too.
    EXPECT_EQ(messages.shown, std::vector<std::string>{FontCountMessage(file.half, file.full)})
        << c.what;
  }
}

TEST(ConvertFontFile, TheSourceNameChoosesTheReaderAndFailuresWriteNothing) {
  const std::string bdf = Bdf(
      "16 16 0 -2", {{"U+3131", "12593", Rows(16, 4, '1')}, {"U+4E00", "19968", Rows(16, 4, '2')}});
  const std::string hex = "0041:" + Joined(Rows(16, 2, '1')) + "\n";
  struct Case {
    const char* what;
    std::string name, contents;
    std::string message;  // "" for success
  };
  const Case cases[] = {
      {"upper-case BDF name", "FONT.BDF", bdf, ""},
      {"BDF text under another name", "font.txt", bdf, font_messages::kNoGlyphs},
      {"unifont.hex under a .bdf name", "unifont.bdf", hex, font_messages::kWrongCellSize},
      {"empty BDF", "empty.bdf", "", font_messages::kWrongCellSize},
      {"empty unifont.hex", "unifont.hex", "", font_messages::kNoGlyphs},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    ProgressBar bar;
    RecordingMessageSink messages;
    bool ok = ConvertFontFile(dir.Write(c.name, c.contents), dir / "out.mvf", bar, messages);
    EXPECT_EQ(ok, c.message.empty()) << c.what;
    ASSERT_EQ(messages.shown.size(), 1u) << c.what;
    if (ok) {
      // U+1100 comes from U+3131 and counts among the full-width glyphs.
      EXPECT_EQ(messages.shown[0], FontCountMessage(0, 3)) << c.what;
    } else {
      EXPECT_EQ(messages.shown[0], c.message) << c.what;
      // The source is the only name left, so a failed conversion leaves neither out.mvf nor a
      // temporary file behind.
      EXPECT_EQ(dir.Names(), std::vector<std::string>{c.name}) << c.what;
    }
  }
}

TEST(FontConversionJob, RunsOnceOnTheFirstActivationAfterStart) {
  ScratchDir dir;
  std::string source = dir.Write("unifont.hex", "0041:" + Joined(Rows(16, 2, '1')));
  FontConversionJob job;
  ProgressBar bar;
  RecordingMessageSink messages;
  std::vector<std::string> captions;
  auto setCaption = [&](const std::string& c) { captions.push_back(c); };

  EXPECT_FALSE(job.OnActivate(bar, messages, setCaption));  // nothing started
  job.Start(source, dir / "a.mvf");
  // The return value says that a conversion ran, not that it worked; succeeded() holds the
  // outcome. The second run below returns true and still fails.
  EXPECT_TRUE(job.OnActivate(bar, messages, setCaption));
  EXPECT_TRUE(job.succeeded());
  // The count message's box re-activates the window: nothing runs again.
  EXPECT_FALSE(job.OnActivate(bar, messages, setCaption));
  EXPECT_EQ(captions, std::vector<std::string>{"Unifont.hexファイルをMVFファイルに変換中"});
  EXPECT_EQ(messages.shown.size(), 1u);

  // Start arms the job again after a finished run. The existing a.mvf makes this run fail, and the
  // failure adds the second message.
  job.Start(source, dir / "a.mvf");  // the file exists by now
  EXPECT_TRUE(job.OnActivate(bar, messages, setCaption));
  EXPECT_FALSE(job.succeeded());
  EXPECT_EQ(messages.shown.size(), 2u);
}

}  // namespace
}  // namespace mrv
