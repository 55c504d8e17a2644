// A card image of three dictionaries with one bit flipped in a record's
// length, name length or name: listing, adding and clearing must never cost
// the user a byte of the other records.
#include <gtest/gtest.h>

#include "platform/message_sink.h"
#include "platform/text_codec.h"
#include "sdcard/archive_update.h"
#include "sdcard/card_messages.h"
#include "sdcard/sd_bind.h"
#include "tests/sdcard/card_fixtures.h"
#include "tests/support/fake_card_files.h"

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

}  // namespace
}  // namespace mrv
