// ASCII letter case, the same in every locale: only 'A'-'Z' and 'a'-'z'
// change case; every other byte or code unit (the bytes of UTF-8 text past
// 0x7F among them) passes unchanged. For the names, extensions, keywords and
// codes that files and users spell in either case; never for natural text.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <type_traits>

namespace mrv::platform {

namespace ascii_detail {

template <typename C>
constexpr C Lower(C c) {
  // Compared as the unsigned value: a byte past 0x7F is never a letter.
  using U = std::make_unsigned_t<C>;
  return static_cast<U>(static_cast<U>(c) - U{'A'}) < 26 ? static_cast<C>(c + ('a' - 'A')) : c;
}

template <typename C>
constexpr C Upper(C c) {
  using U = std::make_unsigned_t<C>;
  return static_cast<U>(static_cast<U>(c) - U{'a'}) < 26 ? static_cast<C>(c - ('a' - 'A')) : c;
}

template <typename C>
constexpr bool Equal(std::basic_string_view<C> a, std::basic_string_view<C> b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](C x, C y) { return Lower(x) == Lower(y); });
}

}  // namespace ascii_detail

constexpr char AsciiLower(char c) { return ascii_detail::Lower(c); }
constexpr char AsciiUpper(char c) { return ascii_detail::Upper(c); }
constexpr char16_t AsciiLower(char16_t c) { return ascii_detail::Lower(c); }
constexpr char16_t AsciiUpper(char16_t c) { return ascii_detail::Upper(c); }
constexpr char32_t AsciiLower(char32_t c) { return ascii_detail::Lower(c); }
constexpr char32_t AsciiUpper(char32_t c) { return ascii_detail::Upper(c); }

inline std::string AsciiLower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = AsciiLower(c);
  return out;
}

inline std::string AsciiUpper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = AsciiUpper(c);
  return out;
}

constexpr bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  return ascii_detail::Equal(a, b);
}

constexpr bool EqualsIgnoringAsciiCase(std::u16string_view a, std::u16string_view b) {
  return ascii_detail::Equal(a, b);
}

constexpr bool EndsWithIgnoringAsciiCase(std::string_view s, std::string_view end) {
  return s.size() >= end.size() && EqualsIgnoringAsciiCase(s.substr(s.size() - end.size()), end);
}

}  // namespace mrv::platform
