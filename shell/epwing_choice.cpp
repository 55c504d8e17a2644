/*
 * Recognizes an EPWING book by its catalog file and answers what a front end asks before
 * converting it. A path may be the catalog file or the folder that holds it, and both forms are
 * accepted throughout. EpwingResultName builds on ListEpwingSubbooks, which opens the book anew on
 * each call.
 */
#include "shell/epwing_choice.h"

#include <cctype>
#include <filesystem>

#include "importers/epwing_import.h"
#include "shell/dispatcher_rules.h"

namespace mrv {
namespace {

bool IsCatalogName(std::string name) {
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name == "CATALOGS" || name == "CATALOG";
}

}  // namespace

bool IsEpwingBookPath(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // A folder is judged by its contents even when it is itself named CATALOGS.
  if (!fs::is_directory(path, ec)) {
    return IsCatalogName(fs::path(path).filename().string()) && fs::is_regular_file(path, ec);
  }
  // A folder that cannot be opened gives an end iterator through ec, so the answer is then false.
  for (const auto& entry : fs::directory_iterator(path, ec))
    if (IsCatalogName(entry.path().filename().string())) return true;
  return false;
}

std::string EpwingCatalogPath(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!fs::is_directory(path, ec)) return path;
  for (const auto& entry : fs::directory_iterator(path, ec))
    if (IsCatalogName(entry.path().filename().string())) return entry.path().string();
  return path;
}

Status ListEpwingSubbooks(const std::string& path, std::vector<EpwingSubbook>* subbooks) {
  Status s;
  std::unique_ptr<EpwingBook> book = OpenEpwingBook(path, &s);
  // When the book does not open, *subbooks keeps its old contents and only the status tells.
  if (book) *subbooks = book->subbooks();
  return s;
}

std::string EpwingResultName(const std::string& path, const std::string& subbook) {
  std::vector<EpwingSubbook> subbooks;
  size_t index = 0;
  std::string name;
  if (ListEpwingSubbooks(path, &subbooks).ok() && FindEpwingSubbook(subbooks, subbook, &index).ok())
    name = subbooks[index].title;
  for (char& c : name)
    if (c == '/' || c == '\\') c = '_';
  if (!name.empty()) return name;
  std::string folder = EpwingBookFolder(path);
  // The name "." would leave nothing to name the result after, so the working folder's real path
  // is used.
  if (folder == ".") folder = std::filesystem::current_path().string();
  // DefaultNameFrom cuts at the last dot. The added one is what it removes, so "My Dict 1.5"
  // survives whole.
  return DefaultNameFrom(folder + ".");  // the whole folder name, dots kept
}

}  // namespace mrv
