// The pure parts of the EPWING reader: the Private Use Area numbering of
// external characters and their mapping files, the index leaf pages, and
// the decoding of the marked text the EB library hands on.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "importers/epwing_gaiji.h"
#include "importers/epwing_import.h"
#include "importers/epwing_index_page.h"
#include "importers/epwing_text.h"
#include "platform/text_codec.h"

namespace mrv {
namespace {

TEST(EpwingGaiji, NarrowFromE000ThenWideAfterTheLastNarrowSlot) {
  // Narrow A121..A17E, A221..A222: 94 + 2 slots; wide from B021.
  GaijiTable table({0xA121, 0xA222}, {0xB021, 0xB023}, true);
  // An expected 0 means that the code has no place. A row has 94 codes, so A221 is number 94,
  // counted from 0, and gets E000 + 94 = E05E. Each width has its own range: A121 is a narrow code
  // but no wide one.
  struct Case {
    bool wide;
    int code;
    char32_t expected;
  } cases[] = {
      {false, 0xA121, 0xE000}, {false, 0xA17E, 0xE05D}, {false, 0xA221, 0xE05E},
      {false, 0xA222, 0xE05F}, {true, 0xB021, 0xE060},  {true, 0xB023, 0xE062},
      {false, 0xA223, 0},      {true, 0xB024, 0},       {true, 0xA121, 0},
      {false, 0xA100, 0},  // no character code at all
  };
  for (const Case& c : cases) {
    EXPECT_EQ(table.PrivateUse(c.wide, c.code), c.expected) << std::hex << c.code;
  }
  EXPECT_EQ(table.Text(false, 0xA223), u"\u3013");
}

TEST(EpwingGaiji, ThePrivateUseAreaEndsAtF8FF) {
  // 6,400 slots: a narrow range of 70 rows (6,580 codes) leaves the last
  // ones without.
  GaijiTable table({0xA121, 0xE67E}, {0xA121, 0xA121}, true);
  // Row 68 and column 7, both counted from 0, make number 68 * 94 + 7 = 6399, which is U+F8FF, the
  // last character of the area. Wide codes are numbered after the narrow ones, so none is left for
  // them.
  EXPECT_EQ(table.PrivateUse(false, 0xA121 + 0x0100 * 68 + 7), 0xE000u + 68 * 94 + 7);
  EXPECT_EQ(table.PrivateUse(false, 0xE67E), 0u);
  EXPECT_EQ(table.PrivateUse(true, 0xA121), 0u);
  EXPECT_EQ(table.Text(true, 0xA121), u"\u3013");
}

// The workers of a read decode texts at once; each gets its own character.
TEST(EpwingGaiji, SeveralThreadsAskAtOnce) {
  GaijiTable table({0xA121, 0xA17E}, {0xB021, 0xB07E}, true);
  std::vector<std::thread> threads;
  std::vector<int> wrong(4, 0);
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 20000; ++i) {
        const bool wide = (i + t) % 2 == 1;
        const int code = (wide ? 0xB021 : 0xA121) + i % 94;
        // Text gives a view, and it is compared while the other threads keep asking, so a buffer
        // shared between calls could show here as a wrong character. Each thread counts into its
        // own element of wrong, which is read after the joins.
        const std::u16string_view text = table.Text(wide, code);
        if (text != std::u16string(1, static_cast<char16_t>(table.PrivateUse(wide, code))))
          ++wrong[t];
      }
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(wrong, std::vector<int>(4, 0));
}

TEST(EpwingGaiji, LatinBooksCount254ToARow) {
  GaijiTable table({0x0101, 0x0201}, {0x0101, 0x0101}, false);
  EXPECT_EQ(table.PrivateUse(false, 0x01FE), 0xE000u + 253);
  // Row 01 runs from 0101 to 01FE, 254 codes, so 0201 is number 254. It is the last narrow code,
  // and the wide ones go on at 255.
  EXPECT_EQ(table.PrivateUse(false, 0x0201), 0xE000u + 254);
  EXPECT_EQ(table.PrivateUse(true, 0x0101), 0xE000u + 255);
}

TEST(EpwingGaiji, MapFileLinesGiveTheirUnicodeText) {
  GaijiTable table({0xA121, 0xA130}, {0xA121, 0xA130}, true);
  const int taken = table.LoadMapText(
      "# comment line\n"
      "hA121\tU+00E9\n"
      "zA121 u2460   # wide, other spelling\r\n"
      "h2122\tu0041,u0301\n"  // without high bits, two code points
      "hA123\t-\n"            // no mapping
      "hA124\tU+D800\n"       // a surrogate is no character
      "xA125\tU+0041\n"       // unknown kind
      "hA12\tU+0041\n"        // short code
      "zA126 U+1F600\n");     // beyond the BMP
  // The four lines taken are hA121, zA121, h2122, which counts as A122, and zA126. The others do
  // not stop the load, and their characters keep their private-use places: A123 is E002 and A124
  // is E003.
  EXPECT_EQ(taken, 4);
  EXPECT_EQ(table.Text(false, 0xA121), u"é");
  EXPECT_EQ(table.Text(true, 0xA121), u"\u2460");
  EXPECT_EQ(table.Text(false, 0xA122), u"A\u0301");
  EXPECT_EQ(table.Text(false, 0xA123), u"\uE002");
  EXPECT_EQ(table.Text(false, 0xA124), u"\uE003");
  EXPECT_EQ(table.Text(true, 0xA126), u"\U0001F600");
  EXPECT_TRUE(table.IsMapped(false, 0xA122));
  EXPECT_FALSE(table.IsMapped(true, 0xA122));
}

// Index pages, built byte by byte.
std::string Page(uint8_t id, uint8_t fixedLength, const std::string& entries, int count) {
  std::string page(kEpwingPageSize, '\0');
  page[0] = static_cast<char>(id);
  page[1] = static_cast<char>(fixedLength);
  page[2] = static_cast<char>(count >> 8);
  page[3] = static_cast<char>(count & 0xFF);
  page.replace(4, entries.size(), entries);
  return page;
}

std::string Position(int page, int offset) {
  // Four bytes of page and two of offset, high byte first: Position(2, 2) is 00 00 00 02 00 02.
  // The braces make a string of six characters in which zeros are ordinary bytes.
  return std::string{0,
                     0,
                     static_cast<char>(page >> 8),
                     static_cast<char>(page & 0xFF),
                     static_cast<char>(offset >> 8),
                     static_cast<char>(offset & 0xFF)};
}

TEST(EpwingIndexPage, ReadsEachLayout) {
  struct Case {
    const char* name;
    EpwingIndexKind kind;
    std::string page;
    std::vector<EpwingIndexEntry> expected;
  };
  const std::string inu = "\x24\x24\x24\x4C";  // いぬ
  // On E0 pages an entry is the key, the text position and the heading position; a fixed-length
  // key loses its zero padding, and a variable one follows its length byte. On F0 pages 80 opens a
  // group and C0 adds a member. The opener counts as an entry but gives no result, so a count of 4
  // yields 3. In a word group a member with key length 0 takes the key of the group. In a keyword
  // group the opener holds the key and the heading, and the members bring their text positions
  // alone.
  const Case cases[] = {
      {"fixed length, padded",
       EpwingIndexKind::kWord,
       Page(0xE0, 6, inu + std::string(2, '\0') + Position(2, 2) + Position(3, 4), 1),
       {{inu, {2, 2}, {3, 4}}}},
      {"variable length",
       EpwingIndexKind::kWord,
       Page(0xE0, 0,
            "\x04" + inu + Position(2, 2) + Position(3, 4) + "\x02\x24\x24" + Position(5, 6) +
                Position(7, 8),
            2),
       {{inu, {2, 2}, {3, 4}}, {"\x24\x24", {5, 6}, {7, 8}}}},
      {"word groups",
       EpwingIndexKind::kWord,
       Page(0xF0, 0,
            std::string("\x00\x04", 2) + inu + Position(2, 2) + Position(3, 4) +
                std::string("\x80\x04\x00\x00", 4) + inu + std::string("\xC0\x02", 2) + "\x38\x24" +
                Position(9, 10) + Position(11, 12) + std::string("\xC0\x00", 2) + Position(13, 14) +
                Position(15, 16),
            4),
       {{inu, {2, 2}, {3, 4}}, {"\x38\x24", {9, 10}, {11, 12}}, {inu, {13, 14}, {15, 16}}}},
      {"keyword groups",
       EpwingIndexKind::kKeyword,
       Page(0xF0, 0,
            std::string("\x80\x04", 2) + std::string(4, '\0') + inu + Position(3, 4) +
                std::string("\xC0", 1) + Position(9, 10) + std::string("\xC0", 1) +
                Position(11, 12),
            3),
       {{inu, {9, 10}, {3, 4}}, {inu, {11, 12}, {3, 4}}}},
      {"not a leaf", EpwingIndexKind::kWord, Page(0x40, 0, "\x04" + inu, 1), {}},
  };
  for (const Case& c : cases) {
    EpwingIndexPageReader reader(c.kind);
    std::vector<EpwingIndexEntry> entries;
    bool leaf = false, end = false;
    Status s = reader.Read(c.page, &entries, &leaf, &end);
    ASSERT_TRUE(s.ok()) << c.name << ": " << s.message();
    ASSERT_EQ(entries.size(), c.expected.size()) << c.name;
    for (size_t i = 0; i < entries.size(); ++i) {
      EXPECT_EQ(entries[i].key, c.expected[i].key) << c.name << " " << i;
      EXPECT_EQ(entries[i].text, c.expected[i].text) << c.name << " " << i;
      EXPECT_EQ(entries[i].heading, c.expected[i].heading) << c.name << " " << i;
    }
  }
}

TEST(EpwingIndexPage, RefusesEntriesPastThePageAndUnknownGroups) {
  struct Case {
    const char* name;
    std::string page;
    // Entries are numbered from 1. At fixed length the eighth would end at 4 + 8 * (250 + 12) =
    // 2100, past 2,048. A length byte of FF makes an entry of 1 + 255 + 12 = 268 bytes, and the
    // eighth would end at 2148.
    const char* message;
  } cases[] = {
      // 200 entries of 250 + 12 bytes cannot fit in 2,048.
      {"fixed", Page(0xE0, 250, "", 200), "索引の項目 8 がページの外にはみ出しています"},
      {"variable", Page(0xE0, 0, std::string(2040, '\xFF'), 9),
       "索引の項目 8 がページの外にはみ出しています"},
      {"group kind", Page(0xF0, 0, std::string("\x40\x00", 2), 1),
       "索引の項目 1 の種類 (64) が不明です"},
  };
  for (const Case& c : cases) {
    EpwingIndexPageReader reader(EpwingIndexKind::kWord);
    std::vector<EpwingIndexEntry> entries;
    bool leaf = false, end = false;
    Status s = reader.Read(c.page, &entries, &leaf, &end);
    EXPECT_FALSE(s.ok()) << c.name;
    EXPECT_EQ(s.message(), c.message) << c.name;
  }
}

TEST(EpwingText, OpeningKeywordIsTheHeadingAndMarksBecomeText) {
  // The two narrow places come first, so wide A121 and A122 are E002 and E003. Narrow A130 lies
  // outside the range and gives the geta mark, U+3013.
  GaijiTable gaiji({0xA121, 0xA122}, {0xA121, 0xA122}, true);
  struct Case {
    const char* name;
    // The GB 2312 literal has to be split: a hex escape takes in every hex digit that follows, so
    // \x1B and cB0A1 in one piece would be read as one long escape.
    std::string bytes;
    std::u16string body, keyword;
  } cases[] = {
      {"keyword line dropped", "\x1BK\xA4\xA4\xA4\xCC\x1Bk\n\xB8\xA4\n\n", u"犬", u"いぬ"},
      {"leading blank before keyword",
       "\n \x1BK"
       "dog\x1Bk\nanimal",
       u"animal", u"dog"},
      {"later keyword kept",
       "text \x1BK"
       "key\x1Bk end",
       u"text key end", u""},
      {"second keyword kept",
       "\x1BK"
       "a\x1Bk\n\x1BK"
       "b\x1Bk",
       u"b", u"a"},
      {"external characters", "x\x1BnA121y\x1BwA122z\x1BnA130", u"x\uE000y\uE003z\u3013", u""},
      {"media caption dropped", "see \x1BM\xA2\xAA\xBF\xDE\x1Bm here", u"see  here", u""},
      {"GB 2312",
       "\x1B"
       "cB0A1",
       u"啊", u""},
      {"cut mark", "abc\x1BnA1", u"abc", u""},
      {"keyword never closed",
       "\x1BK"
       "head",
       u"", u"head"},
  };
  for (const Case& c : cases) {
    EpwingText text;
    DecodeEpwingText(c.bytes, false, gaiji, &text);
    EXPECT_EQ(text.body, c.body) << c.name;
    EXPECT_EQ(text.keyword, c.keyword) << c.name;
  }
  EpwingText latin;
  DecodeEpwingText("caf\xE9\x1BnA121", true, gaiji, &latin);
  EXPECT_EQ(latin.body, u"café\uE000");
}

// The quick look that spares the reader a decoding per article: when it
// says yes, the decoded text has a keyword; it says yes for the usual
// articles.
TEST(EpwingText, OpensWithKeywordOnlyWhenTheDecodingSaysSo) {
  GaijiTable gaiji({0xA121, 0xA122}, {0xA121, 0xA122}, true);
  struct Case {
    const char* name;
    std::string bytes;
    bool latin1;
    // True is a promise, while false leaves the question open, so the loop checks the decoding
    // just where true is expected. Two A1 bytes are an ideographic space in a Japanese book but
    // two separate characters in a Latin one, hence the different answers.
    bool expected;
  } cases[] = {
      {"ascii", "\x1BKdog\x1Bk\nbody", false, true},
      {"kana after blanks", "\n \x1BK\xA4\xA4\xA4\xCC\x1Bk", false, true},
      {"after an ideographic space", "\xA1\xA1\x1BK\xA4\xA4\x1Bk", false, true},
      {"latin after a space", " \x1BKchien\x1Bk", true, true},
      {"never closed", "\x1BKdog", false, true},
      {"an empty keyword", "\x1BK\x1Bk\nbody", false, false},
      {"an external character first", "\x1BK\x1BnA121\x1Bk", false, false},
      {"text before it", "x\x1BKdog\x1Bk", false, false},
      {"a caption before it", "\x1BMpic\x1Bm\x1BKdog\x1Bk", false, false},
      {"no keyword", "dog", false, false},
      {"empty", "", false, false},
      {"the mark alone", "\x1BK", false, false},
      {"half a character", "\x1BK\xA4", false, false},
      {"a latin byte above 0x7F", "\x1BK\xE9t\xE9\x1Bk", true, false},
      {"an ideographic space in a latin book", "\xA1\xA1\x1BKdog\x1Bk", true, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EpwingTextOpensWithKeyword(c.bytes, c.latin1), c.expected) << c.name;
    EpwingText text;
    DecodeEpwingText(c.bytes, c.latin1, gaiji, &text);
    if (c.expected) {
      EXPECT_FALSE(text.keyword.empty()) << c.name;
    }
  }
}

TEST(EpwingText, KeysDecodeAndEndWordKeysTurnAround) {
  EXPECT_EQ(DecodeEpwingKey("\x24\x24\x24\x4C", false, false), u"いぬ");
  // The key turns around by character, here two bytes each, so 24 4C 24 24 becomes 24 24 24 4C.
  // The next line gives the same key with the high bits set.
  EXPECT_EQ(DecodeEpwingKey("\x24\x4C\x24\x24", false, true), u"いぬ");
  EXPECT_EQ(DecodeEpwingKey("\xA4\xA4\xA4\xCC", false, false), u"いぬ");
  EXPECT_EQ(DecodeEpwingKey("god", true, true), u"dog");
}

TEST(EpwingHeadwords, EachKeyOnceInWhateverFormTheIndexKeepsIt) {
  EpwingArticle article;
  article.heading = u"いぬ【犬】";
  // ＤＯＧ is written in ASCII, and the later dog, which then differs in case alone, is dropped: the
  // first form wins. Hiragana いぬ and katakana イヌ count as two.
  article.keys = {u"いぬ", u"犬", u"ＤＯＧ", u"いぬ", u"イヌ", u"dog", u"犬"};
  EXPECT_EQ(EpwingHeadwords(article),
            (std::vector<std::u16string>{u"いぬ【犬】", u"いぬ", u"犬", u"DOG", u"イヌ"}));
  article.heading = u"Dog";
  article.keys = {u"ＤＯＧ", u"ＤＯＧＳ"};
  EXPECT_EQ(EpwingHeadwords(article), (std::vector<std::u16string>{u"Dog", u"DOGS"}));
}

// One maker for article after article leaves nothing of an earlier one
// behind.
TEST(EpwingHeadwords, AMakerUsedAgainGivesEachArticleItsOwn) {
  // The number of headwords falls from five to one between the first two articles, the third has
  // no heading and the fourth no keys, so leftovers of an earlier article would show.
  std::vector<EpwingArticle> articles(4);
  articles[0].heading = u"いぬ【犬】";
  articles[0].keys = {u"いぬ", u"犬", u"ＤＯＧ", u"イヌ"};
  articles[1].heading = u"ねこ";
  articles[1].keys = {u"ねこ"};
  articles[2].heading = u"";
  articles[2].keys = {u"ＣＡＴ", u"cat"};
  articles[3].heading = u"とり";
  EpwingHeadwordMaker maker;
  for (const EpwingArticle& article : articles) {
    size_t count = 0;
    // The list may be longer than count; just the first count strings belong to this article. The
    // check against size keeps the range below within the list.
    const std::vector<std::u16string>& words = maker.Make(article, &count);
    ASSERT_LE(count, words.size());
    EXPECT_EQ(std::vector<std::u16string>(words.begin(), words.begin() + count),
              EpwingHeadwords(article))
        << platform::Utf16ToUtf8(article.heading);
  }
}

TEST(EpwingSubbookChoice, ByNumberTitleOrDirectory) {
  const std::vector<EpwingSubbook> subbooks = {{"国語辞典", "KOKUGO"}, {"英和辞典", "EIWA"}};
  struct Case {
    // An empty choice means the first subbook, numbers count from 1, and eiwa finds the directory
    // EIWA. The last number is more than 64 bits can hold and must be refused, not wrapped round
    // to a valid one.
    std::string choice;
    int expected;  // -1: refused
  } cases[] = {{"", 0},         {"1", 0},         {"2", 1},
               {"英和辞典", 1}, {"eiwa", 1},      {"3", -1},
               {"0", -1},       {"和英辞典", -1}, {"99999999999999999999", -1}};
  for (const Case& c : cases) {
    size_t index = 99;
    Status s = FindEpwingSubbook(subbooks, c.choice, &index);
    if (c.expected < 0) {
      EXPECT_FALSE(s.ok()) << c.choice;
      EXPECT_NE(s.message().find("1: 国語辞典 (KOKUGO)\r\n2: 英和辞典 (EIWA)"), std::string::npos)
          << s.message();
    } else {
      EXPECT_TRUE(s.ok()) << c.choice;
      EXPECT_EQ(index, static_cast<size_t>(c.expected)) << c.choice;
    }
  }
}

}  // namespace
}  // namespace mrv
