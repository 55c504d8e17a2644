#include "gui/app_setup.h"

#include <fontconfig/fontconfig.h>

#include <QFile>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <cstring>

#include "gui/window_layout.h"
#include "shell/product_settings.h"

// The resources are linked from a static library: they are registered by hand.
static void InitResources() { Q_INIT_RESOURCE(mrvtool); }

namespace mrv::gui {

namespace {
constexpr const char* kFontRules = ":/mrvtool/mrvtool-fonts.conf";

// Texts of Qt's that its Japanese catalogue lacks: the file dialog's types,
// whose context Qt 6 renamed after the catalogue was made.
struct QtText {
  const char* context;
  const char* source;
  const char* japanese;
};
constexpr QtText kMissingQtTexts[] = {
    {"QAbstractFileIconProvider", "Folder", "フォルダー"},
    {"QAbstractFileIconProvider", "Drive", "ドライブ"},
    {"QAbstractFileIconProvider", "Shortcut", "ショートカット"},
    {"QAbstractFileIconProvider", "Unknown", "不明"},
};

class MissingQtTexts : public QTranslator {
 public:
  using QTranslator::QTranslator;
  bool isEmpty() const override { return false; }
  QString translate(const char* context, const char* sourceText, const char* /*disambiguation*/,
                    int /*n*/) const override {
    if (!context || !sourceText) return QString();
    for (const QtText& t : kMissingQtTexts)
      if (std::strcmp(context, t.context) == 0 && std::strcmp(sourceText, t.source) == 0)
        return QString::fromUtf8(t.japanese);
    return QString();
  }
};

}  // namespace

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
  app.installTranslator(new MissingQtTexts(&app));
  QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
}

}  // namespace mrv::gui
