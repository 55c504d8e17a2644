// Files as the pipeline sees them: a whole file read into memory, and an
// append-only writable file. Real files come from the functions below; tests
// substitute the string-backed and failing files of platform/fake_files.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/status.h"

namespace mrv::platform {

// The whole contents of a file, read once. Cheap to move.
class FileBytes {
 public:
  FileBytes() = default;
  explicit FileBytes(std::string bytes);
  const uint8_t* data() const { return data_; }
  int64_t size() const { return size_; }
  std::string_view view() const {
    return {reinterpret_cast<const char*>(data_), static_cast<size_t>(size_)};
  }

  // Says that bytes [offset, offset + n) will not be read again soon. A
  // memory map gives back the pages wholly inside them (they are read from
  // the file again when touched); bytes held in memory stay as they are.
  void Release(int64_t offset, int64_t n) const;

  // Backing storage: an owned string or a read-only memory map.
  struct Storage {
    virtual ~Storage() = default;
    virtual void Release(const uint8_t* /*data*/, size_t /*n*/) {}
  };
  FileBytes(std::shared_ptr<Storage> storage, const uint8_t* data, int64_t size)
      : storage_(std::move(storage)), data_(data), size_(size) {}

 private:
  std::shared_ptr<Storage> storage_;
  const uint8_t* data_ = nullptr;
  int64_t size_ = 0;
};

// Reads the whole file into memory, at once: what the readers see afterwards
// no longer depends on the file, which may shrink or vanish meanwhile. A file
// that ends before the size it had when opened, or whose reading fails, is
// an error naming the path, as is every other failure. Files without a name
// (this process's unnamed temporary files, which nobody else can change) are
// mapped instead of copied.
Status ReadWholeFile(const std::string& path, FileBytes* out);

class WritableFile {
 public:
  virtual ~WritableFile() = default;
  virtual Status Append(const void* data, size_t n) = 0;
  // Pushes written bytes to the device (fsync); a no-op for in-memory files.
  virtual Status Sync() = 0;
  virtual Status Close() = 0;
};

enum class CreateMode {
  kExclusive,  // fail when the file exists (new result files)
  kTruncate,   // an existing file (our own temporary file) starts empty
};

// Opens a file for appending from its first byte, owner-only permissions for
// kExclusive temporary files are the caller's business (see temp_files).
Status OpenWritableFile(const std::string& path, CreateMode mode,
                        std::unique_ptr<WritableFile>* out);

// Appends the whole of source to target. Both are paths of existing files.
Status AppendFileContents(const std::string& targetPath, const std::string& sourcePath);

bool FileExists(const std::string& path);
int64_t FileSizeOrMinusOne(const std::string& path);

// Removes a file; every error is ignored.
void RemoveFileQuietly(const std::string& path);

}  // namespace mrv::platform

namespace mrv::platform {

// A new file that appears under its name only when it is complete: written
// as an unnamed file in the destination's folder, flushed to the device, then
// given its name without ever replacing an existing file, so that a process
// killed at any moment leaves nothing in that folder. Where the file system
// has no unnamed files, a hidden temporary name beside the destination takes
// their place and is renamed into place. Abandoned (the temporary removed)
// unless Commit() succeeds. Every error names the destination.
class NewFileTransaction {
 public:
  NewFileTransaction() = default;
  ~NewFileTransaction() { Abandon(); }
  NewFileTransaction(const NewFileTransaction&) = delete;
  NewFileTransaction& operator=(const NewFileTransaction&) = delete;

  Status Begin(const std::string& destination);
  WritableFile* file() { return file_.get(); }
  // Copies the whole file at sourcePath to offset, beside the appends
  // through file() (which must not reach that far before this returns; the
  // file grows as needed), and starts sending it to the device, so that
  // Commit() waits only for what came after. The bytes go from file to file
  // without passing through this process's memory. Safe to call on another
  // thread than the appends.
  Status WriteAheadFrom(int64_t offset, const std::string& sourcePath);
  Status Commit();
  void Abandon();

 private:
  std::string destination_;
  std::string temporary_;  // only for file systems without unnamed files
  int unnamed_ = -1;       // the unnamed file's descriptor, owned by file_
  std::unique_ptr<WritableFile> file_;
};

}  // namespace mrv::platform
