#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "platform/removable_volumes.h"
#include "sdcard/sd_bind.h"
#include "tests/sdcard/temp_tree.h"

namespace mrv {
namespace {

using cardtest::TempTree;

// A fake device tree: each disk lives under devices/<path>, /dev/block/M:m
// links to it, and bus links name the subsystem the way the kernel does.
class FakeSysfs {
 public:
  explicit FakeSysfs(const TempTree& tree) : tree_(tree) {
    tree_.Folder("sys/dev/block");
    tree_.Folder("sys/bus/usb");
    tree_.Folder("sys/bus/mmc");
    tree_.Folder("sys/bus/pci");
  }
  // Adds the block device at devices/<devicePath>, a disk or a partition of
  // the disk in its parent folder.
  void Device(const std::string& devicePath, const std::string& majorMinor,
              const std::string& removable = "0", bool partition = false) {
    std::string dir = tree_.Folder("sys/devices/" + devicePath);
    tree_.File("sys/devices/" + devicePath + "/removable", removable + "\n");
    if (partition) tree_.File("sys/devices/" + devicePath + "/partition", "1\n");
    std::filesystem::create_directory_symlink(dir, tree_.Path("sys/dev/block/" + majorMinor));
  }
  void Bus(const std::string& devicePath, const std::string& bus) {
    tree_.Folder("sys/devices/" + devicePath);
    std::filesystem::create_directory_symlink(
        tree_.Path("sys/bus/" + bus), tree_.Path("sys/devices/" + devicePath + "/subsystem"));
  }

 private:
  const TempTree& tree_;
};

std::string MountLine(int id, const std::string& majorMinor, const std::string& mountPoint,
                      const std::string& fsType) {
  return std::to_string(id) + " 1 " + majorMinor + " / " + mountPoint + " rw,relatime shared:1 - " +
         fsType + " /dev/x rw\n";
}

TEST(RemovableVolumesTest, CountsCardReadersSlotsAndAutomountsOnly) {
  TempTree tree;
  FakeSysfs sys(tree);
  // A SATA disk with the root and a data partition: fixed.
  sys.Device("pci0/ata1/host0/block/sda", "8:0");
  sys.Device("pci0/ata1/host0/block/sda/sda1", "8:1", "0", true);
  sys.Device("pci0/ata1/host0/block/sda/sda2", "8:2", "0", true);
  sys.Bus("pci0", "pci");
  // A USB card reader: the partition's disk is on the USB bus but not
  // marked removable.
  sys.Device("pci0/usb1/1-1/1-1:1.0/host6/block/sdb", "8:16");
  sys.Device("pci0/usb1/1-1/1-1:1.0/host6/block/sdb/sdb1", "8:17", "0", true);
  sys.Bus("pci0/usb1/1-1", "usb");
  // The laptop's card slot.
  sys.Device("platform/mmc_host/mmc0/mmc0:0001/block/mmcblk0", "179:0");
  sys.Bus("platform/mmc_host/mmc0/mmc0:0001", "mmc");
  // A disk marked removable on an unknown bus, partitioned.
  sys.Device("pci0/other/block/sdc", "8:32", "1");
  sys.Device("pci0/other/block/sdc/sdc1", "8:33", "0", true);
  // A loop device with an image.
  sys.Device("virtual/block/loop0", "7:0");

  std::string table = MountLine(20, "8:1", "/", "ext4") + MountLine(21, "8:2", "/home", "ext4") +
                      MountLine(22, "8:17", "/mnt/reader\\040one", "vfat") +
                      MountLine(23, "179:0", "/srv/slot", "exfat") +
                      MountLine(24, "8:33", "/mnt/sdc", "vfat") +
                      MountLine(25, "7:0", "/mnt/image", "vfat") +
                      MountLine(26, "0:50", "/media/u/PHONE", "fuseblk") +
                      MountLine(27, "0:51", "/run/media/u/CARD", "fuse.exfat") +
                      MountLine(28, "0:22", "/proc", "proc") +
                      MountLine(29, "0:30", "/tmp/fusefat", "fuse.fusefat");
  tree.File("mountinfo", table);

  platform::VolumeTables tables{tree.Path("mountinfo"), tree.Path("sys")};
  EXPECT_EQ(platform::ListRemovableVolumes(tables),
            (std::vector<std::string>{"/media/u/PHONE/", "/mnt/reader one/", "/mnt/sdc/",
                                      "/run/media/u/CARD/", "/srv/slot/"}));
}

TEST(RemovableVolumesTest, MountOverAMountHidesIt) {
  TempTree tree;
  FakeSysfs sys(tree);
  sys.Device("pci0/usb1/block/sdb", "8:16", "1");
  sys.Device("pci0/ata1/block/sda", "8:0");
  tree.File("mountinfo",
            MountLine(30, "8:16", "/mnt/x", "vfat") + MountLine(31, "8:0", "/mnt/x", "ext4"));
  EXPECT_TRUE(platform::ListRemovableVolumes({tree.Path("mountinfo"), tree.Path("sys")}).empty());
  EXPECT_TRUE(
      platform::ListRemovableVolumes({tree.Path("no-such-table"), tree.Path("sys")}).empty());
}

std::vector<std::string> Sorted(std::vector<std::string> v) {
  std::sort(v.begin(), v.end());
  return v;
}

TEST(ManagementFolderSearchTest, FindsEveryFolderWithTheFileAtAnyDepth) {
  TempTree tree;
  std::string e = tree.Folder("E");
  std::string f = tree.Folder("F");
  tree.File("E/SD_BIND/KVMFAF.MAF", "");
  tree.File("E/SD_BIND/a/b/c/d/kvmfaf.maf", "");
  tree.File("E/SD_BIND/a/other.txt", "");
  tree.File("E/SD_BIND/.hidden/KVMFAF.MAF", "");
  tree.File("E/SD_BIND/x/KVMFAF.MAF/KVMFAF.MAF", "");  // a folder of that name is no file
  tree.File("F/sd_bind/app/KVMFAF.MAF", "");
  tree.File("G/SD_BIND/app/KVMFAF.MAF", "");  // not a removable root
  std::string missing = tree.Path("H");       // a reader without a card

  std::vector<std::string> found = FindManagementFolders({e, missing, f});
  ASSERT_EQ(found.size(), 4u);
  // Drives in the order given, a folder before the folders below it.
  EXPECT_EQ(found[0], e + "SD_BIND/");
  EXPECT_EQ(Sorted({found[1], found[2]}),
            Sorted({e + "SD_BIND/a/b/c/d/", e + "SD_BIND/x/KVMFAF.MAF/"}));
  EXPECT_EQ(found[3], f + "sd_bind/app/");
}

TEST(ManagementFolderSearchTest, HiddenBindFolderAndUnlistableFoldersArePassedOver) {
  TempTree tree;
  std::string e = tree.Folder("E");
  tree.File("E/.SD_BIND/KVMFAF.MAF", "");
  EXPECT_TRUE(FindManagementFolders({e}).empty());

  tree.File("E/SD_BIND/locked/KVMFAF.MAF", "");
  tree.File("E/SD_BIND/open/KVMFAF.MAF", "");
  std::filesystem::permissions(tree.Path("E/SD_BIND/locked"), std::filesystem::perms::none);
  std::vector<std::string> found = FindManagementFolders({e});
  if (::geteuid() == 0) {
    EXPECT_EQ(found.size(), 2u);  // root lists it anyway
  } else {
    EXPECT_EQ(found, std::vector<std::string>{e + "SD_BIND/open/"});
  }
}

TEST(ManagementFolderSearchTest, LinksAreNeverFollowed) {
  // A link named SD_BIND may point anywhere, a folder elsewhere on the
  // machine or the card's own root: the search (and so the archive it
  // leads an add to) stays on the card's real folders.
  TempTree tree;
  std::string e = tree.Folder("E");
  std::string elsewhere = tree.Folder("home/SD_BIND");
  tree.File("home/SD_BIND/KVMFAF.MAF", "");
  std::filesystem::create_directory_symlink(tree.Path("home/SD_BIND"), tree.Path("E/SD_BIND"));
  EXPECT_TRUE(FindManagementFolders({e}).empty());

  std::string f = tree.Folder("F");
  tree.File("F/SD_BIND/app/KVMFAF.MAF", "");
  std::filesystem::create_directory_symlink(f, tree.Path("F/SD_BIND/up"));
  EXPECT_EQ(FindManagementFolders({f}), std::vector<std::string>{f + "SD_BIND/app/"});
}

TEST(ManagementTextTest, TextFromTheThirdByte) {
  struct Case {
    const char* what;
    std::optional<std::string> bytes;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"missing file", std::nullopt, ""},
      {"two bytes", std::string("\xFF\xFE", 2), ""},
      {"mark and text with tabs",
       std::string("\xFF\xFE"
                   "2\0"
                   "0\0"
                   "\t\0"
                   "V\0"
                   "\t\0"
                   "h\0",
                   14),
       "20\tV\th"},
      {"odd last byte ignored",
       std::string("\xFF\xFE"
                   "A\0"
                   "B",
                   5),
       "A"},
      {"Japanese text", std::string("\0\0\x9E\x8F\xF8\x66", 6), "\xE8\xBE\x9E\xE6\x9B\xB8"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempTree tree;
    std::string folder = tree.Folder("SD_BIND/app");
    if (c.bytes) tree.File("SD_BIND/app/KVMFAF.MAF", *c.bytes);
    EXPECT_EQ(ReadManagementText(folder), c.text);
  }
}

}  // namespace
}  // namespace mrv
