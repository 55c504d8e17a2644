// mrvtool-gui: the desktop front end. It takes no arguments and opens the
// mode window; the program ends when that window closes.
#include <QApplication>

#include "gui/app_setup.h"
#include "gui/mode_window.h"

int main(int argc, char** argv) {
  mrv::gui::LoadFontAliases();
  QApplication app(argc, argv);
  mrv::gui::SetUpApplication(app);
  mrv::gui::ModeWindow window;
  window.show();
  return app.exec();
}
