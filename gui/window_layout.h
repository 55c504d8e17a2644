// Windows laid out from tables: each window's file lists its controls (name,
// kind, place in twips, text) in the window's control order, and these
// helpers make the widgets from the table. The control order is also the Tab
// order. Twips become pixels at 15 twips a pixel; Qt scales pixels on
// high-DPI screens.
#pragma once

#include <QFont>
#include <QLabel>
#include <QRect>
#include <QString>
#include <QWidget>
#include <span>
#include <string_view>

namespace mrv::gui {

enum class ControlKind {
  kLabel,          // plain text
  kBorderedLabel,  // a frame or fill of a progress bar
  kOption,         // one of the window's option buttons (one group)
  kCheckBox,
  kComboBox,  // editable
  kListBox,
  kButton,
};

struct ControlSpec {
  const char* name;
  ControlKind kind;
  int left, top, width, height;  // twips; width and height 0: sized to its text
  const char* text;              // nullptr: set when the window opens
};

inline constexpr int kTwipsPerPixel = 15;
inline int TwipsToPixels(int twips) { return (twips + kTwipsPerPixel / 2) / kTwipsPerPixel; }

// The whole set-up of a window from its table: its name, its controls, its
// fixed client size and the window font on all of it.
void LayOutWindow(QWidget* window, const char* name, std::span<const ControlSpec> controls,
                  int widthTwips, int heightTwips);

// Makes the window's controls in table order, each named after its control;
// they take their font from the window.
void BuildControls(QWidget* window, std::span<const ControlSpec> controls);
// The window's fixed client size.
void SetClientSize(QWidget* window, int widthTwips, int heightTwips);

// The one window font: "ＭＳ Ｐゴシック", 9 points.
QFont WindowFont();
inline constexpr const char* kWindowFontFace = "ＭＳ Ｐゴシック";

// Sets a label's text and lets the label grow downwards when the text's
// lines need more height than its place gives (this font's line spacing is
// larger than the one the layouts were made for).
void SetLabelText(QLabel* label, const QString& text);

// Text with the core's CR LF line breaks as Qt's.
QString UiText(std::string_view text);
std::string CoreText(const QString& text);

// A control of the window by its table name (nullptr when the window has
// none of that kind).
template <typename T>
T* Control(const QWidget* window, const char* name) {
  return window->findChild<T*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
}

}  // namespace mrv::gui
