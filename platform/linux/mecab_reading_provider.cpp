// Hiragana readings for "MSIME.Japan" from MeCab with the IPA dictionary.
// The dictionary is loaded (memory-mapped) once per process; a session is a
// tagger and a lattice on it, so making one costs next to nothing and sessions on other
// threads parse in parallel.
#include <sys/stat.h>

#include <memory>
#include <string>

#include "platform/japanese_reading.h"
#include "platform/reading_provider.h"
#include "platform/text_codec.h"

#ifdef MRV_HAVE_MECAB
#include <mecab.h>
#endif

namespace mrv::platform {

#ifdef MRV_HAVE_MECAB
namespace {

// The UTF-8 build of the IPA dictionary; the system default may be another
// dictionary or another encoding.
constexpr const char* kDictionaryFolders[] = {
    "/var/lib/mecab/dic/ipadic-utf8",
    "/usr/lib/x86_64-linux-gnu/mecab/dic/ipadic-utf8",
    "/usr/lib/mecab/dic/ipadic-utf8",
};

bool HasFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsUtf8Charset(const char* charset) {
  std::string c = charset ? charset : "";
  for (char& ch : c) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return c == "utf-8" || c == "utf8";
}

// The reading field of an IPA dictionary feature, "" when it has none.
std::string ReadingField(const char* feature) {
  // 品詞,細分類1,細分類2,細分類3,活用型,活用形,原形,読み,発音
  int field = 0;
  const char* start = feature;
  for (const char* p = feature;; ++p) {
    if (*p == ',' || *p == '\0') {
      if (field == 7) {
        std::string value(start, p - start);
        return value == "*" ? std::string() : value;
      }
      if (*p == '\0') return std::string();
      ++field;
      start = p + 1;
    }
  }
}

class MecabSession : public ReadingSession {
 public:
  MecabSession(MeCab::Tagger* tagger, MeCab::Lattice* lattice)
      : tagger_(tagger), lattice_(lattice) {}

  std::u16string Reading(std::u16string_view text) override {
    if (text.empty()) return std::u16string();
    std::string sentence = Utf16ToUtf8(KanaForOldSpellings(text));
    lattice_->set_request_type(MECAB_ONE_BEST);
    lattice_->set_sentence(sentence.c_str(), sentence.size());
    if (!tagger_->parse(lattice_.get())) return std::u16string();
    std::vector<Morpheme> morphemes = Morphemes();
    if (HasPersonalName(morphemes)) {
      // A headword is seldom a person's name, but the dictionary's names
      // often win the analysis (金 キム, 大西洋 おおにし ひろし). Take the
      // best analysis without one among the next few.
      lattice_->set_request_type(MECAB_NBEST);
      lattice_->set_sentence(sentence.c_str(), sentence.size());
      if (tagger_->parse(lattice_.get())) {
        for (int n = 0; n < kAlternatives && lattice_->next(); ++n) {
          std::vector<Morpheme> other = Morphemes();
          if (!HasPersonalName(other)) {
            morphemes = std::move(other);
            break;
          }
        }
      }
    }
    return JoinJapaneseReading(morphemes);
  }

 private:
  static constexpr int kAlternatives = 8;

  static bool HasPersonalName(const std::vector<Morpheme>& morphemes) {
    for (const Morpheme& m : morphemes) {
      if (m.feature.rfind("名詞,固有名詞,人名", 0) == 0) return true;
    }
    return false;
  }

  std::vector<Morpheme> Morphemes() const {
    std::vector<Morpheme> morphemes;
    for (const MeCab::Node* node = lattice_->bos_node(); node; node = node->next) {
      if (node->stat == MECAB_BOS_NODE || node->stat == MECAB_EOS_NODE) continue;
      Morpheme m;
      // MeCab skips blanks; they belong to the reading all the same.
      m.space = Utf8ToUtf16(std::string_view(node->surface - (node->rlength - node->length),
                                             node->rlength - node->length));
      m.surface = Utf8ToUtf16(std::string_view(node->surface, node->length));
      m.reading = Utf8ToUtf16(ReadingField(node->feature));
      m.feature = node->feature;
      morphemes.push_back(std::move(m));
    }
    return morphemes;
  }

  std::unique_ptr<MeCab::Tagger> tagger_;
  std::unique_ptr<MeCab::Lattice> lattice_;
};

class MecabProvider : public ReadingProvider {
 public:
  explicit MecabProvider(MeCab::Model* model) : model_(model) {}

  bool SessionsRunConcurrently() const override { return true; }

  std::unique_ptr<ReadingSession> OpenSession() override {
    std::unique_ptr<MeCab::Tagger> tagger(model_->createTagger());
    std::unique_ptr<MeCab::Lattice> lattice(model_->createLattice());
    if (!tagger || !lattice) return nullptr;
    return std::make_unique<MecabSession>(tagger.release(), lattice.release());
  }

 private:
  std::unique_ptr<MeCab::Model> model_;
};

}  // namespace

ReadingProvider* MakeJapaneseReadingProvider() {
  for (const char* folder : kDictionaryFolders) {
    if (!HasFile(std::string(folder) + "/sys.dic")) continue;
    std::string arg = std::string("-d ") + folder;
    std::unique_ptr<MeCab::Model> model(MeCab::createModel(arg.c_str()));
    if (!model) continue;
    const MeCab::DictionaryInfo* info = model->dictionary_info();
    if (!info || !IsUtf8Charset(info->charset)) continue;
    return new MecabProvider(model.release());
  }
  return nullptr;
}

#else

ReadingProvider* MakeJapaneseReadingProvider() { return nullptr; }

#endif

}  // namespace mrv::platform
