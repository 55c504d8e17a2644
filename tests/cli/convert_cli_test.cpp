// mrvtool convert, inspect and lookup as a user runs them: the built program
// on the fixtures, judged by exit code, output and the files it leaves.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/file_io.h"
#include "platform/text_codec.h"
#include "tests/support/dictionary_file_check.h"
#include "tests/support/scratch_folder.h"

// posix_spawn hands this environment to the tool as it stands at the moment of the spawn, so a
// TMPDIR set by the test before that reaches the tool.
extern char** environ;

namespace mrv {
namespace {

using mrvtest::ReadFileBytes;
using mrvtest::WriteFileBytes;

// exitCode stays -1 when the tool could not be started or waited for, a value no real exit can
// give, so checks for a particular code then fail.
struct ToolResult {
  int exitCode = -1;
  std::string out, err;
};

// Starts mrvtool in folder with args; TMPDIR is the caller's (a test's own).
class Tool {
 public:
  // The tool is already running when the constructor returns, so a test can watch its pid and
  // signal it before calling Wait(). Nothing else in the class collects the ended process or
  // removes its output files, so each Tool needs one Wait().
  Tool(const std::string& folder, const std::vector<std::string>& args) : folder_(folder) {
    std::vector<std::string> argv = {MRV_TOOL_PATH};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> cargv;
    // These pointers lead into the strings of argv, so argv must be complete by now and stay
    // unchanged until the spawn.
    for (auto& a : argv) cargv.push_back(a.data());
    cargv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // With /dev/null as its input, a tool that tries to read stdin gets end of file at once
    // instead of waiting for a terminal.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // Output goes to files, not pipes, so a tool that writes a lot cannot block on a full pipe
    // while Wait() is still waiting for its exit. The call copies the path, so the temporary
    // string from OutPath() need not outlive it.
    posix_spawn_file_actions_addopen(&actions, 1, OutPath().c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_addopen(&actions, 2, ErrPath().c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    // The actions run in the order they were added. The change of folder comes after the opens and
    // before the program is started, so relative names in args are looked up in folder, and a
    // relative MRV_TOOL_PATH would be too.
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    // posix_spawn returns an error number and may leave the pid undefined on failure, so pid_ is
    // set back to -1, which Wait() checks.
    if (posix_spawn(&pid_, cargv[0], &actions, nullptr, cargv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    // This is EXPECT because gtest's fatal ASSERT macros contain a return and cannot be used in a
    // constructor.
    EXPECT_GT(pid_, 0) << "cannot start " << MRV_TOOL_PATH;
  }

  void Signal(int sig) { ::kill(pid_, sig); }
  pid_t pid() const { return pid_; }

  // Blocks without a time limit until the tool ends, and only then reads its output, which is
  // complete by that time. Call it once: the process is collected and both output files are gone
  // afterwards.
  ToolResult Wait() {
    ToolResult r;
    int status = 0;
    // A tool ended by a signal is reported as shells do it, as 128 plus the signal number:
    // SIGKILL, number 9, gives 137.
    if (pid_ > 0 && ::waitpid(pid_, &status, 0) == pid_)
      r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    r.out = ReadFileBytes(OutPath());
    r.err = ReadFileBytes(ErrPath());
    // The output files lie in the same folder as the test's own files, so they must go before a
    // test compares Names() with an exact list.
    std::filesystem::remove(OutPath());
    std::filesystem::remove(ErrPath());
    return r;
  }

 private:
  std::string OutPath() const { return folder_ + "/.tool-stdout"; }
  std::string ErrPath() const { return folder_ + "/.tool-stderr"; }
  std::string folder_;
  pid_t pid_ = -1;
};

std::string EucJp(std::u16string_view text) {
  return platform::Encode(text, platform::kCodePageEucJp).bytes;
}

// Six entries, the line of question marks included. Four have a reading in brackets, so a
// conversion with reading entries yields 6 + 4 = 10 records. 漢字 and 感じ share the reading かんじ,
// which lets a lookup of it find two entries.
const char16_t kEdict[] =
    u"？？？？ /EDICT test sample/\n"
    u"漢字 [かんじ] /(n) kanji/Chinese characters/\n"
    u"感じ [かんじ] /(n) feeling/sense/impression/\n"
    u"日本 [にほん] /(n) Japan/\n"
    u"カタカナ /(n) katakana/\n"
    u"食べる [たべる] /(v1,vt) to eat/\n";

const char kExists[] = "指定されたファイルは既に存在します。存在しないファイルを指定してください。";

// gtest builds a new fixture for each test, so no test sees another's files. The tool works in
// work_ with relative names, while tmp_ stands for the temporary folder, where tests check that
// nothing is left.
class ConvertCliTest : public ::testing::Test {
 protected:
  // Runs the tool to its end. Tests that must act while it is still running create a Tool
  // themselves and call Wait() later.
  ToolResult Run(const std::vector<std::string>& args) { return Tool(work_.path(), args).Wait(); }

  // The small EDICT sample under the name the format is guessed from.
  void PutEdict() { WriteFileBytes(work_.File("edict"), EucJp(kEdict)); }
  void PutCedict() {
    std::filesystem::copy_file(mrvtest::FixturePath("cedict_sample.u8"),
                               work_.File("cedict_ts.u8"));
  }
  bool Exists(const std::string& name) const { return platform::FileExists(work_.File(name)); }
  std::vector<std::string> Names() const { return work_.Names(); }

  mrvtest::TempFolderOverride tmp_;
  mrvtest::ScratchFolder work_;
};

TEST_F(ConvertCliTest, EdictGuessedFromItsNameWithReadings) {
  PutEdict();
  ToolResult r = Run({"convert", "edict", "out"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.err.find("mrvtool: 以下の辞書変換処理を完了しました。\n変換元 : edict\n変換先 : "
                       "out.mrv\n"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(r.out, "");  // a message, not a result
  // The exact list also shows that .mrv was added to the given name and that no partial file
  // stayed beside the result.
  EXPECT_EQ(Names(), (std::vector<std::string>{"edict", "out.mrv"}));
  EXPECT_EQ(tmp_.Names(), std::vector<std::string>{});

  mrvtest::DictionaryFile f = mrvtest::LoadCheckedDictionary(work_.File("out.mrv"));
  // Of the header fields tested here, 1 is the headword language, 2 the meaning language, 3 the
  // headword code page and 7 the number of records. 1041 is Japanese and 1033 English.
  EXPECT_EQ(f.header[1], 1041);
  EXPECT_EQ(f.header[2], 1033);
  EXPECT_EQ(f.header[7], 10);  // 6 headwords, 4 readings
  // A reading gets an entry of its own, whose headword is the reading, " - ", the original
  // headword and a space.
  EXPECT_EQ(f.Find(u"かんじ - 漢字 ").size(), 1u);
}

TEST_F(ConvertCliTest, CedictGuessedFromItsName) {
  PutCedict();
  ToolResult r = Run({"convert", "--quiet", "cedict_ts.u8", "zh.mrv"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "");  // --quiet
  mrvtest::DictionaryFile f = mrvtest::LoadCheckedDictionary(work_.File("zh.mrv"));
  // 1028 is traditional Chinese, whose code page is 950.
  EXPECT_EQ(f.header[1], 1028);
  EXPECT_EQ(f.header[3], 950);
  // Reading entries are included. The same fixture gives 302 records with --no-readings, so 301 of
  // these come from readings.
  EXPECT_EQ(f.header[7], 603);
  EXPECT_EQ(tmp_.Names(), std::vector<std::string>{});
}

TEST_F(ConvertCliTest, DestDefaultsToTheSourceName) {
  PutCedict();
  ToolResult r = Run({"convert", "--quiet", "cedict_ts.u8"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  // Without DEST, the source's extension is replaced by .mrv, not kept in front of it.
  EXPECT_EQ(Names(), (std::vector<std::string>{"cedict_ts.mrv", "cedict_ts.u8"}));
  EXPECT_EQ(mrvtest::LoadCheckedDictionary(work_.File("cedict_ts.mrv")).header[7], 603);
}

TEST_F(ConvertCliTest, FormatAndLanguagesGivenExplicitly) {
  std::filesystem::copy_file(mrvtest::FixturePath("cedict_sample.u8"), work_.File("words.u8"));
  // A language can be given as a number or as a three-letter code: "eng" ends up as 1033. The name
  // words.u8 matches no well-known one, so the format has to be given as well.
  ToolResult r = Run({"convert", "--format", "cedict", "--word-lang", "2052", "--meaning-lang",
                      "eng", "--no-readings", "words.u8", "zh"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  mrvtest::DictionaryFile f = mrvtest::LoadCheckedDictionary(work_.File("zh.mrv"));
  EXPECT_EQ(f.header[1], 2052);
  EXPECT_EQ(f.header[2], 1033);
  // The code page follows the chosen headword language: 2052, simplified Chinese, gives 936 where
  // 1028 gives 950.
  EXPECT_EQ(f.header[3], 936);
  EXPECT_EQ(f.header[7], 302);
}

TEST_F(ConvertCliTest, PresetLanguagesFollowTheWellKnownNames) {
  // Only the well-known names preset their languages; any other name gets the
  // mode window's 1033/1041 unless the languages are given.
  WriteFileBytes(work_.File("EDICT"), EucJp(kEdict));
  WriteFileBytes(work_.File("jmdict"), EucJp(kEdict));
  std::filesystem::copy_file(mrvtest::FixturePath("cedict_sample.u8"), work_.File("cedict_ts.u8"));
  std::filesystem::copy_file(mrvtest::FixturePath("cedict_sample.u8"), work_.File("words.u8"));
  // EDICT in capitals still counts as the well-known name. The jmdict file has the same bytes, but
  // with the default 1033 as headword language it yields only the 6 headwords, and with jpn the 4
  // readings as well. In the last case only --word-lang is given, so the meaning language keeps
  // its default of 1041.
  struct Case {
    std::vector<std::string> args;
    const char* dest;
    int32_t word, meaning, records;
  } cases[] = {
      {{"convert", "EDICT", "ja"}, "ja.mrv", 1041, 1033, 10},
      {{"convert", "--format", "edict", "jmdict", "en"}, "en.mrv", 1033, 1041, 6},
      {{"convert", "--format", "edict", "--word-lang", "jpn", "--meaning-lang", "eng", "jmdict",
        "ja2"},
       "ja2.mrv",
       1041,
       1033,
       10},
      {{"convert", "cedict_ts.u8", "zh"}, "zh.mrv", 1028, 1033, 603},
      {{"convert", "--format", "cedict", "--word-lang", "2052", "words.u8", "zh2"},
       "zh2.mrv",
       2052,
       1041,
       603},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dest);
    ToolResult r = Run(c.args);
    // Without a result there is nothing to load, so a failure here ends the test instead of going
    // on to the header checks.
    ASSERT_EQ(r.exitCode, 0) << r.err;
    mrvtest::DictionaryFile f = mrvtest::LoadCheckedDictionary(work_.File(c.dest));
    EXPECT_EQ(f.header[1], c.word);
    EXPECT_EQ(f.header[2], c.meaning);
    EXPECT_EQ(f.header[7], c.records);  // reading entries included
  }
}

TEST_F(ConvertCliTest, ExistingDestinationRefusedAndLeftAlone) {
  PutEdict();
  WriteFileBytes(work_.File("out.mrv"), "keep me");
  // Both spellings lead to the same file, since .mrv is added only where it is missing.
  for (const char* dest : {"out", "out.mrv"}) {
    SCOPED_TRACE(dest);
    ToolResult r = Run({"convert", "edict", dest});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find(kExists), std::string::npos) << r.err;
    EXPECT_EQ(ReadFileBytes(work_.File("out.mrv")), "keep me");
    EXPECT_EQ(Names(), (std::vector<std::string>{"edict", "out.mrv"}));
  }
}

// The refusals of the conversion chain, as the command line says them:
// once, with the path, and without the windows' cancel message, since
// nothing is asked again.
TEST_F(ConvertCliTest, RefusalsAreSaidOnceWithThePath) {
  PutEdict();
  WriteFileBytes(work_.File("taken.mrv"), "keep me");
  // This name is nothing but an extension, so taking the extension off leaves no default name for
  // DEST. The file does exist, which rules out a missing source as the reason for the refusal.
  WriteFileBytes(work_.File(".dic"), "x");
  WriteFileBytes(work_.File("w.txt"), "a /// b\r\n");
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    std::string err;  // whole, or up to the usage lines
  };
  // Exit code 1 stands for a conversion that was refused or failed, 2 for a wrong command line.
  // The --sheet case names a destination that exists and still expects 2, so the options are
  // checked before the destination.
  const Case cases[] = {
      {{"convert", "edict", "taken"}, 1, "mrvtool: " + std::string(kExists) + "\ntaken.mrv\n"},
      {{"convert", "--format", "edict", "none", "out"},
       1,
       "mrvtool: ファイルが存在しません。\nnone\n"},
      {{"convert", ".dic"},
       2,
       "mrvtool: '.dic' からは変換先の既定の名前を作れません。DEST を指定してください\n"},
      {{"convert", "--sheet", "S", "edict", "taken"}, 2, "mrvtool: --sheet はブック専用です\n"},
      {{"convert", "--format", "pdic-1line", "--preview", "w.txt", "out"},
       2,
       "mrvtool: --preview はブック専用です\n"},
  };
  for (const Case& c : cases) {
    // Needs at least two arguments in every case, which holds even for the shortest, convert with
    // .dic.
    SCOPED_TRACE(c.args[c.args.size() - 2] + " " + c.args.back());
    ToolResult r = Run(c.args);
    EXPECT_EQ(r.exitCode, c.exitCode);
    // Only the start is compared, because usage lines follow the message when the exit code is 2.
    // For exit code 1 the next check demands the whole text, so a message said twice would fail.
    EXPECT_EQ(r.err.substr(0, c.err.size()), c.err) << r.err;
    if (c.exitCode == 1) EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out, "");
  }
  EXPECT_EQ(ReadFileBytes(work_.File("taken.mrv")), "keep me");
  // The same four files as before the runs: none of the refusals created anything.
  EXPECT_EQ(Names(), (std::vector<std::string>{".dic", "edict", "taken.mrv", "w.txt"}));
}

TEST_F(ConvertCliTest, UsageErrors) {
  // The source exists, so the cases that name it can fail only because of their arguments.
  PutEdict();
  WriteFileBytes(work_.File("words.txt"), "a/b/\n");
  WriteFileBytes(work_.File("words.dat"), "a/b/\n");
  const std::vector<std::vector<std::string>> cases = {
      {"convert", "--format", "nosuch", "edict", "out"},  // unknown format
      {"convert", "words.txt", "out"},                    // either PDIC text format
      {"convert", "words.dat", "out"},                    // name tells no format
      {"convert"},                                        // no SOURCE
      {"convert", "edict", "out", "more"},                // one too many
      {"convert", "--bogus", "edict", "out"},             // unknown option
      {"convert", "--word-lang", "klingon", "edict", "out"},
  };
  for (const auto& args : cases) {
    std::string line;
    for (const auto& a : args) line += a + " ";
    SCOPED_TRACE(line);
    ToolResult r = Run(args);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("mrvtool convert"), std::string::npos) << "usage shown: " << r.err;
    EXPECT_FALSE(Exists("out.mrv"));
  }
}

TEST_F(ConvertCliTest, MissingSourceFails) {
  // The format is given because this name tells none. Otherwise the run would end as a usage error
  // with 2 before the missing file mattered.
  ToolResult r = Run({"convert", "--format", "edict", "nothing-here", "out"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("ファイルが存在しません。"), std::string::npos) << r.err;
  EXPECT_FALSE(Exists("out.mrv"));
}

// Whether the process has a file open in folder, named or not (an unnamed
// file shows as folder + "/#inode (deleted)").
bool HasFileOpenIn(pid_t pid, const std::string& folder) {
  // The process can close a file or end between the listing and the reading of a link. With ec, a
  // link that cannot be read gives an empty path, which matches nothing, and a missing fd folder
  // gives an empty listing.
  std::error_code ec;
  const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
  // rfind with position 0 tests for a prefix. The added slash keeps /tmp/a from matching a file in
  // /tmp/ab.
  for (const auto& entry : std::filesystem::directory_iterator(fds, ec))
    if (std::filesystem::read_symlink(entry.path(), ec).string().rfind(folder + "/", 0) == 0)
      return true;
  return false;
}

TEST_F(ConvertCliTest, InterruptCancelsTheRun) {
  std::u16string text;
  for (int i = 0; i < 300000; ++i) {
    // 7919 shares no factor with 300000, so each number from 0 to 299999 comes up exactly once, in
    // scattered order: 0, 7919, 15838, and at i = 38 the value 300922 wraps to 922. The 64-bit
    // type is needed because the product passes 2.3 billion, more than an int holds.
    std::string k = std::to_string(static_cast<int64_t>(i) * 7919 % 300000);
    std::u16string k16(k.begin(), k.end());
    text += u"語" + k16 + u" [ご" + k16 + u"] /word/\n";
  }
  WriteFileBytes(work_.File("edict"), EucJp(text));
  Tool tool(work_.path(), {"convert", "edict", "out"});
  // Interrupt once the run has made its first temporary file.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // Polling stops after 20 seconds even if no file was seen. The signal is then sent all the same,
  // and the checks below decide.
  while (!HasFileOpenIn(tool.pid(), tmp_.folder().path()) &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  tool.Signal(SIGINT);
  ToolResult r = tool.Wait();
  // 130 is 128 + 2, the number of SIGINT. Death by the signal would give the same code, so it is
  // the message that shows the tool caught it and ended by itself.
  EXPECT_EQ(r.exitCode, 130) << r.err;
  EXPECT_NE(r.err.find("処理を中止しました"), std::string::npos) << r.err;
  EXPECT_FALSE(Exists("out.mrv"));
  EXPECT_EQ(tmp_.Names(), std::vector<std::string>{});
}

// Whether the process has a file open whose path lies in folder (an unnamed
// file shows as folder + "/#inode (deleted)").
// Whether the process holds a file in folder that has no name yet: the
// unnamed result, or the hidden partial file where unnamed files are missing.
bool HasUnnamedResultOpenIn(pid_t pid, const std::string& folder) {
  std::error_code ec;
  const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
  for (const auto& entry : std::filesystem::directory_iterator(fds, ec)) {
    std::string target = std::filesystem::read_symlink(entry.path(), ec).string();
    // A link that could not be read is skipped, since its file may just have been closed.
    if (ec || target.rfind(folder + "/", 0) != 0) continue;
    // Linux adds " (deleted)" to the link of an open file that has no name. A result already
    // called dict.mrv ends in neither way and does not count, which is the difference from
    // HasFileOpenIn.
    if (target.ends_with(" (deleted)") || target.ends_with(".part")) return true;
  }
  return false;
}

TEST_F(ConvertCliTest, KilledRunLeavesNothingInTheDestinationOrTemporaryFolder) {
  std::u16string text;
  // Twice as many entries as in the interrupt test, each with more text, so that writing the
  // result lasts long enough to be caught. 7919 shares no factor with 600000 either, so no
  // headword repeats.
  for (int i = 0; i < 600000; ++i) {
    std::string k = std::to_string(static_cast<int64_t>(i) * 7919 % 600000);
    std::u16string k16(k.begin(), k.end());
    text += u"語" + k16 + u" [ご" + k16 + u"] /word " + k16 + u"/another sense/\n";
  }
  WriteFileBytes(work_.File("edict"), EucJp(text));
  // The result gets a folder of its own, apart from the source and the captured output, so
  // whatever a killed run leaves there can be listed by itself.
  const std::string out = work_.File("out");
  // On a loaded machine the kill may land after the result got its name, or
  // the run may end first; such a try proves nothing and is made again. A
  // complete result is the only thing a kill may leave.
  int killedWhileUnnamed = 0;
  for (int attempt = 0; attempt < 5 && killedWhileUnnamed == 0; ++attempt) {
    // A finished result from the try before would make the tool refuse its destination.
    std::filesystem::remove_all(out);
    std::filesystem::create_directory(out);
    Tool tool(work_.path(), {"convert", "edict", "out/dict"});
    bool writing = false;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // The assignment keeps the last answer, so after the loop writing tells whether the result was
    // seen or the time ran out.
    while (!(writing = HasUnnamedResultOpenIn(tool.pid(), out)) &&
           std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    // SIGKILL cannot be caught, so the tool gets no chance to clean up. If the run has already
    // ended, the signal changes nothing and Wait() still gets its real exit code.
    tool.Signal(SIGKILL);
    ToolResult r = tool.Wait();
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(out))
      left.push_back(entry.path().filename().string());
    // Nor does a kill at any moment leave intermediate files.
    EXPECT_EQ(tmp_.Names(), std::vector<std::string>{});
    // The run ended before the kill reached it, so it must have succeeded, and the next try is
    // made.
    if (r.exitCode != 128 + SIGKILL) {
      EXPECT_EQ(r.exitCode, 0) << r.err;
      continue;
    }
    ASSERT_TRUE(writing) << "the run never opened its result";
    // The kill came after the result got its name. That is allowed but does not test the unnamed
    // state, so it is not counted.
    if (left == std::vector<std::string>{"dict.mrv"}) continue;
    EXPECT_EQ(left, std::vector<std::string>{});
    ++killedWhileUnnamed;
  }
  // The loop stops at the first try that counts, so the number is 1 or 0, never more.
  EXPECT_EQ(killedWhileUnnamed, 1) << "no try was killed while the result had no name";
}

// A source cut short while the run reads it (a download still being
// written, a card pulled out) ends the run with a message naming it, or, cut
// after it was read, changes nothing; it never kills the program.
TEST_F(ConvertCliTest, SourceCutShortDuringTheRunNeverKillsIt) {
  std::u16string text;
  for (int i = 0; i < 300000; ++i) {
    std::string k = std::to_string(static_cast<int64_t>(i) * 7919 % 300000);
    std::u16string k16(k.begin(), k.end());
    text += u"語" + k16 + u" [ご" + k16 + u"] /word " + k16 + u"/\n";
  }
  // Encoded once, because each try writes the full source again after the one before cut it.
  const std::string bytes = EucJp(text);
  const std::string source = work_.File("edict");
  for (int attempt = 0; attempt < 5; ++attempt) {
    SCOPED_TRACE(attempt);
    WriteFileBytes(source, bytes);
    // A result left by an earlier successful try would be refused as an existing destination.
    std::filesystem::remove(work_.File("out.mrv"));
    Tool tool(work_.path(), {"convert", "--quiet", "edict", "out"});
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Cut as soon as the run has made its first temporary file, about when
    // it starts to read the source.
    while (!HasFileOpenIn(tool.pid(), tmp_.folder().path()) &&
           std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    // The same file is shortened in place, so the tool's open descriptor sees the cut. A program
    // that has a file mapped gets SIGBUS when it touches pages past the new end, and Wait() would
    // report that as a code above 128.
    std::filesystem::resize_file(source, bytes.size() / 3);
    ToolResult r = tool.Wait();
    // Either outcome is right, depending on whether the cut came before or after the last read.
    // With --quiet, stderr holds nothing but the error, so it can be compared whole.
    if (r.exitCode == 0) {
      EXPECT_TRUE(Exists("out.mrv"));
    } else {
      EXPECT_EQ(r.exitCode, 1) << r.err;
      EXPECT_EQ(r.err, "mrvtool: ファイルが読めません: edict (読み込み中にファイルが短くなりました)\n");
      EXPECT_FALSE(Exists("out.mrv"));
    }
    EXPECT_EQ(tmp_.Names(), std::vector<std::string>{});
  }
}

// What the run does is as asked, but what may surprise is said on stderr.
TEST_F(ConvertCliTest, WarningsAndRefusalsSayWhatHappened) {
  const std::string noLanguages = "<xdxf><full_name>N</full_name><ar><k>a</k>m</ar></xdxf>";
  std::filesystem::create_directory(work_.File("folder.xdxf"));
  struct Case {
    const char* what;
    // An empty file name means that nothing is written before the run, as for the folder and the
    // missing source.
    std::string file, bytes;
    std::vector<std::string> args;
    int exitCode;
    std::vector<std::string> inErr, notInErr;
  };
  // The order matters for the first two cases: they share the destination "empty", so the second
  // succeeds only if the refused first run left no result. The language cases show that the
  // warning names just the options still needed: none when both are given, only --meaning-lang
  // when lang_from is declared.
  const Case cases[] = {
      {"no line of the format",
       "edict",
       "no slash here\n",
       {"convert", "edict", "empty"},
       1,
       {"EDICTの形式の行", "--force を付けてください"},
       {"完了"}},
      {"no entries, converted all the same",
       "edict",
       "no slash here\n",
       {"convert", "--force", "edict", "empty"},
       0,
       {"警告: 変換元から辞書の項目を1件も取り出せなかった"},
       {}},
      {"XDXF without languages",
       "a.xdxf",
       noLanguages,
       {"convert", "a.xdxf", "a"},
       0,
       {"mrvtool: 警告: a.xdxf は見出し語の言語 (lang_from) も訳語の言語 (lang_to) も宣言して"
        "いません",
        "--word-lang と --meaning-lang で選べます"},
       {}},
      {"XDXF without languages, both given",
       "b.xdxf",
       noLanguages,
       {"convert", "--word-lang", "eng", "--meaning-lang", "rus", "b.xdxf", "b"},
       0,
       {},
       {"宣言していません"}},
      {"XDXF with lang_from only",
       "c.xdxf",
       "<xdxf lang_from=\"ENG\"><ar><k>a</k>m</ar></xdxf>",
       {"convert", "c.xdxf", "c"},
       0,
       {"訳語の言語 (lang_to) を宣言していません", "--meaning-lang で選べます"},
       {"--word-lang"}},
      {"a folder as the source",
       "",
       "",
       {"convert", "--format", "xdxf", "folder.xdxf", "f"},
       1,
       {"ファイルが存在しません。\nfolder.xdxf: フォルダです"},
       {}},
      {"a missing source",
       "",
       "",
       {"convert", "--format", "xdxf", "gone.xdxf", "g"},
       1,
       {"ファイルが存在しません。\ngone.xdxf"},
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (!c.file.empty()) WriteFileBytes(work_.File(c.file), c.bytes);
    ToolResult r = Run(c.args);
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
    for (const auto& part : c.inErr) EXPECT_NE(r.err.find(part), std::string::npos) << r.err;
    for (const auto& part : c.notInErr) EXPECT_EQ(r.err.find(part), std::string::npos) << r.err;
  }
}

// A crafted dictionary cannot drive the terminal, and a damaged one is named
// with the place of the damage.
TEST_F(ConvertCliTest, LookupPrintsControlsVisiblyAndNamesFaults) {
  WriteFileBytes(work_.File("dict.xdxf"),
                 "<xdxf lang_from=\"ENG\" lang_to=\"ENG\"><ar><k>esc\x1b]0;title\x07</k>"
                 "\x1b[2Jcleared\x9b</ar></xdxf>");
  // The text holds real terminal commands: the headword's would set the window title, the
  // meaning's would clear the screen. The conversion itself must accept them, as they are made
  // visible only when printed.
  ASSERT_EQ(Run({"convert", "dict.xdxf", "esc"}).exitCode, 0);
  ToolResult r = Run({"lookup", "esc.mrv", "esc"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out.find('\x1b'), std::string::npos) << r.out;
  // The doubled backslashes stand for single ones in the output, so an escape byte appears as the
  // four characters \x1b.
  EXPECT_NE(r.out.find("esc\\x1b]0;title\\x07"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\\x1b[2Jcleared"), std::string::npos) << r.out;

  // The first meaning's length, the first 4 bytes of the meaning block,
  // made to run past the file.
  ToolResult inspect = Run({"inspect", "esc.mrv"});
  const std::string key = "訳語ブロック:";
  size_t at = inspect.out.find(key);
  ASSERT_NE(at, std::string::npos) << inspect.out;
  size_t offsetAt = inspect.out.find("(", at) + 1;
  // inspect prints the block's offset in the file after the bracket, and stoll stops at the first
  // character that is not a digit.
  const int64_t meanings = std::stoll(inspect.out.substr(offsetAt));
  std::string bytes = ReadFileBytes(work_.File("esc.mrv"));
  // Four bytes replace four, so the file keeps its size and every other offset stays valid. Read
  // with the highest byte first, they are 2147483647.
  bytes.replace(static_cast<size_t>(meanings), 4, "\x7f\xff\xff\xff");
  WriteFileBytes(work_.File("esc.mrv"), bytes);
  r = Run({"lookup", "esc.mrv", "esc"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("mrvtool: esc.mrv: "), std::string::npos) << r.err;
  // The place named in the error must be the same offset that inspect printed for the meaning
  // block.
  EXPECT_NE(r.err.find(" (" + std::to_string(meanings) + " バイト目)"), std::string::npos) << r.err;
}

class LookupCliTest : public ConvertCliTest {
 protected:
  void SetUp() override {
    // Every lookup test starts with a newly converted ja.mrv and zh.mrv. If a conversion fails,
    // gtest skips the test body.
    PutEdict();
    PutCedict();
    ASSERT_EQ(Run({"convert", "edict", "ja"}).exitCode, 0);
    ASSERT_EQ(Run({"convert", "cedict_ts.u8", "zh"}).exitCode, 0);
  }
};

TEST_F(LookupCliTest, FindsHeadwordsAndReadingEntries) {
  // The katakana カンジ finds the hiragana entry, and zhong1 finds Zhong1, so neither kana type nor
  // case has to match. 𠮷 lies outside the 16-bit range and takes two UTF-16 units, so it tests
  // that such a pair stays whole.
  struct Case {
    const char* file;
    const char* word;
    std::vector<std::string> lines;  // consecutive lines of the output
  } cases[] = {
      {"ja.mrv", "漢字", {"漢字 [かんじ] ", "  (n) kanji/Chinese characters/"}},
      {"ja.mrv",
       "かんじ",
       {"かんじ - 感じ ", "  (n) feeling/sense/impression/", "かんじ - 漢字 ",
        "  (n) kanji/Chinese characters/"}},
      {"ja.mrv", "カンジ", {"かんじ - 感じ "}},  // katakana searches as hiragana
      {"ja.mrv", "たべる", {"たべる - 食べる ", "  (v1,vt) to eat/"}},
      {"zh.mrv", "中國", {"中國 中国 [Zhong1 guo2] ", "  China/"}},
      {"zh.mrv", "𠮷", {"𠮷 𠮷 [ji2] "}},
      {"zh.mrv", "Zhong1 guo2", {"Zhong1 guo2 - 中國 中国 ", "  China/"}},
      {"zh.mrv", "zhong1 wen2", {"Zhong1 wen2 - 中文 中文 ", "  Chinese language/"}},
      {"zh.mrv", "nu:3 - ", {"nu:3 - 女 女 ", "  female/woman/daughter/"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + c.word);
    ToolResult r = Run({"lookup", c.file, c.word});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // Each line gets its line end, so the lines must follow one another directly. Other entries
    // may come before or after them.
    std::string expected;
    for (const auto& line : c.lines) expected += line + "\n";
    EXPECT_NE(r.out.find(expected), std::string::npos) << r.out;
  }
}

TEST_F(LookupCliTest, WordNotThere) {
  ToolResult r = Run({"lookup", "ja.mrv", "zzz"});
  // A word that is not found gives 1, the same code as a failure, with nothing on stdout.
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out, "");
}

TEST_F(LookupCliTest, InspectPrintsTheHeader) {
  ToolResult r = Run({"inspect", "ja.mrv"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  // The record count is the 10 of the converted sample, reading entries included, and 932 is the
  // code page that goes with Japanese headwords.
  for (const char* line :
       {"見出し語の言語:   日本語 (1041)、コードページ 932\n",
        "訳語の言語:       英語 (1033)、コードページ 1252\n", "記録数:           10\n"})
    EXPECT_NE(r.out.find(line), std::string::npos) << r.out;
  r = Run({"inspect", "zh.mrv"});
  EXPECT_NE(r.out.find("見出し語の言語:   中国語 (繁体字) (1028)、コードページ 950\n"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("索引:             4 項目"), std::string::npos) << r.out;

  WriteFileBytes(work_.File("bad.mrv"), "not a dictionary");
  r = Run({"inspect", "bad.mrv"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("bad.mrv"), std::string::npos);
}

// The EDICT file that Debian's edict package installs, when it is there.
TEST_F(ConvertCliTest, RealEdictFile) {
  const std::string source = "/usr/share/edict/edict";
  // Skipped, not failed, where the file is missing, so the test suite does not depend on that
  // package.
  if (!platform::FileExists(source)) GTEST_SKIP() << source << " is not installed";
  ToolResult r = Run({"convert", "--quiet", source, "edict.mrv"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(tmp_.Names(), std::vector<std::string>{});

  std::string bytes = ReadFileBytes(source);
  int64_t lines = std::count(bytes.begin(), bytes.end(), '\n');
  mrvtest::DictionaryFile f = mrvtest::LoadCheckedDictionary(work_.File("edict.mrv"));
  EXPECT_EQ(f.header[1], 1041);
  EXPECT_EQ(f.header[2], 1033);
  // Nearly every line is an entry, and most have a reading besides.
  EXPECT_GT(f.header[7], lines * 3 / 2);
  // A line gives at most a headword and a reading entry, with 2 records to spare. For 100 lines
  // the count must be above 150 and at most 202.
  EXPECT_LE(f.header[7], lines * 2 + 2);

  struct Case {
    const char* word;
    const char* expected;
  } cases[] = {
      {"たべる", "たべる - 食べる "},
      {"にほん", "にほん - 日本 "},
      {"日本語", "日本語 [にほんご] "},
      {"かんじ", "かんじ - 漢字 "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    r = Run({"lookup", "--limit", "200", "edict.mrv", c.word});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // The line end is part of the match, so an entry whose headword merely begins with the
    // expected text does not pass.
    EXPECT_NE(r.out.find(std::string(c.expected) + "\n"), std::string::npos) << r.out;
  }
}

}  // namespace
}  // namespace mrv
