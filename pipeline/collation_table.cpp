/*
 * Fills a weight for every UTF-16 code unit so that variants of a character compare equal: upper
 * and lower case, full and half width, katakana and hiragana. Build() starts from simple
 * lower-casing and then overwrites range by range, so a later assignment wins over an earlier one.
 * BuildCollationTable() caches the finished tables and hands out shared read-only pointers.
 */
#include "pipeline/collation_table.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <map>
#include <mutex>

#include "platform/text_codec.h"

namespace mrv {
namespace {

// The single code unit a compatibility character stands for, or 0.
char16_t SingleRawDecomposition(const icu::Normalizer2* nfkc, char16_t c) {
  // One step of decomposition only: U+FE81 gives the single unit U+0622, where a full one would
  // give two and be refused.
  icu::UnicodeString d;
  if (!nfkc->getRawDecomposition(c, d) || d.length() != 1) return 0;
  return d.charAt(0);
}

std::shared_ptr<const CollationTable> Build(int32_t lcid) {
  auto table = std::make_shared<CollationTable>();
  auto& w = table->weight;
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfkc = icu::Normalizer2::getNFKCInstance(status);

  for (uint32_t c = 0; c <= 0x20; ++c) w[c] = static_cast<uint16_t>(c);
  for (uint32_t c = 0x21; c <= 0x24CF; ++c) {
    UChar32 lower = u_tolower(static_cast<UChar32>(c));
    w[c] = static_cast<uint16_t>(lower <= 0xFFFF ? lower : c);
  }
  for (uint32_t c = 0x24D0; c <= 0xFFFF; ++c) w[c] = static_cast<uint16_t>(c);

  if (lcid == 1041) {
    // Kanji sort by their Shift_JIS code; one without a code sorts last.
    auto weighKanji = [&](uint32_t from, uint32_t to) {
      for (uint32_t c = from; c <= to; ++c) {
        char16_t ch = static_cast<char16_t>(c);
        auto enc = platform::Encode(std::u16string_view(&ch, 1), platform::kSystemCodePage);
        if (enc.exact && enc.bytes.size() == 2) {
          w[c] = static_cast<uint16_t>((static_cast<uint8_t>(enc.bytes[0]) << 8) |
                                       static_cast<uint8_t>(enc.bytes[1]));
        } else {
          w[c] = 0xFFFF;
        }
      }
    };
    weighKanji(0x3400, 0x9FA5);
    weighKanji(0xF900, 0xFA2D);
  }

  // U+FF21 minus 0xFEE0 is U+0041, which lower-cases to 0x61, the weight of plain A.
  for (uint32_t c = 0xFF01; c <= 0xFF5E; ++c)
    w[c] = static_cast<uint16_t>(u_tolower(static_cast<UChar32>(c - 0xFEE0)));

  for (uint32_t c = 0xFF61; c <= 0xFF9D; ++c) {
    icu::UnicodeString s(static_cast<UChar32>(c));
    icu::UnicodeString n = nfkc->normalize(s, status);
    char16_t k = n.length() >= 1 ? n.charAt(0) : static_cast<char16_t>(c);
    // U+FF71 normalizes to U+30A2 and drops by 0x60 to U+3042, the weight its full-width katakana
    // gets below.
    if (k >= 0x30A1 && k <= 0x30F6) k = static_cast<char16_t>(k - 0x60);
    w[c] = k;
  }
  // NFKC would turn the half-width sound marks into combining ones, so they take the spacing
  // marks' weights by hand.
  w[0xFF9E] = 0x309B;
  w[0xFF9F] = 0x309C;

  w[0x3000] = 0x20;
  for (uint32_t c = 0x30A1; c <= 0x30F6; ++c) w[c] = static_cast<uint16_t>(c - 0x60);
  for (uint32_t c = 0x30F7; c <= 0x30FA; ++c) w[c] = static_cast<uint16_t>(c);

  for (uint32_t c = 0x3131; c <= 0x318E; ++c) {
    char16_t d = SingleRawDecomposition(nfkc, static_cast<char16_t>(c));
    if (d) w[c] = d;
  }

  const std::pair<uint32_t, uint32_t> arabic[] = {
      {0xFB50, 0xFBB1}, {0xFBD3, 0xFBE9}, {0xFBFC, 0xFBFF}, {0xFE80, 0xFEF4}};
  for (auto [from, to] : arabic)
    for (uint32_t c = from; c <= to; ++c) {
      char16_t d = SingleRawDecomposition(nfkc, static_cast<char16_t>(c));
      if (d) w[c] = d;
    }

  // These Thai vowel signs and marks all share the weight of '^', so which one is used makes no
  // difference to the weights.
  w[0x0E31] = 0x5E;
  for (uint32_t c = 0x0E34; c <= 0x0E3A; ++c) w[c] = 0x5E;
  for (uint32_t c = 0x0E47; c <= 0x0E4E; ++c) w[c] = 0x5E;
  return table;
}

}  // namespace

std::shared_ptr<const CollationTable> BuildCollationTable(int32_t lcid) {
  // Only Japanese differs from the rest; building costs a few milliseconds.
  int32_t key = lcid == 1041 ? 1041 : 0;
  static std::mutex mutex;
  static std::map<int32_t, std::shared_ptr<const CollationTable>> cache;
  // Held through Build(), so a second caller waits for the table and does not build it twice.
  std::lock_guard<std::mutex> lock(mutex);
  auto& slot = cache[key];
  if (!slot) slot = Build(key);
  return slot;
}

}  // namespace mrv
