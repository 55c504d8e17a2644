/*
 * Maps a conversion mode to the address of its importer; it runs nothing itself and keeps no
 * state.
 */
#include "importers/step1_operations.h"

#include "importers/edict_import.h"
#include "importers/epwing_import.h"
#include "importers/excel_import.h"
#include "importers/other_sources.h"
#include "importers/pdic_import.h"
#include "importers/pdic_text_import.h"
#include "importers/xdxf_import.h"

namespace mrv {

Step1Operation FindStep1Operation(int mode) {
  switch (mode) {
    case kOpPdic:
      return &opePDIC;
    // Both modes get the same importer; this table draws no distinction between them.
    case kOpEdict:
    case kOpCedict:
      return &opeEDICT;
    case kOpPdic1Line:
      return &opePDIC1Line;
    case kOpPdic2Line:
      return &opePDIC2Line;
    case kOpXdxf:
      return &opeXDXF;
    case kOpExcel:
      return &opeXLS;
    case kOpEpwing:
      return &opeEPWING;
    case kOpOtherFormat:
      return &opeOtherFormat;
    // The result can be null, so test it before calling through it.
    default:
      return nullptr;
  }
}

}  // namespace mrv
