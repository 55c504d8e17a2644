// libFuzzer target: a card's folder tree built from the input, searched for
// management folders, whose management files are then read. The search must
// end (links are never followed, so a link back up makes no loop), return
// each folder once, only folders below SD_BIND that hold a management file,
// a folder before its subfolders; reading a management file must give its
// text from the third byte on, whatever the bytes.
//
// Input: the number of commands (first byte, at most 64), the commands, two
// bytes each, then the bytes of the management files. A command's first
// byte says what to make (folder, file, link to the top, descend, go back
// up); its second byte which name, from names that matter to the search.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "fuzz/fuzz_seeds.h"
#include "platform/ascii.h"
#include "sdcard/sd_bind.h"

namespace fs = std::filesystem;

namespace {

const char* const kNames[] = {"SD_BIND",    "sd_bind", "Sd_Bind",     "KVMFAF.MAF", "kvmfaf.maf",
                              "KVMFAF.ARF", ".hidden", ".KVMFAF.MAF", "APP",        "x"};
constexpr size_t kNameCount = sizeof kNames / sizeof kNames[0];
constexpr size_t kMaxCommands = 64;
constexpr size_t kMaxDepth = 12;

fs::path g_root;

void WriteSeeds(const std::string& dir) {
  // SD_BIND/APP/KVMFAF.MAF with a tab-separated text; a second copy one
  // level deeper; a link back up; a hidden management file.
  std::string seed = {11, 0, 0, 2, 8, 0, 3, 0, 5, 2, 9, 0, 4, 3, 0, 3, 0, 1, 6, 4, 0, 0, 7};
  seed += std::string("\xFF\xFE", 2);
  for (char c : std::string("2024/01/01\tviewer\thttp://example")) seed += std::string{c, 0};
  mrv::fuzzing::WriteSeed(dir, "tree", seed);
  mrv::fuzzing::WriteSeed(dir, "bare", std::string{3, 0, 0, 2, 0, 1, 3});
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const char* shm = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
  g_root = fs::path(shm) / ("mrv-card-fuzz-" + std::to_string(::getpid()));
  return mrv::fuzzing::WriteSeedsIfAsked(WriteSeeds);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::error_code ec;
  fs::remove_all(g_root, ec);
  fs::create_directories(g_root);
  if (size < 1) return 0;
  size_t commands = std::min({size_t{data[0]}, kMaxCommands, (size - 1) / 2});
  const uint8_t* command = data + 1;
  std::string fileBytes(reinterpret_cast<const char*>(command) + commands * 2,
                        size - 1 - commands * 2);
  std::vector<fs::path> stack = {g_root};
  for (size_t i = 0; i < commands; ++i) {
    uint8_t op = command[2 * i] % 5;
    const char* name = kNames[command[2 * i + 1] % kNameCount];
    fs::path here = stack.back(), target = here / name;
    switch (op) {
      case 0:  // a folder
        fs::create_directory(target, ec);
        break;
      case 1:  // a file holding the rest of the input
        if (!fs::exists(target, ec)) std::ofstream(target, std::ios::binary) << fileBytes;
        break;
      case 2:  // into the named folder
        if (fs::is_directory(target, ec) && !fs::is_symlink(target, ec) && stack.size() < kMaxDepth)
          stack.push_back(target);
        break;
      case 3:  // back up
        if (stack.size() > 1) stack.pop_back();
        break;
      case 4:  // a link to the root: a loop for a search that follows links
        fs::create_directory_symlink(g_root, target, ec);
        break;
    }
  }

  std::vector<std::string> found = mrv::FindManagementFolders({g_root.string()});
  std::set<std::string> unique(found.begin(), found.end());
  if (unique.size() != found.size()) std::abort();
  std::vector<std::string> binds = mrv::ListBindFolders({g_root.string()});
  if (binds.size() > 1) std::abort();
  for (size_t i = 0; i < found.size(); ++i) {
    const std::string& folder = found[i];
    if (folder.empty() || folder.back() != '/') std::abort();
    if (binds.empty() || folder.compare(0, binds[0].size(), binds[0]) != 0) std::abort();
    if (fs::is_symlink(fs::path(folder).parent_path(), ec)) std::abort();
    // A folder comes before the folders below it.
    for (size_t j = 0; j < i; ++j)
      if (found[j].size() > folder.size() && found[j].compare(0, folder.size(), folder) == 0)
        std::abort();
    bool holds = false;
    for (const auto& e : fs::directory_iterator(folder, ec)) {
      const std::string n = mrv::platform::AsciiUpper(e.path().filename().string());
      // Links are not followed: a link of that name is no folder to the search.
      if (n == "KVMFAF.MAF" && e.symlink_status().type() != fs::file_type::directory) holds = true;
    }
    if (!holds) std::abort();
    std::string text = mrv::ReadManagementText(folder);
    if (text.size() > fileBytes.size() * 3) std::abort();
    // Where the file is there under its own name and holds ASCII only, the
    // text is exactly its characters from the third byte on.
    if (fs::is_regular_file(fs::path(folder) / "KVMFAF.MAF", ec) && fileBytes.size() >= 3) {
      std::string ascii;
      bool plain = true;
      for (size_t k = 2; k + 1 < fileBytes.size(); k += 2) {
        uint8_t lo = fileBytes[k], hi = fileBytes[k + 1];
        if (hi != 0 || lo >= 0x80) plain = false;
        ascii.push_back(static_cast<char>(lo));
      }
      if (plain && text != ascii) std::abort();
    }
  }
  fs::remove_all(g_root, ec);
  return 0;
}
