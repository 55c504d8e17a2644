#include "shell/conversion_chain.h"

#include "importers/other_sources.h"
#include "importers/source_sniff.h"
#include "importers/step1_operations.h"
#include "pipeline/step1.h"
#include "platform/heap_memory.h"
#include "platform/path_checks.h"
#include "platform/temp_files.h"
#include "platform/translation.h"
#include "shell/conversion_options.h"
#include "shell/dispatcher_rules.h"
#include "shell/epwing_choice.h"
#include "shell/epwing_dispatch.h"
#include "shell/workbook_lock.h"

namespace mrv {

namespace dispatcher_texts {
const char* const kCancelled = TrNoop("処理はキャンセルされました");
}

namespace {

void SweepTempFiles(const DispatcherSystem& system) {
  if (system.deleteTempFiles) system.deleteTempFiles();
}

// A failed answer ends the chain; a cancel is said and swept up after.
Status EndOnAnswer(const Status& answer, MessageSink& messages, const DispatcherSystem& system) {
  if (answer.code() == StatusCode::kCancelled) {
    SweepTempFiles(system);
    messages.Show(Tr(dispatcher_texts::kCancelled));
  }
  return answer;
}

// What the other sources' option refuses: a file that is none of them;
// OK with its kind in *other when it is one.
Status CheckOtherFormatSource(const std::string& path, int* other) {
  const SourceSniff sniff = SniffSource(path);
  if (sniff.mode == kOpOtherFormat) {
    *other = static_cast<int>(sniff.other);
    return Status::Ok();
  }
  if (sniff.mode >= 0) {
    return Status::Error(
        StatusCode::kUnsupported,
        Format(Tr("{1} は、StarDict・dictd・タブ区切りテキストの辞書ではありません。\r\n"
                  "変換元の辞書の種類で、この形式を選んでください。"),
               path));
  }
  return Status::Error(StatusCode::kUnsupported, NotASourceMessage(path, sniff));
}

}  // namespace

Status CheckPath(const DispatcherSystem& system, const std::string& path, bool input) {
  return system.checkPath ? system.checkPath(path, input) : CheckFilePath(path, input);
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
  s.checkPath = CheckFilePath;
  return s;
}

Status CheckConversionSource(int mode, const std::string& path, const DispatcherSystem& system) {
  // A book is given by its folder or its CATALOGS file; a folder that is no
  // book is told so by the book's own reader.
  if (mode == kOpEpwing)
    return IsEpwingBookPath(path) ? CheckPath(system, EpwingCatalogPath(path), true) : Status::Ok();
  Status check = CheckPath(system, path, true);
  // A workbook that a spreadsheet application holds open may differ from
  // what is on disk; it takes its path to tell, so this comes after the
  // source is chosen.
  if (check.ok() && mode == kOpExcel) check = CheckWorkbookNotHeldOpen(path);
  return check;
}

Status RunConversionChain(int mode, const FileDialogRequest& openDialog, ConversionAnswers& answers,
                          MessageSink& messages, const DispatcherSystem& system) {
  // Said before any dialog, so that nobody chooses files for nothing.
  if (mode != kOpFont && system.modeSupported && !system.modeSupported(mode)) {
    messages.Show(run_texts::kModeNotSupported, MessageIcon::kStop);
    return Status::Error(StatusCode::kUnsupported, Tr(run_texts::kModeNotSupported));
  }

  std::string source;
  Status s = answers.ChooseSource(openDialog, &source);
  if (!s.ok()) return EndOnAnswer(s, messages, system);
  s = CheckConversionSource(mode, source, system);
  if (!s.ok()) {
    ShowStatus(messages, s, MessageIcon::kNone);
    return s;
  }

  // StarDict, dictd and text sources are told apart by their content; a
  // file that is none of them is refused, named for what it looks like.
  int otherFormat = 0;
  if (mode == kOpOtherFormat) {
    otherFormat = answers.OtherFormatHint();
    if (otherFormat == 0) {
      s = CheckOtherFormatSource(source, &otherFormat);
      if (!s.ok()) {
        ShowStatus(messages, s, MessageIcon::kNone);
        return s;
      }
    }
  }

  // Such a source is read once, for the result's name and the languages.
  std::optional<OtherSourceSummary> otherSummary;
  if (mode == kOpOtherFormat) {
    OtherSourceSummary summary;
    if (SummarizeOtherSource(source, static_cast<OtherFormat>(otherFormat), &summary).ok())
      otherSummary = std::move(summary);
    platform::ReturnFreedHeapMemory();  // the index it read
  }

  // A book's subbook is chosen first: its title names the result.
  std::string subbook;
  if (mode == kOpEpwing) {
    s = ChooseEpwingSubbook(source, answers, messages, &subbook);
    if (!s.ok()) return EndOnAnswer(s, messages, system);
  }
  const std::string defaultName =
      mode == kOpEpwing ? EpwingResultName(source, subbook)
      : mode == kOpOtherFormat
          ? OtherSourceResultName(source, otherSummary ? &*otherSummary : nullptr)
          : DefaultResultName(mode, source);
  const std::string initialFolder = system.desktopFolder ? system.desktopFolder() : std::string();
  std::string result;
  Status refused;
  for (;;) {
    std::string chosen;
    s = answers.ChooseResult(SaveDialogFor(mode, initialFolder, defaultName), refused, &chosen);
    if (!s.ok()) return EndOnAnswer(s, messages, system);
    result = WithExtension(chosen, ResultExtension(mode));
    refused = CheckPath(system, result, false);
    if (refused.ok()) break;
    ShowStatus(messages, refused, MessageIcon::kNone);
  }

  if (mode == kOpFont) return answers.ConvertFont(source, result);

  ConversionRequest request;
  request.mode = mode;
  request.step1 = FindStep1Operation(mode);
  request.inPath = source;
  request.outPath = result;
  request.subbook = subbook;
  request.sourceFormat = otherFormat;
  std::optional<XDXFLanguageCodes> declared;
  const OtherSourceSummary* summary = otherSummary ? &*otherSummary : nullptr;
  PresetLocales(mode, source, request.wordLocale, request.meaningLocale, &declared, summary);
  if (summary) {
    bool guessed[2] = {false, false};
    PresetOtherFormatLocales(*summary, request.wordLocale, request.meaningLocale, guessed);
    request.wordLocaleGuessed = guessed[0];
    request.meaningLocaleGuessed = guessed[1];
  }
  s = answers.SelectLocale(request, declared);
  if (!s.ok()) return EndOnAnswer(s, messages, system);
  if (mode == kOpExcel) {
    s = answers.SelectSheet(source, &request.sheet);
    if (!s.ok()) {
      SweepTempFiles(system);
      return s;
    }
  }
  s = answers.RunConversion(request);
  SweepTempFiles(system);
  if (mode == kOpEpwing && s.ok())
    OfferEpwingFont(request, initialFolder, answers, messages, system);
  return s;
}

}  // namespace mrv
