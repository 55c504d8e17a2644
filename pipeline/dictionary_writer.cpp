/*
 * Puts the dictionary together front to back: header, collation table, index, headwords, meanings.
 * WriteDictionaryFile() reads both record files and opens the destination transaction,
 * WriteDictionaryBytes() fills it, and only a successful result is committed. The record count is
 * taken from the headword block itself, and DictionaryFileSize() checks the total before the first
 * byte is written.
 */
#include "pipeline/dictionary_writer.h"

#include "languages/language_table.h"
#include "pipeline/buffered_output.h"
#include "pipeline/record_readers.h"
#include "pipeline/record_split.h"

namespace mrv {

int64_t DictionaryFileSize(int64_t records, int64_t headwordBytes, int64_t meaningBytes) {
  // Rounds up: 200 records need 1 entry, 201 need 2, and 0 need none.
  const int64_t entries = (records + kIndexInterval - 1) / kIndexInterval;
  const int64_t total =
      kMrvHeaderSize + kMrvTableSize + kIndexEntrySize * entries + headwordBytes + meaningBytes;
  return total > kMaxFileOffset ? -1 : total;
}

Status WriteDictionaryBytes(std::string_view sortedHeadwords, std::string_view meanings,
                            const CollationTable& table, int32_t wordLocale,
                            int32_t meaningLocale, platform::WritableFile* out) {
  // A view of the caller's bytes: no copy of the block.
  cachedInput headInput(platform::FileBytes(
      nullptr, reinterpret_cast<const uint8_t*>(sortedHeadwords.data()),
      static_cast<int64_t>(sortedHeadwords.size())));
  cachedHeader header(std::move(headInput));
  if (!header.Complete()) return Status::Error("見出し語ファイルが壊れています");
  const int64_t n = header.TotalRecordCount();
  const int64_t h = header.SizeOfFile();
  if (DictionaryFileSize(n, h, static_cast<int64_t>(meanings.size())) < 0)
    return Status::Error("変換結果が2GBを超えるため、辞書ファイルを作成できません。");

  bufferedOutput w(out);
  // Nine values of four bytes fill kMrvHeaderSize, so a tenth would need that constant changed as
  // well, or DictionaryFileSize() would come out short.
  const int32_t values[9] = {kMrvSignature,
                             wordLocale,
                             meaningLocale,
                             GetLocaleCodePage(wordLocale),
                             GetLocaleCodePage(meaningLocale),
                             kIndexInterval,
                             kIndexEntrySize,
                             static_cast<int32_t>(n),
                             static_cast<int32_t>(h)};
  for (int32_t v : values) w.PutLongBE(v);
  uint8_t tableBytes[kMrvTableSize];
  for (size_t i = 0; i < 65536; ++i) {
    tableBytes[2 * i] = static_cast<uint8_t>(table.weight[i] >> 8);
    tableBytes[2 * i + 1] = static_cast<uint8_t>(table.weight[i] & 0xFF);
  }
  w.PutBytes(tableBytes, sizeof tableBytes);
  // Takes records 1, 201, 401 and so on; 401 records give 3 entries, the number
  // DictionaryFileSize() counted.
  for (int64_t r = 1; r <= n; r += kIndexInterval) {
    w.PutLongBE(static_cast<int32_t>(header.GetZeroBasedPosition(r)));
    // Four bytes of position and 20 of word make up kIndexEntrySize, which the header announces.
    PutFixedWidthString(w, header.GetWord(r), 20);
  }
  w.PutBytes(sortedHeadwords);
  w.PutBytes(meanings);
  // No Put call is checked on its own; this status is the only one reported.
  return w.Flush();
}

Status WriteDictionaryFile(const std::string& sortedHeadwordPath, const std::string& meaningPath,
                           const CollationTable& table, const std::string& destinationPath,
                           int32_t wordLocale, int32_t meaningLocale) {
  platform::FileBytes headwords, meanings;
  Status s = platform::ReadWholeFile(sortedHeadwordPath, &headwords);
  if (s.ok()) s = platform::ReadWholeFile(meaningPath, &meanings);
  if (!s.ok()) return s;
  // Begun only after both inputs were read, so an unreadable one leaves the destination untouched.
  platform::NewFileTransaction destination;
  s = destination.Begin(destinationPath);
  if (!s.ok()) return s;
  s = WriteDictionaryBytes(headwords.view(), meanings.view(), table, wordLocale, meaningLocale,
                           destination.file());
  if (!s.ok()) return s;
  return destination.Commit();
}

}  // namespace mrv
