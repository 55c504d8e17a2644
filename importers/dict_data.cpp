/*
 * Serves byte ranges of an article file, whichever of three storage forms it has. Open picks the
 * form from the first two bytes and, for gzip, from what ParseGzipHeader finds; Read then
 * dispatches on it. Plain bytes are cut straight out of bytes_, dictzip reads gather pieces from
 * inflated chunks held in cache_, and gzip reads push one zlib stream forwards. Dictzip and gzip
 * reads change that shared state, so one object must not serve two threads at once. Open has to
 * succeed before Read is called.
 */
#include "importers/dict_data.h"

#include <zlib.h>

#include <algorithm>

#include "platform/translation.h"

namespace mrv {
namespace {

// Chunks kept inflated: an article seldom spans more than two, and the
// articles of one index run tend to lie close together.
// Unpacked bytes a stream step produces at a time.
constexpr size_t kStreamStep = 64 * 1024;

constexpr uint8_t kFlagHeaderCrc = 0x02, kFlagExtra = 0x04, kFlagName = 0x08, kFlagComment = 0x10;

uint32_t Le16(std::string_view b, size_t at) {
  // char may be signed, so each byte is widened through uint8_t; otherwise values from 0x80 up
  // would spread sign bits over the result. Bytes 0x34 0x12 give 0x1234. The caller must make sure
  // that at + 1 lies inside b.
  return static_cast<uint8_t>(b[at]) |
         (static_cast<uint32_t>(static_cast<uint8_t>(b[at + 1])) << 8);
}

uint32_t Le32(std::string_view b, size_t at) { return Le16(b, at) | (Le16(b, at + 2) << 16); }

std::string At(const std::string& name, uint64_t offset) {
  return Format(Tr("{1} (バイト位置 {2})"), name, offset);
}

Status HeaderError(const std::string& name, const std::string& what, uint64_t offset) {
  return Status::Error(
      StatusCode::kCorrupt,
      Format(Tr("{1}: gzipヘッダーが正しくありません: {2}"), At(name, offset), what),
      static_cast<int64_t>(offset));
}

}  // namespace

Status ParseGzipHeader(std::string_view b, const std::string& name, DictzipTable* table) {
  *table = DictzipTable();
  if (b.size() < 18) return HeaderError(name, Tr("ファイルが短すぎます"), b.size());
  if (static_cast<uint8_t>(b[0]) != 0x1F || static_cast<uint8_t>(b[1]) != 0x8B)
    return HeaderError(name, Tr("gzipの署名がありません"), 0);
  if (b[2] != 8) return HeaderError(name, Tr("deflate以外の圧縮方式です"), 2);
  const uint8_t flags = static_cast<uint8_t>(b[3]);
  size_t pos = 10;
  bool haveTable = false;
  if (flags & kFlagExtra) {
    if (pos + 2 > b.size()) return HeaderError(name, Tr("追加フィールドが途中で切れています"), pos);
    const size_t extraLength = Le16(b, pos);
    pos += 2;
    const size_t extraEnd = pos + extraLength;
    if (extraEnd > b.size())
      return HeaderError(name, Tr("追加フィールドが途中で切れています"), pos);
    // Each subfield is two id bytes, a two-byte length and that many data bytes. Those other than
    // RA are stepped over, and a remainder of under four bytes is skipped.
    while (pos + 4 <= extraEnd) {
      const size_t fieldLength = Le16(b, pos + 2);
      const size_t dataAt = pos + 4;
      if (dataAt + fieldLength > extraEnd)
        return HeaderError(name, Tr("追加フィールドの長さがヘッダーを超えています"), pos);
      if (b[pos] == 'R' && b[pos + 1] == 'A') {
        if (fieldLength < 6) return HeaderError(name, Tr("dictzipの表が短すぎます"), pos);
        if (Le16(b, dataAt) != 1)
          return HeaderError(name, Format(Tr("dictzipの表の版 {1} は読めません"), Le16(b, dataAt)),
                             dataAt);
        table->chunkLength = Le16(b, dataAt + 2);
        const size_t count = Le16(b, dataAt + 4);
        if (table->chunkLength == 0)
          return HeaderError(name, Tr("dictzipのチャンク長が0です"), dataAt + 2);
        // The RA data is 6 bytes of version, chunk length and count, then 2 per chunk, so 3 chunks
        // need 12 bytes.
        if (6 + 2 * count > fieldLength)
          return HeaderError(
              name, Format(Tr("dictzipの表にチャンク {1} 個分の大きさがありません"), count),
              dataAt + 4);
        table->compressedSizes.reserve(count);
        for (size_t i = 0; i < count; ++i)
          table->compressedSizes.push_back(Le16(b, dataAt + 6 + 2 * i));
        haveTable = true;
      }
      pos = dataAt + fieldLength;
    }
    pos = extraEnd;
  }
  for (uint8_t flag : {kFlagName, kFlagComment}) {
    if (!(flags & flag)) continue;
    size_t nul = b.find('\0', pos);
    if (nul == std::string_view::npos)
      return HeaderError(name, Tr("ファイル名か注釈が終わっていません"), pos);
    pos = nul + 1;
  }
  if (flags & kFlagHeaderCrc) pos += 2;
  if (pos > b.size()) return HeaderError(name, Tr("ヘッダーが途中で切れています"), b.size());
  table->dataStart = static_cast<int64_t>(pos);
  if (haveTable) {
    // InflateChunk hands these sizes to zlib as they are, so their sum must be shown here to stay
    // inside the file.
    uint64_t end = pos;
    for (uint32_t size : table->compressedSizes) end += size;
    if (end > b.size())
      return HeaderError(
          name,
          Format(Tr("dictzipの表のチャンクがファイルの終わり ({1} バイト) を超えています"),
                 b.size()),
          pos);
  }
  return Status::Ok();
}

// State of the single forward pass over a plain gzip file. Between inflate steps, heldStart +
// held.size() is the number of bytes unpacked since the last restart, and held is the tail of them
// still kept.
struct DictData::Stream {
  z_stream z{};
  bool open = false;
  bool ended = false;
  uint64_t heldStart = 0;  // unpacked offset of held[0]
  std::string held;
  ~Stream() {
    if (open) inflateEnd(&z);
  }
};

// Defined here because destroying the unique_ptr to Stream needs the complete type, which the
// header only declares.
DictData::DictData() = default;
DictData::~DictData() = default;

Status DictData::Open(const std::string& path) {
  platform::FileBytes bytes;
  Status s = platform::ReadWholeFile(path, &bytes);
  if (!s.ok()) return s;
  return Open(std::move(bytes), path);
}

Status DictData::Open(platform::FileBytes bytes, const std::string& name) {
  name_ = name;
  bytes_ = std::move(bytes);
  cache_.clear();
  stream_.reset();
  const std::string_view b = bytes_.view();
  if (b.size() < 2 || static_cast<uint8_t>(b[0]) != 0x1F || static_cast<uint8_t>(b[1]) != 0x8B) {
    form_ = Form::kPlain;
    unpackedSize_ = bytes_.size();
    return Status::Ok();
  }
  Status s = ParseGzipHeader(b, name_, &table_);
  if (!s.ok()) return s;
  const int64_t trailerSize = b.size() >= 8 ? Le32(b, b.size() - 4) : 0;
  // A table that lists zero chunks ends up here too and is read as a stream.
  if (table_.compressedSizes.empty()) {
    form_ = Form::kGzip;
    unpackedSize_ = trailerSize;
    stream_ = std::make_unique<Stream>();
    return RestartStream();
  }
  form_ = Form::kDictzip;
  chunkOffsets_.clear();
  int64_t at = table_.dataStart;
  for (uint32_t size : table_.compressedSizes) {
    chunkOffsets_.push_back(at);
    at += size;
  }
  // Only the last chunk may be short, so the true size lies above floor and not beyond bound. With
  // three chunks of 1000 bytes a trailer of 2500 is accepted, while 1500 is impossible and 3000 is
  // used instead. unpackedSize_ is then just an upper limit, and ReadDictzip finds the real end
  // from the chunk itself.
  const int64_t bound = int64_t{table_.chunkLength} * static_cast<int64_t>(chunkOffsets_.size());
  const int64_t floor = bound - table_.chunkLength;
  unpackedSize_ = trailerSize > floor && trailerSize <= bound ? trailerSize : bound;
  return Status::Ok();
}

Status DictData::PastEnd(uint64_t offset, uint64_t size) const {
  return Status::Error(
      StatusCode::kCorrupt,
      Format(Tr("{1}: 長さ {2} バイトの記事がファイルの終わり (展開後 {3} バイト) を超えています"),
             At(name_, offset), size, unpackedSize_),
      static_cast<int64_t>(offset));
}

// stream_ is not carried over, and ReadStream needs it, which is why a gzip file must not be
// shared.
std::unique_ptr<DictData> DictData::Share() const {
  auto reader = std::make_unique<DictData>();
  reader->name_ = name_;
  reader->bytes_ = bytes_;
  reader->form_ = form_;
  reader->unpackedSize_ = unpackedSize_;
  reader->table_ = table_;
  reader->chunkOffsets_ = chunkOffsets_;
  reader->cachedChunks_ = 2;
  return reader;
}

Status DictData::Read(uint64_t offset, uint64_t size, std::string* out) {
  out->clear();
  switch (form_) {
    case Form::kPlain:
      // Subtracting after the first test cannot wrap around, whereas offset + size could for huge
      // values.
      if (offset > static_cast<uint64_t>(bytes_.size()) ||
          size > static_cast<uint64_t>(bytes_.size()) - offset)
        return PastEnd(offset, size);
      out->assign(bytes_.view().substr(offset, size));
      return Status::Ok();
    case Form::kDictzip:
      return ReadDictzip(offset, size, out);
    case Form::kGzip:
      return ReadStream(offset, size, out);
  }
  return Status::Ok();
}

// The pointer handed back leads into cache_ and holds until that chunk is evicted, so use it
// before asking for another chunk. index must be below chunkOffsets_.size(); ReadDictzip ensures
// this by checking against unpackedSize_.
Status DictData::InflateChunk(uint32_t index, const std::string** bytes) {
  for (auto it = cache_.begin(); it != cache_.end(); ++it) {
    if (it->index != index) continue;
    cache_.splice(cache_.begin(), cache_, it);
    *bytes = &cache_.front().bytes;
    return Status::Ok();
  }
  const int64_t at = chunkOffsets_[index];
  const uint32_t compressed = table_.compressedSizes[index];
  // The chunk that leaves the cache lends its room.
  std::string unpacked;
  if (cache_.size() >= cachedChunks_) {
    unpacked = std::move(cache_.back().bytes);
    cache_.pop_back();
  }
  unpacked.assign(table_.chunkLength, '\0');
  z_stream z{};
  // Negative window bits select raw deflate, since a chunk has no gzip or zlib header of its own.
  if (inflateInit2(&z, -MAX_WBITS) != Z_OK)
    return Status::Error(StatusCode::kIo, Format(Tr("{1}: 展開の準備ができません"), At(name_, at)),
                         at);
  z.next_in = const_cast<Bytef*>(bytes_.data() + at);
  z.avail_in = compressed;
  z.next_out = reinterpret_cast<Bytef*>(unpacked.data());
  z.avail_out = table_.chunkLength;
  // A chunk normally ends at a flush point and not at the end of the deflate stream, so Z_OK is
  // the usual result. The output buffer holds a whole chunk, so one call is enough.
  const int rc = inflate(&z, Z_SYNC_FLUSH);
  const size_t produced = table_.chunkLength - z.avail_out;
  const bool consumed = z.avail_in == 0;
  inflateEnd(&z);
  // Z_BUF_ERROR alone is not taken for damage; the amounts produced and consumed decide. The last
  // chunk may come out short, and input may stay unread only after Z_STREAM_END.
  const bool last = index + 1 == chunkOffsets_.size();
  // Every chunk but the last fills its whole length.
  if ((rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) ||
      (!last && produced != unpacked.size()) || (!consumed && rc != Z_STREAM_END)) {
    return Status::Error(StatusCode::kCorrupt,
                         Format(Tr("{1}: dictzipのチャンク {2} を展開できません{3}"), At(name_, at),
                                index, (z.msg ? std::string(" (") + z.msg + ")" : "")),
                         at);
  }
  unpacked.resize(produced);
  cache_.push_front({index, std::move(unpacked)});
  *bytes = &cache_.front().bytes;
  return Status::Ok();
}

Status DictData::ReadDictzip(uint64_t offset, uint64_t size, std::string* out) {
  if (offset > static_cast<uint64_t>(unpackedSize_) ||
      size > static_cast<uint64_t>(unpackedSize_) - offset)
    return PastEnd(offset, size);
  out->reserve(size);
  uint64_t at = offset;
  const uint64_t end = offset + size;
  // With chunks of 1000 bytes, offset 2900 and size 250, the first turn takes 100 bytes from
  // position 900 of chunk 2, the second 150 from the start of chunk 3.
  while (at < end) {
    const uint32_t index = static_cast<uint32_t>(at / table_.chunkLength);
    const std::string* chunk = nullptr;
    Status s = InflateChunk(index, &chunk);
    if (!s.ok()) return s;
    const uint64_t inChunk = at - uint64_t{index} * table_.chunkLength;
    // Happens when unpackedSize_ is only the upper limit and the last chunk is shorter; the
    // subtraction below would otherwise wrap around.
    if (inChunk >= chunk->size()) return PastEnd(offset, size);
    const uint64_t n = std::min<uint64_t>(chunk->size() - inChunk, end - at);
    out->append(*chunk, inChunk, n);
    at += n;
  }
  return Status::Ok();
}

Status DictData::RestartStream() {
  Stream& st = *stream_;
  if (st.open) inflateEnd(&st.z);
  st.z = z_stream{};
  // Adding 16 makes zlib read the gzip header and trailer itself, which is why the input starts at
  // byte 0 and not at table_.dataStart.
  st.open = inflateInit2(&st.z, 16 + MAX_WBITS) == Z_OK;
  if (!st.open)
    return Status::Error(StatusCode::kIo, Format(Tr("{1}: 展開の準備ができません"), name_), 0);
  st.z.next_in = const_cast<Bytef*>(bytes_.data());
  st.z.avail_in = static_cast<uInt>(std::min<int64_t>(bytes_.size(), 1 << 30));
  st.ended = false;
  st.heldStart = 0;
  st.held.clear();
  return Status::Ok();
}

Status DictData::ReadStream(uint64_t offset, uint64_t size, std::string* out) {
  Stream& st = *stream_;
  if (offset < st.heldStart) {
    Status s = RestartStream();
    if (!s.ok()) return s;
  }
  const uint64_t end = offset + size;
  if (end < offset) return PastEnd(offset, size);
  // keepFrom must not lie below heldStart, or the unsigned difference wraps around. The min
  // empties held when keepFrom is beyond everything unpacked so far.
  auto dropBefore = [&](uint64_t keepFrom) {
    const uint64_t drop = std::min<uint64_t>(keepFrom - st.heldStart, st.held.size());
    st.held.erase(0, drop);
    st.heldStart += drop;
  };
  dropBefore(offset);
  while (st.heldStart + st.held.size() < end && !st.ended) {
    const size_t before = st.held.size();
    st.held.resize(before + kStreamStep);
    st.z.next_out = reinterpret_cast<Bytef*>(st.held.data() + before);
    st.z.avail_out = kStreamStep;
    // More than 1 GiB of input is handed over in parts.
    if (st.z.avail_in == 0) {
      // In a file cut short nothing is left to hand over, so avail_in stays 0; once inflate can
      // make no progress it returns Z_BUF_ERROR, reported below as corrupt data.
      const int64_t used = reinterpret_cast<const uint8_t*>(st.z.next_in) - bytes_.data();
      st.z.avail_in = static_cast<uInt>(std::min<int64_t>(bytes_.size() - used, 1 << 30));
    }
    const int rc = inflate(&st.z, Z_NO_FLUSH);
    st.held.resize(before + (kStreamStep - st.z.avail_out));
    if (rc == Z_STREAM_END) {
      st.ended = true;
    } else if (rc != Z_OK) {
      const int64_t at = reinterpret_cast<const uint8_t*>(st.z.next_in) - bytes_.data();
      return Status::Error(StatusCode::kCorrupt,
                           Format(Tr("{1}: gzipのデータを展開できません{2}"), At(name_, at),
                                  (st.z.msg ? std::string(" (") + st.z.msg + ")" : "")),
                           at);
    }
    // Bytes before the article are not kept while it is reached.
    if (st.heldStart + st.held.size() <= offset)
      dropBefore(st.heldStart + st.held.size());
    else
      dropBefore(offset);
  }
  // The stream ended before the article did. The counted size replaces the trailer's, which is
  // known only modulo 2^32, before PastEnd quotes it in its message.
  if (st.heldStart + st.held.size() < end) {
    unpackedSize_ = static_cast<int64_t>(st.heldStart + st.held.size());
    return PastEnd(offset, size);
  }
  out->assign(st.held, offset - st.heldStart, size);
  return Status::Ok();
}

}  // namespace mrv
