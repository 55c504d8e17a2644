// The sheet and column window over an in-memory workbook: what it offers,
// how edits reach the preview, and what OK does with a wrong choice.
#include "gui/select_sheet_window.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "gui/message_box.h"
#include "tests/gui/gui_test_support.h"
#include "tests/support/fake_workbook.h"

using namespace mrv;
using namespace mrv::gui;
using namespace mrv::guitest;

namespace {

// Late has nothing in rows 1 and 2, and the window is expected not to offer it. Words has headings
// and two data rows. Cities has other headings, so that a refill of the lists can be told from the
// old content.
std::unique_ptr<testing::FakeWorkbook> Book() {
  auto book = std::make_unique<testing::FakeWorkbook>();
  book->AddSheet("Late").Row(3, {"x", "y"});
  book->AddSheet("Words")
      .Row(1, {"English", "品詞", "意味"})
      .Row(2, {"apple", "名詞", "りんご"})
      .Row(3, {"pear", "名詞", "なし"});
  book->AddSheet("Cities").Row(1, {"a", "b", "c"}).Row(2, {"New", "York", "NY"});
  return book;
}

QStringList Items(QComboBox* box) {
  QStringList items;
  for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
  return items;
}

QString Sample(SelectSheetWindow& w) { return Control<QLabel>(&w, "lblSampleText")->text(); }

// Changes the text only, as a user typing would, without picking an entry.
void Type(SelectSheetWindow& w, const char* list, const QString& text) {
  Control<QComboBox>(&w, list)->setEditText(text);
}

const QString kRule = QStringLiteral("\n================================\n");

}  // namespace

class SelectSheetWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void listsAndPreviewFollowTheEdits();
  void okRefusesAWrongChoiceAndStays();
};

void SelectSheetWindowTest::listsAndPreviewFollowTheEdits() {
  SelectSheetWindow w;
  QCOMPARE(w.Init(Book()), std::string());
  auto* sheet = Control<QComboBox>(&w, "cmbSheet");
  QCOMPARE(Items(sheet), (QStringList{"Words", "Cities"}));
  QCOMPARE(sheet->currentText(), QStringLiteral("Words"));
  // Of three columns the headword can begin at A or B and the meaning end at B or C, so one column
  // stays free for the other part.
  QCOMPARE(Items(Control<QComboBox>(&w, "cmbWordBegin")),
           (QStringList{"A列 : English", "B列 : 品詞"}));
  QCOMPARE(Items(Control<QComboBox>(&w, "cmbMeaningEnd")),
           (QStringList{"B列 : 品詞", "C列 : 意味"}));
  // Row 1 holds the headings, so the sample is row 2: headword from A, meaning from B.
  QCOMPARE(Sample(w), "apple" + kRule + "名詞");

  // A small letter is taken as well, and with two meaning columns, B to C, each value gets its
  // heading in front.
  Type(w, "cmbMeaningEnd", QStringLiteral("c"));
  QCOMPARE(Sample(w), "apple" + kRule + "【品詞】\n名詞\n【意味】\nりんご");
  Type(w, "cmbWordBegin", QStringLiteral("4"));
  QCOMPARE(Sample(w), QString::fromUtf8(sheet_texts::kWordBeginInvalid));

  // Another sheet refills the lists with its first columns.
  sheet->setEditText(QStringLiteral("Cities"));
  QCOMPARE(Control<QComboBox>(&w, "cmbWordBegin")->currentText(), QStringLiteral("A列 : a"));
  Type(w, "cmbWordEnd", QStringLiteral("B"));
  Type(w, "cmbMeaningBegin", QStringLiteral("C"));
  Type(w, "cmbMeaningEnd", QStringLiteral("C"));
  // Headword columns A to B are joined with nothing between them, and a single meaning column has
  // no heading.
  QCOMPARE(Sample(w), "NewYork" + kRule + "NY");

  // A name that is no sheet: the message, the lists as they were.
  sheet->setEditText(QStringLiteral("Citie"));
  QCOMPARE(Sample(w), QString::fromUtf8(sheet_texts::kNoSuchSheet));
  QCOMPARE(Control<QComboBox>(&w, "cmbWordEnd")->currentText(), QStringLiteral("B"));
}

void SelectSheetWindowTest::okRefusesAWrongChoiceAndStays() {
  ScriptedDialogs scripted;
  SelectSheetWindow w;
  QCOMPARE(w.Init(Book()), std::string());
  w.show();
  // Headword B to C and meaning from C share column C, which OK refuses.
  Type(w, "cmbWordBegin", QStringLiteral("B"));
  Type(w, "cmbWordEnd", QStringLiteral("C"));
  Type(w, "cmbMeaningBegin", QStringLiteral("C"));
  QTest::mouseClick(Control<QPushButton>(&w, "cmdOk"), Qt::LeftButton);
  QCOMPARE(ShownTexts(), QStringList{QString::fromUtf8(sheet_texts::kMeaningNotAfterWord)});
  QVERIFY(w.isVisible());
  QCOMPARE(w.result(), 0);

  // Only the ends change: the begins typed above still stand, so the headword is now B alone and
  // the meaning C alone.
  Type(w, "cmbWordEnd", QStringLiteral("B"));
  Type(w, "cmbMeaningEnd", QStringLiteral("C"));
  QTest::mouseClick(Control<QPushButton>(&w, "cmdOk"), Qt::LeftButton);
  QVERIFY(ShownTexts().isEmpty());
  QVERIFY(!w.isVisible());
  QCOMPARE(w.result(), int(QDialog::Accepted));
  const ColumnCheck check = w.chooser().Check();
  // Columns count from 1: B is 2 and C is 3.
  QCOMPARE(check.choice.wordBeginCol, 2);
  QCOMPARE(check.choice.meaningEndCol, 3);
}

QTEST_MAIN(SelectSheetWindowTest)
#include "select_sheet_window_test.moc"
