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
}

// However many texts are added, the cache holds about its bytes, and what it
// still finds is right.
TEST(ReadingCacheTest, StaysWithinItsBytes) {
  constexpr size_t kBytes = 64 << 10;
  ReadingCache cache(kBytes);
  const std::u16string text(100, u'x');
  size_t found = 0;
  for (int i = 0; i < 20000; ++i) {
    cache.Add(text + std::u16string(1, char16_t(0x4E00 + i)), std::u16string(1, char16_t(i)));
  }
  std::u16string reading;
  for (int i = 0; i < 20000; ++i) {
    if (!cache.Find(text + std::u16string(1, char16_t(0x4E00 + i)), &reading)) continue;
    EXPECT_EQ(reading, std::u16string(1, char16_t(i)));
    ++found;
  }
  EXPECT_GT(found, 0u);
  EXPECT_LE(found * 2 * text.size(), kBytes);
  // A reading larger than the cache is not kept.
  cache.Add(u"long", std::u16string(kBytes, u'a'));
  EXPECT_FALSE(cache.Find(u"long", &reading));
}

}  // namespace
}  // namespace mrv
