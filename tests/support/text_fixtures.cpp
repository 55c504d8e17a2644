/*
 * Builds dictionary sources in memory, in four layouts, together with the records an importer must
 * get from them. The builders add an entry's text and its record in the same loop pass, so the two
 * stay in step and in file order. The two Shift_JIS builders share PdicEntry, which varies entries
 * by what divides their number; the two XDXF builders write their own markup. The text is encoded
 * once, at the end. Nothing is random, so the same count gives the same bytes.
 */
#include "tests/support/text_fixtures.h"

#include "tests/support/text_import_support.h"

namespace mrv::testing {
namespace {

const char16_t* const kWords[] = {u"abandon", u"ability", u"absent",  u"accept", u"account",
                                  u"across",  u"action",  u"address", u"admire", u"advice",
                                  u"afford",  u"agree",   u"airport", u"allow",  u"amount"};
// Parallel to kWords: the length of kWords indexes both, so a word added there needs its meaning
// at the same place here.
const char16_t* const kMeanings[] = {u"捨てる",     u"能力",     u"不在の", u"受け入れる", u"口座",
                                     u"横切って",   u"行動",     u"住所",   u"称賛する",   u"助言",
                                     u"余裕がある", u"同意する", u"空港",   u"許す",       u"量"};
// Indexed by its own length, 10 against the 15 of kWords, so a word meets the same translation
// again only after 30 articles.
const char16_t* const kRussian[] = {u"кошка", u"собака", u"дом", u"вода", u"книга",
                                    u"окно",  u"город",  u"лес", u"море", u"стол"};

std::u16string Number(int i) {
  std::string digits = std::to_string(i);
  return std::u16string(digits.begin(), digits.end());
}

// One entry: the text as written in the file and the record it must give.
struct Written {
  std::u16string headword, translation;  // file text
  CsvEntry record;
};

// The rules run in order and a later one overwrites what an earlier one set, so a new rule must
// set or clear each field it affects, the sample included. Entry 35 meets the rules for 5 and 7:
// the first gives it an example, the second replaces the translation and clears the sample again.
Written PdicEntry(int i) {
  const int n = sizeof kWords / sizeof kWords[0];
  Written w;
  std::u16string word = std::u16string(kWords[i % n]) + u" " + Number(i);
  std::u16string meaning = kMeanings[i % n];
  w.headword = word;
  w.translation = meaning;
  w.record = {word, meaning, u"", u""};
  if (i % 5 == 0) {
    w.translation = meaning + u" / This is example " + Number(i) + u".";
    w.record.sample = u"This is example " + Number(i) + u".";
  }
  if (i % 7 == 0) {
    w.translation = meaning + u" \\ 【派生】" + meaning + u"こと";
    w.record.meaning = meaning + u"\n【派生】" + meaning + u"こと";
    w.record.sample.clear();
  }
  // Quotation marks are part of the headword, without any escaping: entry 11 is say "agree 11" in
  // the file and in the record.
  if (i % 11 == 0) {
    w.headword = u"say \"" + word + u"\"";
    w.record.word = w.headword;
  }
  if (i % 13 == 0) {
    // 表, ソ and 能 end in the byte 0x5C.
    w.translation = u"表示・ソフト・能力 \\ " + meaning;
    w.record.meaning = u"表示・ソフト・能力\n" + meaning;
    w.record.sample.clear();
  }
  // With two separators the last one starts the example and the earlier one stays in the meaning:
  // entry 17 gives the meaning "不在の / 別義" and the sample "used in sentence 17".
  if (i % 17 == 0) {
    w.translation = meaning + u" / 別義 / used in sentence " + Number(i);
    w.record.meaning = meaning + u" / 別義";
    w.record.sample = u"used in sentence " + Number(i);
  }
  // Comes last so that it wins over the rules above: entry 95, a multiple of 5 and 19, loses its
  // example as well.
  if (i % 19 == 0) {
    w.translation.clear();
    w.record.meaning.clear();
    w.record.sample.clear();
  }
  return w;
}

}  // namespace

SourceFixture GeneTwoLineFixture(int entries) {
  SourceFixture f;
  std::u16string text =
      u"*** GENE-style English-Japanese test dictionary, rev. 1 ***\r\n"
      u"このファイルはテスト用に作成した辞書です\r\n";
  // The result thus holds one record more than `entries`, and entry i is records[i].
  f.records.push_back({u"*** GENE-style English-Japanese test dictionary, rev. 1 ***",
                       u"このファイルはテスト用に作成した辞書です", u"", u""});
  for (int i = 1; i <= entries; ++i) {
    Written w = PdicEntry(i);
    if (i % 29 == 0) {
      // A headword line with " / " keeps it in the headword.
      w.headword += u" / either";
      w.record.word = w.headword;
    }
    // An empty translation still gets its line end. Without that blank line the pairs after entry
    // 19 would shift by one line.
    text += w.headword + u"\r\n" + w.translation + u"\r\n";
    f.records.push_back(w.record);
  }
  f.bytes = Sjis(text);
  return f;
}

SourceFixture PdicOneLineFixture(int entries) {
  SourceFixture f;
  std::u16string text;
  for (int i = 1; i <= entries; ++i) {
    Written w = PdicEntry(i);
    // Goes into the text but not into the records: the conversion has to pass over it.
    if (i % 31 == 0) text += u"-- a comment line without the separator --\r\n";
    if (i % 37 == 0) {
      // An example separator before the headword separator is headword.
      w.headword = u"either / or " + Number(i);
      w.record.word = w.headword;
    }
    text += w.headword + u" /// " + w.translation;
    if (i < entries) text += u"\r\n";
    f.records.push_back(w.record);
  }
  f.bytes = Sjis(text);
  return f;
}

SourceFixture VisualXdxfFixture(int articles) {
  SourceFixture f;
  std::u16string text =
      u"\uFEFF<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n"
      u"<!DOCTYPE xdxf SYSTEM \"http://xdxf.sourceforge.net/xdxf_lousy.dtd\">\n"
      u"<xdxf lang_from=\"ENG\" lang_to=\"RUS\" format=\"visual\">\n"
      u"<full_name>" +
      std::u16string(kVisualXdxfFullName) +
      u"</full_name>\n"
      u"<description>Test data &amp; nothing else. Copyright: none.</description>\n"
      u"<abbreviations>\n"
      u"<abr_def><k>n.</k> <v>существительное</v></abr_def>\n"
      u"<abr_def><k>v.</k> <v>глагол</v></abr_def>\n"
      u"</abbreviations>\n";
  const int n = sizeof kWords / sizeof kWords[0];
  const int r = sizeof kRussian / sizeof kRussian[0];
  for (int i = 1; i <= articles; ++i) {
    std::u16string word = std::u16string(kWords[i % n]) + Number(i);
    std::u16string ru = kRussian[i % r];
    CsvEntry e{word, u"", u"", u""};
    switch (i % 6) {
      case 0:  // transcription and abbreviation dropped, the text kept
        text += u"<ar><k>" + word + u"</k> <tr>ˈwɜːd</tr>\n<abr>n.</abr> " + ru + u"</ar>\n";
        // Three pieces of white space survive: the space after </k>, the line end after </tr> and
        // the space after </abr>.
        e.meaning = u" \n " + ru;
        break;
      case 1:  // a line break element ends the article's own text
        text += u"<ar><k>" + word + u"</k>\n1) " + ru + u"<br/>2) ещё</ar>\n";
        e.meaning = u"\n1) " + ru;
        break;
      case 2:  // two headwords, an example and a reference
        text += u"<ar><k>" + word + u"</k><k>-s</k>\n" + ru + u"; <ex>an example</ex> см. <kref>" +
                word + u"x</kref></ar>\n";
        // The two headwords are joined with nothing between them: article 2 becomes "absent2-s".
        e.word = word + u"-s";
        // The two spaces stood before and after <ex>; the example between them is dropped, and so
        // is the text of <kref>.
        e.meaning = u"\n" + ru + u";  см. ";
        break;
      case 3:  // quotation marks and entities kept as written
        text += u"<ar><k>" + word + u" &amp; co</k>\n\"" + ru + u"\" &lt;разг.&gt;</ar>\n";
        e.word = word + u" &amp; co";
        e.meaning = u"\n\"" + ru + u"\" &lt;разг.&gt;";
        break;
      case 4:  // CR LF line ends inside the article
        text += u"<ar>\r\n<k>" + word + u"</k>\r\n" + ru + u"\r\n</ar>\r\n";
        // The line end before <k> counts as well as the one after </k>, hence two in front of the
        // text.
        e.meaning = u"\r\n\r\n" + ru + u"\r\n";
        break;
      default:  // a character beyond U+FFFF
        text += u"<ar><k>" + word + u"</k>\n" + ru + u" \U0001F431</ar>\n";
        // One question mark for the whole character, although it takes two UTF-16 units.
        e.meaning = u"\n" + ru + u" ?";
    }
    f.records.push_back(e);
  }
  // An empty headword gives no record, so this article is absent from f.records.
  text += u"<ar><k></k>no headword</ar>\n</xdxf>\n";
  f.bytes = Utf8(text);
  return f;
}

SourceFixture LogicalXdxfFixture(int articles) {
  SourceFixture f;
  std::u16string text =
      u"<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n"
      u"<xdxf lang_from=\"ENG\" lang_to=\"RUS\" format=\"logical\" revision=\"033\">\n"
      u"    <meta_info>\n"
      u"        <title>EN-RU test</title>\n"
      u"        <full_title>English-Russian logical test dictionary</full_title>\n"
      u"        <description>Made for the tests.</description>\n"
      u"    </meta_info>\n"
      u"    <lexicon>\n";
  const int n = sizeof kWords / sizeof kWords[0];
  const int r = sizeof kRussian / sizeof kRussian[0];
  for (int i = 1; i <= articles; ++i) {
    std::u16string word = std::u16string(kWords[i % n]) + Number(i);
    text +=
        u"        <ar>\n"
        u"            <k>" +
        word +
        u"</k>\n"
        u"            <def><gr>n.</gr><deftext>" +
        std::u16string(kRussian[i % r]) +
        u"</deftext></def>\n"
        u"        </ar>\n";
    // The file has no space between </gr> and <deftext>, so the one after "n." must come from the
    // conversion, while the indentation is left out. Article 1 gives "ability1" and "n. собака".
    f.records.push_back({word, u"n. " + std::u16string(kRussian[i % r]), u"", u""});
  }
  text += u"    </lexicon>\n</xdxf>\n";
  f.bytes = Utf8(text);
  return f;
}

}  // namespace mrv::testing
