// The command line of one command, parsed with getopt_long as GNU tools do:
// "--name value", "--name=value", a unique prefix of a long name, "-x value",
// "-xvalue", grouped flags ("-qy"), "--" ending the options and "-" as a
// positional. Every command also takes -h/--help.
#pragma once

#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace mrv::cli {

// One option a command takes.
struct Option {
  const char* name;       // the long name, without "--"
  char shortName;         // 0 when the option has no short form
  const char* valueName;  // the value's name in the help; nullptr for a flag
  const char* help;       // one line for --help
};

class Args {
 public:
  // Parses the words after the command's name. A wrong option, or --help,
  // ends the command: the usage error (with the command's usage, exit 2) or
  // the help (on stdout, exit 0) is printed here and done() is true.
  Args(const char* command, const std::vector<std::string>& args, std::span<const Option> options);

  // True when the command must return exitCode() at once.
  bool done() const { return exitCode_.has_value(); }
  int exitCode() const { return exitCode_.value_or(0); }

  const std::vector<std::string>& positionals() const { return positionals_; }
  bool Has(const std::string& name) const { return values_.count(name) > 0; }
  std::optional<std::string> Value(const std::string& name) const;
  // Every value given for a repeatable option.
  std::vector<std::string> Values(const std::string& name) const;

 private:
  // The parse; a usage error's message, or "".
  std::string Parse(const std::vector<std::string>& args, const std::vector<Option>& all,
                    bool* help);

  std::multimap<std::string, std::string> values_;
  std::vector<std::string> positionals_;
  std::optional<int> exitCode_;
};

// Prints "mrvtool: message" and the usage lines of the command to stderr;
// returns kExitUsage.
int UsageError(const std::string& command, const std::string& message);

// The lines of a command's usage that show its form ("mrvtool ..." and
// their continuations), without the notes.
std::string Synopsis(const std::string& usage);

// The help of a command: its usage, its options and the exit codes.
void PrintCommandHelp(std::ostream& out, const std::string& command);

// The lines of the exit codes, for every --help.
extern const char* const kExitCodesHelp;

// The nearest of names to typed, for "did you mean": nullopt when none is
// close enough to be what the user meant (a few edits, fewer than the
// word's length).
std::optional<std::string> NearestName(const std::string& typed,
                                       const std::vector<std::string>& names);

}  // namespace mrv::cli
