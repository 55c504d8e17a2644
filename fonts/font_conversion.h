// One font conversion, source font to dictionary font file, and the run of
// the small progress window that shows it. Front ends show the window's
// caption and bar and forward its activations; the decisions are here.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "pipeline/progress_bar.h"
#include "platform/message_sink.h"

namespace mrv {

// True when the path ends in ".bdf", letters in any case; every other source
// is read as unifont.hex.
bool IsBdfFontPath(std::string_view path);

// The progress window's caption for a font conversion from this source.
std::string FontConversionCaption(std::string_view InFilePath);
// Its caption when first loaded, before any operation sets one.
inline constexpr const char* kCopyingFileInitialCaption = "ファイルをSDカードに追加中";

// Reads the source (BDF or unifont.hex by its name), adds the Arabic
// presentation forms when the source has half-width glyphs and the conjoining
// Hangul jamo when it has full-width ones, and writes OutFilePath. Reports to
// the user through messages: the reader's or writer's message, or the count
// message. Returns whether the file was written.
bool ConvertFontFile(const std::string& InFilePath, const std::string& OutFilePath,
                     ProgressBar& bar, MessageSink& messages);

// The font conversion as the progress window runs it: ImportBDFFile calls
// Start and shows the window modally; the window calls OnActivate every time
// it becomes active (each message box re-activates it) and hides when it
// returns true.
class FontConversionJob {
 public:
  // Stores the paths and clears the has-run flag.
  void Start(std::string InFilePath, std::string OutFilePath);

  // The first activation after Start sets the caption, runs the conversion
  // and returns true; later ones do nothing and return false.
  bool OnActivate(ProgressBar& bar, MessageSink& messages,
                  const std::function<void(const std::string&)>& setCaption);

  // Whether the last run wrote its file.
  bool succeeded() const { return succeeded_; }

 private:
  std::string inFilePath_;
  std::string outFilePath_;
  bool hasRun_ = true;  // nothing to run before Start
  bool succeeded_ = false;
};

}  // namespace mrv
