// The header of a PDIC dictionary file (*.dic): the few fields the reader
// needs, from the 256-byte table at the start of the file. The header and
// block sizes are fields of their own (1,024 bytes each in version-6 files).
#pragma once

#include <cstdint>

#include "pipeline/cached_input.h"
#include "platform/status.h"

namespace mrv {

inline constexpr int64_t kPdicHeaderTableBytes = 256;

struct PdicHeader {
  int16_t versionWord = 0;        // offset 140
  int majorVersion = 0;           // versionWord / 255
  int16_t blockSize = 0;          // B
  int16_t indexBlocks = 0;        // I
  int16_t headerSize = 0;         // H
  uint32_t extHeaderSize = 0;     // X
  int32_t indexEntries = 0;       // N
  bool wideBlockNumbers = false;  // 32-bit block numbers in the index
  // Versions 5 and 6 only.
  uint8_t flags = 0;
  bool bocu1 = false;      // every text is BOCU-1 (record format B)
  bool encrypted = false;  // texts are enciphered; this reader cannot read them

  // Offset of the index, H + X.
  int64_t IndexOffset() const { return int64_t{headerSize} + extHeaderSize; }
  // Offset of data block k, H + X + (I + k) * B.
  int64_t BlockOffset(uint32_t k) const {
    return IndexOffset() + (int64_t{indexBlocks} + k) * int64_t{blockSize};
  }
};

// The major version a version word stands for: the word divided by 255,
// the remainder dropped (6 * 256 gives 6, 5 * 256 + 1 gives 5).
int PdicMajorVersion(int16_t versionWord);

// Reads the version word and, for the major versions 4, 5 and 6, the fields
// of that version's layout. Fails (with the position of the fault) for a
// file shorter than the header table and for a negative version word; any
// other value is returned as it stands, for the caller to judge.
Status ReadPdicHeader(const cachedInput& in, PdicHeader* header);

}  // namespace mrv
