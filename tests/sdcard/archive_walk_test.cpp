/*
 * Feeds hand-built archive bytes to the record walk through a fake card and checks what it makes
 * of them. Each shape in the table is read twice: ReadArchiveNames gives the plain list of names,
 * ReadArchive the state of the tail and where the complete records end. The remaining tests pin
 * record offsets and content sizes, the decoding of UTF-16 names, and the largest length a record
 * header can hold.
 */
#include <gtest/gtest.h>

#include "sdcard/archive_format.h"
#include "sdcard/sd_bind.h"
#include "tests/sdcard/card_fixtures.h"
#include "tests/support/fake_card_files.h"

namespace mrv {
namespace {

using cardtest::Header;
using cardtest::Record;

struct WalkCase {
  const char* what;
  std::string bytes;
  // A record cut short is still listed once its lengths and whole name are in the file; one with
  // contradictory lengths is not.
  std::vector<std::string> names;  // as ReadArchiveNames gives them
  // kTorn means the file ends before the record does; kDamaged means the lengths contradict each
  // other, whatever the file's size.
  ArchiveTail tail;
  // Where the last complete record ends. An archive of ten bytes or fewer holds no record, and
  // this is then its whole size.
  int64_t completeEnd;
};

TEST(ArchiveWalkTest, NamesTailAndEndOfEveryShape) {
  const std::string abc = Record("ABC.mrv", "0123456789");
  const std::string two = Record("b.mvf", "xyz");
  // A name takes two bytes a unit, so a name length of 0xFFFFFFFF must not be checked in 32 bits:
  // 8 + 2 * 0xFFFFFFFF would wrap to 6 and seem to fit its record.
  const std::vector<WalkCase> cases = {
      {"missing archive reads as empty", "", {}, ArchiveTail::kClean, 0},
      {"cleared archive", std::string(1, '\0'), {}, ArchiveTail::kClean, 1},
      {"ten bytes hold no record even when they look like one",
       Record("a", ""),
       {},
       ArchiveTail::kClean,
       10},
      {"eleven bytes are walked", Record("a", "x"), {"a"}, ArchiveTail::kClean, 11},
      {"same name stored twice lists twice",
       abc + abc,
       {"ABC.mrv", "ABC.mrv"},
       ArchiveTail::kClean,
       static_cast<int64_t>(2 * abc.size())},
      {"torn last record still gives its name",
       abc + two.substr(0, two.size() - 1),
       {"ABC.mrv", "b.mvf"},
       ArchiveTail::kTorn,
       static_cast<int64_t>(abc.size())},
      {"torn inside the header",
       abc + two.substr(0, 5),
       {"ABC.mrv"},
       ArchiveTail::kTorn,
       static_cast<int64_t>(abc.size())},
      {"torn inside the name",
       abc + two.substr(0, 11),
       {"ABC.mrv"},
       ArchiveTail::kTorn,
       static_cast<int64_t>(abc.size())},
      {"length of 0 ends the walk",
       abc + Header(0, 0) + "zzzz",
       {"ABC.mrv"},
       ArchiveTail::kDamaged,
       static_cast<int64_t>(abc.size())},
      {"length of 7 ends the walk",
       abc + Header(7, 0) + "zzzz",
       {"ABC.mrv"},
       ArchiveTail::kDamaged,
       static_cast<int64_t>(abc.size())},
      {"name longer than its record",
       abc + Header(12, 3) + std::string("a\0b\0c\0", 6),
       {"ABC.mrv"},
       ArchiveTail::kDamaged,
       static_cast<int64_t>(abc.size())},
      {"name length past the file",
       abc + Header(0xFFFFFFFF, 0xFFFFFFFF) + "a",
       {"ABC.mrv"},
       ArchiveTail::kDamaged,
       static_cast<int64_t>(abc.size())},
      {"largest length with a short file",
       Header(0xFFFFFFFF, 1) + std::string("Q\0tail", 6),
       {"Q"},
       ArchiveTail::kTorn,
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fakes::FakeCardFiles card;
    // Only the missing archive stays off the card; other empty bytes would make an empty file.
    if (!c.bytes.empty() || std::string(c.what).find("missing") == std::string::npos)
      card.files["/c/KVMFAF.ARF"] = c.bytes;
    EXPECT_EQ(ReadArchiveNames("/c/KVMFAF.ARF", card), c.names);
    ArchiveScan scan;
    ASSERT_TRUE(ReadArchive("/c/KVMFAF.ARF", &scan, card));
    EXPECT_EQ(scan.tail, c.tail);
    EXPECT_EQ(scan.CompleteEnd(), c.completeEnd);
  }
}

TEST(ArchiveWalkTest, RecordsKnowTheirPlaceAndSize) {
  fakes::FakeCardFiles card;
  // The first record has no content and takes 8 + 2 * 8 = 24 bytes, which is where the second
  // begins.
  card.files["/c/KVMFAF.ARF"] = Record("dict.mrv", "") + Record("f.mvf", std::string(70000, 'x'));
  ArchiveScan scan;
  ASSERT_TRUE(ReadArchive("/c/KVMFAF.ARF", &scan, card));
  ASSERT_EQ(scan.records.size(), 2u);
  EXPECT_EQ(scan.records[0].length, 8u + 16u);
  EXPECT_EQ(scan.records[0].nameUnits, 8u);
  EXPECT_EQ(scan.records[0].ContentSize(), 0);
  EXPECT_EQ(scan.records[1].offset, 24);
  EXPECT_EQ(scan.records[1].ContentSize(), 70000);
}

TEST(ArchiveWalkTest, NonAsciiNamesComeBackAsUtf8) {
  fakes::FakeCardFiles card;
  // 辞書 as U+8F9E U+66F8, stored low byte first.
  std::string bytes = Header(8 + 4 + 1, 2) + std::string("\x9E\x8F\xF8\x66", 4) + "x";
  card.files["/c/KVMFAF.ARF"] = bytes;
  EXPECT_EQ(ReadArchiveNames("/c/KVMFAF.ARF", card),
            std::vector<std::string>{"\xE8\xBE\x9E\xE6\x9B\xB8"});
}

TEST(ArchiveWalkTest, RecordHeaderRefusesLengthsPast32Bits) {
  std::string header;
  // The header and name take 8 + 16 = 24 bytes, so this content brings the length to exactly
  // 0xFFFFFFFF; one byte more no longer fits.
  EXPECT_TRUE(BuildRecordHeader(u"dict.mrv", 0xFFFFFFFFLL - 24, &header));
  EXPECT_EQ(header.substr(0, 8), cardtest::Be32(0xFFFFFFFF) + cardtest::Be32(8));
  EXPECT_FALSE(BuildRecordHeader(u"dict.mrv", 0xFFFFFFFFLL - 23, &header));
}

}  // namespace
}  // namespace mrv
