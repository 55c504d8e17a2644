// The product settings fixed at build time: the name shown before the
// version in the mode window's title, the help site and the name of the site
// that distributes unifont.hex.
#pragma once

namespace mrv {

inline constexpr const char* kApplicationTitle = "mrvtool";
// Scheme and host, no trailing slash; the help pages lie under "/v10/".
inline constexpr const char* kHelpSiteAddress = "https://mrvtool.example.org";
inline constexpr const char* kFontSiteName = "GNU Unifont";

}  // namespace mrv
