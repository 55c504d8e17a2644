// libFuzzer target: any bytes as a tab-separated or CSV glossary (the first
// byte picks which), through the decoding, the entry reader, the markup
// converter and the script tally; and the same bytes told by their content.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_seeds.h"
#include "importers/markup_text.h"
#include "importers/script_language.h"
#include "importers/source_sniff.h"
#include "importers/text_table.h"
#include "importers/utf8_check.h"

namespace {

void WriteSeeds(const std::string& dir) {
  mrv::fuzzing::WriteSeed(dir, "tab",
                          "\x00# c\nhouse\tHaus\\nBau\\t\\\\\n\xEF\xBB\xBFStraße\t<b>x</b>&amp;\n");
  mrv::fuzzing::WriteSeed(dir, "csv", "\x01\"a, b\",\"say \"\"hi\"\"\nthere\",x\r\nc,d\n");
  // The length is passed because the literal holds NUL bytes: 1 selector byte, 2 for the
  // byte-order mark and 4 code units of 2 bytes make 11. The literal is split after \xFE because
  // the escape would otherwise take the hex digit a into itself.
  mrv::fuzzing::WriteSeed(dir, "utf16",
                          std::string("\x00\xFF\xFE"
                                      "a\0\t\0b\0\n\0",
                                      11));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  return mrv::fuzzing::WriteSeedsIfAsked(WriteSeeds);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  // Bit 0 alone decides, so the csv seed's leading 0x01 gives kCsv and any even byte gives kTab.
  const mrv::TextTable kind = (data[0] & 1) ? mrv::TextTable::kCsv : mrv::TextTable::kTab;
  const mrv::platform::FileBytes bytes(
      std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
  // text is only a view, so bytes and converted are declared out here to outlive its last use.
  std::string converted;
  std::string_view text;
  (void)mrv::SniffSourceBytes(bytes.view(), "fuzz-source");
  // Refusing the input is a valid outcome; once decoding succeeds, text has to be valid UTF-8.
  if (!mrv::TextTableUtf8(bytes, "f", &converted, &text).ok()) return 0;
  if (mrv::FirstInvalidUtf8(text) != std::string_view::npos) std::abort();
  mrv::ScriptTally tally;
  int64_t entries = 0;
  (void)mrv::ReadTextTable(text, kind, "f", [&](mrv::TextTableEntry& e) {
    // Lines count from 1, and an offset equal to the text size is still accepted.
    if (e.word.empty() || e.line < 1 || e.offset < 0 || static_cast<size_t>(e.offset) > text.size())
      std::abort();
    ++entries;
    tally.Add(e.word);
    (void)mrv::MarkupToText(e.meaning, (e.line & 1) ? mrv::Markup::kHtml : mrv::Markup::kPango);
    return true;
  });
  (void)tally.GuessLocale(true);
  // Each entry has a non-empty word, so there cannot be more entries than bytes of text.
  if (entries > static_cast<int64_t>(text.size())) std::abort();
  (void)mrv::MarkupToText(text, mrv::Markup::kHtml);
  return 0;
}
