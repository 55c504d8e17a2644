/*
 * Reads XML tags straight from the input bytes and calls a handler for them, giving up as soon as
 * something falls outside its narrow rules. Feed puts each piece behind the unused tail of the one
 * before and passes it to Scan, which gets past the declaration once and then takes text and tags
 * in turn through Text and Tag. The handler's own faults and early finish arrive in sink_, which
 * Scan asks after each tag. Calls made before giving up are not taken back, so a caller that
 * parses again must first drop what the handler gathered.
 */
#include "importers/xml_tag_scanner.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/ascii.h"
#include "platform/text_codec.h"

namespace mrv {
namespace {

bool Space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The reference at data[at] ('&'), as expat gives it, written at out (at
// most 4 bytes, their count in *written); the reference's length, or 0 for
// one the scanner leaves to expat (an unknown entity, a character reference
// XML does not allow, or in an attribute value one that normalisation would
// change). A reference is never shorter than what it stands for.
size_t Reference(std::string_view data, size_t at, bool inText, char* out, size_t* written) {
  std::string_view ref = data.substr(at + 1);
  // The semicolon is part of the name compared, so "&ampx" does not match. The extra 1 in the
  // result counts the '&': "amp;" gives 5.
  auto named = [&](std::string_view name, char c) {
    if (ref.substr(0, name.size()) != name) return size_t{0};
    out[0] = c;
    *written = 1;
    return name.size() + 1;
  };
  if (ref.size() >= 3 && ref[0] == '#') {
    bool hex = ref[1] == 'x';
    size_t first = hex ? 2 : 1, i = first;
    size_t stop = std::min(ref.size(), first + 7);  // six digits at most, then ';'
    uint32_t code = 0;
    if (hex) {
      for (; i < stop; ++i) {
        char d = ref[i];
        int v = d >= '0' && d <= '9'   ? d - '0'
                : d >= 'a' && d <= 'f' ? d - 'a' + 10
                : d >= 'A' && d <= 'F' ? d - 'A' + 10
                                       : -1;
        if (v < 0) break;
        // At most seven digits get here, so code stays below 16^7 and cannot overflow 32 bits
        // before the range check.
        code = code * 16 + static_cast<uint32_t>(v);
      }
    } else {
      for (; i < stop; ++i) {
        // The subtraction is unsigned: a character below '0' wraps to a huge value, so the one
        // comparison rejects both sides of the digit range.
        unsigned v = static_cast<unsigned char>(ref[i]) - unsigned{'0'};
        if (v > 9) break;
        code = code * 10 + v;
      }
    }
    // No digits, too many digits, a foreign character and a missing semicolon all end here.
    if (i >= ref.size() || ref[i] != ';' || i == first) return 0;
    // Only characters that XML allows (and, in attribute values, that need
    // no normalisation).
    bool control = code < 0x20 && !(inText && (code == 0x9 || code == 0xA || code == 0xD));
    if (control || (code >= 0xD800 && code <= 0xDFFF) || code == 0xFFFE || code == 0xFFFF ||
        code > 0x10FFFF)
      return 0;
    *written = platform::EncodeUtf8(code, out);
    // i is the semicolon's index after the '&', so two more count both ends: "&#x41;" stops at i =
    // 4 and gives 6.
    return i + 2;
  }
  if (size_t n = named("amp;", '&')) return n;
  if (size_t n = named("lt;", '<')) return n;
  if (size_t n = named("gt;", '>')) return n;
  if (size_t n = named("quot;", '"')) return n;
  return named("apos;", '\'');
}

bool Continuation(std::string_view s, size_t i) {
  return i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80;
}

// The length of the UTF-8 sequence at s[i] (a byte of 0x80 or more) when it
// encodes a character XML allows, else 0.
size_t Utf8Length(std::string_view s, size_t i) {
  // Past the end this reads as 0, which fits no lead byte range; the Continuation calls check the
  // bounds for themselves.
  auto b = [&](size_t k) { return i + k < s.size() ? static_cast<unsigned char>(s[i + k]) : 0; };
  unsigned char c = b(0);
  // 0x80 to 0xBF cannot start a sequence, and 0xC0 and 0xC1 would only encode ASCII the long way,
  // so both groups fall through to 0.
  if (c >= 0xC2 && c <= 0xDF) return Continuation(s, i + 1) ? 2 : 0;
  if (c >= 0xE0 && c <= 0xEF) {
    unsigned char c1 = b(1);
    if (!Continuation(s, i + 1) || !Continuation(s, i + 2)) return 0;
    if ((c == 0xE0 && c1 < 0xA0) || (c == 0xED && c1 > 0x9F)) return 0;       // overlong, surrogate
    if (c == 0xEF && c1 == 0xBF && (b(2) == 0xBE || b(2) == 0xBF)) return 0;  // U+FFFE, U+FFFF
    return 3;
  }
  if (c >= 0xF0 && c <= 0xF4) {
    unsigned char c1 = b(1);
    if (!Continuation(s, i + 1) || !Continuation(s, i + 2) || !Continuation(s, i + 3)) return 0;
    // After F0 a second byte under 90 would be an overlong form of something below U+10000; after
    // F4 one over 8F would pass U+10FFFF.
    if ((c == 0xF0 && c1 < 0x90) || (c == 0xF4 && c1 > 0x8F)) return 0;
    return 4;
  }
  return 0;
}

// A name of ASCII name characters (others are left to expat).
bool PlainName(std::string_view name) {
  if (name.empty()) return false;
  for (size_t i = 0; i < name.size(); ++i) {
    char c = name[i];
    bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':';
    // Digits, '-' and '.' may follow but not lead: "r2" passes, "2r" does not.
    if (!letter && (i == 0 || !((c >= '0' && c <= '9') || c == '-' || c == '.'))) return false;
  }
  return true;
}

// An attribute value with its references replaced, as expat gives it; false
// for one the scanner leaves to expat. `strict` checks the characters too.
bool AttributeValue(std::string_view value, bool strict, std::string* out) {
  size_t i = 0;
  // Finds the longest prefix that needs no decoding, so that a usual value is copied in one go.
  // The loop after it starts at the byte that stopped this one.
  while (i < value.size()) {
    auto u = static_cast<unsigned char>(value[i]);
    if (u < 0x20 || u >= 0x80 || u == '&' || u == '<') break;
    ++i;
  }
  out->assign(value.substr(0, i));
  while (i < value.size()) {
    char c = value[i];
    auto u = static_cast<unsigned char>(c);
    // XML turns literal tabs and line breaks in attribute values into spaces. That is not done
    // here, so such a value is refused rather than passed on unchanged.
    if (c == '<' || c == '\t' || c == '\r' || c == '\n') return false;
    if (strict && u < 0x20) return false;
    // Without strict, bytes from 0x80 up are copied one at a time further down, with no check of
    // the UTF-8.
    if (strict && u >= 0x80) {
      size_t length = Utf8Length(value, i);
      if (length == 0) return false;
      out->append(value.substr(i, length));
      i += length;
      continue;
    }
    if (c != '&') {
      out->push_back(c);
      ++i;
      continue;
    }
    char decoded[4];
    size_t written = 0;
    size_t length = Reference(value, i, false, decoded, &written);
    if (length == 0) return false;
    out->append(decoded, written);
    i += length;
  }
  return true;
}

// The XML declaration (from "<?xml" to before "?>") when it is one expat
// takes: version 1.0, UTF-8 if an encoding is named, standalone yes or no.
bool PlainDeclaration(std::string_view decl) {
  // Starts after the five bytes of "<?xml", which the caller has already compared.
  size_t i = 5;
  auto space = [&] {
    size_t from = i;
    while (i < decl.size() && Space(decl[i])) ++i;
    return i > from;
  };
  // Takes one name="value" pair with white space before it. On failure i goes back to where it
  // was, so an absent optional pair leaves the place free for the next one to be tried.
  auto pseudo = [&](std::string_view name, auto accept) {
    size_t back = i;
    if (!space() || decl.substr(i, name.size()) != name) {
      i = back;
      return false;
    }
    i += name.size();
    space();
    if (i >= decl.size() || decl[i] != '=') return i = back, false;
    ++i;
    space();
    if (i >= decl.size() || (decl[i] != '"' && decl[i] != '\'')) return i = back, false;
    size_t close = decl.find(decl[i], i + 1);
    if (close == std::string_view::npos) return i = back, false;
    std::string value(decl.substr(i + 1, close - i - 1));
    if (!accept(value)) return i = back, false;
    i = close + 1;
    return true;
  };
  if (!pseudo("version", [](const std::string& v) { return v == "1.0"; })) return false;
  // The result is not looked at, since the pair is optional. A refused value still fails the
  // whole: with encoding="latin1" i stays in front of it, standalone does not match there, and the
  // final test finds i short of the end.
  pseudo("encoding",
         [](const std::string& v) { return platform::EqualsIgnoringAsciiCase(v, "utf-8"); });
  pseudo("standalone", [](const std::string& v) { return v == "yes" || v == "no"; });
  space();
  return i == decl.size();
}

}  // namespace

XmlTagScanner::XmlTagScanner(XmlHandler* handler, bool wantText)
    : handler_(handler), sink_(handler, false), text_(wantText) {
  // From here the handler's Fail and Finish reach sink_, which is not fed any input itself. The
  // destructor writes through the handler again, so the handler must outlive the scanner.
  handler_->stream = &sink_;
}

XmlTagScanner::~XmlTagScanner() { handler_->stream = nullptr; }

XmlTagScanner::State XmlTagScanner::Feed(std::string_view piece, bool last) {
  // Once the state has left kGoing it is final, and later pieces are ignored.
  if (state_ != kGoing) return state_;
  // With nothing carried over, the piece is scanned where it lies and only its unused tail is
  // copied.
  if (pending_.empty()) {
    size_t used = Scan(piece, last);
    if (state_ == kGoing) pending_.assign(piece.substr(used));
  } else {
    pending_.append(piece);
    size_t used = Scan(pending_, last);
    if (state_ == kGoing) pending_.erase(0, used);
  }
  // A leftover at the end is a tag that never closed. With text wanted, the document element must
  // have ended too; without it, input cut between two tags still counts as done.
  if (state_ == kGoing && last)
    state_ = pending_.empty() && (!text_ || rootDone_) ? kDone : kGaveUp;
  return state_;
}

size_t XmlTagScanner::Scan(std::string_view data, bool last) {
  size_t at = 0;
  if (!started_) {
    // Until five bytes are there nothing counts as used, so a byte order mark split between pieces
    // is looked for again in the joined data.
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
        // The declaration is searched again from its start with each piece, so the wait for its
        // end is bounded.
        if (last || rest.size() > 4096) state_ = kGaveUp;
        return 0;
      }
      std::string_view decl = rest.substr(0, end);
      if (text_) {
        if (!PlainDeclaration(decl)) {
          state_ = kGaveUp;
          return 0;
        }
      } else if (size_t encoding = decl.find("encoding"); encoding != std::string_view::npos) {
        size_t quote = decl.find_first_of("\"'", encoding);
        // Six characters are the five of the name and the closing quote, so a longer name that
        // merely starts with utf-8 does not pass.
        const std::string value =
            platform::AsciiLower(quote == std::string_view::npos ? "" : decl.substr(quote + 1, 6));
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
    // Most tags follow straight on from the one before.
    const void* lt =
        data[at] == '<' ? data.data() + at : std::memchr(data.data() + at, '<', data.size() - at);
    if (!lt) {
      if (!text_) return data.size();
      // Returning `at` makes Feed keep the whole text, so a reference or a UTF-8 sequence cut by
      // the piece boundary is joined before Text sees it.
      if (!last) {
        // A text is reported whole, once its end is in sight.
        if (data.size() - at > (size_t{1} << 20)) state_ = kGaveUp;
        return at;
      }
      Text(data.substr(at));
      return data.size();
    }
    size_t start = static_cast<const char*>(lt) - data.data();
    size_t end = start;
    if (text_ && start > at && !Text(data.substr(at, start - at))) return data.size();
    // The handler may have failed or finished during the text just reported; the tag after it must
    // then not reach it.
    if (!sink_.failed() && !sink_.finished()) {
      end = Tag(data, start);
      // The text before this tag has been reported, so the carried tail must begin at the '<' and
      // not at `at`, or the handler would get that text twice.
      if (end == std::string_view::npos) return start;
    }
    at = end;
    if (sink_.failed())
      state_ = kFailed;
    else if (sink_.finished())
      state_ = kDone;
  }
  return at;
}

bool XmlTagScanner::Text(std::string_view text) {
  if (depth_ == 0) {
    // Outside the document element only white space may stand.
    for (char c : text)
      if (c != ' ' && c != '\t' && c != '\n') return state_ = kGaveUp, false;
    return true;
  }
  // References only shorten a text: the decoded text fits in its length.
  if (decoded_.size() < text.size()) decoded_.resize(std::max(text.size(), 2 * decoded_.size()));
  char* out = decoded_.data();
  size_t o = 0;
  bool plain = true;
  for (size_t i = 0; i < text.size();) {
    auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c < 0x80 && c != '&' && c != ']') {
      out[o++] = static_cast<char>(c);
      ++i;
    } else if (c >= 0x80) {
      size_t length = Utf8Length(text, i);
      if (length == 0) return state_ = kGaveUp, false;
      for (size_t k = 0; k < length; ++k) out[o++] = text[i + k];
      i += length;
    } else if (c == '&') {
      size_t written = 0;
      // Decodes directly into decoded_. There is room for the bytes written because the reference
      // takes up at least as many in text: "a&lt;b" has six bytes and gives three.
      size_t length = Reference(text, i, true, out + o, &written);
      if (length == 0) return state_ = kGaveUp, false;
      o += written;
      i += length;
      plain = false;
    } else if (c == ']' ? text.substr(i, 3) != "]]>" : c == '\t' || c == '\n') {
      // A ']' passes unless it starts "]]>": in "]]]>" the first one is copied and the second
      // makes the scanner give up.
      out[o++] = static_cast<char>(c);
      ++i;
    } else {
      return state_ = kGaveUp, false;  // "]]>", CR, or a character XML does not allow
    }
  }
  // Without references the input itself is passed on. Either view is good only during the call,
  // since the input and decoded_ are both reused.
  handler_->Text(plain ? text : std::string_view(out, o));
  return true;
}

// Each return of npos comes before depth_, open_ or the handler is touched, so an incomplete tag
// can be scanned again from its '<' when more input is there. Keep changes of state behind the
// last such return.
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
  std::string_view name = data.substr(nameStart, i - nameStart);
  if (closing) {
    while (i < data.size() && Space(data[i])) ++i;
    if (i >= data.size()) return std::string_view::npos;
    if (data[i] != '>' || name.empty()) {
      state_ = kGaveUp;
      return data.size();
    }
    if (text_ && (depth_ == 0 || open_[depth_ - 1] != name)) {
      state_ = kGaveUp;
      return data.size();
    }
    // Without text, end tags are not matched against start tags; the test keeps a surplus one from
    // taking the unsigned depth_ below 0.
    if (depth_ > 0 && --depth_ == 0) rootDone_ = true;
    handler_->EndElement(name);
    return i + 1;
  }
  // A start tag after the document element has ended would be a second root.
  if (text_ && (!PlainName(name) || rootDone_)) {
    state_ = kGaveUp;
    return data.size();
  }
  size_t count = 0;
  for (;;) {
    while (i < data.size() && Space(data[i])) ++i;
    if (i >= data.size()) return std::string_view::npos;
    if (data[i] == '>' || data[i] == '/') break;
    // Attributes stand apart.
    if (text_ && count > 0 && !Space(data[i - 1])) {
      state_ = kGaveUp;
      return data.size();
    }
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
    // Values are short: looked through in place before memchr is called.
    size_t valueEnd = i + 1;
    while (valueEnd < data.size() && valueEnd < i + 16 && data[valueEnd] != quote) ++valueEnd;
    // The loop above looks at 15 characters at most. If it ran to the end of the data, find starts
    // there and gives npos, which means waiting for more.
    if (valueEnd == data.size() || data[valueEnd] != quote) valueEnd = data.find(quote, valueEnd);
    if (valueEnd == std::string_view::npos) return std::string_view::npos;
    std::string_view value = data.substr(i + 1, valueEnd - i - 1);
    std::string_view attrName = data.substr(attrStart, attrEnd - attrStart);
    bool twice = false;
    if (text_)
      for (size_t k = 0; k < count && !twice; k += 2) twice = attributeText_[k] == attrName;
    if (text_ && (!PlainName(attrName) || twice)) {
      state_ = kGaveUp;
      return data.size();
    }
    // Only ever grown, so the strings keep their memory from tag to tag. Entries from count on are
    // left over from earlier tags.
    if (attributeText_.size() < count + 2) attributeText_.resize(count + 2);
    attributeText_[count].assign(attrName);
    if (!AttributeValue(value, text_, &attributeText_[count + 1])) {
      state_ = kGaveUp;
      return data.size();
    }
    count += 2;
    i = valueEnd + 1;
  }
  bool empty = data[i] == '/';
  if (empty) {
    // The '>' may be in the next piece, so a '/' at the end of the data is not yet a fault.
    if (i + 1 >= data.size()) return std::string_view::npos;
    if (data[i + 1] != '>') {
      state_ = kGaveUp;
      return data.size();
    }
    ++i;
  }
  if (name.empty()) {
    state_ = kGaveUp;
    return data.size();
  }
  if (empty) {
    if (text_ && depth_ == 0) rootDone_ = true;
  } else {
    // Too deep for expat too: its parse gives the fault with its line.
    if (depth_ >= static_cast<size_t>(kMaxXmlDepth)) {
      state_ = kGaveUp;
      return data.size();
    }
    if (text_) {
      // open_ is not shortened when elements end; its entries from depth_ on are spare strings for
      // reuse.
      if (open_.size() <= depth_) open_.resize(depth_ + 1);
      open_[depth_].assign(name);
    }
    ++depth_;
  }
  // The pointers are gathered only now because resizing attributeText_ in the loop could move its
  // strings. The handler gets names and values in turn, then a null: r="A1" gives "r", "A1", null.
  attributes_.clear();
  for (size_t k = 0; k < count; ++k) attributes_.push_back(attributeText_[k].c_str());
  attributes_.push_back(nullptr);
  handler_->StartElement(name, attributes_.data());
  // An empty element is reported as a start and an end, unless the handler failed or finished at
  // the start. It was not counted in depth_, so nothing is taken off here.
  if (empty && !sink_.failed() && !sink_.finished()) handler_->EndElement(name);
  return i + 1;
}

}  // namespace mrv
