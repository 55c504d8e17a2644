// The record of one PDIC text entry: the entry is known by the byte spans of
// its parts in the source, and only those spans are decoded, each with the
// code page of its language.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "importers/pdic_span_decoder.h"
#include "pipeline/buffered_output.h"
#include "pipeline/cached_input.h"

namespace mrv {

// Byte spans of one entry: 1-based positions in the source and byte counts;
// 0 means "not set". The phonetic span is never set by the text scans.
struct PDICTextSpans {
  int64_t wordStart = 0;
  int64_t wordLength = 0;
  int64_t meaningStart = 0;
  int64_t meaningLength = 0;
  int64_t sampleStart = 0;
  int64_t sampleLength = 0;
  int64_t phoneticStart = 0;
  int64_t phoneticLength = 0;
  bool operator==(const PDICTextSpans&) const = default;
};

// The code page a language's spans are decoded with: its ANSI code page, and
// the system code page 932 for a language without one (or an LCID the table
// does not hold), since these files are Shift_JIS in practice.
int PDICTextCodePage(int32_t lcid);

// Writes the entry's CSV record, or nothing when the word span is not set:
//   word    - the word span (WordLocale), quotation marks doubled;
//   meaning - the meaning span (MeaningLocale), CR LF and CR turned into LF,
//             then " \ " into LF, quotation marks doubled;
//   sample  - the sample span treated like the meaning, but decoded with
//             the code page of WordLocale;
//   phonetic - empty.
// Spans are cut at the end of the source. spanCodePage, when not 0, is the
// code page of every span instead (UTF-8 for a source in UTF-8).
class PDICTextRecordWriter {
 public:
  PDICTextRecordWriter(const cachedInput& source, int32_t wordLocale, int32_t meaningLocale,
                       bufferedOutput& out, int spanCodePage = 0);
  void Write(const PDICTextSpans& spans);

 private:
  std::string_view Span(int64_t start, int64_t length) const;
  void AppendTextField(const PDICSpanDecoder& decoder, int64_t start, int64_t length);

  const cachedInput& source_;
  PDICSpanDecoder word_;
  PDICSpanDecoder meaning_;
  bufferedOutput& out_;
  std::u16string decoded_;
  std::u16string line_;
};

// One record through a fresh writer.
void WritePDICTextRecord(const cachedInput& source, int32_t wordLocale, int32_t meaningLocale,
                         bufferedOutput& out, const PDICTextSpans& spans);

}  // namespace mrv
