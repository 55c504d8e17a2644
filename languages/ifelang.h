// The four operations the conversion makes on the input method editor,
// over the reading providers of languages/reading_provider.h.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "languages/reading_provider.h"

namespace mrv {

// An IME instance; empty means none.
using ImeInstance = std::unique_ptr<ReadingSession>;

// True when the IME of progId can be made here.
bool FindImeClass(std::string_view progId);
// A new instance, or none.
ImeInstance CreateImeInstance(std::string_view progId);
// The longest text whose reading is asked, in UTF-16 units. No headword
// needs more (EDICT's longest is 64 characters), and an analysis costs
// memory and time that grow faster than its text: a text of 100,000
// characters took 600 MB and more than a second.
inline constexpr size_t kMaxReadingTextLength = 256;

// The reading of text; "" without an instance or for a text longer than
// kMaxReadingTextLength (nothing is called then).
std::u16string GetImeReading(ImeInstance& instance, std::u16string_view text);
// Releases the instance; nothing without one.
void ReleaseImeInstance(ImeInstance& instance);

// Makes ready the IME of progId and what its instances need (dictionaries
// loaded, about a tenth of a second), so that the first requests do not
// wait for it; a conversion calls it on another thread while Step 1 runs.
// Nothing when the IME cannot be made here.
void PrepareImeClass(std::string_view progId);

// True when instances of progId may serve requests on several threads at
// once with the readings one instance would give.
bool ImeInstancesRunConcurrently(std::string_view progId);

// The ProgID for a headword language: Japanese for 1041, Chinese otherwise.
const char* ImeProgIdForLocale(int32_t wordLocale);
// The ProgID whose readings belong to a language: Japanese for 1041, Chinese
// for the Chinese LCIDs (primary language 0x04), nullptr for the others.
const char* ReadingProgIdForLanguage(int32_t lcid);

}  // namespace mrv
