/*
 * Maps a system errno to the StatusCode callers decide by, and a StatusCode to a short word for
 * logs; several errnos share one code, so the errno cannot be recovered from it.
 */
#include "platform/status.h"

#include <cerrno>

namespace mrv {

StatusCode StatusCodeOfErrno(int err) {
  switch (err) {
    // An errno of 0 still gives a failure code, so a failed call never turns into kOk.
    case 0:
      return StatusCode::kIo;
    case ENOENT:
    // Something on the way is not a folder, so nothing can exist at that path.
    case ENOTDIR:
      return StatusCode::kNotFound;
    case EEXIST:
      return StatusCode::kExists;
    // A read-only file system refuses the write as a permission would.
    case EACCES:
    case EPERM:
    case EROFS:
      return StatusCode::kPermission;
    case EBUSY:
    case ETXTBSY:
      return StatusCode::kInUse;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return StatusCode::kNoSpace;
    default:
      return StatusCode::kIo;
  }
}

const char* StatusCodeName(StatusCode code) {
  switch (code) {
    case StatusCode::kOk:
      return "ok";
    case StatusCode::kInvalidArgument:
      return "invalid argument";
    case StatusCode::kNotFound:
      return "not found";
    case StatusCode::kExists:
      return "exists";
    case StatusCode::kPermission:
      return "permission";
    case StatusCode::kInUse:
      return "in use";
    case StatusCode::kNoSpace:
      return "no space";
    case StatusCode::kIo:
      return "i/o";
    case StatusCode::kCorrupt:
      return "corrupt";
    case StatusCode::kUnsupported:
      return "unsupported";
    case StatusCode::kCancelled:
      return "cancelled";
  }
  // Reached only by a value outside the enum, as each enumerator returns above.
  return "?";
}

}  // namespace mrv
