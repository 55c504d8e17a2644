// A cursor over one stretch of a PDIC file held in memory: the only place
// where the dictionary reader touches the file's bytes. Every read checks
// that its bytes lie between the cursor and the stretch's limit (which never
// lies past the end of the file); a read that would cross the limit reads
// nothing, leaves the cursor where it was and returns false.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

namespace mrv {

class PdicCursor {
 public:
  // The stretch [begin, limit) of a file of fileSize bytes at data; limit is
  // cut to the file, and begin outside the file gives an empty stretch.
  PdicCursor(const uint8_t* data, int64_t fileSize, int64_t begin, int64_t limit) : data_(data) {
    if (limit > fileSize) limit = fileSize;
    if (begin < 0 || begin > limit) {
      pos_ = limit_ = begin < 0 ? 0 : (begin > fileSize ? fileSize : begin);
    } else {
      pos_ = begin;
      limit_ = limit;
    }
  }

  // 0-based file offset of the next byte.
  int64_t pos() const { return pos_; }
  int64_t limit() const { return limit_; }
  int64_t left() const { return limit_ - pos_; }

  bool ReadByte(uint8_t* v) {
    if (left() < 1) return false;
    *v = data_[pos_++];
    return true;
  }
  bool ReadUInt16(uint16_t* v) {
    if (left() < 2) return false;
    *v = static_cast<uint16_t>(data_[pos_] | (data_[pos_ + 1] << 8));
    pos_ += 2;
    return true;
  }
  bool ReadInt16(int16_t* v) {
    uint16_t u;
    if (!ReadUInt16(&u)) return false;
    *v = static_cast<int16_t>(u);
    return true;
  }
  bool ReadUInt32(uint32_t* v) {
    if (left() < 4) return false;
    const uint8_t* p = data_ + pos_;
    *v = static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
    pos_ += 4;
    return true;
  }
  bool ReadInt32(int32_t* v) {
    uint32_t u;
    if (!ReadUInt32(&u)) return false;
    *v = static_cast<int32_t>(u);
    return true;
  }
  // A string ended by a byte 0 inside the stretch: its bytes without the 0;
  // the cursor moves past the 0.
  bool ReadString(std::string_view* s) {
    if (left() < 1) return false;
    const uint8_t* start = data_ + pos_;
    const void* zero = std::memchr(start, 0, static_cast<size_t>(left()));
    if (!zero) return false;
    size_t n = static_cast<size_t>(static_cast<const uint8_t*>(zero) - start);
    *s = std::string_view(reinterpret_cast<const char*>(start), n);
    pos_ += static_cast<int64_t>(n) + 1;
    return true;
  }
  bool Skip(int64_t n) {
    if (n < 0 || left() < n) return false;
    pos_ += n;
    return true;
  }
  // Everything up to the limit; the cursor moves to the limit.
  std::string_view Rest() {
    std::string_view s(reinterpret_cast<const char*>(data_ + pos_), static_cast<size_t>(left()));
    pos_ = limit_;
    return s;
  }

 private:
  const uint8_t* data_;
  int64_t pos_ = 0;
  int64_t limit_ = 0;
};

}  // namespace mrv
