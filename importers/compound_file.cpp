/*
 * Opens a compound file from its bytes and hands out the root storage's streams as lists of file
 * ranges instead of copies. Open loads the FAT first, since the directory, mini stream and mini
 * FAT are found by following chains through it, and then lists the root's streams from the
 * directory. ReadRootStream looks a name up in that list, follows its chain and merges
 * neighbouring sectors into runs, which CompoundStream searches to turn stream offsets into file
 * positions. Damage is reported through Fault with the position of the bytes that showed it.
 */
#include "importers/compound_file.h"

#include <algorithm>

#include "platform/ascii.h"
#include "platform/text_codec.h"
#include "platform/translation.h"

namespace mrv {
namespace {

constexpr int64_t kHeaderBytes = 512;
constexpr int kHeaderFatEntries = 109;
constexpr int64_t kEntryBytes = 128;
constexpr int kMiniSectorShift = 6;
constexpr uint64_t kMiniStreamCutoff = 4096;
// FAT values above this mark sectors that are not part of a chain (DIFAT and
// FAT sectors, the end of a chain, free sectors).
constexpr uint32_t kMaxRegularSector = 0xFFFFFFF9u;

// The position goes both into the message and into the status, so callers can use it without
// parsing text.
Status Fault(std::string what, int64_t position) {
  return Status::Error(StatusCode::kCorrupt,
                       Format(Tr("{1}（複合ファイルの位置 {2}）"), std::move(what), position),
                       position);
}

// Values are put together byte by byte, lowest first, so neither the alignment of p nor the byte
// order of the machine matters.
uint32_t LoadU16(const uint8_t* p) { return static_cast<uint32_t>(p[0] | (p[1] << 8)); }
uint32_t LoadU32(const uint8_t* p) { return LoadU16(p) | (LoadU16(p + 2) << 16); }

}  // namespace

// Needs an offset inside a stream that is not empty. The first run starts at offset 0, so
// upper_bound never returns begin() and the final subtraction cannot wrap. With runs at 0, 1024
// and 4096, offset 2000 finds the run at 4096 and steps back to index 1. A stale or too large hint
// only costs the binary search.
size_t CompoundStream::RunAt(int64_t offset, size_t hint) const {
  if (hint < runs_.size() && runs_[hint].offset <= offset) {
    // Mostly the same run or the next one.
    if (offset < RunEnd(hint)) return hint;
    if (hint + 1 < runs_.size() && offset < RunEnd(hint + 1)) return hint + 1;
  }
  auto it = std::upper_bound(runs_.begin(), runs_.end(), offset,
                             [](int64_t o, const Run& r) { return o < r.offset; });
  return static_cast<size_t>(it - runs_.begin()) - 1;
}

std::string_view CompoundStream::Read(int64_t offset, size_t n, std::string* scratch,
                                      size_t* run) const {
  // Must come before RunAt: an empty stream has no runs, and a read of nothing may stand at the
  // stream's very end.
  if (n == 0) return {};
  size_t i = RunAt(offset, run ? *run : 0);
  if (run) *run = i;
  const auto* base = reinterpret_cast<const char*>(file_.data());
  const int64_t end = offset + static_cast<int64_t>(n);
  // RunEnd is exclusive, so a read that ends exactly at the run's end is still served in place.
  if (end <= RunEnd(i))
    return std::string_view(base + runs_[i].position + (offset - runs_[i].offset), n);
  scratch->clear();
  // Only the first piece can start in the middle of a run; after it, `at` equals the start of run
  // i. *run stays at the run where the read began, not where it ended.
  for (int64_t at = offset; at < end; ++i) {
    const int64_t take = std::min(end, RunEnd(i)) - at;
    scratch->append(base + runs_[i].position + (at - runs_[i].offset), static_cast<size_t>(take));
    at += take;
  }
  return *scratch;
}

// Unlike in Read, run must not be null. The returned data belongs to stream offset begin, not to
// offset, so the byte asked for is data[offset - begin].
CompoundStream::Window CompoundStream::WindowAt(int64_t offset, size_t* run) const {
  const size_t i = RunAt(offset, *run);
  *run = i;
  return {runs_[i].offset, RunEnd(i),
          reinterpret_cast<const char*>(file_.data()) + runs_[i].position};
}

void CompoundStream::Release(int64_t offset, int64_t n) const {
  // The range is cut to the stream's size, and the next line then drops ranges that are empty or
  // start outside it, which also keeps RunAt away from a stream without runs.
  const int64_t end = std::min(size_, offset + n);
  if (offset < 0 || offset >= end) return;
  for (size_t i = RunAt(offset, 0); i < runs_.size() && runs_[i].offset < end; ++i) {
    // Neighbouring stream offsets may lie far apart in the file, so each run's share is released
    // by itself.
    const int64_t from = std::max(offset, runs_[i].offset), to = std::min(end, RunEnd(i));
    file_.Release(runs_[i].position + (from - runs_[i].offset), to - from);
  }
}

int64_t CompoundStream::FilePosition(int64_t offset) const {
  if (offset < 0 || offset >= size_) return -1;
  const Run& r = runs_[RunAt(offset, 0)];
  return r.position + (offset - r.offset);
}

Status CompoundFile::Open(platform::FileBytes bytes) {
  bytes_ = std::move(bytes);
  const int64_t size = bytes_.size();
  const uint8_t* d = bytes_.data();
  auto u16 = [d](int64_t p) { return LoadU16(d + p); };
  // The signature is tested before the header length, so a short file of another kind is reported
  // as not a compound file rather than as a truncated one.
  if (size < static_cast<int64_t>(kCompoundSignature.size()) ||
      bytes_.view().substr(0, kCompoundSignature.size()) != kCompoundSignature)
    return Fault(Tr("OLE2 複合ファイルではありません（先頭の識別子が違います）"), 0);
  // The header fields are read at fixed offsets below 512 without further checks; this test is
  // what allows that.
  if (size < kHeaderBytes)
    return Fault(
        Format(Tr("複合ファイルのヘッダーが途中で切れています（ファイルは {1} バイト）"), size),
        size);
  if (u16(28) != 0xFFFE) return Fault(Tr("複合ファイルのバイト順の印が不正です"), 28);
  // The shift is 9 for 512-byte sectors or 12 for 4,096-byte ones. Later size and position
  // arithmetic rests on it.
  sectorShift_ = static_cast<int>(u16(30));
  if (sectorShift_ != 9 && sectorShift_ != 12)
    return Fault(
        Format(Tr("複合ファイルのセクターの大きさ (2 の {1} 乗) が不正です"), sectorShift_), 30);
  if (u16(32) != kMiniSectorShift)
    return Fault(Format(Tr("複合ファイルのミニセクターの大きさ (2 の {1} 乗) が不正です"), u16(32)),
                 32);
  version3_ = u16(26) == 3;
  const int64_t sectorSize = int64_t{1} << sectorShift_;
  // The header takes up one whole sector size, and a partial sector at the end is counted. With
  // 512-byte sectors a file of 1300 bytes has (1300 - 512 + 511) / 512 = 2 sectors, the second cut
  // short, so users of a sector still compare its end with the file size. The cap keeps the count
  // below the special FAT values, so a test against it also rejects those.
  sectorsInFile_ = size <= sectorSize
                       ? 0
                       : static_cast<uint32_t>(std::min<int64_t>(
                             (size - sectorSize + sectorSize - 1) / sectorSize, 0xFFFFFFF0));
  // The order matters: ReadDirectory follows chains in fat_, and ListRootStreams reads entries
  // from directory_.
  Status s = ReadFat();
  if (s.ok()) s = ReadDirectory();
  if (s.ok()) s = ListRootStreams();
  return s;
}

Status CompoundFile::ReadFat() {
  const uint8_t* d = bytes_.data();
  const int64_t size = bytes_.size();
  auto u32 = [d](int64_t p) { return LoadU32(d + p); };
  const int64_t sectorSize = int64_t{1} << sectorShift_;
  const uint32_t fatSectorCount = u32(44);
  // Bounding the count by the sectors in the file comes before the lists and the reserve below,
  // which grow with it.
  if (fatSectorCount == 0 || fatSectorCount > sectorsInFile_)
    return Fault(Format(Tr("複合ファイルの FAT のセクター数 ({1}) がファイルの大きさと合いません"),
                        fatSectorCount),
                 44);

  // The FAT's own sectors: 109 listed in the header, the rest in the DIFAT
  // chain, each DIFAT sector ending with the number of the next.
  std::vector<uint32_t> fatSectors;
  // Runs parallel to fatSectors and holds where each number was read, so that a bad one is
  // reported at its listing.
  std::vector<int64_t> listedAt;
  // The last header slot is at 76 + 4 * 108 = 508, so the list ends exactly with the 512-byte
  // header.
  for (int i = 0; i < kHeaderFatEntries && fatSectors.size() < fatSectorCount; ++i) {
    fatSectors.push_back(u32(76 + 4 * i));
    listedAt.push_back(76 + 4 * i);
  }
  uint32_t difat = u32(68);
  int64_t difatLink = 68;
  std::vector<bool> seen(sectorsInFile_);
  // The last 4 bytes hold the link to the next DIFAT sector, which leaves 127 entries in a
  // 512-byte sector.
  const int64_t perDifatSector = sectorSize / 4 - 1;
  while (fatSectors.size() < fatSectorCount) {
    // Also catches the end and free marks. An ordinary number past the end points to a truncated
    // file, a mark to a list that ended too early, hence the two messages.
    if (difat >= sectorsInFile_)
      return Fault(
          difat <= kMaxRegularSector
              ? Tr("複合ファイルの DIFAT が FAT のセクターを列挙し終える前に終わっています"
                   "（ファイルが途中で切れています）")
              : Tr("複合ファイルの DIFAT が FAT のセクターを列挙し終える前に終わっています"),
          difatLink);
    if (seen[difat])
      return Fault(
          Format(Tr("複合ファイルの DIFAT のセクターの連鎖が輪になっています（セクター {1}）"),
                 difat),
          difatLink);
    seen[difat] = true;
    const int64_t at = SectorPosition(difat);
    if (at + sectorSize > size)
      return Fault(Tr("複合ファイルの DIFAT のセクターが途中で切れています"), at);
    for (int64_t i = 0; i < perDifatSector && fatSectors.size() < fatSectorCount; ++i) {
      fatSectors.push_back(u32(at + 4 * i));
      listedAt.push_back(at + 4 * i);
    }
    difatLink = at + 4 * perDifatSector;
    difat = u32(difatLink);
  }

  fat_ = Table();
  fat_.entries.reserve(static_cast<size_t>(fatSectorCount) * (sectorSize / 4));
  for (size_t i = 0; i < fatSectors.size(); ++i) {
    const uint32_t sector = fatSectors[i];
    const int64_t at = SectorPosition(sector);
    if (sector >= sectorsInFile_ || at + sectorSize > size)
      return Fault(Format(Tr("複合ファイルの FAT のセクター {1} "
                             "がファイルの終わりを越えています（ファイルが途中で切れています）"),
                          sector),
                   listedAt[i]);
    // Each FAT sector adds sectorSize / 4 entries and one position. Chain relies on this ratio to
    // find where an entry lies in the file.
    for (int64_t p = at; p < at + sectorSize; p += 4) fat_.entries.push_back(u32(p));
    fat_.positions.push_back(at);
  }
  return Status::Ok();
}

// With a count, the walk stops after that many sectors without looking at the link that follows,
// so a longer chain is accepted and a count of 0 never examines start. Without one, only the end
// mark finishes the walk successfully.
Status CompoundFile::Chain(const Table& table, uint32_t start, int64_t startAt, int64_t count,
                           uint32_t sectorLimit, const std::string& what,
                           std::vector<uint32_t>* out) const {
  out->clear();
  // Sized by the smaller of the table and the limit, so the one test against seen.size() covers
  // the indexing of both seen and table.entries.
  std::vector<bool> seen(std::min<size_t>(table.entries.size(), sectorLimit));
  const int64_t perSector = (int64_t{1} << sectorShift_) / 4;
  uint32_t sector = start;
  int64_t linkAt = startAt;  // where `sector` was read
  while (count < 0 || static_cast<int64_t>(out->size()) < count) {
    if (sector == kCompoundEndOfChain && count < 0) return Status::Ok();
    if (sector > kMaxRegularSector)
      return Fault(Format(Tr("{1}のセクターの連鎖が途中で終わっています（{2} 個目の後）"), what,
                          out->size()),
                   linkAt);
    if (sector >= seen.size())
      return Fault(
          sector >= sectorLimit && &table == &fat_
              ? Format(Tr("{1}のセクター {2} がファイルの終わりを越えています"), what, sector)
              : Format(Tr("{1}のセクター {2} が範囲外です"), what, sector),
          linkAt);
    // As no sector may come twice, the walk ends after at most seen.size() steps even when no
    // count is given.
    if (seen[sector])
      return Fault(
          Format(Tr("{1}のセクターの連鎖が輪になっています（セクター {2}）"), what, sector),
          linkAt);
    seen[sector] = true;
    out->push_back(sector);
    // Finds the file position of the entry about to be followed. With 512-byte sectors, entry 130
    // is at positions[1] + 2 * 4. The mini FAT is itself stored in regular sectors, so the same
    // division holds for it.
    linkAt = table.positions[sector / perSector] + (sector % perSector) * 4;
    sector = table.entries[sector];
  }
  return Status::Ok();
}

Status CompoundFile::ReadDirectory() {
  const uint8_t* d = bytes_.data();
  auto u32 = [d](int64_t p) { return LoadU32(d + p); };
  const int64_t sectorSize = int64_t{1} << sectorShift_;
  std::vector<uint32_t> sectors;
  Status s =
      Chain(fat_, u32(48), 48, -1, sectorsInFile_, Tr("複合ファイルのディレクトリ"), &sectors);
  if (!s.ok()) return s;
  // Happens when the header's first directory sector is already the end mark, which Chain accepts
  // as an empty chain.
  if (sectors.empty()) return Fault(Tr("複合ファイルにディレクトリがありません"), 48);
  directory_.clear();
  directoryPositions_.clear();
  for (uint32_t sector : sectors) {
    const int64_t at = SectorPosition(sector);
    if (at + sectorSize > bytes_.size())
      return Fault(Tr("複合ファイルのディレクトリのセクターが途中で切れています"), at);
    // Directory sectors may be scattered, so they are joined into one buffer where entry id starts
    // at id * 128. directoryPositions_ keeps the way back to file positions for messages.
    directory_.append(reinterpret_cast<const char*>(d + at), static_cast<size_t>(sectorSize));
    directoryPositions_.push_back(at);
  }

  Entry root;
  s = ReadEntry(0, &root);
  if (!s.ok()) return s;
  if (root.type != 5)
    return Fault(Tr("複合ファイルのディレクトリの先頭がルートではありません"), root.position);

  // The mini stream is the root entry's stream; the mini FAT has a chain of
  // its own.
  miniStreamSectors_.clear();
  miniFat_ = Table();
  miniStreamSize_ = root.size;
  // With a size of 0 the mini tables stay empty, and ReadRootStream then refuses a small stream
  // that is not empty because its size exceeds the limit.
  if (miniStreamSize_ > 0) {
    // Checked before the size is rounded up to sectors, so the addition below cannot overflow.
    if (miniStreamSize_ > static_cast<uint64_t>(bytes_.size()))
      return Fault(Format(Tr("複合ファイルのミニストリームの大きさ ({1} バイト) "
                             "がファイルの大きさを越えています"),
                          miniStreamSize_),
                   root.position + 120);
    s = Chain(fat_, root.start, root.position + 116,
              static_cast<int64_t>((miniStreamSize_ + sectorSize - 1) / sectorSize), sectorsInFile_,
              Tr("複合ファイルのミニストリーム"), &miniStreamSectors_);
    if (!s.ok()) return s;
    std::vector<uint32_t> miniFatSectors;
    const uint32_t firstMiniFat = u32(60);
    // Without a mini FAT the table stays empty, and a later mini chain of one or more sectors
    // fails the range test in Chain.
    if (firstMiniFat != kCompoundEndOfChain) {
      s = Chain(fat_, firstMiniFat, 60, -1, sectorsInFile_, Tr("複合ファイルのミニ FAT"),
                &miniFatSectors);
      if (!s.ok()) return s;
    }
    for (uint32_t sector : miniFatSectors) {
      const int64_t at = SectorPosition(sector);
      if (at + sectorSize > bytes_.size())
        return Fault(Tr("複合ファイルのミニ FAT のセクターが途中で切れています"), at);
      for (int64_t p = at; p < at + sectorSize; p += 4) miniFat_.entries.push_back(u32(p));
      miniFat_.positions.push_back(at);
    }
  }
  return Status::Ok();
}

Status CompoundFile::ReadEntry(uint32_t id, Entry* out) const {
  const size_t count = directory_.size() / kEntryBytes;
  if (id >= count)
    return Fault(Format(Tr("複合ファイルのディレクトリの項目番号 {1} が範囲外です"), id),
                 directoryPositions_.empty() ? 0 : directoryPositions_[0]);
  const size_t base = static_cast<size_t>(id) * kEntryBytes;
  const auto* d = reinterpret_cast<const uint8_t*>(directory_.data()) + base;
  auto u16 = [d](int p) { return LoadU16(d + p); };
  auto u32 = [d](int p) { return LoadU32(d + p); };
  const int64_t perSector = (int64_t{1} << sectorShift_) / kEntryBytes;
  // With 512-byte sectors there are 4 entries in each, so entry 5 lies at directoryPositions_[1] +
  // 128. It is set before the name check, whose message needs it.
  out->position = directoryPositions_[id / perSector] + (id % perSector) * kEntryBytes;
  const uint32_t nameBytes = u16(64);
  if (nameBytes > 64 || nameBytes % 2 != 0)
    return Fault(Format(Tr("複合ファイルのディレクトリの項目 {1} の名前の長さ ({2}) が不正です"),
                        id, nameBytes),
                 out->position + 64);
  out->name.clear();
  // The stored length counts bytes and includes the terminator: 12 bytes give 5 characters. A
  // length of 0 gives an empty name instead of -1 characters.
  const int chars = nameBytes >= 2 ? static_cast<int>(nameBytes / 2 - 1) : 0;  // less the final 0
  for (int i = 0; i < chars; ++i) out->name.push_back(static_cast<char16_t>(u16(2 * i)));
  out->type = d[66];
  out->left = u32(68);
  out->right = u32(72);
  out->child = u32(76);
  out->start = u32(116);
  out->size = u32(120);
  // Version-3 files leave the high half undefined; only version 4 uses it.
  if (!version3_) out->size |= static_cast<uint64_t>(u32(124)) << 32;
  return Status::Ok();
}

// Walks only the tree under the root's child link. The child links of storages found there are not
// followed, so streams nested in them are not listed.
Status CompoundFile::ListRootStreams() {
  Entry root;
  Status s = ReadEntry(0, &root);
  if (!s.ok()) return s;
  rootStreams_.clear();
  const size_t count = directory_.size() / kEntryBytes;
  std::vector<bool> seen(count);
  // Marking the root makes a link back to entry 0 count as a cycle.
  seen[0] = true;
  // In-order walk of the siblings' tree, with an explicit stack: a cycle or a
  // shared subtree would otherwise make it endless.
  std::vector<Entry> stack;
  uint32_t next = root.child;
  int64_t linkAt = root.position + 76;
  while (next != kCompoundNoSector || !stack.empty()) {
    // Goes down the left links, stacking entries whose own turn comes later. If the child is B
    // with A on its left and C on its right, the result is A, B, C.
    while (next != kCompoundNoSector) {
      Entry e;
      // The range test has to come before seen is indexed with the same number.
      if (next >= count)
        return Fault(Format(Tr("複合ファイルのディレクトリの項目番号 {1} が範囲外です"), next),
                     linkAt);
      if (seen[next])
        return Fault(
            Format(Tr("複合ファイルのディレクトリの木が輪になっています（項目 {1}）"), next),
            linkAt);
      seen[next] = true;
      s = ReadEntry(next, &e);
      if (!s.ok()) return s;
      next = e.left;
      linkAt = e.position + 68;
      stack.push_back(std::move(e));
    }
    Entry e = std::move(stack.back());
    stack.pop_back();
    next = e.right;
    // Keeps the position of the link just taken, so a bad number is reported where it is stored,
    // not where it points.
    linkAt = e.position + 72;
    if (e.type == 2) rootStreams_.push_back(std::move(e));
  }
  return Status::Ok();
}

std::vector<std::u16string> CompoundFile::RootStreamNames() const {
  std::vector<std::u16string> names;
  names.reserve(rootStreams_.size());
  for (const Entry& e : rootStreams_) names.push_back(e.name);
  return names;
}

// Returns the first match in directory order. The pointer leads into rootStreams_, so opening the
// file again invalidates it.
const CompoundFile::Entry* CompoundFile::FindRootStream(std::u16string_view name) const {
  for (const Entry& e : rootStreams_)
    if (platform::EqualsIgnoringAsciiCase(e.name, name)) return &e;
  return nullptr;
}

bool CompoundFile::HasRootStream(std::u16string_view name) const {
  return FindRootStream(name) != nullptr;
}

Status CompoundFile::ReadRootStream(std::u16string_view name, CompoundStream* out) const {
  const std::string label = Format(Tr("ストリーム「{1}」"), platform::Utf16ToUtf8(name));
  const Entry* e = FindRootStream(name);
  if (!e)
    return Status::Error(StatusCode::kNotFound, Format(Tr("複合ファイルに{1}がありません"), label));
  // The size alone decides which table and sector size apply: 4095 bytes are looked up in the mini
  // stream, 4096 in regular sectors.
  const bool mini = e->size < kMiniStreamCutoff;
  const uint64_t limit = mini ? miniStreamSize_ : static_cast<uint64_t>(bytes_.size());
  // Comes before the rounding and the chain walk, so a huge stored size can neither overflow nor
  // drive the walk.
  if (e->size > limit)
    return Fault(Format(Tr("{1}の大きさ ({2} バイト) が{3}の大きさを越えています"), label, e->size,
                        (mini ? Tr("ミニストリーム") : Tr("ファイル"))),
                 e->position + 120);
  const int shift = mini ? kMiniSectorShift : sectorShift_;
  const int64_t sectorSize = int64_t{1} << shift;
  // Rounds up: 130 bytes in mini sectors need (130 + 63) / 64 = 3.
  const int64_t count = static_cast<int64_t>((e->size + sectorSize - 1) / sectorSize);
  std::vector<uint32_t> sectors;
  const uint32_t miniSectors =
      static_cast<uint32_t>((miniStreamSize_ + sectorSize - 1) / sectorSize);
  Status s = Chain(mini ? miniFat_ : fat_, e->start, e->position + 116, count,
                   mini ? miniSectors : sectorsInFile_, label, &sectors);
  if (!s.ok()) return s;

  *out = CompoundStream();
  const int64_t regularShift = sectorShift_;
  uint64_t left = e->size;
  for (size_t i = 0; i < sectors.size(); ++i) {
    const uint32_t sector = sectors[i];
    int64_t at;
    if (mini) {
      // Mini sectors are numbered within the mini stream, which is itself spread over regular
      // sectors. Mini sector 10 starts at byte 640; with 512-byte sectors that is sector 1 of the
      // mini stream's chain, byte 128.
      const int64_t offset = int64_t{sector} << kMiniSectorShift;
      const size_t host = static_cast<size_t>(offset >> regularShift);
      if (host >= miniStreamSectors_.size())
        return Fault(Format(Tr("{1}のミニセクター {2} がミニストリームの外です"), label, sector),
                     e->position);
      at = SectorPosition(miniStreamSectors_[host]) + (offset & ((int64_t{1} << regularShift) - 1));
    } else {
      at = SectorPosition(sector);
    }
    // The last sector counts only for the bytes the stream still needs, so a file that ends right
    // after them is accepted.
    const int64_t take = std::min<int64_t>(sectorSize, static_cast<int64_t>(left));
    if (at + take > bytes_.size())
      return Fault(Format(Tr("{1}のセクター {2} "
                             "がファイルの終わりを越えています（ファイルが途中で切れています）"),
                          label, sector),
                   std::min<int64_t>(at, bytes_.size()));
    const int64_t streamOffset = static_cast<int64_t>(i) * sectorSize;
    // A sector that lies where the last run would continue adds no new run. With 512-byte sectors
    // the chain 5, 6, 9 lies at 3072, 3584 and 5120 and becomes two runs: stream offset 0 at 3072
    // and 1024 at 5120.
    const bool follows =
        !out->runs_.empty() &&
        out->runs_.back().position + (streamOffset - out->runs_.back().offset) == at;
    if (!follows) out->runs_.push_back({streamOffset, at});
    left -= static_cast<uint64_t>(take);
  }
  out->file_ = bytes_;
  // The size is set only after all sectors passed, so a fault inside the loop leaves *out with
  // size 0.
  out->size_ = static_cast<int64_t>(e->size);
  return Status::Ok();
}

}  // namespace mrv
