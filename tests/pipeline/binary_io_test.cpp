/*
 * Checks byte-level reading and writing on in-memory data. The input tests load a byte string and
 * read numbers and strings at positions that count from 1; the output tests write through a buffer
 * into a std::string and compare its bytes. Both sides share the string record: a big-endian
 * four-byte count of bytes, then UTF-16LE text.
 */
#include <gtest/gtest.h>

#include "pipeline/buffered_output.h"
#include "pipeline/cached_input.h"
#include "tests/support/fake_files.h"

namespace mrv {
namespace {

cachedInput FromBytes(std::string bytes) {
  cachedInput in;
  in.InitFromBytes(std::move(bytes));
  return in;
}

TEST(CachedInputTest, NumbersAtTheirWidthAndSign) {
  auto ff = FromBytes(std::string("\xFF\xFF\xFF\xFF", 4));
  EXPECT_EQ(ff.GetLong(1), -1);
  EXPECT_EQ(ff.GetUnsignedLong(1), 4294967295u);
  // High byte first this is 0x00000100, or 256; read low byte first it would be 65536.
  auto be = FromBytes(std::string("\x00\x00\x01\x00", 4));
  EXPECT_EQ(be.GetLongBE(1), 256);
  auto i16 = FromBytes(std::string("\x00\x80", 2));
  EXPECT_EQ(i16.GetInteger(1), -32768);
  EXPECT_EQ(i16.GetUnsignedInteger(1), 32768);
}

TEST(CachedInputTest, ReadsOutsideTheFileGiveZeroOrEmpty) {
  // The literal is split because \x10 followed directly by A would be read as one hex escape. The
  // explicit length keeps the zero bytes.
  auto in =
      FromBytes(std::string("\x00\x00\x00\x10"
                            "A\0",
                            6));
  EXPECT_EQ(in.GetByte(0), 0);
  EXPECT_EQ(in.GetByte(7), 0);
  EXPECT_EQ(in.GetLongBE(5), 0x41000000);  // bytes past the end read as 0
  EXPECT_EQ(in.GetString(1), u"A");        // count 16 clipped to the 2 bytes there
  EXPECT_EQ(in.GetString(100), u"");
  EXPECT_EQ(in.GetString(-5), u"");
  // Four bytes from position 4 would end at 7, one past the six there are; from 3 they end exactly
  // on the last.
  EXPECT_FALSE(in.InRange(4, 4));
  EXPECT_TRUE(in.InRange(3, 4));
}

TEST(CachedInputTest, EmptyStringRecordIsFourBytes) {
  auto in =
      FromBytes(std::string("\0\0\0\0\0\0\0\x02"
                            "B\0",
                            10));
  EXPECT_EQ(in.GetString(1), u"");
  EXPECT_EQ(in.GetString(5), u"B");
}

TEST(BufferedOutputTest, StringRecordsAndFixedWidth) {
  std::string sink;
  platform::StringWritableFile file(&sink);
  {
    bufferedOutput out(&file);
    EXPECT_EQ(out.LOC(), 0);
    PutStringRecord(out, u"AB");
    PutStringRecord(out, u"");
    PutFixedWidthString(out, u"abc", 20);
    PutFixedWidthString(out, u"abcdefghijkl", 20);
    // Two letters take 4 + 4 bytes, the empty string its count alone, and each fixed field 20
    // whatever its text.
    EXPECT_EQ(out.LOC(), 8 + 4 + 40);
  }
  EXPECT_EQ(sink.substr(0, 12), std::string("\0\0\0\x04"
                                            "A\0B\0"
                                            "\0\0\0\0",
                                            12));
  EXPECT_EQ(sink.substr(12, 20), std::string("a\0b\0c\0", 6) + std::string(14, '\0'));
  // Twelve letters need 24 bytes, so the last two are cut and no terminator is kept.
  EXPECT_EQ(sink.substr(32, 20), std::string("a\0b\0c\0d\0e\0f\0g\0h\0i\0j\0", 20));
}

TEST(BufferedOutputTest, LargeBlockAfterPendingBytesKeepsOrder) {
  std::string sink;
  platform::StringWritableFile file(&sink);
  // One byte more than the buffer holds, so the five pending bytes must go out ahead of it.
  std::string big(kOutputBufferSize + 1, 'x');
  {
    bufferedOutput out(&file);
    out.PutBytes("12345", 5);
    out.PutBytes(big);
    EXPECT_EQ(out.LOC(), static_cast<int64_t>(5 + big.size()));
    EXPECT_EQ(sink.size(), 5 + big.size());  // written straight through
    out.PutByte('!');
  }  // released without Flush: still written
  EXPECT_EQ(sink.substr(0, 5), "12345");
  EXPECT_EQ(sink.back(), '!');
  EXPECT_EQ(sink.size(), 6 + big.size());
}

TEST(BufferedOutputTest, FirstWriteErrorSticks) {
  std::string sink;
  platform::FailingWritableFile file(&sink, 3);
  bufferedOutput out(&file, 4);
  // Six bytes overrun the four-byte buffer, and the file takes only three; the later "gh" must not
  // follow them.
  out.PutBytes("abcdef", 6);
  out.PutBytes("gh", 2);
  EXPECT_FALSE(out.Flush().ok());
  EXPECT_FALSE(out.status().ok());
  EXPECT_EQ(sink, "abc");
}

}  // namespace
}  // namespace mrv
