// Folders and policies of the system the tool runs on.
#pragma once

#include <string>

namespace mrv::platform {

// The user's temporary folder: $TMPDIR when set and a folder, else /tmp.
// Always ends with "/".
std::string TempFolder();

// The user's desktop folder (XDG_DESKTOP_DIR from the user-dirs file, else
// ~/Desktop), or "" when there is none. Never fails.
std::string DesktopFolder();

// The machine-wide policy that forbids writing to removable storage: the file
// below, written by the administrator, holds "1" (surrounding white space
// ignored) when writing is forbidden. A missing or unreadable file means no.
inline constexpr const char* kUsbWriteProtectPolicyFile = "/etc/mrvtool/usb-write-protect";
bool ReadUsbWriteProtectPolicy(const std::string& policyFile = kUsbWriteProtectPolicyFile);

}  // namespace mrv::platform
