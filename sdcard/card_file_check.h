// What a file chosen for the card is, told by its first bytes and its size:
// the viewer reads only its own dictionary files (.mrv) and font files
// (.mvf), so an add refuses anything else before it writes to the card.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/card_files.h"
#include "platform/status.h"

namespace mrv {

enum class CardFileKind {
  kDictionary,           // a whole .mrv file
  kTruncatedDictionary,  // a .mrv header, but the file is shorter than it says
  kFont,                 // a whole .mvf file
  kFontOfWrongSize,      // a .mvf header whose counts do not give the file's size
  kOther,
};

// The bytes needed from the start of a file to tell its kind.
inline constexpr size_t kCardFileHeadSize = 36;

// head: the file's first bytes (fewer than kCardFileHeadSize only when the
// file is shorter); size: the whole file's size.
CardFileKind IdentifyCardFile(std::string_view head, int64_t size);

// The refusal of a file of that kind, named name, for operation op: the
// kind the operation wants, that the viewer cannot read the file, and why.
std::string CardFileRefusal(int op, const std::string& name, CardFileKind kind);

// OK when the file at path may be added by operation op (kOpAddDictionary
// wants a dictionary, kOpAddFont a font), else kUnsupported with the
// message to show. A file that cannot be opened or read passes: the add
// itself reports that.
Status CheckCardFile(int op, const std::string& path, platform::CardFiles& files);

}  // namespace mrv
