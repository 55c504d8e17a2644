// The two operations that write to the card: storing one file as a new
// record at the end of the archive, and clearing the archive.
//
// Neither ever leaves a partial record for a reader to find. An add opens the
// source before touching the archive, writes the whole record after the last
// complete one (or over the bytes of an empty archive), and flushes it to the
// device; any failure after its first byte cuts the archive back to exactly
// what it was (a missing archive is removed again). A clear writes the empty
// archive beside the old one and renames it over it. When a card was pulled
// during an earlier add, the archive's torn last record is cut off first and
// the user is told; earlier records are never touched.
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
