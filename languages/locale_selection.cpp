/*
 * Holds the state behind a choice of dictionary kind and language pair. Init and ChooseKind set
 * the kind and pair, then RefreshLists rebuilds the names, finds both selections in them and ends
 * by resetting the readings box. Choosing a headword language resets only that box. Confirm turns
 * the final list texts back into locale ids, and MakeYomi then relies on the headword id it
 * stored.
 */
#include "languages/locale_selection.h"

#include "languages/ifelang.h"
#include "languages/language_table.h"

namespace mrv {

namespace locale_texts {
const char* const kPrompt = "インポートする辞書の種類を選択してください。";
const char* const kChooseWordLanguage = "見出し語の言語を選択してください";
const char* const kChooseMeaningLanguage = "訳語の言語を選択してください";
}  // namespace locale_texts

namespace {

// Rows must stay in the order of the DictionaryKind enumerators, because ChooseKind uses the enum
// value as an index.
constexpr DictionaryKindRow kKinds[] = {
    {DictionaryKind::kEJ, "英和辞書", 1033, 1041},
    {DictionaryKind::kJE, "和英辞書", 1041, 1033},
    {DictionaryKind::kEE, "英英辞書", 1033, 1033},
    {DictionaryKind::kJJ, "国語辞書などの和和辞書", 1041, 1041},
    {DictionaryKind::kCP1252, "西仏独語等の西欧文字(コードページ1252)言語の辞書", 0, 0},
    {DictionaryKind::kOther, "その他の言語の辞書(実験段階)", 0, 0},
};

// The code pages the kCP1252 kind takes: 1252 and Japanese's 932.
bool IsWesternCodePage(int32_t codePage) { return codePage == 1252 || codePage == 932; }

// The result is a view into the caller's text; a string of spaces alone becomes empty.
std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

bool HasReadings(int32_t lcid) { return lcid == 1041 || lcid == 2052 || lcid == 1028; }

}  // namespace

std::span<const DictionaryKindRow> DictionaryKinds() { return kKinds; }

LocaleSelection::LocaleSelection(std::function<bool(std::string_view)> imeAvailable)
    : imeAvailable_(std::move(imeAvailable)) {
  // An empty std::function would throw when called, so the default lookup takes its place.
  if (!imeAvailable_) imeAvailable_ = [](std::string_view id) { return FindImeClass(id); };
}

void LocaleSelection::Init(bool bracketReadings, int32_t wordLocale, int32_t meaningLocale) {
  bracketReadings_ = bracketReadings;
  kind_ = IsWesternCodePage(GetLocaleCodePage(wordLocale)) &&
                  IsWesternCodePage(GetLocaleCodePage(meaningLocale))
              ? DictionaryKind::kCP1252
              : DictionaryKind::kOther;
  // Runs after the code page test so that an exact pair wins: 1041 with 1033 gives kJE whatever
  // the test chose.
  for (const auto& k : kKinds)
    if (k.wordLocale == wordLocale && k.meaningLocale == meaningLocale) kind_ = k.kind;
  word_ = wordLocale;
  meaning_ = meaningLocale;
  RefreshLists();
}

void LocaleSelection::ChooseKind(DictionaryKind kind) {
  kind_ = kind;
  const auto& row = kKinds[static_cast<int>(kind)];
  // A zero row keeps the current pair and changes only the kind and what follows from it.
  if (row.wordLocale) {
    word_ = row.wordLocale;
    meaning_ = row.meaningLocale;
  }
  RefreshLists();
}

void LocaleSelection::ChooseWordLanguage(std::string_view listText) {
  word_ = GetLocaleByName(Trimmed(listText));
  UpdateReadingsBox();
}

std::string LocaleSelection::Confirm(std::string_view wordText, std::string_view meaningText) {
  // A failed lookup stores 0 here and returns before meaning_ is touched.
  word_ = GetLocaleByName(Trimmed(wordText));
  if (!word_) return locale_texts::kChooseWordLanguage;
  meaning_ = GetLocaleByName(Trimmed(meaningText));
  if (!meaning_) return locale_texts::kChooseMeaningLanguage;
  return std::string();
}

bool LocaleSelection::MakeYomi(bool boxChecked) const { return HasReadings(word_) && boxChecked; }

void LocaleSelection::RefreshLists() {
  names_.clear();
  for (const auto& row : GetLanguageTable())
    if (kind_ != DictionaryKind::kCP1252 || IsWesternCodePage(row.codePage))
      names_.emplace_back(row.displayName);
  // Positions count within the filtered names_, not the language table, so names_ must be filled
  // first; a language the filter dropped gives -1.
  auto indexOf = [this](int32_t lcid) {
    const std::string name = GetLocaleName(lcid);
    for (size_t i = 0; i < names_.size(); ++i)
      if (names_[i] == name) return static_cast<int>(i);
    return -1;
  };
  wordIndex_ = indexOf(word_);
  meaningIndex_ = indexOf(meaning_);
  listsEnabled_ = kind_ == DictionaryKind::kCP1252 || kind_ == DictionaryKind::kOther;
  UpdateReadingsBox();
}

void LocaleSelection::UpdateReadingsBox() {
  // Starting from the defaults hides the box for languages without readings.
  readings_ = ReadingsBox();
  if (!HasReadings(word_)) return;
  const bool japanese = word_ == 1041;
  if (bracketReadings_) {
    readings_.caption = japanese ? "[ ]内の読み仮名データから、ひらがな検索データを作る"
                                 : "[ ]内のPinYinデータから、PinYin検索データを作る";
    // Readings in brackets come from the source itself, so imeAvailable_ isn't asked.
    readings_.enabled = true;
  } else {
    readings_.caption = japanese ? "MS-IMEを利用し、ひらがな検索データを作る"
                                 : "MS-IMEを利用し、PinYin検索データを作る";
    readings_.enabled = imeAvailable_(japanese ? "MSIME.Japan" : "MSIME.China");
  }
  readings_.visible = true;
  readings_.checked = true;
}

}  // namespace mrv
