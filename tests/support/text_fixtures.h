// Realistic sources for the text importers, made in the tests, each with the
// records that the conversion must give, worked out from how the entries
// were written rather than by reading the file back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pipeline/csv_file.h"

namespace mrv::testing {

struct SourceFixture {
  std::string bytes;
  std::vector<CsvEntry> records;  // in file order
};

// A GENE-style two-line dictionary in Shift_JIS, English to Japanese: two
// header lines (which make the first record, as any line pair does), then
// `entries` headword and translation lines with examples, " \ " line breaks,
// quotation marks, empty translations and Shift_JIS characters whose second
// byte is 0x5C.
SourceFixture GeneTwoLineFixture(int entries);

// A one-line dictionary in Shift_JIS with the same kinds of entries, a few
// lines without the headword separator, and a last line without CR LF.
SourceFixture PdicOneLineFixture(int entries);

// XDXF dictionaries, English to Russian. The "visual" one has <full_name>,
// an abbreviation list, transcriptions, <br/> and references; the "logical"
// one keeps its name in <meta_info> and its definitions in <def>, so its
// meanings are the white space between an article's elements.
SourceFixture VisualXdxfFixture(int articles);
SourceFixture LogicalXdxfFixture(int articles);
inline constexpr const char16_t* kVisualXdxfFullName = u"English-Russian Test Dictionary 2.5";

}  // namespace mrv::testing
