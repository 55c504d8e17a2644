/*
 * Adds two steps to the conversion of an EPWING book: choosing the subbook beforehand and offering
 * a font of its external characters afterwards. Both put their questions through ConversionAnswers
 * and show failures through MessageSink. The subbook travels between them as a number in text
 * form, which OfferEpwingFont reads from the request.
 */
#include "shell/epwing_dispatch.h"

#include <filesystem>

#include "fonts/glyph_table.h"
#include "importers/epwing_import.h"
#include "platform/path_checks.h"
#include "platform/translation.h"
#include "shell/book_font.h"
#include "shell/conversion_options.h"
#include "shell/dispatcher_rules.h"
#include "shell/epwing_choice.h"

namespace mrv {

namespace epwing_texts {
const char* const kFontQuestion = TrNoop(
    "この辞書には書籍独自の文字 (外字) があります。携帯電話で表示するには、外字のフォントファイル"
    "(*.mvf)を作成し、SDカードに追加してください。");
// The question is translated first and then set into a second translated pattern, which adds the
// count on its own line.
std::string FontQuestion(int characters) {
  return Format(Tr("{1}\r\n(外字 {2} 個)"), Tr(kFontQuestion), characters);
}
}  // namespace epwing_texts

Status ChooseEpwingSubbook(const std::string& source, ConversionAnswers& answers,
                           MessageSink& messages, std::string* subbook) {
  std::vector<EpwingSubbook> subbooks;
  Status s = ListEpwingSubbooks(source, &subbooks);
  if (!s.ok()) {
    ShowStatus(messages, s);
    return s;
  }
  size_t index = 0;
  // The answer is 0-based but is stored counting from 1, so index 2 becomes "3". On an error
  // *subbook is left untouched.
  s = answers.SelectSubbook(subbooks, &index);
  if (!s.ok()) return s;
  *subbook = std::to_string(index + 1);
  return Status::Ok();
}

namespace {

// The characters the font would hold; 0 when the book cannot tell.
int FontCharacters(const std::string& source, const std::string& subbook) {
  Status s;
  std::unique_ptr<EpwingBook> book = OpenEpwingBook(source, &s);
  size_t index = 0;
  if (!book || !FindEpwingSubbook(book->subbooks(), subbook, &index).ok() ||
      !book->SelectSubbook(index).ok())
    return 0;
  // The glyphs are really added to a table that is then thrown away, because the count comes out
  // of that work. A failure gives 0, and OfferEpwingFont then asks nothing.
  GlyphTable table;
  int stored = 0;
  return AddBookGlyphs(*book, &table, &stored).ok() ? stored : 0;
}

}  // namespace

void OfferEpwingFont(const ConversionRequest& request, const std::string& initialFolder,
                     ConversionAnswers& answers, MessageSink& messages,
                     const DispatcherSystem& system) {
  std::error_code ec;
  if (!std::filesystem::exists(request.outPath, ec)) return;  // failed or cancelled
  const int characters = FontCharacters(request.inPath, request.subbook);
  if (characters == 0) return;
  if (!answers.AskForBookFont(epwing_texts::FontQuestion(characters))) return;
  const std::string defaultName = DefaultNameFrom(request.outPath);
  // A refused path shows its message and opens the dialog again. The loop ends when the dialog is
  // cancelled or fails, or after one conversion.
  for (;;) {
    std::string chosen;
    if (!answers.ChooseFontResult(SaveDialogFor(kOpFont, initialFolder, defaultName), &chosen).ok())
      return;
    // The extension is settled before the check, so the path checked is the one that gets written.
    const std::string fontPath = WithExtension(chosen, ResultExtension(kOpFont));
    Status check = CheckPath(system, fontPath, false);
    if (!check.ok()) {
      ShowStatus(messages, check, MessageIcon::kNone);
      continue;
    }
    ProgressBar bar;
    ConvertBookFont(request.inPath, request.subbook, std::string(), fontPath, bar, messages);
    return;
  }
}

}  // namespace mrv
