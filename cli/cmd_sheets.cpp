// mrvtool sheets: the sheets of a workbook that a conversion can take, with
// their column labels as --headword-columns and --meaning-columns take them.
// With --dump SHEET, every displayed text of that sheet instead, for
// comparing with what a spreadsheet application shows.
#include <iostream>

#include "cli/args.h"
#include "cli/command.h"
#include "cli/terminal_messages.h"
#include "importers/number_format.h"
#include "importers/sheet_choice.h"
#include "platform/translation.h"

namespace mrv::cli {
namespace {

constexpr const char* kUsage = TrNoop(
    "mrvtool sheets [--dump SHEET] WORKBOOK\n"
    "    変換に使えるシートを、--headword-columns と --meaning-columns が受け付ける\n"
    "    列のラベルとともに一覧します。--dump では SHEET の表示されるテキストをすべて、\n"
    "    1 行を 1 行に、セルをタブで区切って出力します。");

const Option kOptions[] = {
    {"dump", 0, "SHEET", TrNoop("代わりに SHEET の表示されるテキストをすべて出力する")},
};

// Tab, line breaks and backslash escaped, so that one line is one row.
void PutEscaped(std::string& line, const std::string& text) {
  for (char ch : text) {
    switch (ch) {
      case '\t':
        line += "\\t";
        break;
      case '\n':
        line += "\\n";
        break;
      case '\r':
        line += "\\r";
        break;
      case '\\':
        line += "\\\\";
        break;
      default:
        line += ch;
    }
  }
}

// Rows 1 to the last used row, each from column A to its last cell.
int Dump(const std::string& path, const std::string& sheetName) {
  std::unique_ptr<WorkbookReader> book;
  Status s = OpenWorkbook(path, &book);
  if (!s.ok()) return ShowFault(path, s.message());
  int index = FindSheet(book->Sheets(), sheetName);
  if (index < 0) return ShowFault(path, Tr(sheet_texts::kNoSuchSheet));
  const bool date1904 = book->Date1904();
  int32_t row = 1, column = 1;  // where the line has got to
  std::string line;
  s = book->ReadCells(index, [&](int32_t r, int32_t c, const CellValue& cell) {
    for (; row < r; ++row, column = 1) {
      std::cout << line << '\n';
      line.clear();
    }
    for (; column < c; ++column) line += '\t';
    PutEscaped(line, DisplayedText(cell, date1904));
    return true;
  });
  std::cout << line << '\n';
  for (int32_t last = book->Sheets()[index].lastRow; row < last; ++row) std::cout << '\n';
  std::cout << std::flush;
  if (!s.ok()) return ShowFault(path, s.message());
  return kExitOk;
}

int Run(const std::vector<std::string>& argv) {
  Args args("sheets", argv, kOptions);
  if (args.done()) return args.exitCode();
  if (args.positionals().size() != 1)
    return UsageError("sheets", Tr("WORKBOOK を一つ指定してください"));
  const std::string path = args.positionals()[0];
  if (auto sheet = args.Value("dump")) return Dump(path, *sheet);

  SheetChooser chooser;
  if (Status s = chooser.Open(path); !s.ok()) {
    std::cerr << MessageLines(s.message()) << "\n";
    return kExitFailure;
  }
  int rc = kExitOk;
  for (const std::string& name : chooser.SheetNames()) {
    chooser.SetSheetText(name);
    std::cout << name << "\n";
    if (std::string fault = chooser.SelectedSheetMessage(); !fault.empty()) {
      std::cout << "  " << ToTerminalLines(fault) << "\n";
      rc = kExitFailure;
      continue;
    }
    // A column name of several lines stays on the label's line.
    for (std::string label : chooser.ColumnLabels()) {
      for (char& ch : label)
        if (ch == '\r' || ch == '\n') ch = ' ';
      std::cout << "  " << label << "\n";
    }
  }
  return rc;
}

const CommandRegistration kRegistration({"sheets", kUsage, &Run, kOptions});

}  // namespace
}  // namespace mrv::cli
