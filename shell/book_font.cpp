/*
 * Builds a font file from a book's external characters, alone or laid over a Unicode font. One
 * GlyphTable carries the data: ConvertBookFont fills it from the font if a path is given,
 * AddBookGlyphs then stores the book's glyphs in it, and WriteFontFile writes it out. The subbook
 * must be selected before its glyphs are read.
 */
#include "shell/book_font.h"

#include <optional>

#include "fonts/fallback_fill.h"
#include "fonts/font_conversion.h"
#include "fonts/font_file.h"
#include "fonts/font_sources.h"
#include "importers/epwing_import.h"
#include "platform/translation.h"

namespace mrv {

Status AddBookGlyphs(EpwingBook& book, GlyphTable* table, int* stored) {
  *stored = 0;
  const GaijiTable& gaiji = book.gaiji();
  for (bool wide : {false, true}) {
    std::vector<EpwingGlyph> glyphs;
    Status s = book.ReadGlyphs(wide, &glyphs);
    if (!s.ok()) return s;
    for (const EpwingGlyph& glyph : glyphs) {
      if (gaiji.IsMapped(wide, glyph.code)) continue;
      const char32_t at = gaiji.PrivateUse(wide, glyph.code);
      // A code point of 0 marks a character without a place in the font. Glyphs the table refuses
      // are not counted either.
      if (at != 0 && table->Store(at, glyph.bitmap)) ++*stored;
    }
  }
  return Status::Ok();
}

bool ConvertBookFont(const std::string& bookPath, const std::string& subbook,
                     const std::string& unicodeFontPath, const std::string& outPath,
                     ProgressBar& bar, MessageSink& messages) {
  Status s;
  std::unique_ptr<EpwingBook> book = OpenEpwingBook(bookPath, &s);
  size_t index = 0;
  if (book) s = FindEpwingSubbook(book->subbooks(), subbook, &index);
  // This step is reached on s alone, so a null book must come with a failed s.
  if (s.ok()) s = book->SelectSubbook(index);
  if (!s.ok()) {
    messages.Show(s.message(), MessageIcon::kStop);
    return false;
  }
  GlyphTable table;
  if (!unicodeFontPath.empty()) {
    std::optional<GlyphTable> font = IsBdfFontPath(unicodeFontPath)
                                         ? ReadBdfFont(unicodeFontPath, bar, messages)
                                         : ReadUnifontHex(unicodeFontPath, bar, messages);
    if (!font) return false;
    // As for a plain conversion, the fills follow the font as read.
    if (font->HalfWidthCount() != 0) FillArabicPresentationForms(*font);
    // Both fills run before the book's glyphs go in, so they draw on the font's glyphs only.
    if (font->FullWidthCount() != 0) FillHangulJamo(*font);
    table = std::move(*font);
  }
  int stored = 0;
  s = AddBookGlyphs(*book, &table, &stored);
  // With a Unicode font, a count of 0 is no error: the font is still written.
  if (s.ok() && stored == 0 && unicodeFontPath.empty())
    s = Status::Error(StatusCode::kUnsupported, Tr(book_font_messages::kNoCharacters));
  if (!s.ok()) {
    messages.Show(s.message(), MessageIcon::kStop);
    return false;
  }
  return WriteFontFile(table, outPath, bar, messages);
}

}  // namespace mrv
