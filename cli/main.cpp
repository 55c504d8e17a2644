/*
 * Collects the subcommands and runs the one named by the first argument. Registration objects in
 * the command files fill one shared list before main starts; main then searches it and passes on
 * the remaining arguments. Help exits with 0, a missing or unknown command with the usage code.
 */
#include <iostream>
#include <string>
#include <vector>

#include "cli/command.h"

namespace mrv::cli {

std::vector<Command>& MutableCommands() {
  // Being local, the list is created on first use, so registrations may run in any order across
  // files.
  static std::vector<Command> commands;
  return commands;
}

const std::vector<Command>& Commands() { return MutableCommands(); }

CommandRegistration::CommandRegistration(const Command& command) {
  MutableCommands().push_back(command);
}

namespace {

void PrintUsage(std::ostream& out) {
  out << "mrvtool: prepares dictionaries and fonts for the phone's offline dictionary viewer\n\n"
         "usage:\n";
  for (const auto& c : Commands()) out << c.usage << "\n";
}

}  // namespace
}  // namespace mrv::cli

int main(int argc, char** argv) {
  using namespace mrv::cli;
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    PrintUsage(args.empty() ? std::cerr : std::cout);
    return args.empty() ? kExitUsage : kExitOk;
  }
  for (const auto& c : Commands()) {
    if (args[0] == c.name) return c.run(std::vector<std::string>(args.begin() + 1, args.end()));
  }
  std::cerr << "mrvtool: unknown command '" << args[0] << "'\n";
  PrintUsage(std::cerr);
  return kExitUsage;
}
