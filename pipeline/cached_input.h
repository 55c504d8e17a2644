// Whole-file reader addressed by 1-based byte position.
//
// Every read is bounds-checked here, once: a position or count outside the
// file reads as 0 bytes (numbers are built from the bytes that exist, the
// rest taken as 0) and a string record that runs past the end is cut at it.
// Callers that must tell a short file from zeros check InRange() first.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/file_io.h"
#include "platform/status.h"

namespace mrv {

class cachedInput {
 public:
  cachedInput() = default;
  explicit cachedInput(platform::FileBytes bytes) : bytes_(std::move(bytes)) {}

  // Reads the whole file at path.
  Status Init(const std::string& path) { return platform::ReadWholeFile(path, &bytes_); }
  void InitFromBytes(std::string bytes) { bytes_ = platform::FileBytes(std::move(bytes)); }

  int64_t SizeOfFile() const { return bytes_.size(); }
  // True when the n bytes from pos lie inside the file.
  bool InRange(int64_t pos, int64_t n) const {
    return pos >= 1 && n >= 0 && pos - 1 <= bytes_.size() - n;
  }
  // The raw bytes, index 0 = position 1.
  const uint8_t* data() const { return bytes_.data(); }
  std::string_view view() const { return bytes_.view(); }

  uint8_t GetByte(int64_t pos) const {
    return (pos >= 1 && pos <= bytes_.size()) ? bytes_.data()[pos - 1] : 0;
  }
  int32_t GetUnsignedInteger(int64_t pos) const { return GetByte(pos) | (GetByte(pos + 1) << 8); }
  int16_t GetInteger(int64_t pos) const { return static_cast<int16_t>(GetUnsignedInteger(pos)); }
  uint32_t GetUnsignedLong(int64_t pos) const {
    return static_cast<uint32_t>(GetByte(pos)) | (static_cast<uint32_t>(GetByte(pos + 1)) << 8) |
           (static_cast<uint32_t>(GetByte(pos + 2)) << 16) |
           (static_cast<uint32_t>(GetByte(pos + 3)) << 24);
  }
  int32_t GetLong(int64_t pos) const { return static_cast<int32_t>(GetUnsignedLong(pos)); }
  int32_t GetLongBE(int64_t pos) const {
    return static_cast<int32_t>((static_cast<uint32_t>(GetByte(pos)) << 24) |
                                (static_cast<uint32_t>(GetByte(pos + 1)) << 16) |
                                (static_cast<uint32_t>(GetByte(pos + 2)) << 8) |
                                static_cast<uint32_t>(GetByte(pos + 3)));
  }
  char16_t GetWChar(int64_t pos) const { return static_cast<char16_t>(GetUnsignedInteger(pos)); }
  // Text of the string record at pos; the count is clipped to the file, and a
  // negative count gives the empty text.
  std::u16string GetString(int64_t pos) const;

 private:
  platform::FileBytes bytes_;
};

}  // namespace mrv
