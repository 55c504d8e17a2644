/*
 * Reads the index of a dictd dictionary and locates its files. ParseDictdIndex first searches the
 * whole index for the UTF-8 flag, then walks the lines, decoding both numbers with
 * DecodeDictdNumber and using DictdDescriptionName to part descriptions from headwords. Words come
 * out as UTF-8 whichever encoding the index has. Article bytes are not read here: offsets and
 * sizes are left for the caller to look up, and DictdShortName works on article text already
 * fetched.
 */
#include "importers/dictd_files.h"

#include "importers/companion_files.h"
#include "importers/utf8_check.h"
#include "platform/file_io.h"
#include "platform/text_codec.h"
#include "platform/translation.h"

namespace mrv {
namespace {

int Base64Digit(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

std::string Latin1ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // Latin-1 byte values equal Unicode code points, so each byte converts on its own. The cast
  // keeps bytes from 0x80 up from turning negative where char is signed.
  for (char c : text) platform::AppendUtf8(static_cast<uint8_t>(c), &out);
  return out;
}

bool EndsWith(const std::string& s, std::string_view tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

bool DecodeDictdNumber(std::string_view text, uint64_t* value) {
  if (text.empty() || text.size() > 10) return false;  // 10 digits: 60 bits
  uint64_t v = 0;
  for (char c : text) {
    int d = Base64Digit(c);
    if (d < 0) return false;
    // Each digit adds 6 bits at the low end: "BK" is 1 * 64 + 10 = 74.
    v = (v << 6) | static_cast<uint64_t>(d);
  }
  *value = v;
  return true;
}

// The word must be longer than the prefix, so a bare "00-database-" counts as an ordinary
// headword. The view returned points into word.
std::string_view DictdDescriptionName(std::string_view word) {
  for (std::string_view prefix : {"00-database-", "00database"})
    if (word.size() > prefix.size() && word.substr(0, prefix.size()) == prefix)
      return word.substr(prefix.size());
  return {};
}

std::string DictdShortName(std::string_view article) {
  auto trim = [](std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
      s.remove_suffix(1);
    return s;
  };
  std::string_view rest = article;
  while (!rest.empty()) {
    size_t lf = rest.find('\n');
    std::string_view line = trim(rest.substr(0, lf));
    rest = lf == std::string_view::npos ? std::string_view() : rest.substr(lf + 1);
    // Only the prefix is compared, so a line with the name behind the key passes too:
    // "00-database-short My Words" gives "My Words". A key alone sends the search on to the next
    // line.
    if (!DictdDescriptionName(line).empty()) {
      // "00-database-short" alone on its line, or in front of the name.
      size_t blank = line.find_first_of(" \t");
      if (blank == std::string_view::npos) continue;
      line = trim(line.substr(blank));
    }
    if (!line.empty()) return std::string(line);
  }
  return std::string();
}

Status ParseDictdIndex(std::string_view b, const std::string& name, DictdIndex* index) {
  *index = DictdIndex();
  // The flag may stand anywhere in the index (its lines are sorted); it
  // decides how every headword is read.
  for (std::string_view key : {"\n00-database-utf8\t", "\n00databaseutf8\t"}) {
    // The leading LF ties the key to the start of a line. The very first line has no LF before it,
    // so it is compared without one.
    if (b.find(key) != std::string_view::npos || b.substr(0, key.size() - 1) == key.substr(1))
      index->utf8 = true;
  }
  size_t pos = 0;
  int64_t line = 0;
  while (pos < b.size()) {
    const size_t lf = b.find('\n', pos);
    std::string_view text =
        b.substr(pos, lf == std::string_view::npos ? std::string_view::npos : lf - pos);
    const size_t lineStart = pos;
    pos = lf == std::string_view::npos ? b.size() : lf + 1;
    // Empty lines count too, so that reported line numbers match the file.
    ++line;
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    if (text.empty()) continue;
    auto fault = [&](size_t at, const std::string& what) {
      return Status::Error(
          StatusCode::kCorrupt,
          Format(Tr("{1} ({2}行目, バイト位置 {3}): {4}"), name, line, lineStart + at, what),
          static_cast<int64_t>(lineStart + at));
    };
    const size_t tab1 = text.find('\t');
    // Without a first tab tab2 becomes npos as well, so one test covers both.
    const size_t tab2 = tab1 == std::string_view::npos ? tab1 : text.find('\t', tab1 + 1);
    if (tab2 == std::string_view::npos)
      return fault(0, Tr("見出し語・位置・長さの3つの欄 (タブ区切り) がありません"));
    // A fourth field (dictd's original headword of a folded index) is not used.
    const size_t tab3 = text.find('\t', tab2 + 1);
    std::string_view word = text.substr(0, tab1);
    std::string_view offset = text.substr(tab1 + 1, tab2 - tab1 - 1);
    std::string_view length =
        text.substr(tab2 + 1, tab3 == std::string_view::npos ? tab3 : tab3 - tab2 - 1);
    DictdWord w;
    w.line = line;
    if (!DecodeDictdNumber(offset, &w.offset))
      return fault(tab1 + 1, Format(Tr("位置 \"{1}\" がbase64の数ではありません"), offset));
    if (!DecodeDictdNumber(length, &w.size))
      return fault(tab2 + 1, Format(Tr("長さ \"{1}\" がbase64の数ではありません"), length));
    if (index->utf8) {
      if (size_t bad = FirstInvalidUtf8(word); bad != std::string_view::npos)
        return fault(bad, Tr("見出し語がUTF-8として正しくありません"));
      w.word = word;
    } else {
      w.word = Latin1ToUtf8(word);
    }
    // An empty headword is dropped only after its numbers were decoded, so a malformed number on
    // such a line still fails the whole index.
    if (w.word.empty()) continue;
    if (!DictdDescriptionName(w.word).empty())
      index->descriptions.push_back(std::move(w));
    else
      index->words.push_back(std::move(w));
  }
  return Status::Ok();
}

DictdPaths FindDictdFiles(const std::string& anyPath) {
  DictdPaths paths;
  // A renamed index: its article file keeps the name without the extension.
  bool renamed = false;
  paths.base = CompanionBase(anyPath, {".index", ".dict.dz", ".dict"}, &renamed);
  paths.index = renamed ? anyPath : paths.base + ".index";
  // dict stays empty when neither file exists, and callers have to test for that.
  for (const char* ext : {".dict", ".dict.dz"}) {
    if (platform::FileExists(paths.base + ext)) {
      paths.dict = paths.base + ext;
      break;
    }
  }
  return paths;
}

}  // namespace mrv
