// The two operations that write to the card: storing one file as a new
// record at the end of the archive, and clearing the archive.
//
// Neither ever leaves a partial record for a reader to find, and neither
// removes a byte of a record that may be whole. An add opens the source before
// touching the archive, notes what it is about to write beside the archive
// (sdcard/add_journal.h), writes the whole record after the last complete one
// (or over the bytes of an empty archive), and flushes it to the device; any
// failure after its first byte cuts the archive back to exactly what it was (a
// missing archive is removed again). When an earlier add was stopped before
// it could cut back (a card pulled, a killed run), its note lets the next add
// cut off exactly that tail, and the user is told. Any other record that runs
// past the end of the file or contradicts its own lengths is damage: the add
// refuses and changes nothing. A clear writes the empty archive beside the
// old one and renames it over it.
#pragma once

#include <string>

#include "pipeline/progress_bar.h"
#include "platform/card_files.h"
#include "platform/message_sink.h"

namespace mrv {

// Copy chunk: memory use does not grow with the file.
inline constexpr size_t kCopyChunkSize = 1048576;

// Stores the file at inPath as one record of the archive at archivePath,
// under the file's own name. Shows its failure messages; true when the
// record was written and flushed. The bar is reset first and then updated
// after each chunk with the chunk's starting position (1-based).
bool AppendFileToArchive(const std::string& inPath, const std::string& archivePath,
                         ProgressBar& bar, MessageSink& messages,
                         platform::CardFiles& files = platform::SystemCardFiles());

// Replaces the archive of the management folder by the empty archive (one
// 0x00 byte), creating it when missing. A read-only or otherwise protected
// archive is left as it was. Shows the outcome; true when cleared.
bool ClearArchive(const std::string& managementFolder, MessageSink& messages,
                  platform::CardFiles& files = platform::SystemCardFiles());

}  // namespace mrv
