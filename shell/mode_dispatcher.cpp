#include "shell/mode_dispatcher.h"

#include "importers/source_sniff.h"
#include "importers/step1_operations.h"
#include "pipeline/step1.h"
#include "platform/path_checks.h"
#include "platform/temp_files.h"
#include "sdcard/add_file.h"
#include "sdcard/card_session.h"
#include "shell/conversion_options.h"
#include "shell/dispatcher_rules.h"
#include "shell/product_settings.h"
#include "shell/workbook_lock.h"

namespace mrv {

namespace dispatcher_texts {
const char* const kCancelled = "処理はキャンセルされました";
}

namespace {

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
    {7, "ImportUnifontHex"},
    {7, "ImportBDF"},
    {kOpAddDictionary, "AddMrv"},
    {kOpAddFont, "AddMvf"},
    {kOpClearCard, "ClearSD"},
};

const OptionRow& Row(ModeOption option) { return kOptions[static_cast<int>(option)]; }

DispatchOutcome Cancelled(MessageSink& messages, const DispatcherSystem& system) {
  if (system.deleteTempFiles) system.deleteTempFiles();
  messages.Show(dispatcher_texts::kCancelled);
  return DispatchOutcome::kCancelled;
}

// The refusal of a file that is none of the other sources, naming what it
// looks like; "" when it is one (its kind in *other).
std::string CheckOtherFormatSource(const std::string& path, int* other) {
  const SourceSniff sniff = SniffSource(path);
  if (sniff.mode == kOpOtherFormat) {
    *other = static_cast<int>(sniff.other);
    return std::string();
  }
  if (sniff.mode >= 0) {
    return path + " は、StarDict・dictd・タブ区切りテキストの辞書ではありません。\r\n" +
           "変換元の辞書の種類で、この形式を選んでください。";
  }
  return NotASourceMessage(path, sniff);
}

}  // namespace

int ModeOfOption(ModeOption option) { return Row(option).mode; }

const char* HelpPageOfOption(ModeOption option) { return Row(option).helpPage; }

std::string HelpPageAddress(ModeOption option) {
  return std::string(kHelpSiteAddress) + "/v10/" + HelpPageOfOption(option);
}

FileDialogRequest OpenDialogFor(ModeOption option) {
  FileDialogRequest r;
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
    case ModeOption::kBdf:
      r.title = "BDF形式フォントファイル(*.bdf)を指定してください。";
      r.filters = {{"BDFファイル (*.bdf)", "*.bdf"}};
      break;
    case ModeOption::kUnifontHex:
      r.title = site + "のunifont.hex.gzを解凍してできたunifont.hexを指定してください。";
      r.filters = {{site + "のunifont.hex(unifont.hex)", "unifont.hex"}};
      break;
    default:
      break;
  }
  return r;
}

const char* ResultExtension(int mode) { return mode == kOpFont ? ".mvf" : ".mrv"; }

FileDialogRequest SaveDialogFor(int mode, const std::string& initialFolder,
                                const std::string& defaultName) {
  FileDialogRequest r;
  r.initialFolder = initialFolder;
  r.defaultName = defaultName;
  if (mode == kOpFont) {
    r.title =
        "変換後のファイルの保存先とファイル名を指定してください。拡張子は自動的に付与されます。";
    r.filters = {{"携帯電話用辞書フォント (*.mvf)", "*.mvf"}};
  } else {
    r.title =
        "変換後のファイル(*.mrv)の保存先とファイル名を指定してください。拡張子は自動的に付与されま"
        "す。";
    r.filters = {{"携帯電話用オフライン辞書ファイル (*.mrv)", "*.mrv"}};
  }
  return r;
}

DispatcherSystem SystemDispatcherServices() {
  DispatcherSystem s;
  s.isUsbWriteProtected = IsUsbWriteProtected;
  s.desktopFolder = GetDesktopFolder;
  s.modeSupported = [](int mode) { return FindStep1Operation(mode) != nullptr; };
  s.deleteTempFiles = DeleteTempFiles;
  return s;
}

DispatchOutcome RunDispatcher(ModeOption option, DispatcherWindows& windows, MessageSink& messages,
                              const DispatcherSystem& system) {
  const int op = ModeOfOption(option);

  if (op == kOpAddDictionary || op == kOpAddFont || op == kOpClearCard) {
    if (RefuseWhenWriteProtected(system.isUsbWriteProtected && system.isUsbWriteProtected(),
                                 messages))
      return DispatchOutcome::kRefused;
    windows.RunCardOperation(op);
    return DispatchOutcome::kDone;
  }

  // Said before any dialog, so that nobody chooses files for nothing.
  if (op != kOpFont && system.modeSupported && !system.modeSupported(op)) {
    messages.Show(run_texts::kModeNotSupported, MessageIcon::kStop);
    return DispatchOutcome::kRefused;
  }

  std::optional<std::string> source = windows.ShowOpenDialog(OpenDialogFor(option));
  if (!source) return Cancelled(messages, system);
  std::string check = CheckFilePath(*source, true);
  if (check.empty()) check = CheckTextSourceEncoding(op, *source);
  // A workbook that a spreadsheet application holds open may differ from
  // what is on disk; it takes its path to tell, so this comes after the
  // open dialog.
  if (check.empty() && op == kOpExcel) check = CheckWorkbookNotHeldOpen(*source);
  int otherFormat = 0;
  if (check.empty() && op == kOpOtherFormat) check = CheckOtherFormatSource(*source, &otherFormat);
  if (!check.empty()) {
    messages.Show(check);
    return DispatchOutcome::kRefused;
  }

  const std::string defaultName = DefaultResultName(op, *source);
  const std::string initialFolder = system.desktopFolder ? system.desktopFolder() : std::string();
  std::string result;
  for (;;) {
    std::optional<std::string> chosen =
        windows.ShowSaveDialog(SaveDialogFor(op, initialFolder, defaultName));
    if (!chosen) return Cancelled(messages, system);
    result = WithExtension(*chosen, ResultExtension(op));
    check = CheckFilePath(result, false);
    if (check.empty()) break;
    messages.Show(check);
  }

  if (op == kOpFont) {
    windows.ConvertFont(*source, result);
    return DispatchOutcome::kDone;
  }

  ConversionRequest request;
  request.mode = op;
  request.step1 = FindStep1Operation(op);
  request.inPath = *source;
  request.outPath = result;
  request.sourceFormat = otherFormat;
  PresetLocales(op, *source, request.wordLocale, request.meaningLocale);
  if (!windows.SelectLocale(op, request.wordLocale, request.meaningLocale, request.makeYomi))
    return Cancelled(messages, system);
  if (op == kOpExcel && !windows.SelectSheet(*source, request.sheet)) {
    if (system.deleteTempFiles) system.deleteTempFiles();
    return DispatchOutcome::kCancelled;
  }
  windows.RunConversion(request);
  if (system.deleteTempFiles) system.deleteTempFiles();
  return DispatchOutcome::kDone;
}

}  // namespace mrv
