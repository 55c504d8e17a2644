# The Debian package: `cpack -G DEB` in a build tree (scripts/package.sh makes
# a release build for it). The libraries come from the binaries themselves
# (dpkg-shlibdeps); the data the program reads at run time are named here, and
# scripts/packages/runtime.txt lists the same packages for a developer's set-up.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME mrvtool)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "mrvtool developers <maintainers@mrvtool.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "dictionaries and fonts for a mobile phone's offline dictionary viewer")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Converts PDIC dictionary files and texts, EDICT, CC-CEDICT, XDXF files and
workbooks into the viewer's dictionary file (.mrv), BDF fonts and unifont.hex
into its font file (.mvf), and adds them to the viewer's archive on the phone's
microSD card. The desktop application mrvtool-gui (in Japanese) and the
command line mrvtool work over the same core.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Japanese readings (a MeCab dictionary), Chinese readings (libpinyin's
# phrases, Unihan) and the window font; kanjidic2, the tones of libchewing and
# Qt's Japanese dialogs make the results and the windows better.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "mecab-naist-jdic | mecab-ipadic-utf8 | unidic-mecab, libpinyin-data, unicode-data, fonts-ipafont-gothic")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "kanjidic-xml, libchewing3-data, qt6-translations-l10n")
include(CPack)
