/*
 * Builds a zip archive wholly in memory through libzip and returns its bytes, with failures
 * reported to the running test.
 */
#include "tests/support/zip_writer.h"

#include <gtest/gtest.h>
#include <zip.h>

namespace mrvtest {

std::string ZipBytes(const ZipParts& parts) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
  // Closing the archive releases its reference to the buffer; this extra one keeps the buffer
  // readable afterwards.
  zip_source_keep(buffer);
  zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
  EXPECT_NE(archive, nullptr) << zip_error_strerror(&error);
  if (!archive) return {};
  for (const auto& [name, contents] : parts) {
    // libzip does not copy the contents, so parts must stay unchanged until zip_close, which does
    // the compressing and writing.
    zip_source_t* part = zip_source_buffer(archive, contents.data(), contents.size(), 0);
    zip_int64_t index = zip_file_add(archive, name.c_str(), part, ZIP_FL_ENC_UTF_8);
    EXPECT_GE(index, 0) << name;
    if (index >= 0) zip_set_file_compression(archive, index, ZIP_CM_DEFLATE, 9);
  }
  EXPECT_EQ(zip_close(archive), 0);
  std::string bytes;
  zip_stat_t stat;
  if (zip_source_stat(buffer, &stat) == 0 && zip_source_open(buffer) == 0) {
    bytes.resize(stat.size);
    zip_int64_t n = zip_source_read(buffer, bytes.data(), bytes.size());
    bytes.resize(n < 0 ? 0 : static_cast<size_t>(n));
    zip_source_close(buffer);
  }
  zip_source_free(buffer);
  zip_error_fini(&error);
  EXPECT_FALSE(bytes.empty());
  return bytes;
}

}  // namespace mrvtest
