// The product settings fixed at build time: the name shown before the
// version in the mode window's title, the help site (if any) and the name of the site
// that distributes unifont.hex.
#pragma once

namespace mrv {

inline constexpr const char* kApplicationTitle = "mrvtool";
// The help site, set at build time (cmake -DMRV_HELP_SITE=https://host):
// scheme and host, no trailing slash; its pages lie under "/v10/". Empty (the
// default) when the help pages installed with the program are the help.
inline constexpr const char* kHelpSiteAddress = MRV_HELP_SITE;
inline constexpr const char* kFontSiteName = "GNU Unifont";

}  // namespace mrv
