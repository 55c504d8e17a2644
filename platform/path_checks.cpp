/*
 * Decides whether a path the user chose can be read or newly written, and words the refusal when
 * it cannot. CheckFilePath tests the folder and the name for Shift_JIS first, then looks the path
 * up; after that an input is opened for reading, while an output is created and removed again as a
 * trial. The first step that fails ends the check, so their order decides which message the user
 * sees. The message constants hold the Japanese originals and go through Tr only when a refusal is
 * built.
 */
#include "platform/path_checks.h"

#include "platform/path_probe.h"
#include "platform/system_folders.h"
#include "platform/text_codec.h"
#include "platform/translation.h"

namespace mrv {

namespace path_messages {
const char* const kFolderNotShiftJis = TrNoop(
    "フォルダ名にShiftJISにないUnicode文字を含むフォルダの中にあるファイルは処理できません。\r\n"
    "フォルダ名が一般的な日本語の文字で構成されるフォルダにファイルをコピーしてから処理してください"
    "。");
const char* const kFileNameNotShiftJis = TrNoop(
    "ファイル名にShiftJISにないUnicode文字を含むファイルは処理できません。\r\n"
    "ファイルをコピーして、ファイル名が一般的な日本語の文字で構成されるように改名してから処理してく"
    "ださい。");
const char* const kLookupFailed = TrNoop(
    "ファイルまたはフォルダが存在しないか、扱えない状態にあります。\r\n"
    "詳細な原因が特定できませんでした。");
const char* const kNotFound = TrNoop("ファイルが存在しません。");
const char* const kInUse = TrNoop("ファイルが開けません。他のプログラムが使用中です。");
const char* const kAlreadyExists =
    TrNoop("指定されたファイルは既に存在します。存在しないファイルを指定してください。");
const char* const kNoWritePermission = TrNoop(
    "指定されたパスにはファイルの書き込み権限がありません。\r\n"
    "書き込み権限のあるフォルダのパスを指定してください");
const char* const kFolderMissing = TrNoop(
    "指定されたフォルダが存在しません。\r\n"
    "存在するフォルダのパスを指定してください");
const char* const kReadOnlyFileSystem = TrNoop(
    "指定されたフォルダは読み取り専用のファイルシステム上にあるため、ファイルを書き込めません。\r\n"
    "書き込めるフォルダのパスを指定してください");
const char* const kNameTooLong = TrNoop(
    "指定されたファイル名またはパスが長すぎます。\r\n"
    "短い名前のファイルを指定してください");
// Tr gets the text with {1} still in it, so the look-up key stays the same whatever systemText
// says.
std::string CannotCreate(const std::string& systemText) {
  return Format(Tr("指定されたパスにファイルを作成できません。\r\n({1})"), systemText);
}
}  // namespace path_messages

namespace {

// Encode's exact is false when a character has no code and also when a best-fit code decodes to
// another character, so a lookalike is refused too. Malformed UTF-8 has become U+FFFD by then and
// is judged as that character.
bool RoundTripsInShiftJis(const std::string& utf8) {
  std::u16string text = platform::Utf8ToUtf16(utf8);
  auto encoded = platform::Encode(text, platform::kSystemCodePage);
  return encoded.exact;
}

// The reason the system gave; a path whose look-up failed is refused even
// when the file could be made after all.
std::string WriteRefusal(const platform::CreateCheck& check, bool lookUpFailed) {
  using namespace path_messages;
  using platform::CreateFailure;
  switch (check.failure) {
    case CreateFailure::kNone:
      // An empty string means no refusal; CheckFilePath tests for just that.
      return lookUpFailed ? Tr(kNoWritePermission) : "";
    case CreateFailure::kNoFolder:
      return Tr(kFolderMissing);
    case CreateFailure::kNoPermission:
      return Tr(kNoWritePermission);
    case CreateFailure::kReadOnlyFileSystem:
      return Tr(kReadOnlyFileSystem);
    case CreateFailure::kNameTooLong:
      return Tr(kNameTooLong);
    case CreateFailure::kExists:
      return Tr(kAlreadyExists);
    case CreateFailure::kOther:
      break;
  }
  return CannotCreate(check.systemText);
}

}  // namespace

Status CheckFilePath(const std::string& path, bool input) {
  using namespace path_messages;
  size_t slash = path.rfind('/');
  // "/media/card/a.txt" splits into "/media/card" and "a.txt"; for "/a.txt" the folder is empty.
  std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash);
  std::string name = slash == std::string::npos ? std::string() : path.substr(slash + 1);
  if (!RoundTripsInShiftJis(folder))
    return Status::Error(StatusCode::kUnsupported, Tr(kFolderNotShiftJis));
  if (!RoundTripsInShiftJis(name))
    return Status::Error(StatusCode::kUnsupported, Tr(kFileNameNotShiftJis));

  // The messages are the same whatever the system said; the code tells it.
  auto failed = [](int err, const char* message) {
    return Status::Error(StatusCodeOfErrno(err), Tr(message));
  };
  int err = 0;
  platform::PathLookup found = platform::LookUpFile(path, &err);
  if (input) {
    if (found == platform::PathLookup::kFailed) return failed(err, kLookupFailed);
    if (found == platform::PathLookup::kNotFound)
      return Status::Error(StatusCode::kNotFound, Tr(kNotFound));
    err = platform::OpenForReadingError(path);
    return err == 0 ? Status::Ok() : failed(err, kInUse);
  }
  // Only kFound is refused here: after kFailed the trial creation still runs, because its error
  // gives a more exact reason.
  if (found == platform::PathLookup::kFound)
    return Status::Error(StatusCode::kExists, Tr(kAlreadyExists));
  const platform::CreateCheck made = platform::TryCreateAndRemove(path);
  const std::string refusal = WriteRefusal(made, found == platform::PathLookup::kFailed);
  if (refusal.empty()) return Status::Ok();
  // When the look-up failed but the trial succeeded, made.error is 0 and the look-up's errno
  // supplies the code: EACCES there gives kPermission, where passing 0 on would give kIo.
  return Status::Error(StatusCodeOfErrno(made.error ? made.error : err), refusal);
}

bool IsUtf16LeFile(const std::string& path) { return platform::StartsWithBytes(path, "\xFF\xFE"); }

bool IsUsbWriteProtected() { return platform::ReadUsbWriteProtectPolicy(); }

std::string GetDesktopFolder() { return platform::DesktopFolder(); }

}  // namespace mrv
