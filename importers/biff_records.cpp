/*
 * Walks the records of a BIFF8 stream and decodes the numbers and strings in them.
 * BiffRecordCursor serves bodies in place from a window on one run of sectors, or from its own
 * buffer when they cross runs. BiffContinuedReader draws on such a cursor to join a record with
 * its CONTINUE bodies, fetching the next when the held one is used up. Its methods report failure
 * only as false; the cursor's status() tells whether a record that did not fit was the cause.
 */
#include "importers/biff_records.h"

#include <algorithm>
#include <cstdio>

#include "importers/cell_reference.h"
#include "platform/text_codec.h"
#include "platform/translation.h"

namespace mrv {

// Adds the parts in a fixed order, each only when its field is set. With none set the message is
// `what` alone and the file position stays -1.
Status BiffFault(const CompoundStream& stream, const std::string& what, const BiffPlace& place) {
  std::string where;
  auto add = [&where](const std::string& part) {
    if (!where.empty()) where += Tr("、");
    where += part;
  };
  if (!place.sheet.empty()) add(Format(Tr("シート「{1}」"), place.sheet));
  if (place.row > 0 && place.column > 0)
    add(Format(Tr("セル {1}"), CellName(place.row, place.column)));
  if (place.recordType >= 0) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%04X", static_cast<unsigned>(place.recordType));
    add(Format(Tr("レコード {1}"), hex));
  }
  int64_t filePosition = -1;
  if (place.offset >= 0) {
    add(Format(Tr("Workbook ストリームの位置 {1}"), place.offset));
    filePosition = stream.FilePosition(place.offset);
  }
  return Status::Error(StatusCode::kCorrupt,
                       where.empty() ? what : Format(Tr("{1}（{2}）"), what, where), filePosition);
}

// A fault is lasting: at_ stays on the bad header and later calls give false at once. A record at
// 100 with a 16-byte body has the body at 104 and moves at_ to 120.
bool BiffRecordCursor::Next(BiffRecord* record, std::string_view sheet) {
  const int64_t size = stream_->size();
  if (!status_.ok() || at_ >= size) return false;
  // Ending exactly at the stream's size is a normal end; 1 to 3 bytes left over are a cut header
  // and a fault.
  if (size - at_ < 4) {
    status_ = BiffFault(*stream_, Tr("ストリームの終わりでレコードの見出しが切れています"),
                        {sheet, 0, 0, -1, at_});
    return false;
  }
  // A header that crosses runs may lie in body_, which fetching the body can overwrite, so type
  // and length are decoded before that.
  const std::string_view header = Bytes(at_, 4);
  auto byte = [&](size_t p) { return static_cast<uint8_t>(header[p]); };
  const uint16_t type = static_cast<uint16_t>(byte(0) | (byte(1) << 8));
  const int64_t length = byte(2) | (byte(3) << 8);
  if (length > size - at_ - 4) {
    status_ = BiffFault(
        *stream_,
        Format(Tr("レコードの長さ ({1} バイト) がストリームの終わりを越えています"), length),
        {sheet, 0, 0, type, at_});
    return false;
  }
  record->type = type;
  record->offset = at_;
  record->body = Bytes(at_ + 4, static_cast<size_t>(length));
  at_ += 4 + length;
  return true;
}

std::string_view BiffRecordCursor::Fetch(int64_t offset, size_t n) {
  // An empty body can begin right at the end of the stream, so the stream is not asked for it.
  if (n == 0) return {};
  window_ = stream_->WindowAt(offset, &run_);
  if (offset + static_cast<int64_t>(n) <= window_.end)
    return {window_.data + (offset - window_.begin), n};
  return stream_->Read(offset, n, &body_, &run_);
}

int32_t BiffRecordCursor::PeekType() const {
  if (!status_.ok() || at_ < 0 || stream_->size() - at_ < 4) return -1;
  if (at_ >= window_.begin && at_ + 2 <= window_.end) {
    const char* p = window_.data + (at_ - window_.begin);
    return static_cast<uint8_t>(p[0]) | (static_cast<uint8_t>(p[1]) << 8);
  }
  std::string scratch;
  // Works on a copy of run_ and a local buffer, so that peeking leaves the window and body_ alone
  // and the last record's body stays valid.
  size_t run = run_;
  const std::string_view type = stream_->Read(at_, 2, &scratch, &run);
  return static_cast<uint8_t>(type[0]) | (static_cast<uint8_t>(type[1]) << 8);
}

bool BiffSkipContinued(BiffRecordCursor* cursor, uint64_t* bytes, std::string_view sheet) {
  BiffRecord next;
  *bytes = 0;
  // Peeking first keeps the cursor in front of the first record of another type. With no CONTINUE
  // record at all the result is true and 0 bytes.
  while (cursor->PeekType() == biff::kContinue && cursor->Next(&next, sheet))
    *bytes += next.body.size();
  return cursor->status().ok();
}

bool BiffContinuedReader::NextBody() {
  BiffRecord next;
  // The test against total_ comes first, so CONTINUE records beyond the given total stay unread in
  // the cursor.
  if (before_ + body_.size() >= total_ || cursor_->PeekType() != biff::kContinue ||
      !cursor_->Next(&next))
    return false;
  before_ += body_.size();
  body_ = next.body;
  recordOffset_ = next.offset;
  at_ = 0;
  return true;
}

bool BiffContinuedReader::NextPiece() {
  // A loop, because a CONTINUE body may be empty.
  while (at_ >= body_.size())
    if (!NextBody()) return false;
  return true;
}

// Goes byte by byte, so a value may be split between bodies. On false, the bytes already read stay
// consumed.
bool BiffContinuedReader::ReadBytes(size_t n, uint8_t* out) {
  for (size_t i = 0; i < n; ++i) {
    if (!NextPiece()) return false;
    out[i] = static_cast<uint8_t>(body_[at_++]);
  }
  return true;
}

bool BiffContinuedReader::ReadU16(uint16_t* v) {
  uint8_t b[2];
  if (!ReadBytes(2, b)) return false;
  *v = static_cast<uint16_t>(b[0] | (b[1] << 8));
  return true;
}

// Lowest byte first: 78 56 34 12 gives 0x12345678. The top byte is widened before its shift so
// that it cannot run into the sign bit of an int.
bool BiffContinuedReader::ReadU32(uint32_t* v) {
  uint8_t b[4];
  if (!ReadBytes(4, b)) return false;
  *v = b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<uint32_t>(b[3]) << 24);
  return true;
}

// Counts raw bytes, so a flags byte at the start of a continued body counts as one too.
bool BiffContinuedReader::Skip(uint64_t n) {
  while (n > 0) {
    if (!NextPiece()) return false;
    const size_t left = body_.size() - at_;
    const size_t take = static_cast<size_t>(std::min<uint64_t>(n, left));
    at_ += take;
    n -= take;
  }
  return true;
}

bool BiffContinuedReader::ReadChars(uint32_t count, bool wide, std::u16string* out) {
  // A boundary matters only while characters are due: a string ending exactly with its body takes
  // no flags byte from the next. With 5 narrow characters due and 3 bytes left, 3 are taken; flags
  // 0x01 in the next body then make the other 2 take 4 bytes.
  while (count > 0) {
    if (at_ >= body_.size()) {
      // The characters go on in the next body, behind a flags byte of their own.
      if (!NextBody()) return false;
      uint8_t flags;
      if (!ReadBytes(1, &flags)) return false;
      wide = (flags & 0x01) != 0;
      // Checks at_ again, as the new body may hold nothing behind its flags byte.
      continue;
    }
    const size_t width = wide ? 2 : 1;
    const size_t fit = std::min<size_t>(count, (body_.size() - at_) / width);
    if (fit == 0) return false;  // half a 16-bit character before the boundary
    const auto* p = reinterpret_cast<const uint8_t*>(body_.data()) + at_;
    const size_t base = out->size();
    out->resize(base + fit);
    char16_t* to = out->data() + base;
    if (wide) {
      for (size_t i = 0; i < fit; ++i)
        to[i] = static_cast<char16_t>(p[2 * i] | (p[2 * i + 1] << 8));
    } else {
      for (size_t i = 0; i < fit; ++i) to[i] = p[i];
    }
    at_ += fit * width;
    count -= static_cast<uint32_t>(fit);
  }
  return true;
}

// With wideCount, the bytes 03 00 00 41 42 43 append "ABC" and move *at by 6. On false, *at and
// *out are unchanged.
bool ReadBiffString(std::string_view body, size_t* at, bool wideCount, std::string* out) {
  size_t p = *at;
  const size_t header = wideCount ? 3 : 2;
  if (body.size() < p || body.size() - p < header) return false;
  const auto* d = reinterpret_cast<const uint8_t*>(body.data());
  const size_t count = wideCount ? (d[p] | (d[p + 1] << 8)) : d[p];
  const bool wide = (d[p + header - 1] & 0x01) != 0;
  p += header;
  const size_t bytes = count * (wide ? 2 : 1);
  // p is at most body.size() after the header check, so the subtraction cannot wrap.
  if (body.size() - p < bytes) return false;
  std::u16string text;
  text.reserve(count);
  for (size_t i = 0; i < count; ++i)
    text.push_back(wide ? static_cast<char16_t>(d[p + 2 * i] | (d[p + 2 * i + 1] << 8)) : d[p + i]);
  out->append(platform::Utf16ToUtf8(text));
  *at = p + bytes;
  return true;
}

}  // namespace mrv
