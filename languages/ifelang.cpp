/*
 * Maps each IME operation onto the provider found for a ProgID; an unknown ProgID gives false, an
 * empty instance or no action.
 */
#include "languages/ifelang.h"

namespace mrv {

bool FindImeClass(std::string_view progId) { return FindReadingProvider(progId) != nullptr; }

ImeInstance CreateImeInstance(std::string_view progId) {
  ReadingProvider* provider = FindReadingProvider(progId);
  if (!provider) return nullptr;
  return provider->OpenSession();
}

std::u16string GetImeReading(ImeInstance& instance, std::u16string_view text) {
  if (!instance || text.size() > kMaxReadingTextLength) return std::u16string();
  return instance->Reading(text);
}

// Resetting destroys the session and leaves the instance empty, so a second release does nothing.
void ReleaseImeInstance(ImeInstance& instance) { instance.reset(); }

void PrepareImeClass(std::string_view progId) {
  if (ReadingProvider* provider = FindReadingProvider(progId)) provider->Prepare();
}

bool ImeInstancesRunConcurrently(std::string_view progId) {
  ReadingProvider* provider = FindReadingProvider(progId);
  return provider && provider->SessionsRunConcurrently();
}

const char* ImeProgIdForLocale(int32_t wordLocale) {
  return wordLocale == 1041 ? kImeJapanese : kImeChinese;
}

const char* ReadingProgIdForLanguage(int32_t lcid) {
  if (lcid == 1041) return kImeJapanese;
  // The low ten bits of an LCID are its primary language: 2052 (0x0804) and 1028 (0x0404) both
  // leave 0x04.
  if ((lcid & 0x3FF) == 0x04) return kImeChinese;
  return nullptr;
}

}  // namespace mrv
