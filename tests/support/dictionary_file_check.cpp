/*
 * Reads a dictionary file into a DictionaryFile and checks that its parts agree.
 * ParseDictionaryFile walks the bytes in file order (header, weight table, index, headword block,
 * meaning block) and stops at the first structural error, with bounds tested before the reads.
 * CheckDictionaryLayout then works on the parsed result alone and collects problems instead of
 * stopping. LoadCheckedDictionary joins the two and turns what they find into test failures, while
 * Find, FindOne and MeaningOf let a test look up single records afterwards.
 */
#include "tests/support/dictionary_file_check.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace mrvtest {
namespace {

// Nine 4-byte header fields, then 65536 weights of 2 bytes each: the index starts at 131108.
constexpr int64_t kTableEnd = 36 + 131072;

// A view, not a copy: the bytes passed in must outlive it. The integer readers are big-endian,
// while Utf16Le takes the low byte first. They test no bounds, so callers establish the range
// first.
class Bytes {
 public:
  explicit Bytes(std::string_view b) : b_(b) {}
  int64_t size() const { return static_cast<int64_t>(b_.size()); }
  bool Has(int64_t at, int64_t n) const { return at >= 0 && n >= 0 && at + n <= size(); }
  uint32_t U32(int64_t at) const {
    return (U8(at) << 24) | (U8(at + 1) << 16) | (U8(at + 2) << 8) | U8(at + 3);
  }
  uint16_t U16(int64_t at) const { return static_cast<uint16_t>((U8(at) << 8) | U8(at + 1)); }
  std::u16string Utf16Le(int64_t at, int64_t n) const {
    std::u16string s;
    for (int64_t i = 0; i + 1 < n; i += 2)
      s.push_back(static_cast<char16_t>(U8(at + i) | (U8(at + i + 1) << 8)));
    return s;
  }
  std::string Raw(int64_t at, int64_t n) const { return std::string(b_.substr(at, n)); }

 private:
  // The cast to uint8_t prevents sign extension: byte 0xFF must read as 255. Returning uint32_t
  // keeps the shift by 24 in U32 unsigned.
  uint32_t U8(int64_t at) const { return static_cast<uint8_t>(b_[static_cast<size_t>(at)]); }
  std::string_view b_;
};

// A string record at at (inside [at, end)); false when it runs past end.
bool StringRecord(const Bytes& b, int64_t at, int64_t end, std::u16string* text, int64_t* next) {
  // The length prefix itself must fit before it is read.
  if (at + 4 > end) return false;
  int32_t n = static_cast<int32_t>(b.U32(at));
  // The length counts bytes, so an odd one cannot be whole UTF-16 units. A length of 6 means three
  // units and a record of 10 bytes.
  if (n < 0 || n % 2 != 0 || at + 4 + n > end) return false;
  *text = b.Utf16Le(at + 4, n);
  *next = at + 4 + n;
  return true;
}

std::string Utf8(std::u16string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    uint32_t c = s[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < s.size()) {
      c = 0x10000 + ((c - 0xD800) << 10) + (s[++i] - 0xDC00);
    }
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      // For example U+8F9E becomes E8 BE 9E.
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

}  // namespace

// The pointers lead into records, so they hold only while this object lives and that vector is
// unchanged.
std::vector<const DictRecord*> DictionaryFile::Find(std::u16string_view text) const {
  std::vector<const DictRecord*> found;
  for (const auto& r : records)
    if (r.text == text) found.push_back(&r);
  return found;
}

const DictRecord* DictionaryFile::FindOne(std::u16string_view text) const {
  auto found = Find(text);
  // No match and several matches both fail the test, but not fatally: the caller goes on and must
  // cope with null.
  if (found.size() != 1) {
    ADD_FAILURE() << found.size() << " records with the text \"" << Utf8(text) << "\"";
    return nullptr;
  }
  return found[0];
}

const DictMeaning* DictionaryFile::MeaningOf(const DictRecord& record) const {
  auto it = meanings.find(record.meaningOffset);
  return it == meanings.end() ? nullptr : &it->second;
}

std::string ParseDictionaryFile(std::string_view bytes, DictionaryFile* out) {
  Bytes b(bytes);
  *out = DictionaryFile();
  out->fileSize = b.size();
  // Covers all the fixed-position reads of the header and weights below.
  if (!b.Has(0, kTableEnd)) return "shorter than header and table: " + std::to_string(b.size());
  for (int i = 0; i < 9; ++i) out->header[i] = static_cast<int32_t>(b.U32(4 * i));
  out->weights.resize(65536);
  for (int i = 0; i < 65536; ++i) out->weights[i] = b.U16(36 + 2 * i);

  const int64_t n = out->header[7];
  const int64_t h = out->header[8];
  if (n < 0 || h < 0) return "negative record count or block size";
  // One index entry per 200 records, rounded up: 200 records need 1 entry, 201 need 2, none need
  // 0.
  const int64_t e = (n + 199) / 200;
  if (!b.Has(kTableEnd, 24 * e)) return "index runs past the end";
  for (int64_t k = 0; k < e; ++k) {
    int64_t at = kTableEnd + 24 * k;
    out->index.push_back({static_cast<int32_t>(b.U32(at)), b.Raw(at + 4, 20)});
  }
  out->headwordBlockStart = kTableEnd + 24 * e;
  out->meaningBlockStart = out->headwordBlockStart + h;
  // With this bound checked, staying below meaningBlockStart also keeps the headword reads inside
  // the file.
  if (out->meaningBlockStart > b.size()) return "headword block runs past the end";

  for (int64_t at = out->headwordBlockStart; at < out->meaningBlockStart;) {
    DictRecord r;
    r.offset = at - out->headwordBlockStart;
    if (at + 4 > out->meaningBlockStart) return "record cut at offset " + std::to_string(r.offset);
    r.meaningOffset = static_cast<int32_t>(b.U32(at));
    // at is passed by value and also receives the next position, so success moves the loop on by
    // at least 8 bytes, even for an empty text.
    if (!StringRecord(b, at + 4, out->meaningBlockStart, &r.text, &at))
      return "record text runs past the headword block at offset " + std::to_string(r.offset);
    out->records.push_back(std::move(r));
  }
  for (int64_t at = out->meaningBlockStart; at < b.size();) {
    int64_t offset = at - out->meaningBlockStart;
    DictMeaning m;
    // The order matters: each call starts where the one before it ended, and || stops at the first
    // that fails.
    if (!StringRecord(b, at, b.size(), &m.meaning, &at) ||
        !StringRecord(b, at, b.size(), &m.sample, &at) ||
        !StringRecord(b, at, b.size(), &m.phonetic, &at))
      return "meaning record runs past the end at offset " + std::to_string(offset);
    // Keyed by the offset from the start of the meaning block, the same base MeaningOf relies on
    // for meaningOffset.
    out->meanings.emplace(static_cast<int32_t>(offset), std::move(m));
  }
  return "";
}

// Weights decide first, then length, then raw code units. With equal weights throughout, "ab"
// sorts before "abc", and "A" (0x41) before "a" (0x61). The table must have an entry for each code
// unit used; the parser supplies 65536.
bool SortsAfter(std::u16string_view a, std::u16string_view b,
                const std::vector<uint16_t>& weights) {
  size_t common = std::min(a.size(), b.size());
  for (size_t i = 0; i < common; ++i) {
    uint16_t wa = weights[a[i]], wb = weights[b[i]];
    if (wa != wb) return wa > wb;
  }
  if (a.size() != b.size()) return a.size() > b.size();
  return a > b;  // char16_t compares unsigned
}

std::vector<std::string> CheckDictionaryLayout(const DictionaryFile& f) {
  std::vector<std::string> problems;
  auto problem = [&](std::string text) { problems.push_back(std::move(text)); };
  if (f.header[0] != 100) problem("signature " + std::to_string(f.header[0]));
  // The parser works with fixed values of 200 and 24, so a header that says otherwise is reported
  // here, not followed.
  if (f.header[5] != 200) problem("index interval " + std::to_string(f.header[5]));
  if (f.header[6] != 24) problem("index entry size " + std::to_string(f.header[6]));
  // The record loop ran to the end of the block without looking at this count, so the two can
  // differ.
  if (static_cast<int64_t>(f.records.size()) != f.header[7])
    problem("header says " + std::to_string(f.header[7]) + " records, block holds " +
            std::to_string(f.records.size()));
  const int64_t meaningBlock = f.fileSize - f.meaningBlockStart;
  if (f.fileSize != 131108 + 24 * static_cast<int64_t>(f.index.size()) + f.header[8] + meaningBlock)
    problem("file size does not add up");

  for (size_t k = 0; k < f.index.size(); ++k) {
    // Entry 1 belongs to records[200], which the message below calls record 201.
    size_t r = 200 * k;
    if (r >= f.records.size()) {
      problem("index entry " + std::to_string(k) + " past the last record");
      continue;
    }
    const DictRecord& rec = f.records[r];
    if (f.index[k].offset != rec.offset)
      problem("index entry " + std::to_string(k) + " offset " + std::to_string(f.index[k].offset) +
              ", record " + std::to_string(r + 1) + " is at " + std::to_string(rec.offset));
    // The first ten UTF-16 units, low byte first, padded with zeros: "ab" gives 61 00 62 00 and 16
    // zero bytes.
    std::string prefix;
    for (size_t i = 0; i < rec.text.size() && prefix.size() < 20; ++i) {
      prefix.push_back(static_cast<char>(rec.text[i] & 0xFF));
      prefix.push_back(static_cast<char>(rec.text[i] >> 8));
    }
    prefix.resize(20, '\0');
    if (f.index[k].prefix != prefix)
      problem("index entry " + std::to_string(k) + " prefix differs from \"" + Utf8(rec.text) +
              "\"");
  }

  // Several records may share one meaning; only a meaning that no record points at is a problem.
  std::map<int32_t, int> uses;
  for (const auto& r : f.records) {
    if (!f.meanings.count(r.meaningOffset))
      problem("\"" + Utf8(r.text) + "\" points at " + std::to_string(r.meaningOffset) +
              ", where no meaning record starts");
    ++uses[r.meaningOffset];
  }
  for (const auto& [offset, m] : f.meanings)
    if (!uses.count(offset)) problem("meaning record at " + std::to_string(offset) + " unused");

  for (size_t i = 1; i < f.records.size(); ++i) {
    // Comparing neighbours is enough for the whole order. Equal texts pass, since neither sorts
    // after the other.
    if (SortsAfter(f.records[i - 1].text, f.records[i].text, f.weights))
      problem("out of order: \"" + Utf8(f.records[i - 1].text) + "\" before \"" +
              Utf8(f.records[i].text) + "\"");
  }
  // Keeps a badly damaged file from flooding the test output.
  if (problems.size() > 20) problems.resize(20);
  return problems;
}

std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    ADD_FAILURE() << "cannot read " << path;
    // The failure is not fatal; parsing the empty result then reports a file that is too short.
    return "";
  }
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void WriteFileBytes(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) ADD_FAILURE() << "cannot write " << path;
}

DictionaryFile LoadCheckedDictionary(const std::string& path) {
  DictionaryFile f;
  std::string error = ParseDictionaryFile(ReadFileBytes(path), &f);
  EXPECT_EQ(error, "") << path;
  // After a parse error f is only partly filled, so the layout checks are skipped and the caller
  // still gets what was read.
  if (!error.empty()) return f;
  for (const auto& p : CheckDictionaryLayout(f)) ADD_FAILURE() << path << ": " << p;
  return f;
}

}  // namespace mrvtest
