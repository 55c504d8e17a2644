/*
 * Decodes the fixed table at the start of a PDIC file into a PdicHeader. The version word is read
 * first, since it decides at which offsets the other fields lie. For a major version outside 4 to
 * 6 the result is still Ok with those other fields left at zero, so a caller must check
 * majorVersion before using them.
 */
#include "importers/pdic_header.h"

#include "platform/translation.h"

namespace mrv {
namespace {

// Little-endian fields by 0-based offset; the reader counts from 1.
int16_t I16(const cachedInput& in, int64_t offset) { return in.GetInteger(offset + 1); }
int32_t I32(const cachedInput& in, int64_t offset) { return in.GetLong(offset + 1); }
uint32_t U32(const cachedInput& in, int64_t offset) { return in.GetUnsignedLong(offset + 1); }
uint8_t U8(const cachedInput& in, int64_t offset) { return in.GetByte(offset + 1); }

}  // namespace

// Words 1020 to 1274 give 4, and 1275 is the first to give 5.
int PdicMajorVersion(int16_t versionWord) { return versionWord / 255; }

Status ReadPdicHeader(const cachedInput& in, PdicHeader* header) {
  *header = PdicHeader();
  // Must precede the reads below, whose offsets all lie under 256.
  if (in.SizeOfFile() < kPdicHeaderTableBytes)
    return Status::Error(StatusCode::kCorrupt, Tr("ヘッダーが途中で切れています"), in.SizeOfFile());
  PdicHeader& h = *header;
  h.versionWord = I16(in, 140);
  if (h.versionWord < 0) return Status::Error(StatusCode::kCorrupt, Tr("版数の値が負です"), 140);
  h.majorVersion = PdicMajorVersion(h.versionWord);
  if (h.majorVersion < 4 || h.majorVersion > 6) return Status::Ok();

  h.blockSize = I16(in, 146);
  h.indexBlocks = I16(in, 148);
  h.headerSize = I16(in, 150);
  if (h.majorVersion == 4) {
    h.extHeaderSize = U32(in, 182);
    h.indexEntries = I32(in, 190);
    h.wideBlockNumbers = U8(in, 198) != 0;
  } else {
    h.flags = U8(in, 165);
    h.bocu1 = (h.flags & 0x08) != 0;
    h.encrypted = (h.flags & 0x40) != 0;
    h.wideBlockNumbers = U8(in, 182) != 0;
    h.extHeaderSize = U32(in, 184);
    h.indexEntries = I32(in, 192);
  }
  return Status::Ok();
}

}  // namespace mrv
