#include "importers/biff_records.h"

#include <algorithm>
#include <cstdio>

#include "platform/text_codec.h"

namespace mrv {

Status BiffFault(const CompoundStream& stream, const std::string& what, const BiffPlace& place) {
  std::string where;
  auto add = [&where](const std::string& part) {
    if (!where.empty()) where += "、";
    where += part;
  };
  if (!place.sheet.empty()) add("シート「" + std::string(place.sheet) + "」");
  if (place.row > 0 && place.column > 0)
    add("セル " + BiffColumnLetters(place.column) + std::to_string(place.row));
  if (place.recordType >= 0) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%04X", static_cast<unsigned>(place.recordType));
    add(std::string("レコード ") + hex);
  }
  int64_t filePosition = -1;
  if (place.offset >= 0) {
    add("Workbook ストリームの位置 " + std::to_string(place.offset));
    filePosition = stream.FilePosition(place.offset);
  }
  return Status::Error(where.empty() ? what : what + "（" + where + "）", filePosition);
}

std::string BiffColumnLetters(int32_t column) {
  std::string letters;
  for (int64_t c = column; c > 0; c = (c - 1) / 26)
    letters.insert(letters.begin(), static_cast<char>('A' + (c - 1) % 26));
  return letters;
}

bool BiffRecordCursor::Next(BiffRecord* record, std::string_view sheet) {
  const std::string_view bytes = stream_->bytes();
  const int64_t size = static_cast<int64_t>(bytes.size());
  if (!status_.ok() || at_ >= size) return false;
  if (size - at_ < 4) {
    status_ = BiffFault(*stream_, "ストリームの終わりでレコードの見出しが切れています",
                        {sheet, 0, 0, -1, at_});
    return false;
  }
  auto byte = [&](int64_t p) { return static_cast<uint8_t>(bytes[static_cast<size_t>(p)]); };
  const uint16_t type = static_cast<uint16_t>(byte(at_) | (byte(at_ + 1) << 8));
  const int64_t length = byte(at_ + 2) | (byte(at_ + 3) << 8);
  if (length > size - at_ - 4) {
    status_ = BiffFault(
        *stream_,
        "レコードの長さ (" + std::to_string(length) + " バイト) がストリームの終わりを越えています",
        {sheet, 0, 0, type, at_});
    return false;
  }
  record->type = type;
  record->offset = at_;
  record->body = bytes.substr(static_cast<size_t>(at_ + 4), static_cast<size_t>(length));
  at_ += 4 + length;
  return true;
}

int32_t BiffRecordCursor::PeekType() const {
  const std::string_view bytes = stream_->bytes();
  if (!status_.ok() || at_ < 0 || static_cast<int64_t>(bytes.size()) - at_ < 4) return -1;
  const size_t p = static_cast<size_t>(at_);
  return static_cast<uint8_t>(bytes[p]) | (static_cast<uint8_t>(bytes[p + 1]) << 8);
}

void BiffContinuedReader::Add(std::string_view body, int64_t recordOffset) {
  pieces_.push_back({body, recordOffset});
}

bool BiffContinuedReader::NextPiece() {
  while (piece_ < pieces_.size() && at_ >= pieces_[piece_].body.size()) {
    if (piece_ + 1 == pieces_.size()) return false;
    ++piece_;
    at_ = 0;
  }
  return piece_ < pieces_.size();
}

bool BiffContinuedReader::ReadBytes(size_t n, uint8_t* out) {
  for (size_t i = 0; i < n; ++i) {
    if (!NextPiece()) return false;
    out[i] = static_cast<uint8_t>(pieces_[piece_].body[at_++]);
  }
  return true;
}

bool BiffContinuedReader::ReadU16(uint16_t* v) {
  uint8_t b[2];
  if (!ReadBytes(2, b)) return false;
  *v = static_cast<uint16_t>(b[0] | (b[1] << 8));
  return true;
}

bool BiffContinuedReader::ReadU32(uint32_t* v) {
  uint8_t b[4];
  if (!ReadBytes(4, b)) return false;
  *v = b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<uint32_t>(b[3]) << 24);
  return true;
}

bool BiffContinuedReader::Skip(uint64_t n) {
  while (n > 0) {
    if (!NextPiece()) return false;
    const size_t left = pieces_[piece_].body.size() - at_;
    const size_t take = static_cast<size_t>(std::min<uint64_t>(n, left));
    at_ += take;
    n -= take;
  }
  return true;
}

bool BiffContinuedReader::ReadChars(uint32_t count, bool wide, std::u16string* out) {
  while (count > 0) {
    if (piece_ >= pieces_.size()) return false;
    if (at_ >= pieces_[piece_].body.size()) {
      // The characters go on in the next body, behind a flags byte of their own.
      if (piece_ + 1 >= pieces_.size()) return false;
      ++piece_;
      at_ = 0;
      uint8_t flags;
      if (!ReadBytes(1, &flags)) return false;
      wide = (flags & 0x01) != 0;
      continue;
    }
    const std::string_view body = pieces_[piece_].body;
    const size_t width = wide ? 2 : 1;
    const size_t fit = std::min<size_t>(count, (body.size() - at_) / width);
    if (fit == 0) return false;  // half a 16-bit character before the boundary
    const auto* p = reinterpret_cast<const uint8_t*>(body.data()) + at_;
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

bool BiffContinuedReader::AtEnd() const {
  for (size_t i = piece_; i < pieces_.size(); ++i)
    if ((i == piece_ ? at_ : 0) < pieces_[i].body.size()) return false;
  return true;
}

int64_t BiffContinuedReader::RecordOffset() const {
  if (pieces_.empty()) return -1;
  return pieces_[std::min(piece_, pieces_.size() - 1)].recordOffset;
}

int64_t BiffContinuedReader::StreamOffset() const {
  if (pieces_.empty()) return -1;
  const Piece& p = pieces_[std::min(piece_, pieces_.size() - 1)];
  // A body lies in the stream right behind its record's 4-byte header.
  return p.recordOffset + 4 + static_cast<int64_t>(std::min(at_, p.body.size()));
}

bool ReadBiffString(std::string_view body, size_t* at, bool wideCount, std::string* out) {
  size_t p = *at;
  const size_t header = wideCount ? 3 : 2;
  if (body.size() < p || body.size() - p < header) return false;
  const auto* d = reinterpret_cast<const uint8_t*>(body.data());
  const size_t count = wideCount ? (d[p] | (d[p + 1] << 8)) : d[p];
  const bool wide = (d[p + header - 1] & 0x01) != 0;
  p += header;
  const size_t bytes = count * (wide ? 2 : 1);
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
