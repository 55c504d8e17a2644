#include "importers/epwing_text.h"

#include <algorithm>
#include <array>

#include "platform/text_codec.h"

namespace mrv {
namespace {

constexpr int kLatin1CodePage = 1252;
constexpr int kGbCodePage = 936;

int HexValue(std::string_view digits) {
  int value = 0;
  for (char c : digits) {
    int d = c >= '0' && c <= '9'   ? c - '0'
            : c >= 'A' && c <= 'F' ? c - 'A' + 10
            : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                   : -1;
    if (d < 0) return -1;
    value = value * 16 + d;
  }
  return value;
}

bool IsBlank(char16_t c) { return c == u'\n' || c == u' ' || c == u'\u3000'; }

// JIS X 0208 row and cell (0..93 each) to UTF-16, as ICU's EUC-JP decodes
// them: a converter call per article's run or per key costs more than the
// EB library takes to read the article.
struct Jis0208Table {
  std::array<char16_t, 94 * 94> units{};
  Jis0208Table() {
    std::string euc;
    euc.reserve(94 * 94 * 2);
    for (int row = 0; row < 94; ++row)
      for (int cell = 0; cell < 94; ++cell) {
        euc.push_back(static_cast<char>(0xA1 + row));
        euc.push_back(static_cast<char>(0xA1 + cell));
      }
    const std::u16string text = platform::Decode(euc, platform::kCodePageEucJp);
    // Every code decodes to one unit (a code without a character to U+FFFD);
    // should the converter ever differ, each code is decoded on its own.
    for (size_t i = 0; i < units.size(); ++i) {
      if (text.size() == units.size()) {
        units[i] = text[i];
      } else {
        const std::u16string one = platform::Decode(euc.substr(2 * i, 2), platform::kCodePageEucJp);
        units[i] = one.size() == 1 ? one[0] : u'\uFFFD';
      }
    }
  }
};

const Jis0208Table& Jis0208() {
  static const Jis0208Table table;
  return table;
}

// EUC-JP: ASCII and JIS X 0208 through the table, the rest of a run from
// its first other byte (half-width kana, JIS X 0212) through the converter.
void AppendEucJp(std::string_view run, std::u16string* out) {
  const auto& units = Jis0208().units;
  size_t i = 0;
  for (; i < run.size(); ++i) {
    const auto b = static_cast<unsigned char>(run[i]);
    if (b < 0x80) {
      out->push_back(b);
      continue;
    }
    if (b < 0xA1 || b > 0xFE || i + 1 >= run.size()) break;
    const auto c = static_cast<unsigned char>(run[i + 1]);
    if (c < 0xA1 || c > 0xFE) break;
    out->push_back(units[(b - 0xA1) * 94 + (c - 0xA1)]);
    ++i;
  }
  if (i < run.size()) *out += platform::Decode(run.substr(i), platform::kCodePageEucJp);
}

}  // namespace

void DecodeEpwingText(std::string_view bytes, bool latin1, const GaijiTable& gaiji,
                      EpwingText* out) {
  out->body.clear();
  out->keyword.clear();
  const int codePage = latin1 ? kLatin1CodePage : platform::kCodePageEucJp;
  std::u16string& body = out->body;
  int media = 0;             // depth of image and sound captions
  int keywordAt = -1;        // where the opening keyword starts in body, while open
  bool keywordDone = false;  // only the first keyword can open the article
  size_t i = 0;
  while (i < bytes.size()) {
    size_t mark = bytes.find(kEpwingMark, i);
    std::string_view run = bytes.substr(i, mark == std::string_view::npos ? mark : mark - i);
    if (!run.empty() && media == 0) {
      if (latin1)
        body += platform::Decode(run, codePage);
      else
        AppendEucJp(run, &body);
    }
    if (mark == std::string_view::npos) break;
    if (mark + 1 >= bytes.size()) break;
    const char kind = bytes[mark + 1];
    i = mark + 2;
    switch (kind) {
      case 'n':
      case 'w':
      case 'c': {
        if (i + 4 > bytes.size()) return;
        const int code = HexValue(bytes.substr(i, 4));
        i += 4;
        if (code < 0 || media > 0) break;
        if (kind == 'c') {
          const char gb[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
          body += platform::Decode(std::string_view(gb, 2), kGbCodePage);
        } else {
          body += gaiji.Text(kind == 'w', code);
        }
        break;
      }
      case 'K':
        if (!keywordDone && std::all_of(body.begin(), body.end(), IsBlank)) {
          body.clear();
          keywordAt = 0;
        }
        keywordDone = true;
        break;
      case 'k':
        if (keywordAt == 0) {
          out->keyword = body;
          body.clear();
          keywordAt = -1;
          // The line break that ends the heading line goes with it.
          if (i < bytes.size() && bytes[i] == '\n') ++i;
        }
        break;
      case 'M':
        ++media;
        break;
      case 'm':
        if (media > 0) --media;
        break;
      default:
        break;
    }
  }
  if (keywordAt == 0) {  // a keyword never closed is the whole article
    out->keyword = body;
    body.clear();
  }
  while (!body.empty() && body.back() == u'\n') body.pop_back();
}

bool EpwingTextOpensWithKeyword(std::string_view raw, bool latin1) {
  size_t i = 0;
  while (i < raw.size()) {
    if (raw[i] == '\n' || raw[i] == ' ') {
      ++i;
    } else if (!latin1 && raw.compare(i, 2, "\xA1\xA1") == 0) {
      i += 2;  // the ideographic space
    } else {
      break;
    }
  }
  if (raw.compare(i, 2, "\x1BK") != 0 || i + 2 >= raw.size()) return false;
  const auto b = static_cast<unsigned char>(raw[i + 2]);
  if (b != 0x1B && b < 0x80) return true;
  if (latin1 || i + 3 >= raw.size()) return false;
  const auto c = static_cast<unsigned char>(raw[i + 3]);
  return b >= 0xA1 && b <= 0xFE && c >= 0xA1 && c <= 0xFE;
}

std::u16string DecodeEpwingKey(std::string_view bytes, bool latin1, bool reversed) {
  std::u16string key;
  AppendEpwingKey(bytes, latin1, reversed, &key);
  return key;
}

void AppendEpwingKey(std::string_view bytes, bool latin1, bool reversed, std::u16string* out) {
  const size_t from = out->size();
  if (latin1) {
    std::string key(bytes);
    if (reversed) std::reverse(key.begin(), key.end());
    *out += platform::Decode(key, kLatin1CodePage);
    return;
  }
  const auto& units = Jis0208().units;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const int row = (bytes[i] & 0x7F) - 0x21, cell = (bytes[i + 1] & 0x7F) - 0x21;
    out->push_back(row >= 0 && row < 94 && cell >= 0 && cell < 94 ? units[row * 94 + cell]
                                                                  : u'\uFFFD');
  }
  if (reversed) std::reverse(out->begin() + static_cast<std::ptrdiff_t>(from), out->end());
}

}  // namespace mrv
