/*
 * Checks the import of StarDict, dictd, tab and CSV dictionaries. Most tests write a small
 * dictionary into a temporary folder and send it through Convert, which runs the whole step and
 * gathers the records, the messages and whether the CSV file is still there. Good sources are
 * compared as sorted records; damaged ones must fail with one message holding the expected
 * fragments and must leave no CSV file. A skipped item is different: the run succeeds and gives a
 * warning. The order of the output is checked apart from this, by a test that calls
 * ImportOtherSource directly.
 */
#include "importers/other_sources.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "importers/dictd_files.h"
#include "importers/stardict_files.h"
#include "platform/text_codec.h"
#include "tests/support/recording_message_sink.h"
#include "tests/support/stardict_test_writer.h"
#include "tests/support/step1_outcome.h"
#include "tests/support/text_import_support.h"

namespace mrv {
namespace {

using testing::CsvEntries;
using testing::DictdIndexLine;
using testing::ReadFileBytes;
using testing::StarDictSpec;
using testing::TestFolder;
using testing::WriteFileBytes;
using testing::WriteStarDict;

// word, meaning, phonetic of every record, sorted (the importer writes them
// in the order of the articles in the file).
struct Record {
  std::u16string word, meaning, phonetic;
  bool operator<(const Record& o) const {
    return std::tie(word, meaning, phonetic) < std::tie(o.word, o.meaning, o.phonetic);
  }
  bool operator==(const Record&) const = default;
};
// Called by GoogleTest to show a Record when a comparison fails. It borrows the printer of
// CsvEntry, whose third text has no counterpart in Record and stays empty.
void PrintTo(const Record& r, std::ostream* os) {
  CsvEntry e{r.word, r.meaning, u"", r.phonetic};
  ::mrv::PrintTo(e, os);
}

// Records stay empty when the run fails. The csvLeft flag tells whether the file was still there
// when the step returned, before Convert cleaned up.
struct ImportRun {
  bool ok = false;
  std::vector<Record> records;
  std::vector<std::string> messages;
  bool csvLeft = false;
};

// With kUnknown the importer has to recognise the format from the files themselves; a test of
// broken input names the format instead.
ImportRun Convert(const TestFolder& folder, const std::string& path,
                  OtherFormat format = OtherFormat::kUnknown) {
  // Created empty before the run, so that a failure has a file to remove.
  const std::string csvPath = folder.Write("out.csv", "");
  CancelFlag cancel;
  ProgressBar bar;
  RecordingMessageSink sink;
  Step1Context ctx{cancel, bar, sink};
  Step1Request request;
  request.mode = kOpOtherFormat;
  request.inPath = path;
  request.csvPath = csvPath;
  request.sourceFormat = static_cast<int>(format);
  ImportRun run;
  run.ok = ShownLikeTheRun(ctx, opeOtherFormat(ctx, request));
  run.messages = sink.shown;
  // Asked before the clean-up below deletes the file; after it the answer would be false for every
  // run.
  run.csvLeft = platform::FileExists(csvPath);
  if (run.ok) {
    for (const CsvEntry& e : CsvEntries(ReadFileBytes(csvPath))) {
      // None of these formats fills the sample field, so a text there would have been put in the
      // wrong column.
      EXPECT_TRUE(e.sample.empty());
      run.records.push_back({e.word, e.meaning, e.phonetic});
    }
    std::sort(run.records.begin(), run.records.end());
  }
  std::remove(csvPath.c_str());
  return run;
}

// Takes its list by value, so a braced list can be passed straight in and sorted.
std::vector<Record> Sorted(std::vector<Record> r) {
  std::sort(r.begin(), r.end());
  return r;
}

std::string Be32(uint32_t v) {
  std::string s;
  // The highest byte goes first, as StarDict stores its numbers: 3 becomes 00 00 00 03.
  for (int i = 3; i >= 0; --i) s.push_back(static_cast<char>(v >> (8 * i)));
  return s;
}

// --- StarDict ---

TEST(StarDictImportTest, TypesSynonymsAndWideOffsets) {
  TestFolder folder;
  StarDictSpec spec;
  spec.version = "3.0.0";
  spec.offsetBits = 64;
  // Without a common type sequence each field in an article starts with its own type letter.
  // Fields with a small letter end in a NUL; one with a capital letter has a 4-byte length
  // instead.
  spec.sametypesequence = "";
  // The t field of cat becomes the phonetic and its m field the meaning. The W field of fish is a
  // sound of 3 bytes that must be stepped over by its length, so that the m field behind it is
  // still found.
  spec.articles = {
      {{"cat", "Cat"}, std::string("t") + "kæt" + '\0' + "m" + "a small animal\nthat purrs" + '\0'},
      {{"dog"},
       std::string("h") +
           "<b>hund</b><br>&lt;chien&gt;&nbsp;&#x72AC;<img src=\"d.png\"><script>x()</script>" +
           '\0'},
      {{"fish"},
       std::string("x") + "<k>fish</k> <tr>fɪʃ</tr><def>poisson<br/>Fisch</def>" + '\0' + "W" +
           Be32(3) + "RIF" + "m" + "last" + '\0'},
      {{"bird"},
       std::string("g") + "<span foreground=\"red\">Vogel</span>\n  oiseau &amp; co" + '\0'},
  };
  // The number is the position in spec.articles, not among the headwords: 1 is dog, although Cat
  // is the second word.
  spec.synonyms = {{"kitty", 0}, {"hound", 1}};
  const std::string base = WriteStarDict(folder.path(), "d", spec);
  // An article with two headwords and a synonym gives three records with the same text. Line
  // breaks compare as plain LF here, although MarkupToText writes CR LF.
  const std::vector<Record> expected = Sorted({
      {u"cat", u"a small animal\nthat purrs", u"kæt"},
      {u"Cat", u"a small animal\nthat purrs", u"kæt"},
      {u"kitty", u"a small animal\nthat purrs", u"kæt"},
      {u"dog", u"hund\n<chien>\u00A0犬", u""},
      {u"hound", u"hund\n<chien>\u00A0犬", u""},
      {u"fish", u"fish\npoisson\nFisch\nlast", u""},
      {u"bird", u"Vogel\n  oiseau & co", u""},
  });
  // Any of its files names the dictionary.
  for (const char* ext : {".ifo", ".idx", ".dict", ".syn"}) {
    SCOPED_TRACE(ext);
    ImportRun run = Convert(folder, base + ext);
    ASSERT_TRUE(run.ok) << (run.messages.empty() ? "" : run.messages[0]);
    EXPECT_EQ(run.records, expected);
    ASSERT_EQ(run.messages.size(), 1u);  // the skipped sound
    EXPECT_NE(run.messages[0].find("1 個"), std::string::npos) << run.messages[0];
  }
  // Done after the loop, because compressing replaces the .dict file that the loop opens by name.
  testing::Dictzip(base + ".dict");
  ImportRun zipped = Convert(folder, base + ".ifo");
  ASSERT_TRUE(zipped.ok);
  EXPECT_EQ(zipped.records, expected);
}

TEST(StarDictImportTest, SameTypeSequenceRunsTheLastFieldToTheEnd) {
  TestFolder folder;
  StarDictSpec spec;
  // With a common sequence the articles carry no type letters. The phonetic still ends in a NUL,
  // but the last field has none and runs to the end of the article.
  spec.sametypesequence = "tm";
  // The backslash and n in the first article are two characters and stay so; this format has no
  // escapes. The second has an empty phonetic, which must not shift its meaning.
  spec.articles = {{{"a"}, std::string("ei") + '\0' + "first\\nline"},
                   {{"b"}, std::string("") + '\0' + "no phonetic"}};
  ImportRun run = Convert(folder, WriteStarDict(folder.path(), "s", spec) + ".ifo");
  ASSERT_TRUE(run.ok);
  EXPECT_EQ(run.records, Sorted({{u"a", u"first\\nline", u"ei"}, {u"b", u"no phonetic", u""}}));
}

TEST(StarDictImportTest, FixtureMadeByStarDictTools) {
  const char* tabfile = "/usr/lib/stardict-tools/tabfile";
  if (!platform::FileExists(tabfile)) GTEST_SKIP() << "stardict-tools is not installed";
  TestFolder folder;
  // The tool itself resolves the escapes in this text, so its article holds a real line break
  // after ringo and one backslash before ok.
  const std::string tab = folder.Write("words.txt",
                                       "apple\tringo\\nthe fruit\n"
                                       "Apfel\tリンゴ\n"
                                       "banana\tバナナ\\\\ok\n");
  // The tool is run inside the folder, as it gets a bare file name and must put its output where
  // words.ifo is looked for.
  ASSERT_EQ(
      std::system(
          ("cd '" + folder.path() + "' && " + tabfile + " words.txt >/dev/null 2>&1").c_str()),
      0);
  ImportRun run = Convert(folder, folder.File("words.ifo"));
  ASSERT_TRUE(run.ok) << (run.messages.empty() ? "" : run.messages[0]);
  EXPECT_EQ(run.records, Sorted({{u"apple", u"ringo\nthe fruit", u""},
                                 {u"Apfel", u"リンゴ", u""},
                                 {u"banana", u"バナナ\\ok", u""}}));
}

// A dictionary of many articles is read in pieces on several threads; the
// records come out as one reading after the other gives them, in the order
// of the articles, a repeated pair dropped wherever its first one was, and
// of several faults the first in the file is the one told.
TEST(StarDictImportTest, ManyArticlesComeOutInTheirOrderWhateverThePieces) {
  TestFolder folder;
  StarDictSpec spec;
  spec.sametypesequence = "m";
  // Makes every article 160 to 163 bytes long, 487,888 bytes in all.
  const std::string filler(150, 'x');
  for (int i = 0; i < 3000; ++i) {
    std::vector<std::string> words = {"w" + std::to_string(i)};
    // The same pair at two far offsets, and the same word with another text.
    if (i == 10 || i == 2900) words.push_back("same");
    if (i == 20 || i == 2800) words.push_back("other");
    // Article 2900 repeats the text of article 10, so the word "same" forms one pair twice and is
    // written once. The word "other" has different texts at 20 and 2800, and both stay.
    spec.articles.push_back(
        {words, "article " + std::to_string(i == 2900 ? 10 : i) + " " + filler});
  }
  const std::string base = WriteStarDict(folder.path(), "many", spec);

  // The records as the articles give them, from the article file's order.
  std::vector<Record> expected;
  std::set<std::pair<std::string, std::string>> seen;
  for (const auto& a : spec.articles) {
    std::vector<std::string> words = a.words;
    // The index is sorted by word, so the words of one article come out in that order: article 10
    // lists w10 first, but "same" is written before it.
    std::sort(words.begin(), words.end());
    for (const std::string& w : words) {
      // Mirrors the importer's rule: the first pair of word and text counts, a later equal one is
      // dropped.
      if (!seen.insert({w, a.data}).second) continue;
      expected.push_back({platform::Utf8ToUtf16(w), platform::Utf8ToUtf16(a.data), u""});
    }
  }
  // 3000 words of their own, one "same" and two "other".
  ASSERT_EQ(expected.size(), 3000u + 1 + 2);

  // Does not use Convert, because that sorts the records and keeps no counts, and here the order
  // is what is tested.
  auto inOrder = [&](const std::string& path) {
    const std::string csvPath = folder.Write("ordered.csv", "");
    CancelFlag cancel;
    ProgressBar bar;
    RecordingMessageSink sink;
    Step1Context ctx{cancel, bar, sink};
    OtherImportCounts counts;
    Status s = ImportOtherSource(ctx, path, OtherFormat::kStarDict, csvPath, &counts);
    EXPECT_TRUE(s.ok()) << s.message();
    EXPECT_EQ(counts.repeatedWords, 1);
    std::vector<Record> records;
    for (const CsvEntry& e : CsvEntries(ReadFileBytes(csvPath)))
      records.push_back({e.word, e.meaning, e.phonetic});
    return records;
  };
  EXPECT_EQ(inOrder(base + ".ifo"), expected);
  // Kept because compressing removes the plain file, and the last part of the test needs its bytes
  // again.
  const std::string dict = ReadFileBytes(base + ".dict");
  testing::Dictzip(base + ".dict");
  EXPECT_EQ(inOrder(base + ".ifo"), expected);

  // Every article from number 1000 on lies past the end: the first is told.
  std::remove((base + ".dict.dz").c_str());
  // The cut falls 5 bytes into article 1000: the 1000 articles before it take 161,890 bytes, so
  // 161,895 are kept. That article is the first that does not fit, and the later ones lie wholly
  // past the end.
  size_t cutAt = 5;
  for (int i = 0; i < 1000; ++i) cutAt += spec.articles[i].data.size();
  WriteFileBytes(base + ".dict", dict.substr(0, cutAt));
  ImportRun cut = Convert(folder, base + ".ifo");
  EXPECT_FALSE(cut.ok);
  ASSERT_FALSE(cut.messages.empty());
  EXPECT_NE(cut.messages[0].find("\"w1000\""), std::string::npos) << cut.messages[0];
}

TEST(StarDictImportTest, BrokenDictionariesStopWithTheirFault) {
  struct Case {
    const char* name;
    std::function<void(const std::string& base)> damage;
    std::vector<std::string> message;  // parts of the message
  };
  // Reads the whole file, lets the case change the bytes and writes them back, so a case may also
  // change the length.
  auto rewrite = [](const std::string& path, const std::function<void(std::string&)>& change) {
    std::string bytes = ReadFileBytes(path);
    change(bytes);
    WriteFileBytes(path, bytes);
  };
  const Case cases[] = {
      {"idx cut inside an entry",
       [&](const std::string& b) {
         rewrite(b + ".idx", [](std::string& s) { s.resize(s.size() - 3); });
         // The size stated in the .ifo goes down by the same 3 bytes. Otherwise the size check
         // would stop the import before it reached the entry that is cut.
         rewrite(b + ".ifo", [](std::string& s) {
           s.replace(s.find("idxfilesize=") + 12, 2,
                     std::to_string(std::stoi(s.substr(s.find("idxfilesize=") + 12)) - 3));
         });
       },
       {".idx", "途中で切れています"}},
      {"idxfilesize disagrees",
       [&](const std::string& b) { rewrite(b + ".idx", [](std::string& s) { s += "x"; }); },
       {".idx", "idxfilesize"}},
      {"wordcount disagrees",
       [&](const std::string& b) {
         rewrite(b + ".ifo",
                 [](std::string& s) { s.replace(s.find("wordcount=2"), 11, "wordcount=3"); });
       },
       {".idx", "wordcount は 3"}},
      {"offset past the end of .dict",
       [&](const std::string& b) { rewrite(b + ".dict", [](std::string& s) { s.resize(8); }); },
       {".dict", "バイト位置", "超えています"}},
      {"missing .dict",
       [&](const std::string& b) { std::remove((b + ".dict").c_str()); },
       {".dict", "ありません"}},
      {"not an ifo",
       [&](const std::string& b) { rewrite(b + ".ifo", [](std::string& s) { s[0] = 's'; }); },
       {"StarDict"}},
      {"unknown version",
       [&](const std::string& b) {
         rewrite(b + ".ifo", [](std::string& s) { s.replace(s.find("2.4.2"), 5, "9.9.9"); });
       },
       {".ifo", "9.9.9"}},
      {"headword not UTF-8",
       [&](const std::string& b) { rewrite(b + ".idx", [](std::string& s) { s[0] = '\xC0'; }); },
       {".idx", "UTF-8", "バイト位置 0"}},
      {"field size past the article",
       [&](const std::string& b) {
         // The article now starts with a W field that claims 0x100, or 256, bytes, far more than
         // its 13. The length 5 is given because the literal contains NULs.
         rewrite(b + ".dict", [](std::string& s) { s.replace(0, 5, std::string("W\0\0\1\0", 5)); });
         // Without this line in the .ifo the type letters are read from the articles, which is
         // what makes the W count as a type.
         rewrite(b + ".ifo", [](std::string& s) { s.erase(s.find("sametypesequence=m\n"), 19); });
       },
       {".dict", "見出し語 \"", "大きさ"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new folder for each case, so the damage done by one cannot reach the next.
    TestFolder folder;
    StarDictSpec spec;
    spec.articles = {{{"one"}, "first article"}, {{"two"}, "second article"}};
    const std::string base = WriteStarDict(folder.path(), "b", spec);
    c.damage(base);
    // The format is named, so a damaged .ifo is reported as a broken StarDict file and recognition
    // plays no part.
    ImportRun run = Convert(folder, base + ".ifo", OtherFormat::kStarDict);
    EXPECT_FALSE(run.ok);
    EXPECT_FALSE(run.csvLeft);
    ASSERT_EQ(run.messages.size(), 1u);
    for (const std::string& part : c.message)
      EXPECT_NE(run.messages[0].find(part), std::string::npos) << run.messages[0];
  }
}

// --- dictd ---

class DictdImportTest : public ::testing::Test {
 protected:
  // Articles one after the other, the index lines as given.
  std::string Write(const std::vector<std::string>& articles,
                    const std::vector<std::pair<std::string, int>>& lines, bool utf8 = true) {
    // Builds the article file and notes where each text starts and how long it is; the index lines
    // then point there by article number. The description article comes last and its index lines
    // after the given ones, so the given lines keep their numbers from 1.
    std::string dict, index;
    std::vector<std::pair<uint64_t, uint64_t>> at;
    std::vector<std::string> all = articles;
    all.push_back("00-database-short\n     Test Short Name\n");
    for (const std::string& a : all) {
      at.push_back({dict.size(), a.size()});
      dict += a;
    }
    for (const auto& [word, article] : lines)
      index += DictdIndexLine(word, at[article].first, at[article].second);
    index += DictdIndexLine("00-database-short", at.back().first, at.back().second);
    if (utf8) index += DictdIndexLine("00-database-utf8", 0, 0);
    // The file name matters: jpn and eng in it supply the two languages that the summary reports.
    WriteFileBytes(folder_.File("freedict-jpn-eng.dict"), dict);
    return folder_.Write("freedict-jpn-eng.index", index);
  }
  TestFolder folder_;
};

TEST_F(DictdImportTest, EveryIndexLineOnceAndNoDescriptions) {
  // Of the six lines, the second あした is a repeat and the last has no headword, so four records
  // remain. The lines that begin with 00-database describe the dictionary and give no record.
  const std::string index =
      Write({"明日\nあした\ntomorrow\n", "犬 /inu/\ndog\n"},
            {{"明日", 0}, {"あした", 0}, {"あした", 0}, {"犬", 1}, {"いぬ", 1}, {"", 1}});
  const std::vector<Record> expected = Sorted({{u"明日", u"明日\nあした\ntomorrow", u""},
                                               {u"あした", u"明日\nあした\ntomorrow", u""},
                                               {u"犬", u"犬 /inu/\ndog", u""},
                                               {u"いぬ", u"犬 /inu/\ndog", u""}});
  // Either file of the pair may be named; the other is found beside it.
  for (const std::string& path : {index, folder_.File("freedict-jpn-eng.dict")}) {
    ImportRun run = Convert(folder_, path);
    ASSERT_TRUE(run.ok) << (run.messages.empty() ? "" : run.messages[0]);
    EXPECT_EQ(run.records, expected);
  }
  testing::Dictzip(folder_.File("freedict-jpn-eng.dict"));
  ImportRun zipped = Convert(folder_, index);
  ASSERT_TRUE(zipped.ok);
  EXPECT_EQ(zipped.records, expected);

  OtherSourceSummary summary;
  ASSERT_TRUE(SummarizeOtherSource(index, OtherFormat::kUnknown, &summary).ok());
  EXPECT_EQ(summary.format, OtherFormat::kDictd);
  EXPECT_EQ(summary.name, "Test Short Name");
  EXPECT_EQ(summary.wordLocale, 1041);  // from the file's name
  EXPECT_EQ(summary.meaningLocale, 1033);
  EXPECT_TRUE(summary.wordDeclared);
  // Five entries here against four records written above: the summary's count is not the number of
  // records an import gives.
  EXPECT_EQ(summary.entries, 5);
}

TEST_F(DictdImportTest, WithoutTheUtf8FlagTheFileIsLatin1) {
  // The last argument leaves out the 00-database-utf8 line, so the byte E9 is read as é. In UTF-8
  // it would be a fault.
  const std::string index = Write({"caf\xE9\nkaffe\n"}, {{"caf\xE9", 0}}, false);
  ImportRun run = Convert(folder_, index);
  ASSERT_TRUE(run.ok);
  EXPECT_EQ(run.records, Sorted({{u"café", u"café\nkaffe", u""}}));
}

TEST_F(DictdImportTest, BrokenIndexLinesAndArticlesStopWithTheirLine) {
  struct Case {
    const char* name;
    std::string extraLine;
    std::vector<std::string> message;
  };
  // BAAA is 64 to the third, 262,144 bytes, which runs past the end of this tiny file. BAAAAA is
  // 64 to the fifth, 1,073,741,824, and is refused for its size alone.
  const Case cases[] = {
      {"line without its fields", "lonely\n", {"2行目", "3つの欄"}},
      {"offset not base64", "w\tA*B\tC\n", {"2行目", "\"A*B\"", "base64"}},
      {"length missing", "w\tA\t\n", {"2行目", "長さ"}},
      {"headword not UTF-8", "w\xFF\tA\tB\n", {"2行目", "UTF-8"}},
      {"article past the end", "w\tA\tBAAA\n", {".dict", "超えています", "見出し語 \"w\""}},
      {"article longer than any dictionary holds", "w\tA\tBAAAAA\n", {".dict", "大きすぎます"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string index = Write({"article\n"}, {{"a", 0}});
    std::string bytes = ReadFileBytes(index);
    // Placed right after the first line feed, so the bad line is the second, as the messages say.
    bytes.insert(bytes.find('\n') + 1, c.extraLine);
    WriteFileBytes(index, bytes);
    ImportRun run = Convert(folder_, index, OtherFormat::kDictd);
    EXPECT_FALSE(run.ok);
    EXPECT_FALSE(run.csvLeft);
    ASSERT_EQ(run.messages.size(), 1u);
    for (const std::string& part : c.message)
      EXPECT_NE(run.messages[0].find(part), std::string::npos) << run.messages[0];
  }
}

TEST(DictdFilesTest, NumbersAndShortNames) {
  uint64_t v = 0;
  EXPECT_TRUE(DecodeDictdNumber("B", &v));
  EXPECT_EQ(v, 1u);
  EXPECT_TRUE(DecodeDictdNumber("BA", &v));
  EXPECT_EQ(v, 64u);
  // The highest digit comes first: s stands for 44 and 7 for 59, which gives 44 * 64 + 59 = 2875.
  EXPECT_TRUE(DecodeDictdNumber("s7", &v));
  EXPECT_EQ(v, 44u * 64 + 59);
  EXPECT_FALSE(DecodeDictdNumber("", &v));
  EXPECT_FALSE(DecodeDictdNumber("=", &v));
  // Eleven digits of 6 bits make 66 bits. The length decides, so the number is refused although
  // its value is 0.
  EXPECT_FALSE(DecodeDictdNumber("AAAAAAAAAAA", &v));  // beyond 60 bits
  EXPECT_EQ(DictdShortName("00-database-short\n    German-English\n"), "German-English");
  EXPECT_EQ(DictdShortName("00-database-short Name on one line\n"), "Name on one line");
  // Without the 00-database-short heading the text itself is taken as the name.
  EXPECT_EQ(DictdShortName("Japanese-English FreeDict Dictionary ver. 0.1\n"),
            "Japanese-English FreeDict Dictionary ver. 0.1");
  // The prefix is known with and without hyphens. An empty result covers both a prefix with
  // nothing after it and an ordinary headword.
  EXPECT_EQ(DictdDescriptionName("00databaseutf8"), "utf8");
  EXPECT_EQ(DictdDescriptionName("00-database-short"), "short");
  EXPECT_EQ(DictdDescriptionName("00-database-"), "");
  EXPECT_EQ(DictdDescriptionName("database"), "");
}

// --- tab and CSV text ---

TEST(TextTableImportTest, TabAndCsvEntries) {
  struct Case {
    const char* name;
    std::string bytes;
    OtherFormat format;
    std::vector<Record> records;
  };
  // The length is given because the text contains NULs, and the literal is split because the
  // letter a would otherwise be read as one more hex digit of the escape before it.
  const std::string utf16le(
      "\xFF\xFE"
      "a\0\t\0b\0\n\0",
      10);
  // D83D and DE00 form the pair for U+1F600, high byte first. The text ends without a line feed,
  // so the last line must count all the same.
  const std::string utf16be(
      "\xFE\xFF"
      "\0a\0\t"
      "\xD8\x3D\xDE\x00",
      10);
  // In the escapes case a doubled backslash is resolved first, so the n after it stays a letter,
  // and the unknown \x is kept as typed. A line starting with # is a comment even if it holds a
  // tab. Of the CSV fields after the meaning, empty ones are dropped: w,m,,ex gives m and ex on
  // two lines.
  const Case cases[] = {
      {"escapes",
       "w\tone\\ntwo\\tt\\\\n\\x\n",
       OtherFormat::kTab,
       {{u"w", u"one\ntwo\tt\\n\\x", u""}}},
      {"comments, empty lines, CR LF, BOM",
       "\xEF\xBB\xBF# c\r\n\r\na\tb\r\n#x\ty\n",
       OtherFormat::kTab,
       {{u"a", u"b", u""}}},
      {"further tabs belong to the meaning",
       "a\tb\tc\n",
       OtherFormat::kTab,
       {{u"a", u"b\tc", u""}}},
      {"UTF-16LE", utf16le, OtherFormat::kTab, {{u"a", u"b", u""}}},
      {"UTF-16BE with a pair", utf16be, OtherFormat::kTab, {{u"a", u"😀", u""}}},
      {"quoted CSV fields",
       "\"a, b\",\"say \"\"hi\"\"\nthere\"\r\nc,d\n",
       OtherFormat::kCsv,
       {{u"a, b", u"say \"hi\"\nthere", u""}, {u"c", u"d", u""}}},
      {"further CSV fields on lines of their own",
       "w,m,,ex\n",
       OtherFormat::kCsv,
       {{u"w", u"m\nex", u""}}},
      {"last line without LF", "a,b", OtherFormat::kCsv, {{u"a", u"b", u""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestFolder folder;
    ImportRun run = Convert(folder, folder.Write("g.txt", c.bytes), c.format);
    ASSERT_TRUE(run.ok) << (run.messages.empty() ? "" : run.messages[0]);
    EXPECT_EQ(run.records, Sorted(c.records));
    EXPECT_TRUE(run.messages.empty());
  }
}

TEST(TextTableImportTest, SkippedLinesWarnAndBadTextStops) {
  TestFolder folder;
  ImportRun skipped = Convert(folder, folder.Write("s.tsv", "a\tb\nno tab here\n\tempty word\n"),
                              OtherFormat::kTab);
  ASSERT_TRUE(skipped.ok);
  EXPECT_EQ(skipped.records.size(), 1u);
  ASSERT_EQ(skipped.messages.size(), 1u);
  EXPECT_NE(skipped.messages[0].find("2 行"), std::string::npos) << skipped.messages[0];
  EXPECT_NE(skipped.messages[0].find("2 行目"), std::string::npos) << skipped.messages[0];

  struct Case {
    const char* name;
    std::string bytes;
    OtherFormat format;
    std::vector<std::string> message;
  };
  const Case cases[] = {
      {"invalid UTF-8",
       "a\tb\nc\t\xC3\x28\n",
       OtherFormat::kTab,
       {"2行目", "バイト位置 6", "UTF-8"}},
      {"unclosed quotation mark", "a,b\n\"c,d\ne,f\n", OtherFormat::kCsv, {"2行目", "引用符"}},
      {"lone surrogate in UTF-16",
       std::string("\xFF\xFE"
                   "a\0\n\0\x00\xD8",
                   8),
       OtherFormat::kTab,
       {"2行目", "サロゲート"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ImportRun run = Convert(folder, folder.Write("bad.txt", c.bytes), c.format);
    EXPECT_FALSE(run.ok);
    EXPECT_FALSE(run.csvLeft);
    ASSERT_EQ(run.messages.size(), 1u);
    for (const std::string& part : c.message)
      EXPECT_NE(run.messages[0].find(part), std::string::npos) << run.messages[0];
  }
}

TEST(OtherSourcesTest, FormatsByName) {
  EXPECT_EQ(OtherFormatFromName("stardict"), OtherFormat::kStarDict);
  EXPECT_EQ(OtherFormatFromName("csv"), OtherFormat::kCsv);
  // Names must match exactly, in small letters; an unknown one gives no value and does not fall
  // back to kUnknown.
  EXPECT_EQ(OtherFormatFromName("CSV"), std::nullopt);
  EXPECT_STREQ(OtherFormatName(OtherFormat::kDictd), "dictd");
}

}  // namespace
}  // namespace mrv
