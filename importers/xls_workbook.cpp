#include "importers/xls_workbook.h"

#include <algorithm>
#include <cstdio>

#include "importers/biff_records.h"
#include "importers/compound_file.h"
#include "importers/xls_cells.h"
#include "importers/xls_globals.h"
#include "platform/translation.h"

namespace mrv {
namespace {

class XlsWorkbook final : public WorkbookReader {
 public:
  Status Open(platform::FileBytes bytes);
  const std::vector<SheetInfo>& Sheets() const override { return infos_; }
  bool Date1904() const override { return globals_.date1904; }
  Status ReadCells(size_t index, const CellVisitor& visit) override;

 private:
  struct Sheet {
    std::string name;
    int64_t bofOffset = 0;
    bool ordered = true;  // cells stored in ascending row and column order
  };
  // Walks a sheet's cells for its used range, up to *end (the stream offset
  // after its EOF). *worksheet is false for chart, macro, module and dialog
  // sheets.
  Status Scan(const XlsSheetEntry& entry, bool* worksheet, SheetInfo* info, Sheet* sheet,
              int64_t* end);
  Status ReadUnordered(const Sheet& sheet, const CellVisitor& visit);

  CompoundStream stream_;
  XlsGlobals globals_;
  std::vector<SheetInfo> infos_;
  std::vector<Sheet> sheets_;
};

Status XlsWorkbook::Open(platform::FileBytes bytes) {
  if (!bytes.view().starts_with(kCompoundSignature) && StartsWithOldBof(bytes.view()))
    return Status::Error(StatusCode::kUnsupported, Tr(kXlsTooOldMessage));
  CompoundFile file;
  Status s = file.Open(std::move(bytes));
  if (!s.ok()) return s;
  // An encrypted .xlsx is a compound file too, around the encrypted package.
  if (file.HasRootStream(u"EncryptedPackage"))
    return Status::Error(StatusCode::kUnsupported, Tr(kXlsEncryptedMessage));
  // Excel 5.0 and 95 named the stream Book; the BOF inside says which
  // format it really holds (a few writers put BIFF8 there too).
  const std::u16string_view name = file.HasRootStream(u"Workbook") ? u"Workbook" : u"Book";
  if (!file.HasRootStream(name))
    return Status::Error(StatusCode::kUnsupported,
                         Tr("複合ファイルに Excel のブック (Workbook ストリーム) がありません"));
  s = file.ReadRootStream(name, &stream_);
  if (s.ok()) s = ReadXlsGlobals(stream_, &globals_);
  if (!s.ok()) return s;
  // Sheets are walked in stream order, each beginning where the one before
  // it has ended: sheets whose records overlap would otherwise have the same
  // records walked once for every sheet that claims them.
  const std::vector<XlsSheetEntry>& entries = globals_.sheets;
  std::vector<size_t> order;
  for (size_t i = 0; i < entries.size(); ++i)
    if (entries[i].kind == 0)
      order.push_back(i);  // macro sheets, charts, modules by their own word
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return entries[a].bofOffset < entries[b].bofOffset; });
  struct Found {
    bool worksheet = false;
    SheetInfo info;
    Sheet sheet;
  };
  std::vector<Found> found(entries.size());
  int64_t coveredUntil = globals_.end;
  const XlsSheetEntry* previous = nullptr;
  for (size_t i : order) {
    const XlsSheetEntry& entry = entries[i];
    if (entry.bofOffset < coveredUntil)
      return BiffFault(
          stream_,
          previous ? Format(Tr("シートの始まりがシート「{1}」の中にあります"), previous->name)
                   : std::string(Tr("シートの始まりがブック全体の情報の中にあります")),
          {entry.name, 0, 0, biff::kBoundSheet, entry.recordOffset});
    s = Scan(entry, &found[i].worksheet, &found[i].info, &found[i].sheet, &coveredUntil);
    if (!s.ok()) return s;
    previous = &entry;
  }
  for (Found& f : found) {
    if (!f.worksheet) continue;
    infos_.push_back(std::move(f.info));
    sheets_.push_back(std::move(f.sheet));
  }
  return Status::Ok();
}

Status XlsWorkbook::Scan(const XlsSheetEntry& entry, bool* worksheet, SheetInfo* info, Sheet* sheet,
                         int64_t* end) {
  XlsCellWalk walk(stream_, entry.bofOffset, entry.name);
  uint16_t kind = 0;
  Status s = walk.Start(&kind);
  if (!s.ok()) return s;
  *end = walk.offset();
  if (kind == biff::kChart || kind == biff::kMacroSheet || kind == biff::kModule) {
    *worksheet = false;
    return Status::Ok();
  }
  if (kind != biff::kWorksheet) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%04X", kind);
    return BiffFault(stream_, Format(Tr("シートの種類 ({1}) が不正です"), hex),
                     {entry.name, 0, 0, biff::kBof, entry.bofOffset});
  }
  int32_t firstRow = kXlsMaxRows, lastRow = -1, firstColumn = kXlsMaxColumns, lastColumn = -1;
  int32_t previousRow = -1, previousColumn = -1;
  XlsCellSpot spot;
  while (walk.Next(&spot)) {
    const int32_t row = spot.row, column = spot.column;
    if (row < previousRow || (row == previousRow && column <= previousColumn))
      sheet->ordered = false;
    previousRow = row;
    previousColumn = column;
    firstRow = std::min(firstRow, row);
    lastRow = std::max(lastRow, row);
    firstColumn = std::min(firstColumn, column);
    lastColumn = std::max(lastColumn, column);
  }
  if (!walk.status().ok()) return walk.status();
  *end = walk.offset();
  *worksheet = !walk.dialog();
  info->name = entry.name;
  if (lastRow >= 0) {
    info->firstRow = firstRow + 1;
    info->lastRow = lastRow + 1;
    info->firstColumn = firstColumn + 1;
    info->lastColumn = lastColumn + 1;
  }
  sheet->name = entry.name;
  sheet->bofOffset = entry.bofOffset;
  return Status::Ok();
}

Status XlsWorkbook::ReadCells(size_t index, const CellVisitor& visit) {
  if (index >= sheets_.size())
    return Status::Error(StatusCode::kNotFound, Format(Tr("シートの番号 {1} が範囲外です"), index));
  const Sheet& sheet = sheets_[index];
  if (!sheet.ordered) return ReadUnordered(sheet, visit);
  XlsCellWalk walk(stream_, sheet.bofOffset, sheet.name);
  uint16_t kind;
  Status s = walk.Start(&kind);
  if (!s.ok()) return s;
  CellValue cell;
  int32_t formatOf = -1;  // the XF whose format `cell` holds
  XlsCellSpot spot;
  while (walk.Next(&spot)) {
    s = ReadXlsCellValue(globals_, stream_, sheet.name, spot, &cell);
    if (!s.ok()) return s;
    if (spot.xf != formatOf) {
      globals_.formats.Apply(spot.xf, &cell);
      formatOf = spot.xf;
    }
    if (!visit(spot.row + 1, spot.column + 1, cell)) return Status::Ok();
  }
  return walk.status();
}

Status XlsWorkbook::ReadUnordered(const Sheet& sheet, const CellVisitor& visit) {
  // Where each cell lies, sorted by its place on the sheet; the values are
  // read afterwards, so that only the positions are held.
  struct Place {
    uint32_t key;  // row * 256 + column
    uint16_t index;
    uint16_t xf;
    int64_t recordOffset;
  };
  std::vector<Place> places;
  {
    XlsCellWalk walk(stream_, sheet.bofOffset, sheet.name);
    uint16_t kind;
    Status s = walk.Start(&kind);
    if (!s.ok()) return s;
    XlsCellSpot spot;
    while (walk.Next(&spot))
      places.push_back({static_cast<uint32_t>(spot.row) * kXlsMaxColumns + spot.column, spot.index,
                        spot.xf, spot.record.offset});
    if (!walk.status().ok()) return walk.status();
  }
  std::stable_sort(places.begin(), places.end(),
                   [](const Place& a, const Place& b) { return a.key < b.key; });
  CellValue cell;
  for (size_t i = 0; i < places.size(); ++i) {
    if (i + 1 < places.size() && places[i + 1].key == places[i].key) continue;
    BiffRecordCursor cursor(stream_, places[i].recordOffset);
    XlsCellSpot spot;
    // The walk above has read this record already; it cannot fail now.
    if (!cursor.Next(&spot.record, sheet.name)) return cursor.status();
    spot.row = static_cast<uint16_t>(places[i].key / kXlsMaxColumns);
    spot.column = static_cast<uint16_t>(places[i].key % kXlsMaxColumns);
    spot.index = places[i].index;
    spot.xf = places[i].xf;
    Status s = ReadXlsCellValue(globals_, stream_, sheet.name, spot, &cell);
    if (!s.ok()) return s;
    globals_.formats.Apply(spot.xf, &cell);
    if (!visit(spot.row + 1, spot.column + 1, cell)) break;
  }
  return Status::Ok();
}

}  // namespace

bool StartsWithOldBof(std::string_view bytes) {
  if (bytes.size() < 4) return false;
  const uint8_t low = static_cast<uint8_t>(bytes[0]), high = static_cast<uint8_t>(bytes[1]);
  return low == 0x09 && (high == 0x00 || high == 0x02 || high == 0x04 || high == 0x08);
}

Status OpenXlsWorkbookFromBytes(platform::FileBytes bytes, std::unique_ptr<WorkbookReader>* out) {
  out->reset();
  auto book = std::make_unique<XlsWorkbook>();
  Status s = book->Open(std::move(bytes));
  if (!s.ok()) return s;
  *out = std::move(book);
  return Status::Ok();
}

Status OpenXlsWorkbook(const std::string& path, std::unique_ptr<WorkbookReader>* out) {
  out->reset();
  platform::FileBytes bytes;
  Status s = platform::ReadWholeFile(path, &bytes);
  if (!s.ok()) return s;
  return OpenXlsWorkbookFromBytes(std::move(bytes), out);
}

}  // namespace mrv
