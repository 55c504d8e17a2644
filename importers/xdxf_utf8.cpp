/*
 * Turns UTF-8 bytes into single UTF-16 code units, taking the length of each sequence from its
 * first byte. A short text is decoded in memory and given up whole at an invalid byte, while the
 * streaming pass keeps what came before it and reports its position. The file version opens both
 * files around that pass and returns the first error met.
 */
#include "importers/xdxf_utf8.h"

#include "pipeline/cached_input.h"
#include "platform/file_io.h"

namespace mrv {
namespace {

constexpr int64_t kCheckEvery = 256 * 1024;
constexpr size_t kUnitsPerPut = 32 * 1024;

// Bytes of the sequence a lead byte opens; 0 when the byte cannot lead.
int SequenceLength(uint8_t lead) {
  // The tests rise, so each one needs only its upper bound: 0xC3 passes the first two and gives 2.
  if (lead < 0x80) return 1;
  if (lead < 0xC2) return 0;
  if (lead < 0xE0) return 2;
  if (lead < 0xF0) return 3;
  if (lead < 0xF8) return 4;
  if (lead < 0xFC) return 5;
  if (lead < 0xFE) return 6;
  return 0;
}

// The code unit of a sequence of the given length, its bytes at b[0..n).
char16_t CodeUnit(const uint8_t* b, int n) {
  switch (n) {
    case 1:
      return b[0];
    case 2:
      // C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
      return static_cast<char16_t>(((b[0] & 0x1F) << 6) | (b[1] & 0x3F));
    case 3:
      // E3 81 82 gives 0x3000 | 0x40 | 0x02 = 0x3042.
      return static_cast<char16_t>(((b[0] & 0x0F) << 12) | ((b[1] & 0x3F) << 6) | (b[2] & 0x3F));
    default:
      return u'?';  // beyond one UTF-16 code unit
  }
}

}  // namespace

std::u16string DecodeUTF8Bytes(std::string_view bytes) {
  std::u16string text;
  // Each sequence has at least one byte and gives one unit, so the byte count is an upper bound.
  text.reserve(bytes.size());
  const auto* b = reinterpret_cast<const uint8_t*>(bytes.data());
  size_t i = 0;
  while (i < bytes.size()) {
    int n = SequenceLength(b[i]);
    if (n == 0) return std::u16string();
    // Must come before CodeUnit, which reads all n bytes.
    if (i + n > bytes.size()) {
      text.push_back(u'?');
      break;
    }
    text.push_back(CodeUnit(b + i, n));
    i += n;
  }
  return text;
}

Utf8PassResult ConvertUTF8ToUTF16(std::string_view source, const CancelFlag& cancel,
                                  ProgressBar& bar, bufferedOutput& out) {
  Utf8PassResult result;
  static const uint8_t kBom[2] = {0xFF, 0xFE};
  // Put ahead of the loop, so even an empty source gives the mark that the article walk skips by
  // starting at position 3.
  out.PutBytes(kBom, 2);
  const auto* b = reinterpret_cast<const uint8_t*>(source.data());
  const auto size = static_cast<int64_t>(source.size());
  std::u16string units;
  units.reserve(kUnitsPerPut + 8);
  int64_t i = 0;
  int64_t nextCheck = kCheckEvery;
  while (i < size) {
    if (i >= nextCheck) {
      // The units go out before cancel is looked at, so out has received all that was decoded up
      // to here.
      out.PutText(units);
      units.clear();
      UpdateProgressBar(bar, i / 2, size);
      if (cancel.IsSet()) {
        result.cancelled = true;
        return result;
      }
      // A sequence can carry i at most 5 bytes past the mark, so one step is enough to get ahead
      // of it again.
      nextCheck += kCheckEvery;
    }
    // Runs of ASCII are the bulk of a dictionary's markup.
    while (i < size && i < nextCheck && b[i] < 0x80 && units.size() < kUnitsPerPut)
      units.push_back(b[i++]);
    if (units.size() >= kUnitsPerPut) {
      out.PutText(units);
      units.clear();
    }
    // The run above also stops at a full buffer, a due check or the end. Only a byte of 0x80 or
    // more goes on to the decoding below.
    if (i >= size || i >= nextCheck || b[i] < 0x80) continue;
    int n = SequenceLength(b[i]);
    if (n == 0) {
      result.invalidAt = i;
      result.invalidByte = b[i];
      // Leaves the loop rather than the function, so the units before the invalid byte are still
      // put out.
      break;
    }
    // Missing bytes at the end stay zero: a source ending in E3 81 gives 0x3040, where
    // DecodeUTF8Bytes gives "?".
    uint8_t seq[6] = {0, 0, 0, 0, 0, 0};
    for (int k = 0; k < n && i + k < size; ++k) seq[k] = b[i + k];
    units.push_back(CodeUnit(seq, n));
    i += n;
  }
  out.PutText(units);
  UpdateProgressBar(bar, size / 2, size);
  return result;
}

Utf8FilePassResult ConvertUTF8FileToUTF16(const CancelFlag& cancel, ProgressBar& bar,
                                          const std::string& inPath, const std::string& utf16Path) {
  Utf8FilePassResult result;
  cachedInput source;
  result.status = source.Init(inPath);
  if (!result.status.ok()) return result;
  result.sourceSize = source.SizeOfFile();
  std::unique_ptr<platform::WritableFile> file;
  result.status = platform::OpenWritableFile(utf16Path, platform::CreateMode::kTruncate, &file);
  if (!result.status.ok()) return result;
  {
    // The inner scope ends the buffer's life before the file it writes to is closed.
    bufferedOutput out(file.get());
    result.pass = ConvertUTF8ToUTF16(source.view(), cancel, bar, out);
    result.status = out.Flush();
  }
  // Closed even after a failed flush; the status of the close counts only when nothing failed
  // before it.
  Status closed = file->Close();
  if (result.status.ok()) result.status = closed;
  return result;
}

}  // namespace mrv
