// Writes BIFF8 workbook streams and .xls files for the tests, the benchmark
// and the fuzz seeds: the records of the global part and of each sheet as
// the test gives them, the BOF, BOUNDSHEET and EOF records around them, and
// the shared-string table split over CONTINUE records at a chosen record
// size (characters split with a new flags byte, the continuation stored
// 8-bit when it can be, as Excel does; run and phonetic blocks split
// anywhere). Header-only, so that the benchmark can use it without the test
// libraries.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/compound_test_writer.h"

namespace mrv::testing::biff {

inline std::string U8(uint8_t v) { return std::string(1, static_cast<char>(v)); }
inline std::string U16(uint16_t v) {
  return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
}
inline std::string U32(uint32_t v) {
  return U16(static_cast<uint16_t>(v & 0xFFFF)) + U16(static_cast<uint16_t>(v >> 16));
}
inline std::string F64(double v) {
  const uint64_t bits = std::bit_cast<uint64_t>(v);
  return U32(static_cast<uint32_t>(bits)) + U32(static_cast<uint32_t>(bits >> 32));
}

inline std::string Record(uint16_t type, std::string_view body) {
  return U16(type) + U16(static_cast<uint16_t>(body.size())) + std::string(body);
}

inline bool FitsLatin1(std::u16string_view text) {
  for (char16_t c : text)
    if (c > 0xFF) return false;
  return true;
}

// The characters, 8-bit when every one fits.
inline std::string Chars(std::u16string_view text, bool wide) {
  std::string out;
  for (char16_t c : text) out += wide ? U16(c) : U8(static_cast<uint8_t>(c));
  return out;
}

// A string with a 16-bit (or 8-bit) count, a flags byte and its characters.
inline std::string UnicodeString(std::u16string_view text, bool wideCount = true) {
  const bool wide = !FitsLatin1(text);
  return (wideCount ? U16(static_cast<uint16_t>(text.size()))
                    : U8(static_cast<uint8_t>(text.size()))) +
         U8(wide ? 1 : 0) + Chars(text, wide);
}

inline std::string Bof(uint16_t kind, uint16_t version = 0x0600) {
  return Record(0x0809, U16(version) + U16(kind) + U16(0x1F3B) + U16(0x07CC) + U32(0) + U32(6));
}
inline std::string Eof() { return Record(0x000A, ""); }
inline std::string DateMode(bool date1904) { return Record(0x0022, U16(date1904 ? 1 : 0)); }
inline std::string CodePage(uint16_t page = 1200) { return Record(0x0042, U16(page)); }
inline std::string FilePass() { return Record(0x002F, U16(1) + std::string(52, '\0')); }
inline std::string Format(uint16_t id, std::u16string_view code) {
  return Record(0x041E, U16(id) + UnicodeString(code));
}
inline std::string Xf(uint16_t formatId) {
  return Record(0x00E0, U16(0) + U16(formatId) + std::string(16, '\0'));
}
inline std::string WsBool(uint16_t flags) { return Record(0x0081, U16(flags)); }
inline std::string Dimensions(uint32_t firstRow, uint32_t rowsEnd, uint16_t firstColumn,
                              uint16_t columnsEnd) {
  return Record(0x0200, U32(firstRow) + U32(rowsEnd) + U16(firstColumn) + U16(columnsEnd) + U16(0));
}

// Cells; rows and columns 0-based as stored.
inline std::string Cell(uint16_t row, uint16_t column, uint16_t xf) {
  return U16(row) + U16(column) + U16(xf);
}
inline std::string Number(uint16_t row, uint16_t column, uint16_t xf, double v) {
  return Record(0x0203, Cell(row, column, xf) + F64(v));
}
inline std::string Rk(uint16_t row, uint16_t column, uint16_t xf, uint32_t rk) {
  return Record(0x027E, Cell(row, column, xf) + U32(rk));
}
// RK encodings: a 30-bit integer, and the upper 30 bits of a double; either
// stored times 100 when `times100`.
inline uint32_t RkInteger(int32_t v, bool times100 = false) {
  return (static_cast<uint32_t>(v) << 2) | 2u | (times100 ? 1u : 0u);
}
inline uint32_t RkDouble(double v, bool times100 = false) {
  return (static_cast<uint32_t>(std::bit_cast<uint64_t>(v) >> 32) & 0xFFFFFFFCu) |
         (times100 ? 1u : 0u);
}
struct RkCell {
  uint16_t xf;
  uint32_t rk;
};
inline std::string MulRk(uint16_t row, uint16_t firstColumn, const std::vector<RkCell>& cells) {
  std::string body = U16(row) + U16(firstColumn);
  for (const RkCell& c : cells) body += U16(c.xf) + U32(c.rk);
  return Record(0x00BD, body + U16(static_cast<uint16_t>(firstColumn + cells.size() - 1)));
}
inline std::string Blank(uint16_t row, uint16_t column, uint16_t xf) {
  return Record(0x0201, Cell(row, column, xf));
}
inline std::string MulBlank(uint16_t row, uint16_t firstColumn, const std::vector<uint16_t>& xfs) {
  std::string body = U16(row) + U16(firstColumn);
  for (uint16_t xf : xfs) body += U16(xf);
  return Record(0x00BE, body + U16(static_cast<uint16_t>(firstColumn + xfs.size() - 1)));
}
inline std::string LabelSst(uint16_t row, uint16_t column, uint16_t xf, uint32_t index) {
  return Record(0x00FD, Cell(row, column, xf) + U32(index));
}
inline std::string Label(uint16_t row, uint16_t column, uint16_t xf, std::u16string_view text) {
  return Record(0x0204, Cell(row, column, xf) + UnicodeString(text));
}
inline std::string BoolErr(uint16_t row, uint16_t column, uint16_t xf, uint8_t value, bool error) {
  return Record(0x0205, Cell(row, column, xf) + U8(value) + U8(error ? 1 : 0));
}
// A FORMULA record with an 8-byte result and a one-token formula (a number).
inline std::string FormulaWithResult(uint16_t row, uint16_t column, uint16_t xf,
                                     const std::string& result) {
  const std::string tokens = U8(0x1F) + F64(0);  // ptgNum
  return Record(0x0006, Cell(row, column, xf) + result + U16(0) + U32(0) +
                            U16(static_cast<uint16_t>(tokens.size())) + tokens);
}
inline std::string FormulaNumber(uint16_t row, uint16_t column, uint16_t xf, double v) {
  return FormulaWithResult(row, column, xf, F64(v));
}
// Result types: 0 text (a STRING record follows), 1 boolean, 2 error, 3 empty text.
inline std::string FormulaOther(uint16_t row, uint16_t column, uint16_t xf, uint8_t type,
                                uint8_t value = 0) {
  return FormulaWithResult(row, column, xf,
                           U8(type) + U8(0) + U8(value) + U8(0) + U8(0) + U8(0) + U16(0xFFFF));
}
inline std::string StringResult(std::u16string_view text) {
  return Record(0x0207, UnicodeString(text));
}

struct SstEntry {
  std::u16string text;
  uint16_t runs = 0;     // formatting runs (4 bytes each) after the characters
  std::string phonetic;  // the phonetic block after the runs, as stored
};

// The SST record and its CONTINUE records, each body at most maxBody bytes.
inline std::string SharedStrings(const std::vector<SstEntry>& strings, size_t maxBody = 8224,
                                 uint32_t uniqueCount = 0xFFFFFFFFu) {
  std::vector<std::string> bodies(1);
  bodies[0] = U32(static_cast<uint32_t>(strings.size())) +
              U32(uniqueCount == 0xFFFFFFFFu ? static_cast<uint32_t>(strings.size()) : uniqueCount);
  auto room = [&] { return maxBody - bodies.back().size(); };
  auto appendRaw = [&](std::string_view bytes) {
    while (!bytes.empty()) {
      if (room() == 0) bodies.emplace_back();
      const size_t take = std::min(room(), bytes.size());
      bodies.back().append(bytes.substr(0, take));
      bytes.remove_prefix(take);
    }
  };
  for (const SstEntry& s : strings) {
    bool wide = !FitsLatin1(s.text);
    uint8_t flags = (wide ? 0x01 : 0) | (s.runs ? 0x08 : 0) | (s.phonetic.empty() ? 0 : 0x04);
    std::string header = U16(static_cast<uint16_t>(s.text.size())) + U8(flags);
    if (s.runs) header += U16(s.runs);
    if (!s.phonetic.empty()) header += U32(static_cast<uint32_t>(s.phonetic.size()));
    // A string's header and first character stay together.
    if (room() < header.size() + (wide ? 2 : 1)) bodies.emplace_back();
    bodies.back() += header;
    std::u16string_view left = s.text;
    while (!left.empty()) {
      size_t fit = room() / (wide ? 2 : 1);
      if (fit == 0) {
        bodies.emplace_back();
        wide = !FitsLatin1(left);
        bodies.back() += U8(wide ? 1 : 0);
        fit = room() / (wide ? 2 : 1);
      }
      const size_t take = std::min(fit, left.size());
      bodies.back() += Chars(left.substr(0, take), wide);
      left.remove_prefix(take);
    }
    appendRaw(std::string(4 * size_t{s.runs}, '\x01'));
    appendRaw(s.phonetic);
  }
  std::string out = Record(0x00FC, bodies[0]);
  for (size_t i = 1; i < bodies.size(); ++i) out += Record(0x003C, bodies[i]);
  return out;
}

inline std::vector<SstEntry> PlainStrings(const std::vector<std::u16string>& texts) {
  std::vector<SstEntry> out;
  for (const auto& t : texts) out.push_back({t, 0, {}});
  return out;
}

struct Sheet {
  std::u16string name;
  std::string records;        // between the sheet's BOF and EOF
  uint8_t kind = 0;           // in BOUNDSHEET: 0 worksheet, 1 macro sheet, 2 chart
  uint16_t bofKind = 0x0010;  // in the sheet's BOF
};

struct Book {
  std::string globals;  // records between the global BOF and the BOUNDSHEETs
  std::vector<Sheet> sheets;
  uint16_t version = 0x0600;
};

// The BOUNDSHEET records sit before the global EOF; their offsets point at
// the sheets' BOF records.
inline std::string WorkbookStream(const Book& book) {
  auto boundSheet = [](uint32_t offset, const Sheet& s) {
    return Record(0x0085, U32(offset) + U8(0) + U8(s.kind) + UnicodeString(s.name, false));
  };
  size_t globalsSize = Bof(0x0005, book.version).size() + book.globals.size() + Eof().size();
  for (const Sheet& s : book.sheets) globalsSize += boundSheet(0, s).size();
  std::string sheets, bounds;
  for (const Sheet& s : book.sheets) {
    bounds += boundSheet(static_cast<uint32_t>(globalsSize + sheets.size()), s);
    sheets += Bof(s.bofKind, book.version) + s.records + Eof();
  }
  return Bof(0x0005, book.version) + book.globals + bounds + Eof() + sheets;
}

inline std::string XlsFile(const std::string& workbookStream,
                           const std::u16string& name = u"Workbook") {
  return WriteCompoundTestFile({{name, workbookStream}}).bytes;
}
inline std::string XlsFile(const Book& book) { return XlsFile(WorkbookStream(book)); }

}  // namespace mrv::testing::biff
