/*
 * Lists the subbooks of an EPWING book on stdout, with a count of the external characters of each.
 * The book is opened once, then each subbook is selected in turn before its character table is
 * read.
 */
#include "cli/cmd_book_subbooks.h"

#include <iostream>

#include "cli/command.h"
#include "cli/terminal_messages.h"
#include "importers/epwing_book.h"
#include "shell/printable_text.h"

namespace mrv::cli {
namespace {

// Both ends of the range count, so private-use codes 0xE000 to 0xE004 give 5. A reversed range, or
// an end without a code, gives 0.
int CharacterCount(const GaijiTable& gaiji, const GaijiRange& range, bool wide) {
  if (range.end < range.start) return 0;
  const char32_t first = gaiji.PrivateUse(wide, range.start);
  const char32_t last = gaiji.PrivateUse(wide, range.end);
  return first && last ? static_cast<int>(last - first + 1) : 0;
}

}  // namespace

int InspectEpwingBook(const std::string& path) {
  TerminalMessages messages;
  Status s;
  std::unique_ptr<EpwingBook> book = OpenEpwingBook(path, &s);
  if (!book) {
    messages.Show(s.message(), MessageIcon::kStop);
    return kExitFailure;
  }
  std::cout << "EPWING book: " << PrintableText(EpwingBookFolder(path)) << "\n"
            << "subbooks:    " << book->subbooks().size() << "\n";
  for (size_t i = 0; i < book->subbooks().size(); ++i) {
    const EpwingSubbook& sub = book->subbooks()[i];
    std::cout << "  " << i + 1 << ": " << PrintableText(sub.title) << " ("
              << PrintableText(sub.directory) << ")";
    // A subbook that cannot be selected gets the reason on its line, and the listing goes on and
    // still returns kExitOk.
    s = book->SelectSubbook(i);
    if (s.ok()) {
      const GaijiTable& gaiji = book->gaiji();
      std::cout << ", external characters: " << CharacterCount(gaiji, gaiji.narrow(), false)
                << " narrow, " << CharacterCount(gaiji, gaiji.wide(), true) << " wide";
    } else {
      std::cout << ", " << PrintableText(s.message());
    }
    std::cout << "\n";
  }
  return kExitOk;
}

}  // namespace mrv::cli
