// The removable volumes mounted on this machine: the card slots and USB card
// readers whose cards the tool may write to.
#pragma once

#include <string>
#include <vector>

namespace mrv::platform {

// Where the system describes its mounts and devices. Tests point these at a
// fake mount table and a fake device tree.
struct VolumeTables {
  std::string mountInfoPath = "/proc/self/mountinfo";
  std::string sysfsRoot = "/sys";
};

// Mount points of the removable volumes, each ending in "/", in byte order of
// the mount point. A mount counts as removable when its block device, or the
// disk the device is a partition of, is marked removable or sits on the USB
// or MMC bus, or when the desktop's automounter put it under /media or
// /run/media. The root file system is never listed. An unreadable mount table
// gives an empty list.
std::vector<std::string> ListRemovableVolumes(const VolumeTables& tables = VolumeTables());

}  // namespace mrv::platform
