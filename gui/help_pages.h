// Where the mode window's help leads: the page of the help site set at build
// time, or else the page installed with the program.
#pragma once

#include <QString>
#include <QUrl>

#include "shell/mode_dispatcher.h"

namespace mrv::gui {

// The folder of the installed help pages: share/doc/mrvtool/help at the same
// place relative to the program's folder as the install gives it (in a build
// tree, the copy beside the programs' folders).
QString InstalledHelpFolder();

// The help site's page of the option when a site is set, else the file URL
// of the option's page in helpFolder.
QUrl HelpPageUrl(ModeOption option, const QString& helpFolder = InstalledHelpFolder());

// What the mode window's prompt names as the place of the help.
QString HelpPlaceText();

}  // namespace mrv::gui
