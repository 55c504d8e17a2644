// The conventions of mrvtool's command line, as a user or a script meets
// them: argument lines with the exit code and what standard output and
// standard error say, in the C locale (English texts).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "languages/reading_provider.h"
#include "platform/text_codec.h"
#include "tests/support/text_import_support.h"
#include "tests/support/tool_run.h"
#include "tests/support/zip_writer.h"

namespace mrv {
namespace {

// One command line and what it must give. An empty out or err cannot demand silence, so tests that
// need an empty stream compare it themselves.
struct Case {
  std::string args;  // shell words after "mrvtool"
  int exitCode;
  std::string out;  // standard output contains this ("" for anything)
  std::string err;  // standard error contains this ("" for anything)
};

// The third entry carries quotes, backslashes and a tab for the JSON test. Other tests count
// entries or compare whole output, so a change here reaches them too.
const char16_t kEdict[] =
    u"漢字 [かんじ] /(n) kanji/\n"
    u"日本 [にほん] /(n) Japan/\n"
    u"引用 [いんよう] /a \"quoted\" C:\\path\tand a tab/\n";

class CommandLineTest : public ::testing::Test {
 protected:
  // The source is written in EUC-JP, so each conversion also has to decode it.
  void SetUp() override {
    folder_.Write("edict", platform::Encode(kEdict, platform::kCodePageEucJp).bytes);
  }

  // Runs the tool in the test's folder, so the relative names in args mean files there. Input goes
  // through a file that is removed afterwards, and the C locale keeps messages in English unless
  // the caller asks for another.
  testing::ToolRun Run(const std::string& args, const std::string& input = "",
                       const char* locale = testing::kCLocale) {
    const std::string in = folder_.Write(".stdin", input);
    testing::ToolRun run = testing::RunTool(folder_.path(), args, in, locale);
    std::filesystem::remove(in);
    return run;
  }

  // Rows run in order in one folder, so a later row can use a file that an earlier one made.
  // EXPECT lets the remaining rows run after a failure, and the argument line in the message tells
  // which one failed.
  void Check(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      testing::ToolRun r = Run(c.args);
      EXPECT_EQ(r.exitCode, c.exitCode) << c.args << "\n" << r.err;
      // Searching for an empty string succeeds at position 0, which is how "" accepts anything.
      EXPECT_NE(r.out.find(c.out), std::string::npos) << c.args << "\nstdout: " << r.out;
      EXPECT_NE(r.err.find(c.err), std::string::npos) << c.args << "\nstderr: " << r.err;
    }
  }

  bool Exists(const std::string& name) const { return std::filesystem::exists(folder_.File(name)); }

  testing::TestFolder folder_;
};

// Rows look for short pieces of the help text, so it can be reworded around them. The command list
// is the exception: its order and line breaks are checked.
TEST_F(CommandLineTest, HelpAndVersionOnTheProgramAndEveryCommand) {
  Check({
      {"--version", 0, "mrvtool ", ""},
      {"-V", 0, "mrvtool ", ""},
      {"--help", 0, "exit status:\n  0    done\n  1    failed", ""},
      {"-h", 0, "  130  cancelled", ""},
      {"help", 0, "mrvtool convert [", ""},
      {"help lookup", 0, "--json", ""},
      {"convert --help", 0, "  -f, --format FORMAT", ""},
      {"convert -h", 0, "  -q, --quiet", ""},
      {"convert --help --bogus", 0, "--progress STYLE", ""},  // help ends the parse
      {"card --help", 0, "  -y, --yes", ""},
      {"card add -h", 0, "--folder N", ""},
      {"font --help", 0, "exit status:", ""},
      {"inspect --help", 0, "  -h, --help", ""},
      {"languages --help", 0, "ISO 639-1", ""},
      {"readings --help", 0, "--word-lang LANG", ""},
      {"sheets --help", 0, "--dump SHEET", ""},
      {"--list-commands", 0, "card\nconvert\nfont\nlanguages\ninspect\nlookup\nreadings\nsheets\n",
       ""},
  });
}

// A wrong line: the fault, the nearest right word when one is near, the
// command's form, and exit 2.
TEST_F(CommandLineTest, UsageErrorsSayWhatWasMeant) {
  // Near misses such as "conver" must bring a suggestion, while "frobnicate" and "--bogus" go
  // straight on to the usage or the end of the line. An abbreviated option is accepted only when
  // unique: "--meaning" fits two options and is refused.
  Check({
      {"", 2, "", "usage: mrvtool"},
      {"conver edict", 2, "", "mrvtool: unknown command 'conver'; did you mean 'convert'?\n"},
      {"frobnicate", 2, "", "mrvtool: unknown command 'frobnicate'\nusage: mrvtool"},
      {"--verison", 2, "", "mrvtool: unknown option '--verison'; did you mean '--version'?\n"},
      {"help nosuch", 2, "", "unknown command 'nosuch'"},
      {"convert --qiet edict out", 2, "",
       "mrvtool: unknown option --qiet; did you mean --quiet?\nusage:\nmrvtool convert ["},
      {"convert --wordlang ja edict out", 2, "", "did you mean --word-lang?"},
      {"convert --bogus edict out", 2, "", "mrvtool: unknown option --bogus\n"},
      {"convert --meaning ja edict out", 2, "",
       "option --meaning is ambiguous; it may be --meaning-lang, --meaning-columns"},
      {"convert --quiet=yes edict out", 2, "", "mrvtool: --quiet takes no value"},
      {"convert edict out -f", 2, "", "mrvtool: --format needs a value"},
      {"convert edict out --word-lang", 2, "", "mrvtool: --word-lang needs a value"},
      {"convert -x edict out", 2, "", "mrvtool: unknown option -x"},
      {"convert --progress fancy edict out", 2, "",
       "unknown progress style 'fancy'; choose one of auto, bar, plain, none"},
      {"card ad x.mrv", 2, "", "unknown card command 'ad'; did you mean 'add'?"},
      {"card clear --yse", 2, "", "did you mean --yes?"},
      {"lookup --limit x d.mrv w", 2, "", "--limit needs a number"},
      {"languages extra", 2, "", "languages takes no arguments"},
  });
  // The usage of an error is the command's form, not its notes.
  testing::ToolRun r = Run("convert --bogus edict out");
  // The notes belong to --help. After an error the user gets the short form and a pointer to the
  // help.
  EXPECT_EQ(r.err.find("DEST: the result file"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("Try 'mrvtool convert --help'"), std::string::npos) << r.err;
  // The wrong option must stop the command before it writes anything, though source and
  // destination were given.
  EXPECT_FALSE(Exists("out.mrv"));
}

TEST_F(CommandLineTest, ShortFormsGroupsPrefixesAndTheEndOfOptions) {
  // The first five lines spell the same conversion in different ways. The last one looks in a.mrv,
  // made by the first, and its exit code 1 shows that "--json" was taken as a word not found; a
  // usage error would give 2.
  Check({
      {"convert -q -f edict edict a", 0, "", ""},
      {"convert -qfedict edict b", 0, "", ""},             // grouped, value attached
      {"convert --quie --form=edict edict c", 0, "", ""},  // unique prefixes
      {"convert edict --quiet d", 0, "", ""},              // options after positionals
      {"convert -q -- edict e", 0, "", ""},
      {"lookup a.mrv -- --json", 1, "", "no headword starts with '--json'"},  // a word, after --
  });
  // The destinations were given without an extension, so this also checks that ".mrv" is added.
  for (const char* name : {"a.mrv", "b.mrv", "c.mrv", "d.mrv", "e.mrv"})
    EXPECT_TRUE(Exists(name)) << name;
  // --quiet: no completion message on standard output, no progress.
  testing::ToolRun r = Run("convert -q edict f");
  // Compared directly, because Check would accept any output for an empty string.
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");
}

TEST_F(CommandLineTest, LanguagesByEveryCodeAndName) {
  struct Language {
    const char* given;
    const char* shown;  // by inspect
  };
  // The rows cover two- and three-letter codes, both three-letter forms of French, English and
  // Japanese names, an upper-case code and a bare number. The Chinese name has quotes of its own
  // because the shell would split it at the blanks and trip over the parentheses.
  for (const Language& l : std::vector<Language>{
           {"fr", "フランス語 (1036)"},
           {"FRE", "フランス語 (1036)"},
           {"fra", "フランス語 (1036)"},
           {"German", "ドイツ語 (1031)"},
           {"deu", "ドイツ語 (1031)"},
           {"chi", "中国語 (簡体字) (2052)"},
           {"'chinese (traditional, taiwan)'", "中国語 (繁体字) (1028)"},
           {"ロシア語", "ロシア語 (1049)"},
           {"1042", "韓国語 (1042)"},
       }) {
    // Without this, inspect could read the file of the language before and hide a conversion that
    // wrote nothing.
    std::filesystem::remove(folder_.File("l.mrv"));
    testing::ToolRun r = Run(std::string("convert -q --meaning-lang ") + l.given + " edict l");
    // ASSERT ends the test here, since inspect would have no new file to read.
    ASSERT_EQ(r.exitCode, 0) << l.given << "\n" << r.err;
    r = Run("inspect l.mrv", "", testing::kJapaneseLocale);  // the table's own names
    EXPECT_NE(r.out.find(std::string("訳語の言語:       ") + l.shown), std::string::npos)
        << l.given << "\n"
        << r.out;
  }
  Check({{"convert --word-lang klingon edict k", 2, "",
          "mrvtool: unknown language 'klingon' for --word-lang"}});

  testing::ToolRun r = Run("languages");
  EXPECT_EQ(r.exitCode, 0);
  // Rows are matched with their column spacing, so a change of layout shows up here too.
  for (const char* row : {"1041  ja     jpn      Japanese (Japan)", "1036  fr     fre/fra  French",
                          "2052  zh     chi/zho  Chinese (China)", "1111  kok    kok      Konkani"})
    EXPECT_NE(r.out.find(row), std::string::npos) << row << "\n" << r.out;
  // One heading and 87 languages make 88 line breaks. Adding a language to the table means raising
  // this number.
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1 + 87);  // a heading, every row
}

// lookup for scripts: words from standard input ("-"), entries as JSON.
TEST_F(CommandLineTest, LookupReadsWordsFromStandardInputAndPrintsJson) {
  // The lookups below all need d.mrv, so a failed conversion ends the test at once.
  ASSERT_EQ(Run("convert -q --no-readings edict d").exitCode, 0);
  testing::ToolRun r = Run("lookup --json d.mrv 引用");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  // The whole output is compared, to pin down the escaping: quotes and backslashes get a
  // backslash, and the tab is written as the two characters \t. The headword keeps the blank that
  // stands before the slash in the source line.
  EXPECT_EQ(r.out,
            "[\n  {\"query\": \"引用\", \"headword\": \"引用 [いんよう] \", \"meaning\": "
            "\"a \\\"quoted\\\" C:\\\\path\\tand a tab/\", \"sample\": \"\", \"phonetic\": \"\"}\n"
            "]\n");

  // The input mixes a CR LF ending, an empty line and a word without a match. The CR must not
  // become part of the word, the empty line must not count as a query, and 漢 alone must find 漢字.
  r = Run("lookup --json d.mrv -", "漢\r\n\nzz\n日本\n");
  // One word without a match is enough for exit 1, although the entries for the others are still
  // printed.
  EXPECT_EQ(r.exitCode, 1);  // zz finds nothing
  EXPECT_EQ(
      r.out,
      "[\n"
      "  {\"query\": \"漢\", \"headword\": \"漢字 [かんじ] \", \"meaning\": \"(n) kanji/\", "
      "\"sample\": \"\", \"phonetic\": \"\"},\n"
      "  {\"query\": \"日本\", \"headword\": \"日本 [にほん] \", \"meaning\": \"(n) Japan/\", "
      "\"sample\": \"\", \"phonetic\": \"\"}\n"
      "]\n");
  // The message goes to standard error, so standard output stays valid JSON for the script that
  // reads it.
  EXPECT_EQ(r.err, "mrvtool: no headword starts with 'zz'\n");

  // Without --json an entry is its headword line and then the meaning, indented by two blanks.
  r = Run("lookup d.mrv -", "日本\n");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "日本 [にほん] \n  (n) Japan/\n");

  r = Run("lookup --json d.mrv zz");
  EXPECT_EQ(r.exitCode, 1);
  // Finding nothing still prints an empty array, so a script can parse the output without a
  // special case.
  EXPECT_EQ(r.out, "[]\n");
}

TEST_F(CommandLineTest, ReadingsTakeDashForStandardInput) {
  // Readings need a provider that may be absent on the machine. The test is then skipped and not
  // failed.
  if (!FindReadingProvider(kImeJapanese)) GTEST_SKIP() << "no Japanese reading provider";
  // The dash stands between two words, and 日本 from standard input must come out in that place,
  // between the readings of 漢字 and 東京.
  testing::ToolRun r = Run("readings --word-lang Japanese 漢字 - 東京", "日本\n");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "かんじ\nにほん\nとうきょう\n");
}

// Progress on standard error: one plain line a step when it is not a
// terminal (as here), a bar when asked for, nothing with none or --quiet.
TEST_F(CommandLineTest, ProgressStyles) {
  // Pieces that standard error must contain and pieces that it must not.
  struct Style {
    std::string options;
    std::vector<std::string> seen, unseen;
  };
  // The six entries come from the three lines of kEdict. The text stops after the comma, so what
  // the tool prints after it is not compared.
  const std::string step4 = "mrvtool: step 4/4 writing the dictionary: 6 entries, ";
  // Two rows show which setting wins: auto gives the plain lines here, and -q silences even an
  // explicit plain. The first row forbids a carriage return, so no bar may appear without being
  // asked for.
  for (const Style& s : std::vector<Style>{
           {"", {"mrvtool: step 1/4 reading the source: 0.1 kB, ", step4}, {"\r"}},
           {"--progress plain", {"step 2/4 splitting headwords and meanings: 6 entries, ", step4}},
           {"--progress auto", {step4}},
           {"--progress bar",
            {"step 3/4 sorting the headwords             [####################] 100% "},
            {"mrvtool: step"}},
           {"--progress none", {}, {"step"}},
           {"-q --progress plain", {}, {"step"}},
       }) {
    // Each style starts without a result file, so that the runs do the same work.
    std::filesystem::remove(folder_.File("p.mrv"));
    testing::ToolRun r = Run("convert " + s.options + " edict p");
    EXPECT_EQ(r.exitCode, 0) << s.options << "\n" << r.err;
    for (const std::string& text : s.seen)
      EXPECT_NE(r.err.find(text), std::string::npos) << s.options << "\n" << r.err;
    for (const std::string& text : s.unseen)
      EXPECT_EQ(r.err.find(text), std::string::npos) << s.options << "\n" << r.err;
  }
}

// A workbook whose row 1 names its columns, two of them alike.
std::string HeadedWorkbook() {
  // Builds the few parts an .xlsx package needs here as text, so the test keeps no binary file.
  // The columns are chosen for trouble: B and C share the heading 訳, and the heading of D holds a
  // hyphen, the sign that also makes a column range.
  const std::string decl = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  const std::string main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
  const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
  const std::string pkg = "http://schemas.openxmlformats.org/package/2006/relationships";
  // An inline string keeps the text in the cell itself, so the package needs no shared strings
  // part.
  auto cell = [](const char* ref, const char* text) {
    return std::string("<c r=\"") + ref + "\" t=\"inlineStr\"><is><t>" + text + "</t></is></c>";
  };
  const std::string rows = "<row r=\"1\">" + cell("A1", "見出し") + cell("B1", "訳") +
                           cell("C1", "訳") + cell("D1", "英-日") + "</row><row r=\"2\">" +
                           cell("A2", "cat") + cell("B2", "猫") + cell("C2", "ねこ") +
                           cell("D2", "neko") + "</row>";
  // A reader follows the parts by their relationships: _rels/.rels leads to the workbook, whose
  // sheet names rId1, and the workbook's own .rels file resolves that to sheet1.xml. Names and
  // targets have to change together.
  return mrvtest::ZipBytes({
      {"_rels/.rels", decl + "<Relationships xmlns=\"" + pkg +
                          "\"><Relationship Id=\"rId1\" Type=\"" + rel +
                          "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
      {"xl/workbook.xml", decl + "<workbook xmlns=\"" + main + "\" xmlns:r=\"" + rel +
                              "\"><sheets><sheet name=\"Words\" sheetId=\"1\" r:id=\"rId1\"/>"
                              "</sheets></workbook>"},
      {"xl/_rels/workbook.xml.rels",
       decl + "<Relationships xmlns=\"" + pkg + "\"><Relationship Id=\"rId1\" Type=\"" + rel +
           "/worksheet\" Target=\"worksheets/sheet1.xml\"/></Relationships>"},
      {"xl/worksheets/sheet1.xml",
       decl + "<worksheet xmlns=\"" + main + "\"><sheetData>" + rows + "</sheetData></worksheet>"},
  });
}

TEST_F(CommandLineTest, WorkbookColumnsByTheirRowOneText) {
  folder_.Write("book.xlsx", HeadedWorkbook());
  struct Columns {
    std::string options;
    int exitCode;
    std::string preview;  // row 2 as the columns give it, or the message
  };
  // The preview puts this rule of 32 equals signs between the headword and the meaning.
  const std::string line = "\n" + std::string(32, '=') + "\n";
  // The heading 英-日 must be found whole before its hyphen is read as a range, and 'B-英-日' must
  // then run from B to D. One meaning column shows its bare text, while several each get their
  // heading in brackets. The doubled 訳 is refused alone or as the end of a range, but 'C列 : 訳'
  // names its column and gives ねこ.
  for (const Columns& c : std::vector<Columns>{
           {"--headword-columns 見出し --meaning-columns 英-日", 0, "cat" + line + "neko"},
           {"--headword-columns A --meaning-columns '英-日'", 0, "cat" + line + "neko"},
           {"--meaning-columns 'B-英-日'", 0,
            "cat" + line + "【訳】\n猫\n【訳】\nねこ\n【英-日】\nneko"},
           {"--headword-columns 見出し --meaning-columns 'C列 : 訳'", 0, "cat" + line + "ねこ"},
           {"--meaning-columns B-D", 0, "cat" + line + "【訳】\n猫\n【訳】\nねこ\n【英-日】\nneko"},
           {"--meaning-columns 訳", 2,
            "mrvtool: --meaning-columns: '訳' heads several columns (B列, C列); give the "
            "column's letters"},
           {"--headword-columns 見出し-訳", 2, "'訳' heads several columns"},
       }) {
    // The preview needs no destination, so the line ends with the source.
    testing::ToolRun r = Run("convert --preview " + c.options + " book.xlsx");
    EXPECT_EQ(r.exitCode, c.exitCode) << c.options << "\n" << r.err;
    // A refused line is judged by its message on standard error, a good one by the preview on
    // standard output.
    EXPECT_NE((c.exitCode ? r.err : r.out).find(c.preview), std::string::npos) << c.options << "\n"
                                                                               << r.out << r.err;
  }
}

}  // namespace
}  // namespace mrv
