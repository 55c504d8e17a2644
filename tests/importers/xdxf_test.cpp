/*
 * Drives the import of XDXF dictionaries from raw bytes to CSV records, first stage by stage and
 * then as one operation. FirstPass decodes UTF-8 into UTF-16, Articles turns that into CSV bytes,
 * and Convert chains both so that the tables can compare pairs of word and meaning. The name and
 * language tests hand source bytes or a file straight to the header functions. The fixture runs
 * the whole operation in a scratch folder and also checks messages, progress and the files left
 * behind.
 */
#include <gtest/gtest.h>

#include "importers/step1_operations.h"
#include "importers/xdxf_articles.h"
#include "importers/xdxf_header.h"
#include "importers/xdxf_import.h"
#include "importers/xdxf_utf8.h"
#include "importers/xml_stream.h"
#include "platform/text_codec.h"
#include "tests/support/fake_files.h"
#include "tests/support/recording_message_sink.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/step1_outcome.h"
#include "tests/support/text_import_support.h"

namespace mrv {
namespace {

using testing::CsvEntries;
using testing::Utf8;
using WordMeanings = std::vector<std::pair<std::u16string, std::u16string>>;

std::string FirstPass(std::string_view source, Utf8PassResult* result = nullptr) {
  std::string utf16;
  platform::StringWritableFile file(&utf16);
  {
    // The inner block ends the life of the buffered writer before utf16 is returned, so the string
    // is read only after the writer is done with it.
    bufferedOutput out(&file);
    CancelFlag cancel;
    ProgressBar bar;
    Utf8PassResult r = ConvertUTF8ToUTF16(source, cancel, bar, out);
    if (result) *result = r;
  }
  return utf16;
}

// The article stage writes records only, without a byte-order mark, so FF FE is put into the
// string first as the head of the file that CsvEntries then reads.
std::string Articles(const std::string& utf16) {
  cachedInput in;
  in.InitFromBytes(utf16);
  std::string csv("\xFF\xFE", 2);
  platform::StringWritableFile file(&csv);
  {
    bufferedOutput out(&file);
    CancelFlag cancel;
    ProgressBar bar;
    EXPECT_TRUE(ExtractXDXFArticles(in, cancel, bar, out));
  }
  return csv;
}

WordMeanings Convert(const std::u16string& source) {
  return testing::WordsAndMeanings(CsvEntries(Articles(FirstPass(Utf8(source)))));
}

// levels elements `name` nested around inner.
std::u16string Nest(const std::u16string& name, int levels, const std::u16string& inner) {
  std::u16string text;
  for (int i = 0; i < levels; ++i) text += u"<" + name + u">";
  text += inner;
  for (int i = 0; i < levels; ++i) text += u"</" + name + u">";
  return text;
}

// Pins the rules for files not marked logical. Inside an article, text counts only by its
// innermost open element: under k it joins the headword, directly under ar the meaning, and
// elsewhere it is dropped. In the third case the blank after the end of tr stays because ar is
// innermost again. Without headword text there is no record; without a meaning there still is one.
TEST(XdxfArticlesTest, TextGoesByTheInnermostElement) {
  struct Case {
    const char* name;
    std::u16string source;
    WordMeanings records;
  };
  // The br/ case follows from how names are read: the slash stays in the name, so br/ is opened as
  // an element that no end tag closes, and the rest of the article lies inside it. Hence a keeps
  // "one" and loses "two", while b is whole. The 200000 levels of i show that these rules, unlike
  // the logical ones, do not bound the depth.
  const Case cases[] = {
      {"meaning keeps its line break", u"<ar><k>cat</k>\nкошка</ar>", {{u"cat", u"\nкошка"}}},
      {"CR LF stays as it is", u"<ar><k>cat</k>\r\nm</ar>", {{u"cat", u"\r\nm"}}},
      {"text of nested elements is dropped",
       u"<ar><k>cat</k><tr>kæt</tr> кошка<b>b</b><i>i</i><c>c</c><ex>e</ex><kref>r</kref></ar>",
       {{u"cat", u" кошка"}}},
      {"several headwords run together",
       u"<ar><k>colour</k><k>color</k>m</ar>",
       {{u"colourcolor", u"m"}}},
      {"references are kept", u"<ar><k>R&amp;D &#38;</k>m</ar>", {{u"R&amp;D &#38;", u"m"}}},
      {"empty headword", u"<ar><k></k>m</ar>", {}},
      {"no headword", u"<ar>m</ar>", {}},
      {"no text of its own", u"<ar><k>w</k></ar>", {{u"w", u""}}},
      {"an empty-element tag drops the rest of its article",
       u"<ar><k>a</k>one<br/>two</ar><ar><k>b</k>three</ar>",
       {{u"a", u"one"}, {u"b", u"three"}}},
      {"names are case-sensitive", u"<AR><K>a</K>m</AR><ar><K>b</K>n</ar>", {}},
      {"attributes and blanks in tags", u"<ar id=\"1\"><  k  >a</k >m</ ar>", {{u"a", u"m"}}},
      {"unmatched closing tags change nothing", u"<ar><k>a</k></i>m</ar>", {{u"a", u"m"}}},
      {"a tab is part of the name", u"<ar><k\t>a</k\t>m</ar>", {}},
      {"article pending at the end", u"<ar><k>a</k>m", {{u"a", u"m"}}},
      {"tag without its end", u"<ar><k>a</k>m<br", {{u"a", u"m"}}},
      {"headword text outside the articles is not carried into the next one",
       u"<abbreviations><abr_def><k>adj.</k> <v>adjective</v></abr_def></abbreviations>"
       u"<ar><k>y</k>m</ar>",
       {{u"y", u"m"}}},
      {"an unclosed article gives way to the next",
       u"<ar><k>x</k>lost<ar><k>y</k>m</ar>",
       {{u"y", u"m"}}},
      {"character beyond U+FFFF", u"<ar><k>\U0001F600</k>m</ar>", {{u"?", u"m"}}},
      {"byte-order mark outside the articles", u"\uFEFF<ar><k>a</k>m</ar>", {{u"a", u"m"}}},
      {"document frame",
       u"<?xml version=\"1.0\"?>\n<!DOCTYPE xdxf>\n<xdxf lang_from=\"ENG\">"
       u"<full_name>N</full_name><ar><k>a</k>m</ar></xdxf>",
       {{u"a", u"m"}}},
      {"a name open inside itself closes once per closing tag",
       u"<ar><k>a</k>m<i><i>x</i>y</i>n</ar>",
       {{u"a", u"mn"}}},
      {"empty names too, but never the bottom of the stack",
       u"<></></><ar><k>a</k>m<><>x</>y</>n</ar>",
       {{u"a", u"mn"}}},
      {"any depth of one name",
       u"<ar><k>a</k>m" + Nest(u"i", 200000, u"x") + u"n</ar>",
       {{u"a", u"mn"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Convert(c.source), c.records);
  }
}

std::u16string Logical(const std::u16string& lexicon) {
  return u"<xdxf lang_from=\"ENG\" lang_to=\"RUS\" format=\"logical\">" + lexicon + u"</xdxf>";
}

// In a logical file the meaning comes from def elements, not from text standing directly in ar,
// and nested text is kept apart from tr and rref. Each k gives a record of its own with the same
// meaning: colour and color both get m, while the k holding only a blank gives none.
TEST(XdxfArticlesTest, LogicalFormatTakesTheDefinitions) {
  struct Case {
    const char* name;
    std::u16string source;
    WordMeanings records;
  };
  // Definition borders and br break lines differently. However many borders meet between two
  // texts, they leave one CR LF, as between "one" and "two", where a definition ends and the next
  // starts. Each br counts by itself, so the two in a row after c leave an empty line before d.
  // The last rows check that the attribute value must be logical as a whole; with "logically" the
  // text in ar is the meaning again.
  const Case cases[] = {
      {"definition text, tags removed",
       Logical(u"<ar><k>cat</k> <def><deftext>кошка</deftext>, <kref>kitty</kref></def></ar>"),
       {{u"cat", u"кошка, kitty"}}},
      {"transcriptions and file names dropped, even inside a definition",
       Logical(u"<ar><k>cat</k><tr>kæt</tr><def><tr>kat</tr>кошка <rref>cat.wav</rref></def></ar>"),
       {{u"cat", u"кошка"}}},
      {"each definition on a line of its own",
       Logical(u"<ar><k>w</k><def>top<def>one</def><def>two<def>deep</def></def>after</def>"
               u"<def>next</def></ar>"),
       {{u"w", u"top\r\none\r\ntwo\r\ndeep\r\nafter\r\nnext"}}},
      {"line breaks, with or without a blank in the tag",
       Logical(u"<ar><k>w</k><def>a<br/>b<br />c<br/><br/>d</def></ar>"),
       {{u"w", u"a\r\nb\r\nc\r\n\r\nd"}}},
      {"white space runs become one blank",
       Logical(u"<ar>\n  <k> ice\n cream </k>\n  <def>\n    cold\t\tand   sweet\n  </def>\n</ar>"),
       {{u"ice cream", u"cold and sweet"}}},
      {"block-like elements set apart, inline ones not",
       Logical(u"<ar><k>w</k><def><gr>n</gr><deftext>a</deftext><ex>b</ex><i>c</i>d</def></ar>"),
       {{u"w", u"n a bcd"}}},
      {"text standing in the article itself is dropped",
       Logical(u"<ar><k>w</k>stray<def>m</def>stray</ar>"),
       {{u"w", u"m"}}},
      {"one record per headword, optional parts kept",
       Logical(u"<ar><k>colo<opt>u</opt>r</k><k>color</k><k> </k><def>m</def></ar>"),
       {{u"colour", u"m"}, {u"color", u"m"}}},
      {"no definition gives an empty meaning", Logical(u"<ar><k>w</k></ar>"), {{u"w", u""}}},
      {"headwords outside the articles give nothing",
       Logical(u"<abbreviations><abr_def><k>n</k> <v>noun</v></abr_def></abbreviations>"
               u"<ar><k>w</k><def>m</def></ar>"),
       {{u"w", u"m"}}},
      {"a comment with tags inside is passed over",
       Logical(u"<ar><k>w</k><def>a<!-- <b>x</b> </def></ar> -->b</def></ar>"),
       {{u"w", u"ab"}}},
      {"article pending at the end", Logical(u"<ar><k>w</k><def>m"), {{u"w", u"m"}}},
      {"a closing tag without a name is passed over",
       Logical(u"<ar><k>w</k><def>m</>n</></def></ar>"),
       {{u"w", u"mn"}}},
      {"single quotes and blanks around the sign",
       u"<xdxf format = 'logical'><ar><k>w</k><def>m</def></ar></xdxf>",
       {{u"w", u"m"}}},
      // The visual rules stay for every other root element.
      {"format=\"visual\"",
       u"<xdxf format=\"visual\"><ar><k>w</k>own<def>m</def></ar></xdxf>",
       {{u"w", u"own"}}},
      {"no format", u"<xdxf><ar><k>a</k><k>b</k>own<def>m</def></ar></xdxf>", {{u"ab", u"own"}}},
      {"another value",
       u"<xdxf format=\"logically\"><ar><k>w</k>own</ar></xdxf>",
       {{u"w", u"own"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Convert(c.source), c.records);
  }
}

// Every text of a logical article looks through the elements open in it, so
// their nesting is bounded: deeper is a fault that ends the walk before the
// article it lies in.
TEST(XdxfArticlesTest, LogicalArticlesNestedTooDeepAreAFault) {
  // levels counts the def elements inside the second article. Exactly kMaxXmlDepth of them pass
  // although xdxf and ar are open around them, so those two do not count towards the bound. One
  // more is the fault, and the record of the first article must survive it.
  const struct {
    int levels;
    WordMeanings records;
    std::string fault;
  } cases[] = {
      {kMaxXmlDepth, {{u"a", u"m"}, {u"w", u"x"}}, ""},
      {kMaxXmlDepth + 1,
       {{u"a", u"m"}},
       "XDXFファイルの 2 番目の記事 (ar) の中で要素の入れ子が深すぎます（1000 段を超えます）"},
      {200000,
       {{u"a", u"m"}},
       "XDXFファイルの 2 番目の記事 (ar) の中で要素の入れ子が深すぎます（1000 段を超えます）"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.levels);
    const std::u16string source = Logical(u"<ar><k>a</k><def>m</def></ar><ar><k>w</k>" +
                                          Nest(u"def", c.levels, u"x") + u"</ar><ar><k>z</k></ar>");
    cachedInput in;
    in.InitFromBytes(FirstPass(Utf8(source)));
    std::string csv("\xFF\xFE", 2);
    platform::StringWritableFile file(&csv);
    XDXFArticleCounts counts;
    {
      bufferedOutput out(&file);
      CancelFlag cancel;
      ProgressBar bar;
      // The call returns true even in the cases with a fault. The fault is handed over in counts,
      // so a caller that looks only at the return value would miss it.
      EXPECT_TRUE(ExtractXDXFArticles(in, cancel, bar, out, &counts));
    }
    EXPECT_EQ(counts.fault.message(), c.fault);
    // Without a fault the walk reaches z, which has no definition and gives a record with an empty
    // meaning. That record is taken off so that the list holds only the first two articles.
    WordMeanings records = testing::WordsAndMeanings(CsvEntries(csv));
    if (c.fault.empty()) records.pop_back();  // the last article's
    EXPECT_EQ(records, c.records);
  }
}

// A small dictionary as the current form of the standard writes it: senses
// nested in definitions, examples, synonyms by reference, two spellings of
// one headword, an abbreviation list and a comment.
TEST(XdxfArticlesTest, LogicalSampleDictionary) {
  std::string source = testing::ReadFileBytes(mrvtest::FixturePath("logical_sample.xdxf"));
  const std::u16string colour =
      u"n\r\nцвет\r\nкраска; water colour акварель\r\nv\r\nкрасить, раскрашивать";
  EXPECT_EQ(testing::WordsAndMeanings(CsvEntries(Articles(FirstPass(source)))),
            (WordMeanings{{u"colour", colour},
                          {u"color", colour},
                          {u"cat", u"кошка, кот\r\npussy, kitty (домашнее животное)"},
                          {u"dog", u"собака see also: cat"},
                          {u"\"quoted\" &amp; co", u"в кавычках"}}));
  EXPECT_EQ(GetXDXFFullNameFromBytes(source), u"English-Russian Sample Dictionary");
}

// Looks at the bytes themselves, because CsvEntries would hide the quoting. A record is four
// quoted fields ended by CR LF, the last two empty here; a CR LF inside a field stays as it is.
TEST(XdxfArticlesTest, QuotationMarksDoubledAndNothingElseChanged) {
  std::string csv = Articles(FirstPass(Utf8(u"<ar><k>say \"hi\"</k>a\r\n\"b\"</ar>")));
  EXPECT_EQ(csv.substr(2),
            platform::Utf16LeBytes(u"\"say \"\"hi\"\"\",\"a\r\n\"\"b\"\"\",\"\",\"\"\r\n"));
}

// The reader skips leading blanks, takes the name up to the next blank or closing bracket, and
// leaves the position behind that bracket, dropping attributes on the way. Tab and line feed do
// not end a name. If the bracket never comes, the name is still given and the position is at the
// end.
TEST(XdxfArticlesTest, TagNames) {
  struct Case {
    std::u16string text;  // what follows the "<"
    std::u16string name;
    std::u16string rest;  // what the position is left at
  };
  const Case cases[] = {
      {u"k>x", u"k", u"x"},
      {u"/ar>x", u"/ar", u"x"},
      {u"  k  >x", u"k", u"x"},
      {u"ar id=\"1\" >x", u"ar", u"x"},
      {u"?xml version=\"1.0\"?>x", u"?xml", u"x"},
      {u"br/>x", u"br/", u"x"},
      {u"a\tb\n>x", u"a\tb\n", u"x"},
      {u">x", u"", u"x"},
      {u"never closed", u"never", u""},
  };
  for (const auto& c : cases) {
    cachedInput in;
    in.InitFromBytes(platform::Utf16LeBytes(c.text));
    // Positions count bytes from 1. For k and its bracket, two characters of 2 bytes are consumed,
    // so pos goes from 1 to 5 and substr(4) is the x left over.
    int64_t pos = 1;
    EXPECT_EQ(ReadXDXFTagName(in, pos), c.name);
    EXPECT_EQ(platform::Utf16LeBytes(c.rest), in.view().substr(static_cast<size_t>(pos - 1)));
  }
}

// Each case goes through both decoders, for short texts and for whole files, which must agree
// here. The lead byte alone sets the length: C3 followed by 41 takes the low six bits of 41
// unchecked and gives 3 * 64 + 1, which is C1 hex. Sequences of four to six bytes are consumed
// whole and become one question mark.
TEST(XdxfUtf8Test, LeadBytesDecideTheSequence) {
  struct Case {
    const char* name;
    std::string bytes;
    std::u16string text;
  };
  // Literals are split before a letter such as a because a hex escape takes in every hex digit
  // that follows; joined, 80 and a would be one escape too large for a char.
  const Case cases[] = {
      {"ASCII", "Az", u"Az"},
      {"two bytes", "\xC3\xA9", u"é"},
      {"three bytes", "\xE3\x81\x82", u"あ"},
      {"four bytes",
       "\xF0\x9F\x98\x80"
       "a",
       u"?a"},
      {"five bytes",
       "\xF8\x80\x80\x80\x80"
       "a",
       u"?a"},
      {"six bytes",
       "\xFC\x80\x80\x80\x80\x80"
       "a",
       u"?a"},
      {"continuation not checked",
       "\xC3"
       "A",
       u"\u00C1"},
      {"overlong form", "\xE0\x80\xAF", u"/"},
      {"encoded surrogate", std::string("\xED\xA0\x80", 3), std::u16string(1, u'\xD800')},
      {"byte-order mark",
       "\xEF\xBB\xBF"
       "a",
       u"\uFEFFa"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DecodeUTF8Bytes(c.bytes), c.text);
    Utf8PassResult r;
    EXPECT_EQ(FirstPass(c.bytes, &r), "\xFF\xFE" + platform::Utf16LeBytes(c.text));
    EXPECT_EQ(r.invalidAt, -1);
  }
}

// None of these bytes can start a character. The stage for files keeps what came before and
// reports the offset counted from 0, here 2, just after ab.
TEST(XdxfUtf8Test, InvalidLeadByteEndsTheDecoding) {
  for (std::string bad : {"\x80", "\xBF", "\xC0", "\xC1", "\xFE", "\xFF"}) {
    SCOPED_TRACE(::testing::PrintToString(bad));
    Utf8PassResult r;
    EXPECT_EQ(FirstPass("ab" + bad + "cd", &r), "\xFF\xFE" + platform::Utf16LeBytes(u"ab"));
    EXPECT_EQ(r.invalidAt, 2);
    EXPECT_EQ(r.invalidByte, static_cast<uint8_t>(bad[0]));
    // In a short text the whole result goes.
    EXPECT_EQ(DecodeUTF8Bytes("ab" + bad + "cd"), u"");
  }
}

// E3 81 lacks the third byte of its sequence. Read as zero, it gives 3 * 4096 + 1 * 64 + 0, which
// is 3040 hex, the character the first check expects.
TEST(XdxfUtf8Test, SequenceCutShortByTheEnd) {
  // In the source the missing bytes read as zero; in a name the character
  // becomes "?".
  EXPECT_EQ(FirstPass("a\xE3\x81"), "\xFF\xFE" + platform::Utf16LeBytes(u"a\u3040"));
  EXPECT_EQ(DecodeUTF8Bytes("a\xE3\x81"), u"a?");
}

TEST(XdxfUtf8Test, LongSourceIsDecodedWholeAndTheBarReachesHalf) {
  std::string source;
  std::u16string text;
  // Each round adds 12 bytes of UTF-8 and 9 UTF-16 units, so 720000 bytes go in and 1080000 come
  // out after the mark. Sequences of one, two and three bytes are mixed, so one split wrongly
  // would show.
  for (int i = 0; i < 60000; ++i) {
    source += "<k>é中</k>";
    text += u"<k>é中</k>";
  }
  std::string utf16;
  platform::StringWritableFile file(&utf16);
  ProgressBar bar;
  CancelFlag cancel;
  {
    bufferedOutput out(&file);
    EXPECT_EQ(ConvertUTF8ToUTF16(source, cancel, bar, out).invalidAt, -1);
  }
  EXPECT_EQ(utf16, "\xFF\xFE" + platform::Utf16LeBytes(text));
  // Decoding fills only the first half of the bar; the run of the whole operation in XdxfStep1Test
  // ends with it full.
  EXPECT_EQ(bar.FillWidth(), bar.FrameWidth() / 2);

  cancel.Set();
  std::string cut;
  // Declared before out and so destroyed after it, since locals go in reverse order: the writer
  // must not outlive the file it points to.
  platform::StringWritableFile cutFile(&cut);
  bufferedOutput out(&cutFile);
  EXPECT_TRUE(ConvertUTF8ToUTF16(source, cancel, bar, out).cancelled);
}

// The name is the text between the first full_name tag and the end tag after it, with references
// left undecoded. A missing end or an undecodable byte gives an empty name rather than a part of
// it. title and full_title serve only in a logical file, and full_name goes before them.
TEST(XdxfHeaderTest, FullName) {
  struct Case {
    std::string file;
    std::u16string name;
  };
  const Case cases[] = {
      {Utf8(u"<xdxf><full_name>Русско-английский словарь</full_name>"),
       u"Русско-английский словарь"},
      {"<full_name>My Dict 1.5</full_name><full_name>Other</full_name>", u"My Dict 1.5"},
      {"<full_name>A &amp; B</full_name>", u"A &amp; B"},
      {"<full_name></full_name>", u""},
      {"<full_name>no end", u""},
      {"</full_name><full_name>x", u""},
      {"<xdxf><description>x</description>", u""},
      {"<full_name>bad \xFF byte</full_name>", u""},
      // A logical file names itself in full_title, else title.
      {"<xdxf format=\"logical\"><title>T</title><full_title>Full</full_title>", u"Full"},
      {"<xdxf format=\"logical\"><title>T</title>", u"T"},
      {"<xdxf format=\"logical\"><full_name>N</full_name><full_title>F</full_title>", u"N"},
      {"<xdxf><title>T</title><full_title>Full</full_title>", u""},
      {"", u""},
  };
  for (const auto& c : cases) EXPECT_EQ(GetXDXFFullNameFromBytes(c.file), c.name) << c.file;
}

// Each side has three outcomes: a known code sets its number, an attribute not found gives 1111,
// and an unknown code leaves the caller's value. GER is known but DEU is not, so the last value
// there stays 1028.
TEST(XdxfHeaderTest, LanguagePresets) {
  struct Case {
    const char* file;
    int32_t word, meaning;
  };
  const Case cases[] = {
      {"<xdxf lang_from=\"ENG\" lang_to=\"RUS\" format=\"visual\">", 1033, 1049},
      {"<xdxf lang_from=\"eng\" lang_to=\"rus\">", 1033, 1049},
      {"<xdxf lang_from=\"GER\" lang_to=\"FRE\">", 1031, 1036},
      {"<xdxf lang_to=\"RUS\">", 1111, 1049},                       // no lang_from
      {"<xdxf lang_from=\"RUS\">", 1049, 1111},                     // no lang_to
      {"<xdxf lang_to=\"RUS\" lang_from=\"GER\">", 1111, 1049},     // from after to: not seen
      {"<xdxf lang_from=\"XYZ\" lang_to=\"DEU\">", 2052, 1028},     // unknown codes: presets kept
      {"<xdxf lang_from = \"ENG\" lang_to= \"JPN\">", 1033, 1041},  // up to the next quote
      {"<xdxf llang_from=\"ENG\" lang_to=\"RUS\">", 1111, 1049},    // the doubled l breaks it
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    int32_t word = 2052, meaning = 1028;
    ApplyXDXFLanguageCodes(ScanXDXFLanguageCodes(c.file), word, meaning);
    EXPECT_EQ(word, c.word);
    EXPECT_EQ(meaning, c.meaning);
  }
}

TEST(XdxfHeaderTest, FileReadsAndMissingFile) {
  testing::TestFolder folder;
  std::string path = folder.Write(
      "dict.xdxf", "<xdxf lang_from=\"FRE\" lang_to=\"ENG\"><full_name>Le dico</full_name>");
  int32_t word = 1033, meaning = 1041;
  EXPECT_TRUE(ReadXDXFLanguages(path, word, meaning));
  EXPECT_EQ(word, 1036);
  EXPECT_EQ(meaning, 1033);
  EXPECT_EQ(GetXDXFFullName(path), u"Le dico");

  // The first call has overwritten both, so they are set again; finding them unchanged afterwards
  // shows that the failed call wrote nothing.
  word = 1033, meaning = 1041;
  EXPECT_FALSE(ReadXDXFLanguages(folder.File("none.xdxf"), word, meaning));
  EXPECT_EQ(word, 1033);
  EXPECT_EQ(meaning, 1041);
  EXPECT_EQ(GetXDXFFullName(folder.File("none.xdxf")), u"");
}

class XdxfStep1Test : public ::testing::Test {
 protected:
  testing::TestFolder folder;  // also the temporary folder
  CancelFlag cancel;
  ProgressBar bar;
  RecordingMessageSink messages;
  // Must stay below the three members it is built from, because members are initialised in the
  // order of their declaration.
  Step1Context ctx{cancel, bar, messages};

  // Creates out.csv empty before the run, so that the tests of failing runs can tell that the
  // operation deleted it and not merely that it never made one.
  Step1Request Request(const std::string& source) {
    Step1Request r;
    r.mode = kOpXdxf;
    r.inPath = folder.Write("dict.xdxf", source);
    r.csvPath = folder.Write("out.csv", "");
    return r;
  }
};

TEST_F(XdxfStep1Test, ConvertsAndLeavesNoTemporaryFile) {
  Step1Request r = Request("<xdxf><ar><k>a</k>m</ar></xdxf>");
  ASSERT_EQ(FindStep1Operation(kOpXdxf), &opeXDXF);
  EXPECT_TRUE(ShownLikeTheRun(ctx, opeXDXF(ctx, r)));
  EXPECT_EQ(testing::WordsAndMeanings(CsvEntries(testing::ReadFileBytes(r.csvPath))),
            (WordMeanings{{u"a", u"m"}}));
  EXPECT_TRUE(messages.shown.empty());
  EXPECT_EQ(bar.FillWidth(), bar.FrameWidth());
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"dict.xdxf", "out.csv"}));
}

// Two articles of 18 bytes put C0 at offset 36. With the third article and 1000 blanks the source
// has 1055 bytes, so 1019 are lost from the bad byte on, about 97 percent. The operation still
// succeeds; the loss is told in a single message.
TEST_F(XdxfStep1Test, InvalidByteWarnsWithItsPositionAndKeepsWhatCameBefore) {
  std::string source = "<ar><k>a</k>m</ar><ar><k>b</k>n</ar>\xC0<ar><k>c</k>o</ar>";
  source += std::string(1000, ' ');
  Step1Request r = Request(source);
  EXPECT_TRUE(ShownLikeTheRun(ctx, opeXDXF(ctx, r)));
  EXPECT_EQ(testing::WordsAndMeanings(CsvEntries(testing::ReadFileBytes(r.csvPath))),
            (WordMeanings{{u"a", u"m"}, {u"b", u"n"}}));
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_NE(messages.shown[0].find("位置 36 "), std::string::npos) << messages.shown[0];
  EXPECT_NE(messages.shown[0].find("0xC0"), std::string::npos);
  EXPECT_NE(messages.shown[0].find("1019 バイト"), std::string::npos);
  EXPECT_NE(messages.shown[0].find("約97%"), std::string::npos);
}

// The flag is already set when the operation starts. It returns false without a message, and even
// the out.csv that existed beforehand is gone.
TEST_F(XdxfStep1Test, CancelDeletesTheCsvAndTemporaryFiles) {
  Step1Request r = Request("<ar><k>a</k>m</ar>");
  cancel.Set();
  EXPECT_FALSE(ShownLikeTheRun(ctx, opeXDXF(ctx, r)));
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"dict.xdxf"}));
  EXPECT_TRUE(messages.shown.empty());
}

// The 5000 def elements need no end tags, since the walk stops inside them. Unlike an invalid
// byte, which keeps the earlier records, this fault fails the operation and leaves no CSV.
TEST_F(XdxfStep1Test, NestingTooDeepEndsTheImportWithItsMessage) {
  std::string deep;
  for (int i = 0; i < 5000; ++i) deep += "<def>";
  Step1Request r = Request("<xdxf format=\"logical\"><ar><k>w</k>" + deep + "x</ar></xdxf>");
  EXPECT_FALSE(ShownLikeTheRun(ctx, opeXDXF(ctx, r)));
  EXPECT_EQ(messages.shown, std::vector<std::string>{"XDXFファイルの 1 番目の記事 (ar) "
                                                     "の中で要素の入れ子が深すぎます（1000 "
                                                     "段を超えます）"});
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"dict.xdxf"}));
}

// Request still writes an empty dict.xdxf; only the path is turned to a file that does not exist,
// and the message has to name that file.
TEST_F(XdxfStep1Test, UnreadableSourceIsReported) {
  Step1Request r = Request("");
  r.inPath = folder.File("gone.xdxf");
  EXPECT_FALSE(ShownLikeTheRun(ctx, opeXDXF(ctx, r)));
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_NE(messages.shown[0].find("gone.xdxf"), std::string::npos);
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"dict.xdxf"}));
}

}  // namespace
}  // namespace mrv
