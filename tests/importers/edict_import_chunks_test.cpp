#include <gtest/gtest.h>

#include <random>

#include "importers/edict_import.h"
#include "platform/text_codec.h"
#include "tests/support/fake_files.h"

namespace mrv {
namespace {

// The CSV body (after the byte-order mark) that Step 1 makes of source.
std::u16string Import(int mode, const std::string& source, size_t chunkBytes, unsigned threads) {
  std::string bytes;
  platform::StringWritableFile file(&bytes);
  {
    bufferedOutput out(&file);
    CsvWriter csv(out);
    CancelFlag cancel;
    ProgressBar bar;
    ImportEDICTBytes(mode, source, cancel, bar, csv, chunkBytes, threads);
  }
  std::u16string text;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2)
    text.push_back(static_cast<char16_t>(static_cast<uint8_t>(bytes[i]) |
                                         (static_cast<uint8_t>(bytes[i + 1]) << 8)));
  return text;
}

std::string EucJp(std::u16string_view text) {
  return platform::Encode(text, platform::kCodePageEucJp).bytes;
}

TEST(EdictImportChunksTest, ChunksAndThreadsDoNotChangeTheResult) {
  // Lines of every kind, some with bytes that are not EUC-JP, cut into
  // chunks of a few bytes (so that most chunks hold one line or a part of a
  // long one) and converted on several threads.
  std::mt19937 rng(9);
  const std::string pieces[] = {EucJp(u"漢字 [かんじ] /(n) kanji/(P)/\n"),
                                EucJp(u"ｶﾅ /kana/\r\n"),
                                EucJp(u"\"q\" /\"/\n"),
                                "/x/\n",
                                "no slash\n",
                                "\n",
                                "\xA4\n",
                                "\x8F\xA1 /bad/\n",
                                std::string(3000, 'w') + " /long/\n"};
  std::string source;
  for (int i = 0; i < 400; ++i) source += pieces[rng() % std::size(pieces)];
  source += EucJp(u"末尾 /no LF/");

  const std::u16string whole = Import(kOpEdict, source, source.size() + 1, 1);
  ASSERT_FALSE(whole.empty());
  for (size_t chunk : {1u, 7u, 100u}) {
    for (unsigned threads : {1u, 3u}) {
      EXPECT_EQ(Import(kOpEdict, source, chunk, threads), whole)
          << chunk << "-byte chunks, " << threads << " threads";
    }
  }
}

}  // namespace
}  // namespace mrv
