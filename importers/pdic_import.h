// Step 1 for PDIC dictionary files (*.dic) of versions 4, 5 and 6: every entry
// becomes one record of the intermediate CSV file (headword, translation,
// example, pronunciation).
//
// Refused with a message, nothing converted: other versions ("PDIC
// Version:N..."), enciphered dictionaries, and files that are broken (an
// offset, length or string that does not fit the file, its block or its
// record). A broken file's message names the file, what was wrong and where.
#pragma once

#include <cstdint>
#include <string>

#include "pipeline/cached_input.h"
#include "pipeline/csv_file.h"
#include "pipeline/step1.h"

namespace mrv {

Status opePDIC(Step1Context& ctx, const Step1Request& request);

// The conversion of a dictionary held by in, into csv (after its byte-order
// mark). Shows its own message on refusal; returns true when every block was
// read, false when refused or cancelled. sourceName names the file in
// messages.
Status ImportPDICDictionary(Step1Context& ctx, const cachedInput& in, const std::string& sourceName,
                            int32_t wordLocale, int32_t meaningLocale, CsvWriter& csv);

// The message texts.
std::string PdicVersionRefusal(int majorVersion);
std::string PdicEncryptedRefusal(const std::string& sourceName);
std::string PdicBrokenMessage(const std::string& sourceName, const Status& fault);

}  // namespace mrv
