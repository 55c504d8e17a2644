#include "pipeline/csv_file.h"

#include <bit>
#include <cstring>

namespace mrv {
namespace {

constexpr char16_t kQuote = u'"';

void AppendDoubled(std::u16string& out, std::u16string_view text) {
  for (size_t i = 0;;) {
    size_t quote = text.find(kQuote, i);
    if (quote == std::u16string_view::npos) {
      out.append(text.substr(i));
      return;
    }
    // The piece includes the mark and the push adds its twin: a"b becomes a""b.
    out.append(text.substr(i, quote + 1 - i));
    out.push_back(kQuote);
    i = quote + 1;
  }
}

}  // namespace

void AppendQuotedCsvField(std::u16string& out, std::u16string_view text) {
  out.push_back(kQuote);
  size_t i = 0;
  while (i < text.size()) {
    // Runs without a quotation mark or CR go over in one piece.
    size_t run = i;
    while (run < text.size() && text[run] != kQuote && text[run] != u'\r') ++run;
    out.append(text.data() + i, run - i);
    if (run == text.size()) break;
    if (text[run] == kQuote) {
      out.append(2, kQuote);
    } else {
      out.push_back(u'\n');
      // CR LF yields one LF, so its LF is stepped over here; a CR at the very end of the text
      // still becomes LF.
      if (run + 1 < text.size() && text[run + 1] == u'\n') ++run;
    }
    i = run + 1;
  }
  out.push_back(kQuote);
}

void AppendCsvRecord(std::u16string& out, std::u16string_view word, std::u16string_view meaning,
                     std::u16string_view sample, std::u16string_view phonetic) {
  AppendQuotedCsvField(out, word);
  out.push_back(u',');
  AppendQuotedCsvField(out, meaning);
  out.push_back(u',');
  AppendQuotedCsvField(out, sample);
  out.push_back(u',');
  AppendQuotedCsvField(out, phonetic);
  out.append(u"\r\n");
}

std::u16string QuoteCsvField(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size() + 2);
  AppendQuotedCsvField(out, text);
  return out;
}

void CsvWriter::WriteByteOrderMark() {
  // ReadCsvRecords() starts at byte 2 whatever stands before it, so records written without this
  // would lose their first unit.
  static const uint8_t bom[2] = {0xFF, 0xFE};
  out_.PutBytes(bom, 2);
}

void CsvWriter::WriteRecord(std::u16string_view word, std::u16string_view meaning,
                            std::u16string_view sample, std::u16string_view phonetic) {
  // Made in one buffer that keeps its room from record to record, but for
  // the room a very long record took.
  thread_local std::u16string line;
  line.clear();
  AppendCsvRecord(line, word, meaning, sample, phonetic);
  out_.PutText(line);
  if (line.capacity() > (size_t{1} << 20)) std::u16string().swap(line);
}

void CsvWriter::WriteQuotedFields(std::u16string_view word, std::u16string_view meaning,
                                  std::u16string_view sample, std::u16string_view phonetic) {
  out_.PutText(word);
  out_.PutText(u",");
  out_.PutText(meaning);
  out_.PutText(u",");
  out_.PutText(sample);
  out_.PutText(u",");
  out_.PutText(phonetic);
  out_.PutText(u"\r\n");
}

void WriteWordMeaningRecord(bufferedOutput& out, const CsvEntry& entry) {
  if (entry.word.empty()) return;
  // One line after another: the buffer keeps its room.
  thread_local std::u16string line;
  line.clear();
  line.reserve(entry.word.size() + entry.meaning.size() + 16);
  line.push_back(kQuote);
  AppendDoubled(line, entry.word);
  line.append(u"\",\"");
  AppendDoubled(line, entry.meaning);
  line.append(u"\",\"\",\"\"\r\n");
  out.PutText(line);
}

CsvReadStats ReadCsvRecords(std::string_view fileBytes, const CancelFlag* cancel,
                            const std::function<void(int64_t position)>& onProgress,
                            const std::function<void(CsvEntry& entry)>& onRecord) {
  CsvReadStats stats;
  const auto* b = reinterpret_cast<const uint8_t*>(fileBytes.data());
  const size_t size = fileBytes.size();
  auto unit = [b](size_t i) -> char16_t { return static_cast<char16_t>(b[i] | (b[i + 1] << 8)); };

  // Code units from..to (byte positions, to excluded) appended to out.
  auto appendUnits = [&](std::u16string& out, size_t from, size_t to) {
    size_t at = out.size(), n = (to - from) / 2;
    out.resize(at + n);
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(out.data() + at, b + from, n * 2);
    } else {
      for (size_t k = 0; k < n; ++k) out[at + k] = unit(from + 2 * k);
    }
  };

  CsvEntry entry;
  std::u16string* fields[4] = {&entry.word, &entry.meaning, &entry.sample, &entry.phonetic};
  int field = 0;
  size_t i = 2;  // the byte-order mark is skipped unread
  // A whole unit needs two bytes, so an odd last byte is ignored.
  while (i + 1 < size) {
    char16_t c = unit(i);
    if (c == kQuote) {
      // Up to the closing quotation mark; a doubled one is an escaped quote.
      // The field is unquoted as it is copied (a later quoted field of the
      // same position replaces it as a whole).
      std::u16string* f = field < 4 ? fields[field] : nullptr;
      if (f) f->clear();
      size_t run = i + 2, j = run;
      bool found = false;
      // A fifth or later field is scanned too, though nothing is stored, so that commas and LF
      // inside it are not taken for separators.
      while (j + 1 < size) {
        if (unit(j) == kQuote) {
          if (f) appendUnits(*f, run, j);
          // For "a""b" the run a is copied, one mark is added and the scan resumes at b; the next
          // mark has no twin and closes the field.
          if (j + 3 < size && unit(j + 2) == kQuote) {
            if (f) f->push_back(kQuote);
            j += 4;
            run = j;
            continue;
          }
          found = true;
          break;
        }
        j += 2;
      }
      if (found) {
        i = j + 2;
      } else {
        // No closing mark: the field is the opening one alone, and reading
        // goes on right behind it.
        if (f) f->assign(1, kQuote);
        i += 2;
      }
    } else {
      if (c == u',') {
        ++field;
      } else if (c == u'\n') {
        // onRecord may move the strings out, since they are cleared right after. A CR outside
        // quotes is passed over, and an empty line gives a record of four empty fields.
        onRecord(entry);
        ++stats.records;
        for (auto* f : fields) f->clear();
        field = 0;
      }
      i += 2;
    }
    ++stats.steps;
    if (stats.steps % 5000 == 0 && onProgress) onProgress(static_cast<int64_t>(i));
    // Checked after the step, so a flag set beforehand still lets one step run, and a record that
    // step completed has already been delivered.
    if (cancel && cancel->IsSet()) {
      stats.cancelled = true;
      break;
    }
  }
  return stats;
}

}  // namespace mrv
