#include <iostream>
#include <string>
#include <vector>

#include "cli/args.h"
#include "cli/command.h"

#ifndef MRV_VERSION
#define MRV_VERSION "unknown"
#endif

namespace mrv::cli {

std::vector<Command>& MutableCommands() {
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
         "usage: mrvtool [-h|--help] [-V|--version] [--list-commands] COMMAND [ARGS...]\n\n"
         "commands:\n";
  for (const auto& c : Commands()) out << c.usage << "\n";
  out << "\n'mrvtool COMMAND --help' (or 'mrvtool help COMMAND') shows a command's options.\n\n"
      << kExitCodesHelp << "\n";
}

std::vector<std::string> CommandNames() {
  std::vector<std::string> names;
  for (const auto& c : Commands()) names.push_back(c.name);
  return names;
}

const Command* Find(const std::string& name) {
  for (const auto& c : Commands())
    if (name == c.name) return &c;
  return nullptr;
}

int Unknown(const std::string& what, const std::string& word, const std::vector<std::string>& names,
            const char* prefix) {
  std::cerr << "mrvtool: unknown " << what << " '" << word << "'";
  std::string bare = word.substr(0, word.find('='));
  while (!bare.empty() && bare.front() == '-') bare.erase(0, 1);
  if (auto near = NearestName(bare, names))
    std::cerr << "; did you mean '" << prefix << *near << "'?";
  std::cerr << "\nusage: mrvtool [-h|--help] [-V|--version] COMMAND [ARGS...]\n";
  for (const auto& c : Commands()) std::cerr << Synopsis(c.usage);
  std::cerr << "Try 'mrvtool --help' for more.\n";
  return kExitUsage;
}

}  // namespace
}  // namespace mrv::cli

int main(int argc, char** argv) {
  using namespace mrv::cli;
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) {
    PrintUsage(std::cerr);
    return kExitUsage;
  }
  const std::string& first = args[0];
  if (first == "--help" || first == "-h") {
    PrintUsage(std::cout);
    return kExitOk;
  }
  if (first == "--version" || first == "-V") {
    std::cout << "mrvtool " MRV_VERSION "\n";
    return kExitOk;
  }
  if (first == "--list-commands") {
    for (const auto& c : Commands()) std::cout << c.name << "\n";
    return kExitOk;
  }
  if (first == "help") {
    if (args.size() == 1) {
      PrintUsage(std::cout);
      return kExitOk;
    }
    if (Find(args[1])) {
      PrintCommandHelp(std::cout, args[1]);
      return kExitOk;
    }
    return Unknown("command", args[1], CommandNames(), "");
  }
  if (first.size() > 1 && first[0] == '-') {
    return Unknown("option", first, {"help", "version", "list-commands"}, "--");
  }
  if (const Command* c = Find(first))
    return c->run(std::vector<std::string>(args.begin() + 1, args.end()));
  return Unknown("command", first, CommandNames(), "");
}
