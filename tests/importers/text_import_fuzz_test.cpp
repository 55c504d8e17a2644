// Random-mutation runs of the text importers. The PDIC scans and the XDXF
// article walk skip ahead over runs of ordinary bytes; here they are checked
// against plain byte-at-a-time (character-at-a-time) readings of the same
// rules on inputs made of the bytes that matter, and every output must read
// back as well-formed CSV.
#include <gtest/gtest.h>

#include <random>

#include "importers/pdic_text_record.h"
#include "importers/pdic_text_scan.h"
#include "importers/xdxf_articles.h"
#include "importers/xdxf_header.h"
#include "importers/xdxf_utf8.h"
#include "platform/text_codec.h"
#include "tests/support/fake_files.h"
#include "tests/support/text_import_support.h"

namespace mrv {
namespace {

// The PDIC rules one byte at a time, as the format describes them.
std::string ReferencePdicScan(PDICTextLayout layout, const cachedInput& in) {
  std::string csv;
  platform::StringWritableFile file(&csv);
  {
    // The block ends the life of out before csv is returned. Nothing here flushes the buffer by
    // hand, so the block must stay.
    bufferedOutput out(&file, 4096);
    const int64_t length = in.SizeOfFile();
    PDICTextSpans s;
    // Positions count from 1, which leaves 0 in a start field free to mean that this part has not
    // begun.
    s.wordStart = 1;
    bool headwordLine = true;
    // Sets the length of the part still open, where end is the position just after it. Once a
    // sample has begun, the meaning already has its length.
    auto close = [&](int64_t end) {
      if (s.sampleStart > 0) {
        s.sampleLength = end - s.sampleStart;
      } else if (s.meaningStart > 0) {
        s.meaningLength = end - s.meaningStart;
      }
    };
    int64_t consumed = 0;
    for (;;) {
      // The last record may lack a line break. After a final break wordStart is length + 1, so no
      // extra record is written. The loop itself runs one position past the end and looks up to
      // four further, so GetByte has to accept such positions.
      if (consumed > length) {
        if (s.wordStart <= length) {
          close(length + 1);
          WritePDICTextRecord(in, 1033, 1041, out, s);
        }
        break;
      }
      const int64_t p = ++consumed;
      auto b = [&](int64_t k) { return in.GetByte(p + k); };
      const bool oneLine = layout == PDICTextLayout::kOneLine;
      // " / " splits only inside a translation; in a headword it is ordinary text.
      const bool translation = oneLine ? s.meaningStart > 0 : !headwordLine;
      if (oneLine && b(0) == ' ' && b(1) == '/' && b(2) == '/' && b(3) == '/' && b(4) == ' ') {
        // In "w /// m / s" the separator is found at p = 2, giving a headword of length 1 and a
        // meaning from 7. A later " /// " on the same line starts over: in "a /// b /// c" the
        // headword becomes "a /// b", and a sample already found is dropped.
        s.wordLength = p - s.wordStart;
        s.meaningStart = p + 5;
        s.meaningLength = s.sampleStart = s.sampleLength = 0;
        consumed = p + 4;
      } else if (translation && b(0) == ' ' && b(1) == '/' && b(2) == ' ') {
        // The last " / " wins, because each one measures the meaning anew from its start: "c / d /
        // e" gives the meaning "c / d" and the sample "e".
        s.meaningLength = p - s.meaningStart;
        s.sampleStart = p + 3;
        consumed = p + 2;
      } else if ((b(0) == '\r' && b(1) == '\n') || b(0) == '\n') {
        // A lone CR does not end a line, only CR LF or LF does.
        const int64_t lineEnd = b(0) == '\r' ? 2 : 1;
        consumed = p + lineEnd - 1;
        // In the two-line layout the first break only ends the headword; the record is written at
        // the second.
        if (!oneLine && headwordLine) {
          s.wordLength = p - s.wordStart;
          s.meaningStart = p + lineEnd;
          headwordLine = false;
        } else {
          close(p);
          WritePDICTextRecord(in, 1033, 1041, out, s);
          s = PDICTextSpans{};
          s.wordStart = p + lineEnd;
          headwordLine = true;
        }
      }
    }
  }
  return csv;
}

// The article rules one character at a time.
std::string ReferenceArticles(const std::u16string& text) {
  std::string csv;
  platform::StringWritableFile file(&csv);
  {
    bufferedOutput out(&file, 4096);
    // The empty name at the bottom keeps back() valid outside all elements. It is never popped, as
    // closing needs more than one entry.
    std::vector<std::u16string> stack{u""};
    CsvEntry e;
    size_t i = 0;
    while (i < text.size()) {
      char16_t c = text[i++];
      if (c != u'<') {
        // Only the innermost element counts. Text directly in k goes to the word, text directly in
        // ar to the meaning, and text in anything else, such as i, is dropped.
        if (stack.back() == u"k") e.word.push_back(c);
        if (stack.back() == u"ar") e.meaning.push_back(c);
        continue;
      }
      std::u16string raw;
      while (i < text.size() && text[i] != u'>') raw.push_back(text[i++]);
      // A tag without its '>' runs to the end of the text.
      if (i < text.size()) ++i;
      size_t a = raw.find_first_not_of(u' ');
      // Leading blanks are skipped and the name ends at the next one, so "< ar >" is ar. In "</
      // k>" the name is "/" alone, which does not close k.
      std::u16string name = a == std::u16string::npos ? u"" : raw.substr(a);
      name = name.substr(0, name.find(u' '));
      if (!name.empty() && name[0] == u'/') {
        // A closing tag that does not match the innermost element changes nothing. <br/> is pushed
        // as "br/" and has no closing tag, so in "m<br/>x" the x is lost.
        if (stack.size() > 1 && name.substr(1) == stack.back()) stack.pop_back();
      } else {
        stack.push_back(name);
        if (name == u"ar") e = CsvEntry{};
      }
      // The record is written even when the stack did not match, for instance with "br/" still
      // open inside the article.
      if (name == u"/ar") {
        WriteWordMeaningRecord(out, e);
        e = CsvEntry{};
      }
    }
    // An article that was never closed is handed over here. After a closed one, e is blank at this
    // point.
    WriteWordMeaningRecord(out, e);
  }
  return csv;
}

std::string RandomBytes(std::mt19937& rng, std::string_view alphabet, size_t maxLength) {
  std::uniform_int_distribution<size_t> len(0, maxLength);
  std::uniform_int_distribution<size_t> pick(0, alphabet.size() - 1);
  std::string s(len(rng), '\0');
  for (char& c : s) c = alphabet[pick(rng)];
  return s;
}

// Mutates a seed: overwrite, insert or delete a few bytes.
std::string Mutate(std::mt19937& rng, std::string s, std::string_view alphabet) {
  std::uniform_int_distribution<int> op(0, 2), count(1, 6);
  std::uniform_int_distribution<size_t> pick(0, alphabet.size() - 1);
  for (int n = count(rng); n > 0; --n) {
    // The position may equal the size, so an insertion can append; overwriting and deleting do
    // nothing there.
    size_t at = s.empty() ? 0 : std::uniform_int_distribution<size_t>(0, s.size())(rng);
    switch (op(rng)) {
      case 0:
        if (at < s.size()) s[at] = alphabet[pick(rng)];
        break;
      case 1:
        s.insert(at, 1, alphabet[pick(rng)]);
        break;
      default:
        if (at < s.size()) s.erase(at, 1);
    }
  }
  return s;
}

TEST(TextImportFuzzTest, PdicScansMatchTheByteRules) {
  // The fixed seed repeats the same inputs on every run with the same standard library, so a
  // failure can be reproduced.
  std::mt19937 rng(20240607);
  // Characters listed twice are drawn more often, which makes separators and line breaks common
  // enough to meet.
  const std::string_view alphabet = "  //\r\r\n\n\\\"ab\x82\xA0\x5C";
  const std::string seeds[] = {"w /// m / s\r\n", "a /// b /// c / d / e\r\nf", "h\r\nt / x\r\n"};
  for (int round = 0; round < 20000; ++round) {
    std::string source =
        round % 2 ? RandomBytes(rng, alphabet, 80) : Mutate(rng, seeds[round % 3], alphabet);
    cachedInput in;
    in.InitFromBytes(source);
    for (auto layout : {PDICTextLayout::kOneLine, PDICTextLayout::kTwoLine}) {
      std::string csv;
      platform::StringWritableFile file(&csv);
      {
        bufferedOutput out(&file, 4096);
        CancelFlag cancel;
        ProgressBar bar;
        ASSERT_TRUE(ScanPDICText(layout, in, 1033, 1041, cancel, bar, out));
      }
      ASSERT_EQ(csv, ReferencePdicScan(layout, in))
          << "layout " << static_cast<int>(layout) << " source "
          << ::testing::PrintToString(source);
      // Every record written reads back as one record of four fields.
      size_t lines = 0;
      // Steps by two bytes to stay on UTF-16 units. The explicit length 4 is needed because the
      // pattern contains zero bytes, and i + 3 avoids a subtraction that would wrap on an empty
      // output.
      for (size_t i = 0; i + 3 < csv.size(); i += 2)
        if (csv.compare(i, 4, "\r\0\n\0", 4) == 0) ++lines;
      // The scan writes no byte order mark of its own, so one is put in front for the reader.
      ASSERT_EQ(testing::CsvEntries("\xFF\xFE" + csv).size(), lines);
    }
  }
}

TEST(TextImportFuzzTest, XdxfArticlesMatchTheCharacterRules) {
  std::mt19937 rng(777);
  const std::string_view alphabet = "<<>>/ akr\"\n\xC3\xA9\xF0\x80";
  const std::string seeds[] = {"<ar><k>a</k>m<br/>x</ar>", "< ar ><k >b</ k></ar ><k>c</k>",
                               "<?xml?><xdxf><ar><k>w</k><i>i</i>t</ar></xdxf>"};
  for (int round = 0; round < 20000; ++round) {
    std::string source =
        round % 2 ? RandomBytes(rng, alphabet, 60) : Mutate(rng, seeds[round % 3], alphabet);
    // First pass into memory, then the walk over its result.
    std::string utf16;
    platform::StringWritableFile utf16File(&utf16);
    CancelFlag cancel;
    ProgressBar bar;
    {
      bufferedOutput out(&utf16File, 4096);
      ASSERT_FALSE(ConvertUTF8ToUTF16(source, cancel, bar, out).cancelled);
    }
    ASSERT_GE(utf16.size(), 2u);
    ASSERT_EQ(utf16.size() % 2, 0u);
    std::u16string text;
    // Starts at 2 to skip the mark, then joins the low byte and the high byte of each unit. Doing
    // this by hand keeps the reference independent of the reader under test.
    for (size_t i = 2; i + 1 < utf16.size(); i += 2)
      text.push_back(static_cast<char16_t>(static_cast<uint8_t>(utf16[i]) |
                                           (static_cast<uint8_t>(utf16[i + 1]) << 8)));
    cachedInput in;
    in.InitFromBytes(utf16);
    std::string csv;
    platform::StringWritableFile file(&csv);
    {
      bufferedOutput out(&file, 4096);
      ASSERT_TRUE(ExtractXDXFArticles(in, cancel, bar, out));
    }
    ASSERT_EQ(csv, ReferenceArticles(text)) << ::testing::PrintToString(source);
    EXPECT_EQ(bar.FillWidth(), bar.FrameWidth());
  }
}

TEST(TextImportFuzzTest, XdxfHeaderReadsOnAnyBytes) {
  std::mt19937 rng(5);
  const std::string_view alphabet = "lang_fromto\"\"=<>/full_name\xC3\xA9\xE3\x80\xFF";
  const std::string seeds[] = {"<xdxf lang_from=\"ENG\" lang_to=\"RUS\">",
                               "<full_name>N\xC3\xA9</full_name>"};
  for (int round = 0; round < 20000; ++round) {
    // Mutation happens in even rounds only, where round % 2 is always 0 and would pick the first
    // seed each time; halving first alternates between the two.
    std::string bytes =
        round % 2 ? RandomBytes(rng, alphabet, 60) : Mutate(rng, seeds[(round / 2) % 2], alphabet);
    XDXFLanguageCodes codes = ScanXDXFLanguageCodes(bytes);
    ASSERT_EQ(codes.from.find('"'), std::string::npos);
    ASSERT_EQ(codes.to.find('"'), std::string::npos);
    // Both codes together must fit into the input, whatever bytes it holds.
    ASSERT_LE(codes.from.size() + codes.to.size(), bytes.size());
    std::u16string name = GetXDXFFullNameFromBytes(bytes);
    // UTF-8 never needs fewer bytes than UTF-16 needs units: one byte gives one unit, four bytes
    // give two.
    ASSERT_LE(name.size(), bytes.size());
  }
}

}  // namespace
}  // namespace mrv
