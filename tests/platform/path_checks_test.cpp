/*
 * Checks how source and result paths are judged, and how file names and language arguments choose
 * the options of a conversion. The path tests build real files and folders in a scratch folder,
 * list them with the expected status code and message, and run the list through one helper that is
 * told whether the paths are for input or output. Cases that rest on permission bits are added
 * only for ordinary users, since root passes such checks.
 */
#include "platform/path_checks.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/path_probe.h"
#include "platform/system_folders.h"
#include "shell/conversion_options.h"

namespace mrv {
namespace {

namespace fs = std::filesystem;
using namespace path_messages;

class PathChecksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time out of each other's folder.
    dir_ = fs::temp_directory_path() / ("mrv-path-test-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    // Removing entries needs write and search permission on the folder, so the owner gets them
    // back first.
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(dir_);
  }
  std::string Make(const std::string& name, const std::string& bytes = "data") {
    fs::path p = dir_ / name;
    fs::create_directories(p.parent_path());
    // The stream is a temporary, closed at the end of this statement, so the bytes are in the file
    // when the path is returned. An existing file is overwritten, as the policy test needs.
    std::ofstream(p, std::ios::binary) << bytes;
    return p;
  }
  fs::path dir_;
};

struct PathCase {
  std::string path;
  StatusCode code;
  const char* message;  // nullptr: the path may be used
};

void ExpectChecks(const std::vector<PathCase>& cases, bool input) {
  for (const auto& c : cases) {
    Status s = CheckFilePath(c.path, input);
    EXPECT_EQ(StatusCodeName(s.code()), std::string(StatusCodeName(c.code))) << c.path;
    EXPECT_EQ(s.message(), c.message ? c.message : "") << c.path;
  }
}

TEST_F(PathChecksTest, InputPaths) {
  std::string plain = Make("dict.txt");
  std::string hidden = Make(".hidden.dic");
  std::string inHangulFolder = Make("한국/plain.txt");
  std::string hangulName = Make("사전.txt");
  fs::create_directories(dir_ / "folder.dic");
  // Hangul cannot be written in Shift_JIS, and the message tells whether the folder or the file
  // name is to blame. A folder where a file is wanted counts as not found.
  std::vector<PathCase> cases = {
      {plain, StatusCode::kOk, nullptr},
      {hidden, StatusCode::kOk, nullptr},
      {inHangulFolder, StatusCode::kUnsupported, kFolderNotShiftJis},
      {hangulName, StatusCode::kUnsupported, kFileNameNotShiftJis},
      {(dir_ / "missing.dic").string(), StatusCode::kNotFound, kNotFound},
      {(dir_ / "folder.dic").string(), StatusCode::kNotFound, kNotFound},
      {(dir_ / "日本語/missing.dic").string(), StatusCode::kNotFound, kNotFound},
      // A file where a folder should be: the system's ENOTDIR.
      {plain + "/x.dic", StatusCode::kNotFound, kNotFound},
  };
  if (::geteuid() != 0) {
    // Root reads everything; these need an ordinary user.
    fs::create_directories(dir_ / "locked");
    Make("locked/x.dic");
    Make("unreadable.dic");
    fs::permissions(dir_ / "unreadable.dic", fs::perms::none);
    // A file in a folder that cannot be searched fails at the lookup; one that can be found but
    // not opened gets the message for a file in use.
    cases.push_back({(dir_ / "locked/x.dic").string(), StatusCode::kPermission, kLookupFailed});
    cases.push_back({(dir_ / "unreadable.dic").string(), StatusCode::kPermission, kInUse});
    fs::permissions(dir_ / "locked", fs::perms::none);
  }
  ExpectChecks(cases, true);
  // The unreadable file exists only if the branch for ordinary users ran. Its locked folder is
  // opened up again so that TearDown can empty it.
  if (fs::exists(dir_ / "unreadable.dic"))
    fs::permissions(dir_ / "locked", fs::perms::owner_all, fs::perm_options::add);
}

TEST_F(PathChecksTest, OutputPaths) {
  std::string existing = Make("out.mrv");
  std::string fresh = (dir_ / "new.mrv").string();
  Make("plain.txt");
  // Whatever is already at the path counts as existing, even a folder. The long name has 300
  // letters and 4 more characters of extension, 304 bytes where Linux file systems usually allow
  // 255.
  std::vector<PathCase> cases = {
      {fresh, StatusCode::kOk, nullptr},
      {existing, StatusCode::kExists, kAlreadyExists},
      {(dir_ / "no/such/folder/x.mrv").string(), StatusCode::kNotFound, kFolderMissing},
      {existing + "/x.mrv", StatusCode::kNotFound, kFolderMissing},
      {(dir_ / "plain.txt/x.mrv").string(), StatusCode::kNotFound, kFolderMissing},
      {(dir_ / (std::string(300, 'a') + ".mrv")).string(), StatusCode::kIo, kNameTooLong},
      {dir_.string(), StatusCode::kExists, kAlreadyExists},  // a folder of that name
      {(dir_ / "사전.mrv").string(), StatusCode::kUnsupported, kFileNameNotShiftJis},
  };
  // sysfs takes no new files, not even from root.
  if (fs::is_directory("/sys/kernel"))
    cases.push_back({"/sys/kernel/x.mrv", StatusCode::kPermission, kNoWritePermission});
  for (const auto& m : {kNoWritePermission, kFolderMissing, kReadOnlyFileSystem, kNameTooLong})
    EXPECT_EQ(std::string(m).find("Windows"), std::string::npos) << m;
  if (::geteuid() != 0) {
    fs::create_directories(dir_ / "ro");
    // Without the write bit the folder can still be entered and listed, so only the making of a
    // new file is refused.
    fs::permissions(dir_ / "ro", fs::perms::owner_read | fs::perms::owner_exec);
    cases.push_back({(dir_ / "ro/x.mrv").string(), StatusCode::kPermission, kNoWritePermission});
  }
  ExpectChecks(cases, false);
  EXPECT_FALSE(fs::exists(fresh));  // the check leaves nothing behind
}

// The system's errors that the check's messages name; the others are shown
// in the system's words.
TEST(CreateFailureTest, EachErrorGivesItsReason) {
  using platform::CreateFailure;
  struct Case {
    std::errc error;
    CreateFailure failure;
  } cases[] = {
      {std::errc::no_such_file_or_directory, CreateFailure::kNoFolder},
      {std::errc::not_a_directory, CreateFailure::kNoFolder},
      {std::errc::permission_denied, CreateFailure::kNoPermission},
      {std::errc::operation_not_permitted, CreateFailure::kNoPermission},
      {std::errc::read_only_file_system, CreateFailure::kReadOnlyFileSystem},
      {std::errc::filename_too_long, CreateFailure::kNameTooLong},
      {std::errc::file_exists, CreateFailure::kExists},
      {std::errc::no_space_on_device, CreateFailure::kOther},
      {std::errc::too_many_symbolic_link_levels, CreateFailure::kOther},
  };
  for (const Case& c : cases)
    EXPECT_EQ(platform::CreateFailureOf(c.error), c.failure) << std::make_error_code(c.error);
  EXPECT_EQ(CannotCreate("Disk quota exceeded"),
            "指定されたパスにファイルを作成できません。\r\n(Disk quota exceeded)");
}

// The first two bytes decide: FF FE is the little-endian mark, FE FF is the other order, and a
// file of one byte or none is too short to hold a mark.
TEST_F(PathChecksTest, Utf16LeFiles) {
  EXPECT_TRUE(IsUtf16LeFile(Make("a", "\xFF\xFE")));
  EXPECT_TRUE(IsUtf16LeFile(Make("b", "\xFF\xFEx\0")));
  EXPECT_FALSE(IsUtf16LeFile(Make("c", "\xFF")));
  EXPECT_FALSE(IsUtf16LeFile(Make("d", "\xFE\xFF")));
  EXPECT_FALSE(IsUtf16LeFile(Make("e", "")));
}

// Blanks and a line end around the digit are ignored, but what remains has to be exactly 1, so
// "11" does not protect. A missing file means no protection.
TEST_F(PathChecksTest, UsbWriteProtectPolicyFile) {
  struct Case {
    const char* content;
    bool protectedFlag;
  } cases[] = {{"1", true}, {"1\n", true}, {" 1 ", true}, {"0", false}, {"", false}, {"11", false}};
  for (const auto& c : cases)
    EXPECT_EQ(platform::ReadUsbWriteProtectPolicy(Make("policy", c.content)), c.protectedFlag)
        << c.content;
  EXPECT_FALSE(platform::ReadUsbWriteProtectPolicy((dir_ / "none").string()));
}

TEST(ConversionOptionsTest, ResultNamesAndFormats) {
  EXPECT_EQ(WithExtension("abc", ".mrv"), "abc.mrv");
  EXPECT_EQ(WithExtension("abc.MRV", ".mrv"), "abc.MRV");
  // A different extension is kept and the wanted one added behind it, while the right one is
  // accepted in either case.
  EXPECT_EQ(WithExtension("abc.mr", ".mrv"), "abc.mr.mrv");
  EXPECT_EQ(WithExtension("abc", ".mvf"), "abc.mvf");
  // Case does not matter in the names, folders in front do not get in the way, and no value means
  // that the name gives no hint.
  struct Case {
    const char* path;
    std::optional<int> mode;
  } cases[] = {{"/usr/share/edict/edict", 3},
               {"x/EDICT", 3},
               {"cedict_ts.u8", 4},
               {"a/PDEJ2005.DIC", 0},
               {"dict.xdxf", 5},
               {"book.xls", 6},
               {"B.XLSX", 6},
               {"macro.xlsm", 6},
               {"calc.ods", 6},
               {"words.txt", std::nullopt},
               {"README", std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(GuessModeFromSourceName(c.path), c.mode) << c.path;
  EXPECT_EQ(ModeFromFormatName("pdic-2line"), 2);
  EXPECT_EQ(ModeFromFormatName("csv"), std::nullopt);
}

// A number, a three-letter code in either case or a Japanese language name gives the locale. The
// result 0 means unknown, and a number too has to be in the table.
TEST(ConversionOptionsTest, LanguagesFromArguments) {
  EXPECT_EQ(LocaleFromArgument("1041"), 1041);
  EXPECT_EQ(LocaleFromArgument("jpn"), 1041);
  EXPECT_EQ(LocaleFromArgument("ZHO"), 2052);
  EXPECT_EQ(LocaleFromArgument("中国語 (繁体字)"), 1028);
  EXPECT_EQ(LocaleFromArgument("2057"), 0);  // British English is not in the table
  EXPECT_EQ(LocaleFromArgument("xx"), 0);
  EXPECT_EQ(LocaleFromArgument(""), 0);
  EXPECT_TRUE(ReadingsDefaultFor(1041));
  EXPECT_TRUE(ReadingsDefaultFor(1028));
  EXPECT_FALSE(ReadingsDefaultFor(1033));
}

}  // namespace
}  // namespace mrv
