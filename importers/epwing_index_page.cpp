/*
 * Walks the entries of one index page from byte 4 on and hands each key with its two positions to
 * a callback; Read is the same walk with a callback that collects them. Where an entry begins
 * follows only from the size of the one before, so the checks against the page's end come before
 * the bytes are used. On pages with groups, a group entry leaves its key in the reader, and the
 * elements after it take the key from there. That state is not reset between calls, so the pages
 * of a layer must go through one reader in their order.
 */
#include "importers/epwing_index_page.h"

#include "platform/translation.h"

namespace mrv {
namespace {

uint32_t Be16(const unsigned char* p) { return (uint32_t{p[0]} << 8) | p[1]; }
uint32_t Be32(const unsigned char* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

// Six bytes: a big-endian page of four and an offset of two. The page's top bit is masked off, so
// it never turns negative: 80 00 01 02 00 10 gives page 258, offset 16.
EpwingPosition PositionAt(const unsigned char* p) {
  return {static_cast<int32_t>(Be32(p) & 0x7FFFFFFF), static_cast<int32_t>(Be16(p + 4))};
}

// The view points into the page itself; a key of nothing but NUL bytes comes out empty.
std::string_view KeyAt(const unsigned char* p, size_t length) {
  while (length > 0 && p[length - 1] == 0) --length;
  return std::string_view(reinterpret_cast<const char*>(p), length);
}

Status Overrun(int entry) {
  return Status::Error(StatusCode::kCorrupt,
                       Format(Tr("索引の項目 {1} がページの外にはみ出しています"), entry + 1));
}

}  // namespace

Status EpwingIndexPageReader::Read(std::string_view page, std::vector<EpwingIndexEntry>* out,
                                   bool* isLeaf, bool* isLayerEnd) {
  return ReadEach(
      page,
      [out](std::string_view key, EpwingPosition text, EpwingPosition heading) {
        // The key must be copied here: it views the page or groupKey_, which a later group entry
        // overwrites.
        out->push_back({std::string(key), text, heading});
      },
      isLeaf, isLayerEnd);
}

Status EpwingIndexPageReader::ReadEach(std::string_view page, const Visit& visit, bool* isLeaf,
                                       bool* isLayerEnd) {
  *isLeaf = false;
  *isLayerEnd = false;
  if (page.size() < 4) return Status::Error(StatusCode::kCorrupt, Tr("索引のページが短すぎます"));
  const auto* bytes = reinterpret_cast<const unsigned char*>(page.data());
  const size_t size = page.size();
  const unsigned id = bytes[0];
  *isLeaf = (id & 0x80) != 0;
  *isLayerEnd = (id & 0x20) != 0;
  // Both flags are already set for the caller, and a group left open by an earlier leaf page stays
  // as it was.
  if (!*isLeaf) return Status::Ok();
  const size_t fixedLength = bytes[1];
  const int count = static_cast<int>(Be16(bytes + 2));
  const bool groups = (id & 0x10) != 0;
  size_t at = 4;
  for (int i = 0; i < count; ++i) {
    const unsigned char* p = bytes + at;
    if (!groups) {
      size_t length = fixedLength, keyAt = 0;
      if (fixedLength == 0) {
        if (at + 1 > size) return Overrun(i);
        length = p[0];
        keyAt = 1;
      }
      // Two positions of six bytes follow the key. With fixedLength 8 the entry at 4 takes 20
      // bytes and the next begins at 24.
      if (at + keyAt + length + 12 > size) return Overrun(i);
      const unsigned char* q = p + keyAt + length;
      visit(KeyAt(p + keyAt, length), PositionAt(q), PositionAt(q + 6));
      at += keyAt + length + 12;
      continue;
    }
    if (at + 2 > size) return Overrun(i);
    const unsigned kind = p[0];
    const size_t length = p[1];
    if (kind == 0x00) {
      if (at + length + 14 > size) return Overrun(i);
      visit(KeyAt(p + 2, length), PositionAt(p + 2 + length), PositionAt(p + 8 + length));
      // An entry outside a group ends the one before it, so its key cannot pass to later elements.
      groupKey_.clear();
      at += length + 14;
    } else if (kind == 0x80 && kind_ == EpwingIndexKind::kWord) {
      if (at + length + 4 > size) return Overrun(i);
      groupKey_ = KeyAt(p + 4, length);
      at += length + 4;
    } else if (kind == 0x80) {
      if (at + length + 12 > size) return Overrun(i);
      groupKey_ = KeyAt(p + 6, length);
      groupHeading_ = PositionAt(p + 6 + length);
      at += length + 12;
    } else if (kind == 0xC0 && kind_ == EpwingIndexKind::kWord) {
      if (at + length + 14 > size) return Overrun(i);
      // An element may spell the group's key its own way (kanji under a
      // kana group); it is the key the book shows.
      visit(length > 0 ? KeyAt(p + 2, length) : std::string_view(groupKey_),
            PositionAt(p + 2 + length), PositionAt(p + 8 + length));
      at += length + 14;
    } else if (kind == 0xC0) {
      // This element has no key: kind and text position make 7 bytes, and the byte read as length
      // above is really the position's first. Key and heading come from the group entry.
      if (at + 7 > size) return Overrun(i);
      visit(groupKey_, PositionAt(p + 1), groupHeading_);
      at += 7;
    } else {
      // Without a known kind the entry's size is unknown too, so the walk cannot step over it.
      return Status::Error(StatusCode::kCorrupt,
                           Format(Tr("索引の項目 {1} の種類 ({2}) が不明です"), i + 1, kind));
    }
  }
  return Status::Ok();
}

}  // namespace mrv
