// Appending writer with a 1 MiB buffer, plus the byte-order helpers and the
// string record (32-bit big-endian byte count, then UTF-16LE code units),
// also for records made in a string first.
//
// The first write error sticks: later puts are dropped, Flush() returns it,
// and status() reports it, so a caller checks once at the end.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_io.h"
#include "platform/heap_memory.h"
#include "platform/status.h"

namespace mrv {

// Small enough that the bytes just put are still in the processor's cache
// when they are copied to the file: a 10 MiB buffer made writes a third slower.
// A step writes up to three files at once; 256 KiB each wrote as fast as
// 1 MiB, and a small conversion takes 2 MiB less memory.
inline constexpr size_t kOutputBufferSize = 262144;

// v big-endian in the 4 bytes at at.
inline void StoreLongBE(void* at, uint32_t v) {
  auto* b = static_cast<unsigned char*>(at);
  b[0] = static_cast<unsigned char>(v >> 24);
  b[1] = static_cast<unsigned char>(v >> 16);
  b[2] = static_cast<unsigned char>(v >> 8);
  b[3] = static_cast<unsigned char>(v);
}

// UTF-16LE code units of text at out (2 * text.size() bytes).
inline void StoreLittleEndian(void* out, std::u16string_view text) {
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(out, text.data(), text.size() * 2);
  } else {
    auto* b = static_cast<unsigned char*>(out);
    for (char16_t c : text) {
      *b++ = static_cast<unsigned char>(c & 0xFF);
      *b++ = static_cast<unsigned char>(c >> 8);
    }
  }
}

class bufferedOutput {
 public:
  // Writes to file, which must be positioned at its start (a new file).
  explicit bufferedOutput(platform::WritableFile* file, size_t bufferSize = kOutputBufferSize);
  // Flushes what is pending (errors then show in status()).
  ~bufferedOutput();
  bufferedOutput(const bufferedOutput&) = delete;
  bufferedOutput& operator=(const bufferedOutput&) = delete;

  // Bytes put so far: the 0-based offset of the next byte.
  int64_t LOC() const { return cursor_; }

  void PutByte(uint8_t v) { PutBytes(&v, 1); }
  void PutLongBE(int32_t v) {
    uint8_t b[4];
    StoreLongBE(b, static_cast<uint32_t>(v));
    PutBytes(b, 4);
  }
  void PutBytes(const void* data, size_t n);
  void PutBytes(std::string_view bytes) { PutBytes(bytes.data(), bytes.size()); }
  // UTF-16LE code units of text.
  void PutText(std::u16string_view text);

  Status Flush();
  const Status& status() const { return status_; }

 private:
  platform::WritableFile* file_;
  platform::SystemBuffer buffer_;  // not cleared: only written bytes are read
  size_t capacity_;
  size_t pending_ = 0;
  int64_t cursor_ = 0;
  Status status_;
};

// String record of text: big-endian byte count, then UTF-16LE code units.
void PutStringRecord(bufferedOutput& out, std::u16string_view text);
// Exactly width bytes: the text's UTF-16LE bytes cut at width, or zero-padded.
void PutFixedWidthString(bufferedOutput& out, std::u16string_view text, size_t width);

// The same bytes appended to a string: PutLongBE, PutText, PutStringRecord.
inline void AppendLongBE(std::string& out, uint32_t v) {
  char b[4];
  StoreLongBE(b, v);
  out.append(b, 4);
}
inline void AppendText(std::string& out, std::u16string_view text) {
  if constexpr (std::endian::native == std::endian::little) {
    out.append(reinterpret_cast<const char*>(text.data()), text.size() * 2);
  } else {
    const size_t at = out.size();
    out.resize(at + text.size() * 2);
    StoreLittleEndian(out.data() + at, text);
  }
}
inline void AppendStringRecord(std::string& out, std::u16string_view text) {
  // Most records are short: one append of them, not two.
  constexpr size_t kShortUnits = 30;
  if (text.size() <= kShortUnits) {
    char record[4 + 2 * kShortUnits];
    StoreLongBE(record, static_cast<uint32_t>(text.size() * 2));
    StoreLittleEndian(record + 4, text);
    out.append(record, 4 + text.size() * 2);
    return;
  }
  AppendLongBE(out, static_cast<uint32_t>(text.size() * 2));
  AppendText(out, text);
}

}  // namespace mrv
