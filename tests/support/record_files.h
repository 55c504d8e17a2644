// Test-side helpers that build and read the pipeline's record files
// independently of the code under test.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pipeline/csv_file.h"

namespace mrv::testing {

// The intermediate CSV file of the given entries (all fields quoted).
std::string MakeCsv(const std::vector<CsvEntry>& entries);

struct HeadwordRecord {
  int32_t meaningOffset;
  std::u16string text;
  bool operator==(const HeadwordRecord&) const = default;
};
std::vector<HeadwordRecord> ParseHeadwordRecords(const std::string& bytes);
std::string MakeHeadwordRecords(const std::vector<HeadwordRecord>& records);

struct MeaningRecord {
  std::u16string meaning, sample, phonetic;
  bool operator==(const MeaningRecord&) const = default;
};
// Meaning record at a byte offset of the meaning file.
MeaningRecord MeaningAt(const std::string& bytes, int64_t offset);

int32_t BigEndian32(const std::string& bytes, size_t at);

}  // namespace mrv::testing
