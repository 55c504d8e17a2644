#include "gui/app_setup.h"

#include <fontconfig/fontconfig.h>

#include <QFile>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "gui/window_layout.h"
#include "shell/product_settings.h"

// The resources are linked from a static library: they are registered by hand.
static void InitResources() { Q_INIT_RESOURCE(mrvtool); }

namespace mrv::gui {

namespace {
constexpr const char* kFontRules = ":/mrvtool/mrvtool-fonts.conf";
}

bool LoadFontAliases() {
  // The rules travel inside the program, so that an installed and a built
  // copy alike find them; they are added to whatever configuration the
  // user's fontconfig has.
  InitResources();
  QFile rules(QString::fromLatin1(kFontRules));
  if (!rules.open(QIODevice::ReadOnly)) return false;
  const QByteArray text = rules.readAll();
  if (!FcInit()) return false;
  return FcConfigParseAndLoadFromMemory(FcConfigGetCurrent(),
                                        reinterpret_cast<const FcChar8*>(text.constData()),
                                        FcTrue) == FcTrue;
}

QIcon ApplicationIcon() {
  InitResources();
  return QIcon(QStringLiteral(":/mrvtool/mrvtool.png"));
}

void SetUpApplication(QApplication& app) {
  app.setApplicationName(QString::fromUtf8(kApplicationTitle));
  app.setDesktopFileName(QStringLiteral("mrvtool"));
  app.setWindowIcon(ApplicationIcon());
  app.setFont(WindowFont());
  // Qt's own texts (file dialogs, context menus) in Japanese, whatever the
  // user's locale: the program's own texts are Japanese throughout.
  auto* translator = new QTranslator(&app);
  if (translator->load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"),
                       QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    app.installTranslator(translator);
  QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
}

}  // namespace mrv::gui
