// The article file of a StarDict or dictd dictionary (.dict, .dict.dz) as
// random-access bytes. Three forms are told apart by their first bytes:
// - plain bytes, read where they lie (the file is mapped);
// - dictzip: gzip whose header carries the "RA" extra field, the table of
//   chunks that were each compressed on their own (a full flush between
//   them). An article is inflated from the chunks it lies in; the last few
//   chunks inflated are kept, so neighbouring articles cost nothing more;
// - plain gzip: no table, so the bytes are inflated as a stream, forwards.
//   Reads at ascending offsets cost one pass over the file; a read before
//   the bytes still held starts the stream again from the beginning.
// Nothing holds more than a few chunks, or one article, of unpacked bytes.
//
// Every error names the file (the name given to Open) and the byte offset.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_io.h"
#include "platform/status.h"

namespace mrv {

// The chunk table of a dictzip header, as found.
struct DictzipTable {
  uint32_t chunkLength = 0;               // unpacked bytes of every chunk but the last
  std::vector<uint32_t> compressedSizes;  // one per chunk
  int64_t dataStart = 0;                  // offset of the first chunk's deflate data
};

// Parses a gzip header at the start of bytes. Sets *table (and returns OK)
// when it holds an RA field; leaves table->compressedSizes empty for plain
// gzip. Fails for a header cut short, a method other than deflate, an RA
// field of another version, or chunk sizes that run past the file's end.
Status ParseGzipHeader(std::string_view bytes, const std::string& name, DictzipTable* table);

class DictData {
 public:
  enum class Form { kPlain, kDictzip, kGzip };

  DictData();
  ~DictData();
  DictData(const DictData&) = delete;
  DictData& operator=(const DictData&) = delete;

  Status Open(const std::string& path);
  // The same over bytes already read; name is what messages call them.
  Status Open(platform::FileBytes bytes, const std::string& name);

  Form form() const { return form_; }
  // Bytes of the file as it lies on disk.
  int64_t StoredSize() const { return bytes_.size(); }
  // Unpacked bytes: exact for plain files; for gzip the size the trailer
  // records (modulo 2^32), for dictzip the chunks' length bound.
  int64_t UnpackedSize() const { return unpackedSize_; }

  // The `size` unpacked bytes from `offset` into *out. Fails, naming the
  // file and offset, when they run past the end or a chunk does not inflate.
  Status Read(uint64_t offset, uint64_t size, std::string* out);

  // Plain and dictzip files can be read by several readers at once, each
  // on its own thread; a gzip stream only forwards, by one.
  bool Shareable() const { return form_ != Form::kGzip; }
  // Another reader of the same bytes with a cache of its own, for another
  // thread: of two chunks, enough for reads at ascending offsets. Only for
  // Shareable() files.
  std::unique_ptr<DictData> Share() const;

 private:
  struct Chunk {
    uint32_t index;
    std::string bytes;
  };
  Status ReadDictzip(uint64_t offset, uint64_t size, std::string* out);
  Status InflateChunk(uint32_t index, const std::string** bytes);
  Status ReadStream(uint64_t offset, uint64_t size, std::string* out);
  Status RestartStream();
  Status PastEnd(uint64_t offset, uint64_t size) const;

  std::string name_;
  platform::FileBytes bytes_;
  Form form_ = Form::kPlain;
  int64_t unpackedSize_ = 0;

  DictzipTable table_;
  std::vector<int64_t> chunkOffsets_;  // stored offset of each chunk
  std::list<Chunk> cache_;             // most recently used first
  size_t cachedChunks_ = 8;            // the most cache_ holds

  struct Stream;
  std::unique_ptr<Stream> stream_;
};

}  // namespace mrv
