#include <malloc.h>
#include <sys/mman.h>

#include <cstdlib>
#include <new>

#include "platform/heap_memory.h"

namespace mrv::platform {

void ReturnFreedHeapMemory() {
  // glibc keeps freed blocks below the top of each arena for reuse; 0 keeps
  // no pad beyond what is in use.
  ::malloc_trim(0);
}

SystemBuffer::SystemBuffer(size_t size) : size_(size == 0 ? 1 : size), mapped_(true) {
  void* p = ::mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) {
    mapped_ = false;
    p = std::malloc(size_);
    if (!p) throw std::bad_alloc();
  }
  data_ = static_cast<uint8_t*>(p);
}

SystemBuffer::~SystemBuffer() {
  if (mapped_)
    ::munmap(data_, size_);
  else
    std::free(data_);
}

}  // namespace mrv::platform
