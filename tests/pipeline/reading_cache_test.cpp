#include "pipeline/reading_cache.h"

#include <gtest/gtest.h>

#include <string>

namespace mrv {
namespace {

TEST(ReadingCacheTest, KeepsReadingsByTheirText) {
  ReadingCache cache;
  std::u16string reading = u"left alone";
  EXPECT_FALSE(cache.Find(u"漢字", &reading));
  EXPECT_EQ(reading, u"left alone");
  cache.Add(u"漢字", u"かんじ");
  cache.Add(u"空", u"");  // no reading is a reading too
  ASSERT_TRUE(cache.Find(u"漢字", &reading));
  EXPECT_EQ(reading, u"かんじ");
  ASSERT_TRUE(cache.Find(u"空", &reading));
  EXPECT_EQ(reading, u"");
  EXPECT_FALSE(cache.Find(u"漢", &reading));
  EXPECT_FALSE(cache.Find(u"", &reading));
}

// However many texts are added, what the cache finds is the reading added
// for that text, the last texts added are found, and long texts are not
// kept at all (they would make the memory unbounded).
TEST(ReadingCacheTest, FindsOnlyWhatItKeeps) {
  ReadingCache cache;
  auto text = [](int i) {
    return u"w" + std::u16string(1, char16_t(0x4E00 + i % 20000)) +
           std::u16string(1, char16_t(0x4E00 + i / 20000));
  };
  constexpr int kTexts = 4 * ReadingCache::kSlots;
  for (int i = 0; i < kTexts; ++i) cache.Add(text(i), text(i + 1));
  int found = 0;
  std::u16string reading;
  for (int i = 0; i < kTexts; ++i) {
    if (!cache.Find(text(i), &reading)) continue;
    EXPECT_EQ(reading, text(i + 1));
    ++found;
  }
  EXPECT_LE(found, int(ReadingCache::kSlots));
  EXPECT_GT(found, int(ReadingCache::kSlots) / 4);
  ASSERT_TRUE(cache.Find(text(kTexts - 1), &reading));

  const std::u16string longText(ReadingCache::kMaxLength + 1, u'a');
  cache.Add(longText, u"r");
  EXPECT_FALSE(cache.Find(longText, &reading));
  cache.Add(u"short", longText);
  EXPECT_FALSE(cache.Find(u"short", &reading));
}

}  // namespace
}  // namespace mrv
