// EPWING books read through the EB library: the sample book made with
// FreePWING (tests/fixtures/epwing/sample_book.txt), and broken copies of it.
#include "importers/epwing_book.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include "importers/epwing_import.h"
#include "pipeline/csv_file.h"
#include "platform/text_codec.h"
#include "tests/support/epwing_fixture.h"
#include "tests/support/recording_message_sink.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/step1_outcome.h"
#include "tests/support/text_import_support.h"

namespace mrv {
namespace {

namespace fs = std::filesystem;

std::string U8(const std::u16string& s) { return platform::Utf16ToUtf8(s); }

class EpwingBookTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    book_ = mrvtest::SampleEpwingBook(&error);
    // A fatal failure in SetUp keeps the test body from running, so the tests can rely on a path
    // that is not empty.
    ASSERT_FALSE(book_.empty()) << error;
  }

  // The articles of a subbook as "heading|key,key|text".
  std::vector<std::string> Articles(const std::string& path, size_t subbook,
                                    EpwingReadCounts* counts = nullptr) {
    Status s;
    auto book = OpenEpwingBook(path, &s);
    EXPECT_TRUE(book) << s.message();
    // ASSERT_TRUE cannot be used in a function that returns a value, so a failed open is recorded
    // above and an empty list goes back.
    if (!book) return {};
    s = book->SelectSubbook(subbook);
    EXPECT_TRUE(s.ok()) << s.message();
    std::vector<std::string> out;
    CancelFlag cancel;
    s = book->ReadArticles(
        cancel, nullptr,
        [&](EpwingArticle& a) {
          std::string keys;
          for (const auto& k : a.keys) keys += (keys.empty() ? "" : ",") + U8(std::u16string(k));
          out.push_back(U8(a.heading) + "|" + keys + "|" + U8(a.text));
        },
        counts);
    EXPECT_TRUE(s.ok()) << s.message();
    return out;
  }

  // A copy of the sample book to break.
  std::string Copy(const mrvtest::ScratchFolder& folder) {
    // The contents of the book go straight into the new folder, so its catalogue is copy +
    // "/catalogs". Without the recursive option the folders below it, kokugo/data among them,
    // would be left out.
    const std::string copy = folder.File("copy");
    fs::copy(book_, copy, fs::copy_options::recursive);
    return copy;
  }

  std::string book_;
};

TEST_F(EpwingBookTest, ListsSubbooksWithTitles) {
  // The folder, its catalogs file and the folder with a slash at the end must lead to the same
  // book.
  for (const std::string& path : {book_, book_ + "/catalogs", book_ + "/"}) {
    Status s;
    auto book = OpenEpwingBook(path, &s);
    ASSERT_TRUE(book) << path << ": " << s.message();
    ASSERT_EQ(book->subbooks().size(), 2u);
    EXPECT_EQ(book->subbooks()[0].title, "試験用国語辞典");
    EXPECT_EQ(book->subbooks()[0].directory, "kokugo");
    EXPECT_EQ(book->subbooks()[1].title, "Ｔｅｓｔ　Ｅｎｇｌｉｓｈ　Ｄｉｃｔｉｏｎａｒｙ");
  }
}

TEST_F(EpwingBookTest, ArticlesInOrderWithTheirKeysFromEveryIndex) {
  EpwingReadCounts counts;
  std::vector<std::string> articles = Articles(book_, 0, &counts);
  // Word keys in the word index's order (FreePWING adds katakana keys in
  // hiragana too; its end-word index, the same keys turned around, is not
  // read), keyword keys last.
  const std::vector<std::string> expected = {
      "いぬ【犬】|いぬ,どっぐ,ドッグ,犬,ぺっと,ペット|"
      "イヌ科の哺乳類。人によく慣れる。\n記号\uE000と\uE002で示す。",
      "ねこ【猫】|ねこ,猫,ぺっと,ペット|ネコ科の哺乳類。\n古くは\uE003とも書いた\uE001。",
      "さくら【桜】|さくら,さくら,サクラ,桜|バラ科の落葉高木。",
      "とうきょう【東京】|とうきょう,とうきょう,トウキョウ,東京,首都|日本の首都。",
  };
  EXPECT_EQ(articles, expected);
  EXPECT_EQ(counts.articles, 4);
  EXPECT_EQ(counts.media, 0);
}

// A book compressed with ebzip (eb-utils) is read through the library's
// pages alone, without the mapped text file: the same articles.
TEST_F(EpwingBookTest, ACompressedBookReadsTheSame) {
  mrvtest::ScratchFolder folder;
  const std::string copy = Copy(folder);
  // ebzip works on the current folder here, hence the cd; the && makes a failed cd a failure of
  // the whole command. Input from /dev/null keeps it from waiting at a prompt.
  ASSERT_EQ(std::system(("cd '" + copy + "' && ebzip -q -f . </dev/null >/dev/null 2>&1").c_str()),
            0);
  // Without these two checks a run of ebzip that changed nothing would leave the plain text file
  // in place, and the comparisons below would pass without reading compressed data.
  ASSERT_TRUE(fs::exists(copy + "/kokugo/data/honmon.ebz"));
  ASSERT_FALSE(fs::exists(copy + "/kokugo/data/honmon"));
  EXPECT_EQ(Articles(copy, 0), Articles(book_, 0));
  EXPECT_EQ(Articles(copy, 1), Articles(book_, 1));
}

TEST_F(EpwingBookTest, ReadsTheSecondSubbook) {
  std::vector<std::string> articles = Articles(book_, 1);
  ASSERT_EQ(articles.size(), 2u);
  // FreePWING stores ASCII as narrow JIS X 0208; it reads back as ASCII.
  EXPECT_EQ(articles[0].substr(0, articles[0].find('|')), "apple");
  EXPECT_NE(articles[0].find("ＡＰＰＬＥＳ"), std::string::npos) << articles[0];
  EXPECT_EQ(articles[1].substr(articles[1].rfind('|') + 1), "a long yellow fruit");
}

TEST_F(EpwingBookTest, GlyphsAreTheBooksBitmaps) {
  Status s;
  auto book = OpenEpwingBook(book_, &s);
  ASSERT_TRUE(book) << s.message();
  ASSERT_TRUE(book->SelectSubbook(0).ok());
  std::vector<mrvtest::SampleGlyph> sample = mrvtest::SampleEpwingGlyphs();
  for (bool wide : {false, true}) {
    std::vector<EpwingGlyph> glyphs;
    ASSERT_TRUE(book->ReadGlyphs(wide, &glyphs).ok());
    std::vector<std::string> expected, got;
    for (const auto& g : sample)
      if (g.wide == wide) expected.push_back(g.bitmap);
    for (const auto& g : glyphs) got.push_back(g.bitmap);
    EXPECT_EQ(got, expected) << (wide ? "wide" : "narrow");
    ASSERT_FALSE(glyphs.empty());
    EXPECT_EQ(glyphs[0].code, 0xA121);
  }
  // The English subbook has no external characters.
  ASSERT_TRUE(book->SelectSubbook(1).ok());
  // A subbook without such characters gives an ok status and an empty list, not an error, even
  // after the same book object has read the glyphs of another subbook.
  std::vector<EpwingGlyph> none;
  ASSERT_TRUE(book->ReadGlyphs(false, &none).ok());
  EXPECT_TRUE(none.empty());
}

TEST_F(EpwingBookTest, AMapFileGivesCharactersTheirUnicodeText) {
  mrvtest::ScratchFolder folder;
  const std::string copy = Copy(folder);
  // h stands for narrow and z for wide characters. Without a map hA121 reads as U+E000 and zA122
  // as U+E003; here they become ★ and ♡, while U+E001 and U+E002 have no line in the file and
  // stay. The stream is a temporary, so the file is closed before the book is opened.
  std::ofstream(copy + "/KOKUGO.map") << "hA121\tU+2605\nzA122\tU+2661\n";
  std::vector<std::string> articles = Articles(copy, 0);
  ASSERT_EQ(articles.size(), 4u);
  EXPECT_NE(articles[0].find("記号★と\uE002で示す。"), std::string::npos) << articles[0];
  EXPECT_NE(articles[1].find("古くは♡とも書いた\uE001。"), std::string::npos) << articles[1];
}

// Broken books: each refusal names the file it is about, and nothing crashes.
TEST_F(EpwingBookTest, BrokenBooksAreRefusedNamingTheFile) {
  struct Case {
    const char* name;
    void (*breakIt)(const std::string& copy);
    bool atOpen;  // refused by OpenEpwingBook, else by the reading
    // Added to the path of the copy, so an empty string asks just for the folder. When the text
    // file is gone the message must say HONMON in capitals; the cases where it exists expect the
    // name as it is on disk.
    const char* fileInMessage;
    const char* words;
  } cases[] = {
      {"no catalogs", [](const std::string& c) { fs::remove(c + "/catalogs"); }, true, "",
       "CATALOGSファイルが見つからないか"},
      {"garbage catalogs",
       [](const std::string& c) { std::ofstream(c + "/catalogs", std::ios::trunc) << "garbage"; },
       true, "/catalogs", "CATALOGSファイルとして読めません"},
      {"empty catalogs",
       [](const std::string& c) { std::ofstream(c + "/catalogs", std::ios::trunc); }, true,
       "/catalogs", "CATALOGSファイルとして読めません"},
      {"no text file", [](const std::string& c) { fs::remove(c + "/kokugo/data/honmon"); }, false,
       "/kokugo/data/HONMON", "の本文ファイル"},
      {"text cut short",
       [](const std::string& c) { fs::resize_file(c + "/kokugo/data/honmon", 3000); }, false,
       "/kokugo/data/honmon", "「試験用国語辞典」の"},
      {"index position outside the text",
       [](const std::string& c) {
         // The word index entry of いぬ: its text page becomes 0x7FFF.
         const std::string path = c + "/kokugo/data/honmon";
         std::string bytes = mrv::testing::ReadFileBytes(path);
         // The entry is a length byte of 4, the four bytes of いぬ and a four-byte page number, 2.
         // The explicit length of 9 is needed because the literal holds zero bytes, at the first
         // of which the string would otherwise end.
         const std::string entry("\x04\x24\x24\x24\x4C\x00\x00\x00\x02", 9);
         size_t at = bytes.find(entry);
         ASSERT_NE(at, std::string::npos);
         // Offsets 5 to 8 hold the page, high byte first, so these two bytes turn 00 00 00 02 into
         // 00 00 7F FF. The file keeps its size, so nothing but the position is wrong.
         bytes[at + 7] = 0x7F;
         bytes[at + 8] = '\xFF';
         std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
       },
       false, "/kokugo/data/honmon", "索引が本文ファイル"},
  };
  for (const Case& c : cases) {
    mrvtest::ScratchFolder folder;
    const std::string copy = Copy(folder);
    c.breakIt(copy);
    Status s;
    auto book = OpenEpwingBook(copy, &s);
    if (book) {
      EXPECT_FALSE(c.atOpen) << c.name;
      // A refusal at the choice of the subbook and one during the read both count as later than
      // the opening; the first status that is not ok goes on to the checks below.
      s = book->SelectSubbook(0);
      if (s.ok()) {
        CancelFlag cancel;
        s = book->ReadArticles(
            cancel, nullptr, [](EpwingArticle&) {}, nullptr);
      }
    } else {
      EXPECT_TRUE(c.atOpen) << c.name << ": " << s.message();
    }
    ASSERT_FALSE(s.ok()) << c.name;
    EXPECT_NE(s.message().find(copy + c.fileInMessage), std::string::npos)
        << c.name << ": " << s.message();
    EXPECT_NE(s.message().find(c.words), std::string::npos) << c.name << ": " << s.message();
    // Error names in the library's own style, which begin with EB_, must not reach the user.
    EXPECT_EQ(s.message().find("EB_"), std::string::npos) << c.name << ": " << s.message();
  }
}

TEST_F(EpwingBookTest, NotABookIsRefused) {
  mrvtest::ScratchFolder folder;
  for (const std::string& path : {folder.File("missing"), folder.path()}) {
    Status s;
    EXPECT_FALSE(OpenEpwingBook(path, &s)) << path;
    EXPECT_NE(s.message().find(path), std::string::npos) << s.message();
  }
}

TEST_F(EpwingBookTest, StepOneWritesEachHeadwordOnceWithTheMeaning) {
  mrvtest::ScratchFolder folder;
  const std::string csvPath = folder.File("out.csv");
  std::ofstream(csvPath).close();
  CancelFlag cancel;
  ProgressBar bar;
  RecordingMessageSink messages;
  Step1Context ctx{cancel, bar, messages};
  Step1Request request;
  request.mode = kOpEpwing;
  request.inPath = book_ + "/catalogs";
  request.csvPath = csvPath;
  ASSERT_TRUE(ShownLikeTheRun(ctx, opeEPWING(ctx, request)))
      << (messages.shown.empty() ? "" : messages.shown[0]);
  std::vector<std::string> records;
  const std::string bytes = mrv::testing::ReadFileBytes(csvPath);
  ReadCsvRecords(bytes, nullptr, nullptr, [&](CsvEntry& e) {
    // The record keeps the first line of the meaning: the second line of いぬ is cut here. Without a
    // line feed find gives npos, and substr takes the whole meaning.
    records.push_back(U8(e.word) + "=" + U8(e.meaning.substr(0, e.meaning.find(u'\n'))));
  });
  // The heading comes first, then the keys in their order. Repeats go within one article: さくら is
  // twice among its keys and once here. They stay across articles, so ぺっと stands under both いぬ and
  // ねこ.
  const std::vector<std::string> expected = {
      "いぬ【犬】=イヌ科の哺乳類。人によく慣れる。",
      "いぬ=イヌ科の哺乳類。人によく慣れる。",
      "どっぐ=イヌ科の哺乳類。人によく慣れる。",
      "ドッグ=イヌ科の哺乳類。人によく慣れる。",
      "犬=イヌ科の哺乳類。人によく慣れる。",
      "ぺっと=イヌ科の哺乳類。人によく慣れる。",
      "ペット=イヌ科の哺乳類。人によく慣れる。",
      "ねこ【猫】=ネコ科の哺乳類。",
      "ねこ=ネコ科の哺乳類。",
      "猫=ネコ科の哺乳類。",
      "ぺっと=ネコ科の哺乳類。",
      "ペット=ネコ科の哺乳類。",
      "さくら【桜】=バラ科の落葉高木。",
      "さくら=バラ科の落葉高木。",
      "サクラ=バラ科の落葉高木。",
      "桜=バラ科の落葉高木。",
      "とうきょう【東京】=日本の首都。",
      "とうきょう=日本の首都。",
      "トウキョウ=日本の首都。",
      "東京=日本の首都。",
      "首都=日本の首都。",
  };
  EXPECT_EQ(records, expected);
  EXPECT_EQ(bar.FillWidth(), bar.FrameWidth());

  // The book has two subbooks, so number 9 is refused. The sink still serves from the first run,
  // and back() takes the newest message.
  request.subbook = "9";
  EXPECT_FALSE(ShownLikeTheRun(ctx, opeEPWING(ctx, request)));
  EXPECT_NE(messages.shown.back().find("副本「9」はこの書籍にありません"), std::string::npos);
}

}  // namespace
}  // namespace mrv
