// mrvtool readings: the reading a conversion's search entries would get for
// each text, so that users can check them and benchmarks can drive the
// reading providers.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "cli/args.h"
#include "cli/command.h"
#include "cli/terminal_messages.h"
#include "languages/ifelang.h"
#include "languages/language_codes.h"
#include "languages/language_table.h"
#include "pipeline/ime_readings.h"
#include "platform/text_codec.h"
#include "platform/translation.h"
#include "shell/conversion_options.h"

namespace mrv::cli {
namespace {

const Option kOptions[] = {
    {"word-lang", 0, "LANG", TrNoop("テキストの言語 ('mrvtool languages' を参照)。必須")},
    {"threads", 0, "N", TrNoop("同時に働く読みの提供元の数 (既定: プロセッサーごとに一つ)")},
};

// Texts waiting for their readings; a whole number of instances' worth,
// large enough to keep every worker busy between two writes.
constexpr size_t kLinesPerBatch = 4 * kImeBatchSize;

class ReadingPrinter {
 public:
  explicit ReadingPrinter(ImeReadingSequence& sequence) : sequence_(sequence) {}

  void Add(std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    texts_.push_back(platform::Utf8ToUtf16(line));
    if (texts_.size() >= kLinesPerBatch) Flush();
  }

  // Asks the readings of the waiting texts and writes them, in their order.
  bool Flush() {
    if (!texts_.empty()) {
      std::vector<std::u16string_view> views(texts_.begin(), texts_.end());
      std::vector<std::u16string> readings = sequence_.NextBatch(views);
      out_.clear();
      for (const std::u16string& r : readings) {
        out_ += platform::Utf16ToUtf8(r);
        out_ += '\n';
      }
      texts_.clear();
      if (std::fwrite(out_.data(), 1, out_.size(), stdout) != out_.size()) failed_ = true;
    }
    if (std::fflush(stdout) != 0) failed_ = true;
    return !failed_;
  }

 private:
  ImeReadingSequence& sequence_;
  std::vector<std::u16string> texts_;
  std::string out_;
  bool failed_ = false;
};

int Run(const std::vector<std::string>& argv) {
  Args args("readings", argv, kOptions);
  if (args.done()) return args.exitCode();
  auto lang = args.Value("word-lang");
  if (!lang) return UsageError("readings", Tr("--word-lang が必要です"));
  int32_t lcid = LocaleFromArgument(*lang);
  if (lcid == 0) return UsageError("readings", Format(Tr("言語 '{1}' はありません"), *lang));
  int threads = 0;
  if (auto t = args.Value("threads")) {
    char* end = nullptr;
    long n = std::strtol(t->c_str(), &end, 10);
    if (t->empty() || *end || n < 1 || n > 256)
      return UsageError("readings", Tr("--threads には 1 から 256 までの数が必要です"));
    threads = static_cast<int>(n);
  }
  const char* progId = ReadingProgIdForLanguage(lcid);
  if (!progId) {
    std::cerr << "mrvtool: readings: "
              << Format(Tr("{1} には読みがありません。読みがあるのは日本語と中国語の見出し語だけ"
                           "です"),
                        LanguageText(lcid, "?"))
              << "\n";
    return kExitFailure;
  }
  if (!FindImeClass(progId)) {
    std::cerr << "mrvtool: readings: "
              << Format(Tr("{1} の読みの提供元 ({2}) がこのシステムにはインストールされていません。"
                           "scripts/setup.sh を実行してください"),
                        LanguageNameForMessages(lcid), progId)
              << "\n";
    return kExitFailure;
  }
  // The instance rule of the conversion holds here too: a fresh instance
  // after every 1,001 requests, whichever thread serves them.
  ImeReadingSequence sequence(progId, threads);
  if (!sequence.HasInstance()) {
    std::cerr << "mrvtool: readings: "
              << Format(Tr("読みの提供元 {1} を起動できませんでした"), progId) << "\n";
    return kExitFailure;
  }
  ReadingPrinter printer(sequence);
  std::ios::sync_with_stdio(false);
  std::cin.tie(nullptr);
  auto readStandardInput = [&printer] {
    std::string line;
    if (::isatty(0)) {
      // Someone typing: each reading as soon as its line is complete.
      while (std::getline(std::cin, line)) {
        printer.Add(line);
        if (!printer.Flush()) break;
      }
    } else {
      while (std::getline(std::cin, line)) printer.Add(line);
    }
  };
  if (args.positionals().empty()) readStandardInput();
  for (const std::string& text : args.positionals()) {
    if (text == "-")
      readStandardInput();
    else
      printer.Add(text);
  }
  return printer.Flush() ? kExitOk : kExitFailure;
}

const CommandRegistration kRegistration({
    "readings",
    TrNoop("mrvtool readings --word-lang LANG [--threads N] [TEXT...|-]\n"
           "    各 TEXT の検索項目に付く読みを 1 行に一つ出力します。TEXT がないとき、\n"
           "    または \"-\" では、標準入力の各行の読みです。"),
    Run,
    kOptions,
});

}  // namespace
}  // namespace mrv::cli
