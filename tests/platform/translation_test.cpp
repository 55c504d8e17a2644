// The messages' language as the locale's variables choose it, the English
// catalogue as built from po/en.po, and Tr/Format over them.
#include "platform/translation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <set>
#include <string>

#include "platform/message_catalogue.h"
#include "tests/support/mo_writer.h"
#include "tests/support/text_import_support.h"

namespace mrv {
namespace {

const std::string kBuiltCatalogue = MRV_BUILD_LOCALEDIR "/en/LC_MESSAGES/mrvtool.mo";

TEST(MessageLanguageTest, TheLocaleVariablesInGettextsOrder) {
  constexpr auto ja = MessageLanguage::kJapanese, en = MessageLanguage::kEnglish;
  struct Case {
    const char *lcAll, *lcMessages, *lang, *language;
    MessageLanguage expected;
  };
  const Case cases[] = {
      {nullptr, nullptr, nullptr, nullptr, en},  // nothing set: the C locale
      {"", "", "", "", en},
      {nullptr, nullptr, "C", nullptr, en},
      {nullptr, nullptr, "POSIX", nullptr, en},
      {nullptr, nullptr, "C.UTF-8", nullptr, en},
      {nullptr, nullptr, "ja_JP.UTF-8", nullptr, ja},
      {nullptr, nullptr, "ja_JP.eucJP", nullptr, ja},
      {nullptr, nullptr, "ja", nullptr, ja},
      {nullptr, nullptr, "en_US.UTF-8", nullptr, en},
      {nullptr, nullptr, "de_DE.UTF-8", nullptr, en},
      {nullptr, nullptr, "jv_ID.UTF-8", nullptr, en},        // Javanese is not Japanese
      {"en_US.UTF-8", nullptr, "ja_JP.UTF-8", nullptr, en},  // LC_ALL first
      {"ja_JP.UTF-8", "en_US.UTF-8", "en_US.UTF-8", nullptr, ja},
      {"", "ja_JP.UTF-8", "en_US.UTF-8", nullptr, ja},  // then LC_MESSAGES
      {nullptr, "C", "ja_JP.UTF-8", nullptr, en},
      // LANGUAGE: its first entry in a language we have, unless the locale is C.
      {nullptr, nullptr, "ja_JP.UTF-8", "en_US:en", en},
      {nullptr, nullptr, "de_DE.UTF-8", "fr:ja:en", ja},
      {nullptr, nullptr, "ja_JP.UTF-8", "fr:de", ja},
      {nullptr, nullptr, "C", "ja", en},
      {nullptr, nullptr, nullptr, "ja", en},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MessageLanguageFromLocale(c.lcAll, c.lcMessages, c.lang, c.language), c.expected)
        << (c.lcAll ? c.lcAll : "-") << " " << (c.lcMessages ? c.lcMessages : "-") << " "
        << (c.lang ? c.lang : "-") << " " << (c.language ? c.language : "-");
  }
}

TEST(FormatTest, NumberedPlacesInAnyOrder) {
  EXPECT_EQ(Format("ファイル「{1}」が見つかりません。", "a.txt"),
            "ファイル「a.txt」が見つかりません。");
  EXPECT_EQ(Format("{2} of {1}", 10, std::string("3")), "3 of 10");
  EXPECT_EQ(Format("{1}{1}", "x"), "xx");
  EXPECT_EQ(Format("{1} bytes", int64_t{-1}), "-1 bytes");
  // Values are put in as they are: a place in a value is not filled again.
  EXPECT_EQ(Format("{1} {2}", "{2}", "b"), "{2} b");
  // Braces that are no place, or name a value not given, stay.
  EXPECT_EQ(Format("{} {0} {x} {3} {1", "a"), "{} {0} {x} {3} {1");
  EXPECT_EQ(Format("{1}", ""), "");
}

// Each test leaves the messages in Japanese, as the other suites expect.
class TranslationTest : public ::testing::Test {
 protected:
  void TearDown() override { SetMessageLanguage(MessageLanguage::kJapanese, {}); }
  testing::TestFolder folder_;
};

TEST_F(TranslationTest, JapaneseUntilAFrontEndChooses) {
  EXPECT_EQ(CurrentMessageLanguage(), MessageLanguage::kJapanese);
  const char* text = "処理を中止しました";
  EXPECT_EQ(Tr(text), text);  // the text itself, not a copy
}

TEST_F(TranslationTest, EnglishFromTheFirstSoundCatalogue) {
  const std::string broken = folder_.Write("broken.mo", "\xde\x12\x04\x95 short");
  const std::string good = folder_.Write(
      "en.mo", testing::MoBytes(testing::SortedWithHeader({{"処理を中止しました", "Cancelled."}})));
  ASSERT_TRUE(
      SetMessageLanguage(MessageLanguage::kEnglish, {folder_.File("missing.mo"), broken, good}));
  EXPECT_EQ(CurrentMessageLanguage(), MessageLanguage::kEnglish);
  EXPECT_STREQ(Tr("処理を中止しました"), "Cancelled.");
  const char* untranslated = "未訳のテキスト";
  EXPECT_EQ(Tr(untranslated), untranslated);
  // Back to Japanese: the catalogue's texts handed out stay readable.
  const char* english = Tr("処理を中止しました");
  SetMessageLanguage(MessageLanguage::kJapanese, {});
  EXPECT_STREQ(Tr("処理を中止しました"), "処理を中止しました");
  EXPECT_STREQ(english, "Cancelled.");
}

TEST_F(TranslationTest, NoSoundCatalogueLeavesTheJapaneseTexts) {
  const std::string broken = folder_.Write("broken.mo", std::string(64, '\0'));
  EXPECT_FALSE(SetMessageLanguage(MessageLanguage::kEnglish, {folder_.File("missing.mo"), broken}));
  EXPECT_EQ(CurrentMessageLanguage(), MessageLanguage::kJapanese);
  EXPECT_STREQ(Tr("処理を中止しました"), "処理を中止しました");
}

std::multiset<std::string> Places(std::string_view text) {
  static const std::regex place(R"(\{[1-9]\})");
  std::multiset<std::string> found;
  const std::string s(text);
  for (auto it = std::sregex_iterator(s.begin(), s.end(), place); it != std::sregex_iterator();
       ++it)
    found.insert(it->str());
  return found;
}

// The catalogue the build made from po/en.po: every text translated, with
// the same numbered places and the same kind of line breaks. (That every
// marked text of the sources is in po/en.po is the po.* tests' part.)
TEST_F(TranslationTest, TheBuiltEnglishCatalogueKeepsEveryPlace) {
  auto catalogue = platform::MessageCatalogue::FromFile(kBuiltCatalogue);
  ASSERT_TRUE(catalogue) << kBuiltCatalogue;
  ASSERT_GT(catalogue->size(), 100u);
  for (size_t i = 0; i < catalogue->size(); ++i) {
    const std::string_view original = catalogue->Original(i), english = catalogue->Translation(i);
    if (original.empty()) continue;  // the header
    EXPECT_FALSE(english.empty()) << original;
    EXPECT_EQ(Places(english), Places(original)) << original << "\n" << english;
    EXPECT_EQ(english.find("\r\n") != std::string_view::npos,
              original.find("\r\n") != std::string_view::npos)
        << original;
    // English text is ASCII, but for names quoted from the original.
    if (original.find("日本語, Japanese") == std::string_view::npos) {
      EXPECT_TRUE(std::all_of(english.begin(), english.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x80;
      })) << english;
    }
  }
  ASSERT_TRUE(SetMessageLanguage(MessageLanguage::kEnglish, {kBuiltCatalogue}));
  EXPECT_STREQ(Tr("処理を中止しました"), "Cancelled.");
}

}  // namespace
}  // namespace mrv
