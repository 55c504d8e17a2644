// The real StarDict and dictd dictionaries Debian ships, converted by the
// tool as a user runs it and read back through the viewer's reader. What
// they must hold is worked out by a reader written here, over zlib alone:
// every headword of the source (its synonyms and repeated index lines
// included) with the text of its article.
#include <gtest/gtest.h>
#include <zlib.h>

#include <map>
#include <set>

#include "pipeline/mrv_reader.h"
#include "platform/file_io.h"
#include "platform/text_codec.h"
#include "tests/support/text_import_support.h"
#include "tests/support/tool_run.h"

namespace mrv {
namespace {

// The whole unpacked file (gzip or plain).
std::string Unpacked(const std::string& path) {
  gzFile f = gzopen(path.c_str(), "rb");
  EXPECT_NE(f, nullptr) << path;
  std::string out;
  char buffer[1 << 16];
  int n;
  while ((n = gzread(f, buffer, sizeof buffer)) > 0) out.append(buffer, n);
  gzclose(f);
  return out;
}

uint64_t Base64(const std::string& s) {
  const std::string digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  uint64_t v = 0;
  for (char c : s) v = v * 64 + digits.find(c);
  return v;
}

std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    size_t at = s.find(sep, start);
    parts.push_back(s.substr(start, at - start));
    if (at == std::string::npos) return parts;
    start = at + 1;
  }
}

// Text without any white space: the comparison does not depend on how line
// breaks and blanks are laid out, only on which text stands where.
std::string Dense(const std::string& s) {
  std::string out;
  for (char c : s)
    if (c != ' ' && c != '\n' && c != '\r' && c != '\t') out.push_back(c);
  return out;
}

// Pango markup as its characters: tags out, the entities these files use decoded.
std::string PangoCharacters(const std::string& m) {
  std::string out;
  for (size_t i = 0; i < m.size(); ++i) {
    if (m[i] == '<') {
      i = m.find('>', i);
      continue;
    }
    if (m[i] == '&') {
      static const std::pair<const char*, char> kEntities[] = {
          {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
      bool known = false;
      for (auto [name, c] : kEntities) {
        if (m.compare(i, strlen(name), name) == 0) {
          out.push_back(c);
          i += strlen(name) - 1;
          known = true;
          break;
        }
      }
      if (known) continue;
    }
    out.push_back(m[i]);
  }
  return out;
}

using Pairs = std::set<std::pair<std::string, std::string>>;  // headword, dense text

// What a source holds: its headword and text pairs, and how many records it
// gives (one per headword and article text, white space counting).
struct Expected {
  Pairs pairs;
  size_t records = 0;
};

Expected DictdPairs(const std::string& base) {
  const std::string dict = Unpacked(base + ".dict.dz");
  const std::string index = testing::ReadFileBytes(base + ".index");
  Expected expected;
  std::set<std::pair<std::string, std::string>> raw;
  for (const std::string& line : Split(index, '\n')) {
    if (line.empty()) continue;
    std::vector<std::string> f = Split(line, '\t');
    EXPECT_GE(f.size(), 3u) << line;
    if (f[0].empty() || f[0].rfind("00-database-", 0) == 0 || f[0].rfind("00database", 0) == 0)
      continue;
    const std::string article = dict.substr(Base64(f[1]), Base64(f[2]));
    raw.insert({f[0], article});
    expected.pairs.insert({f[0], Dense(article)});
  }
  expected.records = raw.size();
  return expected;
}

Expected StarDictPairs(const std::string& base) {
  const std::string ifo = testing::ReadFileBytes(base + ".ifo");
  EXPECT_NE(ifo.find("sametypesequence=g"), std::string::npos);
  const std::string idx = testing::ReadFileBytes(base + ".idx");
  const std::string dict = Unpacked(base + ".dict.dz");
  auto be32 = [&](size_t at) {
    return (uint32_t{uint8_t(idx[at])} << 24) | (uint32_t{uint8_t(idx[at + 1])} << 16) |
           (uint32_t{uint8_t(idx[at + 2])} << 8) | uint8_t(idx[at + 3]);
  };
  Expected expected;
  std::set<std::pair<std::string, std::string>> raw;
  for (size_t pos = 0; pos < idx.size();) {
    size_t nul = idx.find('\0', pos);
    std::string word = idx.substr(pos, nul - pos);
    const std::string article = dict.substr(be32(nul + 1), be32(nul + 5));
    raw.insert({word, article});
    expected.pairs.insert({word, Dense(PangoCharacters(article))});
    pos = nul + 9;
  }
  const size_t count = std::stoul(ifo.substr(ifo.find("wordcount=") + 10));
  EXPECT_GE(count, raw.size());
  expected.records = raw.size();
  return expected;
}

class RealOtherSourcesTest : public ::testing::Test {
 protected:
  // Converts without readings (they are the reading providers' business) and
  // reads every record back.
  Pairs Converted(const std::string& source, const std::string& options = "--no-readings") {
    testing::ToolRun run =
        testing::RunTool(folder_.path(), "convert --quiet " + options + " '" + source + "' out");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    MrvFile file;
    Status s = file.Open(folder_.File("out.mrv"));
    EXPECT_TRUE(s.ok()) << s.message();
    std::vector<MrvEntry> entries;
    s = file.ReadAllEntries(&entries);
    EXPECT_TRUE(s.ok()) << s.message();
    records_ = static_cast<int64_t>(entries.size());
    Pairs pairs;
    for (const MrvEntry& e : entries)
      pairs.insert({platform::Utf16ToUtf8(e.headword), Dense(platform::Utf16ToUtf8(e.meaning))});
    return pairs;
  }

  void Check(const std::string& source, const Expected& expected) {
    Pairs got = Converted(source);
    EXPECT_EQ(records_, static_cast<int64_t>(expected.records));
    size_t missing = 0;
    for (const auto& pair : expected.pairs) {
      if (got.count(pair)) continue;
      if (++missing <= 5)
        ADD_FAILURE() << "missing: " << pair.first << " / " << pair.second.substr(0, 200);
    }
    EXPECT_EQ(missing, 0u);
    EXPECT_EQ(got.size(), expected.pairs.size());
  }

  testing::TestFolder folder_;
  int64_t records_ = 0;
};

struct RealDictionary {
  const char* base;
  bool stardict;
};

constexpr RealDictionary kDictionaries[] = {
    {"/usr/share/dictd/freedict-jpn-eng", false}, {"/usr/share/dictd/freedict-eng-jpn", false},
    {"/usr/share/dictd/freedict-deu-eng", false}, {"/usr/share/stardict/dic/czech-cizi", true},
    {"/usr/share/stardict/dic/XMLittre", true},
};

TEST_F(RealOtherSourcesTest, EveryHeadwordWithItsArticle) {
  for (const RealDictionary& d : kDictionaries) {
    const std::string base = d.base;
    SCOPED_TRACE(base);
    if (!platform::FileExists(base + ".dict.dz")) {
      ADD_FAILURE() << base << " is missing: scripts/setup.sh installs it";
      continue;
    }
    Check(base + (d.stardict ? ".ifo" : ".index"),
          d.stardict ? StarDictPairs(base) : DictdPairs(base));
    std::remove(folder_.File("out.mrv").c_str());
  }
}

// The kana lines FreeDict writes beside each kanji headword find the
// article, and so do the readings the conversion makes.
TEST_F(RealOtherSourcesTest, JapaneseHeadwordsAndReadingsAreFound) {
  const std::string index = "/usr/share/dictd/freedict-jpn-eng.index";
  if (!platform::FileExists(index)) GTEST_SKIP() << "dict-freedict-jpn-eng is not installed";
  testing::ToolRun run = testing::RunTool(folder_.path(), std::string("convert ") + index + " jpn");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.err.find("日本語"), std::string::npos) << run.err;
  for (const char* word : {"明日", "あした", "みょうにち"}) {
    testing::ToolRun lookup =
        testing::RunTool(folder_.path(), std::string("lookup jpn.mrv ") + word);
    EXPECT_EQ(lookup.exitCode, 0) << word << lookup.err;
    EXPECT_NE(lookup.out.find("tomorrow"), std::string::npos) << word << lookup.out;
  }
}

}  // namespace
}  // namespace mrv
