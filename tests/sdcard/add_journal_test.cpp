#include "sdcard/add_journal.h"

#include <gtest/gtest.h>

#include "tests/sdcard/card_fixtures.h"

namespace mrv {
namespace {

// A note the card lost part of, or whose bytes changed, proves nothing: it
// must never pass for a whole one and let an add cut the archive.
TEST(AddJournalTest, OnlyAWholeNoteIsRead) {
  AddJournal note;
  note.recordStart = 1018;
  note.recordLength = 9018;
  note.formerBytes = std::string(1, '\0');
  note.header = cardtest::Record("b.mrv", "").substr(0, 18);
  const std::string bytes = EncodeAddJournal(note);

  AddJournal back;
  ASSERT_TRUE(DecodeAddJournal(bytes, &back));
  EXPECT_EQ(back.recordStart, 1018);
  EXPECT_EQ(back.recordLength, 9018);
  EXPECT_EQ(back.formerBytes, note.formerBytes);
  EXPECT_EQ(back.header, note.header);
  EXPECT_FALSE(back.archiveCreated);

  for (size_t n = 0; n < bytes.size(); ++n)
    EXPECT_FALSE(DecodeAddJournal(bytes.substr(0, n), &back)) << "cut to " << n;
  for (size_t i = 0; i < bytes.size(); ++i) {
    std::string changed = bytes;
    changed[i] ^= 0x10;
    EXPECT_FALSE(DecodeAddJournal(changed, &back)) << "byte " << i;
  }
  EXPECT_FALSE(DecodeAddJournal(bytes + "x", &back));
}

}  // namespace
}  // namespace mrv
