// A card image of three dictionaries with one bit flipped in a record's
// length, name length or name: listing, adding and clearing must never cost
// the user a byte of the other records.
#include <gtest/gtest.h>

#include <random>

#include "platform/message_sink.h"
#include "platform/text_codec.h"
#include "sdcard/add_journal.h"
#include "sdcard/archive_update.h"
#include "sdcard/card_messages.h"
#include "sdcard/sd_bind.h"
#include "tests/sdcard/card_fixtures.h"
#include "tests/support/fake_card_files.h"
#include "tests/support/recording_message_sink.h"

namespace mrv {
namespace {

using cardtest::Record;

const char* const kFolder = "/card/SD_BIND/APP/";
const char* const kArchive = "/card/SD_BIND/APP/KVMFAF.ARF";
const char* const kSource = "/home/u/new.mrv";

struct Field {
  const char* name;
  size_t offset;  // in the record
  int bits;
};
const Field kFields[] = {{"length", 0, 32}, {"name length", 4, 32}, {"name", 8, 16}};

TEST(ArchiveDamageTest, FlippedBitNeverCostsTheOtherRecords) {
  // No record's length plus or minus a power of two lands on a later
  // record's end, so every changed length shows; a flip that did add up
  // would pass the walk, and the add would still keep every byte.
  const std::vector<std::string> records = {Record("first.mrv", std::string(3001, 'x')),
                                            Record("second.mrv", std::string(71, 'y')),
                                            Record("third.mvf", std::string(901, 'z'))};
  std::string image;
  std::vector<size_t> starts;
  for (const auto& r : records) {
    starts.push_back(image.size());
    image += r;
  }
  const std::vector<std::string> names = {"first.mrv", "second.mrv", "third.mvf"};

  int refusedAdds = 0;
  for (size_t r = 0; r < records.size(); ++r) {
    for (const Field& field : kFields) {
      for (int bit = 0; bit < field.bits; ++bit) {
        SCOPED_TRACE("record " + std::to_string(r + 1) + ", " + field.name + " bit " +
                     std::to_string(bit));
        std::string flipped = image;
        // Numbers are big-endian, the name's first unit little-endian; any
        // bit of the field is as good.
        flipped[starts[r] + field.offset + bit / 8] ^= static_cast<char>(1 << (bit % 8));

        fakes::FakeCardFiles card;
        card.files[kArchive] = flipped;
        card.files[kSource] = "new";

        // A listing changes nothing and shows every record before the flip.
        ArchiveScan scan;
        ASSERT_TRUE(ReadArchive(kArchive, &scan, card));
        EXPECT_EQ(card.files[kArchive], flipped);
        EXPECT_FALSE(scan.interruptedAdd);
        for (size_t i = 0; i < r; ++i) {
          ASSERT_GT(scan.records.size(), i);
          EXPECT_EQ(platform::Utf16ToUtf8(scan.records[i].name), names[i]);
        }
        if (scan.tail != ArchiveTail::kClean) {
          EXPECT_GE(scan.tailRecord.offset, starts[r]);
        }

        // An add either refuses and writes nothing, or appends after bytes
        // that stay exactly as they were.
        RecordingMessageSink sink;
        ProgressBar bar;
        const bool added = AppendFileToArchive(kSource, kArchive, bar, sink, card);
        if (added) {
          EXPECT_EQ(card.files[kArchive], flipped + Record("new.mrv", "new"));
          EXPECT_EQ(scan.tail, ArchiveTail::kClean);
        } else {
          ++refusedAdds;
          EXPECT_EQ(card.files[kArchive], flipped);
          ASSERT_EQ(sink.shown.size(), 1u);
          EXPECT_NE(sink.shown[0].find("番目の記録"), std::string::npos) << sink.shown[0];
          EXPECT_NE(sink.shown[0].find(std::to_string(scan.tailRecord.offset) + " バイト目から"),
                    std::string::npos)
              << sink.shown[0];
        }
        // A changed record length can never add up with the rest.
        if (field.offset == 0) {
          EXPECT_FALSE(added);
        }

        // The clear the user asks for still works.
        card.files[kArchive] = flipped;
        RecordingMessageSink clearSink;
        EXPECT_TRUE(ClearArchive(kFolder, clearSink, card));
        EXPECT_EQ(card.files[kArchive], std::string(1, '\0'));
      }
    }
  }
  // Every length flip and every name length that grew past its record.
  EXPECT_GE(refusedAdds, 3 * 32);
}

// Archives ending in every kind of tail, with notes that fit them, nearly
// fit them or fit nothing: an add keeps every byte of every complete record,
// and cuts only when a note lies beside the archive.
TEST(ArchiveDamageTest, AddNeverCutsIntoCompleteRecords) {
  std::mt19937 random(20240613);
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  for (int round = 0; round < 3000; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::string archive;
    for (int i = pick(3); i > 0; --i)
      archive += Record("r" + std::to_string(i) + ".mrv", std::string(pick(40), 'a' + i));
    const int64_t complete = static_cast<int64_t>(archive.size());
    const std::string pending = Record("cut.mrv", std::string(20 + pick(60), 'c'));
    std::string tail;
    switch (pick(3)) {
      case 0:
        tail = pending.substr(0, pick(static_cast<int>(pending.size())));
        break;
      case 1:
        tail = std::string(pick(30), '\0');
        break;
      default:
        for (int i = pick(30); i > 0; --i) tail.push_back(static_cast<char>(random()));
    }
    archive += tail;

    fakes::FakeCardFiles card;
    card.files[kArchive] = archive;
    card.files[kSource] = "new";
    const bool noted = pick(4) != 0;
    if (noted) {
      AddJournal note;
      note.recordStart = complete;
      note.recordLength = static_cast<int64_t>(pending.size());
      note.header = pending.substr(0, 22);
      if (complete == 0) note.formerBytes = std::string(1, '\0');
      switch (pick(4)) {  // a note off by a little
        case 0:
          note.recordStart += pick(3) - 1;
          break;
        case 1:
          note.header[9] ^= 1;
          break;
        default:
          break;
      }
      card.files[AddJournalPath(kArchive)] = EncodeAddJournal(note);
    }
    RecordingMessageSink sink;
    ProgressBar bar;
    const bool added = AppendFileToArchive(kSource, kArchive, bar, sink, card);
    const std::string& after = card.files[kArchive];
    if (!added) {
      EXPECT_EQ(after, archive);
      continue;
    }
    const std::string record = Record("new.mrv", "new");
    ASSERT_GE(after.size(), record.size());
    const std::string kept = after.substr(0, after.size() - record.size());
    EXPECT_EQ(after.substr(kept.size()), record);
    if (complete <= kEmptyArchiveLimit && kept.empty()) continue;  // over an empty archive
    // What stays is the archive up to some point at or past its complete
    // records, and anything shorter than the whole archive was cut by a note.
    EXPECT_EQ(archive.substr(0, kept.size()), kept);
    EXPECT_GE(static_cast<int64_t>(kept.size()), complete);
    if (kept.size() < archive.size()) {
      EXPECT_TRUE(noted);
    }
  }
}

}  // namespace
}  // namespace mrv
