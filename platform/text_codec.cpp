#include "platform/text_codec.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <map>
#include <memory>
#include <mutex>

namespace mrv::platform {
namespace {

// ICU's plain "cp949", "cp950" and "cp874" are IBM tables; the windows-NNN
// names are the Windows ones, which is what the files we meet were made with.
const char* ConverterName(int codePage) {
  switch (codePage) {
    case 874:
      return "windows-874-2000";
    case 932:
      return "windows-932";
    case 936:
      return "windows-936-2000";
    case 949:
      return "windows-949-2000";
    case 950:
      return "windows-950-2000";
    case 1250:
      return "windows-1250";
    case 1251:
      return "windows-1251";
    case 1252:
      return "windows-1252";
    case 1253:
      return "windows-1253";
    case 1254:
      return "windows-1254";
    case 1255:
      return "windows-1255";
    case 1256:
      return "windows-1256";
    case 1257:
      return "windows-1257";
    case 1258:
      return "windows-1258";
    case kCodePageEucJp:
      return "EUC-JP";
    case kCodePageUtf8:
      return "UTF-8";
    default:
      return nullptr;
  }
}

struct ConverterCloser {
  void operator()(UConverter* c) const { ucnv_close(c); }
};
using ConverterPtr = std::unique_ptr<UConverter, ConverterCloser>;

// Bytes without a character become U+FFFD. IBM-derived tables would give
// U+001A, which is also a real control character and cannot be told apart.
void SubstituteReplacementCharacter(const void*, UConverterToUnicodeArgs* args, const char*,
                                    int32_t, UConverterCallbackReason reason, UErrorCode* err) {
  if (reason > UCNV_IRREGULAR) return;
  static const UChar kReplacement = 0xFFFD;
  *err = U_ZERO_ERROR;
  ucnv_cbToUWriteUChars(args, &kReplacement, 1, 0, err);
}

// Converters are not thread-safe; each thread keeps its own, opened once.
UConverter* ConverterFor(int codePage) {
  thread_local std::map<int, ConverterPtr> cache;
  auto it = cache.find(codePage);
  if (it != cache.end()) return it->second.get();
  const char* name = ConverterName(codePage);
  if (!name) return nullptr;
  UErrorCode status = U_ZERO_ERROR;
  UConverter* conv = ucnv_open(name, &status);
  if (U_FAILURE(status)) return nullptr;
  ucnv_setToUCallBack(conv, SubstituteReplacementCharacter, nullptr, nullptr, nullptr, &status);
  cache.emplace(codePage, ConverterPtr(conv));
  return conv;
}

// ICU's windows-932 table is IBM's, which swaps three control codes (byte
// 1A is U+001C, 1C is U+007F, 7F is U+001A); Windows maps all three to
// themselves. No double-byte code gives a control character, so mapping the
// code units after decoding (and before encoding) is exact.
char16_t FromIbmControl(char16_t c) {
  switch (c) {
    case 0x1C:
      return 0x1A;
    case 0x7F:
      return 0x1C;
    case 0x1A:
      return 0x7F;
    default:
      return c;
  }
}
char16_t ToIbmControl(char16_t c) {
  switch (c) {
    case 0x1A:
      return 0x1C;
    case 0x1C:
      return 0x7F;
    case 0x7F:
      return 0x1A;
    default:
      return c;
  }
}

}  // namespace

bool IsSupportedCodePage(int codePage) { return ConverterFor(codePage) != nullptr; }

std::u16string Decode(std::string_view bytes, int codePage) {
  if (codePage == kCodePageUtf8) return Utf8ToUtf16(bytes);
  UConverter* conv = ConverterFor(codePage);
  if (!conv || bytes.empty()) return conv ? std::u16string() : Utf8ToUtf16(bytes);
  ucnv_reset(conv);
  std::u16string out(bytes.size() + 1, u'\0');
  UErrorCode status = U_ZERO_ERROR;
  int32_t n = ucnv_toUChars(conv, out.data(), static_cast<int32_t>(out.size()), bytes.data(),
                            static_cast<int32_t>(bytes.size()), &status);
  if (status == U_BUFFER_OVERFLOW_ERROR) {
    out.assign(n + 1, u'\0');
    status = U_ZERO_ERROR;
    ucnv_reset(conv);
    n = ucnv_toUChars(conv, out.data(), static_cast<int32_t>(out.size()), bytes.data(),
                      static_cast<int32_t>(bytes.size()), &status);
  }
  if (U_FAILURE(status)) return std::u16string();
  out.resize(n);
  if (codePage == 932)
    for (char16_t& c : out) c = FromIbmControl(c);
  return out;
}

EncodeResult Encode(std::u16string_view text, int codePage) {
  EncodeResult result;
  if (codePage == kCodePageUtf8) {
    result.bytes = Utf16ToUtf8(text);
    // Lone surrogates have no UTF-8 form.
    result.exact = Utf8ToUtf16(result.bytes) == text;
    return result;
  }
  UConverter* conv = ConverterFor(codePage);
  if (!conv) {
    result.exact = false;
    return result;
  }
  if (text.empty()) return result;
  const std::u16string_view original = text;
  std::u16string mapped;
  if (codePage == 932) {
    mapped.assign(text);
    for (char16_t& c : mapped) c = ToIbmControl(c);
    text = mapped;
  }
  ucnv_reset(conv);
  // A substitution must be visible to the caller: stop at the first
  // character without a code, then encode again with substitutes.
  UErrorCode status = U_ZERO_ERROR;
  ucnv_setFromUCallBack(conv, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
  std::string out(text.size() * 4 + 4, '\0');
  status = U_ZERO_ERROR;
  int32_t n = ucnv_fromUChars(conv, out.data(), static_cast<int32_t>(out.size()), text.data(),
                              static_cast<int32_t>(text.size()), &status);
  if (U_FAILURE(status)) {
    result.exact = false;
    status = U_ZERO_ERROR;
    ucnv_setFromUCallBack(conv, UCNV_FROM_U_CALLBACK_SUBSTITUTE, nullptr, nullptr, nullptr,
                          &status);
    status = U_ZERO_ERROR;
    ucnv_reset(conv);
    n = ucnv_fromUChars(conv, out.data(), static_cast<int32_t>(out.size()), text.data(),
                        static_cast<int32_t>(text.size()), &status);
    ucnv_setFromUCallBack(conv, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    if (U_FAILURE(status)) n = 0;
  }
  out.resize(n);
  result.bytes = std::move(out);
  // Best-fit mappings encode without a callback but do not come back.
  if (result.exact) result.exact = Decode(result.bytes, codePage) == original;
  return result;
}

namespace {

// Decodes utf8 into o, which has room for utf8.size() units (never more are
// needed); the number of units written.
size_t DecodeUtf8(std::string_view utf8, char16_t* o) {
  char16_t* const begin = o;
  const auto* s = reinterpret_cast<const uint8_t*>(utf8.data());
  int32_t len = static_cast<int32_t>(utf8.size());
  int32_t i = 0;
  while (i < len) {
    uint8_t b = s[i];
    if (b < 0x80) {
      *o++ = b;
      ++i;
      continue;
    }
    // Three bytes, the form of kana and kanji, when they are well formed
    // (no overlong form, no surrogate); anything else as ICU reads it.
    if ((b & 0xF0) == 0xE0 && i + 2 < len && (s[i + 1] & 0xC0) == 0x80 &&
        (s[i + 2] & 0xC0) == 0x80) {
      const char16_t c =
          static_cast<char16_t>(((b & 0x0F) << 12) | ((s[i + 1] & 0x3F) << 6) | (s[i + 2] & 0x3F));
      if (c >= 0x800 && (c < 0xD800 || c > 0xDFFF)) {
        *o++ = c;
        i += 3;
        continue;
      }
    }
    UChar32 c;
    U8_NEXT(s, i, len, c);
    if (c < 0) c = 0xFFFD;
    if (c <= 0xFFFF) {
      *o++ = static_cast<char16_t>(c);
    } else {
      *o++ = U16_LEAD(c);
      *o++ = U16_TRAIL(c);
    }
  }
  return static_cast<size_t>(o - begin);
}

}  // namespace

std::u16string Utf8ToUtf16(std::string_view utf8) {
  // Short texts (words, readings) through the stack: a string sized for the
  // bytes would take the heap for what fits in the string itself.
  constexpr size_t kShort = 64;
  if (utf8.size() <= kShort) {
    char16_t units[kShort];
    return std::u16string(units, DecodeUtf8(utf8, units));
  }
  std::u16string out;
  Utf8ToUtf16(utf8, &out);
  return out;
}

void Utf8ToUtf16(std::string_view utf8, std::u16string* out) {
  // Never more UTF-16 units than UTF-8 bytes: written in place, then cut.
  out->resize(utf8.size());
  out->resize(DecodeUtf8(utf8, out->data()));
}

std::string Utf16ToUtf8(std::u16string_view utf16) {
  // Room for the longest form (three bytes a unit), cut back at the end.
  std::string out(utf16.size() * 3, '\0');
  size_t n = 0;
  size_t i = 0;
  while (i < utf16.size()) {
    char32_t c = utf16[i++];
    if (U16_IS_LEAD(c) && i < utf16.size() && U16_IS_TRAIL(utf16[i])) {
      c = U16_GET_SUPPLEMENTARY(c, utf16[i]);
      ++i;
    } else if (U16_IS_SURROGATE(c)) {
      c = 0xFFFD;
    }
    n += EncodeUtf8(c, out.data() + n);
  }
  out.resize(n);
  return out;
}

std::string Utf16LeBytes(std::u16string_view text) {
  std::string out(text.size() * 2, '\0');
  for (size_t i = 0; i < text.size(); ++i) {
    out[2 * i] = static_cast<char>(text[i] & 0xFF);
    out[2 * i + 1] = static_cast<char>(text[i] >> 8);
  }
  return out;
}

std::u16string Utf16LeText(std::string_view bytes) {
  std::u16string text(bytes.size() / 2, u'\0');
  for (size_t i = 0; i < text.size(); ++i) {
    text[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                    (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
  }
  return text;
}

namespace {

// A converter of the name the user gave, with the substitution every decode
// here uses; null when ICU has no converter of that name.
ConverterPtr OpenNamedConverter(std::string_view name) {
  UErrorCode status = U_ZERO_ERROR;
  ConverterPtr conv(ucnv_open(std::string(name).c_str(), &status));
  if (U_FAILURE(status)) return nullptr;
  ucnv_setToUCallBack(conv.get(), SubstituteReplacementCharacter, nullptr, nullptr, nullptr,
                      &status);
  return conv;
}

}  // namespace

std::string CanonicalEncodingName(std::string_view name) {
  if (name.empty()) return std::string();
  ConverterPtr conv = OpenNamedConverter(name);
  if (!conv) return std::string();
  UErrorCode status = U_ZERO_ERROR;
  const char* canonical = ucnv_getName(conv.get(), &status);
  return U_SUCCESS(status) && canonical ? std::string(canonical) : std::string();
}

int EncodingMinCharBytes(std::string_view name) {
  ConverterPtr conv = name.empty() ? nullptr : OpenNamedConverter(name);
  return conv ? ucnv_getMinCharSize(conv.get()) : 0;
}

std::string TranscodeToUtf8(std::string_view bytes, std::string_view name) {
  ConverterPtr conv = OpenNamedConverter(name);
  if (!conv) return std::string();
  // The Windows table's controls, as Decode gives them for code page 932.
  const bool ibmControls = CanonicalEncodingName(name) == CanonicalEncodingName(ConverterName(932));
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 2);
  constexpr size_t kUnits = 16384;
  std::u16string buffer(kUnits, u'\0');
  const char* source = bytes.data();
  const char* const limit = source + bytes.size();
  size_t carried = 0;  // a lead surrogate whose trail comes with the next round
  for (bool done = false; !done;) {
    UChar* target = reinterpret_cast<UChar*>(buffer.data()) + carried;
    UErrorCode status = U_ZERO_ERROR;
    ucnv_toUnicode(conv.get(), &target, reinterpret_cast<UChar*>(buffer.data()) + kUnits, &source,
                   limit, nullptr, true, &status);
    done = status != U_BUFFER_OVERFLOW_ERROR;
    if (done && U_FAILURE(status)) return std::string();
    const size_t n = static_cast<size_t>(target - reinterpret_cast<UChar*>(buffer.data()));
    if (ibmControls)
      for (size_t i = carried; i < n; ++i) buffer[i] = FromIbmControl(buffer[i]);
    const size_t keep = !done && n > 0 && U16_IS_LEAD(buffer[n - 1]) ? 1 : 0;
    out += Utf16ToUtf8(std::u16string_view(buffer.data(), n - keep));
    if (keep) buffer[0] = buffer[n - 1];
    carried = keep;
  }
  if (out.starts_with("\xEF\xBB\xBF")) out.erase(0, 3);
  return out;
}

std::u32string Utf8ToUtf32(std::string_view utf8) {
  std::u32string out;
  out.reserve(utf8.size());
  const auto* s = reinterpret_cast<const uint8_t*>(utf8.data());
  const int32_t length = static_cast<int32_t>(utf8.size());
  for (int32_t i = 0; i < length;) {
    UChar32 c;
    U8_NEXT_OR_FFFD(s, i, length, c);
    out += static_cast<char32_t>(c);
  }
  return out;
}

std::u32string Utf16ToUtf32(std::u16string_view utf16) {
  std::u32string out;
  out.reserve(utf16.size());
  const int32_t length = static_cast<int32_t>(utf16.size());
  for (int32_t i = 0; i < length;) {
    UChar32 c;
    U16_NEXT(utf16.data(), i, length, c);
    out += static_cast<char32_t>(c);
  }
  return out;
}

}  // namespace mrv::platform
