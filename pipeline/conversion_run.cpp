#include "pipeline/conversion_run.h"

#include <future>
#include <vector>

#include "languages/ifelang.h"
#include "pipeline/collation_table.h"
#include "pipeline/dictionary_writer.h"
#include "pipeline/headword_sort.h"
#include "pipeline/operation.h"
#include "pipeline/reading_prefetch.h"
#include "pipeline/record_split.h"
#include "platform/file_io.h"
#include "platform/heap_memory.h"
#include "platform/temp_files.h"
#include "platform/translation.h"

namespace mrv {

namespace run_texts {
const char* const kStep1 =
    "Step 1. 指定ファイルからUnicodeCSV形式の変換作業用中間一時ファイルを作成中";
const char* const kStep2 = "Step2. UTF16形式CSVファイルから見出し語と訳語を分離中";
const char* const kStep3 = "Step3. 見出し語を並べ替え中";
const char* const kStep4 = "Step4. 見出し語と訳語を辞書データとして統合中";
const char* const kFinished = "処理を終了";
const char* const kAborted = TrNoop("処理を中止しました");
const char* const kNoEntries = TrNoop(
    "警告: 変換元から辞書の項目を1件も取り出せなかったため、変換後の辞書は空です。\r\n"
    "変換元のファイルの形式と文字コードを確認してください。");
const char* const kModeNotSupported = TrNoop("この形式の辞書の変換にはまだ対応していません。");
const char* const kNoTempFile = TrNoop(
    "一時ファイルを作成できません。一時フォルダの空き容量と書き込み権限を確認してください。");
}  // namespace run_texts

std::string TooLongForReadingMessage(int64_t count) {
  return Format(Tr("注意: {1}文字より長い見出し語{2}件には、読みの検索項目を作成しませんでした。"),
                kMaxReadingTextLength, count);
}

std::string CompletionMessage(const std::string& inPath, const std::string& outPath) {
  return Format(Tr("以下の辞書変換処理を完了しました。\r\n変換元 : {1}\r\n変換先 : {2}\r\n\r\n"
                   "あなたが変換元ファイルの著作権者でない限り\r\n"
                   "変換先ファイルの他人への配布は違法行為です"),
                inPath, outPath);
}

namespace {

// Every temporary file of the run, removed on every way out.
class RunTempFiles {
 public:
  ~RunTempFiles() {
    for (const auto& p : paths_) DeleteFileQuietly(p);
  }
  // "" when no file could be made.
  std::string Make() {
    std::string p = CreateTempFile();
    if (!p.empty()) paths_.push_back(p);
    return p;
  }
  void Remove(const std::string& path) { DeleteFileQuietly(path); }

 private:
  std::vector<std::string> paths_;
};

RunOutcome Abort(MessageSink& messages) {
  messages.Show(Tr(run_texts::kAborted));
  return RunOutcome::kCancelled;
}

RunOutcome Fail(MessageSink& messages, const Status& s) {
  messages.Show(s.message(), MessageIcon::kStop);
  return RunOutcome::kFailed;
}

}  // namespace

RunOutcome RunConversion(const ConversionRequest& request, RunState& state, MessageSink& messages) {
  for (auto& bar : state.bars) ResetProgressBar(bar);
  RunTempFiles temps;
  const Status noTemp = Status::Error(StatusCode::kIo, Tr(run_texts::kNoTempFile));

  // Step 1.
  Step1Operation step1 = request.step1;
  if (!step1) {
    messages.Show(Tr(run_texts::kModeNotSupported), MessageIcon::kStop);
    return RunOutcome::kFailed;
  }
  std::string csvPath = temps.Make();
  if (csvPath.empty()) return Fail(messages, noTemp);
  // The IME's dictionaries load while Step 1 reads the source; a run that
  // ends before Step 2 waits for them here all the same.
  std::future<void> imePrepared;
  if (request.makeYomi && !HasBracketReadings(request.mode)) {
    imePrepared = std::async(std::launch::async, PrepareImeClass,
                             std::string_view(ImeProgIdForLocale(request.wordLocale)));
  }
  // And the readings of the headwords Step 1 has written are made on the
  // processors it leaves; whatever way the run ends, this stops reading the
  // CSV file before the file is removed.
  std::unique_ptr<ReadingPrefetch> prefetch;
  if (request.makeYomi && !HasBracketReadings(request.mode)) {
    prefetch = std::make_unique<ReadingPrefetch>(ImeProgIdForLocale(request.wordLocale), csvPath);
  }
  state.SetStep(1);
  state.SetStatus(run_texts::kStep1);
  Step1Request step1Request{request.mode,       request.inPath,        csvPath,
                            request.wordLocale, request.meaningLocale, request.sheet,
                            request.subbook,    request.encoding,      request.sourceFormat};
  Step1Context ctx{state.cancel, state.bars[0], messages};
  const Status imported = step1(ctx, step1Request);
  if (state.cancel.IsSet()) return Abort(messages);
  if (!imported.ok()) {
    ShowStep1Failure(messages, imported);
    return RunOutcome::kFailed;
  }
  std::unique_ptr<PrefetchedReadings> prefetched = prefetch ? prefetch->Finish() : nullptr;
  platform::ReturnFreedHeapMemory();  // what the importer built to read the source

  // Step 2.
  std::string headwordPath = temps.Make();
  std::string meaningPath = temps.Make();
  std::string sortedPath = temps.Make();
  if (headwordPath.empty() || meaningPath.empty() || sortedPath.empty())
    return Fail(messages, noTemp);
  state.SetStep(2);
  state.SetStatus(run_texts::kStep2);
  std::string readingsPath;
  if (request.makeYomi) {
    readingsPath = temps.Make();
    if (readingsPath.empty()) return Fail(messages, noTemp);
  }
  int64_t records = 0;
  int64_t tooLongForReading = 0;
  Status s = SplitCsvRecords(request.mode, state.cancel, state.bars[1], csvPath, headwordPath,
                             meaningPath, readingsPath, request.wordLocale, &records,
                             &tooLongForReading, prefetched.get());
  prefetched.reset();
  if (s.ok() && request.makeYomi && !state.cancel.IsSet()) {
    // Reading records first, then the headwords; both are sorted together.
    s = platform::AppendFileContents(readingsPath, headwordPath);
    temps.Remove(headwordPath);
    headwordPath = readingsPath;
  }
  temps.Remove(csvPath);
  if (state.cancel.IsSet()) return Abort(messages);
  if (!s.ok()) return Fail(messages, s);
  CompleteProgressBar(state.bars[1]);
  state.SetRecords(records);

  // The meaning block is final now: it goes to its place in the new
  // dictionary file while Step 3 sorts, so that the device writes it
  // meanwhile. (The future is declared last: it waits for that work before
  // the writer, which abandons an unfinished file, goes away.)
  DictionaryFileWriter dictionary;
  const int64_t headwordBytes = platform::FileSizeOrMinusOne(headwordPath);
  std::future<Status> meaningsWritten = std::async(std::launch::async, [&] {
    return dictionary.BeginWithMeanings(request.outPath, records, headwordBytes, meaningPath);
  });

  // Step 3.
  auto table = BuildCollationTable(request.wordLocale);
  state.SetStep(3);
  state.SetStatus(run_texts::kStep3);
  s = SortHeadwordFile(state.cancel, state.bars[2], headwordPath, sortedPath, *table);
  temps.Remove(headwordPath);
  if (state.cancel.IsSet()) return Abort(messages);
  if (!s.ok()) return Fail(messages, s);
  CompleteProgressBar(state.bars[2]);

  // Step 4 runs to its end; a cancel seen afterwards removes the result.
  state.SetStep(4);
  state.SetStatus(run_texts::kStep4);
  s = meaningsWritten.get();
  if (s.ok()) s = dictionary.Finish(sortedPath, *table, request.wordLocale, request.meaningLocale);
  temps.Remove(sortedPath);
  temps.Remove(meaningPath);
  if (!s.ok()) return Fail(messages, s);
  CompleteProgressBar(state.bars[3]);
  state.SetStatus(run_texts::kFinished);
  state.SetStep(5);
  if (state.cancel.IsSet()) {
    platform::RemoveFileQuietly(request.outPath);
    return Abort(messages);
  }
  // The empty dictionary is what was asked for, but nobody wants it on the
  // phone: a source in another format or encoding is the usual cause.
  if (records == 0) messages.Show(Tr(run_texts::kNoEntries));
  if (tooLongForReading > 0) messages.Show(TooLongForReadingMessage(tooLongForReading));
  messages.Show(CompletionMessage(request.inPath, request.outPath), MessageIcon::kInformation);
  return RunOutcome::kCompleted;
}

}  // namespace mrv
