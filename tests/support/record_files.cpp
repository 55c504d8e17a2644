/*
 * Builds and reads back record bytes in memory, mixing two byte orders: UTF-16 text goes low byte
 * first, 32-bit numbers high byte first. Each text in a record follows its length in bytes, which
 * is what moves a reader on to the next field. Reads past the end throw std::out_of_range, so a
 * truncated record does not come back as a short one.
 */
#include "tests/support/record_files.h"

#include <stdexcept>

namespace mrv::testing {
namespace {

void PutText(std::string& out, std::u16string_view s) {
  for (char16_t c : s) {
    out.push_back(static_cast<char>(c & 0xFF));
    out.push_back(static_cast<char>(c >> 8));
  }
}

std::u16string TextAt(const std::string& bytes, size_t at, int32_t n) {
  // The sign is tested first because n would turn into a huge unsigned value in the sum.
  if (n < 0 || at + n > bytes.size()) throw std::out_of_range("text past the end");
  std::u16string s;
  // An odd n leaves its last byte out of the text, though callers still step over all n bytes.
  for (int32_t i = 0; i + 1 < n; i += 2)
    s.push_back(static_cast<char16_t>(static_cast<uint8_t>(bytes[at + i]) |
                                      (static_cast<uint8_t>(bytes[at + i + 1]) << 8)));
  return s;
}

void PutBE(std::string& out, int32_t v) {
  auto u = static_cast<uint32_t>(v);
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>(u >> shift));
}

}  // namespace

int32_t BigEndian32(const std::string& bytes, size_t at) {
  if (at + 4 > bytes.size()) throw std::out_of_range("number past the end");
  // Going through uint8_t stops a byte of 0x80 or more from sign-extending over the higher ones;
  // 00 00 01 02 gives 258.
  return static_cast<int32_t>((static_cast<uint32_t>(static_cast<uint8_t>(bytes[at])) << 24) |
                              (static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 1])) << 16) |
                              (static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 2])) << 8) |
                              static_cast<uint8_t>(bytes[at + 3]));
}

std::string MakeCsv(const std::vector<CsvEntry>& entries) {
  std::string out("\xFF\xFE", 2);
  auto field = [&](const std::u16string& f) {
    PutText(out, u"\"");
    for (char16_t c : f) {
      // A quote inside a field is doubled, so a"b is written as "a""b".
      if (c == u'"') PutText(out, u"\"");
      PutText(out, std::u16string(1, c));
    }
    PutText(out, u"\"");
  };
  for (const auto& e : entries) {
    field(e.word);
    PutText(out, u",");
    field(e.meaning);
    PutText(out, u",");
    field(e.sample);
    PutText(out, u",");
    field(e.phonetic);
    PutText(out, u"\r\n");
  }
  return out;
}

std::vector<HeadwordRecord> ParseHeadwordRecords(const std::string& bytes) {
  std::vector<HeadwordRecord> out;
  size_t at = 0;
  while (at < bytes.size()) {
    int32_t offset = BigEndian32(bytes, at);
    int32_t n = BigEndian32(bytes, at + 4);
    out.push_back({offset, TextAt(bytes, at + 8, n)});
    // TextAt has already thrown on a negative n, so each pass moves at least 8 bytes forward and
    // the loop ends.
    at += 8 + static_cast<size_t>(n);
  }
  return out;
}

std::string MakeHeadwordRecords(const std::vector<HeadwordRecord>& records) {
  std::string out;
  for (const auto& r : records) {
    PutBE(out, r.meaningOffset);
    // Bytes, not code units: "ab" stores 4 and makes a 12-byte record.
    PutBE(out, static_cast<int32_t>(r.text.size() * 2));
    PutText(out, r.text);
  }
  return out;
}

MeaningRecord MeaningAt(const std::string& bytes, int64_t offset) {
  MeaningRecord m;
  size_t at = static_cast<size_t>(offset);
  // The order here is the stored order; an empty text still takes its 4 length bytes.
  for (auto* t : {&m.meaning, &m.sample, &m.phonetic}) {
    int32_t n = BigEndian32(bytes, at);
    *t = TextAt(bytes, at + 4, n);
    at += 4 + static_cast<size_t>(n);
  }
  return m;
}

}  // namespace mrv::testing
