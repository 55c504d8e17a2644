/*
 * Checks how SniffSource tells the kind of a file from its bytes, and where the file's name or its
 * neighbours count as well. The tests write files into a folder of their own, sniff a path and
 * compare the mode, the other-format value or the description that comes back. Mode -1 marks a
 * file that is no source; its description must then turn up in the text of NotASourceMessage. For
 * a dictionary of several files, the companions have to be on disk before the call, because the
 * same index lines without an article file count as a tab glossary.
 */
#include "importers/source_sniff.h"

#include <gtest/gtest.h>

#include "pipeline/operation.h"
#include "tests/support/pdic_test_writer.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/stardict_test_writer.h"
#include "tests/support/text_import_support.h"

namespace mrv {
namespace {

using namespace std::string_literals;

using testing::ReadFileBytes;
using testing::TestFolder;

// Returns the bytes of a sample file, so that a test can write them again under a name that gives
// nothing away.
std::string Fixture(const std::string& name) { return ReadFileBytes(mrvtest::FixturePath(name)); }

// Every source, under a name that tells nothing, is told by its content.
TEST(SourceSniffTest, RenamedSourcesAreToldByTheirContent) {
  TestFolder folder;
  testing::PdicTestRecord record;
  record.headword = "apple";
  record.translation = "ringo";
  const std::string pdic = testing::WritePdicTestFile({record}, testing::PdicTestOptions()).bytes;
  const std::string edict =
      testing::Encode(u"\u3000？？？ /EDICT, EDICT_SUB(P)/\n亜 [あ] /Asia/\n", 20932);
  struct Case {
    const char* name;
    std::string bytes;
    int mode;
    // Stays at its default unless the mode is kOpOtherFormat, so the other cases list three values
    // only.
    OtherFormat other = OtherFormat::kUnknown;
  };
  // The UTF-16 case passes its length, 2 bytes of mark and 8 of text, because the literal holds
  // zero bytes. Its mark stands in a literal of its own, since the "a" after it would be read as
  // part of the hex escape. The doctype case ends after the opening tag, so the start of a file
  // has to be enough.
  const Case cases[] = {
      {"pdic", pdic, kOpPdic},
      {"pdic one-line", testing::Sjis(u"りんご /// apple\r\nみかん /// orange\r\n"), kOpPdic1Line},
      {"pdic two-line", testing::Sjis(u"りんご\r\napple\r\nみかん\r\norange\r\n"), kOpPdic2Line},
      {"edict", edict, kOpEdict},
      {"cedict", Fixture("cedict_sample.u8"), kOpCedict},
      {"xdxf", Fixture("logical_sample.xdxf"), kOpXdxf},
      {"xdxf with doctype",
       "<?xml version=\"1.0\"?>\n<!DOCTYPE xdxf SYSTEM \"x.dtd\">\n<xdxf lang_from=\"ENG\">",
       kOpXdxf},
      {"xls", Fixture("workbooks/dictionary.xls"), kOpExcel},
      {"xlsx", Fixture("workbooks/dictionary.xlsx"), kOpExcel},
      {"ods", Fixture("workbooks/dictionary.ods"), kOpExcel},
      {"tab", "# my words\nhouse\tHaus\ntree\tBaum\n", kOpOtherFormat, OtherFormat::kTab},
      {"tab in UTF-16",
       std::string("\xFF\xFE"
                   "a\0\t\0b\0\n\0",
                   10),
       kOpOtherFormat, OtherFormat::kTab},
      {"csv", "house,Haus\n\"tree, big\",Baum\n", kOpOtherFormat, OtherFormat::kCsv},
      {"ifo alone", "StarDict's dict ifo file\nversion=2.4.2\n", kOpOtherFormat,
       OtherFormat::kStarDict},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SourceSniff s = SniffSource(folder.Write("source.bin", c.bytes));
    EXPECT_EQ(s.mode, c.mode) << s.looksLike;
    EXPECT_EQ(s.other, c.other);
  }
}

TEST(SourceSniffTest, DictionariesOfSeveralFilesAreToldByAnyOfThem) {
  TestFolder folder;
  testing::StarDictSpec spec;
  spec.articles = {{{"a"}, "b"}};
  const std::string star = testing::WriteStarDict(folder.path(), "s", spec);
  for (const char* ext : {".ifo", ".idx", ".dict"})
    EXPECT_EQ(SniffSource(star + ext).other, OtherFormat::kStarDict) << ext;
  // The two entries cover bytes 0 to 2 and 3 to 4, which together are the five bytes of the
  // article file written next.
  const std::string index = folder.Write(
      "d.index", testing::DictdIndexLine("word", 0, 3) + testing::DictdIndexLine("more", 3, 2));
  folder.Write("d.dict", "abcde");
  EXPECT_EQ(SniffSource(index).other, OtherFormat::kDictd);
  EXPECT_EQ(SniffSource(folder.File("d.dict")).other, OtherFormat::kDictd);
  // Renamed together, under names of no format.
  std::rename(index.c_str(), folder.File("words.lst").c_str());
  // Both files get the same new base name, so they still belong together although the index has
  // lost its usual ending.
  std::rename(folder.File("d.dict").c_str(), folder.File("words.dict").c_str());
  EXPECT_EQ(SniffSource(folder.File("words.lst")).other, OtherFormat::kDictd);
  // The same lines without an article file beside them are a glossary.
  folder.Write("three.txt", "word\tA\tD\n");
  // words.dict still lies in this folder, yet the result is a glossary: an article file counts
  // only under the base name of the index.
  EXPECT_EQ(SniffSource(folder.File("three.txt")).other, OtherFormat::kTab);
}

TEST(SourceSniffTest, OtherFilesAreDescribed) {
  TestFolder folder;
  struct Case {
    std::string bytes;
    const char* looksLike;
  };
  // The s suffix keeps the zero bytes; a plain literal would end at the first one. The suffix on
  // the last of several adjacent literals holds for all of them. "ELF" is split off because its E
  // would otherwise extend the hex escape before it.
  const Case cases[] = {
      {"\x89PNG\r\n\x1A\n\0\0\0\rIHDR"s, "PNG画像"},
      {"\xFF\xD8\xFF\xE0\0\x10JFIF"s, "JPEG画像"},
      {"GIF89a\x01\0"s, "GIF画像"},
      {"%PDF-1.7\n", "PDF文書"},
      {"\x7F"
       "ELF\x02\x01\x01"s,
       "実行ファイル (ELF)"},
      {"\x1F\x8B\x08\0\0\0\0\0"s, "gzip圧縮ファイル"},
      {"PK\x03\x04\x14\0\0\0\x08\0"
       "readme.txt"s,
       "ZIPアーカイブ"},
      {"PK\x03\x04\x14\0\0\0\0\0mimetypeapplication/epub+zip"s, "EPUB電子書籍"},
      {"<!DOCTYPE html>\n<html><body>x</body></html>", "HTML文書"},
      {"", "空のファイル"},
      {std::string("\x01\x02\x00\x04", 4) + std::string(300, '\x05'),
       "テキストではないファイル (バイナリ)"},
      {"just some words\nand more words\n", "タブ区切りでもCSVでもないテキスト"},
  };
  for (const Case& c : cases) {
    SourceSniff s = SniffSource(folder.Write("file", c.bytes));
    EXPECT_EQ(s.mode, -1) << c.looksLike;
    EXPECT_EQ(s.looksLike, c.looksLike);
    EXPECT_NE(NotASourceMessage("file", s).find(c.looksLike), std::string::npos);
  }
}

TEST(SourceSniffTest, TheNameDecidesBetweenTabAndCsvOnly) {
  TestFolder folder;
  // The content has both a tab and a comma, so the ending settles it. The next case goes further:
  // .tsv gives a tab glossary although the line has only a comma.
  EXPECT_EQ(SniffSource(folder.Write("a.csv", "w\tx,y\n")).other, OtherFormat::kCsv);
  EXPECT_EQ(SniffSource(folder.Write("a.tsv", "w,x\n")).other, OtherFormat::kTab);
  // A PNG stays a PNG whatever its name.
  EXPECT_EQ(SniffSource(folder.Write("a.tsv", "\x89PNG\r\n\x1A\n")).looksLike, "PNG画像");
}

}  // namespace
}  // namespace mrv
