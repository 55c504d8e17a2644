/*
 * Turns tables of control specs into child widgets of a window and converts text between Qt and
 * the core. LayOutWindow drives the set-up: name, font, then BuildControls, which makes and places
 * each widget, and last the fixed client size. SetLabelText serves later text changes and keeps
 * its memory of a label's first height in a property on the label itself.
 */
#include "gui/window_layout.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

namespace mrv::gui {

namespace {

// Each value is rounded to the nearest pixel on its own: 240 twips give 16 pixels, and 6400 give
// 427 (6407 / 15).
QRect TwipsRect(const ControlSpec& spec) {
  return QRect(TwipsToPixels(spec.left), TwipsToPixels(spec.top), TwipsToPixels(spec.width),
               TwipsToPixels(spec.height));
}

QWidget* MakeControl(QWidget* window, const ControlSpec& spec) {
  const QString text = spec.text ? UiText(spec.text) : QString();
  switch (spec.kind) {
    case ControlKind::kLabel: {
      auto* label = new QLabel(text, window);
      label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      // Without this, Qt would guess the format and could take text that looks like markup as rich
      // text.
      label->setTextFormat(Qt::PlainText);
      return label;
    }
    case ControlKind::kBorderedLabel: {
      auto* label = new QLabel(text, window);
      label->setFrameShape(QFrame::Box);
      label->setLineWidth(1);
      label->setAutoFillBackground(true);
      return label;
    }
    case ControlKind::kOption:
      return new QRadioButton(text, window);
    case ControlKind::kCheckBox:
      return new QCheckBox(text, window);
    case ControlKind::kComboBox: {
      auto* combo = new QComboBox(window);
      combo->setEditable(true);
      combo->setInsertPolicy(QComboBox::NoInsert);
      return combo;
    }
    case ControlKind::kListBox:
      return new QListWidget(window);
    case ControlKind::kButton:
      return new QPushButton(text, window);
  }
  return nullptr;
}

}  // namespace

void BuildControls(QWidget* window, std::span<const ControlSpec> controls) {
  for (const ControlSpec& spec : controls) {
    QWidget* w = MakeControl(window, spec);
    w->setObjectName(QString::fromLatin1(spec.name));
    // Both must be 0 for sizing by text. A spec with width 0 and height 375 goes the other way and
    // becomes a strip 0 wide and 25 pixels high.
    if (spec.width == 0 && spec.height == 0) {
      w->move(TwipsToPixels(spec.left), TwipsToPixels(spec.top));
      w->adjustSize();
    } else {
      w->setGeometry(TwipsRect(spec));
    }
  }
}

void LayOutWindow(QWidget* window, const char* name, std::span<const ControlSpec> controls,
                  int widthTwips, int heightTwips) {
  window->setObjectName(QString::fromLatin1(name));
  // Set before the controls are made: they take it from the window, and a
  // label sized to its text is sized in it.
  window->setFont(WindowFont());
  BuildControls(window, controls);
  SetClientSize(window, widthTwips, heightTwips);
}

void SetClientSize(QWidget* window, int widthTwips, int heightTwips) {
  window->setFixedSize(TwipsToPixels(widthTwips), TwipsToPixels(heightTwips));
}

QFont WindowFont() {
  QFont font(QString::fromUtf8(kWindowFontFace));
  font.setPointSize(9);
  return font;
}

void SetLabelText(QLabel* label, const QString& text) {
  label->setText(text);
  // The first call stores the height the label has then; later calls start from it, so growth is
  // undone. With 40 stored, a text needing 55 gives 55, and a next one needing 20 gives 40 again.
  const QVariant designed = label->property("designedHeight");
  int height = designed.isValid() ? designed.toInt() : label->height();
  label->setProperty("designedHeight", height);
  const int needed =
      label->wordWrap() ? label->heightForWidth(label->width()) : label->sizeHint().height();
  label->resize(label->width(), std::max(height, needed));
}

QString UiText(std::string_view text) {
  QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  return s;
}

// Gives UTF-8 and leaves line breaks as LF; the CR that UiText drops is not put back.
std::string CoreText(const QString& text) { return text.toStdString(); }

}  // namespace mrv::gui
