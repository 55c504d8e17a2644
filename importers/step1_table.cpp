/*
 * Maps a conversion mode to its import function without running it.
 */
#include "importers/edict_import.h"
#include "importers/excel_import.h"
#include "importers/pdic_import.h"
#include "importers/pdic_text_import.h"
#include "importers/step1.h"
#include "importers/xdxf_import.h"

namespace mrv {

Step1Operation FindStep1Operation(int mode) {
  switch (mode) {
    case kModePdic:
      return &opePDIC;
    // Both modes share one function; the request passed to it has a mode field to tell them apart.
    case kModeEdict:
    case kModeCedict:
      return &opeEDICT;
    case kModePdic1Line:
      return &opePDIC1Line;
    case kModePdic2Line:
      return &opePDIC2Line;
    case kModeXdxf:
      return &opeXDXF;
    case kModeExcel:
      return &opeXLS;
    // The mode is a plain int, so unknown values arrive here, and a caller must test for null.
    default:
      return nullptr;
  }
}

}  // namespace mrv
