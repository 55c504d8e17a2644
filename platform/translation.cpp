/*
 * Picks the message language from locale settings and serves texts in it. SetMessageLanguage loads
 * a catalogue and publishes it in one shared state, which Tr reads on each call; with no catalogue
 * active, Tr hands back the msgid itself. FormatWith then fills the numbered places of a text.
 */
#include "platform/translation.h"

#include <atomic>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>

#include "platform/message_catalogue.h"

namespace mrv {
namespace {

// Catalogues once chosen are kept to the program's end, since texts from
// them may still be in use after another choice (tests switch back and
// forth).
struct Chosen {
  // Held by SetMessageLanguage while it changes the fields below; readers skip it, which is why
  // active and language are atomic.
  std::mutex mutex;
  // Held by pointer, so a catalogue stays at its address when the vector grows and active remains
  // valid.
  std::vector<std::unique_ptr<platform::MessageCatalogue>> kept;
  std::atomic<const platform::MessageCatalogue*> active{nullptr};
  std::atomic<MessageLanguage> language{MessageLanguage::kJapanese};
};

Chosen& TheChosen() {
  static Chosen chosen;
  return chosen;
}

bool IsSet(const char* value) { return value && *value; }

// The two letters must end the name or be followed by a separator: "ja" and "ja_JP.UTF-8" match,
// "jav" does not.
bool IsJapanese(std::string_view name) {
  return name.size() >= 2 && name.substr(0, 2) == "ja" &&
         (name.size() == 2 || name[2] == '_' || name[2] == '.' || name[2] == '@');
}

bool IsEnglish(std::string_view name) {
  return name.size() >= 2 && name.substr(0, 2) == "en" &&
         (name.size() == 2 || name[2] == '_' || name[2] == '.' || name[2] == '@');
}

}  // namespace

MessageLanguage MessageLanguageFromLocale(const char* lcAll, const char* lcMessages,
                                          const char* lang, const char* language) {
  // An empty variable counts as unset, so the search falls through to the next one.
  const char* locale = IsSet(lcAll) ? lcAll : IsSet(lcMessages) ? lcMessages : lang;
  const std::string_view name = IsSet(locale) ? locale : "C";
  // Decided before LANGUAGE is looked at, so "C.UTF-8" gives English even with LANGUAGE "ja".
  if (name == "C" || name == "POSIX" || name.substr(0, 2) == "C.") return MessageLanguage::kEnglish;
  // LANGUAGE lists languages in order of preference ("ja:en"); entries we
  // have no messages in are passed over, as gettext does.
  if (IsSet(language)) {
    std::string_view list = language;
    while (!list.empty()) {
      // For "de:ja:en", "de" matches neither test, the list shrinks to "ja:en", and "ja" decides.
      // Without a colon, find gives npos and substr takes the whole rest.
      const size_t colon = list.find(':');
      const std::string_view entry = list.substr(0, colon);
      if (IsJapanese(entry)) return MessageLanguage::kJapanese;
      if (IsEnglish(entry)) return MessageLanguage::kEnglish;
      list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
    }
  }
  return IsJapanese(name) ? MessageLanguage::kJapanese : MessageLanguage::kEnglish;
}

MessageLanguage MessageLanguageFromEnvironment() {
  return MessageLanguageFromLocale(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"),
                                   std::getenv("LANG"), std::getenv("LANGUAGE"));
}

bool SetMessageLanguage(MessageLanguage language, const std::vector<std::string>& catalogues) {
  Chosen& chosen = TheChosen();
  std::lock_guard<std::mutex> lock(chosen.mutex);
  if (language == MessageLanguage::kJapanese) {
    chosen.active = nullptr;
    chosen.language = language;
    return true;
  }
  for (const std::string& path : catalogues) {
    if (std::optional<platform::MessageCatalogue> c = platform::MessageCatalogue::FromFile(path)) {
      chosen.kept.push_back(std::make_unique<platform::MessageCatalogue>(std::move(*c)));
      chosen.active = chosen.kept.back().get();
      chosen.language = language;
      return true;
    }
  }
  // A failed switch also drops a catalogue that was active before, so the texts and the reported
  // language agree.
  chosen.active = nullptr;
  chosen.language = MessageLanguage::kJapanese;
  return false;
}

MessageLanguage CurrentMessageLanguage() { return TheChosen().language; }

const char* Tr(const char* msgid) {
  const platform::MessageCatalogue* catalogue = TheChosen().active;
  if (!catalogue || !msgid) return msgid;
  const char* translation = catalogue->Find(msgid);
  return translation ? translation : msgid;
}

std::string FormatWith(std::string_view pattern, std::initializer_list<std::string_view> values) {
  std::string out;
  out.reserve(pattern.size());
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '{' && i + 2 < pattern.size() && pattern[i + 1] >= '1' &&
        pattern[i + 1] <= '9' && pattern[i + 2] == '}') {
      // "{2}" gives index 1. With two values "{3}" gives 2, which is out of range, so its brace is
      // copied as plain text. Values go straight to out and are not searched for places
      // themselves.
      const size_t n = static_cast<size_t>(pattern[i + 1] - '1');
      if (n < values.size()) {
        out += *(values.begin() + n);
        i += 2;
        continue;
      }
    }
    out += pattern[i];
  }
  return out;
}

}  // namespace mrv
