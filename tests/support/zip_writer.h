// Zip packages made in a test or a fuzz target's seeds, part by part, for
// the workbook readers. Header-only: the fuzz targets use it without the
// test library.
#pragma once

#include <zip.h>

#include <string>
#include <utility>
#include <vector>

namespace mrvtest {

using ZipParts = std::vector<std::pair<std::string, std::string>>;  // name, contents

// The archive's bytes, parts deflated in the order given; "" when libzip
// cannot write them.
inline std::string ZipBytes(const ZipParts& parts) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
  zip_error_fini(&error);
  if (!buffer) return {};
  zip_source_keep(buffer);
  zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, nullptr);
  std::string bytes;
  bool written = archive != nullptr;
  for (size_t i = 0; written && i < parts.size(); ++i) {
    const auto& [name, contents] = parts[i];
    zip_source_t* part = zip_source_buffer(archive, contents.data(), contents.size(), 0);
    zip_int64_t index = part ? zip_file_add(archive, name.c_str(), part, ZIP_FL_ENC_UTF_8) : -1;
    if (index < 0) {
      zip_source_free(part);
      written = false;
    } else {
      zip_set_file_compression(archive, index, ZIP_CM_DEFLATE, 9);
    }
  }
  if (archive && (!written || zip_close(archive) != 0)) {
    zip_discard(archive);
    written = false;
  }
  zip_stat_t stat;
  if (written && zip_source_stat(buffer, &stat) == 0 && zip_source_open(buffer) == 0) {
    bytes.resize(stat.size);
    zip_int64_t n = zip_source_read(buffer, bytes.data(), bytes.size());
    bytes.resize(n < 0 ? 0 : static_cast<size_t>(n));
    zip_source_close(buffer);
  }
  zip_source_free(buffer);
  return bytes;
}

}  // namespace mrvtest
