/*
 * Converts a source font into a dictionary font file. The path's extension picks a reader, whose
 * glyph table gains fallback glyphs and then goes to the writer. The job runs this once per Start,
 * however often its window is activated.
 */
#include "fonts/font_conversion.h"

#include <optional>
#include <utility>

#include "fonts/fallback_fill.h"
#include "fonts/font_file.h"
#include "fonts/font_sources.h"
#include "platform/ascii.h"

namespace mrv {

bool IsBdfFontPath(std::string_view path) {
  return platform::EndsWithIgnoringAsciiCase(path, ".bdf");
}

std::string FontConversionCaption(std::string_view InFilePath) {
  return IsBdfFontPath(InFilePath) ? "BDFファイルをMVFファイルに変換中"
                                   : "Unifont.hexファイルをMVFファイルに変換中";
}

bool ConvertFontFile(const std::string& InFilePath, const std::string& OutFilePath,
                     ProgressBar& bar, MessageSink& messages) {
  std::optional<GlyphTable> table = IsBdfFontPath(InFilePath)
                                        ? ReadBdfFont(InFilePath, bar, messages)
                                        : ReadUnifontHex(InFilePath, bar, messages);
  // The reader has already shown its own message, so nothing more is reported and the output path
  // stays untouched.
  if (!table) return false;
  // Both decisions rest on the counts as read, before either fill.
  const bool half = table->HalfWidthCount() != 0;
  const bool full = table->FullWidthCount() != 0;
  if (half) FillArabicPresentationForms(*table);
  if (full) FillHangulJamo(*table);
  return WriteFontFile(*table, OutFilePath, bar, messages);
}

void FontConversionJob::Start(std::string InFilePath, std::string OutFilePath) {
  inFilePath_ = std::move(InFilePath);
  outFilePath_ = std::move(OutFilePath);
  hasRun_ = false;
  succeeded_ = false;
}

bool FontConversionJob::OnActivate(ProgressBar& bar, MessageSink& messages,
                                   const std::function<void(const std::string&)>& setCaption) {
  if (hasRun_) return false;
  // Set before the conversion, since a message box shown during it activates the window again; set
  // afterwards, that nested call would start a second conversion.
  hasRun_ = true;
  if (setCaption) setCaption(FontConversionCaption(inFilePath_));
  succeeded_ = ConvertFontFile(inFilePath_, outFilePath_, bar, messages);
  return true;
}

}  // namespace mrv
