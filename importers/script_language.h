// The language of texts guessed from the scripts they are written in, for
// sources that do not say: kana gives Japanese, Hangul Korean, Han without
// kana Chinese (simplified), Cyrillic Russian (Ukrainian or Serbian by their
// own letters), Greek, Arabic (Persian by its letters), Hebrew, Thai,
// Devanagari (Hindi), Armenian, Georgian; Latin text by the letters only
// one language (or few) uses (ß, ñ, ř, ł, ő, å, ...), English when it has
// none of them.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace mrv {

class ScriptTally {
 public:
  // Counts the letters of one UTF-8 text (a headword, or a meaning).
  void Add(std::string_view utf8);
  int64_t texts() const { return texts_; }

  // The LCID the texts are most likely in, or 0 when no letter was counted.
  // For headwords a few texts in kana are enough to say Japanese (a
  // Japanese dictionary has headwords in kanji alone too); for meanings the
  // script of most letters decides.
  int32_t GuessLocale(bool headwords) const;

  enum Script {
    kLatin,
    kKana,
    kHan,
    kHangul,
    kCyrillic,
    kGreek,
    kArabic,
    kHebrew,
    kThai,
    kDevanagari,
    kArmenian,
    kGeorgian,
    kScripts
  };

 private:
  std::array<int64_t, kScripts> letters_{};
  std::array<int64_t, kScripts> textsWith_{};
  std::array<int64_t, 64> markers_{};  // by the marker table's language rows
  int64_t texts_ = 0;
};

}  // namespace mrv
