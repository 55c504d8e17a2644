/*
 * Resolves a ProgID to its reading provider: an entry in the mutex-guarded override map wins, even
 * a null one; otherwise the provider is made on first request and kept in a function-local static.
 */
#include "languages/reading_provider.h"

#include <map>
#include <mutex>

namespace mrv {
namespace {

std::mutex gMutex;
std::map<std::string, ReadingProvider*, std::less<>>& Overrides() {
  static std::map<std::string, ReadingProvider*, std::less<>> overrides;
  return overrides;
}

}  // namespace

// The real providers; each returns nullptr when its data is missing.
ReadingProvider* MakeJapaneseReadingProvider();
ReadingProvider* MakeChineseReadingProvider();

ReadingProvider* FindReadingProvider(std::string_view progId) {
  {
    std::lock_guard<std::mutex> lock(gMutex);
    auto it = Overrides().find(progId);
    if (it != Overrides().end()) return it->second;
  }
  if (progId == kImeJapanese) {
    // The static runs the factory once, even when first calls race, so a nullptr result also stays
    // for the rest of the process.
    static ReadingProvider* japanese = MakeJapaneseReadingProvider();
    return japanese;
  }
  if (progId == kImeChinese) {
    static ReadingProvider* chinese = MakeChineseReadingProvider();
    return chinese;
  }
  return nullptr;
}

void OverrideReadingProviderForTesting(std::string_view progId, ReadingProvider* provider) {
  std::lock_guard<std::mutex> lock(gMutex);
  Overrides()[std::string(progId)] = provider;
}

}  // namespace mrv
