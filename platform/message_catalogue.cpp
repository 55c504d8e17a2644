#include "platform/message_catalogue.h"

#include <algorithm>

#include "platform/file_io.h"

namespace mrv::platform {
namespace {

constexpr uint32_t kMagic = 0x950412de;
constexpr uint32_t kSwappedMagic = 0xde120495;
// Far above any catalogue of this program's texts.
constexpr int64_t kLargestFile = 16 << 20;
// The header's fixed part: magic, revision, count, the two tables' offsets.
constexpr size_t kHeaderSize = 20;
// One table row: length, offset.
constexpr size_t kRowSize = 8;

class Words {
 public:
  Words(std::string_view bytes, bool bigEndian) : bytes_(bytes), bigEndian_(bigEndian) {}
  // The 32-bit word at offset; the caller has checked that it is inside.
  uint32_t At(size_t offset) const {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
      const uint32_t byte = static_cast<unsigned char>(bytes_[offset + i]);
      v |= bigEndian_ ? byte << (8 * (3 - i)) : byte << (8 * i);
    }
    return v;
  }

 private:
  std::string_view bytes_;
  bool bigEndian_;
};

// A string's row, when the string and the NUL after it lie inside the file.
bool ReadRow(const Words& words, std::string_view bytes, uint64_t row, uint32_t* offset,
             uint32_t* length) {
  if (row + kRowSize > bytes.size()) return false;
  *length = words.At(row);
  *offset = words.At(row + 4);
  const uint64_t end = uint64_t{*offset} + *length;  // where the NUL must be
  return end < bytes.size() && bytes[end] == '\0';
}

// The header entry's charset, when it names one.
bool DeclaresOtherCharsetThanUtf8(std::string_view header) {
  const std::string_view key = "charset=";
  const size_t at = header.find(key);
  if (at == std::string_view::npos) return false;
  std::string_view charset = header.substr(at + key.size());
  charset = charset.substr(0, charset.find_first_of(" ;\n"));
  std::string lower(charset);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; });
  return lower != "utf-8" && lower != "utf8";
}

}  // namespace

std::optional<MessageCatalogue> MessageCatalogue::FromBytes(std::string bytes) {
  if (bytes.size() < kHeaderSize) return std::nullopt;
  const uint32_t magic = Words(bytes, false).At(0);
  if (magic != kMagic && magic != kSwappedMagic) return std::nullopt;
  const Words words(bytes, magic == kSwappedMagic);
  // Major revisions 0 and 1 share the tables read here.
  if ((words.At(4) >> 16) > 1) return std::nullopt;
  const uint64_t count = words.At(8);
  const uint64_t originals = words.At(12), translations = words.At(16);
  if (originals + count * kRowSize > bytes.size() || translations + count * kRowSize > bytes.size())
    return std::nullopt;

  MessageCatalogue catalogue;
  catalogue.entries_.resize(count);
  for (uint64_t i = 0; i < count; ++i) {
    Entry& e = catalogue.entries_[i];
    if (!ReadRow(words, bytes, originals + i * kRowSize, &e.original.offset, &e.original.length) ||
        !ReadRow(words, bytes, translations + i * kRowSize, &e.translation.offset,
                 &e.translation.length))
      return std::nullopt;
  }
  catalogue.bytes_ = std::move(bytes);
  // Lookups halve the range by byte order, as msgfmt sorts the originals;
  // a file in another order would lose entries silently.
  for (size_t i = 1; i < catalogue.entries_.size(); ++i)
    if (!(catalogue.Original(i - 1) < catalogue.Original(i))) return std::nullopt;
  if (!catalogue.entries_.empty() && catalogue.Original(0).empty() &&
      DeclaresOtherCharsetThanUtf8(catalogue.Translation(0)))
    return std::nullopt;
  return catalogue;
}

std::optional<MessageCatalogue> MessageCatalogue::FromFile(const std::string& path) {
  const int64_t size = FileSizeOrMinusOne(path);
  if (size < 0 || size > kLargestFile) return std::nullopt;
  FileBytes bytes;
  if (!ReadWholeFile(path, &bytes).ok()) return std::nullopt;
  return FromBytes(std::string(bytes.view()));
}

const char* MessageCatalogue::Find(std::string_view original) const {
  auto it = std::lower_bound(
      entries_.begin(), entries_.end(), original,
      [this](const Entry& e, std::string_view key) { return Text(e.original) < key; });
  if (it == entries_.end() || Text(it->original) != original || it->translation.length == 0)
    return nullptr;
  return bytes_.data() + it->translation.offset;
}

}  // namespace mrv::platform
