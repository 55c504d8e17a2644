// The font conversion and the card operations through the mode window: the
// dialogs and questions answer from a script, the copy window does the work.
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <filesystem>

#include "gui/dispatcher_windows.h"
#include "gui/mode_window.h"
#include "platform/text_codec.h"
#include "sdcard/archive_format.h"
#include "sdcard/card_file_check.h"
#include "sdcard/card_messages.h"
#include "sdcard/sd_bind.h"
#include "tests/fonts/font_test_util.h"
#include "tests/gui/gui_test_support.h"
#include "tests/sdcard/card_fixtures.h"
#include "tests/support/scratch_folder.h"

using namespace mrv;
using namespace mrv::gui;
using namespace mrv::guitest;
namespace msg = card_messages;

namespace {

// Runs the font conversion and the card operations from the click on Next to the bytes left on
// disk. Card builds an SD_BIND tree in a scratch folder, and CardRun points a mode window's folder
// search at it, so that the windows treat it as a card. Answers are queued and folders filled
// before the click, since the chain uses both while it runs. Afterwards the tests compare the
// messages, the number of dialogs and the archive's exact content.
void ClickNext(ModeWindow& window) {
  QTest::mouseClick(Control<QPushButton>(&window, "cmdNext"), Qt::LeftButton);
}

std::string ReadAll(const std::string& path) { return fonttest::ReadBytes(path); }

// A card whose root holds SD_BIND with one management folder per name.
struct Card {
  mrvtest::ScratchFolder root;
  // An empty name stands for SD_BIND itself, "second" for SD_BIND/second. The path ends in a slash
  // either way, so that callers can append a file name directly.
  std::string Folder(const std::string& name) const {
    return root.path() + "/SD_BIND/" + (name.empty() ? "" : name + "/");
  }
  // The management file is always written, the archive only if it has content. Passing "" leaves
  // the archive file absent, which is a different state from a cleared archive, a file of one zero
  // byte.
  void AddFolder(const std::string& name, const std::string& archive) const {
    std::filesystem::create_directories(Folder(name));
    WriteFile(Folder(name) + kManagementFileName,
              std::string("\xFF\xFE", 2) + platform::Utf16LeBytes(u"2026/03/14\tViewer\tx"));
    if (!archive.empty()) WriteFile(Folder(name) + kArchiveFileName, archive);
  }
  std::vector<std::string> Names(const std::string& name) const {
    return ReadArchiveNames(Folder(name) + kArchiveFileName);
  }
};

// The mode window with the card's folders and one option selected.
struct CardRun {
  // The search keeps its own copy of the root path, but the folder on disk belongs to the card.
  // Tests therefore declare the card before the run, so that it is destroyed after the window.
  explicit CardRun(const Card& card, ModeOption option) {
    window.show();
    window.SelectOption(option);
    // Replaces the system query, so that a machine which forbids writing to USB storage does not
    // stop the card operations here.
    window.system().isUsbWriteProtected = [] { return false; };
    window.windows().SetFindFolders(
        [root = card.root.path()] { return FindManagementFolders({root}); });
  }
  ModeWindow window;
};

}  // namespace

class FontAndCardChainTest : public QObject {
  Q_OBJECT

 private slots:
  void bdfFontConversion();
  void addWithTheDuplicateQuestion_data();
  void addWithTheDuplicateQuestion();
  void addRefusesAFileTheViewerCannotRead();
  void clearAfterTheQuestion_data();
  void clearAfterTheQuestion();
  void severalFoldersAreChosenInTheirWindow();
};

void FontAndCardChainTest::bdfFontConversion() {
  ScriptedDialogs scripted;
  mrvtest::ScratchFolder dir;
  const std::string source = dir.File("Font.BDF");
  WriteFile(source, fonttest::Bdf("8 16 0 -2", {{"U+0041", "65", fonttest::Rows(16, 2, 'F')},
                                                {"U+0042", "66", fonttest::Rows(16, 2, '1')}}));
  ModeWindow window;
  window.show();
  window.SelectOption(ModeOption::kBdf);
  FileDialog::SetNextFileName(source);
  FileDialog::SetNextFileName(dir.File("font"));
  // Starts as true, so that the check below cannot pass merely because the callback never ran.
  bool closeBox = true;
  auto running = WhenShown<CopyingFileWindow>(
      [&](CopyingFileWindow* w) { closeBox = w->windowFlags() & Qt::WindowCloseButtonHint; });
  ClickNext(window);

  QVERIFY(running->done());
  QVERIFY(!closeBox);
  QCOMPARE(ShownTexts(), QStringList{"半角フォント 2個 全角フォント0個を変換しました"});
  const std::vector<FileDialogRequest> dialogs = FileDialog::TakeRequests();
  QCOMPARE(dialogs.size(), size_t(2));
  QCOMPARE(dialogs[0].title, std::string("BDF形式フォントファイル(*.bdf)を指定してください。"));
  // The proposal is the source's name without its extension, whose capitals in Font.BDF make no
  // difference.
  QCOMPARE(dialogs[1].defaultName, std::string("Font"));
  const std::string file = ReadAll(dir.File("font.mvf"));
  // Five bytes at the start and 18 for each of the two glyphs make 41 in all.
  QCOMPARE(file.size(), size_t(5 + 2 * 18));
  // The length 5 is spelled out because the literal contains zero bytes, at which a string built
  // without it would end.
  QCOMPARE(file.substr(0, 5), std::string("\x08\x00\x02\x00\x00", 5));
  CopyingFileWindow& copying = window.windows().copyingFile();
  QCOMPARE(copying.windowTitle(), QStringLiteral("BDFファイルをMVFファイルに変換中"));
  QVERIFY(!copying.isVisible());
  QCOMPARE(copying.bar().FillWidth(), copying.bar().FrameWidth());
}

void FontAndCardChainTest::addWithTheDuplicateQuestion_data() {
  QTest::addColumn<int>("answer");
  QTest::addColumn<QStringList>("stored");
  QTest::addColumn<int>("dialogs");
  QTest::addRow("yes: stored once more")
      << int(Answer::kYes) << QStringList{"abc.mrv", "ABC.MRV"} << 1;
  // Only one file name is queued for all rows. The second dialog, opened after No, finds no answer
  // and counts as cancelled, hence 2 dialogs and an unchanged archive.
  QTest::addRow("no: the dialog again, then cancelled")
      << int(Answer::kNo) << QStringList{"abc.mrv"} << 2;
  QTest::addRow("cancel") << int(Answer::kCancel) << QStringList{"abc.mrv"} << 1;
}

void FontAndCardChainTest::addWithTheDuplicateQuestion() {
  QFETCH(int, answer);
  QFETCH(QStringList, stored);
  QFETCH(int, dialogs);
  ScriptedDialogs scripted;
  Card card;
  card.AddFolder("", cardtest::Record("abc.mrv", "old"));
  mrvtest::ScratchFolder dir;
  // Differs from the stored abc.mrv in case alone, so the expected question shows that names are
  // compared without regard to case. After Yes both spellings are stored side by side.
  const std::string chosen = dir.File("ABC.MRV");
  WriteFile(chosen, cardtest::DictionaryOfSize(3 * 1024 * 1024, 'd'));

  CardRun run(card, ModeOption::kAddToSd);
  FileDialog::SetNextFileName(chosen);
  MessageBox::SetNextAnswer(static_cast<Answer>(answer));
  ClickNext(run.window);

  // The question comes over the window that lists what the archive holds.
  const std::vector<ShownMessage> shown = MessageBox::TakeShown();
  QVERIFY(!shown.empty());
  QCOMPARE(shown[0].over, QStringLiteral("frmConfirmFiles"));
  QStringList texts;
  for (const auto& m : shown) texts << QString::fromStdString(m.text);
  QCOMPARE(texts, Texts({msg::kDuplicateName,
                         answer == int(Answer::kYes) ? msg::Added(chosen) : msg::kCancelled}));
  auto* list = Control<QListWidget>(&run.window.windows().confirmFiles(), "lstDics");
  // One entry is expected even after Yes: the list shows what the archive held before the new file
  // was added.
  QCOMPARE(list->count(), 1);
  QCOMPARE(list->item(0)->text(), QStringLiteral("abc.mrv"));
  QCOMPARE(int(FileDialog::TakeRequests().size()), dialogs);
  QStringList names;
  for (const auto& n : card.Names("")) names << QString::fromStdString(n);
  QCOMPARE(names, stored);
  QVERIFY(!run.window.windows().confirmFiles().isVisible());
}

// A picture chosen as a dictionary: refused with its reason, the dialog
// again, and nothing written to the card.
void FontAndCardChainTest::addRefusesAFileTheViewerCannotRead() {
  ScriptedDialogs scripted;
  Card card;
  card.AddFolder("", cardtest::Record("abc.mrv", "old"));
  mrvtest::ScratchFolder dir;
  // The name has the extension of a dictionary, so the refusal has to come from the content.
  const std::string picture = dir.File("photo.mrv");
  // A PNG signature and the start of its first chunk, with the length 16 given because of the zero
  // bytes inside, followed by 4000 bytes of filler.
  WriteFile(picture, std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) + std::string(4000, 'p'));
  const std::string dictionary = dir.File("new.mrv");
  WriteFile(dictionary, cardtest::Dictionary("meanings"));

  CardRun run(card, ModeOption::kAddToSd);
  FileDialog::SetNextFileName(picture);
  FileDialog::SetNextFileName(dictionary);
  ClickNext(run.window);

  QCOMPARE(int(FileDialog::TakeRequests().size()), 2);
  QCOMPARE(ShownTexts(),
           Texts({CardFileRefusal(kOpAddDictionary, "photo.mrv", CardFileKind::kOther),
                  msg::Added(dictionary)}));
  // The archive must be exactly the old record followed by the new one, which proves that the
  // refused picture left no bytes between them.
  QCOMPARE(ReadAll(card.Folder("") + kArchiveFileName),
           cardtest::Record("abc.mrv", "old") +
               cardtest::Record("new.mrv", cardtest::Dictionary("meanings")));
}

void FontAndCardChainTest::clearAfterTheQuestion_data() {
  QTest::addColumn<int>("answer");
  QTest::addColumn<QString>("message");
  QTest::addColumn<bool>("cleared");
  QTest::addRow("yes") << int(Answer::kYes) << QString::fromUtf8(msg::kCleared) << true;
  QTest::addRow("no") << int(Answer::kNo) << QString::fromUtf8(msg::kCancelled) << false;
}

void FontAndCardChainTest::clearAfterTheQuestion() {
  QFETCH(int, answer);
  QFETCH(QString, message);
  QFETCH(bool, cleared);
  ScriptedDialogs scripted;
  Card card;
  const std::string archive = cardtest::Record("a.mrv", "1") + cardtest::Record("b.mvf", "2");
  card.AddFolder("", archive);
  CardRun run(card, ModeOption::kClearSd);
  MessageBox::SetNextAnswer(static_cast<Answer>(answer));
  ClickNext(run.window);

  const std::vector<ShownMessage> shown = MessageBox::TakeShown();
  QCOMPARE(shown.size(), size_t(2));
  QCOMPARE(shown[0].text, std::string(msg::kReallyDelete));
  QCOMPARE(shown[0].over, QStringLiteral("frmConfirmFiles"));
  QCOMPARE(shown[0].buttons, Buttons::kYesNoCancel);
  QCOMPARE(QString::fromStdString(shown[1].text), message);
  // A cleared archive is not deleted or cut to nothing: it remains as a file of a single zero
  // byte. After No it must equal the original byte for byte.
  QCOMPARE(ReadAll(card.Folder("") + kArchiveFileName), cleared ? std::string(1, '\0') : archive);
  QVERIFY(FileDialog::TakeRequests().empty());
}

void FontAndCardChainTest::severalFoldersAreChosenInTheirWindow() {
  ScriptedDialogs scripted;
  Card card;
  card.AddFolder("first", "");
  card.AddFolder("second", cardtest::Record("x.mrv", "1"));
  CardRun run(card, ModeOption::kClearSd);
  MessageBox::SetNextAnswer(Answer::kYes);
  int rows = 0;
  QString caption;
  // The callback tries a wrong row before the right one. OK on the header must bring the message
  // and leave the window open; Return on a folder row then confirms the choice without the button.
  auto choose = WhenShown<SelectArchiveWindow>([&](SelectArchiveWindow* w) {
    caption = w->windowTitle();
    auto* list = Control<QListWidget>(w, "lstTarget");
    rows = list->count();
    list->setCurrentRow(0);  // the header is no folder
    QTest::mouseClick(Control<QPushButton>(w, "cmdOk"), Qt::LeftButton);
    QVERIFY(w->isVisible());
    // Row 0 is the header, row 1 the folder "first" and row 2 "second", which also accounts for
    // the 3 rows expected below.
    list->setCurrentRow(2);
    QTest::keyClick(list, Qt::Key_Return);
  });
  ClickNext(run.window);

  QVERIFY(choose->done());
  QCOMPARE(rows, 3);
  QCOMPARE(caption, QStringLiteral("辞書管理ファイルの選択"));
  QCOMPARE(ShownTexts(), Texts({msg::kChooseArchiveRow, msg::kReallyDelete, msg::kCleared}));
  QVERIFY(card.Names("second").empty());
  QCOMPARE(ReadAll(card.Folder("second") + kArchiveFileName), std::string(1, '\0'));
  // The folder "first" began without an archive and must still have none, so clearing touched the
  // chosen folder only.
  QVERIFY(!Exists(card.Folder("first") + kArchiveFileName));
}

QTEST_MAIN(FontAndCardChainTest)
#include "font_and_card_chain_test.moc"
