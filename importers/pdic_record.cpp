#include "importers/pdic_record.h"

#include "importers/bocu1.h"
#include "languages/language_table.h"
#include "platform/text_codec.h"

namespace mrv {

PdicBodyFault ReadPdicRecordBody(PdicCursor& body, bool extended, bool wideLengths,
                                 PdicRecordBody* out) {
  *out = PdicRecordBody();
  if (!extended) {
    out->translation = body.Rest();
    return PdicBodyFault::kNone;
  }
  if (!body.ReadString(&out->translation)) return PdicBodyFault::kTranslationUnterminated;
  for (;;) {
    uint8_t type;
    if (!body.ReadByte(&type)) return PdicBodyFault::kItemListUnterminated;
    if (type == kPdicItemListEnd) return PdicBodyFault::kNone;
    if (type & kPdicDataItemBit) {
      int32_t length;
      if (wideLengths) {
        if (!body.ReadInt32(&length)) return PdicBodyFault::kItemPastEnd;
      } else {
        int16_t length16;
        if (!body.ReadInt16(&length16)) return PdicBodyFault::kItemPastEnd;
        length = length16;
      }
      if (length < 0) return PdicBodyFault::kNegativeItemLength;
      if (!body.Skip(length)) return PdicBodyFault::kItemPastEnd;
      continue;
    }
    std::string_view text;
    if (!body.ReadString(&text)) return PdicBodyFault::kItemPastEnd;
    if (text.empty()) continue;
    if (type == kPdicExampleItem) out->example = text;
    if (type == kPdicPronunciationItem) out->pronunciation = text;
  }
}

namespace {

constexpr int kEnglish = 1033;
constexpr int kJapanese = 1041;
constexpr int kPronunciationCodePage = 1252;

// A language without an ANSI code page stands for the system's own, as the
// Windows conversions read code page 0.
int AnsiCodePage(int32_t lcid) {
  int cp = GetLocaleCodePage(lcid);
  return cp == 0 ? platform::kSystemCodePage : cp;
}

}  // namespace

PdicTextDecoder::PdicTextDecoder(int majorVersion, bool bocu1, int32_t wordLocale,
                                 int32_t meaningLocale)
    : bocu1_(bocu1) {
  if (bocu1) {
    for (int& cp : codePages_) cp = 0;
    return;
  }
  // Version-4 dictionaries were made on Japanese systems: an English headword
  // language still means Shift_JIS headwords there.
  int word = AnsiCodePage(majorVersion == 4 && wordLocale == kEnglish ? kJapanese : wordLocale);
  codePages_[kHeadword] = word;
  codePages_[kTranslation] = AnsiCodePage(meaningLocale);
  codePages_[kExample] = word;
  codePages_[kPronunciation] = kPronunciationCodePage;
  for (int t = 0; t < 4; ++t) spans_[t].emplace(codePages_[t]);
}

std::u16string_view PdicTextDecoder::Decode(Text text, std::string_view bytes,
                                            std::u16string& scratch) const {
  if (bytes.empty()) return {};
  if (!bocu1_) {
    spans_[text]->Decode(bytes, scratch);
    return scratch;
  }
  // Every byte gives at most one code unit.
  if (scratch.size() < bytes.size()) scratch.resize(bytes.size());
  bool negative;
  return {scratch.data(), DecodeBOCU1Into(reinterpret_cast<const uint8_t*>(bytes.data()),
                                          bytes.size(), scratch.data(), &negative)};
}

std::u16string_view PdicWordOfHeadword(std::u16string_view headword) {
  size_t tab = headword.find(u'\t');
  return tab == std::u16string_view::npos ? headword : headword.substr(tab + 1);
}

namespace {

// Writes the field's quoted form at p (room for twice its length plus two)
// and returns the end.
char16_t* PutQuoted(char16_t* p, std::u16string_view text) {
  *p++ = u'"';
  const char16_t* t = text.data();
  const char16_t* const end = t + text.size();
  while (t < end) {
    char16_t c = *t++;
    if (c == u'"') {
      *p++ = u'"';
    } else if (c == u'\r') {
      c = u'\n';
      if (t < end && *t == u'\n') ++t;
    }
    *p++ = c;
  }
  *p++ = u'"';
  return p;
}

}  // namespace

void WritePDICRecord(CsvWriter& csv, std::u16string_view word, std::u16string_view meaning,
                     std::u16string_view sample, std::u16string_view phonetic) {
  // One buffer for the whole line, kept between calls: millions of records
  // then cost no allocation.
  thread_local std::u16string line;
  const size_t room = 2 * (word.size() + meaning.size() + sample.size() + phonetic.size()) + 16;
  if (line.size() < room) line.resize(room);
  char16_t* p = line.data();
  p = PutQuoted(p, word);
  *p++ = u',';
  p = PutQuoted(p, meaning);
  *p++ = u',';
  p = PutQuoted(p, sample);
  *p++ = u',';
  p = PutQuoted(p, phonetic);
  *p++ = u'\r';
  *p++ = u'\n';
  csv.output().PutText(std::u16string_view(line.data(), static_cast<size_t>(p - line.data())));
}

}  // namespace mrv
