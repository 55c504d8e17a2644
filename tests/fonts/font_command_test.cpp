// mrvtool font on Debian's real fonts: unifont.hex (unifont), BDF made from it
// by hex2bdf (unifont-bin), and PCF fonts turned into BDF by pcf2bdf.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>

#include "fonts/font_file.h"
#include "fonts/font_sources.h"
#include "tests/fonts/font_test_util.h"

namespace mrv {
namespace {

using fonttest::HexBytes;
using fonttest::ReadBytes;
using fonttest::ScratchDir;

const char* const kUnifontHex = "/usr/share/unifont/unifont.hex";
const char* const kMiscFonts = "/usr/share/fonts/X11/misc/";

struct Outcome {
  int exitCode;
  std::string out, err;
};

Outcome RunFont(const ScratchDir& dir, const std::string& source, const std::string& dest) {
  std::string cmd = std::string("'") + MRV_TOOL_PATH + "' font '" + source + "' '" + dest + "' >'" +
                    (dir / "stdout.txt") + "' 2>'" + (dir / "stderr.txt") + "'";
  int rc = std::system(cmd.c_str());
  Outcome o{WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, ReadBytes(dir / "stdout.txt"),
            ReadBytes(dir / "stderr.txt")};
  std::filesystem::remove(dir / "stdout.txt");
  std::filesystem::remove(dir / "stderr.txt");
  return o;
}

bool Shell(const std::string& cmd) { return std::system(cmd.c_str()) == 0; }

// The glyph lines of a unifont.hex file by code point, straight from the text.
std::map<int, std::string> HexLines(const std::string& text) {
  std::map<int, std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    size_t colon = line.find(':');
    if (colon == 4) lines[std::stoi(line.substr(0, 4), nullptr, 16)] = line.substr(5);
  }
  return lines;
}

TEST(FontCommand, UnifontHexBecomesTheFontFileItDescribes) {
  if (!std::filesystem::exists(kUnifontHex)) GTEST_SKIP() << "package unifont is not installed";
  ScratchDir dir;
  Outcome o = RunFont(dir, kUnifontHex, dir / "out");  // ".mvf" is appended
  ASSERT_EQ(o.exitCode, 0) << o.err;
  const std::map<int, std::string> lines = HexLines(ReadBytes(kUnifontHex));
  std::string half, full;
  int h = 0, f = 0;
  for (const auto& [cp, digits] : lines) {
    std::string record = {static_cast<char>(cp >> 8), static_cast<char>(cp & 0xFF)};
    record += HexBytes(digits);
    if (digits.size() == 32) half += record, ++h;
    if (digits.size() == 64) full += record, ++f;
  }
  // Debian's unifont already has every presentation form and jamo, so the
  // fills add nothing and the file is the lines in order.
  std::string expected = {8, static_cast<char>(h >> 8), static_cast<char>(h & 0xFF),
                          static_cast<char>(f >> 8), static_cast<char>(f & 0xFF)};
  expected += half + full;
  EXPECT_TRUE(ReadBytes(dir / "out.mvf") == expected);
  EXPECT_EQ(o.err, "mrvtool: " + FontCountMessage(h, f) + "\n");
  EXPECT_EQ(o.out, "");

  Outcome again = RunFont(dir, kUnifontHex, dir / "out");  // out.mvf exists by now
  EXPECT_EQ(again.exitCode, 1);
  EXPECT_NE(again.err.find("既に存在します"), std::string::npos) << again.err;
  EXPECT_EQ(again.out, "");

  ASSERT_EQ(RunFont(dir, kUnifontHex, dir / "upper.MVF").exitCode, 0);
  EXPECT_TRUE(std::filesystem::exists(dir / "upper.MVF"));  // no second extension
}

TEST(FontCommand, PlaneTwoLinesOfUnifontJpAreSkippedWithoutHarmToTheirNeighbours) {
  const char* const jp = "/usr/share/unifont/unifont_jp.hex";
  if (!std::filesystem::exists(jp)) GTEST_SKIP() << "package unifont is not installed";
  ScratchDir dir;
  ASSERT_EQ(RunFont(dir, jp, dir / "jp.mvf").exitCode, 0);
  // Only the four-digit lines count; a five-digit line such as 2000B: must
  // neither land on U+000B nor spoil the glyph on the line before it.
  const std::string text = ReadBytes(jp);
  const auto lines = HexLines(text);
  ASSERT_NE(text.find("\n2000B:"), std::string::npos);
  fonttest::ParsedFontFile file = fonttest::ParseFontFile(ReadBytes(dir / "jp.mvf"));
  ASSERT_TRUE(file.wellFormed);
  ASSERT_EQ(file.records.size(), lines.size());
  for (const auto& [cp, digits] : lines)
    ASSERT_EQ(file.records[cp].bytes, HexBytes(digits)) << std::hex << cp;
}

TEST(FontCommand, MissingFormsAndJamoAreFilledFromTheLetters) {
  if (!std::filesystem::exists(kUnifontHex)) GTEST_SKIP() << "package unifont is not installed";
  ScratchDir dir;
  // unifont without its Arabic presentation forms and conjoining jamo.
  ASSERT_TRUE(Shell(std::string("grep -v -E '^(F[B-E]|11)[0-9A-F]{2}:' ") + kUnifontHex + " >'" +
                    (dir / "unifont.hex") + "'"));
  ASSERT_EQ(RunFont(dir, dir / "unifont.hex", dir / "out.mvf").exitCode, 0);
  const auto lines = HexLines(ReadBytes(kUnifontHex));
  fonttest::ParsedFontFile file = fonttest::ParseFontFile(ReadBytes(dir / "out.mvf"));
  ASSERT_TRUE(file.wellFormed);
  auto& records = file.records;
  const std::pair<int, int> filled[] = {
      {0xFE8D, 0x0627}, {0xFE8E, 0x0627}, {0xFEF4, 0x064A}, {0x1100, 0x3131}, {0x11A1, 0x318E}};
  for (auto [target, source] : filled)
    EXPECT_EQ(records[target].bytes, HexBytes(lines.at(source))) << std::hex << target;
  EXPECT_EQ(records.count(0xFEFB), 0u);  // lam-alef ligature: two letters, no fallback
}

TEST(FontCommand, BdfMadeFromUnifontGivesTheSameFile) {
  if (!std::filesystem::exists(kUnifontHex) || !Shell("command -v hex2bdf >/dev/null"))
    GTEST_SKIP() << "packages unifont and unifont-bin are needed";
  ScratchDir dir;
  ASSERT_TRUE(Shell(std::string("hex2bdf <") + kUnifontHex + " >'" + (dir / "unifont.bdf") + "'"));
  ASSERT_EQ(RunFont(dir, kUnifontHex, dir / "from-hex.mvf").exitCode, 0);
  Outcome o = RunFont(dir, dir / "unifont.bdf", dir / "from-bdf.mvf");
  ASSERT_EQ(o.exitCode, 0) << o.err;
  EXPECT_TRUE(ReadBytes(dir / "from-bdf.mvf") == ReadBytes(dir / "from-hex.mvf"));
}

TEST(FontCommand, PcfFontsThroughPcf2bdf) {
  if (!Shell("command -v pcf2bdf >/dev/null") ||
      !std::filesystem::exists(std::string(kMiscFonts) + "8x16.pcf.gz"))
    GTEST_SKIP() << "packages pcf2bdf and xfonts-base are needed";
  ScratchDir dir;
  auto convert = [&](const std::string& pcf, const std::string& bdf) {
    return Shell("pcf2bdf -o '" + (dir / bdf) + "' " + kMiscFonts + pcf);
  };
  // 8x16 names its glyphs C001 and so on, in ISO 8859-1, and 8x16rk in JIS
  // X 0201: without a word of Unicode in them nothing can be placed, and the
  // refusal names the charset each declares. With a comment saying Unicode,
  // 8x16's ENCODING values are the code points.
  struct Refused {
    const char* pcf;
    const char* charset;
  };
  for (const Refused& r :
       {Refused{"8x16.pcf.gz", "ISO8859-1"}, Refused{"8x16rk.pcf.gz", "JISX0201.1976-0"}}) {
    ASSERT_TRUE(convert(r.pcf, "refused.bdf"));
    Outcome plain = RunFont(dir, dir / "refused.bdf", dir / "plain.mvf");
    EXPECT_EQ(plain.exitCode, 1) << r.pcf;
    EXPECT_EQ(plain.err.rfind("mrvtool: " + std::string(font_messages::kNoGlyphs), 0), 0u)
        << plain.err;
    EXPECT_NE(plain.err.find(std::string("は ") + r.charset + " です"), std::string::npos)
        << plain.err;
    EXPECT_NE(plain.err.find("ISO10646-1"), std::string::npos) << plain.err;
    EXPECT_FALSE(std::filesystem::exists(dir / "plain.mvf"));
  }
  ASSERT_TRUE(convert("8x16.pcf.gz", "8x16.bdf"));

  ASSERT_TRUE(Shell("sed '2i COMMENT Unicode' '" + (dir / "8x16.bdf") + "' >'" +
                    (dir / "8x16u.bdf") + "'"));
  Outcome flagged = RunFont(dir, dir / "8x16u.bdf", dir / "latin.mvf");
  ASSERT_EQ(flagged.exitCode, 0) << flagged.err;
  fonttest::ParsedFontFile latin = fonttest::ParseFontFile(ReadBytes(dir / "latin.mvf"));
  ASSERT_TRUE(latin.wellFormed);
  EXPECT_EQ(latin.full, 0);
  EXPECT_GT(latin.half, 190);
  EXPECT_EQ(flagged.err, "mrvtool: " + FontCountMessage(latin.half, 0) + "\n");
  EXPECT_EQ(latin.records.count('A'), 1u);

  // 8x13 cells are refused.
  ASSERT_TRUE(convert("8x13-ISO8859-1.pcf.gz", "8x13.bdf"));
  Outcome small = RunFont(dir, dir / "8x13.bdf", dir / "small.mvf");
  EXPECT_EQ(small.exitCode, 1);
  EXPECT_EQ(small.err, "mrvtool: " + std::string(font_messages::kWrongCellSize) + "\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "small.mvf"));
}

TEST(FontCommand, UnusableSourceOrDestination) {
  ScratchDir dir;
  struct Case {
    const char* what;
    std::string source, dest;
  };
  const Case cases[] = {
      {"missing source", dir / "none.hex", dir / "a.mvf"},
      {"destination folder missing", dir.Write("unifont.hex", "0041:" + std::string(32, '0')),
       dir / "no/such/folder/a.mvf"},
  };
  for (const Case& c : cases) {
    Outcome o = RunFont(dir, c.source, c.dest);
    EXPECT_EQ(o.exitCode, 1) << c.what;
    EXPECT_FALSE(o.err.empty()) << c.what;
    EXPECT_EQ(o.out, "") << c.what;
  }
  // An existing DEST is said once, with its path, and left alone.
  const std::string taken = dir.Write("taken.mvf", "keep");
  Outcome o = RunFont(dir, dir / "unifont.hex", dir / "taken");
  EXPECT_EQ(o.exitCode, 1);
  EXPECT_EQ(
      o.err,
      "mrvtool: 指定されたファイルは既に存在します。存在しないファイルを指定してください。\n" +
          taken + "\n");
  EXPECT_EQ(ReadBytes(taken), "keep");
  int rc = std::system((std::string("'") + MRV_TOOL_PATH + "' font only-one 2>/dev/null").c_str());
  EXPECT_EQ(WEXITSTATUS(rc), 2);
}

}  // namespace
}  // namespace mrv
