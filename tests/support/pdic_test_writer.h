// Writes PDIC dictionary files for the tests and the benchmark: headers of
// versions 4, 5 and 6 with their own header and block sizes, an extended
// header, the index with 16- or 32-bit block numbers, and data blocks with
// 16-bit records (several per block, ended by a 0 length) or one 32-bit
// record per block, in format A or B, plain or extended. Headwords share
// their leading bytes with the record before, across blocks too.
//
// Texts are given as the bytes to store; Bocu1Bytes() makes BOCU-1 bytes with
// ICU's own converter, which is independent of the reader under test.
// Header-only, so that the benchmark can use it without the test libraries.
#pragma once

#include <unicode/ucnv.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text_codec.h"

namespace mrv::testing {

struct PdicItem {
  uint8_t type;  // 1 example, 2 pronunciation, bit 0x10 a data item, others text
  std::string bytes;
};

struct PdicTestRecord {
  std::string headword;  // the full headword's bytes (no 0 byte)
  std::string translation;
  std::vector<PdicItem> items;  // any item makes the record extended
  bool extended = false;        // extended even without items
  uint8_t otherAttributeBits = 0;
  bool ownWideBlock = false;  // alone in a block with 32-bit record lengths
  int shared = -1;            // leading bytes shared with the record before; -1: as many as match
};

struct PdicTestOptions {
  int16_t versionWord = 0x0600;
  bool bocu1 = true;  // versions 5/6: flags bit 0x08, record format B
  uint8_t otherFlags = 0;
  int16_t headerSize = 256;
  int16_t blockSize = 256;
  uint32_t extHeaderSize = 0;
  bool wideBlockNumbers = false;
  int maxRecordsPerBlock = 0;  // 0: as many as fit
  bool sharePrefixes = true;
  bool reverseBlocks = false;  // blocks stored in the file in reverse index order
  // The blocks the index lists, by their 0-based place in record order; empty:
  // every block once, in order.
  std::vector<size_t> indexOrder;
};

struct PdicTestFile {
  std::string bytes;
  int64_t indexOffset = 0;
  std::vector<int64_t> blockOffsets;   // in record order
  std::vector<int64_t> recordOffsets;  // of each record's length field, in input order
};

inline std::string Bocu1Bytes(std::u16string_view text) {
  UErrorCode status = U_ZERO_ERROR;
  thread_local UConverter* conv = ucnv_open("BOCU-1", &status);
  if (!conv) throw std::runtime_error("no BOCU-1 converter");
  std::string out(text.size() * 4 + 8, '\0');
  status = U_ZERO_ERROR;
  int32_t n = ucnv_fromUChars(conv, out.data(), static_cast<int32_t>(out.size()), text.data(),
                              static_cast<int32_t>(text.size()), &status);
  if (U_FAILURE(status)) throw std::runtime_error("BOCU-1 encoding failed");
  out.resize(static_cast<size_t>(n));
  return out;
}

inline std::string Bocu1Bytes(std::string_view utf8) {
  return Bocu1Bytes(platform::Utf8ToUtf16(utf8));
}

namespace pdic_detail {

inline void Put16(std::string& s, int64_t v) {
  s.push_back(static_cast<char>(v & 0xFF));
  s.push_back(static_cast<char>((v >> 8) & 0xFF));
}
inline void Put32(std::string& s, int64_t v) {
  for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
inline void Set16(std::string& s, size_t at, int64_t v) {
  s[at] = static_cast<char>(v & 0xFF);
  s[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}
inline void Set32(std::string& s, size_t at, int64_t v) {
  for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

struct Block {
  std::string bytes;  // word, records, terminator, padded to whole file blocks
  std::string firstHeadword;
  std::vector<std::pair<size_t, int64_t>> records;  // input index, offset in block
};

}  // namespace pdic_detail

inline PdicTestFile WritePdicTestFile(const std::vector<PdicTestRecord>& records,
                                      const PdicTestOptions& o) {
  using namespace pdic_detail;
  const int major = o.versionWord / 255;
  const bool formatB = major >= 5 && o.bocu1;
  const int64_t B = o.blockSize;

  // The bytes of one record after its length field.
  auto recordBytes = [&](const PdicTestRecord& r, uint8_t shared, bool wide) {
    std::string tail = r.headword.substr(shared);
    tail.push_back('\0');
    const bool extended = r.extended || !r.items.empty();
    uint8_t attribute = static_cast<uint8_t>(r.otherAttributeBits | (extended ? 0x10 : 0));
    std::string head(1, static_cast<char>(shared));
    if (formatB) head.push_back(static_cast<char>(attribute));
    std::string counted = tail;  // from the first byte of the tail on
    if (!formatB) counted.push_back(static_cast<char>(attribute));
    counted += r.translation;
    if (extended) {
      counted.push_back('\0');
      for (const PdicItem& item : r.items) {
        counted.push_back(static_cast<char>(item.type));
        if (item.type & 0x10) {
          if (wide)
            Put32(counted, static_cast<int64_t>(item.bytes.size()));
          else
            Put16(counted, static_cast<int64_t>(item.bytes.size()));
          counted += item.bytes;
        } else {
          counted += item.bytes;
          counted.push_back('\0');
        }
      }
      counted.push_back(static_cast<char>(0x80));
    }
    std::string out;
    if (wide)
      Put32(out, static_cast<int64_t>(counted.size()));
    else
      Put16(out, static_cast<int64_t>(counted.size()));
    return out + head + counted;
  };

  std::vector<Block> blocks;
  Block current;
  int inCurrent = 0;
  auto finish = [&](Block& b, bool wide) {
    if (!wide) Put16(b.bytes, 0);
    int64_t spans = std::max<int64_t>(1, (static_cast<int64_t>(b.bytes.size()) + B - 1) / B);
    b.bytes.resize(static_cast<size_t>(spans * B), '\0');
    Set16(b.bytes, 0, (wide ? 0x8000 : 0) | spans);
    blocks.push_back(std::move(b));
    b = Block();
  };
  std::string previous;
  for (size_t i = 0; i < records.size(); ++i) {
    const PdicTestRecord& r = records[i];
    size_t shared = 0;
    if (r.shared >= 0) {
      shared = static_cast<size_t>(r.shared);
    } else if (o.sharePrefixes) {
      size_t limit = std::min<size_t>({previous.size(), r.headword.size(), 255});
      while (shared < limit && previous[shared] == r.headword[shared]) ++shared;
    }
    previous = r.headword;
    if (r.ownWideBlock) {
      if (inCurrent) finish(current, false), inCurrent = 0;
      Block b;
      b.bytes.assign(2, '\0');
      b.firstHeadword = r.headword;
      b.records.emplace_back(i, 2);
      b.bytes += recordBytes(r, static_cast<uint8_t>(shared), true);
      finish(b, true);
      continue;
    }
    std::string bytes = recordBytes(r, static_cast<uint8_t>(shared), false);
    bool full = o.maxRecordsPerBlock > 0 && inCurrent >= o.maxRecordsPerBlock;
    if (inCurrent && (full || static_cast<int64_t>(current.bytes.size() + bytes.size() + 2) > B))
      finish(current, false), inCurrent = 0;
    if (!inCurrent) {
      current.bytes.assign(2, '\0');
      current.firstHeadword = r.headword;
    }
    current.records.emplace_back(i, static_cast<int64_t>(current.bytes.size()));
    current.bytes += bytes;
    ++inCurrent;
  }
  if (inCurrent) finish(current, false);

  // Block numbers follow the order in the file.
  std::vector<size_t> order(blocks.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = o.reverseBlocks ? order.size() - 1 - i : i;
  std::vector<int64_t> number(blocks.size());
  int64_t next = 0;
  for (size_t j : order) {
    number[j] = next;
    next += static_cast<int64_t>(blocks[j].bytes.size()) / B;
  }

  std::vector<size_t> listed = o.indexOrder;
  if (listed.empty())
    for (size_t j = 0; j < blocks.size(); ++j) listed.push_back(j);
  std::string index;
  for (size_t j : listed) {
    if (!o.wideBlockNumbers && number[j] > 0xFFFF)
      throw std::runtime_error("block numbers past 65535 need wideBlockNumbers");
    if (o.wideBlockNumbers)
      Put32(index, number[j]);
    else
      Put16(index, number[j]);
    index += blocks[j].firstHeadword;
    index.push_back('\0');
  }
  const int64_t indexBlocks = (static_cast<int64_t>(index.size()) + B - 1) / B;
  index.resize(static_cast<size_t>(indexBlocks * B), '\0');

  PdicTestFile f;
  std::string& s = f.bytes;
  s.assign(static_cast<size_t>(o.headerSize), '\0');
  const std::string title = "mrvtool test dictionary";
  s.replace(0, title.size(), title);
  Set16(s, 140, o.versionWord);
  Set16(s, 146, o.blockSize);
  Set16(s, 148, indexBlocks);
  Set16(s, 150, o.headerSize);
  if (major == 4) {
    Set32(s, 182, o.extHeaderSize);
    Set32(s, 190, static_cast<int64_t>(listed.size()));
    s[198] = o.wideBlockNumbers ? 1 : 0;
  } else {
    s[165] = static_cast<char>(o.otherFlags | (o.bocu1 ? 0x08 : 0));
    s[182] = o.wideBlockNumbers ? 1 : 0;
    Set32(s, 184, o.extHeaderSize);
    Set32(s, 192, static_cast<int64_t>(listed.size()));
  }
  s.append(o.extHeaderSize, '\xEE');
  f.indexOffset = static_cast<int64_t>(s.size());
  s += index;
  const int64_t dataStart = static_cast<int64_t>(s.size());
  f.blockOffsets.resize(blocks.size());
  f.recordOffsets.resize(records.size());
  for (size_t j = 0; j < blocks.size(); ++j) {
    f.blockOffsets[j] = dataStart + number[j] * B;
    for (auto [input, at] : blocks[j].records) f.recordOffsets[input] = f.blockOffsets[j] + at;
  }
  s.resize(static_cast<size_t>(dataStart + next * B), '\0');
  for (size_t j = 0; j < blocks.size(); ++j)
    s.replace(static_cast<size_t>(f.blockOffsets[j]), blocks[j].bytes.size(), blocks[j].bytes);
  return f;
}

}  // namespace mrv::testing
