// Step 2: the intermediate CSV file becomes a headword record file and a
// meaning record file, and optionally a readings file of search entries
// under each headword's reading.
//
// Headword record: 4-byte big-endian meaning offset, then the string record
// of the word. Meaning record: string records of meaning, sample, phonetic.
// Reading record: like a headword record, text = reading + " - " + word,
// pointing to the same meaning record. Consecutive identical entries are
// written once.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "pipeline/cancel_flag.h"
#include "pipeline/progress_bar.h"
#include "platform/file_io.h"
#include "platform/status.h"

namespace mrv {

class PrefetchedReadings;

// The largest offset or size the dictionary file can hold.
inline constexpr int64_t kMaxFileOffset = 2147483647;

// Reading record of an EDICT/CC-CEDICT word "headword [reading] ": the
// reading, " - " and the text before the last "[" (its blank kept); "" when
// the word has no such reading or the reading equals that text.
std::u16string BracketReadingRecordText(std::u16string_view word);
// The same as two views into word: false when there is no reading record.
bool FindBracketReading(std::u16string_view word, std::u16string_view& reading,
                        std::u16string_view& before);

struct SplitOutputs {
  platform::WritableFile* headwords;
  platform::WritableFile* meanings;
  platform::WritableFile* readings;  // nullptr: no readings wanted
};

// Splits CSV bytes (the whole file, byte-order mark included). Readings come
// from the brackets for modes 3 and 4, from the IME of the word language
// otherwise. Fails when a write fails or a meaning offset would not fit the
// dictionary file; a cancel shows in the flag only. readingThreads: how many
// threads may ask the IME (0: one per processor, 1: one request after the
// other); the files written are the same whatever the number. recordCount,
// when given, receives the number of headword and reading records written;
// tooLongForReading the number of entries written whose word got no IME
// reading for being longer than kMaxReadingTextLength (languages/ifelang.h).
// prefetched: IME readings made ahead (reading_prefetch.h), taken before the
// IME is asked; the files are the same with them or without. onRead, when
// given, is told now and then the byte position below which csv will not be
// read again.
Status SplitCsvBytes(int mode, std::string_view csv, const CancelFlag& cancel, ProgressBar& bar,
                     const SplitOutputs& outputs, int32_t wordLocale, int readingThreads = 0,
                     int64_t* recordCount = nullptr, int64_t* tooLongForReading = nullptr,
                     const PrefetchedReadings* prefetched = nullptr,
                     const std::function<void(int64_t position)>& onRead = nullptr);

// The same on files; readingsPath "" means no readings.
Status SplitCsvRecords(int mode, const CancelFlag& cancel, ProgressBar& bar,
                       const std::string& csvPath, const std::string& headwordPath,
                       const std::string& meaningPath, const std::string& readingsPath,
                       int32_t wordLocale, int64_t* recordCount = nullptr,
                       int64_t* tooLongForReading = nullptr,
                       const PrefetchedReadings* prefetched = nullptr);

}  // namespace mrv
