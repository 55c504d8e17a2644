/*
 * Holds the command list, chooses the message language and acts on the first argument, which is a
 * program option, "help" or a command name. CommandRegistration constructors append to one shared
 * list, and those of static objects have normally run by the time main() looks a name up. Usage
 * text, suggestions and dispatch all read that list. An unrecognised word ends in a usage error
 * that offers the nearest name when there is one.
 */
#include <iostream>
#include <string>
#include <vector>

#include "cli/args.h"
#include "cli/command.h"
#include "platform/program_folder.h"
#include "platform/translation.h"

#ifndef MRV_VERSION
#define MRV_VERSION "unknown"
#endif

namespace mrv::cli {

std::vector<Command>& MutableCommands() {
  // A function-local static is built on the first call, so registrations from other source files
  // work in whatever order their static objects are initialised. A namespace-scope vector might
  // not exist yet when the first one arrives.
  static std::vector<Command> commands;
  return commands;
}

const std::vector<Command>& Commands() { return MutableCommands(); }

// The Command is copied, but its name, usage and options still point at the registrant's data,
// which must stay alive as long as the list is used. Adding a command can also move the elements,
// so pointers from Find are good only once registration is over.
CommandRegistration::CommandRegistration(const Command& command) {
  MutableCommands().push_back(command);
}

namespace {

void PrintUsage(std::ostream& out) {
  out << "mrvtool: " << Tr("携帯電話のオフライン辞書ビューアー用に辞書とフォントを用意します")
      << "\n\n"
      << Tr("使い方:")
      << " mrvtool [-h|--help] [-V|--version] [--list-commands] COMMAND [ARGS...]\n\n"
      << Tr("コマンド:") << "\n";
  for (const auto& c : Commands()) out << Tr(c.usage) << "\n";
  out << "\n"
      << Tr("コマンドのオプションは 'mrvtool COMMAND --help' (または 'mrvtool help COMMAND') "
            "で表示されます。")
      << "\n\n"
      << Tr(kExitCodesHelp) << "\n";
}

// The English catalogue's files, most likely first: beside the running
// program as installed (share/locale from its bin folder, whatever the
// prefix), then in the build tree it was built in, then under the
// configured prefix.
std::vector<std::string> CatalogueFiles() {
  const std::string tail = "/en/LC_MESSAGES/mrvtool.mo";
  std::vector<std::string> files;
  // An empty folder is skipped, since the joined path would otherwise start at the file system's
  // root.
  if (std::string folder = mrv::platform::RunningProgramFolder(); !folder.empty())
    files.push_back(folder + "/" MRV_LOCALEDIR_FROM_BINDIR + tail);
  files.push_back(MRV_BUILD_LOCALEDIR + tail);
  files.push_back(MRV_INSTALLED_LOCALEDIR + tail);
  return files;
}

std::vector<std::string> CommandNames() {
  std::vector<std::string> names;
  for (const auto& c : Commands()) names.push_back(c.name);
  return names;
}

// The result points into the shared list, or is null when no name matches exactly. If two commands
// share a name, the one registered first wins.
const Command* Find(const std::string& name) {
  for (const auto& c : Commands())
    if (name == c.name) return &c;
  return nullptr;
}

// An unknown command or option of the program; unknown is the message
// without a suggestion, nearby the one with ({1} the word, {2} the name).
int Unknown(const char* unknown, const char* nearby, const std::string& word,
            const std::vector<std::string>& names, const char* prefix) {
  // Only the bare word is compared, because names come without dashes: "--versoin=1" is looked up
  // as "versoin". The message still quotes the word as typed, and prefix puts the dashes back on
  // the suggestion.
  std::string bare = word.substr(0, word.find('='));
  while (!bare.empty() && bare.front() == '-') bare.erase(0, 1);
  if (auto near = NearestName(bare, names))
    std::cerr << "mrvtool: " << Format(nearby, word, prefix + *near) << "\n";
  else
    std::cerr << "mrvtool: " << Format(unknown, word) << "\n";
  std::cerr << Tr("使い方:") << " mrvtool [-h|--help] [-V|--version] COMMAND [ARGS...]\n";
  for (const auto& c : Commands()) std::cerr << Synopsis(c.usage);
  std::cerr << Tr("詳しくは 'mrvtool --help' をご覧ください。") << "\n";
  return kExitUsage;
}

int UnknownCommand(const std::string& word) {
  return Unknown(Tr("'{1}' というコマンドはありません"),
                 Tr("'{1}' というコマンドはありません。'{2}' のことですか?"), word, CommandNames(),
                 "");
}

}  // namespace
}  // namespace mrv::cli

int main(int argc, char** argv) {
  using namespace mrv::cli;
  using mrv::Tr;
  // Before any thread starts: the messages' language is chosen once.
  mrv::SetMessageLanguage(mrv::MessageLanguageFromEnvironment(), CatalogueFiles());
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
  // Tested before the command lookup, so a registered command called "help" would not be reached.
  if (first == "help") {
    if (args.size() == 1) {
      PrintUsage(std::cout);
      return kExitOk;
    }
    if (Find(args[1])) {
      PrintCommandHelp(std::cout, args[1]);
      return kExitOk;
    }
    return UnknownCommand(args[1]);
  }
  // A lone "-" is not treated as an option; it falls through to the command lookup.
  if (first.size() > 1 && first[0] == '-') {
    return Unknown(Tr("'{1}' というオプションはありません"),
                   Tr("'{1}' というオプションはありません。'{2}' のことですか?"), first,
                   {"help", "version", "list-commands"}, "--");
  }
  if (const Command* c = Find(first))
    return c->run(std::vector<std::string>(args.begin() + 1, args.end()));
  return UnknownCommand(first);
}
