// The external characters of an EPWING subbook as the viewer's font file:
// each 16-dot character (8x16 narrow, 16x16 wide) at the Private Use Area
// code point the subbook's dictionary writes for it (importers/
// epwing_gaiji.h); characters a mapping file gives Unicode text are left
// out, as the dictionary does not use their code points. With a Unicode
// font (BDF or unifont.hex), the book's characters are added to that
// font's glyphs, replacing any it has at the same code points, and the
// font's fills are made as for a plain font conversion.
#pragma once

#include <string>

#include "fonts/glyph_table.h"
#include "importers/epwing_book.h"
#include "pipeline/progress_bar.h"
#include "platform/message_sink.h"
#include "platform/status.h"
#include "platform/translation.h"

namespace mrv {

namespace book_font_messages {
inline constexpr const char* kNoCharacters =
    TrNoop("この副本には16ドットの外字がないため、フォントファイルを作成できません。");
}

// Stores the selected subbook's characters into table; *stored gets their
// count.
Status AddBookGlyphs(EpwingBook& book, GlyphTable* table, int* stored);

// Reads the book at bookPath (subbook as for a conversion), the Unicode
// font when unicodeFontPath is not empty, and writes outPath. Shows the
// failure, or the count message; returns whether the file was written.
bool ConvertBookFont(const std::string& bookPath, const std::string& subbook,
                     const std::string& unicodeFontPath, const std::string& outPath,
                     ProgressBar& bar, MessageSink& messages);

}  // namespace mrv
