/*
 * Checks how dictionary markup becomes plain text and how a language is guessed from sample words.
 * MarkupToText takes HTML and Pango by different white-space rules, and XdxfFieldText adds rules
 * of its own about which elements are shown; all three write line breaks as CR LF. ScriptTally is
 * a separate path: it collects texts through Add and then answers with a Windows locale number,
 * where 0 means no guess.
 */
#include "importers/markup_text.h"

#include <gtest/gtest.h>

#include "importers/script_language.h"
#include "importers/stardict_article.h"

namespace mrv {
namespace {

TEST(MarkupTextTest, HtmlAsAReaderSeesIt) {
  struct Case {
    const char* markup;
    const char* text;
  };
  // Block ends and starts that meet make one break, so two closing div tags before c give a single
  // new line, and four br tags shrink to one empty line. Table cells are parted by a space, rows
  // by a break. Unknown entities and a < that opens no tag stay as typed, while code points 0,
  // D800 and 110000 become U+FFFD. An unclosed script swallows the rest.
  const Case cases[] = {
      {"<b>bold</b> and <i>it</i>", "bold and it"},
      {"one<br>two<BR/>three", "one\r\ntwo\r\nthree"},
      {"<p>first</p><p>second</p>", "first\r\nsecond"},
      {"<div>a<div>b</div></div>c", "a\r\nb\r\nc"},
      {"x<br><br><br><br>y", "x\r\n\r\ny"},  // never more than one empty line
      {"<ul><li>one</li><li>two</li></ul>", "one\r\ntwo"},
      {"a   \n\t b", "a b"},
      {"<pre>keep\n  this</pre>", "keep\r\n  this"},
      {"&lt;&amp;&gt; &quot;q&quot; &eacute;&#233;&#xE9; &euro; &nosuch; & alone",
       "<&> \"q\" ééé € &nosuch; & alone"},
      {"&#0; &#xD800; &#x110000;", "\xEF\xBF\xBD \xEF\xBF\xBD \xEF\xBF\xBD"},
      {"see<img src=\"a.png\" alt=\"picture\">this", "seethis"},
      {"a<script>if (x < 1) document.write('<b>no</b>')</script>b", "ab"},
      {"a<STYLE>p { color: red }</STYLE>b<!-- comment <b> -->c", "abc"},
      {"<script>never closed", ""},
      {"1 < 2 and 3<4", "1 < 2 and 3<4"},
      {"<table><tr><td>a</td><td>b</td></tr><tr><td>c</td></tr></table>", "a b\r\nc"},
      {"  <p>  padded  </p>  ", "padded"},
  };
  for (const Case& c : cases) EXPECT_EQ(MarkupToText(c.markup, Markup::kHtml), c.text) << c.markup;
}

TEST(MarkupTextTest, PangoKeepsItsWhiteSpace) {
  // Only the white space at both ends goes; the empty line, the indent and the double space inside
  // stay. A bare LF becomes CR LF, and the next check shows that an existing CR LF is not doubled.
  EXPECT_EQ(MarkupToText("\n    <b>word</b>\n\n  <i>x</i>  y\n", Markup::kPango),
            "word\r\n\r\n  x  y");
  EXPECT_EQ(MarkupToText("<span size=\"large\">a &amp; b</span>\r\nc", Markup::kPango),
            "a & b\r\nc");
}

TEST(MarkupTextTest, XdxfFieldsByTheLogicalRules) {
  // The tr element is dropped with its text, and the spaces on either side of it become one. The k
  // element stays.
  EXPECT_EQ(XdxfFieldText("<k>w</k> <tr>trans</tr> <abr>n.</abr> text<br/>more &amp; more"),
            "w n. text\r\nmore & more");
  EXPECT_EQ(XdxfFieldText("<def>one</def><def>two</def>"), "one\r\ntwo");
}

TEST(ScriptLanguageTest, GuessesFromTheScripts) {
  struct Case {
    const char* name;
    std::vector<const char*> texts;
    bool headwords;
    int32_t lcid;
  };
  // Kana anywhere in the list makes kanji-only words such as 東京 Japanese; without kana they count
  // as Chinese, 2052. The flag says whether the texts are headwords or meanings.
  const Case cases[] = {
      {"kana", {"たべる", "食べる", "日本", "東京"}, true, 1041},
      {"kanji only", {"中国", "北京", "学习", "汉字"}, true, 2052},
      {"hangul", {"한국어", "사전"}, true, 1042},
      {"cyrillic", {"кошка", "собака"}, true, 1049},
      {"ukrainian", {"їжак", "кіт", "собака"}, true, 1058},
      {"greek", {"αλφα", "βήτα"}, true, 1032},
      {"arabic", {"كتاب"}, true, 1025},
      {"hebrew", {"ספר"}, true, 1037},
      {"thai", {"ภาษาไทย"}, true, 1054},
      {"german", {"Straße", "Mädchen", "gehen", "über"}, true, 1031},
      {"french", {"élève", "œuvre", "être", "garçon"}, true, 1036},
      {"spanish", {"niño", "año", "mañana"}, true, 3082},
      {"czech", {"řeka", "město", "kůň"}, true, 1029},
      {"polish", {"łódź", "gęś", "źródło"}, true, 1045},
      {"plain latin", {"house", "tree", "water"}, true, 1033},
      // Meanings: English text quoting a Japanese headword is English.
      {"english meaning with kana",
       {"あした: tomorrow, the day after today, in the near future"},
       false,
       1033},
      {"japanese meaning", {"明日のこと。翌日。"}, false, 1041},
      {"nothing", {"123", "!?"}, true, 0},
  };
  // A loanword among many English words does not make them French.
  std::vector<const char*> english(60, "house");
  english[30] = "café";
  std::vector<Case> all(std::begin(cases), std::end(cases));
  all.push_back({"a loanword among english", english, true, 1033});
  for (const Case& c : all) {
    // A tally adds up what it is given, so each case needs a new one.
    ScriptTally tally;
    for (const char* t : c.texts) tally.Add(t);
    EXPECT_EQ(tally.GuessLocale(c.headwords), c.lcid) << c.name;
  }
}

}  // namespace
}  // namespace mrv
