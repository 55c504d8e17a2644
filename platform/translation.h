// The language of the messages, and their translation.
//
// Every text the user reads is written in the source as its Japanese text,
// marked for xgettext, which collects them into po/mrvtool.pot:
//   Tr("辞書ファイルが壊れています")              translated where it is used;
//   TrNoop("処理を中止しました")                  a text kept in a table or a
//                                                constant, translated later
//                                                with Tr(constant).
// A text with values in it is one whole sentence with numbered places, so
// that a translation may put them in its own order:
//   Format(Tr("ファイル「{1}」が見つかりません。"), path)
//
// Japanese is the program's own language and needs no catalogue; English
// comes from the catalogue po/en.po compiled into mrvtool.mo. Until a front
// end chooses, messages are Japanese (the desktop application never
// chooses). The choice is made once, before other threads start; Tr may
// then be called from any thread.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

namespace mrv {

enum class MessageLanguage { kJapanese, kEnglish };

// The language the locale's variables ask for, as gettext reads them:
// LC_ALL, else LC_MESSAGES, else LANG (the first that is set and not
// empty) names the locale; unless it is C or POSIX, LANGUAGE's first entry
// that is Japanese or English may name the language instead. A locale
// whose language is "ja" gives Japanese; every other locale, C, POSIX and
// none at all included, English.
MessageLanguage MessageLanguageFromLocale(const char* lcAll, const char* lcMessages,
                                          const char* lang, const char* language);
// The same, from this process's environment.
MessageLanguage MessageLanguageFromEnvironment();

// Chooses the language of the messages. For English, the first of the
// catalogue files that reads as a sound catalogue is used; when none does,
// the messages stay in their Japanese text. Returns whether the messages
// are now in language.
bool SetMessageLanguage(MessageLanguage language, const std::vector<std::string>& catalogues);
MessageLanguage CurrentMessageLanguage();

// The text of msgid in the chosen language: the catalogue's translation,
// or msgid itself. The result lives as long as the program.
const char* Tr(const char* msgid);

// Marks a text for the catalogue without translating it.
constexpr const char* TrNoop(const char* msgid) { return msgid; }

// pattern with each "{N}" (N from 1 to 9) replaced by the Nth value; a
// brace that is not part of such a place, or names a value not given,
// stays as it is.
std::string FormatWith(std::string_view pattern, std::initializer_list<std::string_view> values);

namespace translation_detail {
inline std::string_view AsText(std::string_view text) { return text; }
inline std::string_view AsText(const std::string& text) { return text; }
inline std::string_view AsText(const char* text) { return text; }
template <typename T>
requires std::is_integral_v<T> std::string AsText(T value) { return std::to_string(value); }
}  // namespace translation_detail

template <typename... Values>
std::string Format(std::string_view pattern, const Values&... values) {
  // Numbers are made into texts first; the texts outlive the call.
  auto texts = std::make_tuple(translation_detail::AsText(values)...);
  return std::apply(
      [&](const auto&... text) { return FormatWith(pattern, {std::string_view(text)...}); }, texts);
}

}  // namespace mrv
