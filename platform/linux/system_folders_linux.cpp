/*
 * Finds the temporary and desktop folders from environment variables and the user-dirs file, and
 * reads a one-value policy file. Folder candidates other than the /tmp fallback are checked with
 * IsFolder, which follows links, so a stale setting leads to the next choice instead of an error.
 */
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/system_folders.h"

namespace mrv::platform {
namespace {

bool IsFolder(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string Trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return std::string();
  size_t b = s.find_last_not_of(" \t\r\n");
  return s.substr(a, b - a + 1);
}

}  // namespace

std::string TempFolder() {
  const char* env = std::getenv("TMPDIR");
  std::string dir = (env && IsFolder(env)) ? env : "/tmp";
  if (dir.back() != '/') dir.push_back('/');
  return dir;
}

std::string DesktopFolder() {
  const char* homeEnv = std::getenv("HOME");
  std::string home = homeEnv ? homeEnv : "";
  const char* config = std::getenv("XDG_CONFIG_HOME");
  std::string dirsFile = (config && *config) ? std::string(config) + "/user-dirs.dirs"
                                             : home + "/.config/user-dirs.dirs";
  std::ifstream in(dirsFile);
  std::string line;
  while (std::getline(in, line)) {
    line = Trim(line);
    const std::string key = "XDG_DESKTOP_DIR=";
    if (line.compare(0, key.size(), key) != 0) continue;
    std::string value = line.substr(key.size());
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
      value = value.substr(1, value.size() - 2);
    // With HOME=/home/u, "$HOME/Desk" becomes "/home/u/Desk". The quotes must be off first, or the
    // prefix would not match.
    if (value.compare(0, 5, "$HOME") == 0) value = home + value.substr(5);
    if (IsFolder(value)) return value;
    // The first XDG_DESKTOP_DIR line decides: if its folder is missing, later lines are not tried
    // and ~/Desktop is next.
    break;
  }
  if (!home.empty() && IsFolder(home + "/Desktop")) return home + "/Desktop";
  return std::string();
}

bool ReadUsbWriteProtectPolicy(const std::string& policyFile) {
  std::ifstream in(policyFile);
  if (!in) return false;
  std::stringstream ss;
  ss << in.rdbuf();
  // "1" with a newline passes, while "10" or an empty file does not.
  return Trim(ss.str()) == "1";
}

}  // namespace mrv::platform
