#include "importers/pdic_record.h"

#include <array>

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

// Bytes every converter here turns into the same code unit. The converter
// for code page 932 maps the control bytes 0x1A, 0x1C and 0x7F otherwise, so
// texts holding them go to the converter like any other.
constexpr std::array<bool, 256> PlainBytes() {
  std::array<bool, 256> plain{};
  for (int b = 0; b < 0x80; ++b) plain[b] = b != 0x1A && b != 0x1C && b != 0x7F;
  return plain;
}
constexpr std::array<bool, 256> kPlainByte = PlainBytes();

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
}

void PdicTextDecoder::Decode(Text text, std::string_view bytes, std::u16string& out) const {
  out.resize(bytes.size());
  if (bytes.empty()) return;
  const auto* b = reinterpret_cast<const uint8_t*>(bytes.data());
  if (bocu1_) {
    bool negative;
    out.resize(DecodeBOCU1Into(b, bytes.size(), out.data(), &negative));
    return;
  }
  // Most texts are plain ASCII; widening them directly saves the converter call.
  bool ascii = true;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (!kPlainByte[b[i]]) {
      ascii = false;
      break;
    }
    out[i] = b[i];
  }
  if (!ascii) out = platform::Decode(bytes, codePages_[text]);
}

std::u16string_view PdicWordOfHeadword(std::u16string_view headword) {
  size_t tab = headword.find(u'\t');
  return tab == std::u16string_view::npos ? headword : headword.substr(tab + 1);
}

namespace {

void AppendQuoted(std::u16string& line, std::u16string_view text) {
  line.push_back(u'"');
  for (size_t i = 0; i < text.size(); ++i) {
    char16_t c = text[i];
    if (c == u'"') {
      line.append(2, u'"');
    } else if (c == u'\r') {
      line.push_back(u'\n');
      if (i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    } else {
      line.push_back(c);
    }
  }
  line.push_back(u'"');
}

}  // namespace

void WritePDICRecord(CsvWriter& csv, std::u16string_view word, std::u16string_view meaning,
                     std::u16string_view sample, std::u16string_view phonetic) {
  // One buffer for the whole line, kept between calls: millions of records
  // then cost no allocation.
  thread_local std::u16string line;
  line.clear();
  AppendQuoted(line, word);
  line.push_back(u',');
  AppendQuoted(line, meaning);
  line.push_back(u',');
  AppendQuoted(line, sample);
  line.push_back(u',');
  AppendQuoted(line, phonetic);
  line.append(u"\r\n");
  csv.output().PutText(line);
}

}  // namespace mrv
