#include "languages/kanji_readings.h"

#include <unicode/utf16.h>

#include <functional>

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
  // The file is 15 MB of which the readings are a small part: the tags
  // are found by skipping ahead as their last byte allows, not byte by
  // byte from every '<' of the file.
  using Searcher = std::boyer_moore_horspool_searcher<std::string_view::const_iterator>;
  constexpr std::string_view kOpen = "<character>", kClose = "</character>";
  constexpr std::string_view kJapanese = "<reading r_type=\"ja_";
  constexpr std::string_view kOn = "on\">", kKun = "kun\">";
  const Searcher openSearcher(kOpen.begin(), kOpen.end());
  const Searcher closeSearcher(kClose.begin(), kClose.end());
  const Searcher japaneseSearcher(kJapanese.begin(), kJapanese.end());
  auto find = [](const Searcher& searcher, std::string_view text, size_t from) {
    auto at = searcher(text.begin() + static_cast<ptrdiff_t>(from), text.end()).first;
    return at == text.end() ? std::string_view::npos : static_cast<size_t>(at - text.begin());
  };
  size_t pos = 0;
  for (;;) {
    size_t start = find(openSearcher, xml, pos);
    if (start == std::string_view::npos) break;
    size_t end = find(closeSearcher, xml, start);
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
    // The first on reading and the kun readings up to an empty one, each
    // up to the first end of a reading after it.
    // (A kun reading is looked for after the end of the one before.)
    bool onSeen = false, kunEnded = false;
    size_t kunFrom = 0;
    for (size_t r = find(japaneseSearcher, character, 0); r != std::string_view::npos;
         r = find(japaneseSearcher, character, r + kJapanese.size())) {
      const std::string_view type = character.substr(r + kJapanese.size());
      const bool on = type.starts_with(kOn);
      if (!on && !type.starts_with(kKun)) continue;
      if (on ? onSeen : (kunEnded || r < kunFrom)) continue;
      size_t from = r;
      std::string_view text =
          Between(character, on ? "<reading r_type=\"ja_on\">" : "<reading r_type=\"ja_kun\">",
                  "</reading>", from, limit);
      if (on) {
        onSeen = true;
        reading.on = Hiragana(platform::Utf8ToUtf16(text));
      } else if (text.empty()) {
        kunEnded = true;
      } else {
        kunFrom = from;
        reading.kun.push_back(Hiragana(platform::Utf8ToUtf16(text)));
        if (text.starts_with('-')) reading.kunAfterAWord.push_back(reading.kun.back());
      }
    }
    char32_t c = FirstCodePoint(literal);
    if (c && (!reading.on.empty() || !reading.kun.empty())) out.emplace(c, std::move(reading));
  }
  return out;
}

}  // namespace mrv
