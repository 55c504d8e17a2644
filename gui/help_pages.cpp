/*
 * Finds an option's help page and the words that name its place; a non-empty kHelpSiteAddress
 * selects the site in both, an empty one the local page.
 */
#include "gui/help_pages.h"

#include <QCoreApplication>
#include <QDir>

#include "shell/product_settings.h"

namespace mrv::gui {

// The application object must exist first, as applicationDirPath() depends on it. That goes for
// HelpPageUrl too when its folder is left to the default.
QString InstalledHelpFolder() {
  // Relative to the program, so that any prefix (and the build tree) works.
  return QDir::cleanPath(QCoreApplication::applicationDirPath() + QLatin1Char('/') +
                         QStringLiteral(MRV_HELP_FROM_BINDIR));
}

QUrl HelpPageUrl(ModeOption option, const QString& helpFolder) {
  const std::string site = kHelpSiteAddress;
  if (!site.empty()) return QUrl(QString::fromStdString(HelpPageAddress(site, option)));
  return QUrl::fromLocalFile(helpFolder + QLatin1Char('/') +
                             QString::fromUtf8(HelpPageOfOption(option)) + QStringLiteral(".html"));
}

QString HelpPlaceText() {
  const std::string site = kHelpSiteAddress;
  if (!site.empty()) return QString::fromStdString(site);
  return QStringLiteral("下のボタンの説明ページ");
}

}  // namespace mrv::gui
