#include "pipeline/record_split.h"

#include <memory>
#include <optional>

#include "pipeline/buffered_output.h"
#include "pipeline/csv_file.h"
#include "pipeline/ime_readings.h"

namespace mrv {
namespace {

const char* const kTooLarge =
    "変換結果が2GBを超えるため、辞書ファイルを作成できません。";

void PutHeadwordRecord(bufferedOutput& out, int64_t meaningOffset, std::u16string_view text) {
  out.PutLongBE(static_cast<int32_t>(meaningOffset));
  PutStringRecord(out, text);
}

}  // namespace

std::u16string BracketReadingRecordText(std::u16string_view word) {
  size_t open = word.rfind(u'[');
  if (open == std::u16string_view::npos) return std::u16string();
  std::u16string_view before = word.substr(0, open);
  std::u16string_view after = word.substr(open + 1);
  size_t close = after.rfind(u']');
  if (close == std::u16string_view::npos) return std::u16string();
  std::u16string_view reading = after.substr(0, close);
  if (reading == before) return std::u16string();
  std::u16string text;
  text.reserve(reading.size() + 3 + before.size());
  text.append(reading).append(u" - ").append(before);
  return text;
}

Status SplitCsvBytes(int mode, std::string_view csv, const CancelFlag& cancel, ProgressBar& bar,
                     const SplitOutputs& outputs, int32_t wordLocale) {
  ResetProgressBar(bar);
  bufferedOutput headwords(outputs.headwords);
  bufferedOutput meanings(outputs.meanings);
  std::optional<bufferedOutput> readings;
  if (outputs.readings) readings.emplace(outputs.readings);

  const bool bracketReadings = mode == 3 || mode == 4;
  std::unique_ptr<ImeReadingSequence> ime;
  if (readings && !bracketReadings)
    ime = std::make_unique<ImeReadingSequence>(ImeProgIdForLocale(wordLocale));

  CsvEntry previous;
  Status failure;
  const int64_t length = static_cast<int64_t>(csv.size());
  ReadCsvRecords(
      csv, &cancel, [&](int64_t position) { UpdateProgressBar(bar, position, length); },
      [&](CsvEntry& entry) {
        if (!failure.ok()) return;
        if (entry == previous) return;
        int64_t p = meanings.LOC();
        if (p > kMaxFileOffset) {
          failure = Status::Error(kTooLarge);
          return;
        }
        PutHeadwordRecord(headwords, p, entry.word);
        if (readings) {
          if (bracketReadings) {
            std::u16string text = BracketReadingRecordText(entry.word);
            if (!text.empty()) PutHeadwordRecord(*readings, p, text);
          } else if (ime && ime->HasInstance()) {
            std::u16string reading = ime->Next(entry.word);
            if (!reading.empty() && reading != entry.word) {
              reading.append(u" - ").append(entry.word);
              PutHeadwordRecord(*readings, p, reading);
            }
          }
        }
        PutStringRecord(meanings, entry.meaning);
        PutStringRecord(meanings, entry.sample);
        PutStringRecord(meanings, entry.phonetic);
        previous = std::move(entry);
      });

  ime.reset();
  Status s = headwords.Flush();
  if (s.ok()) s = meanings.Flush();
  if (s.ok() && readings) s = readings->Flush();
  if (!failure.ok()) return failure;
  return s;
}

Status SplitCsvRecords(int mode, const CancelFlag& cancel, ProgressBar& bar,
                       const std::string& csvPath, const std::string& headwordPath,
                       const std::string& meaningPath, const std::string& readingsPath,
                       int32_t wordLocale) {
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
  s = SplitCsvBytes(mode, csv.view(), cancel, bar, {headwords.get(), meanings.get(), readings.get()},
                    wordLocale);
  for (auto* f : {headwords.get(), meanings.get(), readings.get()}) {
    if (!f) continue;
    Status c = f->Close();
    if (s.ok()) s = c;
  }
  return s;
}

}  // namespace mrv
