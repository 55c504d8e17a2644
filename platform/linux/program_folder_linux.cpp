/*
 * Finds the running executable's folder through the /proc/self/exe link, or returns an empty
 * string on error.
 */
#include <filesystem>

#include "platform/program_folder.h"

namespace mrv::platform {

std::string RunningProgramFolder() {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return "";
  return program.parent_path().string();
}

}  // namespace mrv::platform
