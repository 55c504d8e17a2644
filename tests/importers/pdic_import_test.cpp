/*
 * Builds PDIC dictionaries in memory with a test writer, converts them and compares the CSV
 * records and messages that come out. The layout test takes one list of text entries, encodes it
 * for each file format and demands the same expected records every time. The smaller tests isolate
 * single rules: stored prefix lengths, code pages, block index order, version and encryption
 * checks, and cancelling. The last test leaves the dictionary reader aside and compares two ways
 * of writing the same CSV record.
 */
#include "importers/pdic_import.h"

#include <gtest/gtest.h>

#include "importers/pdic_record.h"
#include "platform/text_codec.h"
#include "tests/support/pdic_test_fixtures.h"
#include "tests/support/pdic_test_writer.h"
#include "tests/support/text_import_support.h"

namespace mrv {
namespace {

using testing::ConvertPdicBytes;
using testing::PdicItem;
using testing::PdicTestOptions;
using testing::PdicTestRecord;
using testing::WritePdicTestFile;

// An entry in text form; the fixture encodes it for the format under test.
struct TextEntry {
  std::string headword;
  std::string translation;
  // Bit 0x10 in the type tells the two kinds apart. In the expected records type 1 becomes the
  // example and type 2 the pronunciation, while other types leave no trace.
  std::vector<PdicItem> items;  // text items in UTF-8, data items as raw bytes
  bool wide = false;
  // Written by hand beside the input and not computed from it, so the rules of the reader are
  // spelled out here.
  CsvEntry expected;
};

std::u16string U(const std::string& utf8) { return platform::Utf8ToUtf16(utf8); }

// Translations are Japanese (meaning language 1041), headwords and examples
// ASCII and pronunciations Latin-1, so that every format can hold them.
std::vector<TextEntry> Entries() {
  // The first entries each pin a rule. Of a headword with a tab only the part after the tab
  // survives, so "applied\tApplied" gives "Applied" and "b\t" gives an empty word. CR LF and a
  // lone CR both come back as one LF. When an item type repeats, the last one wins: "first", ""
  // and "last" give "last".
  std::vector<TextEntry> e = {
      {"apple", "りんご", {}, false, {u"apple", u"りんご", u"", u""}},
      {"apply", "適用する", {}, false, {u"apply", u"適用する", u"", u""}},
      {"applied\tApplied", "応用の", {}, false, {u"Applied", u"応用の", u"", u""}},
      {"b\t", "タブで終わる", {}, false, {u"", u"タブで終わる", u"", u""}},
      {"quote",
       "\"引用\"\r\n二行目\r三行目",
       {},
       false,
       {u"quote", u"\"引用\"\n二行目\n三行目", u"", u""}},
      {"run",
       "走る",
       {{1, "I run."}, {0x10, std::string("\x00\x01\x80\xFF", 4)}, {3, "skipped"}, {2, "[rʌn]"}},
       false,
       {u"run", u"走る", u"I run.", u""}},  // ʌ is not Latin-1: replaced below
      {"runner",
       "走者",
       {{1, "first"}, {1, ""}, {2, "[ræner]"}, {1, "last"}},
       false,
       {u"runner", u"走者", u"last", u"[ræner]"}},
      {"runway", "", {}, true, {u"runway", u"", u"", u""}},
      {"running",
       "",
       {{0x11, std::string(300, 'x')}, {2, "[æ]"}},
       true,
       {u"running", u"", u"", u"[æ]"}},
  };
  // Index 5 is "run" and its item 3 is the pronunciation. Code page 1252 has no ʌ, so the
  // exactness check in Encoding::Text would fail on it. Inserting an entry before "run" means
  // changing this index.
  e[5].items[3].bytes = "[run]";
  e[5].expected.phonetic = u"[run]";
  // Enough words with long common prefixes to fill several blocks, so that
  // prefixes are shared across block boundaries.
  for (int i = 0; i < 40; ++i) {
    // The letter wraps after 26 words, so i = 25 gives "internationalz25" and i = 26 gives
    // "internationala26". The list is therefore not sorted, and the expected records follow the
    // order of the list.
    std::string word =
        "international" + std::string(1, static_cast<char>('a' + i % 26)) + std::to_string(i);
    std::string meaning = "国際的な意味その" + std::to_string(i);
    e.push_back({word, meaning, {}, false, {U(word), U(meaning), u"", u""}});
  }
  std::string longMeaning;
  // 60 times 4 characters make 240, or 480 bytes in Shift_JIS, a length that does not fit in one
  // byte.
  for (int i = 0; i < 60; ++i) longMeaning += "長い訳語";
  e.push_back({"internationalz",
               longMeaning,
               {{1, "in its own block"}, {0x10, "data"}},
               true,
               {u"internationalz", U(longMeaning), u"in its own block", u""}});
  e.push_back({"zebra", "しまうま", {}, false, {u"zebra", u"しまうま", u"", u""}});
  return e;
}

// The bytes of a text of the given kind in the format under test.
struct Encoding {
  bool bocu1;
  int wordCodePage, meaningCodePage;
  // With BOCU-1 the code page is ignored. Otherwise the text must encode without loss, or the
  // comparison would fail because of the test data and not the reader.
  std::string Text(const std::string& utf8, int codePage) const {
    if (bocu1) return testing::Bocu1Bytes(utf8);
    platform::EncodeResult r = platform::Encode(U(utf8), codePage);
    EXPECT_TRUE(r.exact) << utf8;
    return r.bytes;
  }
};

std::vector<PdicTestRecord> Encode(const std::vector<TextEntry>& entries, const Encoding& enc) {
  std::vector<PdicTestRecord> out;
  for (const TextEntry& t : entries) {
    PdicTestRecord r;
    r.headword = enc.Text(t.headword, enc.wordCodePage);
    r.translation = enc.Text(t.translation, enc.meaningCodePage);
    for (const PdicItem& item : t.items) {
      // Data items pass through as raw bytes. Pronunciations are encoded in code page 1252
      // whatever the headword language is, and other text items use the headword's code page.
      if (item.type & 0x10)
        r.items.push_back(item);
      else
        r.items.push_back(
            {item.type, enc.Text(item.bytes, item.type == 2 ? 1252 : enc.wordCodePage)});
    }
    // An entry with items needs the extended form to carry them. The wide entries use it even
    // without items, as "runway" does.
    r.extended = t.wide || !t.items.empty();
    r.ownWideBlock = t.wide;
    r.otherAttributeBits = 0x01;  // a level bit, which means nothing to the reader
    out.push_back(std::move(r));
  }
  return out;
}

std::vector<CsvEntry> Expected(const std::vector<TextEntry>& entries) {
  std::vector<CsvEntry> out;
  for (const TextEntry& t : entries) out.push_back(t.expected);
  return out;
}

// The layouts differ in version, text encoding, block size, block number width and block order,
// but none of this may show in the records.
TEST(PdicImportTest, EveryVersionAndLayoutGivesTheSameRecords) {
  struct Case {
    const char* what;
    PdicTestOptions options;
  };
  PdicTestOptions v4;
  v4.versionWord = 4 * 256;
  v4.bocu1 = false;
  // Starts as a copy of v4, so only the settings named below it differ. The other variants are
  // built the same way, and a change to a base reaches its copies.
  PdicTestOptions v4Wide = v4;
  v4Wide.versionWord = 4 * 256 + 10;
  v4Wide.wideBlockNumbers = true;
  v4Wide.extHeaderSize = 70;
  PdicTestOptions v5a;
  v5a.versionWord = 5 * 256;
  v5a.bocu1 = false;
  PdicTestOptions v5b = v5a;
  v5b.bocu1 = true;
  v5b.reverseBlocks = true;
  PdicTestOptions v6real;  // the sizes of real version-6 files
  v6real.headerSize = 1024;
  v6real.blockSize = 1024;
  v6real.extHeaderSize = 1000;
  v6real.wideBlockNumbers = true;
  PdicTestOptions v6a = v6real;
  v6a.bocu1 = false;
  v6a.versionWord = 6 * 256 + 3;
  v6a.reverseBlocks = true;
  PdicTestOptions v6OnePerBlock;
  v6OnePerBlock.maxRecordsPerBlock = 1;
  const Case cases[] = {
      {"version 4", v4},
      {"version 4, 32-bit block numbers, extended header", v4Wide},
      {"version 5, format A", v5a},
      {"version 5, format B, blocks stored backwards", v5b},
      {"version 6, format B, 1024-byte header and blocks", v6real},
      {"version 6, format A, 1024-byte blocks stored backwards", v6a},
      {"version 6, one record per block", v6OnePerBlock},
  };
  const std::vector<TextEntry> entries = Entries();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The division is by 255, as in the reader: 4 * 256 + 10 = 1034 gives 4 and 6 * 256 + 3 = 1539
    // gives 6. BOCU-1 counts only from version 5 on, whatever the option says.
    const bool bocu = c.options.versionWord / 255 >= 5 && c.options.bocu1;
    // Version 4 headwords are Shift_JIS even for an English word language; later versions follow
    // the language.
    const int wordCp = c.options.versionWord / 255 == 4 ? 932 : 1252;  // word language 1033
    auto file = WritePdicTestFile(Encode(entries, {bocu, wordCp, 932}), c.options);
    // The fixture must really share prefixes across blocks.
    bool sharedAtBlockStart = false;
    for (size_t j = 0; j < file.blockOffsets.size(); ++j) {
      auto at = static_cast<size_t>(file.blockOffsets[j]);
      // The high bit of a block's second byte marks the wide layout, which moves the shared length
      // of the first record from offset 4 to offset 6.
      bool wide = (static_cast<uint8_t>(file.bytes[at + 1]) & 0x80) != 0;
      if (file.bytes[at + (wide ? 6 : 4)] != 0) sharedAtBlockStart = true;
    }
    // If each block began with a complete headword, a reader that forgot the previous word at a
    // block boundary would pass unnoticed.
    EXPECT_TRUE(sharedAtBlockStart);
    auto r = ConvertPdicBytes(file.bytes, 1033, 1041);
    EXPECT_TRUE(r.ok);
    EXPECT_TRUE(r.messages.empty());
    EXPECT_EQ(r.records, Expected(entries));
  }
}

TEST(PdicImportTest, HeadwordIsSharedBytesPlusTailAndNothingMore) {
  std::vector<PdicTestRecord> records(2);
  records[0].headword = "apple";
  records[1].headword = "apply";
  // The two words have four letters in common, but the file says three. The reader has to use the
  // stored number: with four it would build "applly".
  records[1].shared = 3;  // "app" + "ly"
  records[0].translation = records[1].translation = "x";
  PdicTestOptions o;
  o.versionWord = 4 * 256;
  o.bocu1 = false;
  auto r = ConvertPdicBytes(WritePdicTestFile(records, o).bytes);
  ASSERT_EQ(r.records.size(), 2u);
  EXPECT_EQ(r.records[1].word, u"apply");
  // The CSV record itself, byte for byte.
  EXPECT_EQ(r.csv.substr(0, 2), "\xFF\xFE");
  EXPECT_EQ(r.csv.substr(2), platform::Utf16LeBytes(u"\"apple\",\"x\",\"\",\"\"\r\n"
                                                    u"\"apply\",\"x\",\"\",\"\"\r\n"));
}

TEST(PdicImportTest, CodePagesFollowVersionAndLanguages) {
  // Shift_JIS bytes of 日本, and the byte of æ in code page 1252.
  const std::string sjis = "\x93\xFA\x96\x7B";
  const std::string ae = "\xE6";
  const std::string cyrillic = "\xE4\xE0";  // да in code page 1251
  std::vector<PdicTestRecord> records(1);
  records[0].headword = sjis;
  records[0].translation = cyrillic;
  records[0].items = {{1, sjis}, {2, ae}};
  struct Case {
    const char* what;
    int16_t version;
    int32_t word, meaning;
    CsvEntry expected;
  };
  // The example (type 1) follows the headword's code page, the pronunciation (type 2) stays in
  // 1252, and the translation follows the meaning language, here 1049 and so 1251, in version 4 as
  // well.
  const Case cases[] = {
      {"version 4 reads English headwords as Shift_JIS",
       4 * 256,
       1033,
       1049,
       {u"日本", u"да", u"日本", u"æ"}},
      {"version 5 reads English headwords as code page 1252",
       5 * 256,
       1033,
       1049,
       {u"\u201C\u00FA\u2013{", u"да", u"\u201C\u00FA\u2013{", u"æ"}},
      {"version 6 with Japanese headwords", 6 * 256, 1041, 1049, {u"日本", u"да", u"日本", u"æ"}},
      {"a language without a code page reads as the system's",
       6 * 256,
       1067,
       1049,
       {u"日本", u"да", u"日本", u"æ"}},
  };
  for (const Case& c : cases) {
    PdicTestOptions o;
    o.versionWord = c.version;
    o.bocu1 = false;
    auto r = ConvertPdicBytes(WritePdicTestFile(records, o).bytes, c.word, c.meaning);
    ASSERT_EQ(r.records.size(), 1u) << c.what;
    EXPECT_EQ(r.records[0], c.expected) << c.what;
  }
}

// The index and not the position of a block decides the order of the records, and a block listed
// again adds nothing.
TEST(PdicImportTest, IndexOrderRulesAndRepeatedBlocksAreReadOnce) {
  std::vector<PdicTestRecord> records;
  for (const char* w : {"a", "b", "c"}) records.push_back({w, w, {}, false, 0, false, -1});
  PdicTestOptions o;
  o.bocu1 = false;
  // With one record per block, each index position stands for exactly one word.
  o.maxRecordsPerBlock = 1;
  // Takes block numbers in index order and returns the words read, joined together. It changes the
  // shared options, but each call sets the order again.
  auto words = [&](std::vector<size_t> order) {
    o.indexOrder = order;
    auto r = ConvertPdicBytes(WritePdicTestFile(records, o).bytes);
    EXPECT_TRUE(r.ok);
    std::u16string s;
    for (auto& e : r.records) s += e.word;
    return s;
  };
  EXPECT_EQ(words({2, 0, 1}), u"cab");
  EXPECT_EQ(words({0, 0, 1, 2}), u"abc");
  // Block 0 returns after block 1, so remembering only the previous block would not be enough:
  // that would give "abac".
  EXPECT_EQ(words({0, 1, 0, 2, 2}), u"abc");
}

// A dictionary without entries is a success and not an error, and the output still starts as a
// UTF-16 file.
TEST(PdicImportTest, EmptyIndexGivesOnlyTheByteOrderMark) {
  PdicTestOptions o;
  auto r = ConvertPdicBytes(WritePdicTestFile({}, o).bytes);
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.csv, "\xFF\xFE");
}

TEST(PdicImportTest, VersionsOtherThanFourToSixAndEncryptionAreRefused) {
  std::vector<PdicTestRecord> records = {{"a", "b", {}, false, 0, false, -1}};
  struct Case {
    int16_t version;
    uint8_t flags;
    bool ok;
    std::string message;
  };
  // The version is the word divided by 255 without remainder: 768 gives 3 and 1792 gives 7, both
  // refused, while 1281 gives 5 and is read.
  const Case cases[] = {
      {3 * 256, 0, false, "PDIC Version:3のファイルは処理できません"},
      {7 * 256, 0, false, "PDIC Version:7のファイルは処理できません"},
      {3 * 256 + 255, 0, true, ""},  // 1023 / 255 is 4: divided by 255, not 256
      {5 * 256 + 1, 0, true, ""},
      {6 * 256, 0x40, false, "test.dicは暗号化されたPDIC辞書のため処理できません"},
      {5 * 256, 0x40, false, "test.dicは暗号化されたPDIC辞書のため処理できません"},
      {4 * 256, 0x40, true, ""},  // that byte is no flag in version 4
  };
  for (const Case& c : cases) {
    PdicTestOptions o;
    o.versionWord = c.version;
    o.bocu1 = false;
    auto bytes = WritePdicTestFile(records, o).bytes;
    // The byte is replaced after the file is written, so the same writer serves all cases.
    // Versions 5 and 6 take bit 0x40 in it as the mark of encryption.
    bytes[165] = static_cast<char>(c.flags);
    auto r = ConvertPdicBytes(bytes);
    EXPECT_EQ(r.ok, c.ok) << c.version;
    if (c.ok) {
      EXPECT_TRUE(r.messages.empty());
      EXPECT_EQ(r.records.size(), 1u);
    } else {
      EXPECT_EQ(r.messages, std::vector<std::string>{c.message}) << c.version;
    }
  }
}

TEST(PdicImportTest, CancelStopsWithoutMessage) {
  std::vector<PdicTestRecord> records = {{"a", "b", {}, false, 0, false, -1}};
  // The last argument requests the cancel before reading begins. The result is a failure, but the
  // user is not told about it.
  auto r = ConvertPdicBytes(WritePdicTestFile(records, {}).bytes, 1033, 1041, true);
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.messages.empty());
}

// All 81 pairs of the nine texts are tried, so each text stands in every column once beside every
// other. The texts cover quotation marks, mixed line ends, a final CR and a comma.
TEST(PdicImportTest, WritePDICRecordQuotesLikeTheCsvWriter) {
  const std::u16string texts[] = {u"",         u"plain", u"\"",      u"a\"\"b",       u"x\r\ny",
                                  u"\r\r\n\n", u"end\r", u"tab\tin", u"日本語,カンマ"};
  for (const auto& a : texts) {
    for (const auto& b : texts) {
      std::string viaPdic, viaCsv;
      {
        // The buffered output lives in an inner scope, so it is gone and its bytes are in the
        // string before the two results are compared.
        platform::StringWritableFile file(&viaPdic);
        bufferedOutput out(&file, 4096);
        CsvWriter csv(out);
        WritePDICRecord(csv, a, b, b, a);
      }
      {
        platform::StringWritableFile file(&viaCsv);
        bufferedOutput out(&file, 4096);
        CsvWriter(out).WriteRecord(a, b, b, a);
      }
      EXPECT_EQ(viaPdic, viaCsv);
    }
  }
}

}  // namespace
}  // namespace mrv
