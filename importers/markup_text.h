// Article markup as plain text, the way a reader would see it: StarDict's
// HTML (type h) and Pango markup (type g), and the references of XDXF text.
//
// - Tags are dropped; <br> gives a line break, and the start and end of a
//   block element (p, div, li, tr, h1-h6, table, ...) start a new line
//   (never more than one empty line between parts);
// - <img>, <script>, <style>, comments and the content of the last three
//   are dropped;
// - entities (&amp;, &eacute;, ...) and character references (&#233;,
//   &#xE9;) are decoded; an unknown entity stays as written;
// - HTML: white-space runs become one blank, except inside <pre>; Pango:
//   white space is kept, line feeds are line breaks.
// Line breaks come out as CR LF; blanks at line ends and the text's ends
// are trimmed.
#pragma once

#include <string>
#include <string_view>

namespace mrv {

enum class Markup { kHtml, kPango };

// UTF-8 in and out.
std::string MarkupToText(std::string_view markup, Markup kind);

// The character that the entity or character reference at text[0] ('&')
// stands for, appended to *out as UTF-8, and its length in text; 0 (and
// nothing appended) when text does not start with a known one.
size_t DecodeReference(std::string_view text, std::string* out);

// Plain text with CR LF line breaks: LF and lone CR become CR LF, blanks at
// line ends and at both ends of the text are trimmed.
std::string TextWithLineBreaks(std::string_view text);

}  // namespace mrv
