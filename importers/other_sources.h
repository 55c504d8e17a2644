// The dictionary sources beyond the first seven, converted by one operation
// (kOpOtherFormat): StarDict, dictd (FreeDict) and glossaries in tab-
// separated or CSV text. Which of them a file is, is told by its content
// (importers/source_sniff.h); a front end may name it (--format).
//
// Each source becomes one CSV record per headword:
// - StarDict: every .idx headword and every .syn synonym gets its article;
//   text fields become the meaning (m, l, w as they are; h, k and g
//   through importers/markup_text.h; x by the logical XDXF rules), t (the
//   phonetic) and y (kana or PinYin) the phonetic field; resource and
//   binary fields (r, n, W, P, X and unknown types) are skipped and counted;
// - dictd: every index line gets its article, the 00-database entries
//   none;
// - text: importers/text_table.h.
// A headword given twice for one article, or for two articles of the same
// text, gives one record. Articles are read in the order of their offsets, so that a compressed
// file is inflated once from start to end.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "pipeline/step1.h"
#include "platform/status.h"

namespace mrv {

enum class OtherFormat { kUnknown = 0, kStarDict, kDictd, kTab, kCsv };

// "stardict", "dictd", "tab", "csv", or nullopt.
std::optional<OtherFormat> OtherFormatFromName(std::string_view name);
const char* OtherFormatName(OtherFormat format);

// What a source holds, as far as its description and a sample tell.
struct OtherSourceSummary {
  OtherFormat format = OtherFormat::kUnknown;
  std::string name;        // bookname, 00-database-short; "" for text
  int32_t wordLocale = 0;  // 0: not known
  int32_t meaningLocale = 0;
  bool wordDeclared = false;  // said by the source (else guessed from scripts)
  bool meaningDeclared = false;
  int64_t entries = 0;  // headwords (synonyms included), before merging repeats
  std::string files;    // the files read, joined by ", "
};

// Reads a source's description, headwords and a sample of its articles.
// format kUnknown: told by the content.
Status SummarizeOtherSource(const std::string& path, OtherFormat format,
                            OtherSourceSummary* summary);

// Step 1 of kOpOtherFormat; request.sourceFormat holds an OtherFormat (0:
// told by the content).
Status opeOtherFormat(Step1Context& ctx, const Step1Request& request);

// The conversion itself, reporting its first fault.
struct OtherImportCounts {
  int64_t records = 0;
  int64_t skippedFields = 0;  // resource and binary fields of StarDict articles
  int64_t repeatedWords = 0;  // headword and article pairs given more than once
  int64_t skippedLines = 0;   // text lines without a meaning field
  int64_t firstSkippedLine = 0;
};
Status ImportOtherSource(Step1Context& ctx, const std::string& path, OtherFormat format,
                         const std::string& csvPath, OtherImportCounts* counts = nullptr);

}  // namespace mrv
