#include <gtest/gtest.h>

#include "platform/message_sink.h"
#include "sdcard/archive_update.h"
#include "sdcard/card_messages.h"
#include "sdcard/sd_bind.h"
#include "tests/sdcard/card_fixtures.h"
#include "tests/support/fake_card_files.h"

namespace mrv {
namespace {

namespace msg = card_messages;
using cardtest::Header;
using cardtest::Record;

const char* const kArchive = "/card/SD_BIND/APP/KVMFAF.ARF";
const char* const kSource = "/home/u/dict.mrv";

bool StartsWith(const std::string& s, const std::string& head) { return s.rfind(head, 0) == 0; }

struct Added {
  bool ok;
  std::vector<std::string> shown;
};

Added Add(fakes::FakeCardFiles& card, const std::string& source = kSource) {
  RecordingMessageSink sink;
  ProgressBar bar;
  bool ok = AppendFileToArchive(source, kArchive, bar, sink, card);
  return {ok, sink.shown};
}

// The three states an add meets: no archive, the cleared archive, records.
struct Start {
  const char* what;
  std::optional<std::string> archive;
};
const std::vector<Start> kStarts = {
    {"no archive", std::nullopt},
    {"cleared archive", std::string(1, '\0')},
    {"archive holding records", Record("a.mrv", "first") + Record("ABC.mrv", "second")},
};

TEST(AppendTest, WritesOneWholeRecordInEveryState) {
  for (const auto& start : kStarts) {
    SCOPED_TRACE(start.what);
    fakes::FakeCardFiles card;
    if (start.archive) card.files[kArchive] = *start.archive;
    card.files[kSource] = "hello";
    Added r = Add(card);
    EXPECT_TRUE(r.ok);
    EXPECT_TRUE(r.shown.empty());
    // The record replaces an empty archive and follows the last record.
    std::string before = start.archive && start.archive->size() > 10 ? *start.archive : "";
    EXPECT_EQ(card.files[kArchive], before + Record("dict.mrv", "hello"));
  }
}

TEST(AppendTest, RecordOfAnEmptyFileAndNameFromThePath) {
  fakes::FakeCardFiles card;
  card.files["/x/y/empty file.mvf"] = "";
  ASSERT_TRUE(Add(card, "/x/y/empty file.mvf").ok);
  EXPECT_EQ(card.files[kArchive], Header(8 + 2 * 14, 14) + cardtest::AsciiUtf16("empty file.mvf"));
}

TEST(AppendTest, CopiesInChunksOfOneMebibyte) {
  fakes::FakeCardFiles card;
  std::string content(3 * 1048576 + 5, '\0');
  for (size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i * 7 + i / 4096);
  card.files[kSource] = content;
  RecordingMessageSink sink;
  ProgressBar bar;
  ASSERT_TRUE(AppendFileToArchive(kSource, kArchive, bar, sink, card));
  EXPECT_EQ(card.sourceReads, (std::vector<size_t>{1048576, 1048576, 1048576, 5}));
  // The bar last shows where the last chunk began.
  ProgressBar lastChunk;
  UpdateProgressBar(lastChunk, 3 * 1048576 + 1, static_cast<int64_t>(content.size()));
  EXPECT_EQ(bar.FillWidth(), lastChunk.FillWidth());
  EXPECT_EQ(card.files[kArchive], Record("dict.mrv", content));
}

// Every way an add can fail once it has begun leaves the archive as it was,
// or missing when it was missing, and shows only the failure.
struct Fault {
  const char* what;
  void (*arrange)(fakes::FakeCardFiles&);
  const char* message;
};

TEST(AppendTest, EveryFailureLeavesTheArchiveAsItWas) {
  const std::vector<Fault> faults = {
      {"card full before the first byte", [](fakes::FakeCardFiles& c) { c.spaceLeft = 0; },
       msg::kWriteFailed},
      {"card full inside the lengths", [](fakes::FakeCardFiles& c) { c.spaceLeft = 3; },
       msg::kWriteFailed},
      {"card full inside the name", [](fakes::FakeCardFiles& c) { c.spaceLeft = 13; },
       msg::kWriteFailed},
      {"card full inside the second chunk",
       [](fakes::FakeCardFiles& c) { c.spaceLeft = 24 + 1048576 + 40; }, msg::kWriteFailed},
      {"card full at the last byte",
       [](fakes::FakeCardFiles& c) { c.spaceLeft = 24 + 1048576 + 98; }, msg::kWriteFailed},
      {"flush to the card fails", [](fakes::FakeCardFiles& c) { c.failSync = true; },
       msg::kWriteFailed},
      {"source breaks in the second chunk",
       [](fakes::FakeCardFiles& c) { c.sourceBreaksAfter = 1048576 + 10; }, msg::kReadSourceFailed},
      {"source ends early",
       [](fakes::FakeCardFiles& c) {
         c.sourceBreaksAfter = 1048576 + 10;
         c.sourceEndsEarly = true;
       },
       msg::kReadSourceFailed},
      {"source vanished before the add", [](fakes::FakeCardFiles& c) { c.files.erase(kSource); },
       msg::kOpenSourceFailed},
      {"source too large for the record length",
       [](fakes::FakeCardFiles& c) { c.declaredSourceSize = int64_t{1} << 32; },
       msg::kSourceTooLarge},
      {"archive cannot be opened", [](fakes::FakeCardFiles& c) { c.failOpenArchive = true; },
       msg::kOpenArchiveFailed},
  };
  for (const auto& start : kStarts) {
    for (const auto& fault : faults) {
      SCOPED_TRACE(std::string(start.what) + ", " + fault.what);
      fakes::FakeCardFiles card;
      if (start.archive) card.files[kArchive] = *start.archive;
      card.files[kSource] = std::string(1048576 + 100, 'm');
      fault.arrange(card);
      Added r = Add(card);
      EXPECT_FALSE(r.ok);
      ASSERT_EQ(r.shown.size(), 1u);
      EXPECT_TRUE(StartsWith(r.shown[0], fault.message)) << r.shown[0];
      EXPECT_EQ(r.shown[0].find(msg::kCutBackFailed), std::string::npos);
      EXPECT_EQ(card.Exists(kArchive), start.archive.has_value());
      if (start.archive) {
        EXPECT_EQ(card.files[kArchive], *start.archive);
      }
    }
  }
}

// A card pulled out mid-add cannot be cut back; the torn record it leaves is
// cut off by the next add, which says so, and earlier records stay.
TEST(AppendTest, TornRecordIsCutOffByTheNextAdd) {
  const std::string earlier = Record("a.mrv", "first");
  fakes::FakeCardFiles card;
  card.files[kArchive] = earlier;
  card.files[kSource] = std::string(5000, 'q');
  card.spaceLeft = 100;
  card.failTruncate = true;
  Added broken = Add(card);
  EXPECT_FALSE(broken.ok);
  ASSERT_EQ(broken.shown.size(), 1u);
  EXPECT_NE(broken.shown[0].find(msg::kCutBackFailed), std::string::npos);
  EXPECT_EQ(card.files[kArchive].size(), earlier.size() + 100);
  EXPECT_EQ(ReadArchiveNames(kArchive, card), (std::vector<std::string>{"a.mrv", "dict.mrv"}));

  card.spaceLeft.reset();
  card.failTruncate = false;
  card.files["/home/u/next.mrv"] = "next";
  Added next = Add(card, "/home/u/next.mrv");
  EXPECT_TRUE(next.ok);
  EXPECT_EQ(next.shown, std::vector<std::string>{msg::TornRecordRemoved("dict.mrv")});
  EXPECT_EQ(card.files[kArchive], earlier + Record("next.mrv", "next"));
}

TEST(AppendTest, TornOnlyRecordLeavesRoomAtTheStart) {
  fakes::FakeCardFiles card;
  card.files[kArchive] = Record("big.mrv", std::string(100, 'b')).substr(0, 40);
  card.files[kSource] = "new";
  Added r = Add(card);
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.shown, std::vector<std::string>{msg::TornRecordRemoved("big.mrv")});
  EXPECT_EQ(card.files[kArchive], Record("dict.mrv", "new"));
}

TEST(AppendTest, DamagedArchiveIsRefusedAndKept) {
  fakes::FakeCardFiles card;
  const std::string damaged = Record("a.mrv", "first") + Header(4, 0) + "rest of the card";
  card.files[kArchive] = damaged;
  card.files[kSource] = "new";
  Added r = Add(card);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.shown, std::vector<std::string>{msg::ArchiveDamaged(23)});
  EXPECT_EQ(card.files[kArchive], damaged);
}

}  // namespace
}  // namespace mrv
