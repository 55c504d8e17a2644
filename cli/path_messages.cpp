/*
 * Adds a second line to a refused path check's message, with the path in printable form and, where
 * the file system gives one, a reason; an accepted check passes through unchanged.
 */
#include "cli/path_messages.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/path_checks.h"
#include "platform/translation.h"
#include "shell/printable_text.h"

namespace mrv::cli {

std::string WithCheckedPath(const std::string& message, const std::string& path) {
  std::string line = PrintableText(path);
  // The error_code overload does not throw on a failed lookup, so a missing file just leaves the
  // path alone on the line.
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  if (std::filesystem::is_directory(status)) {
    line += Tr(": フォルダです (ファイルを指定してください)");
  } else if (std::filesystem::exists(status)) {
    // Cleared so that a value left by an earlier call is not reported as this fopen's reason.
    errno = 0;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
      std::fclose(f);
    } else if (errno != 0) {
      line += std::string(": ") + std::strerror(errno);
    }
  }
  return message + "\r\n" + line;
}

Status CheckPathForCommandLine(const std::string& path, bool input) {
  Status check = CheckFilePath(path, input);
  if (check.ok()) return check;
  return Status::Error(check.code(), WithCheckedPath(check.message(), path));
}

}  // namespace mrv::cli
