// mrvtool card: the viewer's management folders on the phone's card, adding
// files to their archives and clearing them.
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <iostream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "cli/args.h"
#include "cli/command.h"
#include "cli/path_messages.h"
#include "cli/terminal_messages.h"
#include "platform/ascii.h"
#include "platform/card_files.h"
#include "platform/path_checks.h"
#include "platform/text_codec.h"
#include "platform/translation.h"
#include "sdcard/archive_format.h"
#include "sdcard/archive_update.h"
#include "sdcard/card_messages.h"
#include "sdcard/card_session.h"
#include "sdcard/sd_bind.h"
#include "shell/printable_text.h"

namespace mrv::cli {
namespace {

// Synopsis takes the lines that begin with "mrvtool " for usage errors; the indented notes appear
// only in the full help.
const char* const kUsage = TrNoop(
    "mrvtool card list [--card DIR]\n"
    "mrvtool card add FILE... [--card DIR] [--folder N] [--yes]\n"
    "mrvtool card clear [--card DIR] [--folder N] [--yes]\n"
    "    接続されているカード (または、ルートが DIR のカード) のビューアーの管理フォルダーと、\n"
    "    各アーカイブに格納されたファイル。アーカイブへのファイルの追加と、アーカイブの消去。\n"
    "    --folder N は一覧の N 番目のフォルダーを選び、--yes は質問 (格納済みの名前の\n"
    "    ファイル、すべての削除) にはいと答えます。");

// "card" first: card list takes only that one.
const Option kOptions[] = {
    {"card", 0, "DIR", TrNoop("ルートが DIR のカード (既定: 接続されているすべてのカード)")},
    {"folder", 0, "N", TrNoop("一覧の N 番目の管理フォルダー")},
    {"yes", 'y', nullptr, TrNoop("すべての質問にはいと答える")},
};

// The folder choice on the terminal: --folder N, or a question when there is
// a terminal to answer on.
class TerminalCardWindows : public CardWindows {
 public:
  TerminalCardWindows(std::optional<size_t> folderNumber, MessageSink& messages)
      : folderNumber_(folderNumber), messages_(messages) {}

  // The result is an index into rows, where row 0 is the header and the folders start at 1. The
  // number from --folder is passed on without a range check, because RunWrite has already compared
  // it with the number of folders.
  std::optional<size_t> ChooseManagementFolder(const std::string&, const std::string& label,
                                               const std::vector<std::string>& rows) override {
    if (folderNumber_) return folderNumber_;
    std::cerr << ToTerminalLines(label) << "\n";
    PrintRows(rows);
    if (!IsInteractive()) {
      // Tells RunWrite that nobody could be asked, so that it returns the usage exit code and not
      // the one for a cancel.
      needsFolderOption_ = true;
      std::cerr << "mrvtool: "
                << Tr("管理フォルダーが複数あります。--folder N でどれか一つを選んでください")
                << "\n";
      return std::nullopt;
    }
    for (;;) {
      std::cerr << Tr("番号 (空でキャンセル): ");
      std::string line;
      // The end of the input cancels just as an empty line does; otherwise the loop would never
      // end.
      if (!std::getline(std::cin, line) || line.empty()) {
        messages_.Show(Tr(card_messages::kCancelled));
        return std::nullopt;
      }
      std::optional<size_t> row;
      try {
        size_t used = 0;
        unsigned long n = std::stoul(line, &used);
        // Only a whole number within the rows is taken. "2x" fails the length test, "-1" wraps
        // round to a huge value and fails the range test, and "abc" throws. In each case row stays
        // empty and CheckFolderChoice is left to judge it.
        if (used == line.size() && n < rows.size()) row = n;
      } catch (...) {
      }
      const Status refusal = CheckFolderChoice(row);
      if (refusal.ok()) return row;
      ShowStatus(messages_, refusal, MessageIcon::kNone);
    }
  }

  void ShowStoredFiles(const std::string& caption, const std::string&,
                       const std::vector<std::string>& names) override {
    std::cerr << caption << ":\n";
    for (const auto& n : names) std::cerr << "  " << PrintableText(n) << "\n";
  }

  bool needsFolderOption() const { return needsFolderOption_; }

 private:
  // Needs at least the header row. The header goes out without a number, so the number shown is
  // the index in rows and also what --folder takes.
  void PrintRows(const std::vector<std::string>& rows) {
    std::cerr << "    " << rows.front() << "\n";
    for (size_t i = 1; i < rows.size(); ++i)
      std::cerr << "[" << i << "] " << PrintableText(rows[i]) << "\n";
  }

  std::optional<size_t> folderNumber_;
  MessageSink& messages_;
  bool needsFolderOption_ = false;
};

// The file named on the command line, once; choosing again means there is
// nothing else to choose.
class GivenFile : public FileChooser {
 public:
  explicit GivenFile(std::string path) : path_(std::move(path)) {}
  std::optional<std::string> ChooseFile(const OpenFileRequest&) override {
    if (given_) return std::nullopt;
    given_ = true;
    return path_;
  }

 private:
  std::string path_;
  bool given_ = false;
};

// The add with its progress on the terminal.
bool AddWithProgress(const std::string& inPath, const std::string& archivePath,
                     MessageSink& messages) {
  // The progress line goes to stderr, so it is descriptor 2 that must be a terminal; redirecting
  // stdout does not switch it off.
  const bool showProgress = ::isatty(2);
  ProgressLineMessages sink(messages, showProgress);
  ProgressBar bar;
  std::mutex mutex;
  std::condition_variable ended;
  bool done = false;
  bool added = false;
  // The worker uses this function's locals by reference, so the join below must come before any
  // return. The result and the flag are set under the mutex, which keeps the waiting thread from
  // missing the end between its test and its sleep.
  std::thread worker([&] {
    const bool result = AppendFileToArchive(inPath, archivePath, bar, sink);
    std::lock_guard<std::mutex> lock(mutex);
    added = result;
    done = true;
    ended.notify_one();
  });
  // The progress line is redrawn ten times a second; the end of the add
  // wakes the wait at once, so the command returns when the work is over.
  {
    std::unique_lock<std::mutex> lock(mutex);
    // wait_for returns the predicate's value: false after each 100 ms without an end, which leads
    // to a redraw, and true once the add is over.
    while (!ended.wait_for(lock, std::chrono::milliseconds(100), [&] { return done; })) {
      // The width is the divisor below, so nothing is drawn while it is still 0. A fill of 30 in a
      // width of 120 shows 25%.
      if (showProgress && bar.FrameWidth() > 0)
        std::cerr << "\r\033[K"
                  << Format(Tr("コピー中 {1}%"), bar.FillWidth() * 100 / bar.FrameWidth())
                  << std::flush;
    }
  }
  worker.join();
  // Wipes the last percentage, so that what is printed next starts on an empty line.
  if (showProgress) std::cerr << "\r\033[K" << std::flush;
  return added;
}

// A card operation cannot be cancelled half-way: Ctrl-C and the like wait
// until it is over, so that no torn record is left on the card.
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGINT);
    sigaddset(&stop, SIGTERM);
    sigaddset(&stop, SIGHUP);
    // The blocked set belongs to the calling thread and is inherited by threads it starts later.
    // An object of this class must therefore exist before the worker of AddWithProgress does, or
    // the signal could be delivered there.
    sigprocmask(SIG_BLOCK, &stop, &previous_);
  }
  // A signal that arrived meanwhile has stayed pending and takes effect once the earlier mask is
  // back.
  ~SignalsHeld() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }

 private:
  sigset_t previous_;
};

// With --card only that root is searched. The order of the result gives the folders their numbers,
// both in card list and for --folder.
std::vector<std::string> Folders(const Args& args) {
  if (auto card = args.Value("card")) return FindManagementFolders({*card});
  return FindManagementFolders();
}

// A refusal and a failure share one exit code. An outcome without a case of its own would also end
// as a failure.
int ExitCode(CardOutcome outcome) {
  switch (outcome) {
    case CardOutcome::kDone:
      return kExitOk;
    case CardOutcome::kCancelled:
      return kExitCancelled;
    case CardOutcome::kFailed:
    case CardOutcome::kRefused:
      break;
  }
  return kExitFailure;
}

void ListArchive(const std::string& archivePath) {
  ArchiveScan scan;
  // An unreadable archive costs only this line; the caller goes on to the next folder.
  if (!ReadArchive(archivePath, &scan)) {
    std::cout << "    " << Format(Tr("{1}: 読めません"), kArchiveFileName) << "\n";
    return;
  }
  // An archive that was never made also scans as empty, so a separate look-up decides which of the
  // two texts is shown.
  if (scan.empty()) {
    const bool absent =
        platform::SystemCardFiles().LookUp(archivePath) == platform::PathLookup::kNotFound;
    std::cout << "    "
              << (absent ? Format(Tr("{1}: 格納されたファイルなし (まだ作られていません)"),
                                  kArchiveFileName)
                         : Format(Tr("{1}: 格納されたファイルなし ({2} バイト)"), kArchiveFileName,
                                  scan.size))
              << "\n";
    return;
  }
  std::cout << "    "
            << Format(Tr("{1}: ファイル {2} 個、{3} バイト"), kArchiveFileName, scan.records.size(),
                      scan.size)
            << "\n";
  size_t i = 0;
  for (const auto& r : scan.records)
    std::cout << "      "
              << Format(Tr("{1}. {2} ({3} バイト)"), ++i, PrintableUtf16(r.name), r.ContentSize())
              << "\n";
  const ArchiveRecord& t = scan.tailRecord;
  // Anything but kClean means that bytes follow the last whole record, and tailRecord describes
  // them.
  if (scan.tail == ArchiveTail::kClean) return;
  // The bytes from the start of the incomplete record to the end of the file: size 1000 and offset
  // 900 leave 100.
  const int64_t left = scan.size - t.offset;
  // The record's number, with its name when that could be read.
  const std::string record =
      scan.tailNameKnown
          ? Format(Tr("{1} 番目の記録 ({2})"), scan.records.size() + 1, PrintableUtf16(t.name))
          : Format(Tr("{1} 番目の記録"), scan.records.size() + 1);
  // A length of 0 is shown as "?" in the texts about an interrupted add.
  const std::string length = t.length ? std::to_string(t.length) : "?";
  std::string line;
  // The interrupted add is tested first because its outcome differs: the next add removes such a
  // tail, while the other kinds of damage make an add refuse the archive. The order of the
  // remaining tests matters too: a tail shorter than a record header is reported by its size
  // alone, before any text that quotes the declared length.
  if (scan.interruptedAdd && scan.tailNameKnown) {
    // The placeholders are numbered, so the text can name the full length {4} before the bytes
    // present {3} while the arguments keep their order.
    line =
        Format(Tr("{1} バイト目からの {2} の追加が途中です: {4} バイトのうち {3} バイトがカードに"
                  "あります。次の追加で取り除かれます"),
               t.offset, PrintableUtf16(t.name), left, length);
  } else if (scan.interruptedAdd) {
    line = Format(Tr("{1} バイト目からの追加が途中です: {3} バイトのうち {2} バイトがカードに"
                     "あります。次の追加で取り除かれます"),
                  t.offset, left, length);
  } else if (left < kRecordHeaderSize) {
    line = Format(Tr("{1} バイト目から壊れています: {2} には長さの {3} バイトしかありません。追加"
                     "はこのアーカイブを拒み、消去で空になります"),
                  t.offset, record, left);
  } else if (scan.tail == ArchiveTail::kTorn) {
    line = Format(Tr("{1} バイト目から壊れています: {2} は {3} バイトと宣言していますが、ファイル"
                     "には {4} バイトしか残っていません。追加はこのアーカイブを拒み、消去で空に"
                     "なります"),
                  t.offset, record, t.length, left);
  } else {
    line = Format(Tr("{1} バイト目から壊れています: {2} は {3} バイトと宣言していますが、{4} 単位"
                     "の名前には足りません。追加はこのアーカイブを拒み、消去で空になります"),
                  t.offset, record, t.length, t.nameUnits);
  }
  std::cout << "      " << line << "\n";
}

int RunList(const Args& args) {
  if (!args.positionals().empty())
    return UsageError("card", Tr("card list はファイルを取りません"));
  TerminalMessages messages;
  std::vector<std::string> folders = Folders(args);
  if (folders.empty()) {
    messages.Show(Tr(card_messages::kNoManagementFile));
    return kExitFailure;
  }
  std::cout << "    " << Tr(card_messages::kManagementHeader) << "\n";
  for (size_t i = 0; i < folders.size(); ++i) {
    std::cout << "[" << i + 1 << "] " << PrintableText(folders[i]) << "\n";
    std::cout << "    " << PrintableText(ReadManagementText(folders[i])) << "\n";
    // The file name is appended as it is, so the folder path has to bring its own separator.
    ListArchive(folders[i] + kArchiveFileName);
  }
  return kExitOk;
}

// The verb is "add" or "clear", as RunCard has checked. Mistakes in the command line are reported
// before the card is looked at.
int RunWrite(const std::string& verb, const Args& args) {
  const bool adding = verb == "add";
  if (adding && args.positionals().empty())
    return UsageError("card", Tr("card add には FILE が必要です"));
  if (!adding && !args.positionals().empty())
    return UsageError("card", Tr("card clear はファイルを取りません"));

  std::optional<size_t> folderNumber;
  if (auto v = args.Value("folder")) {
    try {
      size_t used = 0;
      unsigned long n = std::stoul(*v, &used);
      // Joins the exceptions of stoul in the catch below, so that "0", "2x" and "abc" all get the
      // same message.
      if (used != v->size() || n == 0) throw 0;
      folderNumber = n;
    } catch (...) {
      return UsageError("card", Tr("--folder には 1 以上の数が必要です"));
    }
  }

  TerminalMessages messages(args.Has("yes"));
  // A write-protected card ends the command before folders are searched or questions asked.
  if (RefuseWhenWriteProtected(IsUsbWriteProtected(), messages)) return kExitFailure;

  std::vector<std::string> folders = Folders(args);
  // A number past the end is a usage error, shown with the folders there are. When there are none,
  // the case is left to SelectManagementFolder.
  if (folderNumber && !folders.empty() && *folderNumber > folders.size()) {
    std::cerr << "mrvtool: "
              << Format(Tr("--folder {1}: 管理フォルダーは {2} 個です"), *folderNumber,
                        folders.size())
              << "\n";
    for (size_t i = 0; i < folders.size(); ++i)
      std::cerr << "[" << i + 1 << "] " << PrintableText(folders[i]) << "\n";
    return kExitUsage;
  }
  TerminalCardWindows windows(folderNumber, messages);
  // Used only for choosing the folder; whether a file is a font or a dictionary is decided for
  // each file further down.
  const int firstOp = adding ? kOpAddDictionary : kOpClearCard;
  std::optional<std::string> folder = SelectManagementFolder(firstOp, folders, windows, messages);
  if (!folder) {
    // There are three ways to have no folder: none was found (failure), several were found but
    // nobody could be asked (usage), or the user cancelled.
    if (folders.empty()) return kExitFailure;
    return windows.needsFolderOption() ? kExitUsage : kExitCancelled;
  }

  // The system's services with two replaced: the path check becomes the command line's, and the
  // copy runs with progress on the terminal.
  AddFileServices services = SystemAddFileServices();
  services.checkPath = [](const std::string& path) { return CheckPathForCommandLine(path, true); };
  services.addToCard = [&messages](const std::string& in, const std::string& arc) {
    return AddWithProgress(in, arc, messages);
  };
  // Comes after the folder question, so that Ctrl-C still works there, and before AddWithProgress
  // starts its thread. It holds until all files are done.
  SignalsHeld held;
  if (!adding) {
    GivenFile none("");
    return ExitCode(
        RunOnManagementFolder(kOpClearCard, *folder, windows, none, messages, services));
  }
  int code = kExitOk;
  for (const std::string& file : args.positionals()) {
    GivenFile given(file);
    // The name alone decides, in either case of letters: "A.MVF" is added as a font, everything
    // else as a dictionary.
    int op = platform::EndsWithIgnoringAsciiCase(file, ".mvf") ? kOpAddFont : kOpAddDictionary;
    int c = ExitCode(RunOnManagementFolder(op, *folder, windows, given, messages, services));
    // Every file is tried, even after one has failed. A failure outranks a cancel, and a cancel
    // outranks success: cancelled, failed, done gives the failure code.
    if (c == kExitFailure || (c == kExitCancelled && code == kExitOk)) code = c;
  }
  return code;
}

int RunCard(const std::vector<std::string>& argv) {
  if (argv.empty()) return UsageError("card", Tr("card には list、add または clear が必要です"));
  // Help asked for in place of a verb is handled here, since Args is only built from the words
  // after the verb.
  if (argv.front() == "--help" || argv.front() == "-h") {
    PrintCommandHelp(std::cout, "card");
    return kExitOk;
  }
  const std::string verb = argv.front();
  std::vector<std::string> rest(argv.begin() + 1, argv.end());
  if (verb == "list") {
    // The span covers only "card", so --folder or --yes with card list is reported as an unknown
    // option.
    Args args("card", rest, std::span(kOptions, 1));
    if (args.done()) return args.exitCode();
    return RunList(args);
  }
  if (verb == "add" || verb == "clear") {
    Args args("card", rest, kOptions);
    if (args.done()) return args.exitCode();
    return RunWrite(verb, args);
  }
  // "claer" is one swap away from "clear", and five letters allow one edit, so the suggestion is
  // made.
  if (auto near = NearestName(verb, {"list", "add", "clear"}))
    return UsageError(
        "card",
        Format(Tr("'{1}' という card のコマンドはありません。'{2}' のことですか?"), verb, *near));
  return UsageError("card", Format(Tr("'{1}' という card のコマンドはありません"), verb));
}

const CommandRegistration kRegistration({"card", kUsage, RunCard, kOptions});

}  // namespace
}  // namespace mrv::cli
