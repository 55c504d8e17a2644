// An OLE2 compound file (the container of .xls workbooks): a small FAT file
// system inside one file, with a directory of storages and streams, regular
// sectors of 512 or 4,096 bytes and a mini stream of 64-byte sectors for
// streams below 4,096 bytes.
//
// Every structure is checked against the file before it is used: the FAT
// and DIFAT sector lists, the sector chains (a loop, a sector outside the
// file or a chain shorter than its stream is damage), the directory tree (a
// cycle is damage) and stream sizes (a stream larger than the file is
// refused before anything is allocated for it). Nothing read from the file
// sizes an allocation beyond the file's own size.
//
// Messages are one Japanese line without the path; Status::position() is the
// byte position in the file where the fault was found.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_io.h"
#include "platform/status.h"

namespace mrv {

inline constexpr uint32_t kCompoundNoSector = 0xFFFFFFFFu;  // FREESECT, NOSTREAM
inline constexpr uint32_t kCompoundEndOfChain = 0xFFFFFFFEu;

// The first 8 bytes of every compound file.
inline constexpr std::string_view kCompoundSignature("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);

// A stream of the file, read where it lies: its sectors are not copied
// out. Bytes within one run of sectors that follow each other in the file
// are handed out in place (from the file's bytes, which may be a memory
// map); bytes that cross from one run to the next are assembled in a
// buffer of the caller's.
class CompoundStream {
 public:
  int64_t size() const { return size_; }
  // The `n` bytes from `offset`, which the caller has checked to lie inside
  // the stream. The view is in place or in *scratch, whose earlier contents
  // it replaces. *run, when given, is where the search for the offset's run
  // starts and is left at that run: a reader that goes forward keeps it.
  std::string_view Read(int64_t offset, size_t n, std::string* scratch,
                        size_t* run = nullptr) const;
  // The run of consecutive sectors that holds byte `offset` (inside the
  // stream): its stream offsets [begin, end) and where byte `begin` lies in
  // memory. *run as for Read.
  struct Window {
    int64_t begin = 0, end = 0;
    const char* data = nullptr;
  };
  Window WindowAt(int64_t offset, size_t* run) const;
  // Says that the stream's bytes [offset, offset + n) will not be read again
  // soon: a memory-mapped file gives back the pages that hold only them.
  void Release(int64_t offset, int64_t n) const;
  // The file position of byte `offset` of the stream (-1 outside it).
  int64_t FilePosition(int64_t offset) const;

 private:
  friend class CompoundFile;
  // A run of sectors that follow each other in the file: it begins at
  // stream offset `offset`, file position `position`, and goes on to the
  // next run's offset (the last to the stream's end).
  struct Run {
    int64_t offset;
    int64_t position;
  };
  size_t RunAt(int64_t offset, size_t hint) const;
  int64_t RunEnd(size_t run) const {
    return run + 1 < runs_.size() ? runs_[run + 1].offset : size_;
  }

  platform::FileBytes file_;
  int64_t size_ = 0;
  std::vector<Run> runs_;
};

class CompoundFile {
 public:
  // Reads the header, the FAT, the mini FAT and the directory of `bytes`.
  // `bytes` is kept (it may be a memory map of the file).
  Status Open(platform::FileBytes bytes);

  // The names of the streams directly inside the root storage, in directory
  // order (storages are left out).
  std::vector<std::u16string> RootStreamNames() const;
  // True when the root storage holds a stream of that name (ASCII letters
  // compared without regard to case, as the container's names are).
  bool HasRootStream(std::u16string_view name) const;
  // Reads the root storage's stream of that name. Fails when there is none
  // or when its sectors are damaged.
  Status ReadRootStream(std::u16string_view name, CompoundStream* out) const;

 private:
  struct Entry {
    std::u16string name;
    uint8_t type = 0;  // 1 storage, 2 stream, 5 root storage
    uint32_t left = kCompoundNoSector, right = kCompoundNoSector, child = kCompoundNoSector;
    uint32_t start = 0;
    uint64_t size = 0;
    int64_t position = 0;  // of the entry in the file
  };

  int64_t SectorPosition(uint32_t sector) const { return (int64_t{sector} + 1) << sectorShift_; }
  // A FAT or the mini FAT: its entries and the file position of each of
  // its sectors.
  struct Table {
    std::vector<uint32_t> entries;
    std::vector<int64_t> positions;
  };

  Status ReadFat();
  Status ReadDirectory();
  Status ListRootStreams();
  // The sectors of the chain from `start` (read at file position `startAt`):
  // exactly `count` of them, or, with count < 0, up to the chain's end.
  // `what` names the chain in messages.
  Status Chain(const Table& table, uint32_t start, int64_t startAt, int64_t count,
               uint32_t sectorLimit, const std::string& what, std::vector<uint32_t>* out) const;
  Status ReadEntry(uint32_t id, Entry* out) const;
  const Entry* FindRootStream(std::u16string_view name) const;

  platform::FileBytes bytes_;
  int sectorShift_ = 9;
  bool version3_ = true;
  uint32_t sectorsInFile_ = 0;  // sectors that begin inside the file
  Table fat_;
  Table miniFat_;
  std::vector<uint32_t> miniStreamSectors_;  // the root entry's chain
  uint64_t miniStreamSize_ = 0;
  std::string directory_;
  std::vector<int64_t> directoryPositions_;  // file position of each directory sector
  std::vector<Entry> rootStreams_;
};

}  // namespace mrv
