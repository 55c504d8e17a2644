// One record of a PDIC dictionary block: its layout in the two record
// formats, the decoding of its texts, and the CSV record it becomes.
//
// Format A (version 4, and versions 5/6 with texts in ANSI code pages):
//   length, shared length (1 byte), headword tail + 0, attribute (1 byte), body
// Format B (versions 5/6 with BOCU-1 texts):
//   length, shared length (1 byte), attribute (1 byte), headword tail + 0, body
// The length (16-bit, or 32-bit in blocks so marked) counts the bytes from
// the first byte of the headword tail; 0 ends the block. The body of a plain
// record is the translation, to the end of the record; an extended record
// (attribute bit 0x10) holds the translation + 0 and then items up to the
// type byte 0x80: data items (type bit 0x10) with a length and that many
// bytes, text items ended by 0 (type 1 the example, type 2 the pronunciation).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "importers/pdic_cursor.h"
#include "importers/pdic_span_decoder.h"
#include "pipeline/csv_file.h"

namespace mrv {

enum class PdicRecordFormat { kA, kB };

inline constexpr uint8_t kPdicExtendedAttribute = 0x10;
inline constexpr uint8_t kPdicDataItemBit = 0x10;
inline constexpr uint8_t kPdicItemListEnd = 0x80;
inline constexpr uint8_t kPdicExampleItem = 1;
inline constexpr uint8_t kPdicPronunciationItem = 2;

// The texts of one record's body, as bytes of the file. A text the record
// does not have is empty; of several items of one type the last non-empty
// one counts.
struct PdicRecordBody {
  std::string_view translation;
  std::string_view example;
  std::string_view pronunciation;
};

// Why a record's body could not be read; every fault is something running
// past the end of the record.
enum class PdicBodyFault {
  kNone,
  kTranslationUnterminated,  // extended record: no 0 after the translation
  kItemListUnterminated,     // no 0x80 before the end of the record
  kItemPastEnd,              // a text item without its 0, or a data item too long
  kNegativeItemLength,
};

// Reads the body from a cursor over exactly the body's bytes (from the end of
// the headword tail, or of the attribute, to the end of the record).
// wideLengths: data item lengths are 32-bit (blocks with 32-bit records).
PdicBodyFault ReadPdicRecordBody(PdicCursor& body, bool extended, bool wideLengths,
                                 PdicRecordBody* out);

// The texts' decoding for one dictionary: BOCU-1 for format B, else the ANSI
// code pages the version and the two languages select.
class PdicTextDecoder {
 public:
  enum Text { kHeadword, kTranslation, kExample, kPronunciation };
  PdicTextDecoder(int majorVersion, bool bocu1, int32_t wordLocale, int32_t meaningLocale);
  // The code page of a text (0 for BOCU-1 texts).
  int CodePage(Text text) const { return codePages_[text]; }
  // The decoded text, held in scratch (kept from text to text, it costs no
  // allocation once it has grown).
  std::u16string_view Decode(Text text, std::string_view bytes, std::u16string& scratch) const;

 private:
  bool bocu1_;
  int codePages_[4];
  std::optional<PDICSpanDecoder> spans_[4];
};

// The word of a headword: the part after its first tab, if it has one (a
// headword may be stored as a sort key, tab, and the form to show).
std::u16string_view PdicWordOfHeadword(std::u16string_view headword);

// Appends one record to the intermediate CSV file: the four texts through the
// CSV quoting (quotation marks doubled, CR LF and CR turned into LF).
void WritePDICRecord(CsvWriter& csv, std::u16string_view word, std::u16string_view meaning,
                     std::u16string_view sample, std::u16string_view phonetic);

}  // namespace mrv
