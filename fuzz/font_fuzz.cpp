// libFuzzer target: any bytes as a BDF font and as a unifont.hex file. Both
// readers must end in a table or in one of their messages.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fonts/font_sources.h"
#include "fuzz/fuzz_seeds.h"

namespace {

// Feeds the same bytes to the BDF reader and to the unifont.hex reader, each with a fresh table,
// then steps through the text from one STARTCHAR to the next with the extraction call. The seeds
// give both readers a valid start.
void WriteSeeds(const std::string& dir) {
  using mrv::fuzzing::WriteSeed;
  std::string rows16 = "00\n00\n18\n24\n42\n42\n7E\n42\n42\n42\n00\n00\n00\n00\n00\n00\n";
  WriteSeed(dir, "bdf",
            "STARTFONT 2.1\nFONT -test\nFONTBOUNDINGBOX 16 16 0 -2\nCHARSET_REGISTRY \"ISO10646\"\n"
            "CHARS 2\nSTARTCHAR U+0041\nENCODING 65\nSWIDTH 500 0\nDWIDTH 8 0\nBBX 8 16 0 -2\n"
            "BITMAP\n" +
                rows16 +
                "ENDCHAR\nSTARTCHAR kanji\nENCODING 12354\nBBX 16 16 0 -2\n"
                "BITMAP\n" +
                std::string(16 * 5, '0') + "\nENDCHAR\nENDFONT\n");
  // The first line's 32 digits are 16 rows of 8 pixels. XYZ is no hex number, and 10000 is the
  // first code point past 16 bits.
  WriteSeed(dir, "hex",
            "0041:0000000018242442427E424242420000\r\n"
            "3042:00000000000000000000000000000000000000000000000000000000000000FF\n"
            "XYZ:00\n10000:0000000018242442427E424242420000\n");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  return mrv::fuzzing::WriteSeedsIfAsked(WriteSeeds);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  mrv::ProgressBar bar;
  for (auto read : {&mrv::ReadBdfFontText, &mrv::ReadUnifontHexText}) {
    mrv::GlyphTable table;
    mrv::Status s = read(text, bar, &table);
    // Bytes that are no font may be refused, but a refusal without a message counts as a failure.
    if (!s.ok() && s.message().empty()) std::abort();
  }
  int64_t position = 1;
  while (position > 0 && position <= static_cast<int64_t>(size)) {
    int64_t before = position;
    mrv::ExtractBetween(text, "STARTCHAR", "ENDCHAR", position);
    if (position != 0 && position <= before) std::abort();  // the walk must move on
    // The step is the length of ENDCHAR. A position of 0 ends the loop and must stay 0: raised to
    // 7, it would restart the search near the top, without end.
    if (position > 0) position += 7;
  }
  return 0;
}
