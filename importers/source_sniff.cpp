/*
 * Picks the conversion for a file by a chain of tests in which the first match returns.
 * SniffSourceBytes drives the chain: index files beside the path, then binary signatures, then
 * byte-order marks and NUL bytes, then text. UTF-8 and UTF-16 text ends in OfText, which weighs
 * line shapes; other 8-bit text is decoded twice and the damage compared. The answer travels in a
 * SourceSniff, and for a refused file NotASourceMessage turns its description into the message.
 * The order of tests matters, because the later ones rely on what the earlier ones have ruled out.
 */
#include "importers/source_sniff.h"

#include <algorithm>
#include <cctype>

#include "importers/dictd_files.h"
#include "importers/stardict_files.h"
#include "importers/utf8_check.h"
#include "pipeline/operation.h"
#include "platform/file_io.h"
#include "platform/text_codec.h"
#include "platform/translation.h"

namespace mrv {
namespace {

// Bytes of the start that the text tests look at.
constexpr size_t kHeadBytes = 64 * 1024;

struct Signature {
  // Offset from the start of the file. A pattern further in needs a longer head: "ustar" at 257
  // can match only when at least 262 bytes are there.
  size_t at;
  std::string_view bytes;
  // Translated when a match is reported. An entry with null here is skipped by the matching loop.
  const char* looksLike;
};

// Files that are no dictionary, by their first bytes.
constexpr Signature kNotSources[] = {
    {0, "\x89PNG\r\n\x1A\n", TrNoop("PNG画像")},
    {0, "\xFF\xD8\xFF", TrNoop("JPEG画像")},
    {0, "GIF87a", TrNoop("GIF画像")},
    {0, "GIF89a", TrNoop("GIF画像")},
    {0, "BM", nullptr},  // too short to tell alone; see below
    {0, "II*\0", TrNoop("TIFF画像")},
    {0, "MM\0*", TrNoop("TIFF画像")},
    {0, "%PDF-", TrNoop("PDF文書")},
    {0, "%!PS", TrNoop("PostScript文書")},
    {0,
     "\x7F"
     "ELF",
     TrNoop("実行ファイル (ELF)")},
    {0, "MZ", TrNoop("Windowsの実行ファイル")},
    {0, "\xCA\xFE\xBA\xBE", TrNoop("Javaのクラスファイル")},
    {0, "BZh", TrNoop("bzip2圧縮ファイル")},
    {0,
     "\xFD"
     "7zXZ\0",
     TrNoop("xz圧縮ファイル")},
    {0, "7z\xBC\xAF\x27\x1C", TrNoop("7-Zipアーカイブ")},
    {0, "Rar!\x1A\x07", TrNoop("RARアーカイブ")},
    {0, "\x28\xB5\x2F\xFD", TrNoop("zstd圧縮ファイル")},
    {0, "SQLite format 3", TrNoop("SQLiteデータベース")},
    {0, "ID3", TrNoop("MP3音声")},
    {0, "OggS", TrNoop("Ogg音声・動画")},
    {0, "fLaC", TrNoop("FLAC音声")},
    {4, "ftyp", TrNoop("MP4動画・音声")},
    {257, "ustar", TrNoop("tarアーカイブ")},
    {0, "{\\rtf", TrNoop("RTF文書")},
};

bool StartsWith(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && s.compare(0, prefix.size(), prefix) == 0;
}

// The cast to unsigned char is required: std::tolower is undefined for negative values, which the
// bytes of UTF-8 names give where char is signed.
std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool EndsWith(const std::string& s, std::string_view tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Lower-cased so that the extension tests, written with lower-case tails, also match a name such
// as DATA.CSV. A path without a slash is taken whole.
std::string NameOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return Lower(slash == std::string::npos ? path : path.substr(slash + 1));
}

// The first lines of text (at most n, the last one possibly cut), empty
// ones left out, CR removed.
std::vector<std::string_view> Lines(std::string_view text, size_t n) {
  // The views point into text, so its buffer must outlive them. As empty lines are dropped,
  // callers may use line[0] and line.back() unchecked.
  std::vector<std::string_view> lines;
  size_t pos = 0;
  // The limit n counts kept lines; blank ones do not use it up.
  while (pos < text.size() && lines.size() < n) {
    size_t lf = text.find('\n', pos);
    std::string_view line =
        text.substr(pos, lf == std::string_view::npos ? std::string_view::npos : lf - pos);
    pos = lf == std::string_view::npos ? text.size() : lf + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.empty()) lines.push_back(line);
  }
  // A line cut by the end of the head proves nothing.
  if (lines.size() > 1 && text.size() >= kHeadBytes) lines.pop_back();
  return lines;
}

// The shape is word, tab, number, tab, number; a third tab and what follows it are accepted
// unread. The value in v is thrown away, since the question is just whether both columns decode.
bool IsDictdLine(std::string_view line) {
  size_t tab1 = line.find('\t');
  if (tab1 == std::string_view::npos) return false;
  size_t tab2 = line.find('\t', tab1 + 1);
  if (tab2 == std::string_view::npos) return false;
  size_t tab3 = line.find('\t', tab2 + 1);
  uint64_t v;
  return DecodeDictdNumber(line.substr(tab1 + 1, tab2 - tab1 - 1), &v) &&
         DecodeDictdNumber(
             line.substr(tab2 + 1, tab3 == std::string_view::npos ? tab3 : tab3 - tab2 - 1), &v);
}

// One line of another shape refuses the text, unlike the 80 percent shares used for glossaries.
// The empty check is needed because all_of is true for an empty range.
bool LooksLikeDictdIndex(std::string_view text) {
  std::vector<std::string_view> lines = Lines(text, 50);
  if (lines.empty()) return false;
  return std::all_of(lines.begin(), lines.end(), IsDictdLine);
}

// The name of an .ifo proves nothing, so its first bytes must be the StarDict magic, after an
// optional UTF-8 byte-order mark. A file that cannot be read counts as a no.
bool HasStarDictIfo(const std::string& ifoPath) {
  platform::FileBytes bytes;
  if (!platform::ReadWholeFile(ifoPath, &bytes).ok()) return false;
  std::string_view b = bytes.view();
  if (StartsWith(b, "\xEF\xBB\xBF")) b.remove_prefix(3);
  return StartsWith(b, kStarDictIfoMagic);
}

// StarDict is tried before dictd. kUnknown sends SniffSourceBytes on to the file's own bytes.
OtherFormat IndexedBeside(const std::string& path) {
  StarDictPaths star = FindStarDictFiles(path);
  if (!star.base.empty() && HasStarDictIfo(star.ifo)) return OtherFormat::kStarDict;
  // A dictd index is told by its lines' shape; a glossary of three short
  // columns can have that shape too, so its article file must be there
  // (or the name say .index).
  DictdPaths dictd = FindDictdFiles(path);
  if (!dictd.base.empty() && platform::FileExists(dictd.index) &&
      (!dictd.dict.empty() || EndsWith(NameOf(path), ".index"))) {
    platform::FileBytes bytes;
    if (platform::ReadWholeFile(dictd.index, &bytes).ok() &&
        LooksLikeDictdIndex(bytes.view().substr(0, kHeadBytes)))
      return OtherFormat::kDictd;
  }
  return OtherFormat::kUnknown;
}

// A zip package by the names of its parts.
SourceSniff SniffZip(std::string_view bytes) {
  SourceSniff s;
  // In a zip, the name of an uncompressed part is directly followed by its content when no extra
  // field lies between them, so name and content are searched as one string. The spreadsheet type
  // must come before the general OpenDocument prefix further down, which matches it too.
  if (bytes.find("mimetypeapplication/vnd.oasis.opendocument.spreadsheet") !=
      std::string_view::npos) {
    s.mode = kOpExcel;
  } else if (bytes.find("xl/workbook.xml") != std::string_view::npos) {
    s.mode = kOpExcel;
  } else if (bytes.find("mimetypeapplication/epub+zip") != std::string_view::npos) {
    s.looksLike = Tr("EPUB電子書籍");
  } else if (bytes.find("word/document.xml") != std::string_view::npos) {
    s.looksLike = Tr("Word文書");
  } else if (bytes.find("ppt/presentation.xml") != std::string_view::npos) {
    s.looksLike = Tr("PowerPointプレゼンテーション");
  } else if (bytes.find("mimetypeapplication/vnd.oasis.opendocument.") != std::string_view::npos) {
    s.looksLike = Tr("OpenDocumentの文書");
  } else {
    s.looksLike = Tr("ZIPアーカイブ");
  }
  return s;
}

// A compound file (OLE2): a workbook holds a stream "Workbook" or "Book".
SourceSniff SniffCompoundFile(std::string_view bytes) {
  SourceSniff s;
  // Stream names are UTF-16LE in the file, hence a NUL after each letter. The lengths are given
  // because a string_view made from a bare pointer would end at the first NUL: 8 letters make 16
  // bytes.
  static constexpr std::string_view kWorkbook("W\0o\0r\0k\0b\0o\0o\0k\0", 16);
  // Includes the two-byte terminator, so a longer name that merely begins with "Book" does not
  // match.
  static constexpr std::string_view kBook("B\0o\0o\0k\0\0\0", 10);
  static constexpr std::string_view kWord("W\0o\0r\0d\0D\0o\0c\0u\0m\0e\0n\0t\0", 24);
  if (bytes.find(kWorkbook) != std::string_view::npos ||
      bytes.find(kBook) != std::string_view::npos)
    s.mode = kOpExcel;
  else if (bytes.find(kWord) != std::string_view::npos)
    s.looksLike = Tr("Word文書");
  else
    s.mode = kOpExcel;  // the workbook reader names what it misses
  return s;
}

// PDIC's header: a version of 1 to 6 at byte 140, a block size that is a
// multiple of 256 and a header size of at least 256 bytes.
bool LooksLikePdic(std::string_view b) {
  // The highest offset read below is 151, the high byte of the header size, so this check covers
  // the reads.
  if (b.size() < 256) return false;
  auto le16 = [&](size_t at) {
    return static_cast<int>(static_cast<uint8_t>(b[at]) | (static_cast<uint8_t>(b[at + 1]) << 8));
  };
  const int version = le16(140), block = le16(146), header = le16(150);
  return version / 255 >= 1 && version / 255 <= 6 && block > 0 && block % 256 == 0 && header >= 256;
}

bool ValidUtf8Head(std::string_view head) {
  // Excuses a fault in the last three bytes of a full head: with 65536 bytes, one at 65533 passes
  // and one at 65532 does not. A text shorter than kHeadBytes must be valid to its end.
  size_t bad = FirstInvalidUtf8(head);
  // A character cut by the end of the head does not count.
  return bad == std::string_view::npos || (head.size() >= kHeadBytes && bad + 4 > head.size());
}

// The number of U+FFFD measures how badly a decoding fits; SniffSourceBytes compares it between
// EUC-JP and Shift_JIS.
size_t Replacements(const std::u16string& text) {
  return std::count(text.begin(), text.end(), u'\uFFFD');
}

// Steps over the XML declaration, DOCTYPE and comments to the first real element, which alone
// decides. Text before a tag is ignored.
bool LooksLikeXdxf(std::string_view text) {
  size_t pos = 0;
  while (pos < text.size()) {
    size_t lt = text.find('<', pos);
    if (lt == std::string_view::npos) return false;
    std::string_view rest = text.substr(lt + 1);
    if (StartsWith(rest, "?") || StartsWith(rest, "!")) {
      size_t gt = text.find('>', lt);
      if (gt == std::string_view::npos) return false;
      pos = gt + 1;
      continue;
    }
    // The character after the name is checked so that a longer element name starting with "xdxf"
    // is refused. A text that ends right after the name is refused as well.
    return StartsWith(rest, "xdxf") && rest.size() > 4 &&
           (rest[4] == ' ' || rest[4] == '>' || rest[4] == '\n' || rest[4] == '\r' ||
            rest[4] == '\t');
  }
  return false;
}

// Matches lines such as "中國 中国 [Zhong1 guo2] /China/": a bracketed reading, then glosses closed by
// a slash at the very end.
bool LooksLikeCedictLine(std::string_view line) {
  size_t open = line.find(" [");
  size_t close = line.find("] /");
  return open != std::string_view::npos && close != std::string_view::npos && open < close &&
         line.back() == '/';
}

SourceSniff OfText(std::string_view text, const std::string& name) {
  SourceSniff s;
  // UTF-8 text has already been through this test, but decoded UTF-16 meets it here for the first
  // time.
  if (LooksLikeXdxf(text)) {
    s.mode = kOpXdxf;
    return s;
  }
  if (StartsWith(text, kStarDictIfoMagic)) {
    s.mode = kOpOtherFormat;
    s.other = OtherFormat::kStarDict;
    return s;
  }
  std::vector<std::string_view> lines = Lines(text, 200);
  size_t comments = 0, tabs = 0, commas = 0, cedict = 0, pdic1 = 0, content = 0;
  for (std::string_view line : lines) {
    // Comment lines stay out of content, so a long header does not thin the shares. One that names
    // CC-CEDICT still counts in cedict, which the header case below depends on.
    if (line[0] == '#') {
      ++comments;
      if (line.find("CC-CEDICT") != std::string_view::npos) ++cedict;
      continue;
    }
    ++content;
    if (line.find('\t') != std::string_view::npos) ++tabs;
    if (line.find(',') != std::string_view::npos) ++commas;
    if (LooksLikeCedictLine(line)) ++cedict;
    if (line.find(" /// ") != std::string_view::npos) ++pdic1;
  }
  // At least 80 percent of the content lines: of 10 lines, 8 pass and 7 do not. Without content it
  // is false, where the bare comparison 0 >= 0 would pass.
  auto most = [&](size_t n) { return content > 0 && n * 10 >= content * 8; };
  // Either the line shape or a first line naming CC-CEDICT is enough. Reading lines[0] is fine
  // here, since a comment counted means there is a line.
  if (cedict > 0 &&
      (most(cedict) || (comments > 0 && lines[0].find("CC-CEDICT") != std::string_view::npos))) {
    s.mode = kOpCedict;
    return s;
  }
  // Comes before the tab and comma tests because meanings may hold commas, and such a text would
  // otherwise pass for CSV.
  if (most(pdic1)) {
    s.mode = kOpPdic1Line;
    return s;
  }
  s.mode = kOpOtherFormat;
  const bool csvName = EndsWith(name, ".csv"), tsvName = EndsWith(name, ".tsv");
  // A .tsv or .csv name outranks the counts: a .csv full of tabs is still CSV. Without such a
  // name, mostly tabs gives tab, mostly commas gives CSV, and even a single line with a tab then
  // gives tab.
  if (tsvName || (!csvName && most(tabs)))
    s.other = OtherFormat::kTab;
  else if (csvName || most(commas))
    s.other = OtherFormat::kCsv;
  else if (tabs > 0)
    s.other = OtherFormat::kTab;
  else {
    s.mode = -1;
    s.looksLike = Tr("タブ区切りでもCSVでもないテキスト");
    s.shapelessText = true;
  }
  return s;
}

}  // namespace

SourceSniff SniffSourceBytes(std::string_view bytes, const std::string& path) {
  SourceSniff s;
  const std::string name = NameOf(path);
  // Must come before the signatures: a .dict.dz starts with the gzip bytes and would be refused as
  // a plain archive, though the index beside it makes it a dictionary.
  if (OtherFormat beside = IndexedBeside(path); beside != OtherFormat::kUnknown) {
    s.mode = kOpOtherFormat;
    s.other = beside;
    return s;
  }
  const std::string_view head = bytes.substr(0, kHeadBytes);
  // These two get the whole file instead of the head, because the names they search for can lie
  // beyond the first 64 KiB.
  if (StartsWith(head, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")) return SniffCompoundFile(bytes);
  if (StartsWith(head, "PK\x03\x04") || StartsWith(head, "PK\x05\x06")) return SniffZip(bytes);
  if (StartsWith(head, "\x1F\x8B")) {
    s.looksLike = EndsWith(name, ".dz")
                      ? Tr("dictzip圧縮ファイル (同じ名前の .ifo か .index が見つかりません)")
                      : Tr("gzip圧縮ファイル");
    return s;
  }
  for (const Signature& sig : kNotSources) {
    // The size check comes first because compare throws when the offset lies past the end of the
    // head.
    if (!sig.looksLike || head.size() < sig.at + sig.bytes.size()) continue;
    if (head.compare(sig.at, sig.bytes.size(), sig.bytes) == 0) {
      s.looksLike = Tr(sig.looksLike);
      return s;
    }
  }
  // RIFF is a container; the four bytes at offset 8 name what it holds, so 12 bytes are needed to
  // tell.
  if (StartsWith(head, "RIFF") && head.size() >= 12) {
    s.looksLike = head.substr(8, 4) == "WEBP"   ? Tr("WebP画像")
                  : head.substr(8, 4) == "WAVE" ? Tr("WAV音声")
                                                : Tr("RIFFファイル (音声・動画)");
    return s;
  }
  if (head.size() > 0 && head.size() < 4 &&
      head.find_first_not_of(" \t\r\n") == std::string_view::npos) {
    s.looksLike = Tr("空のファイル");
    return s;
  }
  if (head.empty()) {
    s.looksLike = Tr("空のファイル");
    return s;
  }
  // UTF-16 text by its byte-order mark.
  if (StartsWith(head, "\xFF\xFE") || StartsWith(head, "\xFE\xFF")) {
    const bool le = head[0] == '\xFF';
    std::u16string units;
    // Starts after the two-byte mark; an odd last byte has no partner and is dropped.
    for (size_t i = 2; i + 1 < head.size(); i += 2) {
      const uint8_t a = static_cast<uint8_t>(head[i]), b = static_cast<uint8_t>(head[i + 1]);
      units.push_back(static_cast<char16_t>(le ? a | (b << 8) : (a << 8) | b));
    }
    // PDIC's text formats are 8-bit; a UTF-16 one is refused later with its
    // own message.
    return OfText(platform::Utf16ToUtf8(units), name);
  }
  // UTF-16 has returned by now, so a NUL here means binary data. It is also demanded beside PDIC's
  // header, whose few numeric fields plain text could satisfy by chance.
  const bool hasNul = head.find('\0') != std::string_view::npos;
  if (LooksLikePdic(head) && hasNul) {
    s.mode = kOpPdic;
    return s;
  }
  if (hasNul) {
    s.looksLike = Tr("テキストではないファイル (バイナリ)");
    return s;
  }
  std::string_view text = head;
  if (StartsWith(text, "\xEF\xBB\xBF")) text.remove_prefix(3);
  // XDXF's root decides before the encoding: a stray bad byte further on is
  // the XDXF reader's to report.
  if (LooksLikeXdxf(text)) {
    s.mode = kOpXdxf;
    return s;
  }
  // UTF-8 is tried before the Japanese encodings because its byte rules are strict enough that
  // their text seldom passes. Plain ASCII also goes this way.
  if (ValidUtf8Head(text)) {
    // An HTML page is text too, but no glossary.
    std::string start = Lower(std::string(text.substr(0, 256)));
    if (start.find("<!doctype html") != std::string::npos ||
        start.find("<html") != std::string::npos) {
      s.looksLike = Tr("HTML文書");
      return s;
    }
    return OfText(text, name);
  }
  // 8-bit Japanese text: EUC-JP (EDICT) or Shift_JIS (PDIC's text formats).
  // Many EUC-JP byte pairs are Shift_JIS characters too; EDICT's lines
  // ("word [reading] /gloss/gloss/") settle it.
  const std::u16string euc = platform::Decode(text, platform::kCodePageEucJp);
  const std::u16string sjis = platform::Decode(text, 932);
  {
    std::vector<std::string_view> lines = Lines(text, 50);
    size_t slashed = std::count_if(lines.begin(), lines.end(), [](std::string_view l) {
      return l.find(" /") != std::string_view::npos && l.back() == '/' &&
             l.find(" /// ") == std::string_view::npos;
    });
    // The same 80 percent share: 40 of 50 lines. The " /// " of PDIC's one-line text was left out
    // of the count so that it does not pass for EDICT.
    const bool edictLines = !lines.empty() && slashed * 10 >= lines.size() * 8;
    // With EDICT's line shape a tie goes to EUC-JP; without it, EUC-JP has to be strictly better,
    // so a tie goes on to the Shift_JIS formats.
    if (edictLines && Replacements(euc) <= Replacements(sjis)) {
      s.mode = kOpEdict;
      return s;
    }
    if (Replacements(euc) < Replacements(sjis)) {
      s.looksLike = Tr("EUC-JPのテキスト");
      return s;
    }
  }
  std::vector<std::string_view> lines = Lines(text, 200);
  size_t oneLine = std::count_if(lines.begin(), lines.end(), [](std::string_view l) {
    return l.find(" /// ") != std::string_view::npos;
  });
  // The two-line format has no test of its own: it is what remains, even when no line was kept.
  s.mode = !lines.empty() && oneLine * 10 >= lines.size() * 8 ? kOpPdic1Line : kOpPdic2Line;
  return s;
}

SourceSniff SniffSource(const std::string& path) {
  platform::FileBytes bytes;
  if (!platform::ReadWholeFile(path, &bytes).ok()) return SourceSniff();
  return SniffSourceBytes(bytes.view(), path);
}

// The mode is checked first because other has a meaning only together with kOpOtherFormat.
OtherFormat SniffOtherFormat(const std::string& path) {
  SourceSniff s = SniffSource(path);
  return s.mode == kOpOtherFormat ? s.other : OtherFormat::kUnknown;
}

std::string NotASourceMessage(const std::string& path, const SourceSniff& sniff) {
  if (sniff.looksLike.empty())
    return Format(Tr("{1} は、変換できる辞書ファイルの形式ではありません。"), path);
  return Format(Tr("{1} は、変換できる辞書ファイルの形式ではありません ({2}のようです)。"), path,
                sniff.looksLike);
}

}  // namespace mrv
