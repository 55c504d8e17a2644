// Phonetic readings of headwords: the stand-in for the input method editor's
// reverse conversion. A provider is looked up by the IME's ProgID
// ("MSIME.Japan": hiragana, "MSIME.China": PinYin); a session is what the
// IME calls an instance.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace mrv {

class ReadingSession {
 public:
  virtual ~ReadingSession() = default;
  // The reading of text, or "" when there is none. A session is used by one
  // thread at a time.
  virtual std::u16string Reading(std::u16string_view text) = 0;
};

class ReadingProvider {
 public:
  virtual ~ReadingProvider() = default;
  // A new session, or nullptr when none can be made.
  virtual std::unique_ptr<ReadingSession> OpenSession() = 0;
  // True when sessions may be opened and used on several threads at once,
  // and a reading depends on the text alone (not on the session or on what
  // it read before).
  virtual bool SessionsRunConcurrently() const { return false; }
  // Loads now what the sessions would load on their first readings, so
  // that a caller can have it done while it does other work. Thread-safe.
  virtual void Prepare() {}
};

inline constexpr const char* kImeJapanese = "MSIME.Japan";
inline constexpr const char* kImeChinese = "MSIME.China";

// The provider for a ProgID, or nullptr when it cannot be made here (no
// dictionary or data installed, or an unknown ProgID). Thread-safe; the
// provider lives for the rest of the process.
ReadingProvider* FindReadingProvider(std::string_view progId);

// Tests replace the provider of a ProgID (nullptr: none); the previous
// provider is returned to them.
void OverrideReadingProviderForTesting(std::string_view progId, ReadingProvider* provider);

}  // namespace mrv
