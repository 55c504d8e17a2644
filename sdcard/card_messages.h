// Every text the card operations show or ask (UTF-8, lines joined CR LF).
#pragma once

#include <string>

#include "sdcard/archive_format.h"

namespace mrv::card_messages {

// The dispatcher's refusal while the system forbids writing to USB storage.
extern const char* const kUsbWriteProtected;

extern const char* const kCancelled;
extern const char* const kCardAccessFailed;
extern const char* const kArchiveAccessFailed;
extern const char* const kCleared;
extern const char* const kNothingToDelete;
extern const char* const kReallyDelete;
extern const char* const kDuplicateName;
extern const char* const kChooseArchiveRow;
extern const char* const kNoManagementFile;

// Headers of the add's failure messages; the system's description of the
// error follows on the next line.
extern const char* const kOpenArchiveFailed;
extern const char* const kWriteFailed;
extern const char* const kOpenSourceFailed;
extern const char* const kReadSourceFailed;
// A source too large for the 32-bit record length.
extern const char* const kSourceTooLarge;
// Added under a failure message when the archive could not be cut back.
extern const char* const kCutBackFailed;
// The add's refusal of an archive whose walk ends in a torn or damaged tail
// that no add of ours left: names the record, its place and its lengths.
std::string ArchiveDamaged(const ArchiveScan& scan);
// The unfinished record of an interrupted add was cut off.
std::string InterruptedAddRemoved(const std::string& name);
// The source's name shown after a successful add.
std::string Added(const std::string& path);

// Labels and captions of the two card windows.
extern const char* const kSelectArchiveCaption;
std::string SelectArchiveLabel(int op);
extern const char* const kManagementHeader;
std::string ConfirmFilesCaption(int op);
std::string ConfirmFilesLabel(int op);

}  // namespace mrv::card_messages
