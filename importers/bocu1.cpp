#include "importers/bocu1.h"

#include <array>

namespace mrv {
namespace {

constexpr int32_t kTrailCount = 243;
constexpr int32_t kAsciiPrev = 0x40;
constexpr int32_t kMiddle = 0x90;
// Reach of the forms: differences -64..63 take one byte, then two, three and
// four bytes outward.
constexpr int32_t kReachPos1 = 63;
constexpr int32_t kReachNeg1 = -64;
constexpr int32_t kReachPos2 = kReachPos1 + 43 * kTrailCount;
constexpr int32_t kReachNeg2 = kReachNeg1 - 43 * kTrailCount;
constexpr int32_t kReachPos3 = kReachPos2 + 3 * kTrailCount * kTrailCount;
constexpr int32_t kReachNeg3 = kReachNeg2 - 3 * kTrailCount * kTrailCount;

// What a lead byte means: the number of trail bytes that follow (0 for one-byte
// forms), and the difference before the trail bytes are added.
enum LeadKind : uint8_t { kControl, kSpace, kReset, kDiff };
struct Lead {
  LeadKind kind;
  uint8_t trails;
  int32_t base;
};

constexpr Lead MakeLead(int b) {
  if (b < 0x20) return {kControl, 0, 0};
  if (b == 0x20) return {kSpace, 0, 0};
  if (b == 0xFF) return {kReset, 0, 0};
  if (b == 0x21) return {kDiff, 3, -kTrailCount * kTrailCount * kTrailCount + kReachNeg3};
  if (b <= 0x24) return {kDiff, 2, (b - 0x25) * kTrailCount * kTrailCount + kReachNeg2};
  if (b <= 0x4F) return {kDiff, 1, (b - 0x50) * kTrailCount + kReachNeg1};
  if (b <= 0xCF) return {kDiff, 0, b - kMiddle};
  if (b <= 0xFA) return {kDiff, 1, (b - 0xD0) * kTrailCount + kReachPos1 + 1};
  if (b <= 0xFD) return {kDiff, 2, (b - 0xFB) * kTrailCount * kTrailCount + kReachPos2 + 1};
  return {kDiff, 3, kReachPos3 + 1};
}

// Trail byte values: 0x01..0x06, 0x10..0x19, 0x1C..0x1F and 0x21..0xFF carry
// 0..242 in that order; the bytes left out of the mapping count as 0.
constexpr int32_t TrailValue(int b) {
  if (b >= 0x21) return b - 13;
  if (b >= 0x01 && b <= 0x06) return b - 1;
  if (b >= 0x10 && b <= 0x19) return b - 0x10 + 6;
  if (b >= 0x1C && b <= 0x1F) return b - 0x1C + 16;
  return 0;
}

template <typename T, typename F>
constexpr std::array<T, 256> Table(F f) {
  std::array<T, 256> t{};
  for (int b = 0; b < 256; ++b) t[b] = f(b);
  return t;
}

constexpr auto kLeads = Table<Lead>(MakeLead);
constexpr auto kTrails = Table<int32_t>(TrailValue);

// The state after a code point: scripts whose blocks are not 128-aligned, or
// are large, get a fixed middle so that their characters stay short.
inline int64_t NextPrev(int64_t c) {
  if (static_cast<uint64_t>(c - 0x3040) <= 0x309F - 0x3040) return 0x3070;
  if (static_cast<uint64_t>(c - 0x4E00) <= 0x9FA5 - 0x4E00) return 0x4E00 - kReachNeg2;
  if (static_cast<uint64_t>(c - 0xAC00) <= 0xD7A3 - 0xAC00) return (0xD7A3 + 0xAC00) / 2;
  return (c & ~int64_t{0x7F}) + kAsciiPrev;
}

}  // namespace

size_t DecodeBOCU1Into(const uint8_t* bytes, size_t n, char16_t* out, bool* negative) {
  *negative = false;
  char16_t* const start = out;
  // Values past U+10FFFF are not characters but still move the state; 64 bits
  // keep a long run of them from overflowing.
  int64_t prev = kAsciiPrev;
  size_t i = 0;
  while (i < n) {
    const uint8_t b = bytes[i++];
    int64_t c;
    if (static_cast<uint8_t>(b - 0x50) < 0x80) {
      // The one-byte forms, most of any text. The state is never below 0x40,
      // so these never go below 0.
      c = prev + (b - kMiddle);
    } else {
      const Lead lead = kLeads[b];
      if (lead.kind != kDiff) {
        if (lead.kind == kControl) {
          *out++ = b;
          prev = kAsciiPrev;
        } else if (lead.kind == kSpace) {
          *out++ = u' ';
        } else {
          prev = kAsciiPrev;
        }
        continue;
      }
      if (n - i < lead.trails) break;
      int32_t t = kTrails[bytes[i++]];
      for (int k = 1; k < lead.trails; ++k) t = t * kTrailCount + kTrails[bytes[i++]];
      c = prev + lead.base + t;
      if (c < 0) {
        *negative = true;
        break;
      }
    }
    if (c <= 0xFFFF) *out++ = static_cast<char16_t>(c);
    prev = NextPrev(c);
  }
  return static_cast<size_t>(out - start);
}

std::u16string DecodeBOCU1(std::string_view bytes, int16_t& errorFlag) {
  std::u16string text(bytes.size(), u'\0');
  bool negative = false;
  size_t n = DecodeBOCU1Into(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                             text.data(), &negative);
  text.resize(n);
  if (negative) errorFlag = -1;
  return text;
}

}  // namespace mrv
