// The kind and language window's rules, one row per case: the proposed
// pair, what the user does, what the window shows and what OK gives.
#include "gui/locale_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "tests/gui/gui_test_support.h"

using namespace mrv;
using namespace mrv::gui;
using namespace mrv::guitest;

namespace {

// What Look() reads off the window before OK is pressed, kept by value so that it can be compared
// after the window has closed. entries is the length shared by both language lists, or -1 when
// they differ, which no row expects.
struct Seen {
  QString kind;
  int entries = 0;
  QString word, meaning;
  bool listsEnabled = false;
  QColor listColor;
  bool boxVisible = false, boxEnabled = false, boxChecked = false;
  QString caption;
};

const char* const kKindNames[] = {"optEJ", "optJE", "optEE", "optJJ", "optCP1252", "optOther"};

Seen Look(LocaleWindow* w) {
  Seen s;
  for (const char* name : kKindNames)
    if (Control<QRadioButton>(w, name)->isChecked()) s.kind = QString::fromLatin1(name);
  auto* word = Control<QComboBox>(w, "cmdWordLocale");
  auto* meaning = Control<QComboBox>(w, "cmdMeaningLocale");
  s.entries = word->count();
  if (meaning->count() != s.entries) s.entries = -1;  // the lists must be alike
  s.word = word->currentText();
  s.meaning = meaning->currentText();
  s.listsEnabled = word->isEnabled() && meaning->isEnabled();
  s.listColor = word->palette().color(QPalette::Base);
  auto* box = Control<QCheckBox>(w, "chkYomi");
  // isHidden() tells the box's own state, while isVisible() would also be false whenever a parent
  // is not shown.
  s.boxVisible = !box->isHidden();
  s.boxEnabled = box->isEnabled();
  s.boxChecked = box->isChecked();
  s.caption = box->text();
  return s;
}

// "kind:optCP1252", "choose:中国語 (簡体字)" (picked from the headword list),
// "type:英語" (typed into the headword list, not picked).
void Act(LocaleWindow* w, const QString& action) {
  if (action.isEmpty()) return;
  // Everything after the first colon, so "choose:中国語 (簡体字)" gives the full list entry with its
  // space and brackets.
  const QString what = action.section(QLatin1Char(':'), 1);
  if (action.startsWith(QLatin1String("kind:"))) {
    // A radio button answers only to clicks on its indicator and text, and the middle of a wide
    // one, where mouseClick aims by default, can miss both.
    QTest::mouseClick(Control<QRadioButton>(w, what.toLatin1().constData()), Qt::LeftButton, {},
                      QPoint(5, 5));
  } else if (action.startsWith(QLatin1String("choose:"))) {
    auto* list = Control<QComboBox>(w, "cmdWordLocale");
    const int index = list->findText(what);
    // A failed check returns from Act() only: the caller goes on with its later steps, though the
    // test is already marked as failed.
    QVERIFY(index >= 0);
    list->setCurrentIndex(index);
    // setCurrentIndex() does not emit activated(), which a real pick does, so it is emitted by
    // hand.
    emit list->activated(index);
  } else if (action.startsWith(QLatin1String("type:"))) {
    auto* edit = Control<QComboBox>(w, "cmdWordLocale")->lineEdit();
    // insert() replaces the selection, so the old name goes as the new one comes in, and no
    // activated() signal is sent.
    edit->selectAll();
    edit->insert(what);  // as typed: QTest types ASCII only
  }
}

const QColor kWhite(255, 255, 255);
const QColor kCyan(0, 255, 255);

}  // namespace

class LocaleWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void rules_data();
  void rules();
  void cancelKeepsTheCallersPair();
};

// Each row must stream its values in the order of the columns below; two swapped values of one
// type are not noticed here. The language numbers are Windows locale ids, such as 1033 for English
// and 1041 for Japanese. In rows with a refusal the last three values are not compared.
void LocaleWindowTest::rules_data() {
  QTest::addColumn<int>("mode");
  QTest::addColumn<int>("word");
  QTest::addColumn<int>("meaning");
  QTest::addColumn<bool>("chineseIme");
  QTest::addColumn<QStringList>("actions");
  QTest::addColumn<QString>("kind");
  QTest::addColumn<int>("entries");
  QTest::addColumn<QString>("wordShown");
  QTest::addColumn<QString>("meaningShown");
  QTest::addColumn<bool>("listsEnabled");
  QTest::addColumn<bool>("boxVisible");
  QTest::addColumn<bool>("boxEnabled");
  QTest::addColumn<QString>("caption");
  // What OK gives: the refusal shown, or the pair and the readings flag.
  QTest::addColumn<QString>("refusal");
  QTest::addColumn<int>("wordOut");
  QTest::addColumn<int>("meaningOut");
  QTest::addColumn<bool>("yomiOut");

  const QString brackets = QStringLiteral("[ ]内の読み仮名データから、ひらがな検索データを作る");
  const QString pinyinBrackets = QStringLiteral("[ ]内のPinYinデータから、PinYin検索データを作る");
  const QString imeKana = QStringLiteral("MS-IMEを利用し、ひらがな検索データを作る");
  const QString imePinyin = QStringLiteral("MS-IMEを利用し、PinYin検索データを作る");

  QTest::newRow("English-Japanese")
      << 0 << 1033 << 1041 << true << QStringList{} << "optEJ" << 87 << "英語"
      << "日本語" << false << false << false << ""
      << "" << 1033 << 1041 << false;
  QTest::newRow("EDICT preset: Japanese-English, readings from brackets")
      << 3 << 1041 << 1033 << true << QStringList{} << "optJE" << 87 << "日本語"
      << "英語" << false << true << true << brackets << "" << 1041 << 1033 << true;
  QTest::newRow("Japanese-Japanese in a text mode: readings from the IME")
      << 2 << 1041 << 1041 << true << QStringList{} << "optJJ" << 87 << "日本語"
      << "日本語" << false << true << true << imeKana << "" << 1041 << 1041 << true;
  QTest::newRow("CC-CEDICT: Chinese headwords, PinYin from brackets")
      << 4 << 1028 << 1033 << false << QStringList{} << "optOther" << 87 << "中国語 (繁体字)"
      << "英語" << true << true << true << pinyinBrackets << "" << 1028 << 1033 << true;
  QTest::newRow("German-Japanese: Western European subset")
      << 0 << 1031 << 1041 << true << QStringList{} << "optCP1252" << 32 << "ドイツ語"
      << "日本語" << true << false << false << ""
      << "" << 1031 << 1041 << false;
  QTest::newRow("Russian-Japanese: other languages")
      << 0 << 1049 << 1041 << true << QStringList{} << "optOther" << 87 << "ロシア語"
      << "日本語" << true << false << false << ""
      << "" << 1049 << 1041 << false;
  // Russian is not among the 32 entries of the subset, so the headword goes blank, while Japanese
  // is and stays; OK then has no headword language to give.
  QTest::newRow("Russian, then the Western subset: no headword language")
      << 0 << 1049 << 1041 << true << QStringList{"kind:optCP1252"} << "optCP1252" << 32 << ""
      << "日本語" << true << false << false << ""
      << "見出し語の言語を選択してください" << 0 << 0 << false;
  QTest::newRow("a fixed kind sets its pair")
      << 0 << 1049 << 1041 << true << QStringList{"kind:optEE"} << "optEE" << 87 << "英語"
      << "英語" << false << false << false << ""
      << "" << 1033 << 1033 << false;
  // The disabled box keeps its check mark, and the readings flag still comes out true.
  QTest::newRow("Chinese chosen without a Chinese IME: box checked but disabled")
      << 0 << 1049 << 1041 << false << QStringList{"choose:中国語 (簡体字)"} << "optOther" << 87
      << "中国語 (簡体字)"
      << "日本語" << true << true << false << imePinyin << "" << 2052 << 1041 << true;
  // Typing leaves the box as the Chinese pick set it, PinYin caption included; OK goes by the text
  // and gives 1033 with the flag off.
  QTest::newRow("Chinese chosen, then English typed: typed text counts at OK")
      << 0 << 1049 << 1041 << true << QStringList{"choose:中国語 (繁体字)", "type:英語"}
      << "optOther" << 87 << "英語"
      << "日本語" << true << true << true << imePinyin << "" << 1033 << 1041 << false;
  // A mere beginning of ロシア語 is refused, not completed.
  QTest::newRow("a typed name that is no language")
      << 0 << 1049 << 1041 << true << QStringList{"type:ロシア"} << "optOther" << 87 << "ロシア"
      << "日本語" << true << false << false << ""
      << "見出し語の言語を選択してください" << 0 << 0 << false;
}

void LocaleWindowTest::rules() {
  QFETCH(int, mode);
  QFETCH(int, word);
  QFETCH(int, meaning);
  QFETCH(bool, chineseIme);
  QFETCH(QStringList, actions);

  ScriptedDialogs scripted;
  LocaleWindow window;
  // Answers yes for each id but "MSIME.China", where the row decides.
  window.SetImeProbe(
      [chineseIme](std::string_view id) { return id != "MSIME.China" || chineseIme; });
  Seen seen;
  bool refusedAndStayed = false;
  // Set up before ShowForm(), which does not return until the window closes: the timer runs this
  // inside the window's own loop. It writes to the locals above by reference, so they have to
  // outlive it.
  auto user = WhenShown<LocaleWindow>([&](LocaleWindow* w) {
    for (const QString& a : actions) Act(w, a);
    seen = Look(w);
    QTest::mouseClick(Control<QPushButton>(w, "cmdOk"), Qt::LeftButton);
    // Still visible after OK means the choice was refused. Command1 then ends the window, since
    // ShowForm() would otherwise not return.
    if (w->isVisible()) {
      refusedAndStayed = true;
      QTest::mouseClick(Control<QPushButton>(w, "Command1"), Qt::LeftButton);
    }
  });
  int32_t wordOut = word, meaningOut = meaning;
  bool yomi = false;
  const bool confirmed = window.ShowForm(mode, wordOut, meaningOut, yomi);
  // Without this, a script that never ran would leave seen at its defaults and make the
  // comparisons below misleading.
  QVERIFY(user->done());

  QTEST(seen.kind, "kind");
  QTEST(seen.entries, "entries");
  QTEST(seen.word, "wordShown");
  QTEST(seen.meaning, "meaningShown");
  QTEST(seen.listsEnabled, "listsEnabled");
  QCOMPARE(seen.listColor, seen.listsEnabled ? kCyan : kWhite);
  QTEST(seen.boxVisible, "boxVisible");
  // A hidden box has to be unchecked, and the row's enabled state and caption are then not looked
  // at.
  if (seen.boxVisible) {
    QTEST(seen.boxEnabled, "boxEnabled");
    QTEST(seen.caption, "caption");
    QVERIFY(seen.boxChecked);
  } else {
    QVERIFY(!seen.boxChecked);
  }

  QFETCH(QString, refusal);
  const QStringList shown = ShownTexts();
  if (!refusal.isEmpty()) {
    QVERIFY(refusedAndStayed);
    QVERIFY(!confirmed);
    QCOMPARE(shown, QStringList{refusal});
    QCOMPARE(wordOut, word);
    return;
  }
  QVERIFY(confirmed);
  QVERIFY(shown.empty());
  QTEST(int(wordOut), "wordOut");
  QTEST(int(meaningOut), "meaningOut");
  QTEST(yomi, "yomiOut");
}

void LocaleWindowTest::cancelKeepsTheCallersPair() {
  ScriptedDialogs scripted;
  LocaleWindow window;
  // optJJ changes the pair to 1041 and 1041, so a pair written back in spite of Escape would show
  // in word, which starts as 1033. yomi starts out true so that a reset to false would show too.
  auto user = WhenShown<LocaleWindow>([](LocaleWindow* w) {
    Act(w, QStringLiteral("kind:optJJ"));
    QTest::keyClick(w, Qt::Key_Escape);
  });
  int32_t word = 1033, meaning = 1041;
  bool yomi = true;
  QVERIFY(!window.ShowForm(0, word, meaning, yomi));
  QVERIFY(user->done());
  QCOMPARE(word, 1033);
  QCOMPARE(meaning, 1041);
  QVERIFY(yomi);
}

QTEST_MAIN(LocaleWindowTest)
#include "locale_window_test.moc"
