/*
 * Turns the bytes of one text into UTF-16 through lookup tables, filled by asking the platform
 * converter about single bytes and about the pairs that high bytes can begin. Constructing a
 * decoder fetches the tables from a process-wide cache, so decoders for one code page share them
 * and building happens once. Decode only reads the tables, and hands the whole span to the
 * converter as soon as a byte fits none of them.
 */
#include "importers/pdic_span_decoder.h"

#include <map>
#include <mutex>
#include <vector>

#include "platform/text_codec.h"

namespace mrv {

struct PDICSpanDecoder::Tables {
  bool isSingle[256] = {};
  char16_t single[256] = {};
  bool isLead[256] = {};
  std::vector<char16_t> pair;  // [lead * 256 + trail]; 0 when not a clean pair
};

namespace {

// What a converter puts for bytes it cannot map.
bool IsSubstitute(char16_t c) { return c == u'\uFFFD' || c == u'\x1A'; }

std::shared_ptr<const PDICSpanDecoder::Tables> BuildTables(int codePage) {
  auto t = std::make_shared<PDICSpanDecoder::Tables>();
  t->pair.assign(256 * 256, 0);
  for (int b = 0; b < 256; ++b) {
    const char one[1] = {static_cast<char>(b)};
    std::u16string d = platform::Decode(std::string_view(one, 1), codePage);
    // Byte 0x1A can itself decode to U+001A, a true mapping, so the substitute test applies only
    // from 0x80 on.
    if (d.size() == 1 && (b < 0x80 || !IsSubstitute(d[0]))) {
      t->isSingle[b] = true;
      t->single[b] = d[0];
    }
  }
  for (int b = 0x80; b < 256; ++b) {
    // A byte that decodes alone is never tried as a lead byte, so the two kinds cannot overlap and
    // Decode may test isSingle first.
    if (t->isSingle[b]) continue;
    for (int trail = 0; trail < 256; ++trail) {
      const char two[2] = {static_cast<char>(b), static_cast<char>(trail)};
      std::u16string d = platform::Decode(std::string_view(two, 2), codePage);
      if (d.size() == 1 && !IsSubstitute(d[0]) && d[0] != 0) {
        t->pair[b * 256 + trail] = d[0];
        t->isLead[b] = true;
      }
    }
  }
  return t;
}

std::shared_ptr<const PDICSpanDecoder::Tables> TablesFor(int codePage) {
  static std::mutex mutex;
  static std::map<int, std::shared_ptr<const PDICSpanDecoder::Tables>> made;
  // Held during the build too, so two threads asking for a new code page cannot both build it.
  std::lock_guard<std::mutex> lock(mutex);
  auto& slot = made[codePage];
  if (!slot) slot = BuildTables(codePage);
  return slot;
}

}  // namespace

PDICSpanDecoder::PDICSpanDecoder(int codePage)
    : codePage_(codePage), tables_(TablesFor(codePage)) {}

void PDICSpanDecoder::Decode(std::string_view bytes, std::u16string& text) const {
  const Tables& t = *tables_;
  // One unit per byte is the most the tables can give. In code page 932 the bytes 41 82 A0 make
  // room for 3 units and fill 2; the final resize cuts the rest.
  text.resize(bytes.size());
  const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
  const size_t n = bytes.size();
  size_t w = 0;
  for (size_t i = 0; i < n;) {
    const unsigned char c = b[i];
    if (t.isSingle[c]) {
      text[w++] = t.single[c];
      ++i;
    } else if (t.isLead[c] && i + 1 < n && t.pair[c * 256 + b[i + 1]] != 0) {
      text[w++] = t.pair[c * 256 + b[i + 1]];
      i += 2;
    } else {
      text = platform::Decode(bytes, codePage_);
      return;
    }
  }
  text.resize(w);
}

}  // namespace mrv
