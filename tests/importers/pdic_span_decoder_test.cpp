/*
 * Checks that PDICSpanDecoder gives the same UTF-16 text as platform::Decode for a list of code
 * pages. All spans of one and two bytes are compared, then random longer ones, and last a known
 * Shift_JIS text. One output string is reused throughout, so Decode has to replace its old
 * contents.
 */
#include "importers/pdic_span_decoder.h"

#include <gtest/gtest.h>

#include <random>

#include "platform/text_codec.h"

namespace mrv {
namespace {

const int kCodePages[] = {874,  932,  936,  949,  950,  1250, 1251,
                          1252, 1253, 1254, 1255, 1256, 1257, 1258};

// The tables must never give what the converter would not.
TEST(PdicSpanDecoderTest, SameAsTheConverterForEveryOneAndTwoByteSpan) {
  for (int cp : kCodePages) {
    SCOPED_TRACE(cp);
    PDICSpanDecoder decoder(cp);
    std::u16string got;
    for (int a = 0; a < 256; ++a) {
      std::string one(1, static_cast<char>(a));
      decoder.Decode(one, got);
      ASSERT_EQ(got, platform::Decode(one, cp)) << a;
      // Covers lead bytes with valid and invalid trail bytes, and pairs of single bytes.
      for (int b = 0; b < 256; ++b) {
        std::string two{static_cast<char>(a), static_cast<char>(b)};
        decoder.Decode(two, got);
        ASSERT_EQ(got, platform::Decode(two, cp)) << a << " " << b;
      }
    }
  }
}

TEST(PdicSpanDecoderTest, SameAsTheConverterForRandomSpans) {
  // The fixed seed makes a failing span come back on the next run.
  std::mt19937 rng(932);
  std::uniform_int_distribution<int> byte(0, 255), len(0, 24);
  for (int cp : kCodePages) {
    SCOPED_TRACE(cp);
    PDICSpanDecoder decoder(cp);
    std::u16string got;
    for (int round = 0; round < 3000; ++round) {
      std::string span(len(rng), '\0');
      // Mostly lead-trail-like bytes, with ASCII between.
      for (char& c : span)
        c = static_cast<char>(byte(rng) % 3 ? byte(rng) | 0x80 : byte(rng) & 0x7F);
      decoder.Decode(span, got);
      ASSERT_EQ(got, platform::Decode(span, cp)) << ::testing::PrintToString(span);
    }
  }
}

TEST(PdicSpanDecoderTest, ShiftJisText) {
  PDICSpanDecoder decoder(932);
  std::u16string got;
  // Byte 5C occurs here as the second byte of 表 and ソ and also as a real backslash.
  decoder.Decode(platform::Encode(u"表示・ソフト ｶﾅ abc \\ ～", 932).bytes, got);
  EXPECT_EQ(got, u"表示・ソフト ｶﾅ abc \\ ～");
}

}  // namespace
}  // namespace mrv
