// A small option parser: "--name value", "--name=value" and flags, with the
// remaining words as positionals. Unknown options are an error.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace mrv::cli {

class Args {
 public:
  // valueOptions take a value; flagOptions do not. Names without "--".
  Args(const std::vector<std::string>& args, const std::set<std::string>& valueOptions,
       const std::set<std::string>& flagOptions);

  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  const std::vector<std::string>& positionals() const { return positionals_; }
  bool Has(const std::string& name) const { return values_.count(name) > 0; }
  std::optional<std::string> Value(const std::string& name) const;
  // Every value given for a repeatable option.
  std::vector<std::string> Values(const std::string& name) const;

 private:
  std::multimap<std::string, std::string> values_;
  std::vector<std::string> positionals_;
  std::string error_;
};

// Prints "mrvtool: message" and the usage lines of the command to stderr;
// returns kExitUsage.
int UsageError(const std::string& command, const std::string& message);

}  // namespace mrv::cli
