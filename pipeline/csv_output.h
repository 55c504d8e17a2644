// The intermediate CSV file as an importer writes it: opened from its first
// byte with the byte-order mark already written, records through writer(),
// and Close() reporting the first write error.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "pipeline/buffered_output.h"
#include "pipeline/csv_file.h"
#include "platform/file_io.h"

namespace mrv {

class CsvOutputFile {
 public:
  Status Open(const std::string& path);
  // For tests: write into any file.
  void OpenOn(std::unique_ptr<platform::WritableFile> file);
  CsvWriter& writer() { return *writer_; }
  bufferedOutput& out() { return *out_; }
  // Flushes and closes; the first error of any write.
  Status Close();

 private:
  std::unique_ptr<platform::WritableFile> file_;
  std::unique_ptr<bufferedOutput> out_;
  std::unique_ptr<CsvWriter> writer_;
};

}  // namespace mrv
