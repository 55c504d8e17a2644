// File operations on the phone's card: the archive is opened for random
// access so that a failed add can be cut back to what it was, the source is
// read once from start to end, and a whole file can be replaced without a
// moment where it is missing or partial.
//
// Error statuses carry the system's description of the error only; callers
// put it under their own message.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/path_probe.h"
#include "platform/status.h"

namespace mrv::platform {

class ArchiveFile {
 public:
  virtual ~ArchiveFile() = default;
  virtual Status Size(int64_t* size) = 0;
  // Reads up to n bytes at offset; fewer only at the end of the file.
  virtual Status ReadAt(int64_t offset, void* data, size_t n, size_t* got) = 0;
  // Writes all n bytes at offset, or fails.
  virtual Status WriteAt(int64_t offset, const void* data, size_t n) = 0;
  virtual Status Truncate(int64_t size) = 0;
  // Pushes everything written to the device.
  virtual Status Sync() = 0;
};

class SourceFile {
 public:
  virtual ~SourceFile() = default;
  // The size when the file was opened.
  virtual int64_t Size() const = 0;
  // Reads the next bytes, up to n; *got is 0 at the end of the file.
  virtual Status Read(void* data, size_t n, size_t* got) = 0;
};

class CardFiles {
 public:
  virtual ~CardFiles() = default;
  // Opens a regular file for reading.
  virtual Status OpenSource(const std::string& path, std::unique_ptr<SourceFile>* out) = 0;
  // Opens the archive for reading and writing, creating it when it is
  // missing (*created tells). An archive without any write permission bit is
  // refused, even for a user who could write it anyway.
  virtual Status OpenArchive(const std::string& path, std::unique_ptr<ArchiveFile>* out,
                             bool* created) = 0;
  virtual Status OpenForReading(const std::string& path, std::unique_ptr<ArchiveFile>* out) = 0;
  // Looks the file up in its folder: kFailed when the folder cannot be
  // reached (the card was pulled) or the name is not a regular file;
  // kNotFound only when the folder is there and the file is not.
  virtual PathLookup LookUp(const std::string& path) = 0;
  // Ok when the file may be changed or replaced: it has a write permission
  // bit, the user may write it, and it is neither immutable nor append-only.
  // A file's own permission does not protect it from being renamed over, so
  // whoever replaces a file asks this first.
  virtual Status CheckWritable(const std::string& path) = 0;
  // Gives path the new contents (creating it when missing): the contents go
  // to a file beside it, which is flushed and renamed over it, and the folder
  // is flushed. On failure the old file is untouched.
  virtual Status ReplaceWhole(const std::string& path, std::string_view contents) = 0;
  virtual Status Remove(const std::string& path) = 0;
  // Removes a file whose removal need not reach the device before this
  // returns: the file left behind by a pulled card says nothing wrong.
  virtual Status RemoveUnflushed(const std::string& path) { return Remove(path); }
};

// The real file system.
CardFiles& SystemCardFiles();

}  // namespace mrv::platform
