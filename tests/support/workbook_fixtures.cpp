/*
 * Finds the workbook fixtures and loads the texts their cells must display from a tab-separated
 * list beside them. Fields are split first and unescaped afterwards, so an escaped tab cannot end
 * a field.
 */
#include "tests/support/workbook_fixtures.h"

#include <gtest/gtest.h>

#include <sstream>

#include "importers/workbook.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/text_import_support.h"

namespace mrv::testing {

std::string WorkbookFixture(const std::string& name) {
  return mrvtest::FixturePath("workbooks/" + name);
}

namespace {

std::string Unescape(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\' || i + 1 == s.size()) {
      out += s[i];
      continue;
    }
    char next = s[++i];
    out += next == 't' ? '\t' : next == 'n' ? '\n' : next == 'r' ? '\r' : next;
  }
  return out;
}

}  // namespace

std::map<CellAt, std::string> ExpectedDisplayedTexts(const std::string& base,
                                                     const std::string& format) {
  std::map<CellAt, std::string> cells;
  std::istringstream in(ReadFileBytes(WorkbookFixture(base + ".expected.tsv")));
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string sheet, row, column, text, odsText;
    std::getline(fields, sheet, '\t');
    std::getline(fields, row, '\t');
    std::getline(fields, column, '\t');
    std::getline(fields, text, '\t');
    // The fifth field is optional: when it is absent or empty, getline fails and the common text
    // is used.
    const bool ods = format == "ods" && std::getline(fields, odsText);
    cells[{sheet, std::stoi(row), std::stoi(column)}] = Unescape(ods ? odsText : text);
  }
  // Also catches a missing list, which reads as "".
  EXPECT_FALSE(cells.empty()) << base;
  return cells;
}

bool WorkbookReadersMissing() {
  std::unique_ptr<WorkbookReader> book;
  Status s = OpenWorkbook(WorkbookFixture("dictionary.xlsx"), &book);
  // Other open failures return false, so the tests run and report them.
  return !s.ok() && s.message().find("(stub)") != std::string::npos;
}

}  // namespace mrv::testing
