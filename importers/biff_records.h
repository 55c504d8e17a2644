// The records of a BIFF8 workbook stream (the "Workbook" stream of an .xls
// file): each a 2-byte type, a 2-byte body length and the body. Records too
// long for one body go on in CONTINUE records; a string whose characters are
// split there starts each continuation with a new flags byte, because the
// two parts may be stored with different character widths.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "importers/compound_file.h"
#include "platform/status.h"

namespace mrv {

namespace biff {
inline constexpr uint16_t kFormula = 0x0006;
inline constexpr uint16_t kEof = 0x000A;
inline constexpr uint16_t kFilePass = 0x002F;
inline constexpr uint16_t kDateMode = 0x0022;
inline constexpr uint16_t kContinue = 0x003C;
inline constexpr uint16_t kCodePage = 0x0042;
inline constexpr uint16_t kWsBool = 0x0081;
inline constexpr uint16_t kBoundSheet = 0x0085;
inline constexpr uint16_t kMulRk = 0x00BD;
inline constexpr uint16_t kMulBlank = 0x00BE;
inline constexpr uint16_t kRString = 0x00D6;
inline constexpr uint16_t kXf = 0x00E0;
inline constexpr uint16_t kSst = 0x00FC;
inline constexpr uint16_t kLabelSst = 0x00FD;
inline constexpr uint16_t kDimensions = 0x0200;
inline constexpr uint16_t kBlank = 0x0201;
inline constexpr uint16_t kNumber = 0x0203;
inline constexpr uint16_t kLabel = 0x0204;
inline constexpr uint16_t kBoolErr = 0x0205;
inline constexpr uint16_t kString = 0x0207;
inline constexpr uint16_t kArray = 0x0221;
inline constexpr uint16_t kTable = 0x0236;
inline constexpr uint16_t kRk = 0x027E;
inline constexpr uint16_t kFormat = 0x041E;
inline constexpr uint16_t kSharedFormula = 0x04BC;
inline constexpr uint16_t kBof = 0x0809;
// The BOF records of the workbook formats before BIFF5 (Excel 2.x to 4.0).
inline constexpr uint16_t kBofBiff2 = 0x0009;
inline constexpr uint16_t kBofBiff3 = 0x0209;
inline constexpr uint16_t kBofBiff4 = 0x0409;

inline constexpr uint16_t kVersionBiff8 = 0x0600;
// Substream kinds in a BOF record.
inline constexpr uint16_t kGlobals = 0x0005;
inline constexpr uint16_t kModule = 0x0006;
inline constexpr uint16_t kWorksheet = 0x0010;
inline constexpr uint16_t kChart = 0x0020;
inline constexpr uint16_t kMacroSheet = 0x0040;
}  // namespace biff

struct BiffRecord {
  uint16_t type = 0;
  int64_t offset = 0;  // of the record's header in the stream
  std::string_view body;

  int64_t end() const { return offset + 4 + static_cast<int64_t>(body.size()); }
  uint8_t U8(size_t at) const { return static_cast<uint8_t>(body[at]); }
  uint16_t U16(size_t at) const { return static_cast<uint16_t>(U8(at) | (U8(at + 1) << 8)); }
  uint32_t U32(size_t at) const { return U16(at) | (static_cast<uint32_t>(U16(at + 2)) << 16); }
  uint64_t U64(size_t at) const { return U32(at) | (static_cast<uint64_t>(U32(at + 4)) << 32); }
};

// Where in the workbook a fault lies; the parts that apply are named.
struct BiffPlace {
  std::string_view sheet;       // empty: the workbook's global records
  int32_t row = 0, column = 0;  // 1-based; 0: no cell
  int32_t recordType = -1;      // -1: no record
  int64_t offset = -1;          // in the stream
};

// The message "what（シート「…」、セル B3、レコード 0x00FD、Workbook ストリーム
// の位置 N）" with the parts of `place` that apply; the Status position is
// the fault's position in the file.
Status BiffFault(const CompoundStream& stream, const std::string& what, const BiffPlace& place);

// Steps through the records from a stream offset. A record whose body runs
// past the stream ends the walk with a fault. A record's body is valid until
// the cursor's next Next (a body that crosses from one run of the stream's
// sectors to the next is assembled in the cursor) and while the cursor is
// neither moved nor copied over.
class BiffRecordCursor {
 public:
  BiffRecordCursor(const CompoundStream& stream, int64_t offset) : stream_(&stream), at_(offset) {}

  // Reads the record at the cursor and moves past it. False at the end of
  // the stream (status() stays ok) and for a record that does not fit in it
  // (status() says so; `sheet` names the sheet in the message).
  bool Next(BiffRecord* record, std::string_view sheet = {});
  // The type of the record at the cursor, or -1 when there is none.
  int32_t PeekType() const;
  int64_t offset() const { return at_; }
  const Status& status() const { return status_; }

 private:
  // The n bytes from `offset`: in place within the window, else through
  // Fetch, which moves the window to the run of `offset`.
  std::string_view Bytes(int64_t offset, size_t n) {
    if (offset >= window_.begin && offset + static_cast<int64_t>(n) <= window_.end)
      return {window_.data + (offset - window_.begin), n};
    return Fetch(offset, n);
  }
  std::string_view Fetch(int64_t offset, size_t n);

  const CompoundStream* stream_;
  int64_t at_;
  Status status_;
  size_t run_ = 0;                 // the window's run, where the next search starts
  CompoundStream::Window window_;  // the run of sectors read last
  std::string body_;               // a body that crosses runs, assembled
};

// Reads the bytes of a record and its CONTINUE records as one sequence. The
// CONTINUE records are taken from the cursor as the reading reaches them, so
// that only one body is held at a time.
class BiffContinuedReader {
 public:
  // `first` is the record just read from `cursor`; `total` the bytes of its
  // body and of the CONTINUE records behind it, which the caller has
  // checked to lie in the stream.
  BiffContinuedReader(BiffRecordCursor* cursor, const BiffRecord& first, uint64_t total)
      : cursor_(cursor), body_(first.body), recordOffset_(first.offset), total_(total) {}
  // Reads n bytes across the bodies; false when fewer are left.
  bool ReadBytes(size_t n, uint8_t* out);
  bool ReadU16(uint16_t* v);
  bool ReadU32(uint32_t* v);
  bool Skip(uint64_t n);
  // Reads `count` characters, 16-bit when `wide`, else 8-bit (Latin-1). At
  // each body boundary inside them the next body starts with a flags byte
  // that gives the width of the rest. Appends the UTF-16 text.
  bool ReadChars(uint32_t count, bool wide, std::u16string* out);
  bool AtEnd() const { return before_ + at_ >= total_; }
  // The record holding the next byte (the last one at the end), and the
  // stream offset of that byte.
  int64_t RecordOffset() const { return recordOffset_; }
  int64_t StreamOffset() const {
    // A body lies in the stream right behind its record's 4-byte header.
    return recordOffset_ + 4 + static_cast<int64_t>(at_);
  }

 private:
  // Takes the next CONTINUE body from the cursor; false when there is none.
  bool NextBody();
  // Moves to the next body with bytes left; false when there is none.
  bool NextPiece();

  BiffRecordCursor* cursor_;
  std::string_view body_;
  int64_t recordOffset_;
  uint64_t total_;
  uint64_t before_ = 0;  // bytes of the bodies before this one
  size_t at_ = 0;
};

// Moves the cursor past the CONTINUE records at it and gives the bytes of
// their bodies; false when one of them does not fit in the stream (the
// cursor's status() says so).
bool BiffSkipContinued(BiffRecordCursor* cursor, uint64_t* bytes, std::string_view sheet = {});

// Reads the BIFF8 string at body[*at]: a character count (2 bytes, or 1
// when !wideCount), a flags byte and the characters, 8-bit or 16-bit by the
// flags' bit 0. Appends the text as UTF-8 and moves *at past it; false when
// it runs past the body.
bool ReadBiffString(std::string_view body, size_t* at, bool wideCount, std::string* out);

}  // namespace mrv
