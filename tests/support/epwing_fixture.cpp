/*
 * Runs a Python script through the shell to build a book, turning its captured output into the
 * error text on failure. The sample book's path or failure stays in function statics for later
 * calls. The glyph list is parsed straight from the same source text and needs no build.
 */
#include "tests/support/epwing_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "tests/support/scratch_folder.h"

namespace mrvtest {

std::string BuildEpwingBook(const std::string& source, const std::string& folder) {
  const std::string log = folder + ".log";
  // This file's own path locates the tree, as FixturePath does.
  const std::string script =
      std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().string() +
      "/scripts/fixtures/make_epwing_book.py";
  // 2>&1 follows the log redirection, so error output lands in the log too.
  const std::string command =
      "python3 '" + script + "' '" + source + "' '" + folder + "' >'" + log + "' 2>&1";
  const int status = std::system(command.c_str());
  std::ifstream in(log);
  std::stringstream text;
  text << in.rdbuf();
  std::remove(log.c_str());
  if (status == 0) return std::string();
  return "make_epwing_book.py failed: " + text.str();
}

const std::string& SampleEpwingBook(std::string* error) {
  static std::unique_ptr<ScratchFolder> folder;
  static std::string path, failure;
  // The folder, not the path, marks the attempt: a failed build is not retried, and later calls
  // report the same failure.
  if (!folder) {
    folder = std::make_unique<ScratchFolder>();
    failure = BuildEpwingBook(FixturePath("epwing/sample_book.txt"), folder->File("book"));
    if (failure.empty()) path = folder->File("book");
  }
  if (error) *error = failure;
  return path;
}

std::vector<SampleGlyph> SampleEpwingGlyphs() {
  std::ifstream in(FixturePath("epwing/sample_book.txt"));
  std::vector<SampleGlyph> glyphs;
  std::string line;
  int books = 0;
  while (std::getline(in, line)) {
    if (line.rfind("@book ", 0) == 0) ++books;
    // Skips lines before the first "@book " (count 0) and from the second on (count 2).
    if (books != 1) continue;
    std::istringstream fields(line);
    std::string kind, name, bitmap;
    fields >> kind >> name >> bitmap;
    if (kind == "@half" || kind == "@full") glyphs.push_back({kind == "@full", name, bitmap});
  }
  return glyphs;
}

}  // namespace mrvtest
