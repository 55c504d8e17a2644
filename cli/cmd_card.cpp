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
#include "sdcard/archive_format.h"
#include "sdcard/archive_update.h"
#include "sdcard/card_messages.h"
#include "sdcard/card_session.h"
#include "sdcard/sd_bind.h"
#include "shell/printable_text.h"

namespace mrv::cli {
namespace {

const char* const kUsage =
    "mrvtool card list [--card DIR]\n"
    "mrvtool card add FILE... [--card DIR] [--folder N] [--yes]\n"
    "mrvtool card clear [--card DIR] [--folder N] [--yes]\n"
    "    The viewer's management folders on the connected cards (or on the card whose\n"
    "    root is DIR), the files stored in each archive; adding files to an archive,\n"
    "    clearing it. --folder N picks the N-th folder as listed; --yes answers yes to\n"
    "    the questions (a file of a name already stored, deleting everything).";

// "card" first: card list takes only that one.
const Option kOptions[] = {
    {"card", 0, "DIR", "the card whose root is DIR (default: every connected card)"},
    {"folder", 0, "N", "the N-th management folder as listed"},
    {"yes", 'y', nullptr, "answer yes to every question"},
};

// The folder choice on the terminal: --folder N, or a question when there is
// a terminal to answer on.
class TerminalCardWindows : public CardWindows {
 public:
  TerminalCardWindows(std::optional<size_t> folderNumber, MessageSink& messages)
      : folderNumber_(folderNumber), messages_(messages) {}

  std::optional<size_t> ChooseManagementFolder(const std::string&, const std::string& label,
                                               const std::vector<std::string>& rows) override {
    if (folderNumber_) return folderNumber_;
    std::cerr << ToTerminalLines(label) << "\n";
    PrintRows(rows);
    if (!IsInteractive()) {
      needsFolderOption_ = true;
      std::cerr << "mrvtool: several management folders; choose one with --folder N\n";
      return std::nullopt;
    }
    for (;;) {
      std::cerr << "number (empty to cancel): ";
      std::string line;
      if (!std::getline(std::cin, line) || line.empty()) {
        messages_.Show(card_messages::kCancelled);
        return std::nullopt;
      }
      std::optional<size_t> row;
      try {
        size_t used = 0;
        unsigned long n = std::stoul(line, &used);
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
  const bool showProgress = ::isatty(2);
  ProgressLineMessages sink(messages, showProgress);
  ProgressBar bar;
  std::mutex mutex;
  std::condition_variable ended;
  bool done = false;
  bool added = false;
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
    while (!ended.wait_for(lock, std::chrono::milliseconds(100), [&] { return done; })) {
      if (showProgress && bar.FrameWidth() > 0)
        std::cerr << "\r\033[Kcopying " << bar.FillWidth() * 100 / bar.FrameWidth() << "%"
                  << std::flush;
    }
  }
  worker.join();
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
    sigprocmask(SIG_BLOCK, &stop, &previous_);
  }
  ~SignalsHeld() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }

 private:
  sigset_t previous_;
};

std::vector<std::string> Folders(const Args& args) {
  if (auto card = args.Value("card")) return FindManagementFolders({*card});
  return FindManagementFolders();
}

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
  if (!ReadArchive(archivePath, &scan)) {
    std::cout << "    " << kArchiveFileName << ": cannot be read\n";
    return;
  }
  if (scan.empty()) {
    std::cout << "    " << kArchiveFileName << ": no files stored ("
              << (platform::SystemCardFiles().LookUp(archivePath) == platform::PathLookup::kNotFound
                      ? "not created yet"
                      : std::to_string(scan.size) + " bytes")
              << ")\n";
    return;
  }
  std::cout << "    " << kArchiveFileName << ": " << scan.records.size() << " file(s), "
            << scan.size << " bytes\n";
  size_t i = 0;
  for (const auto& r : scan.records)
    std::cout << "      " << ++i << ". " << PrintableUtf16(r.name) << " (" << r.ContentSize()
              << " bytes)\n";
  const ArchiveRecord& t = scan.tailRecord;
  if (scan.tail == ArchiveTail::kClean) return;
  const int64_t left = scan.size - t.offset;
  if (scan.interruptedAdd) {
    std::cout << "      unfinished add at byte " << t.offset;
    if (scan.tailNameKnown) std::cout << ", " << PrintableUtf16(t.name);
    std::cout << ": " << left << " of " << (t.length ? std::to_string(t.length) : "?")
              << " bytes on the card; the next add removes it\n";
    return;
  }
  std::cout << "      damaged from byte " << t.offset << " on: record " << scan.records.size() + 1;
  if (scan.tailNameKnown) std::cout << " (" << PrintableUtf16(t.name) << ")";
  if (left < kRecordHeaderSize)
    std::cout << " has only " << left << " bytes of its lengths";
  else if (scan.tail == ArchiveTail::kTorn)
    std::cout << " declares " << t.length << " bytes, " << left << " are left in the file";
  else
    std::cout << " declares " << t.length << " bytes, too few for a name of " << t.nameUnits
              << " units";
  std::cout << "; add refuses this archive, clear empties it\n";
}

int RunList(const Args& args) {
  if (!args.positionals().empty()) return UsageError("card", "card list takes no files");
  TerminalMessages messages;
  std::vector<std::string> folders = Folders(args);
  if (folders.empty()) {
    messages.Show(card_messages::kNoManagementFile);
    return kExitFailure;
  }
  std::cout << "    " << card_messages::kManagementHeader << "\n";
  for (size_t i = 0; i < folders.size(); ++i) {
    std::cout << "[" << i + 1 << "] " << PrintableText(folders[i]) << "\n";
    std::cout << "    " << PrintableText(ReadManagementText(folders[i])) << "\n";
    ListArchive(folders[i] + kArchiveFileName);
  }
  return kExitOk;
}

int RunWrite(const std::string& verb, const Args& args) {
  const bool adding = verb == "add";
  if (adding && args.positionals().empty()) return UsageError("card", "card add needs a FILE");
  if (!adding && !args.positionals().empty())
    return UsageError("card", "card clear takes no files");

  std::optional<size_t> folderNumber;
  if (auto v = args.Value("folder")) {
    try {
      size_t used = 0;
      unsigned long n = std::stoul(*v, &used);
      if (used != v->size() || n == 0) throw 0;
      folderNumber = n;
    } catch (...) {
      return UsageError("card", "--folder needs a number from 1");
    }
  }

  TerminalMessages messages(args.Has("yes"));
  if (RefuseWhenWriteProtected(IsUsbWriteProtected(), messages)) return kExitFailure;

  std::vector<std::string> folders = Folders(args);
  if (folderNumber && !folders.empty() && *folderNumber > folders.size()) {
    std::cerr << "mrvtool: --folder " << *folderNumber << ": there are " << folders.size()
              << " management folder(s)\n";
    for (size_t i = 0; i < folders.size(); ++i)
      std::cerr << "[" << i + 1 << "] " << PrintableText(folders[i]) << "\n";
    return kExitUsage;
  }
  TerminalCardWindows windows(folderNumber, messages);
  const int firstOp = adding ? kOpAddDictionary : kOpClearCard;
  std::optional<std::string> folder = SelectManagementFolder(firstOp, folders, windows, messages);
  if (!folder) {
    if (folders.empty()) return kExitFailure;
    return windows.needsFolderOption() ? kExitUsage : kExitCancelled;
  }

  AddFileServices services = SystemAddFileServices();
  services.checkPath = [](const std::string& path) { return CheckPathForCommandLine(path, true); };
  services.addToCard = [&messages](const std::string& in, const std::string& arc) {
    return AddWithProgress(in, arc, messages);
  };
  SignalsHeld held;
  if (!adding) {
    GivenFile none("");
    return ExitCode(
        RunOnManagementFolder(kOpClearCard, *folder, windows, none, messages, services));
  }
  int code = kExitOk;
  for (const std::string& file : args.positionals()) {
    GivenFile given(file);
    int op = platform::EndsWithIgnoringAsciiCase(file, ".mvf") ? kOpAddFont : kOpAddDictionary;
    int c = ExitCode(RunOnManagementFolder(op, *folder, windows, given, messages, services));
    if (c == kExitFailure || (c == kExitCancelled && code == kExitOk)) code = c;
  }
  return code;
}

int RunCard(const std::vector<std::string>& argv) {
  if (argv.empty()) return UsageError("card", "card needs list, add or clear");
  if (argv.front() == "--help" || argv.front() == "-h") {
    PrintCommandHelp(std::cout, "card");
    return kExitOk;
  }
  const std::string verb = argv.front();
  std::vector<std::string> rest(argv.begin() + 1, argv.end());
  if (verb == "list") {
    Args args("card", rest, std::span(kOptions, 1));
    if (args.done()) return args.exitCode();
    return RunList(args);
  }
  if (verb == "add" || verb == "clear") {
    Args args("card", rest, kOptions);
    if (args.done()) return args.exitCode();
    return RunWrite(verb, args);
  }
  std::string message = "unknown card command '" + verb + "'";
  if (auto near = NearestName(verb, {"list", "add", "clear"}))
    message += "; did you mean '" + *near + "'?";
  return UsageError("card", message);
}

const CommandRegistration kRegistration({"card", kUsage, RunCard, kOptions});

}  // namespace
}  // namespace mrv::cli
