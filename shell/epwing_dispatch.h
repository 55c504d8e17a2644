// The steps the mode window's chain adds for an EPWING book: the subbook
// before the save dialog, and the font of its external characters after
// the conversion.
#pragma once

#include <optional>
#include <string>

#include "pipeline/conversion_run.h"
#include "platform/message_sink.h"
#include "shell/mode_dispatcher.h"

namespace mrv {

// The subbook of the book at source, as its number from 1 in *subbook: the
// only one, or the one the subbook window gives. The chain's outcome when
// it ends here (kRefused after the book's message, kCancelled), else
// nullopt.
std::optional<DispatchOutcome> ChooseEpwingSubbook(const std::string& source,
                                                   DispatcherWindows& windows,
                                                   MessageSink& messages, std::string* subbook);

// When the conversion made its dictionary and the subbook has external
// characters for the font: the question with its check box; when ticked,
// the save dialog of a font file (named as the dictionary, refusing a path
// as the conversions do) and the font's conversion with its message.
void OfferEpwingFont(const ConversionRequest& request, const std::string& initialFolder,
                     DispatcherWindows& windows, MessageSink& messages);

namespace epwing_texts {
extern const char* const kFontQuestion;
// kFontQuestion and the count of characters.
std::string FontQuestion(int characters);
}  // namespace epwing_texts

}  // namespace mrv
