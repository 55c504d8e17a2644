// Shared by the libFuzzer targets: with MRV_FUZZ_SEEDS=DIR set, a target's
// first run writes a few valid inputs into DIR to start its corpus from
// (scripts/fuzz.sh sets it).
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace mrv::fuzzing {

// The seed folder, or "" when no seeds are wanted.
inline std::string SeedFolder() {
  const char* dir = std::getenv("MRV_FUZZ_SEEDS");
  if (!dir || !*dir) return {};
  std::filesystem::create_directories(dir);
  return dir;
}

inline void WriteSeed(const std::string& dir, const std::string& name, std::string_view bytes) {
  std::ofstream(dir + "/" + name, std::ios::binary).write(bytes.data(), bytes.size());
}

// The body of a target's LLVMFuzzerInitialize: writes its seeds when asked.
inline int WriteSeedsIfAsked(void (*writeSeeds)(const std::string& dir)) {
  std::string dir = SeedFolder();
  if (!dir.empty()) writeSeeds(dir);
  return 0;
}

}  // namespace mrv::fuzzing
