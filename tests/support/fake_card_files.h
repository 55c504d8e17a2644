// An in-memory card for the archive operations, with faults to order: a card
// that fills up after so many bytes, a flush or a cut that fails, a card
// pulled out after so many bytes, a source that breaks or ends early while it
// is read.
#pragma once

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/card_files.h"

namespace mrv::fakes {

class FakeCardFiles : public platform::CardFiles {
 public:
  std::map<std::string, std::string> files;
  bool folderReachable = true;
  bool readOnly = false;
  // Bytes the card still takes; writes past them fail as a full card does,
  // keeping what fit.
  std::optional<int64_t> spaceLeft;
  bool failSync = false;  // the next flush fails
  bool failTruncate = false;
  bool failReplace = false;
  bool failRemove = false;
  // The card takes this many more bytes written to the archive, then is gone
  // (folderReachable turns false): every later call on it fails, as for a
  // card pulled out or a run killed at that moment.
  std::optional<int64_t> pulledAfter;
  bool failOpenArchive = false;
  // The source fails (or, with sourceEndsEarly, just ends) once this many of
  // its bytes were read.
  std::optional<int64_t> sourceBreaksAfter;
  bool sourceEndsEarly = false;
  // A source whose size is declared without any bytes behind it.
  std::optional<int64_t> declaredSourceSize;
  std::vector<size_t> sourceReads;  // the size asked for by each read

  bool Exists(const std::string& path) const { return files.count(path) > 0; }

  Status OpenSource(const std::string& path, std::unique_ptr<platform::SourceFile>* out) override {
    auto it = files.find(path);
    if (it == files.end()) return Status::Error(StatusCode::kNotFound, "No such file or directory");
    *out = std::make_unique<Source>(this, it->second);
    return Status::Ok();
  }
  Status OpenArchive(const std::string& path, std::unique_ptr<platform::ArchiveFile>* out,
                     bool* created) override {
    if (!folderReachable || failOpenArchive)
      return Status::Error(StatusCode::kIo, "Input/output error");
    if (readOnly && Exists(path))
      return Status::Error(StatusCode::kPermission, "Permission denied");
    *created = !Exists(path);
    files[path];
    *out = std::make_unique<Archive>(this, path);
    return Status::Ok();
  }
  Status OpenForReading(const std::string& path,
                        std::unique_ptr<platform::ArchiveFile>* out) override {
    if (!folderReachable || !Exists(path))
      return Status::Error(StatusCode::kNotFound, "No such file");
    *out = std::make_unique<Archive>(this, path);
    return Status::Ok();
  }
  platform::PathLookup LookUp(const std::string& path) override {
    if (!folderReachable) return platform::PathLookup::kFailed;
    return Exists(path) ? platform::PathLookup::kFound : platform::PathLookup::kNotFound;
  }
  Status CheckWritable(const std::string&) override {
    return readOnly ? Status::Error(StatusCode::kPermission, "Permission denied") : Status::Ok();
  }
  Status ReplaceWhole(const std::string& path, std::string_view contents) override {
    if (failReplace || !folderReachable)
      return Status::Error(StatusCode::kNoSpace, "No space left on device");
    files[path] = std::string(contents);
    return Status::Ok();
  }
  Status Remove(const std::string& path) override {
    if (failRemove || !folderReachable) return Status::Error(StatusCode::kIo, "Input/output error");
    if (!Exists(path)) return Status::Error(StatusCode::kNotFound, "No such file or directory");
    files.erase(path);
    return Status::Ok();
  }

 private:
  class Archive : public platform::ArchiveFile {
   public:
    Archive(FakeCardFiles* card, std::string path) : card_(card), path_(std::move(path)) {}
    Status Size(int64_t* size) override {
      *size = static_cast<int64_t>(bytes().size());
      return Status::Ok();
    }
    Status ReadAt(int64_t offset, void* data, size_t n, size_t* got) override {
      if (!card_->folderReachable) return Status::Error(StatusCode::kIo, "No such device");
      const std::string& b = bytes();
      size_t from = std::min(static_cast<size_t>(offset), b.size());
      *got = std::min(n, b.size() - from);
      std::memcpy(data, b.data() + from, *got);
      return Status::Ok();
    }
    Status WriteAt(int64_t offset, const void* data, size_t n) override {
      if (!card_->folderReachable) return Status::Error(StatusCode::kIo, "No such device");
      std::string& b = bytes();
      // Only growth takes space; bytes written over old ones do not.
      size_t take = n;
      bool pulled = false;
      if (card_->pulledAfter && static_cast<int64_t>(n) > *card_->pulledAfter) {
        take = static_cast<size_t>(*card_->pulledAfter);
        pulled = true;
      }
      if (card_->pulledAfter) *card_->pulledAfter -= static_cast<int64_t>(take);
      if (card_->spaceLeft && !pulled) {
        int64_t maxEnd = static_cast<int64_t>(b.size()) + *card_->spaceLeft;
        take =
            static_cast<size_t>(std::clamp<int64_t>(maxEnd - offset, 0, static_cast<int64_t>(n)));
      }
      size_t before = b.size();
      if (b.size() < offset + take) b.resize(offset + take);
      std::memcpy(b.data() + offset, data, take);
      if (card_->spaceLeft) *card_->spaceLeft -= static_cast<int64_t>(b.size() - before);
      if (pulled) {
        card_->folderReachable = false;
        return Status::Error(StatusCode::kIo, "No such device");
      }
      if (take < n) return Status::Error(StatusCode::kNoSpace, "No space left on device");
      return Status::Ok();
    }
    Status Truncate(int64_t size) override {
      if (card_->failTruncate || !card_->folderReachable)
        return Status::Error(StatusCode::kIo, "Input/output error");
      if (card_->spaceLeft && size < static_cast<int64_t>(bytes().size()))
        *card_->spaceLeft += static_cast<int64_t>(bytes().size()) - size;
      bytes().resize(static_cast<size_t>(size));
      return Status::Ok();
    }
    // A failed flush is reported once, as the system reports it.
    Status Sync() override {
      if (!card_->folderReachable) return Status::Error(StatusCode::kIo, "No such device");
      if (!card_->failSync) return Status::Ok();
      card_->failSync = false;
      return Status::Error(StatusCode::kIo, "Input/output error");
    }

   private:
    std::string& bytes() { return card_->files[path_]; }
    FakeCardFiles* card_;
    std::string path_;
  };

  class Source : public platform::SourceFile {
   public:
    Source(FakeCardFiles* card, std::string bytes) : card_(card), bytes_(std::move(bytes)) {}
    int64_t Size() const override {
      return card_->declaredSourceSize ? *card_->declaredSourceSize
                                       : static_cast<int64_t>(bytes_.size());
    }
    Status Read(void* data, size_t n, size_t* got) override {
      card_->sourceReads.push_back(n);
      size_t end = bytes_.size();
      if (card_->sourceBreaksAfter) {
        end = std::min(end, static_cast<size_t>(*card_->sourceBreaksAfter));
        if (pos_ >= end && !card_->sourceEndsEarly)
          return Status::Error(StatusCode::kIo, "Input/output error");
      }
      *got = std::min(n, end - std::min(pos_, end));
      std::memcpy(data, bytes_.data() + pos_, *got);
      pos_ += *got;
      return Status::Ok();
    }

   private:
    FakeCardFiles* card_;
    std::string bytes_;
    size_t pos_ = 0;
  };
};

}  // namespace mrv::fakes
