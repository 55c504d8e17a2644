/*
 * Writes compound files in memory with WriteCompoundTestFile, opens them through CompoundFile and
 * compares the streams read back with the bytes put in. The written file also tells where its
 * sectors, FAT entries and directory entries lie, so a test can patch one link or size in the
 * bytes before OpenBytes and know what reading order, file position or error must follow. For
 * damaged files the whole error text is compared, including the position it names.
 */
#include "importers/compound_file.h"

#include <gtest/gtest.h>

#include <functional>

#include "tests/support/compound_test_writer.h"

namespace mrv {
namespace {

using testing::CompoundTestFile;
using testing::PutTestU32;
using testing::WriteCompoundTestFile;

// i * 131 alone repeats every 256 bytes, which would make all 512-byte sectors alike; i / 512 adds
// one per sector, so neighbouring sectors read in the wrong order show. With seed 5, sector 0
// begins with byte 35, sector 1 with 36 and sector 2 with 37.
std::string Pattern(size_t n, int seed) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 131 + seed * 7 + i / 512) & 0xFF);
  return s;
}

// The whole stream, through the reads that assemble bytes across sectors.
std::string Contents(const CompoundStream& s) {
  // The scratch string dies with this call, so the result is copied into a string of its own
  // before it is returned.
  std::string scratch;
  return std::string(s.Read(0, static_cast<size_t>(s.size()), &scratch));
}

Status OpenBytes(std::string bytes, CompoundFile* file) {
  return file->Open(platform::FileBytes(std::move(bytes)));
}

TEST(CompoundFileTest, StreamsOfEverySizeReadBack) {
  // Around the mini-stream cut-off (4,096) and the sector sizes; both
  // versions (512- and 4,096-byte sectors).
  const std::vector<size_t> sizes = {0, 1, 64, 65, 4095, 4096, 4097, 10000, 40000};
  std::vector<testing::CompoundTestStream> streams;
  for (size_t i = 0; i < sizes.size(); ++i)
    streams.push_back({u"s" + std::u16string(1, static_cast<char16_t>(u'a' + i)),
                       Pattern(sizes[i], static_cast<int>(i))});
  for (int shift : {9, 12}) {
    SCOPED_TRACE(shift);
    CompoundTestFile written = WriteCompoundTestFile(streams, shift);
    CompoundFile file;
    ASSERT_TRUE(OpenBytes(written.bytes, &file).ok());
    ASSERT_EQ(file.RootStreamNames().size(), sizes.size());
    for (size_t i = 0; i < sizes.size(); ++i) {
      SCOPED_TRACE(sizes[i]);
      CompoundStream s;
      ASSERT_TRUE(file.ReadRootStream(streams[i].name, &s).ok());
      EXPECT_EQ(Contents(s), streams[i].bytes);
      // Every byte's file position holds that byte.
      for (int64_t offset : {int64_t{0}, int64_t(sizes[i]) / 2, int64_t(sizes[i]) - 1}) {
        // For size 65 the offsets are 0, 32 and 64. The empty stream gives 0, 0 and -1 and has no
        // byte to look up, so all three are skipped.
        if (offset < 0 || sizes[i] == 0) continue;
        const int64_t at = s.FilePosition(offset);
        ASSERT_GE(at, 0);
        EXPECT_EQ(written.bytes[static_cast<size_t>(at)],
                  streams[i].bytes[static_cast<size_t>(offset)]);
      }
      // The size itself is the first offset past the end and has no position; for the empty stream
      // that is already offset 0.
      EXPECT_EQ(s.FilePosition(static_cast<int64_t>(sizes[i])), -1);
    }
  }
  CompoundFile file;
  ASSERT_TRUE(OpenBytes(WriteCompoundTestFile(streams).bytes, &file).ok());
  EXPECT_TRUE(file.HasRootStream(u"SA"));  // names compare without regard to case
  EXPECT_FALSE(file.HasRootStream(u"sz"));
  CompoundStream missing;
  EXPECT_EQ(file.ReadRootStream(u"Book", &missing).message(),
            "複合ファイルにストリーム「Book」がありません");
}

TEST(CompoundFileTest, ScatteredSectorsAreReadInChainOrder) {
  const std::string data = Pattern(3 * 512, 5);
  // The second pattern fills the stream up to the cut-off of 4,096 bytes. A shorter one would lie
  // in the mini stream, and the FAT entries patched below would not be its chain.
  CompoundTestFile f = WriteCompoundTestFile({{u"Workbook", data + Pattern(4096 - 3 * 512, 6)}});
  // Sectors 0, 2, 1, 3 instead of 0 to 3.
  PutTestU32(f.bytes, f.FatEntryOffset(0), 2);
  PutTestU32(f.bytes, f.FatEntryOffset(2), 1);
  PutTestU32(f.bytes, f.FatEntryOffset(1), 3);
  CompoundFile file;
  ASSERT_TRUE(OpenBytes(f.bytes, &file).ok());
  CompoundStream s;
  ASSERT_TRUE(file.ReadRootStream(u"Workbook", &s).ok());
  // The patched chain puts bytes 1024 to 1535 of the data second and bytes 512 to 1023 third; from
  // sector 3 on the links stay as written.
  const std::string expected = data.substr(0, 512) + data.substr(1024, 512) +
                               data.substr(512, 512) + Pattern(4096 - 3 * 512, 6);
  EXPECT_TRUE(Contents(s) == expected);
  EXPECT_EQ(s.FilePosition(512), f.SectorOffset(2));
  EXPECT_EQ(s.FilePosition(1024), f.SectorOffset(1));
  // Reads inside a sector, across one boundary and across several, forward
  // and backward with the same run hint, as a record cursor makes them.
  struct Piece {
    int64_t offset;
    size_t n;
  };
  const std::vector<Piece> pieces = {{0, 512},   {510, 4},    {600, 10},  {1000, 1100},
                                     {1530, 10}, {100, 1500}, {4000, 96}, {0, 4096}};
  std::string scratch;
  // Kept across the whole loop, so a read starts from the hint the last one left. The piece at 100
  // follows the one at 1530, which goes wrong if the hint is only ever moved forward.
  size_t run = 0;
  for (const Piece& p : pieces) {
    SCOPED_TRACE(p.offset);
    EXPECT_EQ(s.Read(p.offset, p.n, &scratch, &run), expected.substr(p.offset, p.n));
  }
}

TEST(CompoundFileTest, FatBeyondTheHeaderIsListedInDifatSectors) {
  // 113 FAT sectors: 109 in the header, 4 in a DIFAT sector.
  const std::string big = Pattern(7 * 1024 * 1024, 3);
  CompoundTestFile written = WriteCompoundTestFile({{u"Workbook", big}});
  ASSERT_EQ(written.difatSectors.size(), 1u);
  CompoundFile file;
  ASSERT_TRUE(OpenBytes(written.bytes, &file).ok());
  CompoundStream s;
  ASSERT_TRUE(file.ReadRootStream(u"Workbook", &s).ok());
  EXPECT_TRUE(Contents(s) == big);
}

struct BrokenCase {
  const char* name;
  std::function<void(CompoundTestFile&)> damage;
  std::string message;
};

// The positions in the messages follow from the layout: sector n starts at 512 + n * 512. The FAT
// is sector 12, at 6656, so its entry 2 is at 6664. The directory is sector 11, at 6144; its entry
// 1 starts 128 bytes later, at 6272, and has its size at 6392. Other stream sizes or another
// sector order in the writer would move these numbers.
TEST(CompoundFileTest, DamagedFilesAreRefusedWithWhatAndWhere) {
  const std::string workbook = Pattern(8 * 512 + 100, 1);  // sectors 0 to 8
  const std::string small = Pattern(300, 2);               // five mini sectors
  auto entrySize = [](CompoundTestFile& f, size_t entry, uint32_t size) {
    PutTestU32(f.bytes, f.EntryOffset(entry) + 120, size);
  };
  // PutTestU32 writes four bytes even where a field has two: 0x00060010 puts 16 into the sector
  // size exponent at 30 and 6 into the field after it. The 4,000 bytes claimed for "small" stay
  // below the cut-off, so the stream is still looked for in the mini stream.
  const std::vector<BrokenCase> cases = {
      {"not a compound file", [](CompoundTestFile& f) { f.bytes[0] = 'P'; },
       "OLE2 複合ファイルではありません（先頭の識別子が違います）（複合ファイルの位置 0）"},
      {"header cut short", [](CompoundTestFile& f) { f.bytes.resize(300); },
       "複合ファイルのヘッダーが途中で切れています（ファイルは 300 バイト）（複合ファイルの位置 "
       "300）"},
      {"sector size", [](CompoundTestFile& f) { PutTestU32(f.bytes, 30, 0x00060010); },
       "複合ファイルのセクターの大きさ (2 の 16 乗) が不正です（複合ファイルの位置 30）"},
      {"file cut in half", [](CompoundTestFile& f) { f.bytes.resize(f.bytes.size() / 2); },
       "複合ファイルの FAT のセクター 12 がファイルの終わりを越えています（ファイルが途中で切れて"
       "います）（複合ファイルの位置 76）"},
      {"FAT count beyond the file", [](CompoundTestFile& f) { PutTestU32(f.bytes, 44, 5000); },
       "複合ファイルの FAT のセクター数 (5000) がファイルの大きさと合いません（複合ファイルの位置 "
       "44）"},
      {"stream chain loops",
       [](CompoundTestFile& f) { PutTestU32(f.bytes, f.FatEntryOffset(2), 1); },
       "ストリーム「Workbook」のセクターの連鎖が輪になっています（セクター 1）（複合ファイルの位置 "
       "6664）"},
      {"stream chain ends early",
       [](CompoundTestFile& f) { PutTestU32(f.bytes, f.FatEntryOffset(1), 0xFFFFFFFEu); },
       "ストリーム「Workbook」のセクターの連鎖が途中で終わっています（2 個目の後）（複合ファイルの"
       "位置 6660）"},
      {"stream chain leaves the file",
       [](CompoundTestFile& f) { PutTestU32(f.bytes, f.FatEntryOffset(0), 90000); },
       "ストリーム「Workbook」のセクター 90000 "
       "がファイルの終わりを越えています（複合ファイルの位置 "
       "6656）"},
      {"stream larger than the file", [&](CompoundTestFile& f) { entrySize(f, 1, 1000000000); },
       "ストリーム「Workbook」の大きさ (1000000000 バイト) がファイルの大きさを越えています（複合"
       "ファイルの位置 6392）"},
      {"mini stream chain loops",
       [](CompoundTestFile& f) {
         // The mini FAT's entry of mini sector 3 points back at sector 0.
         PutTestU32(f.bytes, f.SectorOffset(f.firstMiniFatSector) + 3 * 4, 0);
       },
       "ストリーム「small」のセクターの連鎖が輪になっています（セクター 0）（複合ファイルの位置 "
       "5644）"},
      {"mini stream larger than its sectors", [&](CompoundTestFile& f) { entrySize(f, 2, 4000); },
       "ストリーム「small」の大きさ (4000 バイト) がミニストリームの大きさを越えています（複合ファ"
       "イルの位置 6520）"},
      {"directory tree cycles",
       [](CompoundTestFile& f) { PutTestU32(f.bytes, f.EntryOffset(2) + 72, 1); },
       "複合ファイルのディレクトリの木が輪になっています（項目 1）（複合ファイルの位置 6472）"},
      {"directory entry out of range",
       [](CompoundTestFile& f) { PutTestU32(f.bytes, f.EntryOffset(0) + 76, 77); },
       "複合ファイルのディレクトリの項目番号 77 が範囲外です（複合ファイルの位置 6220）"},
      {"directory chain loops",
       [](CompoundTestFile& f) {
         PutTestU32(f.bytes, f.FatEntryOffset(f.firstDirectorySector), f.firstDirectorySector);
       },
       "複合ファイルのディレクトリのセクターの連鎖が輪になっています（セクター 11）（複合ファイル"
       "の位置 6700）"},
      {"name length", [](CompoundTestFile& f) { PutTestU32(f.bytes, f.EntryOffset(1) + 64, 66); },
       "複合ファイルのディレクトリの項目 1 の名前の長さ (66) が不正です（複合ファイルの位置 "
       "6336）"},
  };
  for (const BrokenCase& c : cases) {
    SCOPED_TRACE(c.name);
    CompoundTestFile f = WriteCompoundTestFile({{u"Workbook", workbook}, {u"small", small}});
    c.damage(f);
    CompoundFile file;
    Status s = OpenBytes(f.bytes, &file);
    // Some damage shows on opening and some only when a stream is read, so the reads go on until
    // the first failure. Workbook comes first and must still read well in the cases that damage
    // "small".
    if (s.ok()) {
      CompoundStream stream;
      s = file.ReadRootStream(u"Workbook", &stream);
      if (s.ok()) s = file.ReadRootStream(u"small", &stream);
    }
    EXPECT_EQ(s.message(), c.message);
  }
}

TEST(CompoundFileTest, DifatLoopIsRefused) {
  CompoundTestFile f = WriteCompoundTestFile({{u"Workbook", Pattern(7 * 1024 * 1024, 4)}});
  // Ask for more FAT sectors than the DIFAT sector lists, and let it point
  // at itself.
  PutTestU32(f.bytes, 44, 113 + 200);
  // The last four bytes of a DIFAT sector link to the next one. Of the 313 FAT sectors asked for,
  // the header lists 109 and this sector has room for 127; 77 are left, so the reader has to
  // follow the link.
  PutTestU32(f.bytes, f.SectorOffset(f.difatSectors[0]) + 508, f.difatSectors[0]);
  CompoundFile file;
  Status s = OpenBytes(f.bytes, &file);
  EXPECT_EQ(s.message(), "複合ファイルの DIFAT のセクターの連鎖が輪になっています（セクター " +
                             std::to_string(f.difatSectors[0]) + "）（複合ファイルの位置 " +
                             std::to_string(f.SectorOffset(f.difatSectors[0]) + 508) + "）");
}

}  // namespace
}  // namespace mrv
