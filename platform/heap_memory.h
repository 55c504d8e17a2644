// The process's memory as the system sees it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace mrv::platform {

// Gives the pages of freed heap blocks back to the system, in every arena of
// the allocator. A phase that built and dropped many small blocks (an index
// of hundreds of thousands of headwords) leaves them counted in the
// process's resident memory otherwise, beside what the next phase takes.
void ReturnFreedHeapMemory();

// A buffer of bytes taken from the system itself and given back to it
// whole when destroyed. For the large buffers that each step makes and
// drops: from the heap, they would stay in the allocator's arenas (which
// keep the room a thread's freed blocks leave at their end) and count in
// the resident memory of the steps after. Its pages are made as they are
// first written; the bytes are not cleared.
class SystemBuffer {
 public:
  explicit SystemBuffer(size_t size);
  ~SystemBuffer();
  SystemBuffer(const SystemBuffer&) = delete;
  SystemBuffer& operator=(const SystemBuffer&) = delete;
  uint8_t* data() const { return data_; }

 private:
  uint8_t* data_;
  size_t size_;
  bool mapped_;  // false: from the heap, where the system gave no pages
};

}  // namespace mrv::platform
