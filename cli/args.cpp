/*
 * Parses the words after a command's name with getopt_long, and prints that command's help and
 * usage errors. The constructor appends the help option, runs the parse and turns an error or
 * --help into an exit code, so a caller has to look at done() before it reads anything else. The
 * parse fills the positionals and a multimap of option values, which the lookups read back. Help
 * and usage errors find the command by name among the registered ones, and an edit distance picks
 * the suggestion for a mistyped name.
 */
#include "cli/args.h"

#include <getopt.h>

#include <algorithm>
#include <iostream>

#include "cli/command.h"
#include "platform/translation.h"

namespace mrv::cli {
namespace {

// getopt_long's value for the long option at index i; above every char, so
// that a long option without a short form is told apart from a short one.
constexpr int kLongBase = 256;

// Has to be the last element of the list given to Parse, which recognises it by its address there
// and not by its name.
const Option kHelpOption = {"help", 'h', nullptr, TrNoop("このヘルプを表示して終了する")};

// Four spaces stand in for a missing "-x, ", so that the long names line up: "-q, --quiet" above "
// --sheet NAME".
std::string OptionLabel(const Option& o) {
  std::string label = o.shortName ? std::string("-") + o.shortName + ", " : "    ";
  label += std::string("--") + o.name;
  if (o.valueName) label += std::string(" ") + o.valueName;
  return label;
}

const Command* FindCommand(const std::string& name) {
  for (const auto& c : Commands())
    if (name == c.name) return &c;
  return nullptr;
}

// Edits from a to b: insertions, deletions, substitutions and swaps of two
// neighbours (the commonest slip in typing), each counted one.
size_t EditDistance(const std::string& a, const std::string& b) {
  // d[i][j] is the distance between the first i bytes of a and the first j bytes of b. For "lsit"
  // and "list", the swap at i = j = 3 takes d[1][1] + 1 = 1, and the equal last letters carry that
  // 1 to the result.
  std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
  for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    for (size_t j = 1; j <= b.size(); ++j) {
      d[i][j] = std::min(
          {d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  }
  return d[a.size()][b.size()];
}

// An unknown or ambiguous long option (typed as given, "--name").
std::string UnknownLongOption(const std::string& typed, const std::vector<Option>& all) {
  const std::string name = typed.size() > 2 ? typed.substr(2) : typed;
  std::vector<std::string> names, starting;
  for (const Option& o : all) {
    names.push_back(o.name);
    // getopt_long accepts a unique prefix itself, so two or more hits mean an ambiguous word:
    // "--meaning" begins both meaning-lang and meaning-columns.
    if (std::string(o.name).rfind(name, 0) == 0) starting.push_back(o.name);
  }
  if (starting.size() > 1) {
    std::string candidates;
    for (size_t i = 0; i < starting.size(); ++i)
      candidates += (i == 0 ? "--" : ", --") + starting[i];
    return Format(Tr("オプション {1} は一つに決まりません。{2} のどれかです"), typed, candidates);
  }
  if (auto near = NearestName(name, names))
    return Format(Tr("{1} というオプションはありません。--{2} のことですか?"), typed, *near);
  return Format(Tr("{1} というオプションはありません"), typed);
}

}  // namespace

std::string Synopsis(const std::string& usage) {
  std::string out;
  for (size_t at = 0; at < usage.size();) {
    size_t end = usage.find('\n', at);
    if (end == std::string::npos) end = usage.size();
    const std::string line = usage.substr(at, end - at);
    const size_t first = line.find_first_not_of(' ');
    // Kept lines begin with "mrvtool " in the first column or have '[' as their first character
    // after the spaces.
    if (line.rfind("mrvtool ", 0) == 0 || (first != std::string::npos && line[first] == '['))
      out += line + "\n";
    at = end + 1;
  }
  return out;
}

const char* const kExitCodesHelp = TrNoop(
    "終了コード:\n"
    "  0    完了\n"
    "  1    失敗 (理由はメッセージのとおり)\n"
    "  2    使い方の誤り: コマンド、オプションまたは値の誤り\n"
    "  130  キャンセル (Ctrl-C、または質問にキャンセルで答えた)");

std::optional<std::string> NearestName(const std::string& typed,
                                       const std::vector<std::string>& names) {
  std::optional<std::string> best;
  size_t bestDistance = 0;
  for (const std::string& name : names) {
    size_t d = EditDistance(typed, name);
    // The strict comparison lets the earlier name win a tie.
    if (!best || d < bestDistance) {
      best = name;
      bestDistance = d;
    }
  }
  // A third of the typed length, held between 1 and 3: up to five bytes allow one edit, six to
  // eight allow two, longer words three. The last test below turns down a word that would have to
  // be replaced entirely, such as a single wrong letter, and an empty word too.
  const size_t allowed = std::max<size_t>(1, std::min<size_t>(3, typed.size() / 3));
  if (!best || bestDistance > allowed || bestDistance >= typed.size()) return std::nullopt;
  return best;
}

Args::Args(const char* command, const std::vector<std::string>& args,
           std::span<const Option> options) {
  std::vector<Option> all(options.begin(), options.end());
  all.push_back(kHelpOption);
  bool help = false;
  // Parse stops at the first error or at --help, whichever comes first, so the two outcomes cannot
  // meet.
  const std::string error = Parse(args, all, &help);
  if (!error.empty()) {
    exitCode_ = UsageError(command, error);
  } else if (help) {
    PrintCommandHelp(std::cout, command);
    exitCode_ = kExitOk;
  }
}

std::string Args::Parse(const std::vector<std::string>& args, const std::vector<Option>& all,
                        bool* help) {
  std::vector<struct option> longOptions;
  // "-": positionals come back in order, as value 1, whatever POSIXLY_CORRECT
  // says; ":": a missing value is told apart from an unknown option.
  std::string shortOptions = "-:";
  for (size_t i = 0; i < all.size(); ++i) {
    const Option& o = all[i];
    const int has = o.valueName ? required_argument : no_argument;
    // The value is kLongBase plus the index, which lets byValue go straight back to all[i]; a
    // short option comes back as its letter and is searched for.
    longOptions.push_back({o.name, has, nullptr, static_cast<int>(kLongBase + i)});
    if (o.shortName) {
      shortOptions += o.shortName;
      if (o.valueName) shortOptions += ':';
    }
  }
  longOptions.push_back({nullptr, 0, nullptr, 0});

  std::vector<std::string> words = {"mrvtool"};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // getopt_long wants writable char pointers. They point into words, which must not change from
  // here on.
  for (auto& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);

  auto byValue = [&](int value) -> const Option* {
    if (value >= kLongBase && value < kLongBase + static_cast<int>(all.size()))
      return &all[value - kLongBase];
    for (const Option& o : all)
      if (o.shortName && o.shortName == value) return &o;
    return nullptr;
  };
  // The option word at argv[index] as the user typed it, without its value.
  auto typedName = [&](int index) {
    std::string word = index > 0 && index < static_cast<int>(words.size()) ? words[index] : "";
    return word.substr(0, word.find('='));
  };

  // Silences getopt's own messages; the translated ones are returned from here instead.
  opterr = 0;
  optind = 0;  // glibc: start afresh
  const int argc = static_cast<int>(words.size());
  for (;;) {
    const int c = getopt_long(argc, argv.data(), shortOptions.c_str(), longOptions.data(), nullptr);
    if (c == -1) break;
    if (c == 1) {
      positionals_.push_back(optarg);
      continue;
    }
    // After ':' or '?' the option concerned is in optopt: a value from kLongBase up for a known
    // long option, a letter for a short one, 0 for a long name that was not matched.
    const Option* o = byValue(c == ':' || c == '?' ? optopt : c);
    if (c == ':')
      return Format(Tr("{1} には値が必要です"),
                    o ? "--" + std::string(o->name) : typedName(optind - 1));
    // A flag was given a value, as in "--quiet=1".
    if (c == '?' && o && optopt >= kLongBase) return Format(Tr("--{1} は値を取りません"), o->name);
    if (c == '?' && optopt)
      return Format(Tr("{1} というオプションはありません"),
                    std::string("-") + static_cast<char>(optopt));
    // optind has already moved past the word, so the one at fault is at optind - 1.
    if (c == '?') return UnknownLongOption(typedName(optind - 1), all);
    if (!o) return Tr("不明なオプションです");
    if (o == &all.back()) {
      *help = true;  // whatever follows
      // Later words are not looked at, so a mistake after --help is not reported.
      return "";
    }
    // A flag is stored with an empty value so that Has() finds it; a repeated option adds another
    // entry.
    values_.emplace(o->name, o->valueName ? optarg : "");
  }
  // What stands after "--" is left unread by getopt_long and is taken as positionals.
  for (int i = optind; i < argc; ++i) positionals_.push_back(words[i]);
  return "";
}

std::optional<std::string> Args::Value(const std::string& name) const {
  auto range = values_.equal_range(name);
  if (range.first == range.second) return std::nullopt;
  // Equal keys keep the order of insertion, so the last one given wins: "--card A --card B" yields
  // B.
  return std::prev(range.second)->second;
}

std::vector<std::string> Args::Values(const std::string& name) const {
  std::vector<std::string> out;
  auto range = values_.equal_range(name);
  for (auto it = range.first; it != range.second; ++it) out.push_back(it->second);
  return out;
}

int UsageError(const std::string& command, const std::string& message) {
  std::cerr << "mrvtool: " << message << "\n";
  if (const Command* c = FindCommand(command)) {
    std::cerr << Tr("使い方:") << "\n"
              << Synopsis(c->usage)
              << Format(Tr("詳しくは 'mrvtool {1} --help' をご覧ください。"), command) << "\n";
  }
  return kExitUsage;
}

void PrintCommandHelp(std::ostream& out, const std::string& command) {
  // An unknown command prints nothing here, whereas UsageError still prints its message.
  const Command* c = FindCommand(command);
  if (!c) return;
  out << Tr("使い方:") << "\n" << Tr(c->usage) << "\n\n" << Tr("オプション:") << "\n";
  std::vector<Option> all(c->options.begin(), c->options.end());
  all.push_back(kHelpOption);
  size_t width = 0;
  for (const Option& o : all) width = std::max(width, OptionLabel(o).size());
  for (const Option& o : all) {
    std::string label = OptionLabel(o);
    // The widest label gets two spaces after it and shorter ones get more: with width 16, a label
    // of 11 is followed by 7.
    out << "  " << label << std::string(width - label.size() + 2, ' ') << Tr(o.help) << "\n";
  }
  out << "\n" << Tr(kExitCodesHelp) << "\n";
}

}  // namespace mrv::cli
