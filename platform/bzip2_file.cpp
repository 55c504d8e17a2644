#include "platform/bzip2_file.h"

#include <algorithm>
#include <cstdint>
#include <thread>
#include <vector>

#include "platform/cpu_count.h"
#include "platform/file_io.h"

#ifdef MRV_HAVE_BZIP2
#include <bzlib.h>
#endif

namespace mrv::platform {
namespace {

#ifdef MRV_HAVE_BZIP2
constexpr uint64_t kBlockMagic = 0x314159265359;
constexpr uint64_t kEndMagic = 0x177245385090;
constexpr uint64_t kMagicMask = (uint64_t(1) << 48) - 1;

// Decompresses one stream (or several, one after the other) at once.
bool Decompress(std::string_view data, std::string& out) {
  bz_stream z{};
  if (BZ2_bzDecompressInit(&z, 0, 0) != BZ_OK) return false;
  z.next_in = const_cast<char*>(data.data());
  z.avail_in = static_cast<unsigned>(data.size());
  size_t done = out.size();
  int r = BZ_OK;
  while (r == BZ_OK) {
    if (out.size() - done < (1 << 16))
      out.resize(std::max<size_t>(out.size() * 2, done + (1 << 20)));
    z.next_out = out.data() + done;
    z.avail_out = static_cast<unsigned>(std::min<size_t>(out.size() - done, 1u << 30));
    r = BZ2_bzDecompress(&z);
    done = static_cast<size_t>(z.next_out - out.data());
    if (r == BZ_STREAM_END && z.avail_in > 0) {
      // Another stream follows.
      BZ2_bzDecompressEnd(&z);
      unsigned left = z.avail_in;
      char* next = z.next_in;
      z = bz_stream{};
      if (BZ2_bzDecompressInit(&z, 0, 0) != BZ_OK) return false;
      z.next_in = next;
      z.avail_in = left;
      r = BZ_OK;
    }
    if (r == BZ_OK && z.avail_in == 0 && z.avail_out > 0) r = BZ_UNEXPECTED_EOF;
  }
  BZ2_bzDecompressEnd(&z);
  out.resize(done);
  return r == BZ_STREAM_END;
}

unsigned BitAt(std::string_view data, uint64_t bit) {
  return (static_cast<unsigned char>(data[bit / 8]) >> (7 - (bit & 7))) & 1;
}

class BitWriter {
 public:
  void Put(uint64_t bits, int count) {
    for (int i = count - 1; i >= 0; --i) PutBit((bits >> i) & 1);
  }
  void PutBit(unsigned bit) {
    acc_ = static_cast<unsigned char>((acc_ << 1) | bit);
    if (++used_ == 8) {
      out_ += static_cast<char>(acc_);
      used_ = 0;
    }
  }
  // Copies bits [from, to) of data.
  void Copy(std::string_view data, uint64_t from, uint64_t to) {
    uint64_t b = from;
    while (b < to && (used_ != 0 || to - b < 8)) {
      PutBit(BitAt(data, b));
      ++b;
    }
    // Now byte-aligned on the output side: each output byte is made of two
    // neighbouring input bytes.
    const unsigned shift = b & 7;
    const auto* in = reinterpret_cast<const unsigned char*>(data.data());
    for (; to - b >= 8; b += 8) {
      size_t i = b / 8;
      unsigned v = shift == 0 ? in[i] : ((in[i] << shift) | (in[i + 1] >> (8 - shift))) & 0xFF;
      out_ += static_cast<char>(v);
    }
    for (; b < to; ++b) PutBit(BitAt(data, b));
  }
  std::string Finish() {
    while (used_ != 0) PutBit(0);
    return std::move(out_);
  }

 private:
  std::string out_;
  unsigned char acc_ = 0;
  int used_ = 0;
};

// The bit positions of the block headers and of the end of a single-stream
// file; false when the file is not of that form.
bool FindBlocks(std::string_view data, std::vector<uint64_t>& blocks, uint64_t& end) {
  uint64_t reg = 0;
  for (size_t i = 4; i < data.size(); ++i) {
    reg = (reg << 8) | static_cast<unsigned char>(data[i]);
    if (i < 9) continue;
    for (int shift = 7; shift >= 0; --shift) {
      uint64_t v = (reg >> shift) & kMagicMask;
      uint64_t at = (uint64_t(i) + 1) * 8 - shift - 48;
      if (v == kBlockMagic) blocks.push_back(at);
      if (v == kEndMagic) {
        end = at;
        // The end's CRC and padding must close the file.
        return !blocks.empty() && (at + 48 + 32 + 7) / 8 == data.size();
      }
    }
  }
  return false;
}
#endif

}  // namespace

bool ReadBzip2File(const std::string& path, std::string& out) {
#ifdef MRV_HAVE_BZIP2
  FileBytes bytes;
  if (!ReadWholeFile(path, &bytes).ok()) return false;
  const std::string_view data = bytes.view();
  out.clear();
  if (data.size() < 14 || data.substr(0, 3) != "BZh") return false;
  std::vector<uint64_t> blocks;
  uint64_t end = 0;
  unsigned threads = UsableCpuCount();
  if (threads > 1 && FindBlocks(data, blocks, end) && blocks.size() > 1) {
    // Each block becomes a stream of its own: the header, the block, the
    // end marker with the block's CRC (the CRC of a one-block stream).
    std::vector<std::string> parts(blocks.size());
    std::vector<char> ok(blocks.size(), 0);
    auto work = [&](size_t first, size_t step) {
      for (size_t k = first; k < blocks.size(); k += step) {
        uint64_t from = blocks[k], to = k + 1 < blocks.size() ? blocks[k + 1] : end;
        BitWriter w;
        w.Copy(data, 0, 32);
        w.Copy(data, from, to);
        w.Put(kEndMagic, 48);
        w.Copy(data, from + 48, from + 80);
        ok[k] = Decompress(w.Finish(), parts[k]);
      }
    };
    size_t n = std::min<size_t>(threads, blocks.size());
    std::vector<std::thread> pool;
    for (size_t t = 1; t < n; ++t) pool.emplace_back(work, t, n);
    work(0, n);
    for (auto& t : pool) t.join();
    if (std::all_of(ok.begin(), ok.end(), [](char c) { return c != 0; })) {
      size_t total = 0;
      for (const auto& p : parts) total += p.size();
      out.reserve(total);
      for (const auto& p : parts) out += p;
      return true;
    }
    // A block marker's bit pattern inside the compressed data, most likely:
    // the file is read in one piece instead.
    out.clear();
  }
  return Decompress(data, out);
#else
  (void)path;
  (void)out;
  return false;
#endif
}

}  // namespace mrv::platform
