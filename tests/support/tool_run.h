// Runs the built mrvtool as a user does, from a shell in a given folder,
// with standard input from /dev/null. For the test binaries, which know the
// tool's path (MRV_TOOL_PATH).
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/support/text_import_support.h"

namespace mrv::testing {

struct ToolRun {
  int exitCode = -1;
  std::string out, err;  // standard output and error
};

// The locale the tool runs in: the variables set, after every locale
// variable of the test's own environment has been taken away.
inline constexpr const char* kJapaneseLocale = "LANG=ja_JP.UTF-8";
inline constexpr const char* kCLocale = "LANG=C";

// args: the words after "mrvtool", as a shell takes them (quotes included);
// input: the file standard input reads; locale: as above, Japanese (the
// program's own texts) unless a test asks for another.
inline ToolRun RunTool(const std::string& folder, const std::string& args,
                       const std::string& input = "/dev/null",
                       const std::string& locale = kJapaneseLocale) {
  const std::string outPath = folder + ".stdout", errPath = folder + ".stderr";
  const std::string command =
      "cd '" + folder + "' && env -u LC_ALL -u LC_MESSAGES -u LANGUAGE -u LANG " + locale +
      " '" MRV_TOOL_PATH "' " + args + " >'" + outPath + "' 2>'" + errPath + "' <'" + input + "'";
  const int status = std::system(command.c_str());
  ToolRun run;
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = ReadFileBytes(outPath);
  run.err = ReadFileBytes(errPath);
  std::remove(outPath.c_str());
  std::remove(errPath.c_str());
  return run;
}

}  // namespace mrv::testing
