#include "importers/xls_globals.h"

#include <algorithm>

#include "importers/biff_records.h"
#include "platform/translation.h"

namespace mrv {
namespace {

constexpr uint8_t kHighByte = 0x01;
constexpr uint8_t kExtended = 0x04;  // phonetic (Far East) data follows the characters
constexpr uint8_t kRich = 0x08;      // formatting runs follow the characters

Status Fault(const CompoundStream& stream, const std::string& what, const BiffRecord& r) {
  return BiffFault(stream, what, {{}, 0, 0, r.type, r.offset});
}

Status TooShort(const CompoundStream& stream, const BiffRecord& r) {
  return Fault(stream, Format(Tr("レコードが短すぎます ({1} バイト)"), r.body.size()), r);
}

// The table's strings: a count, flags, optional run and phonetic sizes, the
// characters (which may be split over CONTINUE records), then the runs and
// the phonetic block, both skipped: only the text is shown.
Status ReadSharedStrings(const CompoundStream& stream, BiffRecordCursor& cursor,
                         const BiffRecord& sst, SharedStrings* out) {
  // The CONTINUE records are read as the strings reach them; a copy of the
  // cursor goes past them first, for their size and for where the table ends.
  BiffRecordCursor after = cursor;
  uint64_t continued = 0;
  if (!BiffSkipContinued(&after, &continued)) return after.status();
  const size_t bytes = sst.body.size() + static_cast<size_t>(continued);
  BiffContinuedReader reader(&cursor, sst, bytes);
  uint32_t total, unique;
  if (!reader.ReadU32(&total) || !reader.ReadU32(&unique)) return TooShort(stream, sst);
  // The count is the file's word; every string takes at least three bytes.
  // The text takes about as many bytes in UTF-8 as in the table (1.5 times
  // for Japanese, less the headers).
  out->Reserve(std::min<size_t>(unique, bytes / 3), bytes + bytes / 4);
  // The table is read once: the pages of a mapped file behind the reading
  // are given back as it goes, so that the table is not held in memory twice
  // (as the file's bytes and as the strings read from them).
  constexpr int64_t kReleaseStep = int64_t{1} << 20;
  int64_t released = sst.offset;
  std::u16string text;
  for (uint32_t i = 0; i < unique && !reader.AtEnd(); ++i) {
    const int64_t start = reader.StreamOffset();
    uint16_t count = 0, runs = 0;
    uint8_t flags = 0;
    uint32_t phonetic = 0;
    text.clear();
    bool ok = reader.ReadU16(&count) && reader.ReadBytes(1, &flags);
    if (ok && (flags & kRich)) ok = reader.ReadU16(&runs);
    if (ok && (flags & kExtended)) ok = reader.ReadU32(&phonetic);
    ok = ok && reader.ReadChars(count, (flags & kHighByte) != 0, &text) &&
         reader.Skip(uint64_t{runs} * 4) && reader.Skip(phonetic);
    if (!ok)
      return BiffFault(stream,
                       Format(Tr("共有文字列表の {1} 番の文字列が表の終わりを越えています"), i),
                       {{}, 0, 0, biff::kSst, start});
    out->AddUtf16(text);
    if (reader.RecordOffset() - released >= kReleaseStep) {
      stream.Release(released, reader.RecordOffset() - released);
      released = reader.RecordOffset();
    }
  }
  stream.Release(released, after.offset() - released);
  cursor = after;
  return Status::Ok();
}

}  // namespace

Status ReadXlsGlobals(const CompoundStream& stream, XlsGlobals* out) {
  *out = XlsGlobals();
  BiffRecordCursor cursor(stream, 0);
  BiffRecord r;
  if (!cursor.Next(&r)) {
    if (!cursor.status().ok()) return cursor.status();
    return BiffFault(stream, Tr("Workbook ストリームが空です"), {});
  }
  if (r.type == biff::kBofBiff2 || r.type == biff::kBofBiff3 || r.type == biff::kBofBiff4)
    return Status::Error(StatusCode::kUnsupported, Tr(kXlsTooOldMessage));
  if (r.type != biff::kBof)
    return Fault(stream, Tr("ブックの始まりに BOF レコードがありません"), r);
  if (r.body.size() < 4) return TooShort(stream, r);
  if (r.U16(0) != biff::kVersionBiff8)
    return Status::Error(StatusCode::kUnsupported, Tr(kXlsTooOldMessage));
  if (r.U16(2) != biff::kGlobals)
    return Fault(stream, Tr("ブックの始まりの BOF レコードがブック全体の情報のものではありません"),
                 r);

  bool ended = false;
  while (!ended && cursor.Next(&r)) {
    switch (r.type) {
      case biff::kFilePass:
        return Status::Error(StatusCode::kUnsupported, Tr(kXlsEncryptedMessage));
      case biff::kDateMode:
        if (r.body.size() < 2) return TooShort(stream, r);
        out->date1904 = r.U16(0) != 0;
        break;
      case biff::kFormat: {
        if (r.body.size() < 2) return TooShort(stream, r);
        std::string code;
        size_t at = 2;
        if (!ReadBiffString(r.body, &at, true, &code))
          return Fault(stream, Tr("数値の書式の文字列がレコードの終わりを越えています"), r);
        // A later record for the same id replaces the earlier one.
        out->formats.codes[r.U16(0)] = std::move(code);
        break;
      }
      case biff::kXf:
        if (r.body.size() < 4) return TooShort(stream, r);
        out->formats.formatIds.push_back(r.U16(2));
        break;
      case biff::kSst: {
        out->sharedStrings = SharedStrings();
        Status s = ReadSharedStrings(stream, cursor, r, &out->sharedStrings);
        if (!s.ok()) return s;
        break;
      }
      case biff::kBoundSheet: {
        if (r.body.size() < 6) return TooShort(stream, r);
        XlsSheetEntry sheet;
        sheet.bofOffset = r.U32(0);
        sheet.kind = r.U8(5);
        sheet.recordOffset = r.offset;
        size_t at = 6;
        if (!ReadBiffString(r.body, &at, false, &sheet.name))
          return Fault(stream, Tr("シート名がレコードの終わりを越えています"), r);
        out->sheets.push_back(std::move(sheet));
        break;
      }
      case biff::kBof:
        return Fault(stream, Tr("ブック全体の情報の終わり (EOF レコード) がありません"), r);
      case biff::kEof:
        ended = true;
        break;
      default:
        break;
    }
  }
  if (!cursor.status().ok()) return cursor.status();
  if (!ended)
    return BiffFault(
        stream, Tr("ブック全体の情報の終わり (EOF レコード) がないままストリームが終わっています"),
        {{}, 0, 0, -1, cursor.offset()});
  out->end = cursor.offset();
  return Status::Ok();
}

}  // namespace mrv
