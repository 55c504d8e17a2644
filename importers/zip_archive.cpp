/*
 * Opens zip archives through libzip and hands out their unpacked parts. OpenFile and OpenBytes
 * each make a ZipArchive that owns the libzip handle until it is destroyed. Stream looks a part
 * up, opens it and runs either StreamHere or StreamAhead, which count the inflated bytes against
 * the limit before passing each piece on; Read is a Stream that collects the pieces. Failures of
 * libzip become a Status made of a kind from CodeOfZipError and a translated message from
 * OpenFailure or PartFailure.
 */
#include "importers/zip_archive.h"

#include <zip.h>

#include <fstream>
#include <thread>
#include <vector>

#include "importers/ahead_ring.h"
#include "platform/cpu_count.h"
#include "platform/translation.h"

namespace mrv {
namespace {

// The kind of a libzip failure: what it cannot read is unsupported, what the
// system refused is the system's, the rest is a broken archive.
StatusCode CodeOfZipError(int code) {
  // Codes not listed count as corrupt, so a new libzip code that is not about damage needs a case
  // of its own.
  switch (code) {
    case ZIP_ER_COMPNOTSUPP:
    case ZIP_ER_ENCRNOTSUPP:
    case ZIP_ER_NOPASSWD:
    case ZIP_ER_NOZIP:
      return StatusCode::kUnsupported;
    case ZIP_ER_NOENT:
      return StatusCode::kNotFound;
    case ZIP_ER_OPEN:
    case ZIP_ER_READ:
    case ZIP_ER_MEMORY:
      return StatusCode::kIo;
    default:
      return StatusCode::kCorrupt;
  }
}

std::string OpenFailure(zip_error_t* error) {
  switch (zip_error_code_zip(error)) {
    case ZIP_ER_NOZIP:
      return Tr("zip 形式のファイルではありません");
    case ZIP_ER_INCONS:
      return Tr("zip ファイルが壊れているか、途中で切れています");
    case ZIP_ER_NOENT:
    case ZIP_ER_OPEN:
    case ZIP_ER_READ:
      return Tr("ファイルを読めませんでした");
    case ZIP_ER_MEMORY:
      return Tr("zip ファイルの目録を読むメモリが足りません");
    default:
      return Format(Tr("zip ファイルを開けませんでした（{1}）"), zip_error_strerror(error));
  }
}

// A file that starts as a zip archive but has no directory at its end was
// most likely cut short (an interrupted copy or download).
std::string OpenFailure(int code, std::string_view start) {
  // The length 4 is given explicitly, and start may be shorter: substr then yields less and the
  // comparison simply fails.
  if (code == ZIP_ER_NOZIP && start.substr(0, 4) == std::string_view("PK\x03\x04", 4))
    return Tr("zip ファイルが途中で切れているか、壊れています（目録が見つかりません）");
  // Only the code is at hand here, so an error object is built around it for the other overload to
  // read.
  zip_error_t error;
  zip_error_init_with_code(&error, code);
  // The message is a string of its own before the error is finished, because libzip keeps the text
  // from zip_error_strerror inside the error object.
  std::string message = OpenFailure(&error);
  zip_error_fini(&error);
  return message;
}

// `opening`: the part could not be opened (the archive's error), else its
// data could not be read (the part's own).
std::string PartFailure(const std::string& name, zip_error_t* error, bool opening = false) {
  const int code = zip_error_code_zip(error);
  // These causes read the same whether they show on opening or on reading, so they are settled
  // before `opening` is looked at.
  switch (code) {
    case ZIP_ER_COMPNOTSUPP:
      return Format(Tr("部品「{1}」は対応していない方式で圧縮されています"), name);
    case ZIP_ER_ENCRNOTSUPP:
    case ZIP_ER_NOPASSWD:
      return Format(Tr("部品「{1}」は暗号化されています"), name);
  }
  if (opening)
    return Format(Tr("部品「{1}」を開けませんでした（{2}）"), name, zip_error_strerror(error));
  switch (code) {
    case ZIP_ER_CRC:
      return Format(Tr("部品「{1}」の検査値が合いません（zip ファイルが壊れています）"), name);
    case ZIP_ER_ZLIB:
    case ZIP_ER_COMPRESSED_DATA:
      return Format(Tr("部品「{1}」の圧縮データが壊れています"), name);
    case ZIP_ER_EOF:
    case ZIP_ER_INCONS:
      return Format(Tr("部品「{1}」が途中で切れています"), name);
    default:
      return Format(Tr("部品「{1}」を読めませんでした（{2}）"), name, zip_error_strerror(error));
  }
}

Status PartError(const std::string& name, zip_error_t* error, bool opening = false) {
  return Status::Error(CodeOfZipError(zip_error_code_zip(error)),
                       PartFailure(name, error, opening));
}

constexpr size_t kPieceBytes = 64 * 1024;
// A part at least this large (as the archive claims) is inflated on a
// thread of its own while the caller works through the pieces before.
constexpr zip_uint64_t kAheadBytes = 4 << 20;

std::string TooLarge(const std::string& name, int64_t limit) {
  // The shift turns bytes into whole MiB: the default bound of 1 << 30 is shown as 1024.
  return Format(Tr("部品「{1}」は展開すると {2} MiB を超えます（zip 爆弾の疑いがあります）"), name,
                limit >> 20);
}

// Reads and hands over one piece at a time on the caller's thread. A fault can come after pieces
// have been delivered, so what the callback gathered counts only if the result is OK.
Status StreamHere(const std::string& name, zip_file_t* file, int64_t limit,
                  const std::function<Status(std::string_view)>& piece) {
  std::vector<char> buffer(kPieceBytes);
  int64_t total = 0;
  for (;;) {
    zip_int64_t n = zip_fread(file, buffer.data(), buffer.size());
    if (n < 0) return PartError(name, zip_file_get_error(file));
    if (n == 0) return Status::Ok();
    total += n;
    // Tested before the piece is passed on, so the callback does not see bytes beyond the limit. A
    // part of exactly `limit` bytes is accepted.
    if (total > limit) return Status::Error(StatusCode::kUnsupported, TooLarge(name, limit));
    Status status = piece(std::string_view(buffer.data(), static_cast<size_t>(n)));
    if (!status) return status;
  }
}

// The same with the inflating on a second thread, a few pieces ahead: the
// pieces, the fault and where it stops are the same.
Status StreamAhead(const std::string& name, zip_file_t* file, int64_t limit,
                   const std::function<Status(std::string_view)>& piece) {
  AheadRing ring(8);
  // Piece k lives in slot k % slots() of both vectors: with eight slots, piece 10 reuses slot 2,
  // where piece 2 was.
  std::vector<std::vector<char>> buffers(ring.slots(), std::vector<char>(kPieceBytes));
  std::vector<size_t> sizes(ring.slots());

  // This thread reads from the archive while the callback runs on the caller's. libzip does not
  // allow one archive to be used from two threads at once, so the callback must not read other
  // parts of the same archive.
  std::thread inflater([&] {
    int64_t total = 0;
    Status status;
    for (size_t k = 0; ring.WaitFree(k); ++k) {
      std::vector<char>& buffer = buffers[k % ring.slots()];
      zip_int64_t n = zip_fread(file, buffer.data(), buffer.size());
      if (n < 0) {
        status = PartError(name, zip_file_get_error(file));
        break;
      }
      if (n == 0) break;
      total += n;
      if (total > limit) {
        status = Status::Error(StatusCode::kUnsupported, TooLarge(name, limit));
        break;
      }
      // The size has to be stored before Publish, which lets the caller's thread look at the slot.
      sizes[k % ring.slots()] = static_cast<size_t>(n);
      ring.Publish(k);
    }
    // Every way out of the loop comes through here, so the caller's side learns of the end, a read
    // fault or the limit alike. Pieces published earlier still come before it.
    ring.End(std::move(status));
  });

  Status status;
  // The loop ends when there is no further piece, with the inflater's Status in `status`, or by
  // the break with the callback's.
  for (size_t k = 0; ring.WaitFilled(k, &status); ++k) {
    const size_t slot = k % ring.slots();
    status = piece(std::string_view(buffers[slot].data(), sizes[slot]));
    // The slot is given back only after the callback has returned, since the view it was given
    // points into that buffer. The second argument tells the ring that no more pieces are wanted.
    ring.Release(k, !status);
    if (!status) break;
  }
  // The thread uses the ring, the buffers and file by reference, so it must have ended before this
  // function returns and Stream closes file.
  inflater.join();
  return status;
}

}  // namespace

ZipArchive::ZipArchive(zip* archive, std::string bytes)
    : archive_(archive), bytes_(std::move(bytes)) {}

// The body runs before the members are destroyed, so bytes_ is still there while libzip lets go of
// an archive that reads from it.
ZipArchive::~ZipArchive() { zip_discard(archive_); }

Status ZipArchive::OpenFile(const std::string& path, std::unique_ptr<ZipArchive>* out) {
  int code = 0;
  // ZIP_CHECKCONS makes libzip compare its directory with the parts' own headers, so an
  // inconsistent archive is refused on opening.
  zip* archive = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
  if (!archive) {
    // Zeroed first: if the file cannot be read either, the bytes do not match the signature and
    // the kind from libzip's code stands.
    char start[4] = {};
    std::ifstream(path, std::ios::binary).read(start, sizeof start);
    // A file cut short after its first bytes is a broken zip, not another format.
    StatusCode kind = CodeOfZipError(code);
    if (code == ZIP_ER_NOZIP && std::string_view(start, 4) == std::string_view("PK\x03\x04", 4))
      kind = StatusCode::kCorrupt;
    return Status::Error(kind, OpenFailure(code, std::string_view(start, sizeof start)));
  }
  out->reset(new ZipArchive(archive, {}));
  return Status::Ok();
}

Status ZipArchive::OpenBytes(std::string bytes, std::unique_ptr<ZipArchive>* out) {
  // The holder is made before the archive so that the bytes are already at their final address.
  // Handing over the unique_ptr later does not move the object or its string.
  std::unique_ptr<ZipArchive> holder(new ZipArchive(nullptr, std::move(bytes)));
  zip_error_t error;
  zip_error_init(&error);
  // libzip reads the buffer in place: it must outlive the archive, so it is
  // the archive object's own copy.
  zip_source_t* source =
      zip_source_buffer_create(holder->bytes_.data(), holder->bytes_.size(), 0, &error);
  if (!source) {
    std::string message = OpenFailure(&error);
    const StatusCode kind = CodeOfZipError(zip_error_code_zip(&error));
    zip_error_fini(&error);
    return Status::Error(kind, message);
  }
  zip* archive = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
  if (!archive) {
    // A successful open passes the source to the archive; after a failed one it still belongs to
    // this function and has to be freed here.
    zip_source_free(source);
    // The code is taken out while the error is still valid, as the kind is worked out after
    // zip_error_fini.
    const int code = zip_error_code_zip(&error);
    std::string message = OpenFailure(code, holder->bytes_);
    zip_error_fini(&error);
    StatusCode kind = CodeOfZipError(code);
    if (code == ZIP_ER_NOZIP && holder->bytes_.starts_with(std::string_view("PK\x03\x04", 4)))
      kind = StatusCode::kCorrupt;
    return Status::Error(kind, message);
  }
  zip_error_fini(&error);
  holder->archive_ = archive;
  *out = std::move(holder);
  return Status::Ok();
}

bool ZipArchive::Has(const std::string& name) const {
  return zip_name_locate(archive_, name.c_str(), ZIP_FL_NOCASE) >= 0;
}

Status ZipArchive::Stream(const std::string& name,
                          const std::function<Status(std::string_view)>& piece,
                          int64_t limit) const {
  zip_int64_t index = zip_name_locate(archive_, name.c_str(), ZIP_FL_NOCASE);
  if (index < 0)
    return Status::Error(StatusCode::kNotFound, Format(Tr("部品「{1}」がありません"), name));
  zip_file_t* file = zip_fopen_index(archive_, index, 0);
  // There is no part handle to ask when opening fails, so the error comes from the archive.
  if (!file) return PartError(name, zip_get_error(archive_), /*opening=*/true);
  // Only a negative limit means the archive's own; 0 is a real limit that admits nothing but an
  // empty part.
  if (limit < 0) limit = partLimit_;
  zip_stat_t stat;
  zip_stat_init(&stat);
  // The claimed size only decides whether a second thread is worth starting. If it is missing or
  // wrong the part is still read under the same limit, and with a single usable CPU it is read on
  // the caller's thread.
  bool large = zip_stat_index(archive_, index, 0, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE) &&
               stat.size >= kAheadBytes && platform::UsableCpuCount() > 1;
  Status status =
      large ? StreamAhead(name, file, limit, piece) : StreamHere(name, file, limit, piece);
  // Reached after success and failure alike, and by then StreamAhead has joined its thread.
  zip_fclose(file);
  return status;
}

int64_t ZipArchive::ClaimedSize(const std::string& name) const {
  zip_int64_t index = zip_name_locate(archive_, name.c_str(), ZIP_FL_NOCASE);
  zip_stat_t stat;
  zip_stat_init(&stat);
  // An unknown name, a failed lookup and a size that libzip does not mark as valid all give -1, so
  // 0 does mean an empty part.
  if (index < 0 || zip_stat_index(archive_, index, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
    return -1;
  return static_cast<int64_t>(stat.size);
}

Status ZipArchive::Read(const std::string& name, std::string* out, int64_t limit) const {
  // Cleared first, so old contents do not mix with the part. After a failure `out` may hold the
  // pieces that came before it.
  out->clear();
  return Stream(
      name,
      [out](std::string_view piece) {
        out->append(piece);
        return Status::Ok();
      },
      limit);
}

}  // namespace mrv
