#include <gtest/gtest.h>

#include "platform/message_sink.h"
#include "sdcard/add_journal.h"
#include "sdcard/archive_update.h"
#include "sdcard/card_messages.h"
#include "sdcard/sd_bind.h"
#include "tests/sdcard/card_fixtures.h"
#include "tests/support/fake_card_files.h"
#include "tests/support/recording_message_sink.h"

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
      EXPECT_FALSE(card.Exists(AddJournalPath(kArchive)));
      if (start.archive) {
        EXPECT_EQ(card.files[kArchive], *start.archive);
      }
    }
  }
}

// A card pulled out (or a run killed) mid-add cannot cut back; the next add
// cuts off exactly the unfinished record, says so, and leaves every earlier
// byte as it was. The card goes at every kind of place inside the record.
TEST(AppendTest, InterruptedAddIsCutOffExactlyByTheNextAdd) {
  const std::string header = Record("dict.mrv", "").substr(0, 24);
  const std::vector<std::pair<const char*, int64_t>> pulls = {
      {"before the first byte", 0},
      {"inside the record length", 3},
      {"inside the name length", 6},
      {"inside the name", 13},
      {"at the end of the name", 24},
      {"inside the first chunk", 24 + 4000},
      {"inside the second chunk", 24 + 1048576 + 50},
  };
  for (const auto& start : kStarts) {
    for (const auto& [where, after] : pulls) {
      SCOPED_TRACE(std::string(start.what) + ", pulled " + where);
      fakes::FakeCardFiles card;
      if (start.archive) card.files[kArchive] = *start.archive;
      card.files[kSource] = std::string(1048576 + 100, 'q');
      card.pulledAfter = after;
      Added broken = Add(card);
      EXPECT_FALSE(broken.ok);
      ASSERT_EQ(broken.shown.size(), 1u);
      EXPECT_NE(broken.shown[0].find(msg::kCutBackFailed), std::string::npos) << broken.shown[0];

      // The card is back. A list shows the earlier records only and changes
      // nothing; the next add removes the tail first.
      card.folderReachable = true;
      card.pulledAfter.reset();
      const std::string left = card.files[kArchive];
      const std::string earlier = start.archive && start.archive->size() > 10 ? *start.archive : "";
      std::vector<std::string> earlierNames;
      if (!earlier.empty()) earlierNames = {"a.mrv", "ABC.mrv"};
      EXPECT_EQ(ReadArchiveNames(kArchive, card), earlierNames);
      EXPECT_EQ(card.files[kArchive], left);

      card.files["/home/u/next.mrv"] = "next";
      Added next = Add(card, "/home/u/next.mrv");
      EXPECT_TRUE(next.ok);
      // Pulled before its first byte, the add left nothing to take back.
      EXPECT_EQ(next.shown, after == 0
                                ? std::vector<std::string>{}
                                : std::vector<std::string>{msg::InterruptedAddRemoved("dict.mrv")});
      EXPECT_EQ(card.files[kArchive], earlier + Record("next.mrv", "next"));
      EXPECT_FALSE(card.Exists(AddJournalPath(kArchive)));
    }
  }
}

// Stopped after the record was flushed but before its note was removed: the
// record is whole and stays.
TEST(AppendTest, RecordFinishedBeforeTheStopIsKept) {
  fakes::FakeCardFiles card;
  card.files[kArchive] = Record("a.mrv", "first");
  card.files[kSource] = "hello";
  card.failRemove = true;
  ASSERT_TRUE(Add(card).ok);
  ASSERT_TRUE(card.Exists(AddJournalPath(kArchive)));
  card.failRemove = false;
  card.files["/home/u/next.mrv"] = "next";
  Added next = Add(card, "/home/u/next.mrv");
  EXPECT_TRUE(next.ok);
  EXPECT_TRUE(next.shown.empty());
  EXPECT_EQ(card.files[kArchive],
            Record("a.mrv", "first") + Record("dict.mrv", "hello") + Record("next.mrv", "next"));
}

// Tails that run past the end of the file with no note of an add of ours
// that fits them: a damaged length may hide whole dictionaries behind it, so
// the add refuses, names the record and its place, and writes nothing.
TEST(AppendTest, TailWithoutMatchingNoteIsRefusedAndKept) {
  const std::string a = Record("a.mrv", "first");
  const std::string big = Record("big.mrv", std::string(100, 'b'));
  AddJournal elsewhere;
  elsewhere.recordStart = 7;
  elsewhere.recordLength = 200;
  elsewhere.header = big.substr(0, 22);
  AddJournal otherHeader;
  otherHeader.recordStart = static_cast<int64_t>(a.size());
  otherHeader.recordLength = static_cast<int64_t>(big.size());
  otherHeader.header = Record("other.mrv", "").substr(0, 26);
  struct Case {
    const char* what;
    std::string archive;
    std::optional<AddJournal> note;
    std::vector<std::string> inMessage;
  };
  const std::vector<Case> cases = {
      {"only record cut short",
       big.substr(0, 40),
       std::nullopt,
       {"1 番目の記録(big.mrv)", "(0 バイト目から)", "122 バイト", "残り 40 バイト"}},
      {"second record's length too long",
       a + Header(30, 2) + std::string("b\0c\0xxxx", 8),
       std::nullopt,
       {"2 番目の記録", "(23 バイト目から)", "30 バイト", "残り 16 バイト"}},
      {"lengths cut short",
       a + std::string(3, '\0'),
       std::nullopt,
       {"2 番目の記録", "残り 3 バイト"}},
      {"name longer than its record",
       a + Header(4, 0) + "rest of the card",
       std::nullopt,
       {"2 番目の記録", "(23 バイト目から)", "名前の長さ 0"}},
      {"note for another place", a + big.substr(0, 40), elsewhere, {"2 番目の記録(big.mrv)"}},
      {"note for another record", a + big.substr(0, 40), otherHeader, {"2 番目の記録(big.mrv)"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fakes::FakeCardFiles card;
    card.files[kArchive] = c.archive;
    if (c.note) card.files[AddJournalPath(kArchive)] = EncodeAddJournal(*c.note);
    card.files[kSource] = "new";
    Added r = Add(card);
    EXPECT_FALSE(r.ok);
    ASSERT_EQ(r.shown.size(), 1u);
    for (const std::string& part : c.inMessage)
      EXPECT_NE(r.shown[0].find(part), std::string::npos) << part << " in " << r.shown[0];
    EXPECT_EQ(card.files[kArchive], c.archive);
  }
}

}  // namespace
}  // namespace mrv
