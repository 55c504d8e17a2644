// A compiled gettext catalogue (a .mo file, as msgfmt writes it): the
// translations of the program's message texts into one language.
//
// The file is checked whole when it is read: its magic number (either byte
// order), every string's place inside the file with the NUL that ends it,
// the originals in the byte order lookups rely on, and a UTF-8 header. A
// file that fails any check gives no catalogue at all, so a broken file can
// only cost the translations, never a crash or a wrong text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mrv::platform {

class MessageCatalogue {
 public:
  // The catalogue in bytes, or nullopt when they are not a sound catalogue.
  static std::optional<MessageCatalogue> FromBytes(std::string bytes);
  // The catalogue in the file at path; nullopt when it cannot be read or is
  // not sound.
  static std::optional<MessageCatalogue> FromFile(const std::string& path);

  // The translation of original (a NUL-terminated text inside this
  // catalogue, valid while it lives), or nullptr when the catalogue has
  // none or only an empty one. Entries with plural forms or a context are
  // not looked up by their first part.
  const char* Find(std::string_view original) const;

  // The entries in the file's order, the header (original "") included.
  size_t size() const { return entries_.size(); }
  std::string_view Original(size_t i) const { return Text(entries_[i].original); }
  std::string_view Translation(size_t i) const { return Text(entries_[i].translation); }

 private:
  struct Span {
    uint32_t offset = 0, length = 0;
  };
  struct Entry {
    Span original, translation;
  };
  std::string_view Text(Span s) const {
    return std::string_view(bytes_).substr(s.offset, s.length);
  }

  std::string bytes_;
  std::vector<Entry> entries_;
};

}  // namespace mrv::platform
