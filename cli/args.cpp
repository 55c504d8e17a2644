/*
 * Sorts command-line words into positionals and named options in a single pass, made by the
 * constructor, which stops at the first error. What was parsed before the error is kept, so
 * callers check ok() before they use the options. UsageError reports such an error with the
 * command's usage text.
 */
#include "cli/args.h"

#include <iostream>

#include "cli/command.h"

namespace mrv::cli {

Args::Args(const std::vector<std::string>& args, const std::set<std::string>& valueOptions,
           const std::set<std::string>& flagOptions) {
  bool onlyPositionals = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // A lone "-" or a word such as "-x" is a positional too, since only two dashes start an
    // option.
    if (onlyPositionals || a.size() < 2 || a.compare(0, 2, "--") != 0) {
      positionals_.push_back(a);
      continue;
    }
    if (a == "--") {
      onlyPositionals = true;
      continue;
    }
    std::string name = a.substr(2);
    std::optional<std::string> value;
    size_t eq = name.find('=');
    if (eq != std::string::npos) {
      value = name.substr(eq + 1);
      name = name.substr(0, eq);
    }
    if (valueOptions.count(name)) {
      if (!value) {
        if (i + 1 >= args.size()) {
          error_ = "--" + name + " needs a value";
          return;
        }
        value = args[++i];
      }
      values_.emplace(name, *value);
    } else if (flagOptions.count(name) && !value) {
      // Only the bare form gets here; a flag with a value, such as --yes=1, is reported as
      // unknown.
      values_.emplace(name, "");
    } else {
      error_ = "unknown option --" + name;
      return;
    }
  }
}

std::optional<std::string> Args::Value(const std::string& name) const {
  auto range = values_.equal_range(name);
  if (range.first == range.second) return std::nullopt;
  // A multimap keeps equal keys in insertion order, so the last value given wins: --card a --card
  // b yields b.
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
  for (const auto& c : Commands())
    if (command == c.name) std::cerr << "usage:\n" << c.usage << "\n";
  return kExitUsage;
}

}  // namespace mrv::cli
