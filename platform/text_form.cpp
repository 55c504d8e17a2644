/*
 * Tells from a text's own bytes which encoding they show. GuessTextForm tries the byte-order marks
 * first and only without one has CountUtf8Sequences walk the whole text; TextFormEncodingName then
 * turns the answer into a converter name.
 */
#include "platform/text_form.h"

#include <unicode/utf8.h>

#include <cstring>

namespace mrv::platform {

Utf8Census CountUtf8Sequences(std::string_view bytes) {
  Utf8Census census;
  const auto* s = reinterpret_cast<const uint8_t*>(bytes.data());
  const auto len = static_cast<int32_t>(bytes.size());
  int32_t i = 0;
  while (i < len) {
    // Runs of ASCII, the bulk of most sources, eight bytes at a time.
    uint64_t word;
    // The bound is tested before memcpy reads, and the mask takes the top bit of each byte, so the
    // machine's byte order is of no matter.
    while (i + 8 <= len && (std::memcpy(&word, s + i, 8), (word & 0x8080808080808080ull) == 0))
      i += 8;
    if (i >= len) break;
    if (s[i] < 0x80) {
      ++i;
      continue;
    }
    UChar32 c;
    U8_NEXT(s, i, len, c);
    if (c < 0) {
      ++census.illFormed;
    } else {
      ++census.multiByte;
    }
  }
  return census;
}

TextFormGuess GuessTextForm(std::string_view bytes) {
  if (bytes.starts_with("\xEF\xBB\xBF")) return {TextForm::kUtf8, 3};
  if (bytes.starts_with("\xFF\xFE")) return {TextForm::kUtf16Le, 2};
  if (bytes.starts_with("\xFE\xFF")) return {TextForm::kUtf16Be, 2};
  const Utf8Census census = CountUtf8Sequences(bytes);
  // With 19 good sequences one bad one passes (10 <= 19) and two do not (20 > 19).
  if (census.multiByte > 0 && census.illFormed * 10 <= census.multiByte)
    return {TextForm::kUtf8, 0};
  return {};
}

const char* TextFormEncodingName(TextForm form) {
  switch (form) {
    case TextForm::kUtf8:
      return "UTF-8";
    case TextForm::kUtf16Le:
      return "UTF-16LE";
    case TextForm::kUtf16Be:
      return "UTF-16BE";
    case TextForm::kCodePage:
      break;
  }
  return "";
}

}  // namespace mrv::platform
