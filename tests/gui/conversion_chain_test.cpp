// The conversion chains of the mode window, run as a user runs them: the
// dialogs answer from a script, the language window is confirmed with its
// OK button, the progress window runs the real conversion.
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "gui/dispatcher_windows.h"
#include "gui/help_pages.h"
#include "gui/mode_window.h"
#include "pipeline/mrv_reader.h"
#include "platform/path_checks.h"
#include "platform/text_codec.h"
#include "sdcard/card_messages.h"
#include "shell/product_settings.h"
#include "shell/workbook_lock.h"
#include "tests/gui/gui_test_support.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/stardict_test_writer.h"
#include "tests/support/text_import_support.h"
#include "tests/support/workbook_fixtures.h"

using namespace mrv;
using namespace mrv::gui;
using namespace mrv::guitest;

namespace {

// Runs whole conversions through ModeWindow and checks what the user sees and what stays on disk.
// A chain test first queues the answers of the file dialogs and message boxes, registers callbacks
// for the windows that will appear, and only then presses Next, because everything the chain needs
// must be in place before that call. Afterwards it compares the recorded dialog requests and
// messages, looks words up in the finished .mrv file and inspects the progress window's last
// state. The queues and records are reached through static functions, so they are shared by the
// windows of a test.
const std::string kCancelled = "処理はキャンセルされました";

// QTest delivers the click synchronously, so the call returns when the button's handler does. That
// is why callers can check results on the next line without waiting, and why nothing can be
// arranged between the click and the end of the chain except through callbacks.
void ClickNext(ModeWindow& window) {
  QTest::mouseClick(Control<QPushButton>(&window, "cmdNext"), Qt::LeftButton);
}

// Gives an empty list both when the file cannot be opened and when the word is not found. A
// non-empty result therefore proves both, while an empty one says something about the word only if
// another lookup in the same file has succeeded.
std::vector<MrvEntry> Find(const std::string& mrv, const std::u16string& word) {
  MrvFile file;
  std::vector<MrvEntry> found;
  if (!file.Open(mrv).ok()) return found;
  file.Lookup(word, 10, &found);
  return found;
}

}  // namespace

// Qt Test runs the private slots in the order they are declared. A slot ending in _data is not a
// test of its own: it fills the table for the slot of the same name, which then runs once for each
// row.
class ConversionChainTest : public QObject {
  Q_OBJECT

 private slots:
  void edictConversionThroughTheWindows();
  void dictdConversionThroughTheWindows();
  void cancelInTheMiddleLeavesNoFileBehind();
  void keyboardAlone();
  void refusals_data();
  void refusals();
  void wrongSourceIsAskedAboutWithNoAsTheDefault_data();
  void wrongSourceIsAskedAboutWithNoAsTheDefault();
  void workbookHeldOpenIsRefusedOnceChosen();
  void workbookConversionThroughTheWindows();
  void helpOpensThePageOfTheSelectedOption();
};

void ConversionChainTest::edictConversionThroughTheWindows() {
  ScriptedDialogs scripted;
  mrvtest::TempFolderOverride temp;
  mrvtest::ScratchFolder dir;
  const std::string source = dir.File("EDICT");
  // The text is turned into EUC-JP because the source is checked for that encoding. The table of
  // wrong sources below shows Shift_JIS bytes leading to a question, and this test has no answer
  // queued for one.
  WriteFile(source, EucJp("漢字 [かんじ] /(n) Chinese characters/kanji/\n"
                          "辞書 [じしょ] /(n) dictionary/\n"
                          "猫 [ねこ] /(n) cat/\n"));
  ModeWindow window;
  window.show();
  window.SelectOption(ModeOption::kEdict);
  // Answers are used in the order they are queued: the source for the open dialog, then the
  // destination for the save dialog. The destination is given without an extension, and the result
  // is expected as edict-en.mrv.
  FileDialog::SetNextFileName(source);
  FileDialog::SetNextFileName(dir.File("edict-en"));

  bool presetSeen = false;
  // QVERIFY and QCOMPARE in this callback return from the lambda only, not from the test. The
  // preset is copied into a variable instead and checked after the run, where a failure ends the
  // test itself.
  auto confirm = WhenShown<LocaleWindow>([&](LocaleWindow* w) {
    presetSeen = Control<QRadioButton>(w, "optJE")->isChecked();
    auto* readings = Control<QCheckBox>(w, "chkYomi");
    // isVisible() is true only while the window around the box is shown as well, so this has to be
    // checked here, before the click on OK closes the language window.
    QVERIFY(readings->isVisible() && readings->isEnabled() && readings->isChecked());
    QCOMPARE(readings->text(),
             QStringLiteral("[ ]内の読み仮名データから、ひらがな検索データを作る"));
    QTest::mouseClick(Control<QPushButton>(w, "cmdOk"), Qt::LeftButton);
  });
  ClickNext(window);

  // Shows that the language window really appeared. Without this check, a false presetSeen could
  // mean either a wrong preset or a callback that never ran.
  QVERIFY(confirm->done());
  QVERIFY(presetSeen);
  const std::string result = dir.File("edict-en.mrv");
  // Comparing the whole list, not just looking for the completion text, also rules out any further
  // message before or after it.
  QCOMPARE(ShownTexts(), QStringList{QString::fromStdString(CompletionMessage(source, result))});

  const std::vector<FileDialogRequest> dialogs = FileDialog::TakeRequests();
  QCOMPARE(dialogs.size(), size_t(2));
  QCOMPARE(dialogs[0].title, std::string("EDICT形式ファイルを指定してください。"));
  QCOMPARE(dialogs[0].filters.size(), size_t(2));
  // The save dialog proposes a name taken from the source file. It is the proposal that is
  // recorded here, not the queued answer edict-en.
  QCOMPARE(dialogs[1].defaultName, std::string("EDICT"));

  std::vector<MrvEntry> kanji = Find(result, u"漢字");
  QVERIFY(!kanji.empty());
  // The headword keeps its bracketed reading, as the viewer shows it.
  QCOMPARE(kanji.front().headword.substr(0, 2), std::u16string(u"漢字"));
  QVERIFY(platform::Utf16ToUtf8(kanji.front().meaning).find("Chinese characters") !=
          std::string::npos);
  // The reading entry from the brackets finds the word too.
  QVERIFY(!Find(result, u"ねこ").empty());

  // The window's last picture: the end of the run, all four bars full.
  WorkingWindow& working = window.windows().working();
  QVERIFY(!working.isVisible());
  QCOMPARE(Control<QLabel>(&working, "lblStatus")->text(), QStringLiteral("処理を終了"));
  // A bar is a pair of labels, one for the done part and one for the whole, so equal widths mean a
  // full bar. Step 1 compares lblStep1Done with lblStep1All, and so on up to step 4.
  for (int step = 1; step <= 4; ++step) {
    const std::string n = std::to_string(step);
    QCOMPARE(Control<QLabel>(&working, ("lblStep" + n + "Done").c_str())->width(),
             Control<QLabel>(&working, ("lblStep" + n + "All").c_str())->width());
  }
  QVERIFY(window.isVisible());
  QCOMPARE(window.SelectedOption(), ModeOption::kEdict);
  // The override gives the run a temporary folder of the test's own, so its content can be listed.
  // An empty list means that the run left nothing behind there.
  QCOMPARE(temp.Names(), std::vector<std::string>());
}

// A FreeDict dictionary: the languages its name gives are the preset, the
// dictionary's own name the result's default name, and the kana line
// beside the kanji finds the article.
void ConversionChainTest::dictdConversionThroughTheWindows() {
  ScriptedDialogs scripted;
  mrvtest::TempFolderOverride temp;
  mrvtest::ScratchFolder dir;
  const std::string article = "明日 /ˈäɕitä/, あした\ntomorrow\n";
  const std::string shortName = "00-database-short\n   Japanese-English Test\n";
  // The .dict file is the article followed directly by the database name. The index below finds
  // each piece by offset and length in bytes: the article at 0, the name at article.size().
  // Putting anything between them, or swapping them, would make the offsets wrong.
  WriteFile(dir.File("freedict-jpn-eng.dict"), article + shortName);
  // The index shares its base name with the .dict file, and only the index is handed to the
  // dialog, so the importer has to find the other file by itself. The 00-database-utf8 line has
  // length 0 because its presence alone marks the texts as UTF-8. The last two lines give the same
  // offset and length, which makes two words lead to one article.
  WriteFile(dir.File("freedict-jpn-eng.index"),
            testing::DictdIndexLine("00-database-short", article.size(), shortName.size()) +
                testing::DictdIndexLine("00-database-utf8", 0, 0) +
                testing::DictdIndexLine("明日", 0, article.size()) +
                testing::DictdIndexLine("あした", 0, article.size()));
  ModeWindow window;
  window.show();
  window.SelectOption(ModeOption::kOtherFormat);
  FileDialog::SetNextFileName(dir.File("freedict-jpn-eng.index"));
  FileDialog::SetNextFileName(dir.File("fd"));

  bool presetSeen = false;
  auto confirm = WhenShown<LocaleWindow>([&](LocaleWindow* w) {
    presetSeen = Control<QRadioButton>(w, "optJE")->isChecked();
    QTest::mouseClick(Control<QPushButton>(w, "cmdOk"), Qt::LeftButton);
  });
  ClickNext(window);

  QVERIFY(confirm->done());
  QVERIFY(presetSeen);
  const std::string result = dir.File("fd.mrv");
  QCOMPARE(ShownTexts(), QStringList{QString::fromStdString(
                             CompletionMessage(dir.File("freedict-jpn-eng.index"), result))});
  const std::vector<FileDialogRequest> dialogs = FileDialog::TakeRequests();
  QCOMPARE(dialogs.size(), size_t(2));
  QCOMPARE(dialogs[0].filters.size(), size_t(2));
  // The proposed name is the second line of the 00-database-short entry without its three leading
  // spaces, not the file name freedict-jpn-eng.
  QCOMPARE(dialogs[1].defaultName, std::string("Japanese-English Test"));
  for (const std::u16string word : {u"明日", u"あした"}) {
    std::vector<MrvEntry> found = Find(result, word);
    QVERIFY(!found.empty());
    QVERIFY(platform::Utf16ToUtf8(found.front().meaning).find("tomorrow") != std::string::npos);
  }
  QCOMPARE(window.SelectedOption(), ModeOption::kOtherFormat);
  QCOMPARE(temp.Names(), std::vector<std::string>());
}

// Cancels a run once its first bar has begun to fill, then checks that neither the destination nor
// the temporary folder holds anything from it. The source must be large enough for the run to be
// still going when the condition is noticed.
void ConversionChainTest::cancelInTheMiddleLeavesNoFileBehind() {
  ScriptedDialogs scripted;
  mrvtest::TempFolderOverride temp;
  mrvtest::ScratchFolder dir;
  const std::string source = dir.File("EDICT");
  std::string text;
  // 400000 lines keep the run busy long enough to be caught in the middle. The number in each
  // headword, from 語0 to 語399999, keeps the entries distinct.
  for (int i = 0; i < 400000; ++i)
    text += "語" + std::to_string(i) + " [ご] /(n) word number " + std::to_string(i) + "/\n";
  WriteFile(source, EucJp(text));

  ModeWindow window;
  window.show();
  window.SelectOption(ModeOption::kEdict);
  FileDialog::SetNextFileName(source);
  FileDialog::SetNextFileName(dir.File("big"));
  auto confirm = WhenShown<LocaleWindow>(
      [](LocaleWindow* w) { QTest::mouseClick(Control<QPushButton>(w, "cmdOk"), Qt::LeftButton); });
  int stepAtCancel = 0;
  // The condition comes first and the action second. The pointer is tested before it is used
  // because there may be no visible progress window yet, and the bar's width is asked for so that
  // the cancel meets work already under way, not a run that has only just started.
  WhenReady cancel(
      [] {
        WorkingWindow* w = VisibleWindow<WorkingWindow>();
        return w && w->running() && w->state()->bars[0].FillWidth() > 0;
      },
      [&] {
        WorkingWindow* w = VisibleWindow<WorkingWindow>();
        // The step is noted before the click, so that it tells where the run stood when the cancel
        // came.
        stepAtCancel = w->state()->Step();
        auto* button = Control<QPushButton>(w, "cmdCancel");
        QTest::mouseClick(button, Qt::LeftButton);
        // The button is disabled as part of the click itself, so a second cancel cannot be clicked
        // while the first is being carried out.
        QVERIFY(!button->isEnabled());
      });
  ClickNext(window);

  QVERIFY(cancel.done());
  // Which step the cancel meets depends on the speed of the machine, so a range is accepted. Step
  // 4 is outside it, because a cancel that late would no longer test an interruption in the
  // middle.
  QVERIFY2(stepAtCancel >= 1 && stepAtCancel <= 3, "cancelled before Step 4");
  QCOMPARE(ShownTexts(), QStringList{"処理を中止しました"});
  QVERIFY(!Exists(dir.File("big.mrv")));
  QCOMPARE(temp.Names(), std::vector<std::string>());
  // The outcome is read after the window has closed, so it has to outlive the run that set it.
  QCOMPARE(window.windows().working().lastOutcome(), RunOutcome::kCancelled);
  QVERIFY(!window.windows().working().isVisible());
  QCOMPARE(window.SelectedOption(), ModeOption::kEdict);
}

// Arrow keys choose the option, Enter is 次へ in the mode window and OK in
// the language window, Esc is Cancel in the progress window.
void ConversionChainTest::keyboardAlone() {
  ScriptedDialogs scripted;
  mrvtest::TempFolderOverride temp;
  mrvtest::ScratchFolder dir;
  const std::string source = dir.File("EDICT");
  WriteFile(source, EucJp("猫 [ねこ] /(n) cat/\n"));
  ModeWindow window;
  window.show();
  QApplication::setActiveWindow(&window);
  // QApplication::focusWidget() is null while none of the program's windows is active, so the keys
  // below have a target only after this wait.
  QVERIFY(QTest::qWaitForWindowActive(&window));
  auto* first = Control<QRadioButton>(&window, "optImportPDICPlainStyle");
  first->setFocus();
  // Three presses lead from the first option to EDICT. The focus widget is asked for anew each
  // time because the arrow key moves the focus on to the next radio button.
  for (int i = 0; i < 3; ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
  QCOMPARE(window.SelectedOption(), ModeOption::kEdict);

  FileDialog::SetNextFileName(source);
  FileDialog::SetNextFileName(dir.File("cat"));
  // Return goes to a combo box and not to the OK button, which shows that the key confirms the
  // window from another control too.
  auto languages = WhenShown<LocaleWindow>([](LocaleWindow* w) {
    QTest::keyClick(Control<QComboBox>(w, "cmdMeaningLocale"), Qt::Key_Return);
  });
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  QVERIFY(languages->done());
  // Reading the texts also takes them out of the record, so the comparison at the end of this test
  // sees the message of the second run alone.
  QCOMPARE(ShownTexts().size(), 1);
  QVERIFY(Exists(dir.File("cat.mrv")));

  // Esc while a run goes on is Cancel, not a way to close the window.
  WorkingWindow& working = window.windows().working();
  std::string text;
  for (int i = 0; i < 300000; ++i) text += "語" + std::to_string(i) + " [ご] /(n) w/\n";
  WriteFile(source, EucJp(text));
  FileDialog::SetNextFileName(source);
  FileDialog::SetNextFileName(dir.File("big"));
  auto again = WhenShown<LocaleWindow>([](LocaleWindow* w) { QTest::keyClick(w, Qt::Key_Return); });
  // Esc has to wait for both conditions. Sent to a window that is visible but not running, it
  // would say nothing about cancelling a conversion.
  WhenReady escape([&] { return working.isVisible() && working.running(); },
                   [&] { QTest::keyClick(&working, Qt::Key_Escape); });
  QTest::keyClick(&window, Qt::Key_Return);
  QVERIFY(escape.done());
  QCOMPARE(ShownTexts(), QStringList{"処理を中止しました"});
  QVERIFY(!Exists(dir.File("big.mrv")));
}

// Each case: the option, the dialogs' answers ("-" a cancel, "$" the scratch
// folder), whether the system forbids writing to USB storage, whether the
// language window is cancelled, the boxes shown and the number of dialogs.
void ConversionChainTest::refusals_data() {
  QTest::addColumn<int>("option");
  QTest::addColumn<QStringList>("answers");
  QTest::addColumn<bool>("writeProtected");
  QTest::addColumn<bool>("cancelLanguages");
  QTest::addColumn<QStringList>("messages");
  QTest::addColumn<int>("dialogs");

  const QString cancelled = QString::fromStdString(kCancelled);
  const QString exists = QString::fromUtf8(path_messages::kAlreadyExists);
  const QString usb = QString::fromUtf8(card_messages::kUsbWriteProtected);
  // newRow returns a reference to an object that cannot be copied, and a plain auto lambda would
  // try to return it by value. The lambda hands out its address instead, and each row streams its
  // values into *row(...).
  auto row = [](const char* name) { return &QTest::newRow(name); };

  *row("existing destination, then save cancelled")
      << int(ModeOption::kEdict) << QStringList{"$/EDICT", "$/taken", "-"} << false << false
      << QStringList{exists, cancelled} << 3;
  // The importer's own message; the progress window closes after it.
  *row("PDIC file of a version not read")
      << int(ModeOption::kPdicPlain) << QStringList{"$/broken.dic", "$/result"} << false << false
      << QStringList{QStringLiteral("PDIC Version:46のファイルは処理できません")} << 2;
  *row("missing source") << int(ModeOption::kPdicPlain) << QStringList{"$/none.dic"} << false
                         << false << QStringList{QString::fromUtf8(path_messages::kNotFound)} << 1;
  // The loop relies on the options from 0 to kBdf having consecutive values and each beginning
  // with an open dialog. An option placed in this range that starts in another way would fail the
  // expected single dialog.
  for (int option = 0; option <= int(ModeOption::kBdf); ++option) {
    QTest::addRow("open dialog cancelled, option %d", option)
        << option << QStringList{"-"} << false << false << QStringList{cancelled} << 1;
  }
  *row("font save dialog cancelled") << int(ModeOption::kBdf) << QStringList{"$/font.bdf", "-"}
                                     << false << false << QStringList{cancelled} << 2;
  *row("language window cancelled") << int(ModeOption::kEdict) << QStringList{"$/EDICT", "$/result"}
                                    << false << true << QStringList{cancelled} << 2;
  // The card options are refused before any dialog opens, so these rows queue no answers and
  // expect a dialog count of 0.
  for (ModeOption card : {ModeOption::kAddToSd, ModeOption::kCopyFontToSd, ModeOption::kClearSd})
    QTest::addRow("write-protected, option %d", int(card))
        << int(card) << QStringList{} << true << false << QStringList{usb} << 0;
}

void ConversionChainTest::refusals() {
  QFETCH(int, option);
  QFETCH(QStringList, answers);
  QFETCH(bool, writeProtected);
  QFETCH(bool, cancelLanguages);
  QFETCH(QStringList, messages);
  QFETCH(int, dialogs);

  ScriptedDialogs scripted;
  mrvtest::TempFolderOverride temp;
  mrvtest::ScratchFolder dir;
  WriteFile(dir.File("EDICT"), EucJp("猫 [ねこ] /(n) cat/\n"));
  // The row that answers $/taken meets this file only once .mrv has been added to the name. It
  // then expects the message about the existing file and a third dialog, which is cancelled.
  WriteFile(dir.File("taken.mrv"), "x");
  // One line is enough, because the row that names this file cancels the save dialog and the font
  // is not converted.
  WriteFile(dir.File("font.bdf"), "STARTFONT 2.1\n");
  // The character '.' has the code 46, and this is where the 46 in the expected message about the
  // PDIC version comes from. Another filler character would change that number.
  WriteFile(dir.File("broken.dic"), std::string(256, '.'));

  ModeWindow window;
  window.show();
  window.SelectOption(static_cast<ModeOption>(option));
  // The system query is replaced for every row, so that the result depends on the table and not on
  // the settings of the machine running the test.
  window.system().isUsbWriteProtected = [writeProtected] { return writeProtected; };
  bool cardWindowShown = false;
  // The flag is set when the search for card folders is called. The check below therefore rules
  // out even the search, a step before any card window could list its result.
  window.windows().SetFindFolders([&] {
    cardWindowShown = true;
    return std::vector<std::string>();
  });
  // The table is built before the scratch folder exists, so the rows write "$" for its path and it
  // is filled in here. "-" becomes nullopt, a cancelled dialog. The answer is copied first because
  // replace() changes the string it is called on.
  for (const QString& a : answers) {
    if (a == QLatin1String("-"))
      FileDialog::SetNextFileName(std::nullopt);
    else
      FileDialog::SetNextFileName(
          QString(a).replace(QLatin1Char('$'), QString::fromStdString(dir.path())).toStdString());
  }
  // Registered for every row, although several end before the language window opens. For that
  // reason done() is not checked here. Command1 is the button that cancels the window.
  auto languages = WhenShown<LocaleWindow>([cancelLanguages](LocaleWindow* w) {
    const char* button = cancelLanguages ? "Command1" : "cmdOk";
    QTest::mouseClick(Control<QPushButton>(w, button), Qt::LeftButton);
  });
  ClickNext(window);

  QCOMPARE(ShownTexts(), messages);
  // The count shows where the chain stopped: 1 means that it ended at the source, 2 at or after
  // the destination, 3 that the destination was asked for twice.
  QCOMPARE(int(FileDialog::TakeRequests().size()), dialogs);
  QVERIFY(!cardWindowShown);
  QVERIFY(!Exists(dir.File("result.mrv")));
  QVERIFY(!window.windows().working().isVisible());
  QVERIFY(window.isVisible());
  QCOMPARE(int(window.SelectedOption()), option);
  QCOMPARE(temp.Names(), std::vector<std::string>());
}

// Each case: the option, the source's bytes, the answer to the question
// (kCancel: none given), a part of the question ("" when none is asked) and
// whether the run completes.
void ConversionChainTest::wrongSourceIsAskedAboutWithNoAsTheDefault_data() {
  QTest::addColumn<int>("option");
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<int>("answer");
  QTest::addColumn<QString>("inQuestion");
  QTest::addColumn<bool>("completes");

  const QByteArray png("\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\x01\x2C/x/\n", 26);
  std::string kanji;
  // Ten lines, none of them readable as EUC-JP once encoded in Shift_JIS, give the "10 行のうち 10 行"
  // that the row expects in the question. Changing the count here means changing that text too.
  for (int i = 0; i < 10; ++i) kanji += "漢字 [かんじ] /(n) kanji/\n";
  const std::string sjis = platform::Encode(platform::Utf8ToUtf16(kanji), 932).bytes;
  // The byte order mark FF FE stands before the little-endian text. The row using it expects no
  // question and a finished run, so marked UTF-16 has to be accepted as a source.
  const std::string utf16 = "\xFF\xFE" + platform::Utf16LeBytes(u"a /// b\r\n");
  const QString picture = QStringLiteral("EDICTのテキストファイルではなく、PNG画像のようです");
  auto row = [](const char* name) { return &QTest::newRow(name); };
  *row("PNG as EDICT, No") << int(ModeOption::kEdict) << png << int(Answer::kNo) << picture
                           << false;
  *row("PNG as EDICT, box closed")
      << int(ModeOption::kEdict) << png << int(Answer::kCancel) << picture << false;
  *row("PNG as EDICT, Yes") << int(ModeOption::kEdict) << png << int(Answer::kYes) << picture
                            << true;
  *row("EDICT in Shift_JIS, No") << int(ModeOption::kEdict) << QByteArray::fromStdString(sjis)
                                 << int(Answer::kNo)
                                 << QStringLiteral("10 行のうち 10 行はEUC-JPとして読めません")
                                 << false;
  *row("one-line text without separators, No")
      << int(ModeOption::kPdic1Line) << QByteArray("just words\r\n") << int(Answer::kNo)
      << QStringLiteral("PDIC1行テキスト形式の形式の行") << false;
  *row("gzip as two-line text, No")
      << int(ModeOption::kPdic2Line) << QByteArray("\x1F\x8B\x08\0xyz", 7) << int(Answer::kNo)
      << QStringLiteral("gzip圧縮ファイルのようです") << false;
  *row("UTF-16LE one-line text") << int(ModeOption::kPdic1Line) << QByteArray::fromStdString(utf16)
                                 << int(Answer::kCancel) << QString() << true;
}

void ConversionChainTest::wrongSourceIsAskedAboutWithNoAsTheDefault() {
  QFETCH(int, option);
  QFETCH(QByteArray, bytes);
  QFETCH(int, answer);
  QFETCH(QString, inQuestion);
  QFETCH(bool, completes);

  ScriptedDialogs scripted;
  mrvtest::TempFolderOverride temp;
  mrvtest::ScratchFolder dir;
  const std::string source = dir.File("source.txt");
  WriteFile(source, bytes.toStdString());
  ModeWindow window;
  window.show();
  window.SelectOption(static_cast<ModeOption>(option));
  FileDialog::SetNextFileName(source);
  FileDialog::SetNextFileName(dir.File("result"));
  // For kCancel nothing is queued: the row with the closed box leaves its question without an
  // answer, and the UTF-16 row asks none, so no unused answer is left over.
  if (static_cast<Answer>(answer) != Answer::kCancel)
    MessageBox::SetNextAnswer(static_cast<Answer>(answer));
  auto languages = WhenShown<LocaleWindow>(
      [](LocaleWindow* w) { QTest::mouseClick(Control<QPushButton>(w, "cmdOk"), Qt::LeftButton); });
  ClickNext(window);

  // Required for every row, refused ones included: the source is questioned only after the
  // languages have been confirmed, over the progress window.
  QVERIFY(languages->done());
  // The full records are taken here and not just their texts, because the buttons and the window
  // under each box are checked as well.
  const std::vector<ShownMessage> shown = MessageBox::TakeShown();
  QVERIFY(!shown.empty());
  std::vector<ShownMessage> questions;
  // A box with only an OK button is a report; one with any other set of buttons counts as a
  // question.
  for (const ShownMessage& m : shown)
    if (m.buttons != Buttons::kOk) questions.push_back(m);
  if (inQuestion.isEmpty()) {
    QCOMPARE(questions.size(), size_t(0));
  } else {
    QCOMPARE(questions.size(), size_t(1));
    QVERIFY2(QString::fromStdString(questions[0].text).contains(inQuestion),
             questions[0].text.c_str());
    // No is the default button, so a careless press of Enter does not convert a file that looks
    // wrong.
    QCOMPARE(int(questions[0].buttons), int(Buttons::kYesNoDefaultNo));
    QCOMPARE(questions[0].over, QStringLiteral("frmWorking"));
  }
  const std::string completion = CompletionMessage(source, dir.File("result.mrv"));
  // Works in both directions: a completed run must end with the completion message, and a refused
  // one must end with some other text. The check for an empty list above makes back() valid.
  QCOMPARE(shown.back().text == completion, completes);
  QCOMPARE(Exists(dir.File("result.mrv")), completes);
  QCOMPARE(temp.Names(), std::vector<std::string>());
  QVERIFY(!window.windows().working().isVisible());
  QVERIFY(window.isVisible());
}

void ConversionChainTest::workbookHeldOpenIsRefusedOnceChosen() {
  ScriptedDialogs scripted;
  mrvtest::TempFolderOverride temp;
  mrvtest::ScratchFolder dir;
  const std::string book = dir.File("words.xlsx");
  // These two bytes are no readable workbook, so the expected message has to come from the lock
  // file and not from an attempt to read the sheets.
  WriteFile(book, "PK");
  // The lock file lies beside the workbook and has its name with "~$" in front. The message is
  // expected to end with this path on a line of its own.
  const std::string lock = dir.File("~$words.xlsx");
  WriteFile(lock, "owner");
  ModeWindow window;
  window.SelectOption(ModeOption::kXls);
  FileDialog::SetNextFileName(book);
  ClickNext(window);
  const std::vector<ShownMessage> shown = MessageBox::TakeShown();
  QCOMPARE(shown.size(), size_t(1));
  QCOMPARE(shown[0].text, std::string(kWorkbookHeldOpenMessage) + "\r\n" + lock);
  // One request means that the refusal comes right after the source was chosen, before the user is
  // asked for a destination.
  QCOMPARE(FileDialog::TakeRequests().size(), size_t(1));
  QVERIFY(!window.windows().selectSheet().isVisible());
}

void ConversionChainTest::workbookConversionThroughTheWindows() {
  // Stands before any setup, so that a build without the readers reports a skip and not a failed
  // conversion.
  if (testing::WorkbookReadersMissing()) QSKIP("the workbook readers are not built in");
  ScriptedDialogs scripted;
  mrvtest::TempFolderOverride temp;
  mrvtest::ScratchFolder dir;
  const std::string source = dir.File("dictionary.xlsx");
  // The conversion works on a copy in the scratch folder, which keeps the fixture itself out of
  // the run.
  WriteFile(source, testing::ReadFileBytes(testing::WorkbookFixture("dictionary.xlsx")));
  ModeWindow window;
  window.show();
  window.SelectOption(ModeOption::kXls);
  FileDialog::SetNextFileName(source);
  FileDialog::SetNextFileName(dir.File("words"));

  auto languages = WhenShown<LocaleWindow>(
      [](LocaleWindow* w) { QTest::mouseClick(Control<QPushButton>(w, "cmdOk"), Qt::LeftButton); });
  QString preview;
  auto sheet = WhenShown<SelectSheetWindow>([&](SelectSheetWindow* w) {
    QCOMPARE(Control<QComboBox>(w, "cmbSheet")->currentText(), QStringLiteral("Words"));
    // Typing the last column has to renew the sample at once, since the label is read on the next
    // line with no wait between. Both must happen before the click on OK closes the window.
    Control<QComboBox>(w, "cmbMeaningEnd")->setEditText(QStringLiteral("C"));
    preview = Control<QLabel>(w, "lblSampleText")->text();
    QTest::mouseClick(Control<QPushButton>(w, "cmdOk"), Qt::LeftButton);
  });
  ClickNext(window);

  QVERIFY(languages->done() && sheet->done());
  QCOMPARE(
      preview,
      QStringLiteral("apple\n================================\n【品詞】\n名詞\n【意味】\nりんご"));
  const std::string result = dir.File("words.mrv");
  QCOMPARE(ShownTexts(), QStringList{QString::fromStdString(CompletionMessage(source, result))});
  std::vector<MrvEntry> apple = Find(result, u"apple");
  QVERIFY(!apple.empty());
  // The stored meaning is the part of the preview below the line of equals signs: each column's
  // heading in 【】 followed by its cell. The preview thus shows what the dictionary will hold.
  QCOMPARE(apple.front().meaning, std::u16string(u"【品詞】\n名詞\n【意味】\nりんご"));
  QVERIFY(Find(result, u"New").empty());  // another sheet's
  QCOMPARE(temp.Names(), std::vector<std::string>());
}

void ConversionChainTest::helpOpensThePageOfTheSelectedOption() {
  QStringList opened;
  // The opener is replaced before any click, so that the help button records its address in the
  // list and no browser starts.
  ModeWindow::SetHelpOpener([&](const QString& address) { opened << address; });
  ModeWindow window;
  for (ModeOption option : {ModeOption::kXls, ModeOption::kPdic2Line, ModeOption::kClearSd}) {
    window.SelectOption(option);
    QTest::mouseClick(Control<QPushButton>(&window, "cmdHelp"), Qt::LeftButton);
  }
  // The pages installed with the program (in the build tree, their copy).
  const QString folder = InstalledHelpFolder();
  // The extra parentheses around the list are needed because QCOMPARE is a macro: the commas
  // inside bare braces would split it into several arguments.
  QCOMPARE(opened, (QStringList{QUrl::fromLocalFile(folder + "/ImportXLS.html").toString(),
                                QUrl::fromLocalFile(folder + "/ImportPDIC2Line.html").toString(),
                                QUrl::fromLocalFile(folder + "/ClearSD.html").toString()}));
  // Each address is turned back into a path, so the test fails for a page that is missing from the
  // folder even when its name is right.
  for (const QString& page : opened)
    QVERIFY2(QFileInfo::exists(QUrl(page).toLocalFile()), qPrintable(page));
  QVERIFY(ShownTexts().isEmpty());
  // A site set at build time takes the place of the pages.
  QCOMPARE(HelpPageUrl(ModeOption::kXls, folder).toString(),
           std::string(kHelpSiteAddress).empty()
               ? QUrl::fromLocalFile(folder + "/ImportXLS.html").toString()
               : QString::fromStdString(std::string(kHelpSiteAddress) + "/v10/ImportXLS"));
}

// Supplies main() with a QApplication. The .moc file has to be included after it because the
// Q_OBJECT class is defined in this source file and not in a header; without it the class would
// lack its meta-object code.
QTEST_MAIN(ConversionChainTest)
#include "conversion_chain_test.moc"
