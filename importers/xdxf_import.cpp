/*
 * Converts an XDXF file to the CSV file in two passes, with a temporary UTF-16 file between them,
 * and words the two warnings a run can show. ImportXDXFFile drives both passes: the second one
 * runs only when the first ended without an error and was not cancelled. After either outcome the
 * temporary file is deleted before FinishStep1 gets the final status.
 */
#include "importers/xdxf_import.h"

#include <cstdio>

#include "importers/xdxf_articles.h"
#include "importers/xdxf_utf8.h"
#include "platform/temp_files.h"
#include "platform/translation.h"

namespace mrv {

std::string XDXFTruncationWarning(int64_t at, uint8_t byte, int64_t size) {
  char hex[8];
  std::snprintf(hex, sizeof hex, "0x%02X", byte);
  const int64_t lost = size - at;
  // Rounded up, so that even a small loss shows as 1%: with size 1000 and at 999 this gives (100 +
  // 999) / 1000 = 1. An empty source must not reach the division.
  const int64_t lostPercent = size > 0 ? (lost * 100 + size - 1) / size : 0;
  return Format(
      Tr("警告: XDXFファイルの位置 {1} (先頭を0とするバイト位置) にUTF-8として正しくないバイト {2} "
         "があるため、そこで読み込みを終了しました。\r\nそれ以降の {3} バイト (ファイルの約{4}%) "
         "の内容は変換後の辞書に含まれません。"),
      at, hex, lost, lostPercent);
}

std::string XDXFBlankMeaningsWarning(int64_t records, int64_t blank, bool logicalFormat) {
  // Exactly half is still accepted: 5 blank of 10 gives no warning, 6 of 10 does. No records at
  // all give 0 <= 0 and no warning.
  if (blank * 2 <= records) return std::string();
  std::string text =
      Format(Tr("警告: 変換した {1} 件の記事のうち {2} 件は訳語が空です。"), records, blank);
  if (logicalFormat) return Format(Tr("{1}\r\n記事 (ar) の中に定義 (def) がありません。"), text);
  return Format(Tr("{1}\r\n記事 (ar) の直下にある文字だけが訳語になり、def や deftext "
                   "などの子要素の中の文字は取り込まれません。\r\n(ルート要素に format=\"logical\" "
                   "がある XDXF ファイルでは def の中が訳語になります)"),
                text);
}

Status ImportXDXFFile(Step1Context& ctx, const std::string& inPath, const std::string& csvPath) {
  const std::string utf16Path = CreateTempFile();
  if (utf16Path.empty()) {
    DeleteFileQuietly(csvPath);
    return Status::Error(StatusCode::kIo, Tr("作業用の一時ファイルを作成できません。"));
  }
  Utf8FilePassResult first = ConvertUTF8FileToUTF16(ctx.cancel, ctx.bar, inPath, utf16Path);
  Status s = first.status;
  if (s.ok() && !ctx.cancel.IsSet()) {
    if (first.pass.invalidAt >= 0) {
      ctx.messages.Show(
          XDXFTruncationWarning(first.pass.invalidAt, first.pass.invalidByte, first.sourceSize),
          MessageIcon::kNone);
    }
    XDXFArticleCounts counts;
    s = ExtractXDXFArticlesFromFile(ctx.cancel, ctx.bar, utf16Path, csvPath, &counts);
    std::string blank =
        XDXFBlankMeaningsWarning(counts.records, counts.blankMeanings, counts.logicalFormat);
    // A cancelled run also returns OK, so the flag needs its own test; the counts may then cover
    // only some of the articles.
    if (s.ok() && !ctx.cancel.IsSet() && !blank.empty()) ctx.messages.Show(blank);
  }
  // The copy is as large as twice the source; it goes now rather than with
  // the sweep after the run.
  DeleteFileQuietly(utf16Path);
  return FinishStep1(ctx, Step1Request{.csvPath = csvPath}, s);
}

Status opeXDXF(Step1Context& ctx, const Step1Request& request) {
  return ImportXDXFFile(ctx, request.inPath, request.csvPath);
}

}  // namespace mrv
