#include "pipeline/record_split.h"

#include <future>
#include <memory>
#include <optional>
#include <vector>

#include "pipeline/buffered_output.h"
#include "pipeline/csv_file.h"
#include "pipeline/ime_readings.h"

namespace mrv {
namespace {

const char* const kTooLarge = "変換結果が2GBを超えるため、辞書ファイルを作成できません。";

void PutHeadwordRecord(bufferedOutput& out, int64_t meaningOffset, std::u16string_view text) {
  out.PutLongBE(static_cast<int32_t>(meaningOffset));
  PutStringRecord(out, text);
}

}  // namespace

bool FindBracketReading(std::u16string_view word, std::u16string_view& reading,
                        std::u16string_view& before) {
  size_t open = word.rfind(u'[');
  if (open == std::u16string_view::npos) return false;
  std::u16string_view after = word.substr(open + 1);
  size_t close = after.rfind(u']');
  if (close == std::u16string_view::npos) return false;
  before = word.substr(0, open);
  reading = after.substr(0, close);
  return reading != before;
}

std::u16string BracketReadingRecordText(std::u16string_view word) {
  std::u16string_view reading, before;
  if (!FindBracketReading(word, reading, before)) return std::u16string();
  std::u16string text;
  text.reserve(reading.size() + 3 + before.size());
  text.append(reading).append(u" - ").append(before);
  return text;
}

Status SplitCsvBytes(int mode, std::string_view csv, const CancelFlag& cancel, ProgressBar& bar,
                     const SplitOutputs& outputs, int32_t wordLocale, int readingThreads,
                     int64_t* recordCount) {
  ResetProgressBar(bar);
  int64_t records = 0;
  bufferedOutput headwords(outputs.headwords);
  bufferedOutput meanings(outputs.meanings);
  std::optional<bufferedOutput> readings;
  if (outputs.readings) readings.emplace(outputs.readings);

  const bool bracketReadings = mode == 3 || mode == 4;
  std::unique_ptr<ImeReadingSequence> ime;
  if (readings && !bracketReadings)
    ime = std::make_unique<ImeReadingSequence>(ImeProgIdForLocale(wordLocale), readingThreads);
  const bool imeReadings = ime && ime->HasInstance();

  CsvEntry previous;
  Status failure;
  // Writes one entry; imeReading is its IME reading when IME readings are made.
  auto write = [&](const CsvEntry& entry, const std::u16string& imeReading) {
    if (!failure.ok()) return;
    int64_t p = meanings.LOC();
    if (p > kMaxFileOffset) {
      failure = Status::Error(kTooLarge);
      return;
    }
    PutHeadwordRecord(headwords, p, entry.word);
    ++records;
    if (readings) {
      std::u16string_view bracketed, before;
      if (bracketReadings) {
        if (FindBracketReading(entry.word, bracketed, before)) {
          // The record of bracketed + " - " + before, put in pieces.
          readings->PutLongBE(static_cast<int32_t>(p));
          readings->PutLongBE(static_cast<int32_t>((bracketed.size() + 3 + before.size()) * 2));
          readings->PutText(bracketed);
          readings->PutText(u" - ");
          readings->PutText(before);
          ++records;
        }
      } else if (!imeReading.empty() && imeReading != entry.word) {
        std::u16string text = imeReading;
        text.append(u" - ").append(entry.word);
        PutHeadwordRecord(*readings, p, text);
        ++records;
      }
    }
    PutStringRecord(meanings, entry.meaning);
    PutStringRecord(meanings, entry.sample);
    PutStringRecord(meanings, entry.phonetic);
  };
  // With IME readings the written entries wait in a batch, whose readings
  // are asked together (on several threads where the IME allows it) while
  // the next batch is read, and are then written in their order.
  std::vector<CsvEntry> pending;
  struct Batch {
    std::vector<CsvEntry> entries;
    std::future<std::vector<std::u16string>> readings;
  };
  std::optional<Batch> asked;
  auto writeAsked = [&] {
    if (!asked) return;
    std::vector<std::u16string> batch = asked->readings.get();
    for (size_t i = 0; i < asked->entries.size(); ++i) write(asked->entries[i], batch[i]);
    asked.reset();
  };
  auto flush = [&] {
    writeAsked();
    if (pending.empty()) return;
    previous = pending.back();
    asked.emplace();
    asked->entries.swap(pending);
    // The entries do not move while they are asked: the words are views.
    asked->readings = std::async(std::launch::async, [&ime, &entries = asked->entries] {
      std::vector<std::u16string_view> words;
      words.reserve(entries.size());
      for (const CsvEntry& e : entries) words.push_back(e.word);
      return ime->NextBatch(words);
    });
  };
  const std::u16string noReading;
  const int64_t length = static_cast<int64_t>(csv.size());
  ReadCsvRecords(
      csv, &cancel, [&](int64_t position) { UpdateProgressBar(bar, position, length); },
      [&](CsvEntry& entry) {
        if (!failure.ok()) return;
        if (entry == (pending.empty() ? previous : pending.back())) return;
        if (imeReadings) {
          pending.push_back(std::move(entry));
          if (pending.size() >= kImeBatchSize) flush();
          return;
        }
        write(entry, noReading);
        // The reader clears entry next; swapping keeps both buffers' room.
        std::swap(previous, entry);
      });
  flush();
  writeAsked();

  ime.reset();
  if (recordCount) *recordCount = records;
  Status s = headwords.Flush();
  if (s.ok()) s = meanings.Flush();
  if (s.ok() && readings) s = readings->Flush();
  if (!failure.ok()) return failure;
  return s;
}

Status SplitCsvRecords(int mode, const CancelFlag& cancel, ProgressBar& bar,
                       const std::string& csvPath, const std::string& headwordPath,
                       const std::string& meaningPath, const std::string& readingsPath,
                       int32_t wordLocale, int64_t* recordCount) {
  platform::FileBytes csv;
  Status s = platform::ReadWholeFile(csvPath, &csv);
  if (!s.ok()) return s;
  using platform::CreateMode;
  std::unique_ptr<platform::WritableFile> headwords, meanings, readings;
  if (!(s = platform::OpenWritableFile(headwordPath, CreateMode::kTruncate, &headwords)).ok())
    return s;
  if (!(s = platform::OpenWritableFile(meaningPath, CreateMode::kTruncate, &meanings)).ok())
    return s;
  if (!readingsPath.empty() &&
      !(s = platform::OpenWritableFile(readingsPath, CreateMode::kTruncate, &readings)).ok())
    return s;
  s = SplitCsvBytes(mode, csv.view(), cancel, bar,
                    {headwords.get(), meanings.get(), readings.get()}, wordLocale, 0, recordCount);
  for (auto* f : {headwords.get(), meanings.get(), readings.get()}) {
    if (!f) continue;
    Status c = f->Close();
    if (s.ok()) s = c;
  }
  return s;
}

}  // namespace mrv
