/*
 * Reads the parts of a StarDict dictionary: the .ifo header, the .idx word list, the .syn synonyms
 * and the fields inside an article. The header comes first, since its offset width and counts are
 * what the list parsers take as arguments and check against. The parsers work on bytes already in
 * memory, stop at the first fault and report it with its byte offset. FindStarDictFiles supplies
 * the paths by trying the known extensions on a common base name.
 */
#include "importers/stardict_files.h"

#include <charconv>

#include "importers/companion_files.h"
#include "importers/utf8_check.h"
#include "platform/file_io.h"
#include "platform/translation.h"

namespace mrv {
namespace {

std::string At(const std::string& name, uint64_t offset) {
  return Format(Tr("{1} (バイト位置 {2})"), name, offset);
}

Status Fault(const std::string& name, uint64_t offset, const std::string& what) {
  return Status::Error(StatusCode::kCorrupt, At(name, offset) + ": " + what,
                       static_cast<int64_t>(offset));
}

// Blanks around the number are allowed, nothing else: "12 " gives 12, while "12a", "-1", an empty
// value and one too large for int64_t fail. The comparison of end with the end of the text is what
// refuses trailing characters.
bool ParseCount(std::string_view text, int64_t* value) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\r')) text.remove_suffix(1);
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), *value);
  return ec == std::errc() && end == text.data() + text.size() && *value >= 0;
}

// Most significant byte first: 00 00 01 02 gives 258. The cast keeps bytes above 0x7F from being
// sign-extended. The caller must make sure that four bytes are there.
uint32_t Be32(std::string_view b, size_t at) {
  uint32_t v = 0;
  for (size_t k = 0; k < 4; ++k) v = (v << 8) | static_cast<uint8_t>(b[at + k]);
  return v;
}

uint64_t Be64(std::string_view b, size_t at) {
  return (uint64_t{Be32(b, at)} << 32) | Be32(b, at + 4);
}

bool EndsWith(const std::string& s, std::string_view tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

Status ParseStarDictIfo(std::string_view text, const std::string& name, StarDictInfo* info) {
  *info = StarDictInfo();
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  size_t pos = 0;
  int64_t lineNumber = 0;
  // The bits are kept as text and judged after the loop, because whether 64 is allowed depends on
  // the version, which may stand on a later line.
  bool haveBits = false;
  std::string bits;
  while (pos < text.size()) {
    size_t lf = text.find('\n', pos);
    std::string_view line =
        text.substr(pos, lf == std::string_view::npos ? std::string_view::npos : lf - pos);
    const size_t lineStart = pos;
    pos = lf == std::string_view::npos ? text.size() : lf + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (++lineNumber == 1) {
      if (line != kStarDictIfoMagic)
        return Fault(name, 0, Tr("1行目が \"StarDict's dict ifo file\" ではありません"));
      continue;
    }
    size_t eq = line.find('=');
    // Lines without an equals sign are passed over, and so are unknown keys further down. The
    // split is at the first one, so a value may contain others.
    if (eq == std::string_view::npos) continue;
    std::string_view key = line.substr(0, eq), value = line.substr(eq + 1);
    auto count = [&](int64_t* target) -> Status {
      if (!ParseCount(value, target))
        return Fault(
            name, lineStart,
            Format(Tr("{1}行目: {2} の値 \"{3}\" が数ではありません"), lineNumber, key, value));
      return Status::Ok();
    };
    Status s;
    if (key == "version")
      info->version = value;
    else if (key == "bookname")
      info->bookname = value;
    else if (key == "sametypesequence")
      info->sametypesequence = value;
    else if (key == "lang")
      info->lang = value;
    else if (key == "wordcount")
      s = count(&info->wordcount);
    else if (key == "synwordcount")
      s = count(&info->synwordcount);
    else if (key == "idxfilesize")
      s = count(&info->idxfilesize);
    else if (key == "idxoffsetbits") {
      haveBits = true;
      bits = value;
    }
    if (!s.ok()) return s;
  }
  if (lineNumber == 0) return Fault(name, 0, Tr("ファイルが空です"));
  if (info->version != "2.4.2" && info->version != "3.0.0")
    return Fault(name, 0,
                 Format(Tr("版 \"{1}\" のStarDict辞書は読めません (2.4.2 と 3.0.0 を読めます)"),
                        info->version));
  // ParseCount refuses negative numbers, so a count below zero here was not set by a line of the
  // file. synwordcount has no such check and may be absent.
  if (info->wordcount < 0) return Fault(name, 0, Tr("wordcount がありません"));
  if (info->idxfilesize < 0) return Fault(name, 0, Tr("idxfilesize がありません"));
  if (haveBits) {
    if (bits == "64" && info->version == "3.0.0")
      info->idxoffsetbits = 64;
    else if (bits != "32")
      return Fault(
          name, 0,
          Format(Tr("idxoffsetbits={1} は読めません (32、版3.0.0では64も読めます)"), bits));
  }
  return Status::Ok();
}

Status ParseStarDictIdx(std::string_view b, int offsetBits, int64_t wordcount,
                        const std::string& name, std::vector<StarDictWord>* words) {
  words->clear();
  // The bytes after a word's NUL: an offset of 8 or 4 bytes, then a 4-byte size.
  const size_t tail = offsetBits == 64 ? 12 : 8;
  // Each entry takes at least its NUL and tail; a wordcount the file cannot
  // hold is refused before anything is reserved.
  if (wordcount > static_cast<int64_t>(b.size() / (tail + 1)) + 1)
    return Fault(name, 0,
                 Format(Tr("wordcount {1} の見出し語は{2} バイトのファイルに収まりません"),
                        wordcount, b.size()));
  // wordcount must not be negative, as the cast would turn it into a huge size. The check above
  // bounds it from the other side: 90 bytes with 32-bit offsets allow at most 90 / 9 + 1 = 11
  // words.
  words->reserve(static_cast<size_t>(wordcount));
  size_t pos = 0;
  while (pos < b.size()) {
    const size_t nul = b.find('\0', pos);
    // This has to pass before the numbers are read, as Be32 and Be64 check no bounds themselves.
    if (nul == std::string_view::npos || nul + 1 + tail > b.size())
      return Fault(name, pos,
                   Format(Tr("{1}番目の見出し語が途中で切れています"), words->size() + 1));
    std::string_view word = b.substr(pos, nul - pos);
    if (size_t bad = FirstInvalidUtf8(word); bad != std::string_view::npos)
      return Fault(name, pos + bad,
                   Format(Tr("{1}番目の見出し語がUTF-8として正しくありません"), words->size() + 1));
    StarDictWord w;
    w.word = word;
    w.offset = offsetBits == 64 ? Be64(b, nul + 1) : Be32(b, nul + 1);
    // The size is the last four bytes of the tail: at nul + 5 with 32-bit offsets, at nul + 9 with
    // 64-bit ones.
    w.size = Be32(b, nul + 1 + tail - 4);
    words->push_back(std::move(w));
    pos = nul + 1 + tail;
  }
  // The loop runs to the end of the bytes and not to wordcount, so both too few and too many
  // entries are noticed here.
  if (static_cast<int64_t>(words->size()) != wordcount)
    return Fault(name, b.size(),
                 Format(Tr("見出し語が {1} 個あります (.ifo の wordcount は {2})"), words->size(),
                        wordcount));
  return Status::Ok();
}

Status ParseStarDictSyn(std::string_view b, size_t idxCount, int64_t synwordcount,
                        const std::string& name, std::vector<StarDictSynonym>* synonyms) {
  synonyms->clear();
  size_t pos = 0;
  while (pos < b.size()) {
    const size_t nul = b.find('\0', pos);
    // An entry needs its NUL and the four bytes of the word number after it.
    if (nul == std::string_view::npos || nul + 5 > b.size())
      return Fault(name, pos,
                   Format(Tr("{1}番目の同義語が途中で切れています"), synonyms->size() + 1));
    std::string_view word = b.substr(pos, nul - pos);
    if (size_t bad = FirstInvalidUtf8(word); bad != std::string_view::npos)
      return Fault(
          name, pos + bad,
          Format(Tr("{1}番目の同義語がUTF-8として正しくありません"), synonyms->size() + 1));
    const uint32_t entry = Be32(b, nul + 1);
    // Word numbers count from 0, so with 3 words 2 is the last valid one. Refusing the rest here
    // lets the stored number index the word list.
    if (entry >= idxCount)
      return Fault(
          name, nul + 1,
          Format(Tr("同義語 \"{1}\" の見出し語番号 {2} が見出し語の数 ({3}) を超えています"), word,
                 entry, idxCount));
    synonyms->push_back({std::string(word), entry});
    pos = nul + 5;
  }
  // A synwordcount of 0 or less switches the comparison off, so an .ifo that does not give the
  // number is accepted.
  if (synwordcount > 0 && static_cast<int64_t>(synonyms->size()) != synwordcount)
    return Fault(name, b.size(),
                 Format(Tr("同義語が {1} 個あります (.ifo の synwordcount は {2})"),
                        synonyms->size(), synwordcount));
  return Status::Ok();
}

Status SplitStarDictArticle(std::string_view a, std::string_view sametypesequence,
                            std::vector<StarDictField>* fields) {
  fields->clear();
  auto fault = [&](size_t at, const std::string& what) {
    return Status::Error(StatusCode::kCorrupt, Format(Tr("記事の {1} バイト目: {2}"), at, what),
                         static_cast<int64_t>(at));
  };
  // Reads one field of `type` at pos; `last` runs to the end.
  auto field = [&](char type, size_t& pos, bool last) -> Status {
    // Upper-case types carry a 4-byte size before their data; the others end at a NUL.
    const bool sized = type >= 'A' && type <= 'Z';
    // The last field of a sametypesequence has neither size nor NUL and takes what remains. With
    // "tm", the bytes "abc", NUL, "def" give t "abc" and m "def".
    if (last) {
      fields->push_back({type, a.substr(pos)});
      pos = a.size();
      return Status::Ok();
    }
    if (sized) {
      if (pos + 4 > a.size())
        return fault(pos,
                     Format(Tr("種類 {1} の大きさが途中で切れています"), std::string(1, type)));
      const uint32_t size = Be32(a, pos);
      // Written as a subtraction so that a huge size cannot overflow the sum; the check above
      // ensures that the right side does not go below zero.
      if (size > a.size() - pos - 4)
        return fault(pos, Format(Tr("種類 {1} の大きさ {2} が記事を超えています"),
                                 std::string(1, type), size));
      fields->push_back({type, a.substr(pos + 4, size)});
      pos += 4 + size;
    } else {
      const size_t nul = a.find('\0', pos);
      // Without a NUL the field runs to the end of the article, which is no fault.
      const size_t end = nul == std::string_view::npos ? a.size() : nul;
      fields->push_back({type, a.substr(pos, end - pos)});
      pos = nul == std::string_view::npos ? a.size() : nul + 1;
    }
    return Status::Ok();
  };
  size_t pos = 0;
  if (!sametypesequence.empty()) {
    for (size_t i = 0; i < sametypesequence.size(); ++i) {
      Status s = field(sametypesequence[i], pos, i + 1 == sametypesequence.size());
      if (!s.ok()) return s;
    }
    return Status::Ok();
  }
  while (pos < a.size()) {
    // Without a sametypesequence each field brings its own type letter. The last one is treated
    // like the others, so an upper-case type still needs its size there.
    const char type = a[pos++];
    Status s = field(type, pos, false);
    if (!s.ok()) return s;
  }
  return Status::Ok();
}

StarDictPaths FindStarDictFiles(const std::string& anyPath) {
  StarDictPaths paths;
  // A renamed .ifo: its companions keep the name without its extension.
  bool renamed = false;
  paths.base = CompanionBase(
      anyPath, {".ifo", ".idx.gz", ".idx", ".dict.dz", ".dict", ".syn.dz", ".syn"}, &renamed);
  // The .ifo path is formed without looking whether the file exists, unlike the others, which are
  // empty when nothing is found. IndexedBeside therefore opens it and checks its magic.
  paths.ifo = renamed ? anyPath : paths.base + ".ifo";
  auto first = [&](std::initializer_list<const char*> exts) {
    for (const char* ext : exts)
      if (platform::FileExists(paths.base + ext)) return paths.base + ext;
    return std::string();
  };
  // The plain file is preferred when a compressed one lies beside it.
  paths.idx = first({".idx", ".idx.gz"});
  paths.dict = first({".dict", ".dict.dz"});
  paths.syn = first({".syn"});
  return paths;
}

}  // namespace mrv
