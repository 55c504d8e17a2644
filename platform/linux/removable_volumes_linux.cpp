/*
 * Finds removable volumes by joining two sources: the mount table, which gives a device number and
 * a mount point per line, and the sysfs tree, which shows what that device is attached to.
 * ListRemovableVolumes parses the table, keeps one mount per point and accepts it by its path or
 * by its device. Failed look-ups come back as empty strings or false, so missing data counts
 * against a mount instead of raising an error.
 */
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/removable_volumes.h"

namespace mrv::platform {
namespace {

struct Mount {
  unsigned major = 0;
  unsigned minor = 0;
  std::string mountPoint;
};

// Mount points escape space, tab, newline and backslash as \ooo.
std::string Unescape(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    // The first digit stops at 3 so that the value fits in a byte. "\040" gives 0*64 + 4*8 + 0 =
    // 32, a space; a backslash without three such digits after it is copied as it stands.
    if (s[i] == '\\' && i + 3 < s.size() && s[i + 1] >= '0' && s[i + 1] <= '3' && s[i + 2] >= '0' &&
        s[i + 2] <= '7' && s[i + 3] >= '0' && s[i + 3] <= '7') {
      out.push_back(
          static_cast<char>((s[i + 1] - '0') * 64 + (s[i + 2] - '0') * 8 + (s[i + 3] - '0')));
      i += 3;
    } else {
      out.push_back(s[i]);
    }
  }
  return out;
}

std::vector<Mount> ParseMountInfo(const std::string& path) {
  std::vector<Mount> mounts;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    // id parent major:minor root mount-point options ...
    std::istringstream fields(line);
    std::string id, parent, device, root, mountPoint;
    if (!(fields >> id >> parent >> device >> root >> mountPoint)) continue;
    Mount m;
    size_t colon = device.find(':');
    if (colon == std::string::npos) continue;
    try {
      m.major = static_cast<unsigned>(std::stoul(device.substr(0, colon)));
      m.minor = static_cast<unsigned>(std::stoul(device.substr(colon + 1)));
    } catch (...) {
      continue;
    }
    m.mountPoint = Unescape(mountPoint);
    if (m.mountPoint.empty() || m.mountPoint[0] != '/') continue;
    mounts.push_back(m);
  }
  return mounts;
}

std::string ReadSmallFile(const std::string& path) {
  std::ifstream in(path);
  std::string value;
  // getline drops the newline, so callers can compare with "1" directly; a file that cannot be
  // opened gives an empty string.
  std::getline(in, value);
  return value;
}

bool Exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

std::string Parent(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos || slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string LinkBaseName(const std::string& link) {
  char target[PATH_MAX];
  // readlink adds no terminating NUL, so the length comes from its result. A link to
  // "../../bus/usb" gives "usb".
  ssize_t n = ::readlink(link.c_str(), target, sizeof target - 1);
  if (n <= 0) return std::string();
  std::string t(target, static_cast<size_t>(n));
  size_t slash = t.find_last_of('/');
  return slash == std::string::npos ? t : t.substr(slash + 1);
}

bool IsRemovableBlockDevice(const std::string& sysfsRoot, unsigned major, unsigned minor) {
  std::string link =
      sysfsRoot + "/dev/block/" + std::to_string(major) + ":" + std::to_string(minor);
  char resolved[PATH_MAX];
  if (!::realpath(link.c_str(), resolved)) return false;
  std::string device = resolved;
  char rootResolved[PATH_MAX];
  // The device path is resolved, so the root must be too, or the prefix test in the loop would
  // fail when sysfsRoot itself goes through a link.
  std::string top = ::realpath(sysfsRoot.c_str(), rootResolved) ? rootResolved : sysfsRoot;

  if (ReadSmallFile(device + "/removable") == "1") return true;
  if (Exists(device + "/partition") && ReadSmallFile(Parent(device) + "/removable") == "1")
    return true;
  // A card reader on USB, or the card slot itself, is somewhere up the
  // device's chain of parents.
  for (std::string dir = device; dir.size() > top.size() && dir.compare(0, top.size(), top) == 0;
       dir = Parent(dir)) {
    std::string bus = LinkBaseName(dir + "/subsystem");
    if (bus == "usb" || bus == "mmc") return true;
  }
  return false;
}

bool UnderAutomounter(const std::string& mountPoint) {
  return mountPoint.rfind("/media/", 0) == 0 || mountPoint.rfind("/run/media/", 0) == 0;
}

}  // namespace

std::vector<std::string> ListRemovableVolumes(const VolumeTables& tables) {
  // A later mount on the same point hides the earlier one.
  std::map<std::string, Mount> visible;
  for (const Mount& m : ParseMountInfo(tables.mountInfoPath)) visible[m.mountPoint] = m;

  std::vector<std::string> roots;
  for (const auto& [point, m] : visible) {
    if (point == "/") continue;
    // The path test comes first, so an automounted volume needs no sysfs entry. Major 0 marks
    // mounts without a block device number of their own, such as tmpfs.
    bool removable = UnderAutomounter(point) ||
                     (m.major != 0 && IsRemovableBlockDevice(tables.sysfsRoot, m.major, m.minor));
    if (removable) roots.push_back(point.back() == '/' ? point : point + "/");
  }
  // The added slash can change the map's order: "/media/a" sorts before "/media/a b", but
  // "/media/a/" sorts after "/media/a b/", since a space is below a slash.
  std::sort(roots.begin(), roots.end());
  return roots;
}

}  // namespace mrv::platform
