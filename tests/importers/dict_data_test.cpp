/*
 * Exercises DictData on the same 300,000 bytes of text in three forms: plain, dictzip with its
 * table of chunk sizes, and ordinary gzip. The fixture writes the three files anew for each test
 * and keeps the unpacked text, so a read can be compared with the substring at the same offset.
 * The damage tests cut or alter packed bytes, then check whether Open or Read reports it and look
 * for telling parts of the message.
 */
#include "importers/dict_data.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>

#include "tests/support/stardict_test_writer.h"
#include "tests/support/text_import_support.h"

namespace mrv {
namespace {

using testing::TestFolder;

// Text that compresses about as a dictionary does, long enough for several
// dictzip chunks (58,315 bytes each by default).
std::string SampleText(size_t size, unsigned seed) {
  // The words take one to three bytes a character, so offsets often fall inside a character; only
  // bytes are compared. The same seed gives the same text everywhere, since the output of mt19937
  // is fixed by the standard and % is used in place of a library distribution.
  static const char* const kWords[] = {"abandon", "Wörter", "辞書", "meaning", "кошка", "\n",
                                       "example", "ü",      "the",  "of",      "ǅ",     "x"};
  std::mt19937 random(seed);
  std::string out;
  while (out.size() < size) {
    out += kWords[random() % std::size(kWords)];
    out += static_cast<char>('a' + random() % 26);
    out += ' ';
  }
  out.resize(size);
  return out;
}

std::string Gzip(const std::string& bytes) {
  std::string out(compressBound(bytes.size()) + 64, '\0');
  z_stream z{};
  // Adding 16 to the window bits makes zlib write a gzip header and trailer. That header has no
  // extra field, hence no chunk table. The 64 spare bytes make room for the wrapper, so one
  // Z_FINISH call can end the stream.
  deflateInit2(&z, 6, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  z.avail_in = bytes.size();
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = out.size();
  EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

class DictDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    text_ = SampleText(300000, 7);
    plain_ = folder_.Write("a.dict", text_);
    testing::WriteFileBytes(folder_.File("b.dict"), text_);
    testing::Dictzip(folder_.File("b.dict"));
    dictzip_ = folder_.File("b.dict.dz");
    // Named .dict.dz like the dictzip file, so the form has to be told from the content.
    gzip_ = folder_.Write("c.dict.dz", Gzip(text_));
  }
  TestFolder folder_;
  std::string text_, plain_, dictzip_, gzip_;
};

TEST_F(DictDataTest, EveryFormGivesTheBytesAtAnyOffset) {
  struct Case {
    const std::string* path;
    DictData::Form form;
  };
  const Case cases[] = {{&plain_, DictData::Form::kPlain},
                        {&dictzip_, DictData::Form::kDictzip},
                        {&gzip_, DictData::Form::kGzip}};
  std::mt19937 random(3);
  // {58314, 2} straddles the first two chunks, {58315, 58315} is exactly the second, and an empty
  // read at the very end is allowed.
  std::vector<std::pair<uint64_t, uint64_t>> reads = {
      {0, 1}, {0, 0}, {58314, 2}, {58315, 58315}, {text_.size() - 1, 1}, {text_.size(), 0}};
  for (int i = 0; i < 200; ++i) {
    uint64_t offset = random() % text_.size();
    // offset is below the text size, so the divisor is at least 1.
    reads.push_back({offset, random() % std::min<uint64_t>(150000, text_.size() - offset)});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(*c.path);
    DictData data;
    ASSERT_TRUE(data.Open(*c.path).ok());
    EXPECT_EQ(data.form(), c.form);
    EXPECT_EQ(data.UnpackedSize(), static_cast<int64_t>(text_.size()));
    // Random order: the stream starts again for the reads that go back.
    for (auto [offset, size] : reads) {
      std::string got;
      Status s = data.Read(offset, size, &got);
      ASSERT_TRUE(s.ok()) << s.message();
      ASSERT_EQ(got, text_.substr(offset, size)) << offset << "+" << size;
    }
  }
}

TEST_F(DictDataTest, ReadsPastTheEndAreRefusedWithFileAndOffset) {
  for (const std::string* path : {&plain_, &dictzip_, &gzip_}) {
    SCOPED_TRACE(*path);
    DictData data;
    ASSERT_TRUE(data.Open(*path).ok());
    // One byte too many, then an empty read beyond the end. In the last two, offset + size wraps
    // round to 0 and 1, so a plain check of the sum would let them through.
    for (auto [offset, size] : std::vector<std::pair<uint64_t, uint64_t>>{
             {text_.size() - 5, 6}, {text_.size() + 1, 0}, {1, ~uint64_t{0}}, {~uint64_t{0}, 2}}) {
      std::string got;
      Status s = data.Read(offset, size, &got);
      ASSERT_FALSE(s.ok()) << offset << "+" << size;
      EXPECT_NE(s.message().find(*path), std::string::npos) << s.message();
      EXPECT_NE(s.message().find("バイト位置 " + std::to_string(offset)), std::string::npos)
          << s.message();
    }
  }
}

TEST_F(DictDataTest, BrokenChunkFailsAloneAndNamesIt) {
  std::string bytes = testing::ReadFileBytes(dictzip_);
  DictzipTable table;
  ASSERT_TRUE(ParseGzipHeader(bytes, "b", &table).ok());
  ASSERT_GE(table.compressedSizes.size(), 4u);
  const size_t chunk2 = table.dataStart + table.compressedSizes[0] + table.compressedSizes[1];
  bytes[chunk2] = '\xFF';  // a reserved block type
  const std::string path = folder_.Write("broken.dict.dz", bytes);
  DictData data;
  ASSERT_TRUE(data.Open(path).ok());
  std::string got;
  EXPECT_TRUE(data.Read(10, 100, &got).ok());
  EXPECT_EQ(got, text_.substr(10, 100));
  // Offset 116,640 lies in chunk 2, which starts at 116,630. The error position is the chunk's
  // place in the packed file, not this offset.
  Status s = data.Read(2 * 58315 + 10, 10, &got);
  ASSERT_FALSE(s.ok());
  EXPECT_NE(s.message().find("チャンク 2 "), std::string::npos) << s.message();
  EXPECT_EQ(s.position(), static_cast<int64_t>(chunk2));
}

TEST_F(DictDataTest, BrokenHeadersAreRefusedAtOpen) {
  const std::string good = testing::ReadFileBytes(dictzip_);
  DictzipTable table;
  ASSERT_TRUE(ParseGzipHeader(good, "b", &table).ok());
  // The RA field: XLEN at 10, then "RA", LEN, VER, CHLEN, CHCNT.
  ASSERT_EQ(good.substr(12, 2), "RA");
  struct Case {
    const char* name;
    std::string bytes;
    const char* message;
  };
  std::string version = good;
  version[16] = 2;
  std::string count = good;
  // The low byte of CHCNT: the text fills six chunks, and the count now claims 255.
  count[20] = static_cast<char>(0xFF);  // more chunks than the field holds
  std::string method = good;
  method[2] = 7;
  const Case cases[] = {
      {"cut inside the chunks", good.substr(0, good.size() / 2), "ファイルの終わり"},
      {"cut inside the header", good.substr(0, 15), "ファイルが短すぎます"},
      {"table of another version", version, "版 2"},
      {"more chunks than sizes", count, "大きさがありません"},
      {"not deflate", method, "deflate以外"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DictData data;
    Status s = data.Open(platform::FileBytes(c.bytes), "x.dict.dz");
    ASSERT_FALSE(s.ok());
    EXPECT_NE(s.message().find(c.message), std::string::npos) << s.message();
    EXPECT_NE(s.message().find("x.dict.dz"), std::string::npos) << s.message();
  }
}

TEST_F(DictDataTest, TruncatedGzipStreamFailsInsteadOfHanging) {
  const std::string bytes = Gzip(text_);
  DictData data;
  // Open succeeds on the cut stream; the read near the end has to unpack up to the cut and fails
  // there.
  ASSERT_TRUE(data.Open(platform::FileBytes(bytes.substr(0, bytes.size() / 2)), "cut.gz").ok());
  std::string got;
  Status s = data.Read(text_.size() - 10, 5, &got);
  ASSERT_FALSE(s.ok());
  EXPECT_NE(s.message().find("cut.gz"), std::string::npos) << s.message();
}

}  // namespace
}  // namespace mrv
