/*
 * Writes the dictionary file, either in one go from two record files or in two parts around the
 * sort. Both ways share LayOut, which computes where each block goes, and PutDictionaryHead, which
 * writes all that stands before the meaning block. In the two-part way BeginWithMeanings has to
 * succeed first: it fixes the meaning block's offset from the record count and headword size
 * alone, and Finish later fills the space in front. The head must therefore come out exactly as
 * long as LayOut computed. Sizes are checked before a destination is begun or a byte is written.
 */
#include "pipeline/dictionary_writer.h"

#include "languages/language_table.h"
#include "pipeline/buffered_output.h"
#include "pipeline/record_readers.h"
#include "pipeline/record_split.h"
#include "platform/translation.h"

namespace mrv {

namespace {

const char* const kTooLarge = TrNoop("変換結果が2GBを超えるため、辞書ファイルを作成できません。");
const char* const kBrokenHeadwords = TrNoop("見出し語ファイルが壊れています");

// Where the blocks of a dictionary go: the meaning block starts at
// meaningOffset, the file ends at total.
struct DictionaryLayout {
  int64_t records = 0, headwordBytes = 0, meaningOffset = 0, total = 0;
};

DictionaryLayout LayOut(int64_t records, int64_t headwordBytes, int64_t meaningBytes) {
  // Rounds up, so a last partial group gets an entry too: 401 records give (401 + 199) / 200 = 3,
  // for records 1, 201 and 401, and no records give 0. The loop in PutDictionaryHead has to
  // produce the same number.
  const int64_t entries = (records + kIndexInterval - 1) / kIndexInterval;
  DictionaryLayout l;
  l.records = records;
  l.headwordBytes = headwordBytes;
  l.meaningOffset = kMrvHeaderSize + kMrvTableSize + kIndexEntrySize * entries + headwordBytes;
  l.total = l.meaningOffset + meaningBytes;
  return l;
}

// The result points into headwords, whose bytes must outlive it.
cachedHeader HeaderOver(std::string_view headwords) {
  // A view of the caller's bytes: no copy of the block.
  return cachedHeader(
      cachedInput(platform::FileBytes(nullptr, reinterpret_cast<const uint8_t*>(headwords.data()),
                                      static_cast<int64_t>(headwords.size()))));
}

// Everything in front of the meaning block: the header, the collation
// table, the index and the sorted headword block.
void PutDictionaryHead(bufferedOutput& w, const cachedHeader& header,
                       std::string_view sortedHeadwords, const CollationTable& table,
                       int32_t wordLocale, int32_t meaningLocale) {
  const int64_t n = header.TotalRecordCount();
  // Nine values of four bytes make up the 36 of kMrvHeaderSize; another value here would push the
  // blocks off their computed offsets. The casts rely on the size check the callers make
  // beforehand.
  const int32_t values[9] = {kMrvSignature,
                             wordLocale,
                             meaningLocale,
                             GetLocaleCodePage(wordLocale),
                             GetLocaleCodePage(meaningLocale),
                             kIndexInterval,
                             kIndexEntrySize,
                             static_cast<int32_t>(n),
                             static_cast<int32_t>(header.SizeOfFile())};
  for (int32_t v : values) w.PutLongBE(v);
  // Two bytes for each of the 65536 code units, high byte first, fill kMrvTableSize exactly.
  uint8_t tableBytes[kMrvTableSize];
  for (size_t i = 0; i < 65536; ++i) {
    tableBytes[2 * i] = static_cast<uint8_t>(table.weight[i] >> 8);
    tableBytes[2 * i + 1] = static_cast<uint8_t>(table.weight[i] & 0xFF);
  }
  w.PutBytes(tableBytes, sizeof tableBytes);
  // Record numbers start at 1, while the stored positions count from the start of the headword
  // block. A 4-byte position and the width of 20 together make kIndexEntrySize.
  for (int64_t r = 1; r <= n; r += kIndexInterval) {
    w.PutLongBE(static_cast<int32_t>(header.GetZeroBasedPosition(r)));
    PutFixedWidthString(w, header.GetWord(r), 20);
  }
  w.PutBytes(sortedHeadwords);
}

}  // namespace

int64_t DictionaryFileSize(int64_t records, int64_t headwordBytes, int64_t meaningBytes) {
  // Summed in 64 bits, so an oversized total is seen here instead of wrapping.
  const int64_t total = LayOut(records, headwordBytes, meaningBytes).total;
  return total > kMaxFileOffset ? -1 : total;
}

Status WriteDictionaryBytes(std::string_view sortedHeadwords, std::string_view meanings,
                            const CollationTable& table, int32_t wordLocale, int32_t meaningLocale,
                            platform::WritableFile* out) {
  cachedHeader header = HeaderOver(sortedHeadwords);
  // Comes first because the count and size taken from the header below mean nothing for a damaged
  // block.
  if (!header.Complete()) return Status::Error(StatusCode::kCorrupt, Tr(kBrokenHeadwords));
  if (DictionaryFileSize(header.TotalRecordCount(), header.SizeOfFile(),
                         static_cast<int64_t>(meanings.size())) < 0)
    return Status::Error(StatusCode::kUnsupported, Tr(kTooLarge));
  bufferedOutput w(out);
  PutDictionaryHead(w, header, sortedHeadwords, table, wordLocale, meaningLocale);
  w.PutBytes(meanings);
  return w.Flush();
}

Status WriteDictionaryFile(const std::string& sortedHeadwordPath, const std::string& meaningPath,
                           const CollationTable& table, const std::string& destinationPath,
                           int32_t wordLocale, int32_t meaningLocale) {
  platform::FileBytes headwords, meanings;
  Status s = platform::ReadWholeFile(sortedHeadwordPath, &headwords);
  if (s.ok()) s = platform::ReadWholeFile(meaningPath, &meanings);
  if (!s.ok()) return s;
  // Begun only after both inputs have been read, so an unreadable one never touches the
  // destination.
  platform::NewFileTransaction destination;
  s = destination.Begin(destinationPath);
  if (!s.ok()) return s;
  s = WriteDictionaryBytes(headwords.view(), meanings.view(), table, wordLocale, meaningLocale,
                           destination.file());
  if (!s.ok()) return s;
  return destination.Commit();
}

Status DictionaryFileWriter::BeginWithMeanings(const std::string& destinationPath, int64_t records,
                                               int64_t headwordBytes,
                                               const std::string& meaningPath) {
  const int64_t meaningBytes = platform::FileSizeOrMinusOne(meaningPath);
  if (meaningBytes < 0)
    return Status::Error(StatusCode::kIo, Format(Tr("ファイルが開けません: {1}"), meaningPath));
  if (DictionaryFileSize(records, headwordBytes, meaningBytes) < 0)
    return Status::Error(StatusCode::kUnsupported, Tr(kTooLarge));
  const DictionaryLayout layout = LayOut(records, headwordBytes, meaningBytes);
  Status s = destination_.Begin(destinationPath);
  if (!s.ok()) return s;
  // Leaves a gap of meaningOffset bytes at the front for the head.
  s = destination_.WriteAheadFrom(layout.meaningOffset, meaningPath);
  if (!s.ok()) {
    destination_.Abandon();
    return s;
  }
  records_ = records;
  headwordBytes_ = headwordBytes;
  // Set last: after any failure above, Finish refuses to run.
  begun_ = true;
  return Status::Ok();
}

Status DictionaryFileWriter::Finish(const std::string& sortedHeadwordPath,
                                    const CollationTable& table, int32_t wordLocale,
                                    int32_t meaningLocale) {
  if (!begun_) return Status::Error(StatusCode::kCorrupt, Tr(kBrokenHeadwords));
  platform::FileBytes sorted;
  Status s = platform::ReadWholeFile(sortedHeadwordPath, &sorted);
  if (!s.ok()) return s;
  // The meaning block already lies at its offset, so a differing head would overlap it or leave a
  // hole. Going from 200 to 201 records, for example, adds a 24-byte index entry.
  cachedHeader header = HeaderOver(sorted.view());
  // The sort moves records, it never adds or drops one.
  if (!header.Complete() || header.TotalRecordCount() != records_ ||
      header.SizeOfFile() != headwordBytes_)
    return Status::Error(StatusCode::kCorrupt, Tr(kBrokenHeadwords));
  {
    bufferedOutput w(destination_.file());
    PutDictionaryHead(w, header, sorted.view(), table, wordLocale, meaningLocale);
    // The head has to leave the buffer before Commit makes the file appear, and a failed write
    // returns without committing.
    s = w.Flush();
  }
  if (!s.ok()) return s;
  return destination_.Commit();
}

}  // namespace mrv
