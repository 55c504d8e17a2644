// Read access to the parts of a zip package (.xlsx, .ods), from a file or
// from bytes in memory. Every part is read through a bound on its unpacked
// size, so a part that inflates without end (a zip bomb) is refused instead
// of filling memory or the disk; the bound is counted on the bytes actually
// inflated, not on the sizes the archive claims.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/status.h"

struct zip;

namespace mrv {

// The largest unpacked part accepted: far beyond any sheet a spreadsheet
// application writes (a full 1,048,576-row sheet of short cells is some
// 100 MiB), small enough that the readers stay bounded.
inline constexpr int64_t kMaxZipPartBytes = int64_t{1} << 30;

class ZipArchive {
 public:
  // A file that is no zip archive, or a damaged or truncated one, gives a
  // Status whose message says so (without the path).
  static Status OpenFile(const std::string& path, std::unique_ptr<ZipArchive>* out);
  static Status OpenBytes(std::string bytes, std::unique_ptr<ZipArchive>* out);
  ~ZipArchive();
  ZipArchive(const ZipArchive&) = delete;
  ZipArchive& operator=(const ZipArchive&) = delete;

  // Part names compare without regard to ASCII case, as package part names
  // do; `name` has no leading "/".
  bool Has(const std::string& name) const;
  // The unpacked size the archive claims for the part (not to be trusted
  // as a bound), or -1 when it has no such part or does not say.
  int64_t ClaimedSize(const std::string& name) const;
  // The whole unpacked part, for small parts (at most `limit` bytes; the
  // archive's part limit when negative).
  Status Read(const std::string& name, std::string* out, int64_t limit = -1) const;
  // The unpacked part in pieces of up to 64 KiB, in order; the callback's
  // Status, when not OK, ends the walk and is returned. A large part is
  // inflated a few pieces ahead on a second thread (the callback is called
  // on the caller's own).
  Status Stream(const std::string& name, const std::function<Status(std::string_view)>& piece,
                int64_t limit = -1) const;
  // The bound on every part's unpacked size (kMaxZipPartBytes unless set).
  void set_part_limit(int64_t bytes) { partLimit_ = bytes; }

 private:
  ZipArchive(zip* archive, std::string bytes);
  zip* archive_;
  std::string bytes_;  // the archive itself when opened from memory
  int64_t partLimit_ = kMaxZipPartBytes;
};

}  // namespace mrv
