// The workbook fixtures of tests/fixtures/workbooks (made by
// scripts/fixtures/make_workbook_fixtures.py): their paths, the displayed
// texts they must give, and whether this build reads workbooks at all.
#pragma once

#include <map>
#include <string>
#include <tuple>

namespace mrv::testing {

// tests/fixtures/workbooks/NAME.
std::string WorkbookFixture(const std::string& name);

// Sheet, row and column of a cell.
using CellAt = std::tuple<std::string, int32_t, int32_t>;
// The non-empty displayed texts listed in BASE.expected.tsv for a format
// ("xlsx", "xls", "ods"): an .ods holds the texts LibreOffice shows, which
// the file lists apart where they differ from Excel's.
std::map<CellAt, std::string> ExpectedDisplayedTexts(const std::string& base,
                                                     const std::string& format);

// True while the build holds the stand-in workbook readers, which open
// nothing; the tests that need real readers skip then.
bool WorkbookReadersMissing();

}  // namespace mrv::testing
