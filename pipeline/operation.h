// The operations of the program, each by the number that names it in the
// mode window, the dispatcher, the conversion run and both front ends:
// 0 to 6 convert a dictionary (the conversion modes), 7 converts a font,
// 8 to 10 work on the card's archive; 11 and 12 convert the sources added
// beyond the first seven (their options follow the first group's).
#pragma once

namespace mrv {

enum Operation : int {
  kOpPdic = 0,
  kOpPdic1Line = 1,
  kOpPdic2Line = 2,
  kOpEdict = 3,
  kOpCedict = 4,
  kOpXdxf = 5,
  kOpExcel = 6,
  kOpFont = 7,
  kOpAddDictionary = 8,
  kOpAddFont = 9,
  kOpClearCard = 10,
  kOpOtherFormat = 11,  // StarDict, dictd, tab-separated text: told by content
  kOpEpwing = 12,       // an EPWING book
};

// The dictionary conversions: 0 to 6, 11 and 12.
constexpr bool IsConversion(int op) {
  return (op >= kOpPdic && op <= kOpExcel) || op == kOpOtherFormat || op == kOpEpwing;
}

// The sources whose headwords carry their readings in brackets (EDICT's
// [かな], CC-CEDICT's [pin1 yin1]).
constexpr bool HasBracketReadings(int op) { return op == kOpEdict || op == kOpCedict; }

}  // namespace mrv
