#include "importers/epwing_import.h"

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cctype>

#include "pipeline/csv_output.h"
#include "platform/text_codec.h"
#include "platform/translation.h"

namespace mrv {
namespace {

std::u16string Normalized(const icu::Normalizer2* normalizer, const std::u16string& text) {
  if (!normalizer) return text;
  UErrorCode status = U_ZERO_ERROR;
  icu::UnicodeString source(false, text.data(), static_cast<int32_t>(text.size()));
  icu::UnicodeString result = normalizer->normalize(source, status);
  if (U_FAILURE(status)) return text;
  return std::u16string(reinterpret_cast<const char16_t*>(result.getBuffer()),
                        static_cast<size_t>(result.length()));
}

const icu::Normalizer2* Nfkc() {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* n = icu::Normalizer2::getNFKCInstance(status);
  return U_SUCCESS(status) ? n : nullptr;
}

const icu::Normalizer2* NfkcCasefold() {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* n = icu::Normalizer2::getNFKCCasefoldInstance(status);
  return U_SUCCESS(status) ? n : nullptr;
}

std::u16string Fold(const std::u16string& word) { return Normalized(NfkcCasefold(), word); }

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

std::vector<std::u16string> EpwingHeadwords(const EpwingArticle& article) {
  std::vector<std::u16string> words;
  std::vector<std::u16string> folds;
  auto add = [&](std::u16string word) {
    if (word.empty()) return;
    std::u16string fold = Fold(word);
    if (std::find(folds.begin(), folds.end(), fold) != folds.end()) return;
    folds.push_back(std::move(fold));
    words.push_back(std::move(word));
  };
  add(article.heading);
  for (std::u16string_view key : article.keys) add(Normalized(Nfkc(), std::u16string(key)));
  return words;
}

std::string EpwingMediaWarning(int64_t media) {
  if (media <= 0) return std::string();
  return Format(Tr("注意: 書籍の中の画像と音声 {1} 個と、その説明の文字は辞書に含まれません。"),
                media);
}

Status FindEpwingSubbook(const std::vector<EpwingSubbook>& subbooks, const std::string& choice,
                         size_t* index) {
  if (choice.empty() && !subbooks.empty()) {
    *index = 0;
    return Status::Ok();
  }
  if (!choice.empty() &&
      std::all_of(choice.begin(), choice.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    if (choice.size() <= 3) {
      const size_t n = std::stoul(choice);
      if (n >= 1 && n <= subbooks.size()) {
        *index = n - 1;
        return Status::Ok();
      }
    }
  } else {
    for (size_t i = 0; i < subbooks.size(); ++i) {
      if (subbooks[i].title == choice || Lower(subbooks[i].directory) == Lower(choice)) {
        *index = i;
        return Status::Ok();
      }
    }
  }
  std::string message = Format(Tr("副本「{1}」はこの書籍にありません。書籍の副本:"), choice);
  for (size_t i = 0; i < subbooks.size(); ++i) {
    message += "\r\n" + std::to_string(i + 1) + ": " + subbooks[i].title + " (" +
               subbooks[i].directory + ")";
  }
  return Status::Error(StatusCode::kInvalidArgument, message);
}

namespace {

Status ImportEpwing(Step1Context& ctx, const Step1Request& request, int64_t* media) {
  Status s;
  std::unique_ptr<EpwingBook> book = OpenEpwingBook(request.inPath, &s);
  if (!book) return s;
  size_t index = 0;
  s = FindEpwingSubbook(book->subbooks(), request.subbook, &index);
  if (!s.ok()) return s;
  s = book->SelectSubbook(index);
  if (!s.ok()) return s;
  CsvOutputFile csv;
  s = csv.Open(request.csvPath);
  if (!s.ok()) return s;
  EpwingReadCounts counts;
  s = book->ReadArticles(
      ctx.cancel, [&](int64_t done, int64_t total) { UpdateProgressBar(ctx.bar, done, total); },
      [&](EpwingArticle& article) {
        for (const std::u16string& word : EpwingHeadwords(article))
          csv.writer().WriteRecord(word, article.text);
      },
      &counts);
  Status closed = csv.Close();
  *media = counts.media;
  return s.ok() ? closed : s;
}

}  // namespace

Status opeEPWING(Step1Context& ctx, const Step1Request& request) {
  int64_t media = 0;
  Status s = ImportEpwing(ctx, request, &media);
  const std::string warning = EpwingMediaWarning(media);
  if (s.ok() && !ctx.cancel.IsSet() && !warning.empty()) ctx.messages.Show(warning);
  return FinishStep1(ctx, request, s);
}

}  // namespace mrv
