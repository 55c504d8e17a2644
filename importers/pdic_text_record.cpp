/*
 * Builds one CSV line per entry from byte spans of the source. Write gathers the whole record in
 * line_ and hands it to the output in one piece. The fields share the scratch text decoded_, so
 * each must be copied into line_ before the next is decoded.
 */
#include "importers/pdic_text_record.h"

#include <algorithm>

#include "languages/language_table.h"
#include "platform/text_codec.h"

namespace mrv {
namespace {

constexpr char16_t kQuote = u'"';

}  // namespace

int PDICTextCodePage(int32_t lcid) {
  int codePage = GetLocaleCodePage(lcid);
  return codePage == 0 ? platform::kSystemCodePage : codePage;
}

PDICTextRecordWriter::PDICTextRecordWriter(const cachedInput& source, int32_t wordLocale,
                                           int32_t meaningLocale, bufferedOutput& out,
                                           int spanCodePage)
    : source_(source),
      word_(spanCodePage ? spanCodePage : PDICTextCodePage(wordLocale)),
      meaning_(spanCodePage ? spanCodePage : PDICTextCodePage(meaningLocale)),
      out_(out) {}

// Turns a 1-based span into a view of the source. With 10 bytes, start 8 and length 5, the length
// becomes min(5, 10 - 7) = 3; a start past the end gives an empty view.
std::string_view PDICTextRecordWriter::Span(int64_t start, int64_t length) const {
  std::string_view all = source_.view();
  const auto size = static_cast<int64_t>(all.size());
  if (start < 1 || length <= 0 || start > size) return {};
  length = std::min(length, size - (start - 1));
  return all.substr(static_cast<size_t>(start - 1), static_cast<size_t>(length));
}

// An unset span still yields a pair of quotation marks, so the column count stays the same.
void PDICTextRecordWriter::AppendTextField(const PDICSpanDecoder& decoder, int64_t start,
                                           int64_t length) {
  line_.push_back(kQuote);
  if (start > 0 && length > 0) {
    decoder.Decode(Span(start, length), decoded_);
    const std::u16string& t = decoded_;
    // Written through a cursor into room for the worst case (every unit a
    // doubled quotation mark), then cut to what was written.
    const size_t at = line_.size();
    line_.resize(at + 2 * t.size());
    char16_t* w = line_.data() + at;
    for (size_t i = 0; i < t.size(); ++i) {
      char16_t c = t[i];
      if (c == u'\r') {
        *w++ = u'\n';
        if (i + 1 < t.size() && t[i + 1] == u'\n') ++i;
      } else if (c == u' ' && i + 2 < t.size() && t[i + 1] == u'\\' && t[i + 2] == u' ') {
        // The files' own way of writing a line break inside a translation.
        *w++ = u'\n';
        // Two units here and one from the loop's own step pass over the three units of the mark.
        i += 2;
      } else {
        *w++ = c;
        if (c == kQuote) *w++ = kQuote;
      }
    }
    line_.resize(static_cast<size_t>(w - line_.data()));
  }
  line_.push_back(kQuote);
}

// A one-line entry without its separator arrives with wordLength 0 and is dropped here. Unlike the
// other fields, the headword keeps its line breaks as they are.
void PDICTextRecordWriter::Write(const PDICTextSpans& spans) {
  if (spans.wordStart <= 0 || spans.wordLength <= 0) return;
  line_.clear();
  line_.push_back(kQuote);
  word_.Decode(Span(spans.wordStart, spans.wordLength), decoded_);
  for (char16_t c : decoded_) {
    line_.push_back(c);
    if (c == kQuote) line_.push_back(kQuote);
  }
  line_.append(u"\",");
  AppendTextField(meaning_, spans.meaningStart, spans.meaningLength);
  line_.push_back(u',');
  AppendTextField(word_, spans.sampleStart, spans.sampleLength);
  line_.append(u",\"\"\r\n");
  out_.PutText(line_);
}

// Sets up both decoders and empty buffers on each call; for many entries keep one
// PDICTextRecordWriter, as the scan does.
void WritePDICTextRecord(const cachedInput& source, int32_t wordLocale, int32_t meaningLocale,
                         bufferedOutput& out, const PDICTextSpans& spans) {
  PDICTextRecordWriter(source, wordLocale, meaningLocale, out).Write(spans);
}

}  // namespace mrv
