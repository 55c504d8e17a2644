// Step 1 for EPWING books (kOpEpwing): the articles of one subbook, each
// under its heading and under every further key its indexes give it, as
// CSV records of headword and meaning. The request's inPath is the book's
// folder or its CATALOGS file; its subbook names the subbook ("" the first,
// a number from 1, or a title or directory name).
#pragma once

#include <string>
#include <vector>

#include "importers/epwing_book.h"
#include "pipeline/step1.h"

namespace mrv {

Status opeEPWING(Step1Context& ctx, const Step1Request& request);

// The subbook a choice names, 0-based; a failure lists the subbooks there are.
Status FindEpwingSubbook(const std::vector<EpwingSubbook>& subbooks, const std::string& choice,
                         size_t* index);

// The headwords of an article: its heading, then each key that is not the
// heading or an earlier key written another way. Two words are the same
// when they are under NFKC and case folding (indexes keep their keys in
// full-width capitals); katakana and hiragana stay apart, as each is a key
// the book is searched by. Keys are given in their NFKC form, which turns
// the indexes' full-width letters and digits into ASCII.
std::vector<std::u16string> EpwingHeadwords(const EpwingArticle& article);

// The same for one article after another, each time in the room the last
// one left (for one thread).
class EpwingHeadwordMaker {
 public:
  // The article's headwords, valid until the next call.
  const std::vector<std::u16string>& Make(const EpwingArticle& article, size_t* count);

 private:
  void Add(std::u16string_view word);
  std::vector<std::u16string> words_, folds_;
  size_t count_ = 0;
  std::u16string key_;
};

// The warning for media left out, or "" when there were none.
std::string EpwingMediaWarning(int64_t media);

}  // namespace mrv
