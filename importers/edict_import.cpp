#include "importers/edict_import.h"

#include "pipeline/csv_output.h"
#include "platform/file_io.h"
#include "platform/text_codec.h"
#include "shell/temp_files.h"

namespace mrv {
namespace {

// Decoding a few hundred lines per converter call keeps ICU's per-call cost
// out of the profile; LF never occurs inside an EUC-JP or UTF-8 character, so
// cutting the bytes at LF cuts the text at line ends.
constexpr size_t kChunkBytes = 1 << 20;

}  // namespace

void ImportEDICTBytes(int mode, std::string_view source, const CancelFlag& cancel,
                      ProgressBar& bar, CsvWriter& csv) {
  const int codePage = mode == kModeEdict ? platform::kCodePageEucJp : platform::kCodePageUtf8;
  size_t pos = 0;
  if (codePage == platform::kCodePageUtf8 && source.substr(0, 3) == "\xEF\xBB\xBF") pos = 3;
  const int64_t total = static_cast<int64_t>(source.size());
  std::u16string quotedWord, quotedMeaning;
  static const std::u16string kEmpty = u"\"\"";

  while (pos < source.size()) {
    size_t end = source.size();
    if (end - pos > kChunkBytes) {
      size_t lf = source.find('\n', pos + kChunkBytes);
      end = lf == std::string_view::npos ? source.size() : lf + 1;
    }
    std::u16string text = platform::Decode(source.substr(pos, end - pos), codePage);
    // Byte position of each line end within the chunk, for the progress bar.
    size_t bytePos = pos;
    size_t lineStart = 0;
    while (lineStart < text.size()) {
      size_t lf = text.find(u'\n', lineStart);
      size_t lineEnd = lf == std::u16string::npos ? text.size() : lf;
      std::u16string_view line(text.data() + lineStart, lineEnd - lineStart);
      size_t slash = line.find(u'/');
      if (slash != std::u16string_view::npos && slash >= 1) {
        csv.WriteQuotedFields(QuoteCsvField(line.substr(0, slash)),
                              QuoteCsvField(line.substr(slash + 1)), kEmpty, kEmpty);
      }
      lineStart = lineEnd + 1;
      if (lf != std::u16string::npos) {
        size_t nextLf = source.find('\n', bytePos);
        bytePos = nextLf == std::string_view::npos ? end : nextLf + 1;
      } else {
        bytePos = end;
      }
      UpdateProgressBar(bar, static_cast<int64_t>(bytePos), total);
      if (cancel.IsSet()) return;
    }
    pos = end;
  }
}

bool opeEDICT(Step1Context& ctx, const Step1Request& request) {
  platform::FileBytes source;
  Status s = platform::ReadWholeFile(request.inPath, &source);
  if (!s.ok()) {
    ctx.messages.Show(s.message(), MessageIcon::kStop);
    return false;
  }
  CsvOutputFile csv;
  s = csv.Open(request.csvPath);
  if (!s.ok()) {
    ctx.messages.Show(s.message(), MessageIcon::kStop);
    return false;
  }
  ImportEDICTBytes(request.mode, source.view(), ctx.cancel, ctx.bar, csv.writer());
  s = csv.Close();
  if (ctx.cancel.IsSet()) {
    DeleteFileQuietly(request.csvPath);
    return false;
  }
  if (!s.ok()) {
    ctx.messages.Show(s.message(), MessageIcon::kStop);
    DeleteFileQuietly(request.csvPath);
    return false;
  }
  CompleteProgressBar(ctx.bar);
  return true;
}

}  // namespace mrv
