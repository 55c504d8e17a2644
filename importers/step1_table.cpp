#include "importers/step1.h"

#include "importers/edict_import.h"

namespace mrv {

Step1Operation FindStep1Operation(int mode) {
  switch (mode) {
    case kModeEdict:
    case kModeCedict:
      return &opeEDICT;
    default:
      return nullptr;
  }
}

}  // namespace mrv
