#include "importers/pdic_text_scan.h"

#include "importers/pdic_text_record.h"

namespace mrv {
namespace {

constexpr int64_t kCheckEvery = 256 * 1024;

class Scanner {
 public:
  Scanner(PDICTextLayout layout, const cachedInput& source, int32_t wordLocale,
          int32_t meaningLocale, const CancelFlag& cancel, ProgressBar& bar, bufferedOutput& out,
          int spanCodePage)
      : layout_(layout),
        data_(source.data()),
        size_(source.SizeOfFile()),
        cancel_(cancel),
        bar_(bar),
        writer_(source, wordLocale, meaningLocale, out, spanCodePage) {}

  bool Run() {
    spans_ = PDICTextSpans{};
    spans_.wordStart = 1;
    int64_t next = 0;  // 0-based index of the next byte to look at
    nextCheck_ = kCheckEvery;
    for (;;) {
      int64_t i = FindBlankOrLineEnd(next);
      if (i < 0) return false;  // cancelled
      if (i >= size_) break;
      const int64_t pos = i + 1;  // the spans count from 1
      if (data_[i] == ' ') {
        next = AtBlank(pos);
      } else if (data_[i] == '\n') {
        AtLineEnd(pos, 1);
        next = pos;
      } else if (Byte(pos + 1) == '\n') {
        AtLineEnd(pos, 2);
        next = pos + 1;
      } else {
        next = pos;
      }
    }
    if (spans_.wordStart <= size_) {
      CloseEntry(size_ + 1);
      writer_.Write(spans_);
    }
    CompleteProgressBar(bar_);
    return true;
  }

 private:
  // The byte at a 1-based position; 0 outside the source, so no separator
  // or line end runs past its end.
  uint8_t Byte(int64_t pos) const { return pos >= 1 && pos <= size_ ? data_[pos - 1] : 0; }

  // Index of the next blank, CR or LF from index i on, or size_ at the end;
  // -1 when cancel was seen at a check point on the way.
  int64_t FindBlankOrLineEnd(int64_t i) {
    for (;;) {
      const int64_t stop = nextCheck_ < size_ ? nextCheck_ : size_;
      while (i < stop && data_[i] != ' ' && data_[i] != '\r' && data_[i] != '\n') ++i;
      if (i < stop || stop == size_) return i;
      UpdateProgressBar(bar_, nextCheck_, size_);
      nextCheck_ += kCheckEvery;
      if (cancel_.IsSet()) return -1;
    }
  }

  bool OnTranslationPart() const {
    return layout_ == PDICTextLayout::kOneLine ? spans_.meaningStart > 0 : !onHeadwordLine_;
  }

  // Handles the blank at pos; returns the index to go on at.
  int64_t AtBlank(int64_t pos) {
    if (layout_ == PDICTextLayout::kOneLine && Byte(pos + 1) == '/' && Byte(pos + 2) == '/' &&
        Byte(pos + 3) == '/' && Byte(pos + 4) == ' ') {
      spans_.wordLength = pos - spans_.wordStart;
      spans_.meaningStart = pos + 5;
      spans_.meaningLength = 0;
      spans_.sampleStart = 0;
      spans_.sampleLength = 0;
      return pos + 4;
    }
    if (OnTranslationPart() && Byte(pos + 1) == '/' && Byte(pos + 2) == ' ') {
      spans_.meaningLength = pos - spans_.meaningStart;
      spans_.sampleStart = pos + 3;
      return pos + 2;
    }
    return pos;
  }

  // Handles the line end of length bytes (CR LF or LF) at pos.
  void AtLineEnd(int64_t pos, int64_t length) {
    if (layout_ == PDICTextLayout::kTwoLine && onHeadwordLine_) {
      spans_.wordLength = pos - spans_.wordStart;
      spans_.meaningStart = pos + length;
      onHeadwordLine_ = false;
      return;
    }
    CloseEntry(pos);
    writer_.Write(spans_);
    spans_ = PDICTextSpans{};
    spans_.wordStart = pos + length;
    onHeadwordLine_ = true;
  }

  // The entry's last part ends before end.
  void CloseEntry(int64_t end) {
    if (spans_.sampleStart > 0) {
      spans_.sampleLength = end - spans_.sampleStart;
    } else if (spans_.meaningStart > 0) {
      spans_.meaningLength = end - spans_.meaningStart;
    }
  }

  PDICTextLayout layout_;
  const uint8_t* data_;
  int64_t size_;
  const CancelFlag& cancel_;
  ProgressBar& bar_;
  PDICTextRecordWriter writer_;
  PDICTextSpans spans_;
  bool onHeadwordLine_ = true;
  int64_t nextCheck_ = 0;
};

}  // namespace

bool ScanPDICText(PDICTextLayout layout, const cachedInput& source, int32_t wordLocale,
                  int32_t meaningLocale, const CancelFlag& cancel, ProgressBar& bar,
                  bufferedOutput& out, int spanCodePage) {
  return Scanner(layout, source, wordLocale, meaningLocale, cancel, bar, out, spanCodePage).Run();
}

}  // namespace mrv
