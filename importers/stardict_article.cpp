/*
 * Turns the raw bytes of a StarDict article into a meaning and a phonetic text.
 * ConvertStarDictArticle has the fields split, repairs their UTF-8, converts each by its type
 * letter and joins the results in field order. XDXF fields go through XdxfFieldText, a small tag
 * scanner that feeds a LogicalArticle.
 */
#include "importers/stardict_article.h"

#include <vector>

#include "importers/markup_text.h"
#include "importers/stardict_files.h"
#include "importers/utf8_check.h"
#include "importers/xdxf_logical_article.h"
#include "platform/text_codec.h"

namespace mrv {
namespace {

// Text fields that are not UTF-8 (type l is in the writer's locale) are
// kept as far as they are: each bad byte becomes U+FFFD.
// Most are: they are read where they lie, and only the others are copied
// into repaired.
std::string_view WellFormed(std::string_view text, std::string& repaired) {
  // The result points either into text or into repaired, so it is valid just until repaired is
  // next written. ConvertStarDictArticle can share one buffer because each field is converted
  // before the next is read.
  if (FirstInvalidUtf8(text) == std::string_view::npos) return text;
  repaired = platform::Utf16ToUtf8(platform::Utf8ToUtf16(text));
  return repaired;
}

std::u16string DecodedText(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    if (text[i] == '&') {
      // A result of 0 means no reference starts here, and the ampersand is then kept as an
      // ordinary character.
      if (size_t n = DecodeReference(text.substr(i), &out)) {
        i += n;
        continue;
      }
    }
    out.push_back(text[i++]);
  }
  return platform::Utf8ToUtf16(out);
}

void AppendPart(std::string& into, std::string&& part, std::string_view separator) {
  // An empty part adds no separator: "a", "" and "b" joined by ", " give "a, b".
  if (part.empty()) return;
  if (into.empty()) {
    into = std::move(part);
    return;
  }
  into.append(separator);
  into.append(part);
}

}  // namespace

std::string XdxfFieldText(std::string_view m) {
  LogicalArticle article;
  article.Open(u"def", false);
  size_t i = 0;
  while (i < m.size()) {
    if (m[i] != '<') {
      size_t lt = m.find('<', i);
      if (lt == std::string_view::npos) lt = m.size();
      // References are decoded after the run is cut out, so a decoded less-than sign is not taken
      // for the start of a tag.
      article.Text(DecodedText(m.substr(i, lt - i)));
      i = lt;
      continue;
    }
    size_t gt = m.find('>', i);
    // A tag that is not closed ends the scan; what was read before it is kept.
    if (gt == std::string_view::npos) break;
    std::string_view tag = m.substr(i + 1, gt - i - 1);
    i = gt + 1;
    if (tag.empty() || tag[0] == '!' || tag[0] == '?') continue;
    const bool closing = tag[0] == '/';
    if (closing) tag.remove_prefix(1);
    const bool empty = !tag.empty() && tag.back() == '/';
    if (empty) tag.remove_suffix(1);
    // Attributes are cut off here; without a blank, end is npos and the whole tag is the name.
    size_t end = tag.find_first_of(" \t\r\n");
    std::u16string name = platform::Utf8ToUtf16(tag.substr(0, end));
    if (closing)
      article.Close(name);
    else
      article.Open(name, empty);
  }
  article.Close(u"def");
  return TextWithLineBreaks(platform::Utf16ToUtf8(article.Finish().meaning));
}

Status ConvertStarDictArticle(std::string_view article, std::string_view sametypesequence,
                              StarDictArticleText* text) {
  *text = StarDictArticleText();
  std::vector<StarDictField> fields;
  Status s = SplitStarDictArticle(article, sametypesequence, &fields);
  // The text was reset above, so a failed split leaves it empty.
  if (!s.ok()) return s;
  std::string repaired;
  for (const StarDictField& f : fields) {
    switch (f.type) {
      case 'm':
      case 'l':
      case 'w':
        AppendPart(text->meaning, TextWithLineBreaks(WellFormed(f.data, repaired)), "\r\n");
        break;
      case 'k':
      case 'h':
        AppendPart(text->meaning, MarkupToText(WellFormed(f.data, repaired), Markup::kHtml),
                   "\r\n");
        break;
      case 'g':
        AppendPart(text->meaning, MarkupToText(WellFormed(f.data, repaired), Markup::kPango),
                   "\r\n");
        break;
      case 'x':
        AppendPart(text->meaning, XdxfFieldText(WellFormed(f.data, repaired)), "\r\n");
        break;
      case 't':
      case 'y':
        AppendPart(text->phonetic, TextWithLineBreaks(WellFormed(f.data, repaired)), ", ");
        break;
      default:
        ++text->skippedFields;
        break;
    }
  }
  return Status::Ok();
}

}  // namespace mrv
