#include "languages/zhuyin.h"

namespace mrv {
namespace {

constexpr std::u32string_view kInitials = U"ㄅㄆㄇㄈㄉㄊㄋㄌㄍㄎㄏㄐㄑㄒㄓㄔㄕㄖㄗㄘㄙ";
constexpr const char* kInitialPinyin[] = {"b", "p", "m", "f",  "d",  "t",  "n", "l", "g", "k", "h",
                                          "j", "q", "x", "zh", "ch", "sh", "r", "z", "c", "s"};
constexpr std::u32string_view kFinals = U"ㄚㄛㄜㄝㄞㄟㄠㄡㄢㄣㄤㄥㄦ";

// The rhyme after an initial, by medial (none, ㄧ, ㄨ, ㄩ) and final (none,
// then the order of kFinals); null where Mandarin has no such rhyme.
constexpr const char* kRhymes[4][14] = {
    {nullptr, "a", "o", "e", "e", "ai", "ei", "ao", "ou", "an", "en", "ang", "eng", "er"},
    {"i", "ia", "io", "ie", "ie", "iai", nullptr, "iao", "iu", "ian", "in", "iang", "ing", nullptr},
    {"u", "ua", "uo", nullptr, nullptr, "uai", "ui", nullptr, nullptr, "uan", "un", "uang", "ong",
     nullptr},
    {"u:", nullptr, nullptr, nullptr, "u:e", nullptr, nullptr, nullptr, nullptr, "u:an", "u:n",
     nullptr, "iong", nullptr},
};

// The same rhymes standing alone, where y and w take the medial's place.
constexpr const char* kAlone[4][14] = {
    {nullptr, "a", "o", "e", "e", "ai", "ei", "ao", "ou", "an", "en", "ang", "eng", "er"},
    {"yi", "ya", "yo", "ye", "ye", "yai", nullptr, "yao", "you", "yan", "yin", "yang", "ying",
     nullptr},
    {"wu", "wa", "wo", nullptr, nullptr, "wai", "wei", nullptr, nullptr, "wan", "wen", "wang",
     "weng", nullptr},
    {"yu", nullptr, nullptr, nullptr, "yue", nullptr, nullptr, nullptr, nullptr, "yuan", "yun",
     nullptr, "yong", nullptr},
};

}  // namespace

std::string NumberedPinyinFromZhuyin(std::u32string_view zhuyin) {
  size_t i = 0;
  int initial = -1, medial = 0, final = 0;
  if (i < zhuyin.size()) {
    size_t at = kInitials.find(zhuyin[i]);
    if (at != std::u32string_view::npos) {
      initial = static_cast<int>(at);
      ++i;
    }
  }
  if (i < zhuyin.size()) {
    size_t at = std::u32string_view(U"ㄧㄨㄩ").find(zhuyin[i]);
    if (at != std::u32string_view::npos) {
      medial = static_cast<int>(at) + 1;
      ++i;
    }
  }
  if (i < zhuyin.size()) {
    size_t at = kFinals.find(zhuyin[i]);
    if (at != std::u32string_view::npos) {
      final = static_cast<int>(at) + 1;
      ++i;
    }
  }
  char tone = '1';
  if (i < zhuyin.size()) {
    switch (zhuyin[i++]) {
      case U'ˉ':
        break;
      case U'ˊ':
        tone = '2';
        break;
      case U'ˇ':
        tone = '3';
        break;
      case U'ˋ':
        tone = '4';
        break;
      case U'˙':
        tone = '5';
        break;
      default:
        return std::string();
    }
  }
  if (i != zhuyin.size()) return std::string();

  std::string out;
  if (initial < 0) {
    if (!kAlone[medial][final]) return std::string();
    out = kAlone[medial][final];
  } else {
    const std::string_view head = kInitialPinyin[initial];
    const bool sibilant = initial >= 14;                  // ㄓ to ㄙ
    const bool palatal = initial >= 11 && initial <= 13;  // ㄐ ㄑ ㄒ
    const bool labial = initial <= 3;                     // ㄅ ㄆ ㄇ ㄈ
    const bool velar = initial >= 8 && initial <= 10;     // ㄍ ㄎ ㄏ
    // ㄐ ㄑ ㄒ only before ㄧ and ㄩ; ㄍ ㄎ ㄏ and ㄓ to ㄙ never before them;
    // the lips never before ㄩ.
    const bool front = medial == 1 || medial == 3;
    if ((palatal && !front) || ((velar || sibilant) && front) || (labial && medial == 3))
      return std::string();
    if (medial == 0 && final == 0) {
      if (!sibilant) return std::string();  // only zhi chi shi ri zi ci si
      out = std::string(head) + "i";
    } else {
      const char* rhyme = kRhymes[medial][final];
      if (!rhyme) return std::string();
      std::string_view r = rhyme;
      // bo po mo fo: the u of ㄨㄛ is not written after the lips.
      if (labial && medial == 2 && final == 2) r = "o";
      // After j, q, x the ü is written u.
      if (palatal && r.substr(0, 2) == "u:") {
        out = std::string(head) + "u" + std::string(r.substr(2));
      } else {
        out = std::string(head) + std::string(r);
      }
    }
  }
  return out + tone;
}

}  // namespace mrv
