#include "languages/chewing_phrases.h"

#include "platform/file_io.h"

namespace mrv {
namespace {

// The phrase tree is an array of 8-byte nodes: a 16-bit syllable, then two
// 24-bit numbers, all little-endian. A node with a syllable has children
// [first, end) further on in the array; a node without one (the root at 0
// aside) is a word: its text's offset in the dictionary file and its
// frequency. The path from the root to a word spells its syllables.
constexpr size_t kNodeSize = 8;
constexpr size_t kMaxSyllables = 64;

uint32_t Uint24(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16); }

}  // namespace

std::u32string ChewingZhuyin(ChewingSyllable syllable) {
  static constexpr std::u32string_view kInitials = U"ㄅㄆㄇㄈㄉㄊㄋㄌㄍㄎㄏㄐㄑㄒㄓㄔㄕㄖㄗㄘㄙ";
  static constexpr std::u32string_view kMedials = U"ㄧㄨㄩ";
  static constexpr std::u32string_view kFinals = U"ㄚㄛㄜㄝㄞㄟㄠㄡㄢㄣㄤㄥㄦ";
  static constexpr std::u32string_view kTones = U"˙ˊˇˋ";
  unsigned initial = syllable >> 9, medial = (syllable >> 7) & 3, final = (syllable >> 3) & 15,
           tone = syllable & 7;
  if (initial > kInitials.size() || final > kFinals.size() || tone > kTones.size())
    return std::u32string();
  std::u32string out;
  if (initial) out += kInitials[initial - 1];
  if (medial) out += kMedials[medial - 1];
  if (final) out += kFinals[final - 1];
  if (out.empty()) return out;
  if (tone) out += kTones[tone - 1];
  return out;
}

bool ReadChewingPhrases(const std::string& folder,
                        const std::function<void(std::string_view, uint32_t,
                                                 const std::vector<ChewingSyllable>&)>& phrase) {
  platform::FileBytes treeBytes, wordBytes;
  if (!platform::ReadWholeFile(folder + "/index_tree.dat", &treeBytes).ok() ||
      !platform::ReadWholeFile(folder + "/dictionary.dat", &wordBytes).ok())
    return false;
  const std::string_view tree = treeBytes.view(), words = wordBytes.view();
  const size_t nodes = tree.size() / kNodeSize;
  if (nodes == 0 || tree.size() % kNodeSize != 0) return false;
  auto node = [&](size_t i) {
    return reinterpret_cast<const unsigned char*>(tree.data()) + i * kNodeSize;
  };
  // Depth-first, one range of children per level; children always lie
  // behind their parent, which a well-formed file keeps and a broken one
  // is refused for, so the walk ends.
  struct Level {
    size_t next, end;
  };
  std::vector<Level> levels;
  std::vector<ChewingSyllable> path;
  {
    const unsigned char* root = node(0);
    size_t first = Uint24(root + 2), end = Uint24(root + 5);
    if (first < 1 || end < first || end > nodes) return false;
    levels.push_back({first, end});
  }
  while (!levels.empty()) {
    Level& level = levels.back();
    if (level.next >= level.end) {
      levels.pop_back();
      if (!path.empty()) path.pop_back();
      continue;
    }
    size_t i = level.next++;
    const unsigned char* n = node(i);
    ChewingSyllable syllable = static_cast<ChewingSyllable>(n[0] | (n[1] << 8));
    if (syllable == 0) {
      size_t offset = Uint24(n + 2);
      size_t stop = offset < words.size() ? words.find('\0', offset) : std::string_view::npos;
      if (stop == std::string_view::npos) return false;
      phrase(words.substr(offset, stop - offset), Uint24(n + 5), path);
      continue;
    }
    size_t first = Uint24(n + 2), end = Uint24(n + 5);
    if (first <= i || end < first || end > nodes || path.size() >= kMaxSyllables) return false;
    path.push_back(syllable);
    levels.push_back({first, end});
  }
  return true;
}

}  // namespace mrv
