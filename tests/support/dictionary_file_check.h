// A reader of .mrv dictionary files written for the tests, apart from the
// program's own reader: it walks the whole file, keeps every record, and
// reports what does not hold together.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace mrvtest {

struct DictRecord {
  int64_t offset = 0;  // in the headword block
  int32_t meaningOffset = 0;
  std::u16string text;
};

struct DictMeaning {
  std::u16string meaning, sample, phonetic;
};

struct DictIndexEntry {
  int32_t offset = 0;
  std::string prefix;  // the 20 bytes as stored
};

struct DictionaryFile {
  // signature, word LCID, meaning LCID, word code page, meaning code page,
  // index interval, index entry size, record count, headword block size.
  std::array<int32_t, 9> header{};
  std::vector<uint16_t> weights;  // 65,536
  std::vector<DictIndexEntry> index;
  std::vector<DictRecord> records;          // file order
  std::map<int32_t, DictMeaning> meanings;  // every meaning record, by offset
  int64_t fileSize = 0;
  int64_t headwordBlockStart = 0;
  int64_t meaningBlockStart = 0;

  // Records whose text is exactly text.
  std::vector<const DictRecord*> Find(std::u16string_view text) const;
  // The one record with this text; fails the current test when there is not
  // exactly one.
  const DictRecord* FindOne(std::u16string_view text) const;
  // The meaning record a record points to, or nullptr.
  const DictMeaning* MeaningOf(const DictRecord& record) const;
};

// Splits the file into its parts. "" on success, otherwise the first thing
// that does not fit (a block or record running past its end, a block that
// does not end where the next begins).
std::string ParseDictionaryFile(std::string_view bytes, DictionaryFile* out);

// Everything a viewer relies on, checked across the whole file: the fixed
// header values, the record count, each index entry against the record it
// names, every meaning offset landing on a meaning record, no meaning record
// left unreferenced, and the records in order under the file's own table.
// Empty when all holds.
std::vector<std::string> CheckDictionaryLayout(const DictionaryFile& file);

// True when a sorts after b under weights: weights first, then length, then
// raw code units.
bool SortsAfter(std::u16string_view a, std::u16string_view b, const std::vector<uint16_t>& weights);

// Reads a whole file; fails the current test when it cannot.
std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, std::string_view bytes);

// Parses and checks the file at path, failing the current test on any fault.
DictionaryFile LoadCheckedDictionary(const std::string& path);

}  // namespace mrvtest
