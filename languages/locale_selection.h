// What the dictionary kind and language window shows and decides, without
// the window: the kind options, the two language lists with their
// selections, colour and state, the readings box, and the OK check. The
// window shows this state after every event and asks it what to do.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace mrv {

enum class DictionaryKind { kEJ, kJE, kEE, kJJ, kCP1252, kOther };

struct DictionaryKindRow {
  DictionaryKind kind;
  const char* caption;
  // The pair the option sets; 0 for the options that keep the current pair.
  int32_t wordLocale;
  int32_t meaningLocale;
};
// In the window's order.
std::span<const DictionaryKindRow> DictionaryKinds();

inline constexpr uint32_t kListColorWhite = 0xFFFFFF;
inline constexpr uint32_t kListColorCyan = 0x00FFFF;

struct ReadingsBox {
  bool visible = false;
  bool enabled = false;
  bool checked = false;
  std::string caption;
};

namespace locale_texts {
extern const char* const kPrompt;
extern const char* const kChooseWordLanguage;
extern const char* const kChooseMeaningLanguage;
}  // namespace locale_texts

class LocaleSelection {
 public:
  // imeAvailable tells whether the reading provider of a ProgID can be made
  // here (FindImeClass by default).
  explicit LocaleSelection(std::function<bool(std::string_view progId)> imeAvailable = {});

  // The window's opening with the proposed pair: picks the kind option,
  // fills the lists and sets the readings box. bracketReadings: the source
  // carries its headwords' readings in brackets (EDICT, CC-CEDICT), so the
  // box offers those rather than the reading provider's.
  void Init(bool bracketReadings, int32_t wordLocale, int32_t meaningLocale);
  // A click on a kind option.
  void ChooseKind(DictionaryKind kind);
  // An entry chosen in the headword list (its text as shown).
  void ChooseWordLanguage(std::string_view listText);
  // OK with the two lists' texts: "" when accepted (the pair is then the
  // confirmed one), else the message to show while the window stays.
  std::string Confirm(std::string_view wordText, std::string_view meaningText);
  // The readings flag of a confirmed pair, from the box's state.
  bool MakeYomi(bool boxChecked) const;

  DictionaryKind kind() const { return kind_; }
  int32_t wordLocale() const { return word_; }
  int32_t meaningLocale() const { return meaning_; }
  // The entries of both lists (they are the same).
  const std::vector<std::string>& languages() const { return names_; }
  // The preselected entries, -1 for none.
  int wordIndex() const { return wordIndex_; }
  int meaningIndex() const { return meaningIndex_; }
  bool listsEnabled() const { return listsEnabled_; }
  uint32_t listColor() const { return listsEnabled_ ? kListColorCyan : kListColorWhite; }
  const ReadingsBox& readings() const { return readings_; }

 private:
  void RefreshLists();
  void UpdateReadingsBox();

  std::function<bool(std::string_view)> imeAvailable_;
  bool bracketReadings_ = false;
  DictionaryKind kind_ = DictionaryKind::kEJ;
  int32_t word_ = 0, meaning_ = 0;
  std::vector<std::string> names_;
  int wordIndex_ = -1, meaningIndex_ = -1;
  bool listsEnabled_ = false;
  ReadingsBox readings_;
};

}  // namespace mrv
