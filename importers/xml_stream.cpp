#include "importers/xml_stream.h"

#include <expat.h>

#include <cstring>

#include "platform/translation.h"

namespace mrv {
namespace {

XML_Parser P(void* parser) { return static_cast<XML_Parser>(parser); }

std::string ExpatFault(XML_Error code) {
  switch (code) {
    case XML_ERROR_NO_ELEMENTS:
      return Tr("XML が途中で終わっているか、要素がありません");
    case XML_ERROR_SYNTAX:
    case XML_ERROR_INVALID_TOKEN:
      return Tr("XML の構文が正しくありません");
    case XML_ERROR_UNCLOSED_TOKEN:
    case XML_ERROR_PARTIAL_CHAR:
      return Tr("XML が途中で切れています");
    case XML_ERROR_TAG_MISMATCH:
      return Tr("XML の開始タグと終了タグが対応していません");
    case XML_ERROR_DUPLICATE_ATTRIBUTE:
      return Tr("XML の同じ属性が二度あります");
    case XML_ERROR_JUNK_AFTER_DOC_ELEMENT:
      return Tr("XML の文書要素の後ろに余分なものがあります");
    case XML_ERROR_UNDEFINED_ENTITY:
      return Tr("XML に定義されていない実体参照があります");
    case XML_ERROR_BAD_CHAR_REF:
      return Tr("XML に不正な文字参照があります");
    case XML_ERROR_UNBOUND_PREFIX:
      return Tr("XML に宣言されていない名前空間接頭辞があります");
    case XML_ERROR_UNKNOWN_ENCODING:
    case XML_ERROR_INCORRECT_ENCODING:
      return Tr("XML の文字コードが正しくないか、対応していません");
    case XML_ERROR_NO_MEMORY:
      return Tr("XML を読むメモリが足りません");
    default:
      return Format(Tr("XML が壊れています（{1}）"), XML_ErrorString(code));
  }
}

}  // namespace

std::string XmlTooDeepFault() {
  return Format(Tr("XML の要素の入れ子が深すぎます（{1} 段を超えます）"), kMaxXmlDepth);
}

const char* XmlAttribute(const char** attributes, std::string_view name) {
  for (const char** a = attributes; *a; a += 2) {
    // Compared in place: the names are short, and most differ at once.
    const char* n = a[0];
    size_t k = 0;
    while (k < name.size() && n[k] == name[k]) ++k;
    if (k == name.size() && n[k] == '\0') return a[1];
  }
  return nullptr;
}

const char* XmlAttributeByLocalName(const char** attributes, std::string_view localName) {
  for (const char** a = attributes; *a; a += 2)
    if (XmlLocalName(a[0]) == localName) return a[1];
  return nullptr;
}

XmlStream::XmlStream(XmlHandler* handler, bool wantText)
    : parser_(handler->namespaces ? XML_ParserCreateNS(nullptr, '|') : XML_ParserCreate(nullptr)),
      handler_(handler) {
  XML_SetUserData(P(parser_), this);
  XML_SetElementHandler(P(parser_), OnStart, OnEnd);
  if (wantText) XML_SetCharacterDataHandler(P(parser_), OnText);
  XML_SetStartDoctypeDeclHandler(P(parser_), OnDoctype);
  XML_SetParamEntityParsing(P(parser_), XML_PARAM_ENTITY_PARSING_NEVER);
}

XmlStream::~XmlStream() { XML_ParserFree(P(parser_)); }

int64_t XmlStream::Line() const { return XML_GetCurrentLineNumber(P(parser_)); }

void XmlStream::Fail(std::string what) {
  if (failed_ || finished_) return;
  failed_ = true;
  failure_ = Format(Tr("{1} 行目: {2}"), Line(), what);
  XML_StopParser(P(parser_), XML_FALSE);
}

void XmlStream::Finish() {
  if (failed_ || finished_) return;
  finished_ = true;
  XML_StopParser(P(parser_), XML_FALSE);
}

Status XmlStream::Feed(std::string_view piece, bool last) {
  if (failed_) return Status::Error(StatusCode::kCorrupt, failure_);
  if (finished_) return Status::Ok();
  XML_Status result =
      XML_Parse(P(parser_), piece.data(), static_cast<int>(piece.size()), last ? 1 : 0);
  if (failed_) return Status::Error(StatusCode::kCorrupt, failure_);
  if (finished_) return Status::Ok();
  if (result == XML_STATUS_ERROR) {
    failed_ = true;
    failure_ = Format(Tr("{1} 行目: {2}"), Line(), ExpatFault(XML_GetErrorCode(P(parser_))));
    return Status::Error(StatusCode::kCorrupt, failure_);
  }
  return Status::Ok();
}

void XmlStream::OnStart(void* self, const char* name, const char** attributes) {
  auto* s = static_cast<XmlStream*>(self);
  if (s->failed_ || s->finished_) return;
  if (++s->depth_ > kMaxXmlDepth) return s->Fail(XmlTooDeepFault());
  s->handler_->StartElement(name, attributes);
}

void XmlStream::OnEnd(void* self, const char* name) {
  auto* s = static_cast<XmlStream*>(self);
  --s->depth_;
  if (!s->failed_ && !s->finished_) s->handler_->EndElement(name);
}

void XmlStream::OnText(void* self, const char* text, int length) {
  auto* s = static_cast<XmlStream*>(self);
  if (!s->failed_ && !s->finished_)
    s->handler_->Text(std::string_view(text, static_cast<size_t>(length)));
}

void XmlStream::OnDoctype(void* self, const char*, const char*, const char*, int) {
  static_cast<XmlStream*>(self)->Fail(
      Tr("XML の文書型宣言（DOCTYPE）は受け付けません（実体展開による攻撃の疑いがあります）"));
}

}  // namespace mrv
