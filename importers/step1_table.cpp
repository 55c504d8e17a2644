#include "importers/step1.h"

#include "importers/edict_import.h"
#include "importers/pdic_import.h"

namespace mrv {

Step1Operation FindStep1Operation(int mode) {
  switch (mode) {
    case kModePdic:
      return &opePDIC;
    case kModeEdict:
    case kModeCedict:
      return &opeEDICT;
    default:
      return nullptr;
  }
}

}  // namespace mrv
