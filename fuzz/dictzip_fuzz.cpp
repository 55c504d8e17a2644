// libFuzzer target: any bytes as the article file of a StarDict or dictd
// dictionary (plain, dictzip or gzip). The first two bytes pick reads; each
// read must give exactly its bytes or fail, never run past what the file
// holds or hang.
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_seeds.h"
#include "importers/dict_data.h"

namespace {

// A dictzip file of text in chunks of chunkLength bytes, as dictzip writes it.
std::string MakeDictzip(const std::string& text, uint16_t chunkLength) {
  std::vector<std::string> chunks;
  z_stream z{};
  deflateInit2(&z, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  for (size_t at = 0; at < text.size(); at += chunkLength) {
    std::string part = text.substr(at, chunkLength), out(chunkLength + 64, '\0');
    z.next_in = reinterpret_cast<Bytef*>(part.data());
    z.avail_in = part.size();
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = out.size();
    deflate(&z, at + chunkLength >= text.size() ? Z_FINISH : Z_FULL_FLUSH);
    out.resize(out.size() - z.avail_out);
    chunks.push_back(out);
  }
  deflateEnd(&z);
  auto le16 = [](std::string& s, uint32_t v) {
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>(v >> 8));
  };
  std::string header("\x1F\x8B\x08\x04\0\0\0\0\x02\x03", 10);
  std::string extra = "RA";
  le16(extra, 6 + 2 * chunks.size());
  le16(extra, 1);
  le16(extra, chunkLength);
  le16(extra, chunks.size());
  for (const std::string& c : chunks) le16(extra, c.size());
  le16(header, extra.size());
  header += extra;
  for (const std::string& c : chunks) header += c;
  const uint32_t crc = crc32(0, reinterpret_cast<const Bytef*>(text.data()), text.size());
  for (uint32_t v : {crc, static_cast<uint32_t>(text.size())})
    for (int i = 0; i < 4; ++i) header.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  return header;
}

void WriteSeeds(const std::string& dir) {
  std::string text;
  for (int i = 0; i < 200; ++i) text += "word" + std::to_string(i) + "\nmeaning of it\n";
  mrv::fuzzing::WriteSeed(dir, "dictzip", std::string("\x05\x30", 2) + MakeDictzip(text, 512));
  mrv::fuzzing::WriteSeed(dir, "plain", std::string("\x01\x02", 2) + text.substr(0, 300));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  return mrv::fuzzing::WriteSeedsIfAsked(WriteSeeds);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const uint8_t step = data[0], length = data[1];
  std::string bytes(reinterpret_cast<const char*>(data) + 2, size - 2);
  mrv::DictData file;
  if (!file.Open(mrv::platform::FileBytes(bytes), "fuzz").ok()) return 0;
  // Forwards, then once backwards (a gzip stream starts again). A claimed
  // size says nothing of what inflates: a fixed number of reads, spread
  // over it.
  std::string got;
  const uint64_t claimed = static_cast<uint64_t>(file.UnpackedSize()) + 16;
  const uint64_t stride = std::max<uint64_t>(1 + step * 7, claimed / 64);
  for (uint64_t offset = 0, reads = 0; offset < claimed && reads < 80; offset += stride, ++reads) {
    if (file.Read(offset, length * 3, &got).ok() && got.size() != length * 3u) std::abort();
  }
  if (file.Read(0, length, &got).ok() && got.size() != length) std::abort();
  if (file.Read(~uint64_t{0} - 1, 4, &got).ok()) std::abort();
  return 0;
}
