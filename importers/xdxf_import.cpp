#include "importers/xdxf_import.h"

#include <cstdio>

#include "importers/xdxf_articles.h"
#include "importers/xdxf_utf8.h"
#include "platform/temp_files.h"

namespace mrv {

std::string XDXFTruncationWarning(int64_t at, uint8_t byte, int64_t size) {
  char hex[8];
  std::snprintf(hex, sizeof hex, "0x%02X", byte);
  const int64_t lost = size - at;
  const int64_t lostPercent = size > 0 ? (lost * 100 + size - 1) / size : 0;
  return "警告: XDXFファイルの位置 " + std::to_string(at) +
         " (先頭を0とするバイト位置) にUTF-8として正しくないバイト " + hex +
         " があるため、そこで読み込みを終了しました。\r\n" + "それ以降の " + std::to_string(lost) +
         " バイト (ファイルの約" + std::to_string(lostPercent) +
         "%) の内容は変換後の辞書に含まれません。";
}

std::string XDXFBlankMeaningsWarning(int64_t records, int64_t blank, bool logicalFormat) {
  if (blank * 2 <= records) return std::string();
  std::string text = "警告: 変換した " + std::to_string(records) + " 件の記事のうち " +
                     std::to_string(blank) + " 件は訳語が空です。";
  if (logicalFormat) return text + "\r\n記事 (ar) の中に定義 (def) がありません。";
  return text +
         "\r\n"
         "記事 (ar) の直下にある文字だけが訳語になり、def や deftext などの子要素の中の文字は"
         "取り込まれません。\r\n"
         "(ルート要素に format=\"logical\" がある XDXF ファイルでは def の中が訳語になります)";
}

Status ImportXDXFFile(Step1Context& ctx, const std::string& inPath, const std::string& csvPath) {
  const std::string utf16Path = CreateTempFile();
  if (utf16Path.empty()) {
    DeleteFileQuietly(csvPath);
    return Status::Error(StatusCode::kIo, "作業用の一時ファイルを作成できません。");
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
