// The intermediate CSV file between Step 1 and Step 2: UTF-16LE with FF FE,
// records of four quoted fields (word, meaning, sample, phonetic) ended by
// CR LF. Writers for the importers, and the tokenizer Step 2 reads it with.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "pipeline/buffered_output.h"
#include "pipeline/cancel_flag.h"
#include "pipeline/progress_bar.h"

namespace mrv {

struct CsvEntry {
  std::u16string word;
  std::u16string meaning;
  std::u16string sample;
  std::u16string phonetic;
  bool operator==(const CsvEntry&) const = default;
};

// Quotation marks doubled, CR LF and lone CR turned into LF, enclosed in quotes.
std::u16string QuoteCsvField(std::u16string_view text);
// The same, appended to out.
void AppendQuotedCsvField(std::u16string& out, std::u16string_view text);
// A record of four fields through AppendQuotedCsvField, joined by commas and
// ended by CR LF, appended to out: what CsvWriter::WriteRecord writes.
void AppendCsvRecord(std::u16string& out, std::u16string_view word, std::u16string_view meaning,
                     std::u16string_view sample, std::u16string_view phonetic);

// Writes the byte-order mark, then records, through a bufferedOutput.
class CsvWriter {
 public:
  explicit CsvWriter(bufferedOutput& out) : out_(out) {}
  void WriteByteOrderMark();
  // All four fields through QuoteCsvField.
  void WriteRecord(std::u16string_view word, std::u16string_view meaning,
                   std::u16string_view sample = {}, std::u16string_view phonetic = {});
  // Fields already in their written form (quoted), joined by commas, CR LF.
  void WriteQuotedFields(std::u16string_view word, std::u16string_view meaning,
                         std::u16string_view sample, std::u16string_view phonetic);
  bufferedOutput& output() { return out_; }

 private:
  bufferedOutput& out_;
};

// The word-and-meaning record of the XDXF and spreadsheet importers: nothing
// for an empty word; otherwise "word","meaning","","" CR LF with quotation
// marks doubled and line breaks kept as they are.
void WriteWordMeaningRecord(bufferedOutput& out, const CsvEntry& entry);

// Tokenizes a CSV file held in memory (including its two leading bytes) by the
// rules of the format: only quoted text counts, LF ends a record, fields past
// the fourth are dropped, a last line without LF is no record.
//
// onRecord gets every complete record, already unquoted. Every reading step
// (a code unit outside quotes, or a quoted field) counts; every 5,000 steps
// onProgress gets the byte position reached. Reading stops at the next step
// once cancel is set; an unfinished record is dropped.
struct CsvReadStats {
  int64_t records = 0;
  int64_t steps = 0;
  bool cancelled = false;
};
CsvReadStats ReadCsvRecords(std::string_view fileBytes, const CancelFlag* cancel,
                            const std::function<void(int64_t position)>& onProgress,
                            const std::function<void(CsvEntry& entry)>& onRecord);

}  // namespace mrv
