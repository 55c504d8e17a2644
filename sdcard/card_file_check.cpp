/*
 * Decides whether a file may go onto the card by comparing its leading bytes and total size with
 * the two formats the viewer reads. CheckCardFile collects the head, IdentifyCardFile classifies
 * it, and CardFileRefusal words the answer when the kind is not the one the operation wants.
 * Contents behind the header are not examined.
 */
#include "sdcard/card_file_check.h"

#include "pipeline/operation.h"
#include "platform/translation.h"

namespace mrv {
namespace {

// The numbers docs/formats/mrv.md and docs/formats/mvf.md give.
constexpr uint32_t kMrvSignature = 100;
constexpr uint32_t kMrvIndexInterval = 200;
constexpr uint32_t kMrvIndexEntrySize = 24;
constexpr int64_t kMrvFixedPart = 36 + 65536 * 2;
constexpr uint8_t kMvfFormat = 8;
constexpr int64_t kMvfHeaderSize = 5;
constexpr int64_t kMvfHalfRecord = 18;
constexpr int64_t kMvfFullRecord = 34;

// The caller must keep offset + width inside bytes. The cast stops a byte of 0x80 or more from
// being sign-extended.
uint32_t BigEndianAt(std::string_view bytes, size_t offset, size_t width) {
  uint32_t v = 0;
  for (size_t i = 0; i < width; ++i) v = v << 8 | static_cast<uint8_t>(bytes[offset + i]);
  return v;
}

CardFileKind DictionaryKind(std::string_view head, int64_t size) {
  if (head.size() < kCardFileHeadSize) return CardFileKind::kOther;
  if (BigEndianAt(head, 0, 4) != kMrvSignature || BigEndianAt(head, 20, 4) != kMrvIndexInterval ||
      BigEndianAt(head, 24, 4) != kMrvIndexEntrySize)
    return CardFileKind::kOther;
  // Read as signed, so a count with its top bit set turns negative and is refused below.
  const int64_t records = static_cast<int32_t>(BigEndianAt(head, 28, 4));
  const int64_t headwordBlock = static_cast<int32_t>(BigEndianAt(head, 32, 4));
  if (records < 0 || headwordBlock < 0) return CardFileKind::kOther;
  // Rounds up, so a partly filled last interval has an entry too: 0 records give 0, 200 give 1,
  // 201 give 2.
  const int64_t indexEntries = (records + kMrvIndexInterval - 1) / kMrvIndexInterval;
  // With 201 records and a headword block of 1000 bytes: 131108 + 2 x 24 + 1000 = 132156. This is
  // a lower bound; a larger file still counts as a dictionary.
  const int64_t least = kMrvFixedPart + indexEntries * kMrvIndexEntrySize + headwordBlock;
  return size < least ? CardFileKind::kTruncatedDictionary : CardFileKind::kDictionary;
}

CardFileKind FontKind(std::string_view head, int64_t size) {
  if (head.size() < static_cast<size_t>(kMvfHeaderSize) ||
      static_cast<uint8_t>(head[0]) != kMvfFormat)
    return CardFileKind::kOther;
  const int64_t half = BigEndianAt(head, 1, 2);
  const int64_t full = BigEndianAt(head, 3, 2);
  if (half + full == 0) return CardFileKind::kOther;
  // Unlike a dictionary, a font must match exactly: counts of 2 and 3 need 5 + 2 x 18 + 3 x 34 =
  // 143 bytes.
  return size == kMvfHeaderSize + half * kMvfHalfRecord + full * kMvfFullRecord
             ? CardFileKind::kFont
             : CardFileKind::kFontOfWrongSize;
}

std::string FileName(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

constexpr const char* kDictionaryName = TrNoop("携帯電話用オフライン辞書ファイル(*.mrv)");
constexpr const char* kFontName = TrNoop("携帯電話用辞書フォント(*.mvf)");

}  // namespace

std::string CardFileRefusal(int op, const std::string& name, CardFileKind kind) {
  const std::string wanted = Tr(op == kOpAddFont ? kFontName : kDictionaryName);
  std::string why;
  switch (kind) {
    case CardFileKind::kTruncatedDictionary:
      why = Tr("辞書ファイルが途中で切れています(ヘッダーが示す大きさより短いファイルです)。");
      break;
    case CardFileKind::kFontOfWrongSize:
      why = Tr("フォントファイルの大きさがヘッダーの文字数と合いません(壊れたファイルです)。");
      break;
    case CardFileKind::kDictionary:
      why = Format(Tr("このファイルの内容は{1}です。"), Tr(kDictionaryName));
      break;
    case CardFileKind::kFont:
      why = Format(Tr("このファイルの内容は{1}です。"), Tr(kFontName));
      break;
    case CardFileKind::kOther:
      why = Tr("このツールで変換作成したファイルではありません。");
      break;
  }
  return Format(Tr("{1} は{2}ではないため、SDカードに追加できません。\r\n"
                   "携帯電話のアプリはこのファイルを読めません。\r\n{3}"),
                name, wanted, why);
}

// The two tests cannot both match: a dictionary starts with byte 0 (100 in four big-endian bytes),
// a font with byte 8.
CardFileKind IdentifyCardFile(std::string_view head, int64_t size) {
  CardFileKind kind = DictionaryKind(head, size);
  return kind != CardFileKind::kOther ? kind : FontKind(head, size);
}

Status CheckCardFile(int op, const std::string& path, platform::CardFiles& files) {
  std::unique_ptr<platform::SourceFile> source;
  if (!files.OpenSource(path, &source)) return Status::Ok();
  std::string head(kCardFileHeadSize, '\0');
  size_t filled = 0;
  while (filled < head.size()) {
    size_t got = 0;
    if (!source->Read(head.data() + filled, head.size() - filled, &got)) return Status::Ok();
    if (got == 0) break;
    filled += got;
  }
  // Drops the zero padding of a short file, so that missing bytes are not judged as data. A font
  // can be shorter than the head: one half record gives 5 + 18 = 23 bytes.
  head.resize(filled);
  const CardFileKind kind = IdentifyCardFile(head, source->Size());
  const CardFileKind wanted = op == kOpAddFont ? CardFileKind::kFont : CardFileKind::kDictionary;
  if (kind == wanted) return Status::Ok();
  return Status::Error(StatusCode::kUnsupported, CardFileRefusal(op, FileName(path), kind));
}

}  // namespace mrv
