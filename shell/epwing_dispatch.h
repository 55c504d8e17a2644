// The steps the conversion chain adds for an EPWING book: the subbook
// before the result is chosen, and the font of its external characters
// after the conversion.
#pragma once

#include <string>

#include "pipeline/conversion_run.h"
#include "platform/message_sink.h"
#include "platform/status.h"
#include "shell/conversion_chain.h"

namespace mrv {

// The subbook of the book at source, as its number from 1 in *subbook, as
// answers choose it. A book that cannot be read is shown and refused
// (its status returned); a failed or cancelled answer is returned as it is.
Status ChooseEpwingSubbook(const std::string& source, ConversionAnswers& answers,
                           MessageSink& messages, std::string* subbook);

// When the conversion made its dictionary and the subbook has external
// characters for the font: the question; when answered yes, the font
// file's path (named as the dictionary, refused as the conversions' results
// are) and the font's conversion with its message.
void OfferEpwingFont(const ConversionRequest& request, const std::string& initialFolder,
                     ConversionAnswers& answers, MessageSink& messages,
                     const DispatcherSystem& system);

namespace epwing_texts {
extern const char* const kFontQuestion;
// kFontQuestion and the count of characters.
std::string FontQuestion(int characters);
}  // namespace epwing_texts

}  // namespace mrv
