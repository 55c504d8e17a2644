#include "languages/linux/mecab_feature_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace mrv {

MecabFeatureFile::Blocks::Blocks() : data_(new char[kCount * kSize]) {
  for (int i = 0; i < kCount; ++i) {
    index_[i] = UINT64_MAX;
    length_[i] = 0;
    order_[i] = i;
  }
}

MecabFeatureFile::~MecabFeatureFile() {
  if (fd_ >= 0) close(fd_);
}

bool MecabFeatureFile::Open(const char* feature) {
  const auto address = reinterpret_cast<uintptr_t>(feature);
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line)) {
    uintptr_t begin = 0, end = 0;
    uint64_t offset = 0;
    unsigned major = 0, minor = 0;
    unsigned long long inode = 0;
    char perms[5] = {};
    int pathAt = 0;
    if (std::sscanf(line.c_str(), "%" SCNxPTR "-%" SCNxPTR " %4s %" SCNx64 " %x:%x %llu %n", &begin,
                    &end, perms, &offset, &major, &minor, &inode, &pathAt) < 7 ||
        address < begin || address >= end)
      continue;
    // The path as the system names it; the file opened is checked to be
    // the one mapped, as the name may have been given to another since.
    if (perms[0] != 'r' || inode == 0 || pathAt <= 0) return false;
    const std::string path = line.substr(static_cast<size_t>(pathAt));
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_ino != inode ||
        ::major(st.st_dev) != major || ::minor(st.st_dev) != minor ||
        offset + (end - begin) < offset) {
      close(fd);
      return false;
    }
    if (fd_ >= 0) close(fd_);
    fd_ = fd;
    begin_ = begin;
    end_ = end;
    offset_ = offset;
    fileSize_ = static_cast<uint64_t>(st.st_size);
    return true;
  }
  return false;
}

int MecabFeatureFile::Block(uint64_t n, Blocks& blocks) const {
  int at = 0;
  while (at < Blocks::kCount - 1 && blocks.index_[blocks.order_[at]] != n) ++at;
  const int slot = blocks.order_[at];
  // The slot found, or the one used longest ago, becomes the first.
  std::rotate(blocks.order_, blocks.order_ + at, blocks.order_ + at + 1);
  if (blocks.index_[slot] == n) return slot;
  char* into = blocks.data_.get() + slot * Blocks::kSize;
  ssize_t got = pread(fd_, into, Blocks::kSize, static_cast<off_t>(n * Blocks::kSize));
  blocks.index_[slot] = got >= 0 ? n : UINT64_MAX;
  blocks.length_[slot] = got > 0 ? static_cast<size_t>(got) : 0;
  return slot;
}

const char* MecabFeatureFile::Text(const char* feature, Blocks& blocks) const {
  const auto address = reinterpret_cast<uintptr_t>(feature);
  if (fd_ < 0 || address < begin_ || address >= end_) return feature;
  const uint64_t at = offset_ + (address - begin_);
  if (at >= fileSize_) return feature;
  uint64_t n = at / Blocks::kSize;
  size_t from = static_cast<size_t>(at % Blocks::kSize);
  int slot = Block(n, blocks);
  const char* data = blocks.data_.get() + slot * Blocks::kSize;
  size_t length = blocks.length_[slot];
  if (from >= length) return feature;
  if (std::memchr(data + from, '\0', length - from)) return data + from;
  // A text over the end of its block is joined from the blocks it spans.
  // The file cut short ends it where the map does, and the map's text is
  // the one to read then.
  constexpr size_t kLongest = 1 << 16;
  std::string& joined = blocks.joined_;
  joined.assign(data + from, length - from);
  for (;;) {
    slot = Block(++n, blocks);
    data = blocks.data_.get() + slot * Blocks::kSize;
    length = blocks.length_[slot];
    if (length == 0 || joined.size() > kLongest) return feature;
    const void* nul = std::memchr(data, '\0', length);
    if (nul) {
      joined.append(data, static_cast<const char*>(nul) - data);
      return joined.c_str();
    }
    joined.append(data, length);
  }
}

namespace {
constexpr int kProbes = 32;
}

MecabWordTable::MecabWordTable() : slots_(new Slot[kSlots]), units_(new char16_t[kUnits]) {}

MecabWordTable::~MecabWordTable() = default;

bool MecabWordTable::Find(const char* feature, std::u16string* reading, uint16_t* bits) const {
  const auto key = reinterpret_cast<uintptr_t>(feature);
  for (size_t i = Home(key), probe = 0; probe < kProbes; ++probe, i = (i + 1) & (kSlots - 1)) {
    const Slot& slot = slots_[i];
    const uintptr_t k = slot.key.load(std::memory_order_acquire);
    if (k == 0) return false;
    if (k != key) continue;
    reading->assign(units_.get() + slot.readingAt, slot.readingUnits);
    *bits = slot.bits;
    return true;
  }
  return false;
}

void MecabWordTable::Add(const char* feature, std::u16string_view reading, uint16_t bits) {
  const auto key = reinterpret_cast<uintptr_t>(feature);
  if (key <= 1 || reading.size() > UINT16_MAX) return;
  if (used_.load(std::memory_order_relaxed) >= kSlots / 4 * 3) return;
  for (size_t i = Home(key), probe = 0; probe < kProbes; ++probe, i = (i + 1) & (kSlots - 1)) {
    Slot& slot = slots_[i];
    uintptr_t k = slot.key.load(std::memory_order_acquire);
    if (k == key) return;
    if (k != 0 || !slot.key.compare_exchange_strong(k, 1, std::memory_order_acquire)) {
      // Taken, or just taken by another thread (for this word too, maybe:
      // a word kept twice is found all the same).
      continue;
    }
    used_.fetch_add(1, std::memory_order_relaxed);
    const size_t at = filled_.fetch_add(reading.size(), std::memory_order_relaxed);
    if (at + reading.size() > kUnits) {
      // No room for the reading: the slot stays taken and is never found.
      return;
    }
    std::copy(reading.begin(), reading.end(), units_.get() + at);
    slot.readingAt = static_cast<uint32_t>(at);
    slot.readingUnits = static_cast<uint16_t>(reading.size());
    slot.bits = bits;
    slot.key.store(key, std::memory_order_release);
    return;
  }
}

}  // namespace mrv
