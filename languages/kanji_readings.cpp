#include "languages/kanji_readings.h"

#include <unicode/utf16.h>

#include "platform/text_codec.h"

namespace mrv {
namespace {

// The text between open and close after from, and where close ends; npos
// when there is none before limit.
std::string_view Between(std::string_view xml, std::string_view open, std::string_view close,
                         size_t& from, size_t limit) {
  size_t start = xml.find(open, from);
  if (start == std::string_view::npos || start >= limit) return {};
  start += open.size();
  size_t end = xml.find(close, start);
  if (end == std::string_view::npos || end > limit) return {};
  from = end + close.size();
  return xml.substr(start, end - start);
}

char32_t FirstCodePoint(std::u16string_view s) {
  if (s.empty()) return 0;
  size_t i = 0;
  UChar32 c;
  U16_NEXT(s.data(), i, s.size(), c);
  return static_cast<char32_t>(c);
}

std::u16string Hiragana(std::u16string_view text) {
  std::u16string out;
  for (char16_t c : text) {
    if (c == u'-') continue;
    out += c >= 0x30A1 && c <= 0x30F6 ? static_cast<char16_t>(c - 0x60) : c;
  }
  return out;
}

}  // namespace

KanjiReadings ParseKanjidic2(std::string_view xml) {
  KanjiReadings out;
  constexpr std::string_view kOn = "<reading r_type=\"ja_on\">";
  constexpr std::string_view kKun = "<reading r_type=\"ja_kun\">";
  size_t pos = 0;
  for (;;) {
    size_t start = xml.find("<character>", pos);
    if (start == std::string_view::npos) break;
    size_t end = xml.find("</character>", start);
    if (end == std::string_view::npos) break;
    pos = end;
    // Searched within the character alone: a search of the whole file for
    // a reading the character lacks would run on through the next ones.
    const std::string_view character = xml.substr(start, end - start);
    const size_t limit = character.size();
    size_t at = 0;
    std::u16string literal =
        platform::Utf8ToUtf16(Between(character, "<literal>", "</literal>", at, limit));
    KanjiReading reading;
    size_t onAt = 0;
    reading.on =
        Hiragana(platform::Utf8ToUtf16(Between(character, kOn, "</reading>", onAt, limit)));
    for (size_t kunAt = 0;;) {
      std::string_view kun = Between(character, kKun, "</reading>", kunAt, limit);
      if (kun.empty()) break;
      reading.kun.push_back(Hiragana(platform::Utf8ToUtf16(kun)));
      if (kun.starts_with('-')) reading.kunAfterAWord.push_back(reading.kun.back());
    }
    char32_t c = FirstCodePoint(literal);
    if (c && (!reading.on.empty() || !reading.kun.empty())) out.emplace(c, std::move(reading));
  }
  return out;
}

}  // namespace mrv
