/*
 * Maps the options of the mode window to operations, help pages and source dialogs, and runs the
 * selected one. RunDispatcher splits them in two: card operations go straight to their window
 * after a write-protection check, while conversions go through RunConversionChain. That chain asks
 * its questions through ConversionAnswers, which WindowAnswers implements by opening the windows
 * and turning a closed one into a kCancelled status. RunDispatcher finally reduces the chain's
 * status to one of three outcomes.
 */
#include "shell/mode_dispatcher.h"

#include "sdcard/card_session.h"
#include "shell/product_settings.h"

namespace mrv {

namespace {

// The mode does not lead back to its option: both font options have mode 7 and differ in help page
// and source dialog. Code that needs either must keep the ModeOption.
struct OptionRow {
  int mode;
  const char* helpPage;
};

// In ModeOption order.
constexpr OptionRow kOptions[kModeOptionCount] = {
    {0, "ImportPDIC"},
    {1, "ImportPDIC1Line"},
    {2, "ImportPDIC2Line"},
    {3, "ImportEDICT"},
    {4, "ImportCCCEDICT"},
    {5, "ImportXDXF"},
    {6, "ImportXLS"},
    {kOpOtherFormat, "ImportOtherFormats"},
    {kOpEpwing, "ImportEPWING"},
    {7, "ImportUnifontHex"},
    {7, "ImportBDF"},
    {kOpAddDictionary, "AddMrv"},
    {kOpAddFont, "AddMvf"},
    {kOpClearCard, "ClearSD"},
};

// The enumerator's value is the index and is not checked, so a new ModeOption needs its row at the
// same position and a higher kModeOptionCount.
const OptionRow& Row(ModeOption option) { return kOptions[static_cast<int>(option)]; }

// The text is empty because a cancel needs no message. RunDispatcher recognizes it by its code.
const Status kAnswerCancelled = Status::Error(StatusCode::kCancelled, "");

// The conversion chain's questions, answered by the windows: closing one
// is the user's cancel, and a refused result is chosen again.
class WindowAnswers : public ConversionAnswers {
 public:
  // Only a reference is kept, so the windows must outlive this object. RunDispatcher builds it on
  // the stack for one run.
  explicit WindowAnswers(DispatcherWindows& windows) : windows_(windows) {}

  Status ChooseSource(const FileDialogRequest& dialog, std::string* path) override {
    return Chosen(windows_.ShowOpenDialog(dialog), path);
  }
  // The status argument is not used here: on a repeated call the save dialog simply opens again.
  Status ChooseResult(const FileDialogRequest& dialog, const Status&, std::string* path) override {
    return Chosen(windows_.ShowSaveDialog(dialog), path);
  }
  // The window gets references into the request, so what the user confirms lands there directly.
  // The XDXF language codes are not passed on to it.
  Status SelectLocale(ConversionRequest& r, const std::optional<XDXFLanguageCodes>&) override {
    return windows_.SelectLocale(r.mode, r.wordLocale, r.meaningLocale, r.makeYomi)
               ? Status::Ok()
               : kAnswerCancelled;
  }
  Status SelectSheet(const std::string& inPath, SheetChoice* sheet) override {
    return windows_.SelectSheet(inPath, *sheet) ? Status::Ok() : kAnswerCancelled;
  }
  // Success here means that the window ran, not that the conversion worked. The window has
  // reported the result itself.
  Status RunConversion(const ConversionRequest& request) override {
    windows_.RunConversion(request);
    return Status::Ok();
  }
  Status ConvertFont(const std::string& inPath, const std::string& outPath) override {
    windows_.ConvertFont(inPath, outPath);
    return Status::Ok();
  }
  Status SelectSubbook(const std::vector<EpwingSubbook>& subbooks, size_t* index) override {
    *index = 0;
    // With one subbook there is nothing to choose, so index 0 is returned without a window. An
    // empty list gives 0 as well, so the caller must not take the index as proof that a subbook
    // exists.
    if (subbooks.size() < 2) return Status::Ok();
    std::vector<std::string> titles;
    for (const EpwingSubbook& sub : subbooks) titles.push_back(sub.title);
    std::optional<size_t> chosen = windows_.SelectSubbook(titles);
    // An index beyond the list is treated as a cancel, which keeps callers from using it on the
    // subbooks.
    if (!chosen || *chosen >= subbooks.size()) return kAnswerCancelled;
    *index = *chosen;
    return Status::Ok();
  }
  bool AskForBookFont(const std::string& text) override { return windows_.AskForBookFont(text); }
  Status ChooseFontResult(const FileDialogRequest& dialog, std::string* path) override {
    return Chosen(windows_.ShowSaveDialog(dialog), path);
  }

 private:
  // On a cancel *path is left unchanged.
  static Status Chosen(const std::optional<std::string>& chosen, std::string* path) {
    if (!chosen) return kAnswerCancelled;
    *path = *chosen;
    return Status::Ok();
  }
  DispatcherWindows& windows_;
};

}  // namespace

int ModeOfOption(ModeOption option) { return Row(option).mode; }

const char* HelpPageOfOption(ModeOption option) { return Row(option).helpPage; }

std::string HelpPageAddress(std::string_view site, ModeOption option) {
  return std::string(site) + "/v10/" + HelpPageOfOption(option);
}

FileDialogRequest OpenDialogFor(ModeOption option) {
  FileDialogRequest r;
  // A std::string, since two character pointers cannot be joined with + in the unifont texts
  // below.
  const std::string site = kFontSiteName;
  switch (option) {
    case ModeOption::kPdicPlain:
      r.title = "PDIC辞書ファイル(*.dic)を指定してください。";
      r.filters = {{"PDIC辞書ファイル (*.dic)", "*.dic"}};
      break;
    case ModeOption::kPdic1Line:
      r.title = "PDIC1行テキスト形式ファイル(*.txt)を指定してください。";
      r.filters = {{"テキストファイル (*.txt)", "*.txt"}};
      break;
    case ModeOption::kPdic2Line:
      r.title = "PDICテキスト形式ファイル(*.txt)を指定してください。";
      r.filters = {{"テキストファイル (*.txt)", "*.txt"}};
      break;
    case ModeOption::kEdict:
      r.title = "EDICT形式ファイルを指定してください。";
      r.filters = {{"EDICTファイル (EDICT)", "EDICT"}, {"その他(*)", "*"}};
      break;
    case ModeOption::kCedict:
      r.title = "CC-CEDICT形式ファイルを指定してください。";
      r.filters = {{"CC-CEDICTファイル (cedict_ts.u8)", "cedict_ts.u8"}};
      break;
    case ModeOption::kXdxf:
      r.title = "XDXFファイル(dict.xdxf)を指定してください。";
      r.filters = {{"XDXFファイル(dict.xdxf)", "dict.xdxf"}};
      break;
    case ModeOption::kXls:
      r.title = "Microsoft Office Excelファイル(*.xls)を指定してください。";
      // The workbook reader takes the newer formats as well; a user who keeps
      // the word list in one of them finds it under the second filter.
      r.filters = {
          {"Microsoft Office Excelファイル (*.xls)", "*.xls"},
          {"Excelブック・OpenDocument表計算 (*.xlsx *.xlsm *.ods)", "*.xlsx *.xlsm *.ods"}};
      break;
    case ModeOption::kOtherFormat:
      r.title = "StarDict・dictd・タブ区切りテキストなどの辞書ファイルを指定してください。";
      // A StarDict dictionary is chosen by any of its files; the content
      // tells the format, whatever the name.
      r.filters = {{"辞書ファイル (*.ifo *.index *.dict *.dz *.tsv *.txt *.csv)",
                    "*.ifo *.index *.dict *.dz *.tsv *.txt *.csv"},
                     {"その他(*)", "*"}};
      break;
    case ModeOption::kEpwing:
      r.title = "EPWING形式の辞書のCATALOGSファイルを指定してください。";
      // Both names are listed in both letter cases, for file systems and dialogs that tell the
      // cases apart.
      r.filters = {{"EPWING形式の辞書 (CATALOGS)", "CATALOGS catalogs CATALOG catalog"},
                   {"その他(*)", "*"}};
      break;
    case ModeOption::kBdf:
      r.title = "BDF形式フォントファイル(*.bdf)を指定してください。";
      r.filters = {{"BDFファイル (*.bdf)", "*.bdf"}};
      break;
    case ModeOption::kUnifontHex:
      r.title = site + "のunifont.hex.gzを解凍してできたunifont.hexを指定してください。";
      r.filters = {{site + "のunifont.hex(unifont.hex)", "unifont.hex"}};
      break;
    // The card options have no source file and get a request without title or filters.
    default:
      break;
  }
  return r;
}

DispatchOutcome RunDispatcher(ModeOption option, DispatcherWindows& windows, MessageSink& messages,
                              const DispatcherSystem& system) {
  const int op = ModeOfOption(option);

  // Write protection is checked before the card window opens, so a refusal costs the user no
  // input. A system without an isUsbWriteProtected function counts as not protected.
  if (op == kOpAddDictionary || op == kOpAddFont || op == kOpClearCard) {
    if (RefuseWhenWriteProtected(system.isUsbWriteProtected && system.isUsbWriteProtected(),
                                 messages))
      return DispatchOutcome::kRefused;
    windows.RunCardOperation(op);
    return DispatchOutcome::kDone;
  }

  WindowAnswers answers(windows);
  // The dialog is made from the option and not from op, because op alone cannot tell the two font
  // sources apart.
  const Status outcome = RunConversionChain(op, OpenDialogFor(option), answers, messages, system);
  if (outcome.ok()) return DispatchOutcome::kDone;
  // A cancel has its own outcome, and other errors count as refusals.
  if (outcome.code() == StatusCode::kCancelled) return DispatchOutcome::kCancelled;
  return DispatchOutcome::kRefused;
}

}  // namespace mrv
