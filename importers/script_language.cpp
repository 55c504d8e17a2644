#include "importers/script_language.h"

#include <algorithm>
#include <bit>
#include <vector>

#include "platform/text_codec.h"

namespace mrv {
namespace {

struct ScriptRange {
  char32_t first, last;
  ScriptTally::Script script;
};

constexpr ScriptRange kRanges[] = {
    {U'A', U'Z', ScriptTally::kLatin},          {U'a', U'z', ScriptTally::kLatin},
    {0x00C0, 0x024F, ScriptTally::kLatin},      {0x1E00, 0x1EFF, ScriptTally::kLatin},
    {0x0370, 0x03FF, ScriptTally::kGreek},      {0x1F00, 0x1FFF, ScriptTally::kGreek},
    {0x0400, 0x052F, ScriptTally::kCyrillic},   {0x0530, 0x058F, ScriptTally::kArmenian},
    {0x0590, 0x05FF, ScriptTally::kHebrew},     {0x0600, 0x06FF, ScriptTally::kArabic},
    {0x0900, 0x097F, ScriptTally::kDevanagari}, {0x0E00, 0x0E7F, ScriptTally::kThai},
    {0x10A0, 0x10FF, ScriptTally::kGeorgian},   {0x1100, 0x11FF, ScriptTally::kHangul},
    {0x3040, 0x30FF, ScriptTally::kKana},       {0x31F0, 0x31FF, ScriptTally::kKana},
    {0xFF66, 0xFF9F, ScriptTally::kKana},       {0x3400, 0x4DBF, ScriptTally::kHan},
    {0x4E00, 0x9FFF, ScriptTally::kHan},        {0xF900, 0xFAFF, ScriptTally::kHan},
    {0x20000, 0x3FFFF, ScriptTally::kHan},      {0xAC00, 0xD7AF, ScriptTally::kHangul},
    {0x3130, 0x318F, ScriptTally::kHangul},
};

// Letters that tell a language apart within its script: each marker a
// language's own letter (weight 3) or one it shares with a few (weight 1).
struct Marker {
  int32_t lcid;
  std::u32string_view own, shared;
};

constexpr Marker kMarkers[] = {
    {1031, U"ß", U"äöüÄÖÜ"},                                              // German
    {1036, U"œèêëîïûùÿŒÈÊ", U"éàçâô"},                                    // French
    {3082, U"ñÑ¿¡", U"áíóú"},                                             // Spanish
    {2070, U"ãõÃÕ", U"çâêôáó"},                                           // Portuguese
    {1040, U"ìòÌÒ", U"àèù"},                                              // Italian
    {1029, U"řěůŘĚŮ", U"čšžýáíéúČŠŽ"},                                    // Czech
    {1051, U"ľĺŕĽ", U"äôčšžý"},                                           // Slovak
    {1045, U"łąęśźżŁŚŻ", U"ćńó"},                                         // Polish
    {1038, U"őűŐŰ", U"áéöüó"},                                            // Hungarian
    {1055, U"ıİğĞşŞ", U"çöü"},                                            // Turkish
    {1048, U"ășțĂȘȚ", U"âî"},                                             // Romanian
    {1053, U"", U"åäöÅ"},                                                 // Swedish
    {1030, U"", U"æøåÆØ"},                                                // Danish
    {1039, U"þðÞÐ", U"æö"},                                               // Icelandic
    {1035, U"", U"äöÄÖ"},                                                 // Finnish
    {1066, U"ơưđƠƯĐạảấầẩẫậắằẳẵặẹẻẽếềểễệỉịọỏốồổỗộớờởỡợụủứừửữựỳỵỷỹ", U""},  // Vietnamese
    {1050, U"", U"čćđšž"},                                                // Croatian
    {1062, U"āēīūģķļņĀĒĪŪ", U"čšž"},                                      // Latvian
    {1063, U"ąčęėįšųūž", U""},                                            // Lithuanian
    {1061, U"õ", U"äöüšž"},                                               // Estonian
    {1058, U"іїєґІЇЄҐ", U""},                                             // Ukrainian
    {3098, U"ђћџљњјЂЋЏЉЊЈ", U""},                                         // Serbian (Cyrillic)
    {1026, U"", U"ъщЪЩ"},                                                 // Bulgarian
    {1059, U"ўЎ", U"іІ"},                                                 // Belarusian
    {1065, U"پچژگ", U""},                                                 // Persian
};
static_assert(std::size(kMarkers) <= 64);

// Per marker letter, the rows of kMarkers that have it as their own letter
// and those that share it (bit i for row i), in letter order: a letter is
// looked up once instead of in every row.
struct MarkerLetter {
  char32_t c;
  uint64_t own, shared;
  bool operator<(const MarkerLetter& o) const { return c < o.c; }
};

const std::vector<MarkerLetter>& MarkerLetters() {
  static const std::vector<MarkerLetter> letters = [] {
    std::vector<MarkerLetter> v;
    auto add = [&](char32_t c, uint64_t own, uint64_t shared) {
      for (MarkerLetter& m : v) {
        if (m.c == c) {
          m.own |= own;
          m.shared |= shared;
          return;
        }
      }
      v.push_back({c, own, shared});
    };
    for (size_t i = 0; i < std::size(kMarkers); ++i) {
      for (char32_t c : kMarkers[i].own) add(c, uint64_t{1} << i, 0);
      for (char32_t c : kMarkers[i].shared) add(c, 0, uint64_t{1} << i);
    }
    std::sort(v.begin(), v.end());
    return v;
  }();
  return letters;
}

ScriptTally::Script ScriptOf(char32_t c, bool* isLetter) {
  if (c < 0x80) {
    *isLetter = (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z');
    return ScriptTally::kLatin;
  }
  for (const ScriptRange& r : kRanges) {
    if (c >= r.first && c <= r.last) {
      *isLetter = true;
      return r.script;
    }
  }
  *isLetter = false;
  return ScriptTally::kLatin;
}

}  // namespace

void ScriptTally::Add(std::string_view utf8) {
  ++texts_;
  std::array<bool, kScripts> seen{};
  for (char32_t c : platform::Utf8ToUtf32(utf8)) {
    bool letter = false;
    Script s = ScriptOf(c, &letter);
    if (!letter) continue;
    ++letters_[s];
    seen[s] = true;
    if (c < 0x80) continue;
    const std::vector<MarkerLetter>& letters = MarkerLetters();
    auto m = std::lower_bound(letters.begin(), letters.end(), MarkerLetter{c, 0, 0});
    if (m == letters.end() || m->c != c) continue;
    // A row that has the letter as its own counts it as such only.
    for (uint64_t bits = m->own; bits; bits &= bits - 1) markers_[std::countr_zero(bits)] += 3;
    for (uint64_t bits = m->shared & ~m->own; bits; bits &= bits - 1)
      markers_[std::countr_zero(bits)] += 1;
  }
  for (int s = 0; s < kScripts; ++s) textsWith_[s] += seen[s];
}

int32_t ScriptTally::GuessLocale(bool headwords) const {
  int64_t total = 0;
  for (int64_t n : letters_) total += n;
  if (total == 0) return 0;
  // Japanese writes many headwords in kanji alone; a tenth of them in kana
  // tells it from Chinese.
  if (textsWith_[kKana] * 10 >= texts_ &&
      (headwords || letters_[kKana] + letters_[kHan] > total / 2))
    return 1041;
  int best = kLatin;
  for (int s = 0; s < kScripts; ++s)
    if (letters_[s] > letters_[best]) best = s;
  auto byMarkers = [&](std::initializer_list<int32_t> among, int32_t fallback) {
    int32_t lcid = fallback;
    int64_t top = 0;
    for (size_t i = 0; i < std::size(kMarkers); ++i) {
      if (std::find(among.begin(), among.end(), kMarkers[i].lcid) == among.end()) continue;
      if (markers_[i] > top) {
        top = markers_[i];
        lcid = kMarkers[i].lcid;
      }
    }
    // A handful of foreign letters in a long text (names, loans) do not
    // make it another language.
    return top * 200 >= letters_[best] ? lcid : fallback;
  };
  switch (best) {
    case kKana:
      return 1041;
    case kHan:
      return 2052;
    case kHangul:
      return 1042;
    case kCyrillic:
      return byMarkers({1058, 3098, 1026, 1059}, 1049);
    case kGreek:
      return 1032;
    case kArabic:
      return byMarkers({1065}, 1025);
    case kHebrew:
      return 1037;
    case kThai:
      return 1054;
    case kDevanagari:
      return 1081;
    case kArmenian:
      return 1067;
    case kGeorgian:
      return 1079;
    default:
      return byMarkers({1031, 1036, 3082, 2070, 1040, 1029, 1051, 1045, 1038, 1055,
                        1048, 1053, 1030, 1039, 1035, 1066, 1050, 1062, 1063, 1061},
                       1033);
  }
}

}  // namespace mrv
