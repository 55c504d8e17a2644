// The process's heap as the system sees it.
#pragma once

namespace mrv::platform {

// Gives the pages of freed heap blocks back to the system, in every arena of
// the allocator. A phase that built and dropped many small blocks (an index
// of hundreds of thousands of headwords) leaves them counted in the
// process's resident memory otherwise, beside what the next phase takes.
void ReturnFreedHeapMemory();

}  // namespace mrv::platform
