/*
 * Sets up a file, its buffer and the CSV writer as one chain and takes it down again in reverse.
 */
#include "pipeline/csv_output.h"

namespace mrv {

Status CsvOutputFile::Open(const std::string& path) {
  std::unique_ptr<platform::WritableFile> file;
  Status s = platform::OpenWritableFile(path, platform::CreateMode::kTruncate, &file);
  if (!s.ok()) return s;
  OpenOn(std::move(file));
  return Status::Ok();
}

void CsvOutputFile::OpenOn(std::unique_ptr<platform::WritableFile> file) {
  file_ = std::move(file);
  out_ = std::make_unique<bufferedOutput>(file_.get());
  writer_ = std::make_unique<CsvWriter>(*out_);
  writer_->WriteByteOrderMark();
}

Status CsvOutputFile::Close() {
  if (!file_) return Status::Ok();
  Status s = out_->Flush();
  // writer_ refers to *out_, which was given the raw file pointer, so they go first; the file is
  // closed even after a failed flush.
  writer_.reset();
  out_.reset();
  Status c = file_->Close();
  file_.reset();
  return s.ok() ? c : s;
}

}  // namespace mrv
