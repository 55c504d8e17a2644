// The read behind ReadWholeFile, on its own so that a test can hand it a
// file that is shorter than the size it was told.
#pragma once

#include <cstdint>
#include <string>

#include "platform/status.h"

namespace mrv::platform {

// Reads bytes [0, size) of the open file fd into out. A file that ends
// before size (it was cut short since its size was taken) or a failing read
// is an error naming path; out then holds no meaning.
Status ReadFileExactly(int fd, int64_t size, const std::string& path, uint8_t* out);

}  // namespace mrv::platform
