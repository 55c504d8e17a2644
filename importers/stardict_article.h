// The text of a StarDict article as a reader sees it: the meaning from its
// text fields (one after the other, each on lines of its own) and the
// phonetic from its t and y fields (joined by ", ").
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/status.h"

namespace mrv {

struct StarDictArticleText {
  std::string meaning;  // UTF-8, CR LF line breaks
  std::string phonetic;
  int64_t skippedFields = 0;  // resource, binary and unknown fields
};

// Fails when the fields cannot be split (importers/stardict_files.h); the
// message then says where in the article.
Status ConvertStarDictArticle(std::string_view article, std::string_view sametypesequence,
                              StarDictArticleText* text);

// XDXF markup of a type x field as text, by the logical XDXF rules, the
// whole field read as one definition; references decoded.
std::string XdxfFieldText(std::string_view markup);

}  // namespace mrv
