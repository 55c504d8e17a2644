// Writes OLE2 compound files for the tests, the benchmark and the fuzz
// seeds: version 3 (512-byte sectors) or 4 (4,096-byte sectors), streams of 4,096 bytes and more in
// regular sectors, smaller ones in the mini stream, the FAT listed in the
// header and, beyond 109 FAT sectors, in DIFAT sectors. The layout is fixed
// and reported, so that a test can damage one field of a valid file.
// Header-only, so that the benchmark can use it without the test libraries.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mrv::testing {

struct CompoundTestStream {
  std::u16string name;
  std::string bytes;
};

struct CompoundTestFile {
  std::string bytes;
  std::vector<uint32_t> fatSectors;
  std::vector<uint32_t> difatSectors;
  uint32_t firstDirectorySector = 0;
  uint32_t firstMiniFatSector = 0xFFFFFFFEu;
  // The first sector of each stream (a mini sector for those in the mini
  // stream), in the order given.
  std::vector<uint32_t> streamStarts;
  std::vector<bool> streamInMiniStream;

  int64_t sectorSize = 512;

  int64_t SectorOffset(uint32_t sector) const { return (int64_t{sector} + 1) * sectorSize; }
  // Directory entry 0 is the root, entry i + 1 the i-th stream.
  int64_t EntryOffset(size_t entry) const {
    const size_t perSector = static_cast<size_t>(sectorSize / 128);
    return SectorOffset(firstDirectorySector + static_cast<uint32_t>(entry / perSector)) +
           static_cast<int64_t>(entry % perSector) * 128;
  }
  // Where the FAT entry of a sector lies.
  int64_t FatEntryOffset(uint32_t sector) const {
    const uint32_t perSector = static_cast<uint32_t>(sectorSize / 4);
    return SectorOffset(fatSectors[sector / perSector]) + (sector % perSector) * 4;
  }
};

inline void PutTestU16(std::string& bytes, int64_t at, uint16_t v) {
  bytes[static_cast<size_t>(at)] = static_cast<char>(v & 0xFF);
  bytes[static_cast<size_t>(at) + 1] = static_cast<char>(v >> 8);
}

inline void PutTestU32(std::string& bytes, int64_t at, uint32_t v) {
  PutTestU16(bytes, at, static_cast<uint16_t>(v & 0xFFFF));
  PutTestU16(bytes, at + 2, static_cast<uint16_t>(v >> 16));
}

inline CompoundTestFile WriteCompoundTestFile(const std::vector<CompoundTestStream>& streams,
                                              int sectorShift = 9) {
  constexpr uint32_t kEnd = 0xFFFFFFFEu, kFree = 0xFFFFFFFFu, kFatMark = 0xFFFFFFFDu,
                     kDifatMark = 0xFFFFFFFCu;
  CompoundTestFile out;
  const uint32_t size = 1u << sectorShift, perFat = size / 4;
  out.sectorSize = size;
  std::vector<uint32_t> fat;  // grows as sectors are handed out
  std::string sectors;        // the bytes of sectors 0, 1, ...
  auto addChain = [&](const std::string& data) -> uint32_t {
    if (data.empty()) return kEnd;
    const uint32_t first = static_cast<uint32_t>(fat.size());
    const size_t count = (data.size() + size - 1) / size;
    for (size_t i = 0; i < count; ++i)
      fat.push_back(i + 1 < count ? first + static_cast<uint32_t>(i) + 1 : kEnd);
    std::string padded = data;
    padded.resize(count * size, '\0');
    sectors += padded;
    return first;
  };

  std::string miniStream;
  std::vector<uint32_t> miniFat;
  for (const auto& s : streams) {
    if (s.bytes.size() >= 4096) {
      out.streamStarts.push_back(addChain(s.bytes));
      out.streamInMiniStream.push_back(false);
      continue;
    }
    const size_t count = (s.bytes.size() + 63) / 64;
    const uint32_t first = count ? static_cast<uint32_t>(miniFat.size()) : kEnd;
    for (size_t i = 0; i < count; ++i)
      miniFat.push_back(i + 1 < count ? first + static_cast<uint32_t>(i) + 1 : kEnd);
    std::string padded = s.bytes;
    padded.resize(count * 64, '\0');
    miniStream += padded;
    out.streamStarts.push_back(first);
    out.streamInMiniStream.push_back(true);
  }
  const uint32_t miniStreamStart = addChain(miniStream);
  std::string miniFatBytes;
  for (uint32_t v : miniFat)
    for (int b = 0; b < 4; ++b) miniFatBytes.push_back(static_cast<char>((v >> (8 * b)) & 0xFF));
  if (!miniFat.empty()) out.firstMiniFatSector = addChain(miniFatBytes);

  std::string directory;
  auto entry = [&](const std::u16string& name, uint8_t type, uint32_t right, uint32_t child,
                   uint32_t start, uint32_t size) {
    std::string e(128, '\0');
    for (size_t i = 0; i < name.size() && i < 31; ++i) PutTestU16(e, 2 * i, name[i]);
    PutTestU16(e, 64, static_cast<uint16_t>((name.size() + 1) * 2));
    e[66] = static_cast<char>(type);
    e[67] = 1;  // black
    PutTestU32(e, 68, kFree);
    PutTestU32(e, 72, right);
    PutTestU32(e, 76, child);
    PutTestU32(e, 116, start);
    PutTestU32(e, 120, size);
    directory += e;
  };
  entry(u"Root Entry", 5, kFree, streams.empty() ? kFree : 1, miniStreamStart,
        static_cast<uint32_t>(miniStream.size()));
  for (size_t i = 0; i < streams.size(); ++i)
    entry(streams[i].name, 2, i + 1 < streams.size() ? static_cast<uint32_t>(i) + 2 : kFree, kFree,
          out.streamStarts[i], static_cast<uint32_t>(streams[i].bytes.size()));
  out.firstDirectorySector = addChain(directory);

  // The FAT covers every sector, its own and the DIFAT's included.
  const uint32_t used = static_cast<uint32_t>(fat.size());
  uint32_t fatCount = 1, difatCount = 0;
  for (;;) {
    difatCount = fatCount > 109 ? (fatCount - 109 + perFat - 2) / (perFat - 1) : 0;
    if (fatCount * perFat >= used + fatCount + difatCount) break;
    ++fatCount;
  }
  for (uint32_t i = 0; i < fatCount; ++i) {
    out.fatSectors.push_back(static_cast<uint32_t>(fat.size()));
    fat.push_back(kFatMark);
  }
  for (uint32_t i = 0; i < difatCount; ++i) {
    out.difatSectors.push_back(static_cast<uint32_t>(fat.size()));
    fat.push_back(kDifatMark);
  }
  fat.resize(fatCount * perFat, kFree);
  for (uint32_t v : fat)
    for (int b = 0; b < 4; ++b) sectors.push_back(static_cast<char>((v >> (8 * b)) & 0xFF));
  for (uint32_t d = 0; d < difatCount; ++d) {
    std::string s(size, '\xFF');
    for (uint32_t i = 0; i + 1 < perFat; ++i) {
      const uint32_t k = 109 + d * (perFat - 1) + i;
      if (k < fatCount) PutTestU32(s, 4 * i, out.fatSectors[k]);
    }
    PutTestU32(s, size - 4, d + 1 < difatCount ? out.difatSectors[d + 1] : kEnd);
    sectors += s;
  }

  std::string header(size, '\0');
  header.replace(0, 8, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
  PutTestU16(header, 24, 0x003E);
  PutTestU16(header, 26, sectorShift == 12 ? 4 : 3);
  PutTestU16(header, 28, 0xFFFE);
  PutTestU16(header, 30, static_cast<uint16_t>(sectorShift));
  if (sectorShift == 12)
    PutTestU32(header, 40, static_cast<uint32_t>((directory.size() + size - 1) / size));
  PutTestU16(header, 32, 6);
  PutTestU32(header, 44, fatCount);
  PutTestU32(header, 48, out.firstDirectorySector);
  PutTestU32(header, 56, 4096);
  PutTestU32(header, 60, out.firstMiniFatSector);
  PutTestU32(header, 64, static_cast<uint32_t>((miniFatBytes.size() + size - 1) / size));
  PutTestU32(header, 68, difatCount ? out.difatSectors[0] : kEnd);
  PutTestU32(header, 72, difatCount);
  for (uint32_t i = 0; i < 109; ++i)
    PutTestU32(header, 76 + 4 * i, i < fatCount ? out.fatSectors[i] : kFree);
  out.bytes = header + sectors;
  return out;
}

}  // namespace mrv::testing
