// Only the viewer's own files go onto the card.
#include "sdcard/card_file_check.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include "pipeline/operation.h"
#include "sdcard/add_file.h"
#include "sdcard/card_messages.h"
#include "tests/sdcard/card_fixtures.h"
#include "tests/sdcard/temp_tree.h"
#include "tests/support/fake_card_files.h"
#include "tests/support/recording_message_sink.h"

namespace mrv {
namespace {

using cardtest::Be32;
using cardtest::Dictionary;
using cardtest::Font;

// A dictionary header with records and a headword block of the given sizes.
std::string DictionaryHeader(int32_t records, int32_t headwordBlock, uint32_t signature = 100,
                             uint32_t interval = 200, uint32_t entrySize = 24) {
  // Nine big-endian 32-bit fields make the 36 header bytes. The defaults are the accepted values,
  // so a case can spoil a single field; the cast stores a record count of -1 as FF FF FF FF.
  return Be32(signature) + Be32(1041) + Be32(1033) + Be32(932) + Be32(1252) + Be32(interval) +
         Be32(entrySize) + Be32(static_cast<uint32_t>(records)) +
         Be32(static_cast<uint32_t>(headwordBlock));
}

TEST(IdentifyCardFileTest, KindFromTheHeaderAndTheSize) {
  // 450 records: 3 index entries of 24 bytes.
  const int64_t withRecords = 36 + 131072 + 3 * 24 + 1000;
  // Only the head and a stated size are passed, so large files need no real bytes. One index entry
  // per started 200 records gives 450 records 3 entries, 72 bytes, and a smallest size of 36 +
  // 131072 + 72 + 1000 = 132180; one byte less is truncated. With no records and no headwords the
  // limit is 131108, and bytes beyond it are allowed, whereas a font must match its size exactly.
  struct Case {
    const char* what;
    // The leading bytes of the file; fewer than a full header yields kOther, even when they begin
    // like a dictionary.
    std::string head;
    int64_t size;
    CardFileKind kind;
  } cases[] = {
      {"empty dictionary", Dictionary().substr(0, 36), 131108, CardFileKind::kDictionary},
      {"dictionary with meanings", Dictionary("m").substr(0, 36), 131109,
       CardFileKind::kDictionary},
      {"dictionary of 450 records", DictionaryHeader(450, 1000), withRecords,
       CardFileKind::kDictionary},
      {"one byte short of its headwords", DictionaryHeader(450, 1000), withRecords - 1,
       CardFileKind::kTruncatedDictionary},
      {"header alone", Dictionary().substr(0, 36), 36, CardFileKind::kTruncatedDictionary},
      {"other signature", DictionaryHeader(0, 0, 101), 131108, CardFileKind::kOther},
      {"other index interval", DictionaryHeader(0, 0, 100, 100), 131108, CardFileKind::kOther},
      {"other index entry size", DictionaryHeader(0, 0, 100, 200, 20), 131108,
       CardFileKind::kOther},
      {"negative record count", DictionaryHeader(-1, 0), 131108, CardFileKind::kOther},
      {"header cut short", Dictionary().substr(0, 30), 30, CardFileKind::kOther},
      {"font", Font().substr(0, 23), 23, CardFileKind::kFont},
      {"font and one byte", Font().substr(0, 23), 24, CardFileKind::kFontOfWrongSize},
      {"font of no glyphs", std::string("\x08\0\0\0\0", 5), 5, CardFileKind::kOther},
      {"font header cut short", std::string("\x08\0\x01", 3), 3, CardFileKind::kOther},
      {"PNG", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), 345000, CardFileKind::kOther},
      {"text", "apple /りんご/\n", 20, CardFileKind::kOther},
      {"empty file", "", 0, CardFileKind::kOther},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(IdentifyCardFile(c.head, c.size), c.kind);
  }
}

// The add asks for another file when the chosen one is refused, as it does
// for a refused path.
TEST(ChooseAndAddFileTest, FileTheViewerCannotReadIsRefusedBeforeTheCardIsTouched) {
  struct Case {
    int op;
    std::string contents;
    CardFileKind kind;  // kDictionary for op 8 and kFont for op 9: taken
  } cases[] = {
      {kOpAddDictionary, Dictionary("x"), CardFileKind::kDictionary},
      {kOpAddFont, Font(), CardFileKind::kFont},
      {kOpAddDictionary, "\x89PNG\r\n\x1a\n", CardFileKind::kOther},
      {kOpAddDictionary, Font(), CardFileKind::kFont},
      {kOpAddFont, Dictionary(), CardFileKind::kDictionary},
      {kOpAddDictionary, Dictionary().substr(0, 4096), CardFileKind::kTruncatedDictionary},
      {kOpAddFont, Font() + "\n", CardFileKind::kFontOfWrongSize},
  };
  for (const Case& c : cases) {
    // A file is taken only when its kind is the one the operation wants, so an intact font is
    // still refused as a dictionary and the other way round.
    const bool taken =
        c.kind == (c.op == kOpAddFont ? CardFileKind::kFont : CardFileKind::kDictionary);
    SCOPED_TRACE(testing::Message() << "op " << c.op << ", kind " << static_cast<int>(c.kind));
    fakes::FakeCardFiles card;
    card.files["/home/u/chosen.bin"] = c.contents;
    // The archive exists but is empty, so a refusal must leave it empty and an accepted file must
    // make it exactly one record.
    card.files["/card/SD_BIND/KVMFAF.ARF"] = "";
    // Gives the same path once and then no path. A refusal leads to another question, so the
    // second answer is what ends the refused cases.
    struct Once : FileChooser {
      bool asked = false;
      std::optional<std::string> ChooseFile(const OpenFileRequest&) override {
        if (asked) return std::nullopt;
        asked = true;
        return std::string("/home/u/chosen.bin");
      }
    } chooser;
    RecordingMessageSink sink;
    AddFileServices services;
    // Points the add at the in-memory files, so both the source and the archive are entries of
    // card.files; card must outlive the call.
    services.files = &card;
    AddFileResult r = ChooseAndAddFile(c.op, "/card/SD_BIND/", {}, chooser, sink, services);
    if (taken) {
      EXPECT_EQ(r.outcome, AddOutcome::kAdded);
      EXPECT_EQ(card.files["/card/SD_BIND/KVMFAF.ARF"], cardtest::Record("chosen.bin", c.contents));
      continue;
    }
    // The outcome comes from the chooser's empty second answer; pathRefused still records that a
    // file was turned down before it.
    EXPECT_EQ(r.outcome, AddOutcome::kCancelled);
    EXPECT_TRUE(r.pathRefused);
    // Comparing the whole list fixes the order, refusal first and then the cancel message, and
    // rules out any further message.
    EXPECT_EQ(sink.shown, (std::vector<std::string>{CardFileRefusal(c.op, "chosen.bin", c.kind),
                                                    card_messages::kCancelled}));
    EXPECT_EQ(card.files["/card/SD_BIND/KVMFAF.ARF"], "");
  }
}

TEST(CardFileRefusalTest, NamesTheFileTheKindWantedAndWhy) {
  const std::string text = CardFileRefusal(kOpAddDictionary, "photo.png", CardFileKind::kOther);
  // rfind with position 0 can match only at the start, so the message must begin with the file's
  // name.
  EXPECT_EQ(text.rfind("photo.png は携帯電話用オフライン辞書ファイル(*.mrv)ではないため", 0), 0u)
      << text;
  EXPECT_NE(text.find("携帯電話のアプリはこのファイルを読めません"), std::string::npos);
  EXPECT_NE(CardFileRefusal(kOpAddFont, "d.mrv", CardFileKind::kDictionary)
                .find("内容は携帯電話用オフライン辞書ファイル(*.mrv)です"),
            std::string::npos);
  EXPECT_NE(CardFileRefusal(kOpAddDictionary, "d.mrv", CardFileKind::kTruncatedDictionary)
                .find("途中で切れています"),
            std::string::npos);
}

// Through mrvtool: the refusal, exit code 1, nothing on the card; the good
// file of the same command line still goes on.
TEST(CardAddCommandTest, RefusesWhatTheViewerCannotReadAndAddsTheRest) {
  cardtest::TempTree tree;
  const std::string card = tree.Folder("card");
  tree.File("card/SD_BIND/KVMFAF.MAF", "");
  // The name ends in .mrv but the bytes are a PNG header, so a refusal shows that the contents
  // decide. The explicit length 16 keeps the zero bytes.
  const std::string png = tree.File("photo.mrv", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
  const std::string text = tree.File("notes.txt", "apple /りんご/\n");
  const std::string font = tree.File("font.mvf", Font());
  // Cuts the 23-byte font to 20 bytes, so its header is intact but its size is wrong.
  const std::string cut = tree.File("cut.mvf", Font().substr(0, 20));
  const std::string out = tree.Path("tool.out");
  // The good font stands between refused files, so the run has to continue after a refusal and a
  // later refusal must not undo the add.
  const std::string command = std::string(MRV_TOOL_PATH) + " card add --card " + card + " " + png +
                              " " + text + " " + font + " " + cut + " </dev/null >" + out + " 2>&1";
  const int status = std::system(command.c_str());
  // WEXITSTATUS has a meaning only after a normal exit, so the test stops here otherwise.
  ASSERT_TRUE(WIFEXITED(status));
  // One refused file is enough for exit code 1, even though the font was added.
  EXPECT_EQ(WEXITSTATUS(status), 1);
  const std::string output = cardtest::ReadBytes(out);
  // The wanted kind in each message follows the file name: .mvf is measured against a font, while
  // .mrv and also .txt are measured against a dictionary.
  for (const char* refused : {"photo.mrv は携帯電話用オフライン辞書ファイル(*.mrv)ではない",
                              "notes.txt は携帯電話用オフライン辞書ファイル(*.mrv)ではない",
                              "cut.mvf は携帯電話用辞書フォント(*.mvf)ではない"})
    EXPECT_NE(output.find(refused), std::string::npos) << refused << "\n" << output;
  // The archive did not exist before; comparing all of it shows that the font's record is the only
  // thing written.
  EXPECT_EQ(cardtest::ReadBytes(card + "SD_BIND/KVMFAF.ARF"), cardtest::Record("font.mvf", Font()));
}

}  // namespace
}  // namespace mrv
