// Shared by the PDIC tests and the benchmark: running the importer on bytes
// held in memory, and a file buffer exactly as long as its bytes (so that the
// address sanitizer sees any read past the end).
#pragma once

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "importers/pdic_import.h"
#include "pipeline/csv_output.h"
#include "platform/text_codec.h"
#include "tests/support/fake_files.h"
#include "tests/support/recording_message_sink.h"
#include "tests/support/step1_outcome.h"

namespace mrv::testing {

inline cachedInput ExactInput(const std::string& bytes) {
  struct Exact : platform::FileBytes::Storage {
    std::unique_ptr<uint8_t[]> data;
  };
  auto storage = std::make_shared<Exact>();
  storage->data.reset(new uint8_t[bytes.size() ? bytes.size() : 1]);
  if (!bytes.empty()) std::memcpy(storage->data.get(), bytes.data(), bytes.size());
  const uint8_t* p = storage->data.get();
  return cachedInput(platform::FileBytes(storage, p, static_cast<int64_t>(bytes.size())));
}

struct PdicConversion {
  bool ok = false;
  std::string csv;  // the intermediate file's bytes
  std::vector<CsvEntry> records;
  std::vector<std::string> messages;
};

inline PdicConversion ConvertPdicBytes(const std::string& file, int32_t wordLocale = 1033,
                                       int32_t meaningLocale = 1041, bool cancelled = false) {
  PdicConversion result;
  CancelFlag cancel;
  if (cancelled) cancel.Set();
  ProgressBar bar;
  RecordingMessageSink messages;
  Step1Context ctx{cancel, bar, messages};
  cachedInput in = ExactInput(file);
  {
    // A small buffer: the tests convert thousands of little files.
    platform::StringWritableFile sink(&result.csv);
    bufferedOutput out(&sink, 1 << 16);
    CsvWriter csv(out);
    csv.WriteByteOrderMark();
    result.ok = ShownLikeTheRun(
        ctx, ImportPDICDictionary(ctx, in, "test.dic", wordLocale, meaningLocale, csv));
  }
  result.messages = messages.shown;
  ReadCsvRecords(result.csv, nullptr, {}, [&](CsvEntry& e) { result.records.push_back(e); });
  return result;
}

}  // namespace mrv::testing
