// Helpers for the tests of the text importers: encoded fixtures, the CSV
// records an importer wrote, and a private folder that also serves as the
// temporary folder of the test process.
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "pipeline/csv_file.h"

namespace mrv::testing {

// text encoded in a code page (932 for Shift_JIS); the test fails on a
// character the code page cannot hold.
std::string Encode(std::u16string_view text, int codePage);
inline std::string Sjis(std::u16string_view text) { return Encode(text, 932); }
std::string Utf8(std::u16string_view text);

// The records of CSV bytes as Step 2 reads them; the test fails unless the
// bytes start with FF FE.
std::vector<CsvEntry> CsvEntries(std::string_view csvBytes);
// Word and meaning only, for the importers that fill nothing else.
std::vector<std::pair<std::u16string, std::u16string>> WordsAndMeanings(
    const std::vector<CsvEntry>& entries);

std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, std::string_view bytes);

// A fresh folder, removed with its files at the end of the test. While it
// lives, TMPDIR points at it, so the program's temporary files land there.
class TestFolder {
 public:
  TestFolder();
  ~TestFolder();
  TestFolder(const TestFolder&) = delete;
  TestFolder& operator=(const TestFolder&) = delete;

  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }
  std::string Write(const std::string& name, std::string_view bytes) const;
  // Names of the files in the folder, sorted.
  std::vector<std::string> Names() const;

 private:
  std::string path_;
  std::string oldTmpdir_;
  bool hadTmpdir_ = false;
};

}  // namespace mrv::testing

namespace mrv {
// Readable failure output for records.
void PrintTo(const CsvEntry& entry, std::ostream* os);
}  // namespace mrv
