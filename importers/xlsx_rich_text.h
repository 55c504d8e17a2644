// The text of a shared string (<si>) or an inline string (<is>): the
// contents of its <t> elements, directly or in rich-text runs (<r>), joined;
// phonetic runs (<rPh>) are readings, not part of the text.
#pragma once

#include <string>
#include <string_view>

namespace mrv {

class RichTextCollector {
 public:
  // At the start of the <si> or <is> element.
  void Begin() {
    text_.clear();
    phonetic_ = 0;
    inT_ = false;
  }
  // Elements inside it, by local name.
  void Start(std::string_view local, const char** attributes);
  void End(std::string_view local);
  void Characters(std::string_view text) {
    if (inT_) raw_.append(text);
  }
  const std::string& text() const { return text_; }
  // The text, handed over (the collector's own is left unspecified until
  // the next Begin).
  void TakeText(std::string* out) { out->swap(text_); }

 private:
  std::string text_;
  std::string raw_;  // the current <t> as written
  int phonetic_ = 0;
  bool inT_ = false;
  bool preserve_ = false;
};

}  // namespace mrv
