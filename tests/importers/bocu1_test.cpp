/*
 * Checks DecodeBOCU1() in three ways. Byte strings written by hand fix the text and flag for
 * single rules such as resets, cut-off forms and negative code points. Sample and random texts are
 * encoded by a helper, decoded, and compared with themselves less the supplementary characters.
 * Random bytes, valid or not, test the limit of one code unit per byte. The generators have fixed
 * seeds, so a failing round comes back on the next run.
 */
#include "importers/bocu1.h"

#include <gtest/gtest.h>

#include <random>

#include "platform/text_codec.h"
#include "tests/support/pdic_test_writer.h"

namespace mrv {
namespace {

// Takes int because a value such as 0xB1 would be a narrowing error in a list of signed char.
std::string Bytes(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s.push_back(static_cast<char>(b));
  return s;
}

std::u16string Decode(const std::string& bytes, int16_t* flag = nullptr) {
  int16_t f = 0;
  std::u16string text = DecodeBOCU1(bytes, f);
  if (flag) *flag = f;
  return text;
}

// BOCU-1 codes each character as a difference from a state that starts at 0x40. A single-byte form
// stands for its value minus 0x90, so 0xB1 is +0x21 and gives 0x61, a. After hiragana the state is
// 0x3070: 0x64 is -0x2C and gives U+3044, い.
TEST(Bocu1Test, KnownByteStrings) {
  struct Case {
    const char* what;
    std::string bytes;
    std::u16string text;
    // 0, or -1 when decoding stopped at a code point below zero.
    int16_t flag;
  };
  const Case cases[] = {
      {"CJK state carries from one ideograph to the next",
       Bytes({0xB1, 0xFB, 0x56, 0x93, 0x33, 0x17, 0x24, 0xAE, 0x45}), u"a漢字b", 0},
      {"space keeps the Hangul state",
       Bytes({0xFB, 0xC2, 0x49, 0x3A, 0xCB, 0xD3, 0xD7, 0x20, 0x4F, 0x18, 0xD6, 0x4E}),
       u"한국어 사전", 0},
      {"hiragana", Bytes({0xFB, 0x11, 0x59, 0x64, 0x66}), u"あいう", 0},
      {"plane-2 character dropped, state kept", Bytes({0xC8, 0xFD, 0x13, 0xDF, 0x22, 0xF6, 0x27}),
       u"xy", 0},
      {"four-byte forms both ways", Bytes({0xFE, 0x16, 0x64, 0x81, 0x21, 0xF3, 0xA8, 0xAE}), u"a",
       0},
      {"reset byte outputs nothing", Bytes({0xB1, 0xFF, 0xB2}), u"ab", 0},
      {"invalid trail byte counts as 0", Bytes({0xD0, 0x20}), u"\u0080", 0},
      {"below zero stops with the flag", Bytes({0x22, 0x21, 0x21}), u"", -1},
      {"text before a negative code point is kept", Bytes({0xB1, 0x22, 0x21, 0x21, 0xB2}), u"a",
       -1},
      {"form cut short after its lead byte", Bytes({0xB1, 0xB2, 0xFB}), u"ab", 0},
      {"form cut short inside its trail bytes", Bytes({0xB1, 0xFE, 0x16, 0x64}), u"a", 0},
      {"control bytes reset the state", Bytes({0xFB, 0x11, 0x59, 0x0D, 0x0A, 0xB1}), u"あ\r\na", 0},
      {"empty", "", u"", 0},
  };
  for (const Case& c : cases) {
    int16_t flag = 0;
    EXPECT_EQ(Decode(c.bytes, &flag), c.text) << c.what;
    EXPECT_EQ(flag, c.flag) << c.what;
  }
}

// ICU's decoding of its own encoding, with supplementary characters removed
// (they are not output here) and nothing else changed.
std::u16string WithoutSupplementary(std::u16string_view text) {
  std::u16string out;
  // Only a full pair is dropped; a lone half is kept. The bounds test on i + 1 comes before the
  // next unit is read.
  for (size_t i = 0; i < text.size(); ++i) {
    char16_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      ++i;
      continue;
    }
    out.push_back(c);
  }
  return out;
}

void ExpectAgreesWithIcu(const std::u16string& text, const char* what) {
  std::string bytes = testing::Bocu1Bytes(text);
  int16_t flag = 0;
  EXPECT_EQ(Decode(bytes, &flag), WithoutSupplementary(text)) << what;
  EXPECT_EQ(flag, 0) << what;
}

TEST(Bocu1Test, AgreesWithIcuOnScriptsAndControls) {
  struct Case {
    const char* what;
    std::u16string text;
  };
  const Case cases[] = {
      {"ASCII",
       u"The quick brown fox jumps over the lazy dog. 0123456789 "
       u"!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~"},
      {"CR LF and tabs", u"line one\r\nline two\r\n\tindented\r\n"},
      {"Latin", u"Ça été déjà vu: Straße, Øresund, Łódź, Ærøskøbing, naïve café"},
      {"kana", u"ひらがなとカタカナ、ゐゑをん。ァィゥェォヴヵヶ ｶﾀｶﾅ"},
      {"CJK", u"漢字仮名交じり文、中華人民共和國、鬱龘𠀋、々〆〇"},
      {"Hangul", u"한국어 사전입니다. 가나다라마바사 힣"},
      {"Cyrillic", u"Съешь же ещё этих мягких французских булок, да выпей чаю"},
      {"Arabic", u"اللغة العربية ﻻ ﷲ ١٢٣"},
      {"mixed scripts jumping far", u"a漢b한cあdЖeا\u00A0f\uFFFDg\uFFFF\u0001h"},
      {"control characters", u"\u0001\u0002\u0007\u001B\u001F\u007F\u0085"},
      {"long run of one script", std::u16string(3000, u'語') + std::u16string(3000, u'z')},
      {"supplementary characters", u"x\U00020000y\U0001F600z\U000E0041a\U0010FFFF"},
  };
  for (const Case& c : cases) ExpectAgreesWithIcu(c.text, c.what);
}

TEST(Bocu1Test, AgreesWithIcuOnRandomText) {
  std::mt19937 rng(20261222);
  // Mostly BMP text (without surrogates), from narrow ranges and from the
  // whole plane, with now and then a supplementary character.
  std::uniform_int_distribution<int> pick(0, 99);
  for (int round = 0; round < 300; ++round) {
    std::u16string text;
    int length = std::uniform_int_distribution<int>(0, 400)(rng);
    // The highest base plus 200 is 0xFFC8, so the narrow range stays within the BMP.
    int base = std::uniform_int_distribution<int>(1, 0xFF00)(rng);
    while (static_cast<int>(text.size()) < length) {
      // Of 100 values, 50 choose the narrow range, 45 the whole BMP and 5 the planes above it.
      int p = pick(rng);
      char32_t c;
      if (p < 50)
        c = static_cast<char32_t>(base + std::uniform_int_distribution<int>(0, 200)(rng));
      else if (p < 95)
        c = std::uniform_int_distribution<char32_t>(1, 0xFFFF)(rng);
      else
        c = std::uniform_int_distribution<char32_t>(0x10000, 0x10FFFF)(rng);
      // Drawn again without counting, because a lone surrogate is not valid text to encode.
      if (c >= 0xD800 && c <= 0xDFFF) continue;
      if (c > 0xFFFF) {
        // U+1F600 leaves 0xF600: the upper bits 0x3D give 0xD83D, the lower ten 0x200 give 0xDE00.
        // A pair adds two units, so text can end one longer than length.
        c -= 0x10000;
        text.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
        text.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
      } else if (c <= 0xFFFF) {
        text.push_back(static_cast<char16_t>(c));
      }
    }
    ExpectAgreesWithIcu(text, "random text");
    if (HasFailure()) break;
  }
}

TEST(Bocu1Test, NoInputGivesMoreCodeUnitsThanBytes) {
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> byte(0, 255);
  for (int round = 0; round < 2000; ++round) {
    std::string bytes(static_cast<size_t>(byte(rng) % 64), '\0');
    for (char& b : bytes) b = static_cast<char>(byte(rng));
    int16_t flag = 0;
    // The flag is not checked, as random bytes may well lead below zero.
    EXPECT_LE(DecodeBOCU1(bytes, flag).size(), bytes.size());
  }
  // A long run of the largest positive form moves the state far past
  // U+10FFFF without harm.
  std::string far;
  for (int i = 0; i < 100000; ++i) far += Bytes({0xFE, 0xFF, 0xFF, 0xFF});
  int16_t flag = 0;
  // 0xB1 gives a from the start state, but here it is only a small step from a state far above the
  // BMP, where nothing is output.
  EXPECT_EQ(DecodeBOCU1(far + Bytes({0xB1}), flag), u"");
}

}  // namespace
}  // namespace mrv
