#include <malloc.h>

#include "platform/heap_memory.h"

namespace mrv::platform {

void ReturnFreedHeapMemory() {
  // glibc keeps freed blocks below the top of each arena for reuse; 0 keeps
  // no pad beyond what is in use.
  ::malloc_trim(0);
}

}  // namespace mrv::platform
