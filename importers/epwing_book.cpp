/*
 * Reduces a path the user gives to the book's folder, and unrolls the batch reader into one
 * callback per article.
 */
#include "importers/epwing_book.h"

#include <cctype>

namespace mrv {

std::string EpwingBookFolder(const std::string& path) {
  std::string p = path;
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  size_t slash = p.rfind('/');
  std::string name = slash == std::string::npos ? p : p.substr(slash + 1);
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (name != "CATALOGS" && name != "CATALOG") return p;
  if (slash == std::string::npos) return ".";
  // For "/CATALOGS" the slash is at 0 and substr would give an empty path, hence "/";
  // "/b/CATALOGS" gives "/b".
  return slash == 0 ? "/" : p.substr(0, slash);
}

Status EpwingBook::ReadArticles(const CancelFlag& cancel,
                                const std::function<void(int64_t, int64_t)>& progress,
                                const std::function<void(EpwingArticle&)>& onArticle,
                                EpwingReadCounts* counts) {
  // onArticle runs in take, which keeps the text's order; make would call it from several threads
  // at once.
  return ReadArticleBatches(
      cancel, progress, [](EpwingArticleBatch&) {},
      [&](EpwingArticleBatch& batch) {
        for (size_t i = 0; i < batch.count; ++i) onArticle(batch.articles[i]);
      },
      counts);
}

}  // namespace mrv
