// Second pass of the XDXF import: walks the UTF-16 text of the source and
// writes one CSV record per article.
//
// This is not an XML parser. Every "<" starts a tag whose name is all that
// counts (attributes are ignored, character and entity references are kept
// as written). A stack of open names decides where text goes: text whose
// innermost open element is "k" is the headword, text whose innermost open
// element is "ar" is the meaning, and all other text is dropped (names
// compare exactly, case included). A closing tag removes the top name only
// when it matches it; so after an empty-element tag such as <br/> the rest
// of that article's own text is dropped. Every "</ar>" ends an article,
// matched or not: its record is written (word and meaning with quotation
// marks doubled, line breaks as they are; nothing when the word is empty).
// Every "<ar>" starts its article afresh: headword text met outside the
// articles (the <k> of an abbreviation list, say) is not carried into it.
//
// Those are the rules of the visual format (no format attribute on the root
// element <xdxf>, or format="visual"). A root element with format="logical"
// keeps its definitions in <def> elements, which the rules above would drop:
// its articles are read by importers/xdxf_logical_article.h instead, one
// record per headword, each written at its article's "</ar>".
#pragma once

#include <cstdint>
#include <string>

#include "pipeline/buffered_output.h"
#include "pipeline/cached_input.h"
#include "pipeline/cancel_flag.h"
#include "pipeline/progress_bar.h"
#include "platform/status.h"

namespace mrv {

// Reads the name of the tag whose "<" stands just before pos (a 1-based
// byte position in UTF-16LE text) and moves pos past its ">", or to the end
// of the text when none comes. The name is what stands between "<" and ">"
// without leading and trailing blanks (U+0020 only), cut at the first blank
// left inside: "<k>" gives "k", "</ar>" "/ar", "<ar id=\"1\">" "ar",
// "<?xml ...?>" "?xml", "<br/>" "br/".
std::u16string ReadXDXFTagName(const cachedInput& text, int64_t& pos);

// Reads the UTF-16LE text (its byte-order mark included) and writes the
// articles' records to out (the byte-order mark is the caller's). The bar
// goes from half to its full width; cancel is looked at every 128 Ki code
// units. Returns false when cancelled (the pending article is not written).
struct XDXFArticleCounts {
  int64_t records = 0;
  int64_t blankMeanings = 0;   // records whose meaning is only white space
  bool logicalFormat = false;  // the root element declared format="logical"
  // A fault of the text that ended the walk early (the article it lay in is
  // not written): elements of a logical file nested more than kMaxXmlDepth
  // deep in one article.
  Status fault;
};
bool ExtractXDXFArticles(const cachedInput& text, const CancelFlag& cancel, ProgressBar& bar,
                         bufferedOutput& out, XDXFArticleCounts* counts = nullptr);

// The same from the file at utf16Path into the CSV file at csvPath (made
// from its first byte, byte-order mark included). A cancelled run returns
// OK with cancel set; a fault of the text is returned as the error.
Status ExtractXDXFArticlesFromFile(const CancelFlag& cancel, ProgressBar& bar,
                                   const std::string& utf16Path, const std::string& csvPath,
                                   XDXFArticleCounts* counts = nullptr);

}  // namespace mrv
