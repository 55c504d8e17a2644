#include "importers/xml_tag_scanner.h"

#include <cctype>
#include <cstdint>
#include <cstring>

#include "importers/utf8_append.h"

namespace mrv {
namespace {

bool Space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// An attribute value with its references replaced, as expat gives it; false
// for one the scanner leaves to expat (an unknown entity, a character
// reference XML does not allow, a character needing normalisation).
bool AttributeValue(std::string_view value, std::string* out) {
  out->clear();
  for (size_t i = 0; i < value.size();) {
    char c = value[i];
    if (c == '<' || c == '\t' || c == '\r' || c == '\n') return false;
    if (c != '&') {
      out->push_back(c);
      ++i;
      continue;
    }
    size_t semicolon = value.find(';', i);
    if (semicolon == std::string_view::npos) return false;
    std::string_view ref = value.substr(i + 1, semicolon - i - 1);
    i = semicolon + 1;
    if (ref == "amp")
      *out += '&';
    else if (ref == "lt")
      *out += '<';
    else if (ref == "gt")
      *out += '>';
    else if (ref == "quot")
      *out += '"';
    else if (ref == "apos")
      *out += '\'';
    else if (ref.size() >= 2 && ref[0] == '#') {
      uint32_t code = 0;
      bool hex = ref[1] == 'x';
      std::string_view digits = ref.substr(hex ? 2 : 1);
      if (digits.empty() || digits.size() > 6) return false;
      for (char d : digits) {
        int v = d >= '0' && d <= '9'          ? d - '0'
                : hex && d >= 'a' && d <= 'f' ? d - 'a' + 10
                : hex && d >= 'A' && d <= 'F' ? d - 'A' + 10
                                              : -1;
        if (v < 0) return false;
        code = code * (hex ? 16 : 10) + static_cast<uint32_t>(v);
      }
      // Only characters that need no normalisation and that XML allows.
      if (code < 0x20 || (code >= 0xD800 && code <= 0xDFFF) || code == 0xFFFE || code == 0xFFFF ||
          code > 0x10FFFF)
        return false;
      AppendUtf8(code, out);
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

XmlTagScanner::XmlTagScanner(XmlHandler* handler) : handler_(handler), sink_(handler, false) {
  handler_->stream = &sink_;
}

XmlTagScanner::~XmlTagScanner() { handler_->stream = nullptr; }

XmlTagScanner::State XmlTagScanner::Feed(std::string_view piece, bool last) {
  if (state_ != kGoing) return state_;
  if (pending_.empty()) {
    size_t used = Scan(piece, last);
    if (state_ == kGoing) pending_.assign(piece.substr(used));
  } else {
    pending_.append(piece);
    size_t used = Scan(pending_, last);
    if (state_ == kGoing) pending_.erase(0, used);
  }
  if (state_ == kGoing && last) state_ = pending_.empty() ? kDone : kGaveUp;
  return state_;
}

size_t XmlTagScanner::Scan(std::string_view data, bool last) {
  size_t at = 0;
  if (!started_) {
    size_t bom = data.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
    std::string_view rest = data.substr(bom);
    if (rest.size() < 5 && !last) return 0;  // wait for the start of the document
    // UTF-16 or anything else that does not open with markup.
    if (rest.empty() || rest[0] != '<' || (rest.size() > 1 && rest[1] == '\0')) {
      state_ = kGaveUp;
      return 0;
    }
    at = bom;
    if (rest.substr(0, 5) == "<?xml") {
      size_t end = rest.find("?>");
      if (end == std::string_view::npos) {
        if (last || rest.size() > 4096) state_ = kGaveUp;
        return 0;
      }
      std::string_view decl = rest.substr(0, end);
      size_t encoding = decl.find("encoding");
      if (encoding != std::string_view::npos) {
        size_t quote = decl.find_first_of("\"'", encoding);
        std::string value(quote == std::string_view::npos ? "" : decl.substr(quote + 1, 6));
        for (char& c : value) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (value != "utf-8\"" && value != "utf-8'") {
          state_ = kGaveUp;
          return 0;
        }
      }
      at = bom + end + 2;
    }
    started_ = true;
  }
  while (state_ == kGoing) {
    if (at >= data.size()) return data.size();
    const void* lt = std::memchr(data.data() + at, '<', data.size() - at);
    if (!lt) return data.size();
    size_t start = static_cast<const char*>(lt) - data.data();
    size_t end = Tag(data, start);
    if (end == std::string_view::npos) return start;
    at = end;
    if (sink_.failed())
      state_ = kFailed;
    else if (sink_.finished())
      state_ = kDone;
  }
  return at;
}

size_t XmlTagScanner::Tag(std::string_view data, size_t at) {
  size_t i = at + 1;
  if (i >= data.size()) return std::string_view::npos;
  if (data[i] == '!' || data[i] == '?') {
    state_ = kGaveUp;
    return data.size();
  }
  bool closing = data[i] == '/';
  if (closing) ++i;
  size_t nameStart = i;
  while (i < data.size() && !Space(data[i]) && data[i] != '>' && data[i] != '/') ++i;
  if (i >= data.size()) return std::string_view::npos;
  name_.assign(data.substr(nameStart, i - nameStart));
  if (closing) {
    while (i < data.size() && Space(data[i])) ++i;
    if (i >= data.size()) return std::string_view::npos;
    if (data[i] != '>' || name_.empty()) {
      state_ = kGaveUp;
      return data.size();
    }
    handler_->EndElement(name_);
    return i + 1;
  }
  size_t count = 0;
  for (;;) {
    while (i < data.size() && Space(data[i])) ++i;
    if (i >= data.size()) return std::string_view::npos;
    if (data[i] == '>' || data[i] == '/') break;
    size_t attrStart = i;
    while (i < data.size() && data[i] != '=' && !Space(data[i]) && data[i] != '>') ++i;
    size_t attrEnd = i;
    while (i < data.size() && Space(data[i])) ++i;
    if (i >= data.size()) return std::string_view::npos;
    if (data[i] != '=' || attrEnd == attrStart) {
      state_ = kGaveUp;
      return data.size();
    }
    ++i;
    while (i < data.size() && Space(data[i])) ++i;
    if (i >= data.size()) return std::string_view::npos;
    char quote = data[i];
    if (quote != '"' && quote != '\'') {
      state_ = kGaveUp;
      return data.size();
    }
    size_t valueEnd = data.find(quote, i + 1);
    if (valueEnd == std::string_view::npos) return std::string_view::npos;
    std::string_view value = data.substr(i + 1, valueEnd - i - 1);
    if (attributeText_.size() < count + 2) attributeText_.resize(count + 2);
    attributeText_[count].assign(data.substr(attrStart, attrEnd - attrStart));
    if (!AttributeValue(value, &attributeText_[count + 1])) {
      state_ = kGaveUp;
      return data.size();
    }
    count += 2;
    i = valueEnd + 1;
  }
  bool empty = data[i] == '/';
  if (empty) {
    if (i + 1 >= data.size()) return std::string_view::npos;
    if (data[i + 1] != '>') {
      state_ = kGaveUp;
      return data.size();
    }
    ++i;
  }
  if (name_.empty()) {
    state_ = kGaveUp;
    return data.size();
  }
  attributes_.clear();
  for (size_t k = 0; k < count; ++k) attributes_.push_back(attributeText_[k].c_str());
  attributes_.push_back(nullptr);
  handler_->StartElement(name_, attributes_.data());
  if (empty && !sink_.failed() && !sink_.finished()) handler_->EndElement(name_);
  return i + 1;
}

}  // namespace mrv
