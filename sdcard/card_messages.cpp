/*
 * Holds the wording of the card operations and picks or fills in the variant that fits. Constants
 * marked with TrNoop keep the source text, and callers pass them to Tr when showing them. Texts
 * with values are translated as a pattern first and filled in afterwards, so a translation must
 * keep numbered places such as {1}.
 */
#include "sdcard/card_messages.h"

#include "pipeline/operation.h"
#include "platform/text_codec.h"
#include "platform/translation.h"

namespace mrv::card_messages {

const char* const kUsbWriteProtected = TrNoop(
    "USB経由でのデータ書き込みが禁止されているため\r\n"
    "このPCではこの操作は行えません。\r\n"
    "この状態は主に企業用PCで発生します。");

const char* const kCancelled = TrNoop("キャンセルされました");
const char* const kCardAccessFailed = TrNoop("SDカードにアクセスできませんでした。");
const char* const kArchiveAccessFailed =
    TrNoop("SDカード内の管理ファイルにアクセスできませんでした。");
const char* const kCleared = TrNoop("SDカードの辞書ファイルを削除しました");
const char* const kNothingToDelete = TrNoop("削除対象となるファイルは存在しません");
const char* const kReallyDelete = TrNoop("本当に削除しますか?");
const char* const kDuplicateName = TrNoop(
    "既に同名ファイルが追加されていますが、本当に追加しますか\r\n"
    "上書きではなく、重複したファイル追加となります。");
const char* const kChooseArchiveRow = TrNoop("辞書格納先管理ファイルを選択してください。");
const char* const kNoManagementFile = TrNoop(
    "携帯電話用オフライン辞書ファイルの管理ファイルがSDカード上にみつかりませんでした\r\n"
    "\r\n"
    "携帯電話のSDカードをPCのSDカードスロットかUSB接続のSDカードリーダーに\r\n"
    "接続していない場合は接続してください\r\n"
    "\r\n"
    "携帯電話上で一度もオフライン辞書の閲覧アプリを\r\n"
    "実行していない場合は、SDカードを携帯電話に戻し\r\n"
    "アプリを実行することで管理ファイルが作成されます");

// AppendFileToArchive also shows this when it cannot scan the archive or read its former bytes,
// not just when opening fails.
const char* const kOpenArchiveFailed = TrNoop("SD内ファイルを書き込み用に開けませんでした");
const char* const kWriteFailed = TrNoop("SD内ファイルへの書き込みに失敗しました");
const char* const kOpenSourceFailed = TrNoop("追加対象mrvファイルを開くのに失敗しました");
const char* const kReadSourceFailed = TrNoop("追加対象ファイルの読み込みに失敗しました");
// The limit applies to the whole record: with a name of 8 units, 8 + 2 x 8 = 24 bytes come before
// the contents, leaving 4294967295 - 24 = 4294967271 for the file.
const char* const kSourceTooLarge = TrNoop(
    "追加対象ファイルが大きすぎるため、SDカードに追加できません。\r\n"
    "(4GB未満のファイルのみ追加できます)");
// The promise about the next add rests on the note, which AppendFileToArchive leaves in place when
// cutting back fails.
const char* const kCutBackFailed = TrNoop(
    "SDカード内の管理ファイルを元に戻せませんでした。\r\n"
    "次にSDカードへ追加するときに、途中まで書き込まれた辞書ファイルが取り除かれます。");

// Call only for a tail that is not kClean, since tailRecord describes a torn or damaged record.
std::string ArchiveDamaged(const ArchiveScan& scan) {
  const ArchiveRecord& t = scan.tailRecord;
  const size_t number = scan.records.size() + 1;
  const std::string which =
      scan.tailNameKnown ? Format(Tr("{1} 番目の記録({2})"), number, platform::Utf16ToUtf8(t.name))
                         : Format(Tr("{1} 番目の記録"), number);
  const int64_t left = scan.size - t.offset;
  std::string why;
  // Must be tested first: with fewer than 8 bytes left the header itself is cut, so its lengths
  // cannot be quoted. After that, a torn record may declare 500 bytes with 300 left, and a damaged
  // one 20 bytes with a name of 10 units, which needs 28.
  if (left < kRecordHeaderSize)
    why = Format(Tr("長さの欄が途中で切れています(残り {1} バイト)"), left);
  else if (scan.tail == ArchiveTail::kTorn)
    why = Format(Tr("長さが {1} バイトとなっていますが、ファイルには残り {2} バイトしかありません"),
                 t.length, left);
  else
    why = Format(Tr("長さ {1} バイトが名前の長さ {2} 文字に足りません"), t.length, t.nameUnits);
  return Format(Tr("SDカード内の管理ファイルが壊れているため、追加できません。\r\n"
                   "{1}({2} バイト目から)の{3}。\r\n"
                   "SDカードには何も書き込んでいません。それより前の辞書ファイルは読めます。"
                   "この管理ファイルを使い続けるには全削除してください。"),
                which, t.offset, why);
}

std::string InterruptedAddRemoved(const std::string& name) {
  // A note whose header yields no name would otherwise leave empty brackets in the text.
  if (name.empty())
    return Tr(
        "前回途中で中断された辞書ファイルの追加を取り消しました。\r\n"
        "それより前の辞書ファイルはそのまま残っています。");
  return Format(Tr("前回途中で中断された辞書ファイル({1})の追加を取り消しました。\r\n"
                   "それより前の辞書ファイルはそのまま残っています。"),
                name);
}

std::string Added(const std::string& path) {
  return Format(Tr("{1} をSDカードに追加しました"), path);
}

const char* const kSelectArchiveCaption = "辞書管理ファイルの選択";

std::string SelectArchiveLabel(int op) {
  if (op == kOpClearCard)
    return Tr(
        "複数の辞書管理ファイルが検出されました。辞書を全削除する辞書管理ファイルを選択してください"
        "\r\n１つの辞書管理ファイルは１つの携帯電話アプリに対応しています\r\n"
        "複数のアプリに覚えがない場合、１つのアプリを削除・インストールを\r\n"
        "繰り返した結果のゴミかもしれません。");
  return Tr(
      "複数の辞書管理ファイルが検出されました。辞書の追加先にする辞書管理ファイルを選択してください"
      "\r\n１つの辞書管理ファイルは１つの携帯電話アプリに対応しています\r\n"
      "複数のアプリに覚えがない場合、１つのアプリを削除・インストールを\r\n"
      "繰り返した結果のゴミかもしれません。");
}

const char* const kManagementHeader = TrNoop("アプリ導入日\t携帯アプリ名\tダウンロード元URL");

std::string ConfirmFilesCaption(int op) {
  return op == kOpClearCard ? Tr("SDカードの辞書の全削除") : Tr("SDカードへ辞書の追加");
}

// Single files cannot be deleted because ClearArchive replaces the whole archive by one byte.
std::string ConfirmFilesLabel(int op) {
  if (op == kOpClearCard)
    return "選択した辞書管理ファイルには以下の辞書が格納されています。\r\n"
           "削除は全削除となります。個別にファイルを削除することはできません。";
  return "選択した辞書管理ファイルには以下の辞書が格納されています。\r\n"
         "同名ファイルを追加する場合も上書きされず追加されます。\r\n"
         "以上にご注意の上、追加ファイルを指定してください";
}

}  // namespace mrv::card_messages
