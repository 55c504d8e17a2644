/*
 * Compares the head of a file with a table of fixed byte patterns and, as a separate test, looks
 * for a NUL byte near its start. Both lookups give a translated name, or an empty view when
 * nothing is found. The table is scanned in order and the first entry that matches wins.
 */
#include "importers/binary_signatures.h"

#include "platform/translation.h"

namespace mrv {
namespace {

struct Signature {
  std::string_view bytes;
  size_t offset;  // where the bytes stand
  std::string_view name;
};

using namespace std::string_view_literals;

// Signatures long enough that no text file starts with them by chance.
constexpr Signature kSignatures[] = {
    {"\x89PNG\r\n\x1A\n"sv, 0, TrNoop("PNG画像")},
    {"\xFF\xD8\xFF"sv, 0, TrNoop("JPEG画像")},
    {"GIF87a"sv, 0, TrNoop("GIF画像")},
    {"GIF89a"sv, 0, TrNoop("GIF画像")},
    {"WEBP"sv, 8, TrNoop("WebP画像")},
    {"II*\0"sv, 0, TrNoop("TIFF画像")},
    {"MM\0*"sv, 0, TrNoop("TIFF画像")},
    {"%PDF-"sv, 0, TrNoop("PDF文書")},
    {"PK\x03\x04"sv, 0, TrNoop("ZIPアーカイブ (Officeの文書やODFを含む)")},
    {"PK\x05\x06"sv, 0, TrNoop("ZIPアーカイブ")},
    {"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"sv, 0, TrNoop("Officeの旧形式の文書 (OLE複合ファイル)")},
    {"\x1F\x8B"sv, 0, TrNoop("gzip圧縮ファイル")},
    {"1AY&SY"sv, 4, TrNoop("bzip2圧縮ファイル")},  // "BZh9" and the first block's mark
    {"\xFD"
     "7zXZ\0"sv,
     0, TrNoop("xz圧縮ファイル")},
    {"7z\xBC\xAF\x27\x1C"sv, 0, TrNoop("7-Zipアーカイブ")},
    {"Rar!\x1A\x07"sv, 0, TrNoop("RARアーカイブ")},
    {"\x7F"
     "ELF"sv,
     0, TrNoop("ELF実行ファイル")},
    {"OggS"sv, 0, TrNoop("Oggファイル (音声・動画)")},
    {"ID3\x03"sv, 0, TrNoop("MP3音声")},
    {"ID3\x04"sv, 0, TrNoop("MP3音声")},
    {"\0\0\0\x18"
     "ftyp"sv,
     0, TrNoop("MP4ファイル (音声・動画)")},
    {"\0\0\0\x20"
     "ftyp"sv,
     0, TrNoop("MP4ファイル (音声・動画)")},
    {"SQLite format 3\0"sv, 0, TrNoop("SQLiteデータベース")},
};

}  // namespace

std::string_view BinarySignatureName(std::string_view head) {
  for (const Signature& s : kSignatures) {
    // The size test comes first because substr throws when its start lies past the end. The WEBP
    // entry, for example, needs 8 + 4 = 12 bytes of head; a shorter head just fails that entry.
    if (head.size() >= s.offset + s.bytes.size() &&
        head.substr(s.offset, s.bytes.size()) == s.bytes)
      return Tr(s.name.data());
  }
  return {};
}

std::string_view NulBytesName(std::string_view head) {
  // substr stops at the end of head, so a short or empty head needs no test of its own. A NUL at
  // index 65535 is found, one at 65536 is not.
  return head.substr(0, kNulWindow).find('\0') != std::string_view::npos
             ? Tr("バイナリファイル (NULバイトを含む)")
             : std::string_view();
}

}  // namespace mrv
