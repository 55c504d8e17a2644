/*
 * Turns a binary PDIC dictionary into CSV records by following its index. Run first collects the
 * whole index through ReadPdicIndex, then passes each block it names to ReadBlock once, in index
 * order. ReadBlock cuts the block into records, rebuilds each headword from the one before, and
 * writes the decoded texts. The first fault or a cancel ends the walk, and records written before
 * it are not taken back.
 */
#include "importers/pdic_walker.h"

#include <algorithm>
#include <string>

#include "importers/pdic_cursor.h"
#include "importers/pdic_record.h"
#include "platform/translation.h"

namespace mrv {
namespace {

constexpr uint16_t kWideBlockBit = 0x8000;

Status Fault(std::string what, int64_t position) {
  return Status::Error(StatusCode::kCorrupt, std::move(what), position);
}

// The caller asks only after a fault, so kNone gives an empty text just to complete the switch.
const char* BodyFaultText(PdicBodyFault f) {
  switch (f) {
    case PdicBodyFault::kTranslationUnterminated:
      return Tr("訳語に終わりの0バイトがありません");
    case PdicBodyFault::kItemListUnterminated:
      return Tr("拡張項目の終わり(0x80)がありません");
    case PdicBodyFault::kItemPastEnd:
      return Tr("拡張項目がレコードの終わりを越えています");
    case PdicBodyFault::kNegativeItemLength:
      return Tr("拡張項目の長さが負です");
    case PdicBodyFault::kNone:
      break;
  }
  return "";
}

class Walker {
 public:
  // For version 4 the header's BOCU-1 flag is ignored: the format is A and the texts use ANSI code
  // pages.
  Walker(PdicWalk& w, bool version4)
      : w_(w),
        h_(w.header),
        data_(w.in.data()),
        size_(w.in.SizeOfFile()),
        version4_(version4),
        format_(!version4 && h_.bocu1 ? PdicRecordFormat::kB : PdicRecordFormat::kA),
        decoder_(version4 ? 4 : h_.majorVersion, !version4 && h_.bocu1, w.wordLocale,
                 w.meaningLocale) {}

  // Sets *fault only when the result is kBroken. An empty index is complete before the block size
  // is looked at.
  PdicWalkResult Run(Status* fault) {
    std::vector<PdicIndexEntry> index;
    PdicWalkResult r = ReadPdicIndex(w_.in, h_, w_.cancel, &index, fault);
    if (r != PdicWalkResult::kComplete) return r;
    if (index.empty()) return PdicWalkResult::kComplete;
    // The block count below divides by this size, so zero must be refused first.
    if (h_.blockSize <= 0) {
      *fault = Fault(Format(Tr("ブロックの大きさが正しくありません ({1})"), h_.blockSize), 146);
      return PdicWalkResult::kBroken;
    }
    if (h_.indexBlocks < 0 || h_.headerSize < 0) {
      *fault = Fault(Tr("索引またはヘッダーの大きさが負です"), h_.indexBlocks < 0 ? 148 : 150);
      return PdicWalkResult::kBroken;
    }
    // One flag per block that can start inside the file; numbers beyond are
    // refused before they are looked up.
    const int64_t firstBlock = h_.BlockOffset(0);
    // With the first block at 200, blocks of 256 bytes and a file of 1000, this is 800 / 256 + 1 =
    // 4 flags.
    const int64_t blocksInFile = firstBlock < size_ ? (size_ - firstBlock) / h_.blockSize + 1 : 0;
    std::vector<bool> seen(static_cast<size_t>(blocksInFile), false);

    const int64_t total = static_cast<int64_t>(index.size());
    for (int64_t i = 0; i < total; ++i) {
      // Version 4 moves the bar by records in ReadBlock instead.
      if (!version4_) UpdateProgressBar(w_.bar, i + 1, total);
      entry_ = i + 1;
      const PdicIndexEntry& e = index[static_cast<size_t>(i)];
      const int64_t offset = h_.BlockOffset(e.block);
      // The two bytes kept free at the end are the block's first word, which ReadBlock reads
      // without checking the result.
      if (offset < 0 || offset > size_ - 2) {
        *fault = Fault(Format(Tr("索引のブロック番号 {1} がファイルの外を指しています"), e.block),
                       e.offset);
        return PdicWalkResult::kBroken;
      }
      // offset lies in the file, so the block's number is below blocksInFile.
      if (seen[e.block]) continue;
      // Marked so that a later index entry for the same block does not write its records again.
      seen[e.block] = true;
      r = ReadBlock(offset, fault);
      if (r != PdicWalkResult::kComplete) return r;
    }
    return PdicWalkResult::kComplete;
  }

 private:
  // Reads records until a zero length, the exact end of the block, or, in a wide block, the end of
  // its single record.
  PdicWalkResult ReadBlock(int64_t offset, Status* fault) {
    uint16_t word = 0;
    PdicCursor(data_, size_, offset, offset + 2).ReadUInt16(&word);
    const bool wide = (word & kWideBlockBit) != 0;
    // The word's other bits count the file blocks this block spans.
    const int64_t spans = (word & ~kWideBlockBit) == 0 ? 1 : (word & ~kWideBlockBit);
    // A first word of 0x8003 with blocks of 256 bytes means 32-bit lengths and an end at offset +
    // 768.
    const int64_t blockEnd = offset + spans * h_.blockSize;
    PdicCursor block(data_, size_, offset + 2, blockEnd);
    for (;;) {
      if (block.left() == 0) return PdicWalkResult::kComplete;
      const int64_t at = block.pos();
      int32_t length;
      bool got;
      if (wide) {
        got = block.ReadInt32(&length);
      } else {
        int16_t l16 = 0;
        got = block.ReadInt16(&l16);
        length = l16;
      }
      if (!got) return Broken(fault, Tr("レコード長がブロックの終わりで切れています"), at);
      if (length == 0) return PdicWalkResult::kComplete;
      // Lengths are signed, so a 16-bit value of 0x8000 or more lands here.
      if (length < 0) return Broken(fault, Format(Tr("レコード長が負です ({1})"), length), at);

      // Format B has its attribute before the tail, outside the counted length; format A has it
      // after the tail, inside the length.
      uint8_t shared = 0, attribute = 0;
      if (!block.ReadByte(&shared) ||
          (format_ == PdicRecordFormat::kB && !block.ReadByte(&attribute)))
        return Broken(fault, Tr("レコードがブロックの終わりを越えています"), at);
      const int64_t tailStart = block.pos();
      // In format A the tail "cat" with its 0, the attribute and a 3-byte translation make a
      // length of 4 + 1 + 3 = 8.
      const int64_t recordEnd = tailStart + length;
      if (recordEnd > block.limit()) {
        return Broken(fault,
                      recordEnd > size_ ? Tr("レコードがファイルの終わりを越えています")
                                        : Tr("レコードがブロックの終わりを越えています"),
                      at);
      }
      // A cursor of its own keeps a missing 0 from running on into the next record.
      PdicCursor record(data_, size_, tailStart, recordEnd);
      std::string_view tail;
      if (!record.ReadString(&tail))
        return Broken(fault, Tr("見出し語に終わりの0バイトがありません"), tailStart);
      if (format_ == PdicRecordFormat::kA && !record.ReadByte(&attribute))
        return Broken(fault, Tr("レコードに属性がありません"), at);
      // Must come before the resize, which would otherwise pad the headword with zero bytes.
      if (shared > headword_.size()) {
        return Broken(fault,
                      Format(Tr("共有部分の長さ {1} が直前の見出し語 ({2} バイト) より長いです"),
                             shared, headword_.size()),
                      at);
      }
      // After "abcde", a shared length of 3 and the tail "xy" give "abcxy". The count is in
      // undecoded bytes, so headword_ stays undecoded.
      headword_.resize(shared);
      headword_.append(tail);

      PdicRecordBody body;
      PdicBodyFault bf =
          ReadPdicRecordBody(record, (attribute & kPdicExtendedAttribute) != 0, wide, &body);
      if (bf != PdicBodyFault::kNone) return Broken(fault, BodyFaultText(bf), record.pos());

      // The decoded views point into the scratch strings until the line is written, so each text
      // needs its own.
      WritePDICRecord(
          w_.csv, PdicWordOfHeadword(decoder_.Decode(PdicTextDecoder::kHeadword, headword_, word_)),
          decoder_.Decode(PdicTextDecoder::kTranslation, body.translation, meaning_),
          decoder_.Decode(PdicTextDecoder::kExample, body.example, example_),
          decoder_.Decode(PdicTextDecoder::kPronunciation, body.pronunciation, pronunciation_));

      // Records are counted for version 4 only; every thousandth one moves the bar to the current
      // index entry.
      if (version4_ && ++records_ % 1000 == 0)
        UpdateProgressBar(w_.bar, entry_, static_cast<int64_t>(h_.indexEntries));
      // Looked at after the write, so a cancel never leaves half a record.
      if (w_.cancel.IsSet()) return PdicWalkResult::kCancelled;

      // block still stands at tailStart, since the record was read through the other cursor; this
      // moves it to the next length.
      block.Skip(recordEnd - block.pos());
      if (wide) return PdicWalkResult::kComplete;
    }
  }

  PdicWalkResult Broken(Status* fault, std::string what, int64_t position) {
    *fault = Fault(std::move(what), position);
    return PdicWalkResult::kBroken;
  }

  PdicWalk& w_;
  // Must stay declared before format_ and decoder_, whose initialisers read it.
  const PdicHeader& h_;
  const uint8_t* data_;
  const int64_t size_;
  const bool version4_;
  const PdicRecordFormat format_;
  const PdicTextDecoder decoder_;
  // Number of the index entry being read, counted from 1.
  int64_t entry_ = 0;
  int64_t records_ = 0;
  std::string headword_;
  std::u16string word_, meaning_, example_, pronunciation_;
};

}  // namespace

// Fills entries in file order. After a fault or a cancel it holds the entries read so far.
PdicWalkResult ReadPdicIndex(const cachedInput& in, const PdicHeader& header,
                             const CancelFlag& cancel, std::vector<PdicIndexEntry>* entries,
                             Status* fault) {
  entries->clear();
  const int64_t size = in.SizeOfFile();
  if (header.indexEntries < 0) {
    *fault = Fault(Format(Tr("索引の件数が負です ({1})"), header.indexEntries),
                   header.majorVersion == 4 ? 190 : 192);
    return PdicWalkResult::kBroken;
  }
  // Without entries the index position does not matter, so it is not checked.
  if (header.indexEntries == 0) return PdicWalkResult::kComplete;
  const int64_t start = header.IndexOffset();
  if (start < 0 || start >= size) {
    *fault = Fault(Format(Tr("索引の位置 ({1}) がファイルの外です"), start), 150);
    return PdicWalkResult::kBroken;
  }
  PdicCursor index(in.data(), size, start, size);
  // Each entry takes at least three bytes, so a count the file cannot hold
  // does not reserve memory for itself.
  entries->reserve(static_cast<size_t>(std::min<int64_t>(header.indexEntries, index.left() / 3)));
  for (int32_t i = 0; i < header.indexEntries; ++i) {
    // The position is taken before anything is read, so a fault points at the start of the entry.
    PdicIndexEntry e{0, index.pos()};
    bool got;
    if (header.wideBlockNumbers) {
      got = index.ReadUInt32(&e.block);
    } else {
      uint16_t b16 = 0;
      got = index.ReadUInt16(&b16);
      e.block = b16;
    }
    std::string_view firstWord;
    // The word itself is not used; reading it brings the cursor to the next entry.
    if (!got || !index.ReadString(&firstWord)) {
      *fault =
          Fault(Format(Tr("索引が途中で切れています ({1} / {2} 件目)"), i + 1, header.indexEntries),
                e.offset);
      return PdicWalkResult::kBroken;
    }
    entries->push_back(e);
    if (cancel.IsSet()) return PdicWalkResult::kCancelled;
  }
  return PdicWalkResult::kComplete;
}

// Each call uses a new Walker, so no headword or count carries over from an earlier walk.
PdicWalkResult ReadPDIC4Dictionary(PdicWalk& walk, Status* fault) {
  return Walker(walk, true).Run(fault);
}

PdicWalkResult ReadPDIC56Dictionary(PdicWalk& walk, Status* fault) {
  return Walker(walk, false).Run(fault);
}

}  // namespace mrv
