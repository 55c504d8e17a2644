#include "importers/edict_import.h"

#include <algorithm>
#include <vector>

#include "importers/text_source_check.h"
#include "pipeline/csv_output.h"
#include "pipeline/ordered_work.h"
#include "platform/cpu_count.h"
#include "platform/file_io.h"
#include "platform/text_codec.h"
#include "platform/translation.h"

namespace mrv {
namespace {

struct ChunkResult {
  std::u16string records;
  EdictDecodeCounts counts;  // firstBadLine counted from the chunk's start
};

// The CSV records of the lines in bytes (whole lines, the last one possibly
// without LF), as UTF-16 code units, and how many lines held bytes the
// encoding has no character for. Stops early, with a part, on cancel.
ChunkResult ChunkRecords(std::string_view bytes, int codePage, const CancelFlag& cancel) {
  static constexpr std::u16string_view kComma = u",";
  static constexpr std::u16string_view kRecordEnd = u",\"\",\"\"\r\n";
  const std::u16string text = platform::Decode(bytes, codePage);
  // Each record adds its quotes, commas and the two empty fields: 13 units
  // more than its line.
  ChunkResult result;
  std::u16string& out = result.records;
  out.reserve(text.size() + 13 * (std::count(text.begin(), text.end(), u'\n') + 1));
  size_t lineStart = 0;
  for (size_t lines = 1; lineStart < text.size(); ++lines) {
    size_t lf = text.find(u'\n', lineStart);
    size_t lineEnd = lf == std::u16string::npos ? text.size() : lf;
    std::u16string_view line(text.data() + lineStart, lineEnd - lineStart);
    ++result.counts.lines;
    // The decoder's stand-in for bytes without a character.
    if (line.find(u'\uFFFD') != std::u16string_view::npos) {
      if (result.counts.badLines++ == 0) result.counts.firstBadLine = static_cast<int64_t>(lines);
    }
    size_t slash = line.find(u'/');
    if (slash != std::u16string_view::npos && slash >= 1) {
      ++result.counts.records;
      AppendQuotedCsvField(out, line.substr(0, slash));
      out.append(kComma);
      AppendQuotedCsvField(out, line.substr(slash + 1));
      out.append(kRecordEnd);
    }
    lineStart = lineEnd + 1;
    if (lines % 4096 == 0 && cancel.IsSet()) break;
  }
  return result;
}

// The lines of text, in codePage, into csv.
void ImportEDICTText(int codePage, std::string_view source, const CancelFlag& cancel,
                     ProgressBar& bar, CsvWriter& csv, size_t chunkBytes, unsigned threads,
                     EdictDecodeCounts* counts) {
  // Chunks end after an LF: LF never occurs inside an EUC-JP or UTF-8
  // character, so each chunk decodes on its own, on any thread, and a few
  // hundred lines per converter call keep ICU's per-call cost out of the way.
  std::vector<size_t> ends;
  for (size_t pos = 0; pos < source.size(); pos = ends.back()) {
    size_t end = source.size();
    if (end - pos > chunkBytes) {
      size_t lf = source.find('\n', pos + chunkBytes);
      end = lf == std::string_view::npos ? source.size() : lf + 1;
    }
    ends.push_back(end);
  }
  if (threads == 0) threads = platform::UsableCpuCount();
  const int64_t total = static_cast<int64_t>(source.size());
  EdictDecodeCounts sum;
  RunInOrder<ChunkResult>(
      ends.size(), threads, 2 * threads,
      [&](size_t i) {
        size_t from = i == 0 ? 0 : ends[i - 1];
        if (cancel.IsSet()) return ChunkResult();
        return ChunkRecords(source.substr(from, ends[i] - from), codePage, cancel);
      },
      [&](size_t i, ChunkResult& chunk) {
        if (cancel.IsSet()) return false;
        if (chunk.counts.badLines > 0 && sum.badLines == 0)
          sum.firstBadLine = sum.lines + chunk.counts.firstBadLine;
        sum.lines += chunk.counts.lines;
        sum.badLines += chunk.counts.badLines;
        sum.records += chunk.counts.records;
        csv.output().PutText(chunk.records);
        UpdateProgressBar(bar, static_cast<int64_t>(ends[i]), total);
        return true;
      });
  if (counts) *counts = sum;
}

}  // namespace

void ImportEDICTBytes(int mode, std::string_view source, const CancelFlag& cancel, ProgressBar& bar,
                      CsvWriter& csv, size_t chunkBytes, unsigned threads,
                      EdictDecodeCounts* counts) {
  const int codePage = mode == kOpEdict ? platform::kCodePageEucJp : platform::kCodePageUtf8;
  if (codePage == platform::kCodePageUtf8 && source.substr(0, 3) == "\xEF\xBB\xBF")
    source.remove_prefix(3);
  ImportEDICTText(codePage, source, cancel, bar, csv, chunkBytes, threads, counts);
}

namespace {

// A real file with a few stray bytes stays under both; a file in another
// encoding, where nearly every line with a kanji breaks, passes one.
constexpr int64_t kManyBadLines = 100;
constexpr int64_t kBadLinePercent = 5;

bool ManyUndecodableLines(const EdictDecodeCounts& counts) {
  return counts.badLines > 0 && (counts.badLines >= kManyBadLines ||
                                 counts.badLines * 100 >= counts.lines * kBadLinePercent);
}

}  // namespace

std::string EdictDecodingWarning(int mode, const EdictDecodeCounts& counts,
                                 std::string_view encoding) {
  if (!ManyUndecodableLines(counts)) return std::string();
  const bool edict = mode == kOpEdict;
  if (encoding.empty()) encoding = edict ? "EUC-JP" : "UTF-8";
  return Format(
      Tr("警告: 変換元の {1} 行のうち {2} 行に{3}として読めないバイトがあります (最初は {4} "
         "行目)。\r\n{5}"),
      counts.lines, counts.badLines, encoding, counts.firstBadLine,
      (edict
           ? Tr("EDICTファイルはEUC-JPかUTF-8で書かれている必要があります。Shift_JISなどのファイル"
                "は文字化けした辞書になります。")
           : Tr("CC-CEDICTファイルはUTF-8で書かれている必要があります。Shift_JISなどのファイルは"
                "文字化けした辞書になります。")));
}

namespace {

Status ImportEDICTFile(Step1Context& ctx, const Step1Request& request) {
  if (Status s = CheckEncodingName(request.encoding); !s.ok()) return s;
  platform::FileBytes source;
  Status s = platform::ReadWholeFile(request.inPath, &source);
  if (!s.ok()) return s;
  const bool cedict = request.mode != kOpEdict;  // read as UTF-8, as CC-CEDICT is
  const TextSourceDecoding decoding = ChooseTextDecoding(source.view(), request.encoding, cedict);
  bool asked = false;
  if (std::string_view looks = NotTextName(source.view(), decoding); !looks.empty()) {
    if (!AskToGoOn(ctx.messages, NotTextQuestion(request.mode, request.inPath, looks)))
      return DeclinedByUser();
    asked = true;
  }
  CsvOutputFile csv;
  s = csv.Open(request.csvPath);
  if (!s.ok()) return s;
  const int codePage = decoding.utf8 || cedict ? platform::kCodePageUtf8 : platform::kCodePageEucJp;
  EdictDecodeCounts counts;
  ImportEDICTText(codePage, decoding.View(source.view()), ctx.cancel, ctx.bar, csv.writer(),
                  kEdictChunkBytes, 0, &counts);
  s = csv.Close();
  if (!s.ok() || ctx.cancel.IsSet() || asked) return s;
  // Asked once the whole file has been read, since only then the counts are
  // known; the CSV file goes with a No.
  std::string question;
  if (MostlyUndecodable(counts.lines, counts.badLines)) {
    const std::string encoding =
        !decoding.encoding.empty() ? decoding.encoding : (cedict ? "UTF-8" : "EUC-JP");
    question = UndecodableQuestion(request.inPath,
                                   {counts.lines, counts.badLines, counts.firstBadLine}, encoding);
  } else if (counts.records == 0 && counts.lines > 0) {
    question = NoEntryLineQuestion(request.mode, request.inPath, counts.lines);
  }
  if (!question.empty()) return AskToGoOn(ctx.messages, question) ? s : DeclinedByUser();
  std::string warning = EdictDecodingWarning(request.mode, counts, decoding.encoding);
  if (!warning.empty()) ctx.messages.Show(warning);
  return s;
}

}  // namespace

Status opeEDICT(Step1Context& ctx, const Step1Request& request) {
  return FinishStep1(ctx, request, ImportEDICTFile(ctx, request));
}

}  // namespace mrv
