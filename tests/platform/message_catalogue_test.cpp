// The .mo reader: catalogues as msgfmt writes them, in either byte order,
// and broken ones, which must give no catalogue rather than a crash or a
// wrong text.
#include "platform/message_catalogue.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/mo_writer.h"

namespace mrv::platform {
namespace {

using testing::CatalogueEntries;
using testing::MoBytes;
using testing::SortedWithHeader;

// The header entry sorts first, under the empty original, so index 0 in the tests below is the
// header. The untranslated entry still counts towards the size, though looking it up finds
// nothing.
const CatalogueEntries kEntries = SortedWithHeader({
    {"処理を中止しました", "Cancelled."},
    {"ファイル「{1}」が見つかりません。", "File '{1}' not found."},
    {"未訳", ""},
    {"a", "b"},
});

void ExpectTranslations(const MessageCatalogue& c) {
  EXPECT_STREQ(c.Find("処理を中止しました"), "Cancelled.");
  EXPECT_STREQ(c.Find("ファイル「{1}」が見つかりません。"), "File '{1}' not found.");
  EXPECT_STREQ(c.Find("a"), "b");
  EXPECT_EQ(c.Find("未訳"), nullptr);  // an empty translation is none
  // Only a whole original matches: neither a shorter text nor one with a full stop added finds the
  // entry.
  EXPECT_EQ(c.Find("処理を中止"), nullptr);
  EXPECT_EQ(c.Find("処理を中止しました。"), nullptr);
  EXPECT_EQ(c.Find("zzz"), nullptr);
}

TEST(MessageCatalogueTest, ReadsEitherByteOrder) {
  for (bool bigEndian : {false, true}) {
    auto c = MessageCatalogue::FromBytes(MoBytes(kEntries, bigEndian));
    ASSERT_TRUE(c) << bigEndian;
    EXPECT_EQ(c->size(), kEntries.size());
    ExpectTranslations(*c);
  }
}

TEST(MessageCatalogueTest, AnEmptyCatalogueTranslatesNothing) {
  auto c = MessageCatalogue::FromBytes(MoBytes({}));
  ASSERT_TRUE(c);
  EXPECT_EQ(c->Find(""), nullptr);
  EXPECT_EQ(c->Find("a"), nullptr);
}

// Every prefix of a sound file: none but the whole reads, and none crashes.
TEST(MessageCatalogueTest, EveryTruncationIsRefused) {
  const std::string whole = MoBytes(kEntries);
  // Starts at zero bytes and stops one short of the whole. The longest prefix lacks just the last
  // byte, and even that is refused.
  for (size_t n = 0; n < whole.size(); ++n)
    EXPECT_FALSE(MessageCatalogue::FromBytes(whole.substr(0, n))) << n;
  EXPECT_TRUE(MessageCatalogue::FromBytes(whole));
}

// A word of the header or of a table row, overwritten.
std::string WithWord(std::string bytes, size_t at, uint32_t v) {
  std::string word;
  testing::PutWord(word, v, false);
  // Four bytes replace four, so the length and the offsets elsewhere in the file still hold and
  // this word is the only damage.
  return bytes.replace(at, 4, word);
}

TEST(MessageCatalogueTest, BrokenFilesGiveNoCatalogue) {
  const std::string good = MoBytes(kEntries);
  const uint32_t n = static_cast<uint32_t>(kEntries.size());
  // The originals' table follows the 28-byte header with 8 bytes a row, the length first and the
  // offset 4 bytes on; the translations' table comes right after it. With 5 entries that one
  // begins at 28 + 40 = 68.
  const size_t firstOriginal = 28, firstTranslation = 28 + 8 * n;
  struct Case {
    const char* what;
    std::string bytes;
  };
  std::string noNul = good;
  noNul[noNul.size() - 1] = 'x';  // the last translation's NUL
  CatalogueEntries unsorted = kEntries;
  // Both entries lie behind the header, which keeps its place, so nothing but the order is broken.
  std::swap(unsorted[1], unsorted[2]);
  CatalogueEntries duplicated = kEntries;
  // Copying the neighbour's original leaves no entry smaller than the one before it, so only a
  // check for strictly rising originals refuses this file.
  duplicated[2].first = duplicated[1].first;
  CatalogueEntries latin1 = kEntries;
  latin1[0].second = "Content-Type: text/plain; charset=ISO-8859-1\n";
  const Case cases[] = {
      {"bad magic", WithWord(good, 0, 0x12345678)},
      {"a later major revision", WithWord(good, 4, 2u << 16)},
      {"a count past the file", WithWord(good, 8, 0xffffffff)},
      {"the originals' table past the end", WithWord(good, 12, 0xfffffff0)},
      {"the translations' table past the end", WithWord(good, 16, 0xfffffff0)},
      {"a string's offset past the end", WithWord(good, firstOriginal + 4, 0xffffff00)},
      {"a string's length past the end", WithWord(good, firstTranslation + 8, 0x7fffffff)},
      {"length and offset wrapping around",
       WithWord(WithWord(good, firstOriginal, 0xffffffff), firstOriginal + 4, 0xffffffff)},
      {"a string without its NUL", noNul},
      {"originals out of order", MoBytes(unsorted)},
      {"an original twice", MoBytes(duplicated)},
      {"a charset other than UTF-8", MoBytes(latin1)},
  };
  for (const Case& c : cases) EXPECT_FALSE(MessageCatalogue::FromBytes(c.bytes)) << c.what;
}

TEST(MessageCatalogueTest, AMissingFileGivesNoCatalogue) {
  EXPECT_FALSE(MessageCatalogue::FromFile("/nonexistent/mrvtool.mo"));
  // Linux lets a folder be opened for reading but not read, so this can fail at a later step than
  // a missing path does.
  EXPECT_FALSE(MessageCatalogue::FromFile("/"));  // a folder
}

}  // namespace
}  // namespace mrv::platform
