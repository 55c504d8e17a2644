#include "cli/sheet_options.h"

#include <optional>
#include <utility>
#include <vector>

#include "platform/translation.h"

namespace mrv::cli {
namespace {

std::string Trimmed(const std::string& text) {
  const size_t from = text.find_first_not_of(' ');
  if (from == std::string::npos) return "";
  return text.substr(from, text.find_last_not_of(' ') - from + 1);
}

// The labels of the sheet's columns whose row-1 text is text.
std::vector<std::string> LabelsWithName(const SheetChooser& chooser, const std::string& text) {
  static const std::string kSeparator = " : ";
  std::vector<std::string> found;
  for (const std::string& label : chooser.ColumnLabels()) {
    const size_t at = label.find(kSeparator);
    if (at != std::string::npos && label.substr(at + kSeparator.size()) == text)
      found.push_back(label);
  }
  return found;
}

// One end as the lists take it: letters and labels as they are, a row-1
// text as its column's label. *error gets the message of a text several
// columns have; any other text is left for the chooser's check to refuse.
std::string ColumnText(const SheetChooser& chooser, const std::string& text, const char* option,
                       std::string* error) {
  if (ParseColumn(text) || text.empty()) return text;
  std::vector<std::string> labels = LabelsWithName(chooser, Trimmed(text));
  if (labels.size() == 1) return labels.front();
  if (labels.size() > 1 && error->empty()) {
    std::string columns;
    for (const std::string& label : labels)
      columns += (columns.empty() ? "" : ", ") + label.substr(0, label.find(' '));
    *error = Format(Tr("--{1}: '{2}' を 1 行目に持つ列が複数あります ({3})。列記号で指定して"
                       "ください"),
                    option, Trimmed(text), columns);
  }
  return text;
}

// A range "C1[-C2]" whose ends may be row-1 texts. Letters and labels keep
// the meaning they have in the lists ("E-J" is E to J whatever row 1 says);
// then the whole text as one row-1 text ("英-日"); then each "-" that leaves
// a column or a row-1 text on both sides; then the lists' own split.
std::pair<std::string, std::string> SplitRange(const SheetChooser& chooser,
                                               const std::string& text) {
  auto split = [&](auto known) -> std::optional<std::pair<std::string, std::string>> {
    for (size_t dash = text.find('-'); dash != std::string::npos; dash = text.find('-', dash + 1)) {
      std::string left = text.substr(0, dash), right = text.substr(dash + 1);
      if (known(left) && known(right)) return std::pair{left, right};
    }
    return std::nullopt;
  };
  auto column = [](const std::string& end) { return ParseColumn(end) != 0; };
  auto known = [&](const std::string& end) {
    return ParseColumn(end) || !LabelsWithName(chooser, Trimmed(end)).empty();
  };
  if (auto byLetters = split(column)) return *byLetters;
  if (known(text)) return {text, text};
  if (auto byNames = split(known)) return *byNames;
  return SplitColumnRange(text);
}

}  // namespace

std::string ApplySheetOptions(const Args& args, SheetChooser& chooser) {
  std::string error;
  if (auto sheet = args.Value("sheet")) chooser.SetSheetText(*sheet);
  struct Range {
    const char* option;
    ColumnList begin, end;
  };
  for (const Range& r :
       {Range{"headword-columns", ColumnList::kWordBegin, ColumnList::kWordEnd},
        Range{"meaning-columns", ColumnList::kMeaningBegin, ColumnList::kMeaningEnd}}) {
    auto value = args.Value(r.option);
    if (!value) continue;
    auto [begin, end] = SplitRange(chooser, *value);
    chooser.SetText(r.begin, ColumnText(chooser, begin, r.option, &error));
    chooser.SetText(r.end, ColumnText(chooser, end, r.option, &error));
  }
  return error;
}

}  // namespace mrv::cli
