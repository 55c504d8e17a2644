#include "importers/other_sources.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <unordered_set>
#include <vector>

#include "importers/dict_data.h"
#include "importers/dictd_files.h"
#include "importers/language_codes.h"
#include "importers/markup_text.h"
#include "importers/script_language.h"
#include "importers/source_sniff.h"
#include "importers/stardict_article.h"
#include "importers/stardict_files.h"
#include "importers/text_table.h"
#include "importers/utf8_check.h"
#include "pipeline/csv_output.h"
#include "pipeline/ordered_work.h"
#include "platform/cpu_count.h"
#include "platform/text_codec.h"
#include "platform/translation.h"

namespace mrv {
namespace {

constexpr const char* kFormatNames[] = {"", "stardict", "dictd", "tab", "csv"};

// A dictionary file holds less than 2 GiB; an index or an article beyond
// these sizes is a damaged field, not data, and is never read into memory.
constexpr int64_t kMaxIndexBytes = int64_t{1} << 30;
constexpr uint64_t kMaxArticleBytes = uint64_t{64} << 20;

// A headword and where its article lies.
struct Headword {
  std::string word;
  uint64_t offset = 0;
  uint64_t size = 0;
};

// A dictionary with an index: its headwords, its article file and how an
// article becomes text.
struct IndexedSource {
  OtherFormat format = OtherFormat::kUnknown;
  std::string name;
  std::string files;
  std::vector<Headword> words;
  DictData dict;
  std::string dictPath;
  // StarDict
  std::string sametypesequence;
  std::string lang;
  // dictd
  bool utf8 = true;
  std::string basePath;
};

// |what| is a marked text (TrNoop), translated here.
Status Missing(const std::string& path, const char* what) {
  return Status::Error(StatusCode::kNotFound, Format(Tr("{1}: {2}がありません"), path, Tr(what)));
}

Status LoadStarDict(const std::string& path, IndexedSource* src) {
  const StarDictPaths paths = FindStarDictFiles(path);
  if (paths.base.empty() || !platform::FileExists(paths.ifo))
    return Missing(paths.ifo.empty() ? path : paths.ifo, TrNoop("StarDictの情報ファイル (.ifo) "));
  platform::FileBytes ifoBytes;
  Status s = platform::ReadWholeFile(paths.ifo, &ifoBytes);
  if (!s.ok()) return s;
  StarDictInfo info;
  s = ParseStarDictIfo(ifoBytes.view(), paths.ifo, &info);
  if (!s.ok()) return s;
  if (paths.idx.empty()) return Missing(paths.base + ".idx", TrNoop("索引ファイル "));
  if (paths.dict.empty())
    return Missing(paths.base + ".dict", TrNoop("記事ファイル (.dict / .dict.dz) "));

  // The index, unpacked when it is .idx.gz; its size must be the one the
  // .ifo gives, and within what a dictionary file can hold.
  if (info.idxfilesize > kMaxIndexBytes)
    return Status::Error(StatusCode::kUnsupported,
                         Format(Tr("{1}: idxfilesize {2} は大きすぎます (索引は {3} バイトまで)"),
                                paths.ifo, info.idxfilesize, kMaxIndexBytes));
  DictData idxFile;
  s = idxFile.Open(paths.idx);
  if (!s.ok()) return s;
  std::string idxBytes;
  if (idxFile.form() == DictData::Form::kPlain) {
    if (idxFile.StoredSize() != info.idxfilesize)
      return Status::Error(
          StatusCode::kCorrupt,
          Format(Tr("{1}: ファイルの大きさ {2} バイトが .ifo の idxfilesize ({3}) と違います"),
                 paths.idx, idxFile.StoredSize(), info.idxfilesize));
  } else if (idxFile.UnpackedSize() != (info.idxfilesize & 0xFFFFFFFF)) {
    return Status::Error(
        StatusCode::kCorrupt,
        Format(Tr("{1}: 展開後の大きさ {2} バイトが .ifo の idxfilesize ({3}) と違います"),
               paths.idx, idxFile.UnpackedSize(), info.idxfilesize));
  }
  s = idxFile.Read(0, static_cast<uint64_t>(info.idxfilesize), &idxBytes);
  if (!s.ok()) return s;
  std::vector<StarDictWord> words;
  s = ParseStarDictIdx(idxBytes, info.idxoffsetbits, info.wordcount, paths.idx, &words);
  if (!s.ok()) return s;
  std::string().swap(idxBytes);

  std::vector<StarDictSynonym> synonyms;
  src->files = paths.ifo + ", " + paths.idx + ", " + paths.dict;
  if (!paths.syn.empty()) {
    platform::FileBytes synBytes;
    s = platform::ReadWholeFile(paths.syn, &synBytes);
    if (!s.ok()) return s;
    s = ParseStarDictSyn(synBytes.view(), words.size(), info.synwordcount, paths.syn, &synonyms);
    if (!s.ok()) return s;
    src->files += ", " + paths.syn;
  } else if (info.synwordcount > 0) {
    return Missing(paths.base + ".syn", TrNoop("同義語ファイル "));
  }
  s = src->dict.Open(paths.dict);
  if (!s.ok()) return s;
  src->format = OtherFormat::kStarDict;
  src->name = info.bookname;
  src->sametypesequence = info.sametypesequence;
  src->lang = info.lang;
  src->dictPath = paths.dict;
  src->words.reserve(words.size() + synonyms.size());
  for (const StarDictSynonym& syn : synonyms)
    src->words.push_back({syn.word, words[syn.entry].offset, words[syn.entry].size});
  for (StarDictWord& w : words) src->words.push_back({std::move(w.word), w.offset, w.size});
  return Status::Ok();
}

Status LoadDictd(const std::string& path, IndexedSource* src) {
  const DictdPaths paths = FindDictdFiles(path);
  if (paths.base.empty() || !platform::FileExists(paths.index))
    return Missing(paths.index.empty() ? path : paths.index,
                   TrNoop("dictdの索引ファイル (.index) "));
  if (paths.dict.empty())
    return Missing(paths.base + ".dict", TrNoop("記事ファイル (.dict / .dict.dz) "));
  platform::FileBytes indexBytes;
  Status s = platform::ReadWholeFile(paths.index, &indexBytes);
  if (!s.ok()) return s;
  DictdIndex index;
  s = ParseDictdIndex(indexBytes.view(), paths.index, &index);
  if (!s.ok()) return s;
  s = src->dict.Open(paths.dict);
  if (!s.ok()) return s;
  src->format = OtherFormat::kDictd;
  src->files = paths.index + ", " + paths.dict;
  src->dictPath = paths.dict;
  src->basePath = paths.base;
  src->utf8 = index.utf8;
  for (const DictdWord& d : index.descriptions) {
    if (DictdDescriptionName(d.word) != "short") continue;
    std::string article;
    if (src->dict.Read(d.offset, d.size, &article).ok()) {
      src->name = DictdShortName(article);
      if (!src->utf8 || FirstInvalidUtf8(src->name) != std::string_view::npos)
        src->name = platform::Utf16ToUtf8(platform::Decode(src->name, 1252));
    }
  }
  src->words.reserve(index.words.size());
  for (DictdWord& w : index.words) src->words.push_back({std::move(w.word), w.offset, w.size});
  return Status::Ok();
}

Status LoadIndexed(const std::string& path, OtherFormat format, IndexedSource* src) {
  return format == OtherFormat::kStarDict ? LoadStarDict(path, src) : LoadDictd(path, src);
}

std::string ArticleAt(const IndexedSource& src, const Headword& w) {
  return Format(Tr("{1} (バイト位置 {2}, 見出し語 \"{3}\")"), src.dictPath, w.offset, w.word);
}

// The meaning and phonetic of an article's bytes.
Status ArticleText(const IndexedSource& src, const Headword& w, std::string_view bytes,
                   StarDictArticleText* text) {
  if (src.format == OtherFormat::kStarDict) {
    Status s = ConvertStarDictArticle(bytes, src.sametypesequence, text);
    if (!s.ok())
      return Status::Error(s.code(), ArticleAt(src, w) + ": " + s.message(),
                           static_cast<int64_t>(w.offset));
    return s;
  }
  *text = StarDictArticleText();
  if (src.utf8) {
    if (size_t bad = FirstInvalidUtf8(bytes); bad != std::string_view::npos)
      return Status::Error(StatusCode::kCorrupt,
                           Format(Tr("{1}: 記事の {2} バイト目がUTF-8として正しくありません"),
                                  ArticleAt(src, w), bad),
                           static_cast<int64_t>(w.offset + bad));
    text->meaning = TextWithLineBreaks(bytes);
  } else {
    text->meaning = TextWithLineBreaks(platform::Utf16ToUtf8(platform::Decode(bytes, 1252)));
  }
  return Status::Ok();
}

// Headwords in the order of their articles, a repeated pair once.
void OrderByArticle(std::vector<Headword>& words, int64_t* repeated) {
  std::sort(words.begin(), words.end(), [](const Headword& a, const Headword& b) {
    if (a.offset != b.offset) return a.offset < b.offset;
    if (a.size != b.size) return a.size < b.size;
    return a.word < b.word;
  });
  auto same = [](const Headword& a, const Headword& b) {
    return a.offset == b.offset && a.size == b.size && a.word == b.word;
  };
  auto end = std::unique(words.begin(), words.end(), same);
  *repeated = words.end() - end;
  words.erase(end, words.end());
}

// Which headwords stand in the index more than once (for other articles):
// only they can meet the same text twice.
std::vector<bool> RepeatedWords(const std::vector<Headword>& words) {
  std::vector<uint32_t> order(words.size());
  for (uint32_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(),
            [&](uint32_t a, uint32_t b) { return words[a].word < words[b].word; });
  std::vector<bool> repeated(words.size());
  for (size_t i = 1; i < order.size(); ++i) {
    if (words[order[i]].word == words[order[i - 1]].word)
      repeated[order[i]] = repeated[order[i - 1]] = true;
  }
  return repeated;
}

// The records of the headwords [from, to) of the ordered index, made on a
// worker: from starts an article. keys: per headword, the hash of its pair
// where the headword is repeated (0 elsewhere); the records are those of
// every headword, before repeated pairs are dropped. Pieces are used again
// and again, their room kept.
struct IndexedPiece {
  std::u16string records;
  std::vector<size_t> ends;  // where each headword's record ends
  std::vector<uint64_t> keys;
  int64_t skippedFields = 0;
  Status failure;
  // Room for one article at a time.
  std::string bytes;
  StarDictArticleText text;
  std::u16string word, meaning, phonetic;
};

void MakeIndexedPiece(const IndexedSource& src, DictData& dict, const std::vector<bool>& repeated,
                      size_t from, size_t to, IndexedPiece& piece) {
  piece.records.clear();
  piece.ends.clear();
  piece.keys.clear();
  piece.skippedFields = 0;
  piece.failure = Status::Ok();
  StarDictArticleText& text = piece.text;
  for (size_t i = from; i < to; ++i) {
    const Headword& w = src.words[i];
    const bool newArticle =
        i == from || w.offset != src.words[i - 1].offset || w.size != src.words[i - 1].size;
    if (newArticle) {
      if (w.size > kMaxArticleBytes) {
        piece.failure =
            Status::Error(StatusCode::kUnsupported,
                          Format(Tr("{1}: 記事の長さ {2} バイトは大きすぎます ({3} バイトまで)"),
                                 ArticleAt(src, w), w.size, kMaxArticleBytes),
                          static_cast<int64_t>(w.offset));
        return;
      }
      Status s = dict.Read(w.offset, w.size, &piece.bytes);
      if (!s.ok()) {
        piece.failure = Status::Error(
            s.code(), Format(Tr("{1} (見出し語 \"{2}\")"), s.message(), w.word), s.position());
        return;
      }
      s = ArticleText(src, w, piece.bytes, &text);
      if (!s.ok()) {
        piece.failure = s;
        return;
      }
      piece.skippedFields += text.skippedFields;
      platform::Utf8ToUtf16(text.meaning, &piece.meaning);
      platform::Utf8ToUtf16(text.phonetic, &piece.phonetic);
    }
    piece.keys.push_back(
        repeated[i] ? std::hash<std::string>()(w.word + '\0' + text.meaning + '\0' + text.phonetic)
                    : 0);
    platform::Utf8ToUtf16(w.word, &piece.word);
    AppendCsvRecord(piece.records, piece.word, piece.meaning, u"", piece.phonetic);
    piece.ends.push_back(piece.records.size());
  }
}

// A piece of the index holds about this many bytes of articles (about a
// dictzip chunk; at most kPieceWords headwords), and few pieces are made
// ahead of the writing: the memory they take stays a small part of the
// source's size. More workers than kMaxWorkers only hold more pieces in
// memory; the writing does not go faster.
constexpr uint64_t kPieceArticleBytes = 64 << 10;
constexpr size_t kPieceWords = 8192;
constexpr unsigned kMaxWorkers = 4;

// Things the workers take and give back. They are made here, on the
// writing thread: the room they take stays in this thread's heap, where
// the steps after find it again, and not in the workers' (which keep it
// for nobody once they end).
template <typename T>
class Pool {
 public:
  void Add(std::unique_ptr<T> item) {
    std::lock_guard<std::mutex> lock(mutex_);
    items_.push_back(std::move(item));
  }
  // null when none is left.
  std::unique_ptr<T> Take() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (items_.empty()) return nullptr;
    std::unique_ptr<T> item = std::move(items_.back());
    items_.pop_back();
    return item;
  }

 private:
  std::mutex mutex_;
  std::vector<std::unique_ptr<T>> items_;
};

Status WriteIndexed(Step1Context& ctx, IndexedSource& src, CsvWriter& csv,
                    OtherImportCounts* counts) {
  OrderByArticle(src.words, &counts->repeatedWords);
  // Dictionaries store some articles twice, at two offsets; a headword gets
  // such a text once.
  const std::vector<bool> repeated = RepeatedWords(src.words);
  const size_t n = src.words.size();
  std::vector<size_t> pieceEnds;
  uint64_t pieceBytes = 0;
  for (size_t i = 0, start = 0; i < n; ++i) {
    const Headword& w = src.words[i];
    if (i > 0 && (w.offset != src.words[i - 1].offset || w.size != src.words[i - 1].size)) {
      if (pieceBytes >= kPieceArticleBytes || i - start >= kPieceWords) {
        pieceEnds.push_back(i);
        start = i;
        pieceBytes = 0;
      }
      pieceBytes += std::min(w.size, kMaxArticleBytes);
    }
  }
  if (n > 0) pieceEnds.push_back(n);
  auto pieceStart = [&](size_t p) { return p == 0 ? size_t{0} : pieceEnds[p - 1]; };

  const unsigned threads = src.dict.Shareable()
                               ? static_cast<unsigned>(std::min<size_t>(
                                     {platform::UsableCpuCount(), kMaxWorkers, pieceEnds.size()}))
                               : 1;
  const size_t ahead = threads + 1;
  Pool<IndexedPiece> pieces;
  Pool<DictData> readers;
  for (size_t k = 0; k < std::min(ahead + 1, pieceEnds.size()); ++k) {
    auto piece = std::make_unique<IndexedPiece>();
    // Twice the articles' bytes in UTF-16 units is room enough for most.
    piece->records.reserve(2 * kPieceArticleBytes);
    pieces.Add(std::move(piece));
  }
  for (unsigned t = 0; t < threads && threads > 1; ++t) readers.Add(src.dict.Share());

  std::unordered_set<uint64_t> written;
  Status failure;
  RunInOrder<std::unique_ptr<IndexedPiece>>(
      pieceEnds.size(), threads, ahead,
      [&](size_t p) {
        std::unique_ptr<IndexedPiece> piece = pieces.Take();
        if (!piece) piece = std::make_unique<IndexedPiece>();
        if (ctx.cancel.IsSet()) return piece;
        std::unique_ptr<DictData> reader = readers.Take();
        MakeIndexedPiece(src, reader ? *reader : src.dict, repeated, pieceStart(p), pieceEnds[p],
                         *piece);
        if (reader) readers.Add(std::move(reader));
        return piece;
      },
      [&](size_t p, std::unique_ptr<IndexedPiece>& piece) {
        if (ctx.cancel.IsSet()) return false;
        if (!piece->failure.ok()) {
          failure = piece->failure;
          return false;
        }
        counts->skippedFields += piece->skippedFields;
        // The records of a pair seen before are left out; the others go in
        // runs.
        const std::u16string_view records(piece->records);
        size_t run = 0;
        for (size_t k = 0; k < piece->ends.size(); ++k) {
          const size_t begin = k == 0 ? 0 : piece->ends[k - 1];
          if (repeated[pieceStart(p) + k] && !written.insert(piece->keys[k]).second) {
            ++counts->repeatedWords;
            csv.output().PutText(records.substr(run, begin - run));
            run = piece->ends[k];
            continue;
          }
          ++counts->records;
        }
        csv.output().PutText(records.substr(run));
        UpdateProgressBar(ctx.bar, static_cast<int64_t>(pieceEnds[p]), static_cast<int64_t>(n));
        pieces.Add(std::move(piece));
        return true;
      });
  return failure;
}

// Reads a tab-separated or CSV source in full and gives onEntry each entry
// and the length of the source's UTF-8 text (what the entries' offsets are
// in).
Status ReadTableFile(const std::string& path, OtherFormat format,
                     const std::function<bool(TextTableEntry&, int64_t)>& onEntry,
                     TextTableCounts* counts) {
  platform::FileBytes bytes;
  Status s = platform::ReadWholeFile(path, &bytes);
  if (!s.ok()) return s;
  std::string converted;
  std::string_view text;
  s = TextTableUtf8(bytes, path, &converted, &text);
  if (!s.ok()) return s;
  const int64_t total = static_cast<int64_t>(text.size());
  return ReadTextTable(
      text, format == OtherFormat::kCsv ? TextTable::kCsv : TextTable::kTab, path,
      [&](TextTableEntry& e) { return onEntry(e, total); }, counts);
}

Status WriteText(Step1Context& ctx, const std::string& path, OtherFormat format, CsvWriter& csv,
                 OtherImportCounts* counts) {
  TextTableCounts tableCounts;
  std::u16string word, meaning;
  int64_t n = 0;
  Status s = ReadTableFile(
      path, format,
      [&](TextTableEntry& e, int64_t total) {
        if ((++n & 4095) == 0) {
          if (ctx.cancel.IsSet()) return false;
          UpdateProgressBar(ctx.bar, e.offset, total);
        }
        platform::Utf8ToUtf16(e.word, &word);
        platform::Utf8ToUtf16(e.meaning, &meaning);
        csv.WriteRecord(word, meaning);
        ++counts->records;
        return true;
      },
      &tableCounts);
  counts->skippedLines = tableCounts.skipped;
  counts->firstSkippedLine = tableCounts.firstSkipped;
  return s;
}

// A language a StarDict lang key ("en-ru", "eng-rus") declares.
void DeclaredStarDictLanguages(const std::string& lang, OtherSourceSummary* summary) {
  int32_t from = 0, to = 0;
  if (!lang.empty() && LocalesFromPair(lang, &from, &to)) {
    summary->wordLocale = from;
    summary->meaningLocale = to;
    summary->wordDeclared = summary->meaningDeclared = true;
  }
}

// FreeDict's file names (freedict-jpn-eng) and the short name
// ("Japanese-English FreeDict Dictionary").
void DeclaredDictdLanguages(const IndexedSource& src, OtherSourceSummary* summary) {
  int32_t from = 0, to = 0;
  std::string base = src.basePath.substr(src.basePath.rfind('/') + 1);
  if (base.rfind("freedict-", 0) == 0) base = base.substr(9);
  if ((base.size() == 7 && LocalesFromPair(base, &from, &to)) ||
      LocalesFromPair(src.name, &from, &to)) {
    summary->wordLocale = from;
    summary->meaningLocale = to;
    summary->wordDeclared = summary->meaningDeclared = true;
  }
}

// Guesses the languages the source does not declare from a sample: up to
// kSampleWords headwords and kSampleArticles articles, spread over the index
// (from its start when the article file can only be read as a stream).
constexpr size_t kSampleWords = 20000;
constexpr size_t kSampleArticles = 300;

void GuessLanguages(const std::vector<std::string>& words, const std::vector<std::string>& meanings,
                    OtherSourceSummary* summary) {
  if (!summary->wordDeclared) {
    ScriptTally tally;
    for (const std::string& w : words) tally.Add(w);
    summary->wordLocale = tally.GuessLocale(true);
  }
  if (!summary->meaningDeclared) {
    ScriptTally tally;
    for (const std::string& m : meanings) tally.Add(m);
    summary->meaningLocale = tally.GuessLocale(false);
  }
}

// kUnknown made the format the content shows; a failure where it shows none.
Status ResolveFormat(const std::string& path, OtherFormat* format) {
  if (*format == OtherFormat::kUnknown) *format = SniffOtherFormat(path);
  if (*format != OtherFormat::kUnknown) return Status::Ok();
  return Status::Error(
      StatusCode::kUnsupported,
      Format(Tr("{1}: StarDict・dictd・タブ区切り・CSVのどの形式でもありません"), path));
}

}  // namespace

std::optional<OtherFormat> OtherFormatFromName(std::string_view name) {
  for (int f = 1; f < static_cast<int>(std::size(kFormatNames)); ++f)
    if (name == kFormatNames[f]) return static_cast<OtherFormat>(f);
  return std::nullopt;
}

const char* OtherFormatName(OtherFormat format) { return kFormatNames[static_cast<int>(format)]; }

Status SummarizeOtherSource(const std::string& path, OtherFormat format,
                            OtherSourceSummary* summary) {
  *summary = OtherSourceSummary();
  if (Status s = ResolveFormat(path, &format); !s.ok()) return s;
  summary->format = format;
  std::vector<std::string> words, meanings;
  if (format == OtherFormat::kTab || format == OtherFormat::kCsv) {
    summary->files = path;
    TextTableCounts counts;
    Status s = ReadTableFile(
        path, format,
        [&](TextTableEntry& e, int64_t) {
          if (words.size() < kSampleWords) words.push_back(e.word);
          if (meanings.size() < kSampleArticles) meanings.push_back(e.meaning);
          return true;
        },
        &counts);
    if (!s.ok()) return s;
    summary->entries = counts.entries;
    GuessLanguages(words, meanings, summary);
    return Status::Ok();
  }
  IndexedSource src;
  Status s = LoadIndexed(path, format, &src);
  if (!s.ok()) return s;
  summary->name = src.name;
  summary->files = src.files;
  summary->entries = static_cast<int64_t>(src.words.size());
  if (format == OtherFormat::kStarDict)
    DeclaredStarDictLanguages(src.lang, summary);
  else
    DeclaredDictdLanguages(src, summary);
  const size_t n = src.words.size();
  const size_t wordStep = std::max<size_t>(1, n / kSampleWords);
  for (size_t i = 0; i < n; i += wordStep) words.push_back(src.words[i].word);
  // Articles: spread over the index, read in the order of their offsets.
  std::vector<Headword> sample;
  const size_t articleStep = std::max<size_t>(1, n / kSampleArticles);
  for (size_t i = 0; i < n; i += articleStep) sample.push_back(src.words[i]);
  std::sort(sample.begin(), sample.end(),
            [](const Headword& a, const Headword& b) { return a.offset < b.offset; });
  if (src.dict.form() == DictData::Form::kGzip) {
    // A stream reaches far articles only through all before them.
    const uint64_t reach = 4u << 20;
    sample.erase(std::remove_if(sample.begin(), sample.end(),
                                [&](const Headword& w) { return w.offset > reach; }),
                 sample.end());
  }
  std::string bytes;
  StarDictArticleText text;
  for (const Headword& w : sample) {
    if (w.size > kMaxArticleBytes || !src.dict.Read(w.offset, w.size, &bytes).ok()) continue;
    if (!ArticleText(src, w, bytes, &text).ok()) continue;
    meanings.push_back(std::move(text.meaning));
  }
  GuessLanguages(words, meanings, summary);
  return Status::Ok();
}

Status ImportOtherSource(Step1Context& ctx, const std::string& path, OtherFormat format,
                         const std::string& csvPath, OtherImportCounts* counts) {
  OtherImportCounts local;
  OtherImportCounts& c = counts ? *counts : local;
  c = OtherImportCounts();
  if (Status s = ResolveFormat(path, &format); !s.ok()) return s;
  // The source is read in full before the CSV file is touched for an
  // indexed dictionary: a broken index stops the run with nothing written.
  IndexedSource src;
  const bool indexed = format == OtherFormat::kStarDict || format == OtherFormat::kDictd;
  if (indexed) {
    Status s = LoadIndexed(path, format, &src);
    if (!s.ok()) return s;
  }
  CsvOutputFile csv;
  Status s = csv.Open(csvPath);
  if (!s.ok()) return s;
  s = indexed ? WriteIndexed(ctx, src, csv.writer(), &c)
              : WriteText(ctx, path, format, csv.writer(), &c);
  Status closed = csv.Close();
  if (!s.ok()) return s;
  return closed;
}

Status opeOtherFormat(Step1Context& ctx, const Step1Request& request) {
  OtherImportCounts counts;
  Status s = ImportOtherSource(ctx, request.inPath, static_cast<OtherFormat>(request.sourceFormat),
                               request.csvPath, &counts);
  if (s.ok() && !ctx.cancel.IsSet()) {
    if (counts.skippedLines > 0) {
      ctx.messages.Show(Format(Tr("警告: {1} 行には見出し語と訳語の区切り (タブまたはコンマ) "
                                  "がないか見出し語が空のため、変換されません (最初は {2} 行目)。"),
                               counts.skippedLines, counts.firstSkippedLine));
    }
    if (counts.skippedFields > 0) {
      ctx.messages.Show(Format(Tr("注意: 記事の中の画像・音声などの資料 {1} 個は変換されません。"),
                               counts.skippedFields));
    }
  }
  return FinishStep1(ctx, request, s);
}

}  // namespace mrv
