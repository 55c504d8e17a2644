/*
 * Encodes fixture text, reads an importer's CSV output back into records and gives a test its own
 * folder. Checks here are EXPECTs, so a helper that finds a problem marks the test as failed and
 * still returns a result. TestFolder changes TMPDIR for the whole process, so nested ones must end
 * in the reverse order of their creation.
 */
#include "tests/support/text_import_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/text_codec.h"

namespace mrv::testing {

std::string Encode(std::u16string_view text, int codePage) {
  platform::EncodeResult r = platform::Encode(text, codePage);
  EXPECT_TRUE(r.exact) << "fixture text not representable in code page " << codePage;
  return r.bytes;
}

std::string Utf8(std::u16string_view text) { return platform::Utf16ToUtf8(text); }

std::vector<CsvEntry> CsvEntries(std::string_view csvBytes) {
  // On input shorter than two bytes substr gives what there is, so empty output fails the check
  // instead of throwing.
  EXPECT_EQ(csvBytes.substr(0, 2), std::string_view("\xFF\xFE", 2));
  std::vector<CsvEntry> entries;
  ReadCsvRecords(csvBytes, nullptr, nullptr, [&](CsvEntry& e) { entries.push_back(e); });
  return entries;
}

std::vector<std::pair<std::u16string, std::u16string>> WordsAndMeanings(
    const std::vector<CsvEntry>& entries) {
  std::vector<std::pair<std::u16string, std::u16string>> out;
  for (const auto& e : entries) {
    EXPECT_EQ(e.sample, u"");
    EXPECT_EQ(e.phonetic, u"");
    out.emplace_back(e.word, e.meaning);
  }
  return out;
}

// A file that cannot be opened gives "", the same as an empty file.
std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteFileBytes(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

TestFolder::TestFolder() {
  namespace fs = std::filesystem;
  // Must come before TMPDIR is changed, since temp_directory_path reads it. A TestFolder made
  // while another lives therefore lies inside the other's folder.
  std::string pattern = (fs::temp_directory_path() / "mrvtest.XXXXXX").string();
  // mkdtemp replaces the X's in place, so pattern then holds the real name.
  char* made = ::mkdtemp(pattern.data());
  EXPECT_NE(made, nullptr);
  path_ = pattern;
  if (const char* old = std::getenv("TMPDIR")) {
    hadTmpdir_ = true;
    oldTmpdir_ = old;
  }
  ::setenv("TMPDIR", path_.c_str(), 1);
}

TestFolder::~TestFolder() {
  if (hadTmpdir_) {
    ::setenv("TMPDIR", oldTmpdir_.c_str(), 1);
  } else {
    ::unsetenv("TMPDIR");
  }
  // With an error code remove_all reports a failure there instead of throwing out of the
  // destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::string TestFolder::Write(const std::string& name, std::string_view bytes) const {
  std::string p = File(name);
  WriteFileBytes(p, bytes);
  return p;
}

std::vector<std::string> TestFolder::Names() const {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(path_))
    names.push_back(e.path().filename().string());
  // Directory iteration has no fixed order.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace mrv::testing

namespace mrv {
// Stands in the record's own namespace because GoogleTest finds PrintTo by argument-dependent
// lookup.
void PrintTo(const CsvEntry& entry, std::ostream* os) {
  *os << "{\"" << platform::Utf16ToUtf8(entry.word) << "\", \""
      << platform::Utf16ToUtf8(entry.meaning) << "\", \"" << platform::Utf16ToUtf8(entry.sample)
      << "\", \"" << platform::Utf16ToUtf8(entry.phonetic) << "\"}";
}
}  // namespace mrv
