#include "importers/epwing_text.h"

#include <algorithm>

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
    if (!run.empty() && media == 0) body += platform::Decode(run, codePage);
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

std::u16string DecodeEpwingKey(std::string_view bytes, bool latin1, bool reversed) {
  if (latin1) {
    std::string key(bytes);
    if (reversed) std::reverse(key.begin(), key.end());
    return platform::Decode(key, kLatin1CodePage);
  }
  std::string euc;
  euc.reserve(bytes.size());
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    euc.push_back(static_cast<char>(bytes[i] | 0x80));
    euc.push_back(static_cast<char>(bytes[i + 1] | 0x80));
  }
  if (reversed) {
    for (size_t a = 0, b = euc.size() >= 2 ? euc.size() - 2 : 0; a < b; a += 2, b -= 2) {
      std::swap(euc[a], euc[b]);
      std::swap(euc[a + 1], euc[b + 1]);
    }
  }
  return platform::Decode(euc, platform::kCodePageEucJp);
}

}  // namespace mrv
