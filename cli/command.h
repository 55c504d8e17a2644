// Subcommands of mrvtool. Each subcommand file registers itself with a
// static CommandRegistration; main() dispatches on the first argument.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "cli/args.h"
#include "platform/status.h"

namespace mrv::cli {

// Exit codes.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitCancelled = 130;

// The exit code of an outcome: a usage error is an invalid argument, every
// other failure but a cancel is kExitFailure.
inline int ExitCodeOf(const Status& outcome) {
  switch (outcome.code()) {
    case StatusCode::kOk:
      return kExitOk;
    case StatusCode::kCancelled:
      return kExitCancelled;
    case StatusCode::kInvalidArgument:
      return kExitUsage;
    default:
      return kExitFailure;
  }
}

struct Command {
  const char* name;
  // Its form, lines starting with "mrvtool " (and continuations starting
  // with "["), then indented notes; marked for translation as a whole.
  const char* usage;
  int (*run)(const std::vector<std::string>& args);  // args after the name
  std::span<const Option> options = {};              // for --help; -h/--help is implied
};

struct CommandRegistration {
  explicit CommandRegistration(const Command& command);
};

const std::vector<Command>& Commands();

}  // namespace mrv::cli
