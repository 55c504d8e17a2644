// A streaming XML parser (expat) for the parts of spreadsheet packages, fed
// in pieces so that no part is held whole. Names arrive as
// "namespace-uri|local-name" ("local-name" alone outside any namespace), or
// as written ("x:c", "c") for a handler that does without namespaces.
// Document type declarations are refused outright: no package part has one,
// and refusing them rules out entity expansion (the "billion laughs" bomb)
// and external entities.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/status.h"

namespace mrv {

// The deepest nesting of elements that the readers take. No package part
// comes near it (a sheet nests about ten deep); an input nested deeper is a
// fault, so that the parser's stack of open elements, which grows with the
// depth, stays small whatever a compressed part unpacks to.
inline constexpr int kMaxXmlDepth = 1000;

// The fault of an element opened at a depth over kMaxXmlDepth.
std::string XmlTooDeepFault();

class XmlHandler {
 public:
  virtual ~XmlHandler() = default;
  // `attributes` is expat's null-terminated list of name, value pairs.
  virtual void StartElement(std::string_view name, const char** attributes) = 0;
  virtual void EndElement(std::string_view name) = 0;
  // Called only when the stream was made with text wanted; a text may come
  // in several calls.
  virtual void Text(std::string_view) {}
  // The stream feeding this handler, set while it parses (for Fail/Finish).
  class XmlStream* stream = nullptr;
  // False for a handler that goes by local names alone: names then come as
  // written, which spares the parser resolving every prefix.
  bool namespaces = true;
};

// The local part of a name as XmlHandler receives it.
inline std::string_view XmlLocalName(std::string_view name) {
  size_t bar = name.rfind('|');
  if (bar == std::string_view::npos) bar = name.rfind(':');
  return bar == std::string_view::npos ? name : name.substr(bar + 1);
}
// The value of the attribute with the given full name, or null.
const char* XmlAttribute(const char** attributes, std::string_view name);
// The value of the first attribute with the given local name, whatever its
// namespace, or null.
const char* XmlAttributeByLocalName(const char** attributes, std::string_view localName);

class XmlStream {
 public:
  // Namespaces are resolved as handler->namespaces asks.
  XmlStream(XmlHandler* handler, bool wantText);
  ~XmlStream();
  XmlStream(const XmlStream&) = delete;
  XmlStream& operator=(const XmlStream&) = delete;

  // Parses the next piece; `last` on the final one (which may be empty).
  // The message of a failure is "N 行目: what is wrong", N the line of the
  // input where it was found. Elements nested deeper than kMaxXmlDepth end
  // the parse with XmlTooDeepFault() before the handler sees the first.
  Status Feed(std::string_view piece, bool last);
  // From inside a handler: ends the parse with the fault `what`.
  void Fail(std::string what);
  // From inside a handler: ends the parse without a fault.
  void Finish();
  bool finished() const { return finished_; }
  bool failed() const { return failed_; }
  int64_t Line() const;

 private:
  static void OnStart(void* self, const char* name, const char** attributes);
  static void OnEnd(void* self, const char* name);
  static void OnText(void* self, const char* text, int length);
  static void OnDoctype(void* self, const char*, const char*, const char*, int);

  void* parser_;
  XmlHandler* handler_;
  std::string failure_;
  int depth_ = 0;  // elements open
  bool failed_ = false;
  bool finished_ = false;
};

}  // namespace mrv
