// The application's start-up: the fonts, the translations of Qt's own
// dialogs, the window font and the icon.
#pragma once

#include <QApplication>
#include <QIcon>
#include <string>

namespace mrv::gui {

// Adds the program's fontconfig rules (the window font's face name resolves
// to IPA P Gothic) to the system's configuration. Call before the
// QApplication is made; false when fontconfig refused them.
bool LoadFontAliases();

// Japanese translations of Qt's dialogs, the window font as the default
// font, the icon.
void SetUpApplication(QApplication& app);
QIcon ApplicationIcon();

}  // namespace mrv::gui
