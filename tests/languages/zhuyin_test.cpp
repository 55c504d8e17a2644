/*
 * Feeds single zhuyin syllables to NumberedPinyinFromZhuyin and compares whole strings. One table
 * must convert; the other inputs must give an empty string.
 */
#include "languages/zhuyin.h"

#include <gtest/gtest.h>

namespace mrv {
namespace {

// A syllable without a mark gets tone 1, as does one with ˉ, and ˙ gives 5. ㄩ becomes "u:" after l
// and n but plain "u" after j, q and x.
TEST(ZhuyinTest, SyllablesInNumberedPinyin) {
  struct Case {
    std::u32string zhuyin;
    std::string pinyin;
  } cases[] = {
      {U"ㄓㄨㄥ", "zhong1"}, {U"ㄍㄨㄛˊ", "guo2"},   {U"ㄌㄩˋ", "lu:4"},   {U"ㄋㄩㄝˋ", "nu:e4"},
      {U"ㄐㄩㄢ", "juan1"},  {U"ㄑㄩㄥˊ", "qiong2"}, {U"ㄒㄩㄝˊ", "xue2"}, {U"ㄅㄛ", "bo1"},
      {U"ㄈㄥˊ", "feng2"},   {U"ㄉㄧㄡ", "diu1"},    {U"ㄍㄨㄟˋ", "gui4"}, {U"ㄌㄨㄣˊ", "lun2"},
      {U"ㄓ", "zhi1"},       {U"ㄙˇ", "si3"},        {U"ㄗ˙", "zi5"},      {U"ㄦˊ", "er2"},
      {U"ㄧ", "yi1"},        {U"ㄧㄡˇ", "you3"},     {U"ㄧㄣ", "yin1"},    {U"ㄨ", "wu1"},
      {U"ㄨㄥ", "weng1"},    {U"ㄨㄟˊ", "wei2"},     {U"ㄩ", "yu1"},       {U"ㄩㄥˇ", "yong3"},
      {U"ㄩㄝˋ", "yue4"},    {U"ㄚ", "a1"},          {U"ㄇㄚˉ", "ma1"},
  };
  for (const Case& c : cases) EXPECT_EQ(NumberedPinyinFromZhuyin(c.zhuyin), c.pinyin) << c.pinyin;
}

// A lone initial, a doubled tone mark and a lone tone mark are refused.
TEST(ZhuyinTest, WhatIsNoSyllable) {
  for (std::u32string_view z :
       {U"", U"ㄅ", U"ㄐㄚ", U"ㄓㄧ", U"ㄍㄩ", U"ㄅㄩ", U"ㄓㄨㄥˊˊ", U"ㄓㄨㄥ1", U"zhong", U"ˊ"}) {
    EXPECT_EQ(NumberedPinyinFromZhuyin(z), "") << z.size();
  }
}

}  // namespace
}  // namespace mrv
