// Broken dictionary files: each gives the one message naming the file and
// the fault, and nothing is reported as converted.
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "tests/support/pdic_test_fixtures.h"
#include "tests/support/pdic_test_writer.h"
#include "tests/support/text_import_support.h"

namespace mrv {
namespace {

using testing::ConvertPdicBytes;
using testing::PdicTestFile;
using testing::PdicTestOptions;
using testing::PdicTestRecord;
using testing::WritePdicTestFile;

const std::string kBroken = "test.dicは壊れているか、PDIC辞書ファイルではありません";

void Set16(std::string& s, int64_t at, int v) {
  s[static_cast<size_t>(at)] = static_cast<char>(v & 0xFF);
  s[static_cast<size_t>(at) + 1] = static_cast<char>((v >> 8) & 0xFF);
}
void Set32(std::string& s, int64_t at, int64_t v) {
  for (int i = 0; i < 4; ++i)
    s[static_cast<size_t>(at) + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Version 6, format B: a plain record, an extended one with a data item, a
// third record, and one record in a block of its own with 32-bit lengths.
PdicTestFile Fixture() {
  std::vector<PdicTestRecord> r(4);
  r[0].headword = testing::Bocu1Bytes("alpha");
  r[0].translation = testing::Bocu1Bytes("first");
  r[1].headword = testing::Bocu1Bytes("alphabet");
  r[1].translation = testing::Bocu1Bytes("second");
  r[1].items = {{0x10, "DATA"}, {1, testing::Bocu1Bytes("ex")}};
  r[2].headword = testing::Bocu1Bytes("beta");
  r[2].translation = testing::Bocu1Bytes("third");
  r[3].headword = testing::Bocu1Bytes("gamma");
  r[3].translation = testing::Bocu1Bytes("fourth");
  r[3].ownWideBlock = true;
  PdicTestOptions o;
  o.maxRecordsPerBlock = 3;
  return WritePdicTestFile(r, o);
}

TEST(PdicBrokenFileTest, EachFaultIsNamed) {
  // Record offsets: the length field; format B puts the shared length at +2,
  // the attribute at +3 and the headword tail at +4.
  struct Case {
    const char* what;
    std::function<void(std::string&, const PdicTestFile&)> breakIt;
    const char* detail;
  };
  const Case cases[] = {
      {"shorter than the header", [](std::string& s, auto&) { s.resize(200); },
       "ヘッダーが途中で切れています"},
      {"negative version word", [](std::string& s, auto&) { Set16(s, 140, 0xFA00); },
       "版数の値が負です"},
      {"negative entry count", [](std::string& s, auto&) { Set32(s, 192, -1); },
       "索引の件数が負です"},
      {"index past the end", [](std::string& s, auto&) { Set32(s, 184, 0x7FFFFFF0); },
       "索引の位置"},
      {"entry count larger than the index",
       [](std::string& s, auto& f) {
         s.resize(static_cast<size_t>(f.indexOffset) + 9);
         Set32(s, 192, 1000);
       },
       "索引が途中で切れています"},
      {"block number outside the file",
       [](std::string& s, auto& f) { Set16(s, f.indexOffset, 0x7000); },
       "索引のブロック番号 28672 がファイルの外を指しています"},
      {"block size of zero", [](std::string& s, auto&) { Set16(s, 146, 0); },
       "ブロックの大きさが正しくありません"},
      {"record length past its block",
       [](std::string& s, auto& f) { Set16(s, f.recordOffsets[0], 300); },
       "レコードがブロックの終わりを越えています"},
      {"record length past the end of the file",
       [](std::string& s, auto& f) { Set32(s, f.recordOffsets[3], 0x100000); },
       "レコードがファイルの終わりを越えています"},
      {"file cut inside the last block",
       [](std::string& s, auto& f) { s.resize(static_cast<size_t>(f.recordOffsets[3]) + 8); },
       "レコードがファイルの終わりを越えています"},
      {"negative record length",
       [](std::string& s, auto& f) { Set16(s, f.recordOffsets[2], 0x8001); }, "レコード長が負です"},
      {"headword without its 0 byte",
       [](std::string& s, auto& f) {
         // "beta" is shared with nothing: tail of 4 bytes, then its 0.
         s[static_cast<size_t>(f.recordOffsets[2]) + 4 + 4] = 'x';
       },
       "見出し語に終わりの0バイトがありません"},
      {"shared length longer than the previous headword",
       [](std::string& s, auto& f) { s[static_cast<size_t>(f.recordOffsets[2]) + 2] = 9; },
       "共有部分の長さ 9 が直前の見出し語 (8 バイト) より長いです"},
      {"shared length in the first record",
       [](std::string& s, auto& f) { s[static_cast<size_t>(f.recordOffsets[0]) + 2] = 1; },
       "共有部分の長さ 1 が直前の見出し語 (0 バイト) より長いです"},
      {"data item longer than its record",
       [](std::string& s, const PdicTestFile& f) {
         // alphabet shares "alpha": tail "bet" + 0, then "second" + 0, then
         // the type byte and the data item's length.
         Set16(s, f.recordOffsets[1] + 4 + 4 + 7 + 1, 500);
       },
       "拡張項目がレコードの終わりを越えています"},
      {"negative data item length",
       [](std::string& s, const PdicTestFile& f) {
         Set16(s, f.recordOffsets[1] + 4 + 4 + 7 + 1, 0xFFFF);
       },
       "拡張項目の長さが負です"},
      {"item list without its end",
       [](std::string& s, const PdicTestFile& f) {
         // The end byte 0x80 is the record's last byte.
         int64_t length = static_cast<uint8_t>(s[f.recordOffsets[1]]) |
                          (static_cast<uint8_t>(s[f.recordOffsets[1] + 1]) << 8);
         s[static_cast<size_t>(f.recordOffsets[1] + 4 + length - 1)] = 0x03;
       },
       "拡張項目がレコードの終わりを越えています"},
  };
  const PdicTestFile fixture = Fixture();
  ASSERT_TRUE(ConvertPdicBytes(fixture.bytes).ok);
  for (const Case& c : cases) {
    std::string bytes = fixture.bytes;
    c.breakIt(bytes, fixture);
    auto r = ConvertPdicBytes(bytes);
    EXPECT_FALSE(r.ok) << c.what;
    ASSERT_EQ(r.messages.size(), 1u) << c.what;
    EXPECT_EQ(r.messages[0].rfind(kBroken + "\r\n" + c.detail, 0), 0u) << c.what << "\n"
                                                                       << r.messages[0];
    EXPECT_NE(r.messages[0].find("(位置 "), std::string::npos) << c.what;
  }
}

TEST(PdicBrokenFileTest, OddButReadableDataIsRead) {
  PdicTestFile f = Fixture();
  // The low bits of a block word claim more file blocks than the records use:
  // the block merely looks longer.
  std::string bytes = f.bytes;
  Set16(bytes, f.blockOffsets[0], 3);
  auto r = ConvertPdicBytes(bytes);
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.records.size(), 4u);
}

// Every cut of a valid file, and random damage to it, ends either in records
// or in the one message: never in a crash, a hang or a read outside the file
// (the file buffer is exactly as long as the file, for the sanitizers).
TEST(PdicBrokenFileTest, CutAndDamagedFilesNeverMisbehave) {
  std::vector<std::string> fixtures;
  fixtures.push_back(Fixture().bytes);
  {
    std::vector<PdicTestRecord> r;
    for (int i = 0; i < 30; ++i) {
      PdicTestRecord rec;
      rec.headword = "word" + std::to_string(i * 7);
      rec.translation = "meaning " + std::to_string(i);
      if (i % 3 == 0) rec.items = {{1, "example"}, {0x12, "xy"}, {2, "pron"}};
      r.push_back(rec);
    }
    PdicTestOptions v4;
    v4.versionWord = 4 * 256;
    v4.bocu1 = false;
    fixtures.push_back(WritePdicTestFile(r, v4).bytes);
    PdicTestOptions v6;
    v6.bocu1 = false;
    v6.headerSize = 1024;
    v6.blockSize = 1024;
    v6.wideBlockNumbers = true;
    fixtures.push_back(WritePdicTestFile(r, v6).bytes);
  }
  auto check = [](const std::string& bytes) {
    auto r = ConvertPdicBytes(bytes);
    if (r.ok) {
      EXPECT_TRUE(r.messages.empty());
    } else {
      ASSERT_EQ(r.messages.size(), 1u);
    }
  };
  std::mt19937 rng(4);
  for (const std::string& fixture : fixtures) {
    for (size_t cut = 0; cut <= fixture.size(); cut += 7) check(fixture.substr(0, cut));
    for (int round = 0; round < 1500; ++round) {
      std::string bytes = fixture;
      int changes = std::uniform_int_distribution<int>(1, 6)(rng);
      for (int k = 0; k < changes; ++k) {
        // Headers and the first blocks are where damage matters most.
        size_t limit = std::min<size_t>(bytes.size(), k % 2 ? 300 : bytes.size());
        size_t at = std::uniform_int_distribution<size_t>(0, limit - 1)(rng);
        bytes[at] = static_cast<char>(std::uniform_int_distribution<int>(0, 255)(rng));
      }
      check(bytes);
      if (::testing::Test::HasFatalFailure()) return;
    }
  }
}

}  // namespace
}  // namespace mrv
