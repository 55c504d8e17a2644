/*
 * Loads a dictionary into memory tables and answers prefix searches and full listings from it.
 * Opening by path or from bytes leads to one parse, which must succeed before any other call,
 * since it fills the header, weights, index and block starts that the rest share. A search goes
 * from the index to a run of headword records, and from each match to its meaning record. Offsets
 * inside a block count from 0 while the input's positions count from 1, hence the + 1 in the
 * reads.
 */
#include "pipeline/mrv_reader.h"

#include <algorithm>

#include "pipeline/dictionary_writer.h"
#include "platform/translation.h"

namespace mrv {
namespace {

// The position is a byte offset from 0, so callers holding an input position subtract 1 first.
Status Damaged(const std::string& what, int64_t position) {
  return Status::Error(StatusCode::kCorrupt, Format(Tr("辞書ファイルが壊れています: {1}"), what),
                       position);
}

}  // namespace

Status MrvFile::Open(const std::string& path) {
  Status s = input_.Init(path);
  if (!s.ok()) return s;
  return Parse();
}

Status MrvFile::OpenBytes(std::string bytes) {
  input_.InitFromBytes(std::move(bytes));
  return Parse();
}

Status MrvFile::Parse() {
  if (!input_.InRange(1, kMrvHeaderSize + kMrvTableSize))
    return Damaged(Tr("ヘッダーが短すぎます"), input_.SizeOfFile());
  int32_t* fields[9] = {
      &header_.signature,      &header_.wordLocale,      &header_.meaningLocale,
      &header_.wordCodePage,   &header_.meaningCodePage, &header_.indexInterval,
      &header_.indexEntrySize, &header_.recordCount,     &header_.headwordBlockSize};
  for (int i = 0; i < 9; ++i) *fields[i] = input_.GetLongBE(1 + 4 * i);
  if (header_.signature != kMrvSignature) return Damaged(Tr("識別値が100ではありません"), 0);
  // The interval is a divisor below, and an index entry needs at least its 4-byte headword offset.
  if (header_.indexInterval <= 0 || header_.indexEntrySize < 4 || header_.recordCount < 0 ||
      header_.headwordBlockSize < 0)
    return Damaged(Tr("ヘッダーの値が不正です"), 20);
  // One weight for each possible UTF-16 unit, so a lookup by char16_t cannot run outside the
  // table.
  weights_.resize(65536);
  for (int i = 0; i < 65536; ++i)
    weights_[i] = static_cast<uint16_t>(input_.GetUnsignedInteger(1 + kMrvHeaderSize + 2 * i));
  for (auto& w : weights_) w = static_cast<uint16_t>((w >> 8) | (w << 8));  // big-endian

  // Rounded up, as a last, partly filled group has an entry too: 250 records at an interval of 100
  // give 3. The sum is made in 64 bits so that a large count cannot overflow.
  int64_t entries = (static_cast<int64_t>(header_.recordCount) + header_.indexInterval - 1) /
                    header_.indexInterval;
  int64_t indexStart = kMrvHeaderSize + kMrvTableSize;
  headStart_ = indexStart + entries * header_.indexEntrySize;
  meaningStart_ = headStart_ + header_.headwordBlockSize;
  // The index ends where the headwords start, so this check also covers the index reads below.
  if (meaningStart_ > input_.SizeOfFile())
    return Damaged(Tr("ブロックがファイルの外にあります"), headStart_);
  index_.clear();
  for (int64_t k = 0; k < entries; ++k) {
    int64_t pos = 1 + indexStart + k * header_.indexEntrySize;
    MrvIndexEntry e;
    e.headwordOffset = input_.GetLongBE(pos);
    if (e.headwordOffset < 0 || e.headwordOffset > header_.headwordBlockSize)
      return Damaged(Tr("索引が見出し語ブロックの外を指しています"), pos - 1);
    // An entry size of 24 gives 10 units, one of 10 gives 3; units past the tenth are ignored.
    int units = std::min(10, (header_.indexEntrySize - 4) / 2);
    for (int u = 0; u < units; ++u) e.prefix.push_back(input_.GetWChar(pos + 4 + 2 * u));
    while (!e.prefix.empty() && e.prefix.back() == 0) e.prefix.pop_back();
    index_.push_back(std::move(e));
  }
  return Status::Ok();
}

Status MrvFile::ReadHeadword(int64_t offset, MrvEntry* entry, int64_t* next) const {
  int64_t pos = headStart_ + offset + 1;
  // A record starts with 8 bytes: the meaning offset, then the length of the text in bytes.
  if (offset < 0 || offset + 8 > header_.headwordBlockSize)
    return Damaged(Tr("見出し語がブロックの外にあります"), headStart_ + offset);
  entry->meaningOffset = input_.GetLongBE(pos);
  int32_t n = input_.GetLongBE(pos + 4);
  if (n < 0 || offset + 8 + n > header_.headwordBlockSize)
    return Damaged(Tr("見出し語の長さが不正です"), headStart_ + offset + 4);
  entry->headword = input_.GetString(pos + 4);
  *next = offset + 8 + n;
  return Status::Ok();
}

Status MrvFile::ReadMeaning(int32_t offset, MrvEntry* entry) const {
  int64_t size = MeaningBlockSize();
  int64_t at = offset;
  std::u16string* texts[3] = {&entry->meaning, &entry->sample, &entry->phonetic};
  // The three texts lie one after another, each behind its own 4-byte length: with lengths 6, 0
  // and 4 from offset 100 they start at 100, 110 and 114.
  for (auto* t : texts) {
    if (at < 0 || at + 4 > size)
      return Damaged(Tr("訳語がブロックの外にあります"), meaningStart_ + at);
    int32_t n = input_.GetLongBE(meaningStart_ + at + 1);
    if (n < 0 || at + 4 + n > size) return Damaged(Tr("訳語の長さが不正です"), meaningStart_ + at);
    *t = input_.GetString(meaningStart_ + at + 1);
    at += 4 + n;
  }
  return Status::Ok();
}

Status MrvFile::ReadAllEntries(std::vector<MrvEntry>* out) const {
  out->clear();
  int64_t offset = 0;
  for (int32_t r = 0; r < header_.recordCount; ++r) {
    MrvEntry e;
    int64_t next = 0;
    Status s = ReadHeadword(offset, &e, &next);
    if (s.ok()) s = ReadMeaning(e.meaningOffset, &e);
    if (!s.ok()) return s;
    out->push_back(std::move(e));
    offset = next;
  }
  // Bytes left over after the last record mean that the count and the block size disagree.
  if (offset != header_.headwordBlockSize)
    return Damaged(Tr("見出し語ブロックの大きさが記録数と合いません"), headStart_ + offset);
  return Status::Ok();
}

// Different texts of equal weights and length give 0, so a search also finds such variants.
int MrvFile::CompareWeights(const std::u16string& text, const std::u16string& key) const {
  size_t n = std::min(text.size(), key.size());
  for (size_t i = 0; i < n; ++i) {
    uint16_t a = weights_[text[i]], b = weights_[key[i]];
    if (a != b) return a < b ? -1 : 1;
  }
  if (text.size() == key.size()) return 0;
  return text.size() < key.size() ? -1 : 1;
}

Status MrvFile::Lookup(const std::u16string& word, size_t limit, std::vector<MrvEntry>* out) const {
  out->clear();
  if (index_.empty()) return Status::Ok();
  // The index prefix is the first 10 code units of its record: the first
  // group whose prefix is not below the word's first 10 units may start
  // after a match, so the walk starts one group earlier.
  std::u16string key10 = word.substr(0, 10);
  // Finds the first group whose prefix is not below the key; this relies on the prefixes ascending
  // by weight.
  size_t lo = 0, hi = index_.size();
  while (lo < hi) {
    size_t mid = (lo + hi) / 2;
    if (CompareWeights(index_[mid].prefix, key10) < 0)
      lo = mid + 1;
    else
      hi = mid;
  }
  size_t group = lo == 0 ? 0 : lo - 1;
  int64_t offset = index_[group].headwordOffset;
  // Records from this group to the end: group 1 of 250 records at an interval of 100 leaves 150.
  int64_t records = static_cast<int64_t>(header_.recordCount) -
                    static_cast<int64_t>(group) * header_.indexInterval;
  for (int64_t r = 0; r < records && out->size() < limit; ++r) {
    MrvEntry e;
    int64_t next = 0;
    Status s = ReadHeadword(offset, &e, &next);
    if (!s.ok()) return s;
    offset = next;
    // Cut to the word's length, a longer headword that starts with the word compares equal; a
    // headword that is only a beginning of the word sorts below it and is skipped.
    std::u16string head = e.headword.substr(0, word.size());
    int c = CompareWeights(head, word);
    if (c < 0) continue;
    // Headwords ascend, so nothing after the first greater one can match.
    if (c > 0) break;
    s = ReadMeaning(e.meaningOffset, &e);
    if (!s.ok()) return s;
    out->push_back(std::move(e));
  }
  return Status::Ok();
}

}  // namespace mrv
