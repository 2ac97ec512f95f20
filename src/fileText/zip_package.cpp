/*
 * Reads ZIP archives from a path or from memory through minizip's function table. Both ways of
 * opening end in loadDirectory, which fills entries_ and positions_ in step, so one index serves
 * both and a result of Find can go straight to the read calls. Read runs on ReadTo and ReadTo on
 * OpenReader, whose reader hands out the chunks. minizip has one current member per handle, so a
 * reader must be finished or destroyed before the next is opened, and destroyed before its
 * package.
 */
#include "fileText/zip_package.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <zlib.h>

#include "common/limits.h"
#include "common/quote.h"
#include "fileText/file_text.h"
#include "fileText/package_libs.h"
#include "util/file_helper.h"
#include "util/fold_case.h"

namespace fileText {
namespace {

constexpr std::size_t kReadChunk = 64 * 1024;
constexpr std::size_t kMaxNameBytes = 0xFFFF;  // a 16-bit length field

unzFile asUnz(void* p) { return static_cast<unzFile>(p); }

// minizip, once Open or OpenMemory has loaded it (every package has).
const MinizipApi& minizip() { return **LoadMinizip(); }

}  // namespace

// Bytes in memory served through minizip's I/O callbacks.
struct ZipPackage::Handle {
  std::string_view data;
  // Never passes data.size(): seek refuses targets beyond the end and read advances by the bytes
  // it copied.
  std::uint64_t pos = 0;

  // The opaque pointer is the Handle itself; minizip passes it back as the stream to the other
  // callbacks.
  static voidpf open(voidpf opaque, const void*, int) { return opaque; }
  static uLong read(voidpf, voidpf stream, void* buf, uLong size) {
    auto* h = static_cast<Handle*>(stream);
    std::uint64_t left = h->pos < h->data.size() ? h->data.size() - h->pos : 0;
    std::uint64_t n = std::min<std::uint64_t>(size, left);
    if (n > 0) std::memcpy(buf, h->data.data() + h->pos, static_cast<std::size_t>(n));
    h->pos += n;
    return static_cast<uLong>(n);
  }
  static uLong write(voidpf, voidpf, const void*, uLong) { return 0; }
  static ZPOS64_T tell(voidpf, voidpf stream) { return static_cast<Handle*>(stream)->pos; }
  // Testing the offset against the size first keeps the subtraction from wrapping. With 100 bytes
  // and the end as base, offset 0 gives position 100, while offset 1 fails because 100 > 99.
  static long seek(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
    auto* h = static_cast<Handle*>(stream);
    std::uint64_t base;
    switch (origin) {
      case ZLIB_FILEFUNC_SEEK_SET: base = 0; break;
      case ZLIB_FILEFUNC_SEEK_CUR: base = h->pos; break;
      case ZLIB_FILEFUNC_SEEK_END: base = h->data.size(); break;
      default: return -1;
    }
    // Offsets are unsigned; minizip only seeks backwards from the end by
    // passing the target as an absolute position.
    if (offset > h->data.size() || base > h->data.size() - offset) return -1;
    h->pos = base + offset;
    return 0;
  }
  // Nothing to free here: the package owns the Handle through memory_.
  static int close(voidpf, voidpf) { return 0; }
  static int error(voidpf, voidpf) { return 0; }
};

ZipPackage::ZipPackage(void* unz, std::uint64_t maxMemberBytes) : unz_(unz), maxMemberBytes_(maxMemberBytes) {}

// This body runs before the members are destroyed, so memory_ still exists while minizip closes a
// package opened from memory.
ZipPackage::~ZipPackage() {
  if (unz_ != nullptr) minizip().Close(asUnz(unz_));
}

common::Result<std::unique_ptr<ZipPackage>> ZipPackage::Open(const std::string& path, std::uint64_t maxMemberBytes) {
  // minizip does not say why a file cannot be opened; ask the system first.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return common::Error(util::SystemErrorText("open", path, errno));
  ::close(fd);
  const MinizipApi* mz = TRY(LoadMinizip());
  unzFile unz = mz->Open64(path.c_str());
  if (unz == nullptr) return common::Error(errZipNotValid);
  // The package owns unz from here on, so an early return when loadDirectory fails still closes
  // it.
  std::unique_ptr<ZipPackage> pkg(new ZipPackage(unz, maxMemberBytes));
  TRY(pkg->loadDirectory());
  return pkg;
}

common::Result<std::unique_ptr<ZipPackage>> ZipPackage::OpenMemory(std::string_view data, std::uint64_t maxMemberBytes) {
  auto handle = std::make_unique<Handle>();
  handle->data = data;
  zlib_filefunc64_def funcs{};
  funcs.zopen64_file = &Handle::open;
  funcs.zread_file = &Handle::read;
  funcs.zwrite_file = &Handle::write;
  funcs.ztell64_file = &Handle::tell;
  funcs.zseek64_file = &Handle::seek;
  funcs.zclose_file = &Handle::close;
  funcs.zerror_file = &Handle::error;
  funcs.opaque = handle.get();
  const MinizipApi* mz = TRY(LoadMinizip());
  unzFile unz = mz->Open2_64("", &funcs);
  if (unz == nullptr) return common::Error(errZipNotValid);
  std::unique_ptr<ZipPackage> pkg(new ZipPackage(unz, maxMemberBytes));
  // Moving the pointer leaves the Handle at the address funcs.opaque already holds.
  pkg->memory_ = std::move(handle);
  TRY(pkg->loadDirectory());
  return pkg;
}

common::Status ZipPackage::loadDirectory() {
  unzFile unz = asUnz(unz_);
  std::string name(kMaxNameBytes + 1, '\0');
  const MinizipApi& mz = minizip();
  int rc = mz.GoToFirstFile(unz);
  while (rc == UNZ_OK) {
    // Tested before the append, so exactly kMaxZipEntries entries are accepted and one more is an
    // error.
    if (entries_.size() >= common::limits::kMaxZipEntries) return common::Error(errZipTooManyEntries);
    unz_file_info64 info{};
    if (mz.GetCurrentFileInfo64(unz, &info, name.data(), static_cast<uLong>(name.size()), nullptr, 0, nullptr, 0) !=
        UNZ_OK) {
      return common::Error(errZipNotValid);
    }
    unz64_file_pos pos{};
    if (mz.GetFilePos64(unz, &pos) != UNZ_OK) return common::Error(errZipNotValid);
    ZipEntry e;
    // The length comes from the record, not from a terminating zero, and is clipped to what the
    // buffer can hold.
    e.name.assign(name.data(), std::min<std::size_t>(info.size_filename, kMaxNameBytes));
    e.flags = static_cast<std::uint16_t>(info.flag);
    e.method = static_cast<std::uint16_t>(info.compression_method);
    e.crc = static_cast<std::uint32_t>(info.crc);
    e.compressedSize = info.compressed_size;
    e.uncompressedSize = info.uncompressed_size;
    entries_.push_back(std::move(e));
    // Lets OpenReader jump straight to the entry instead of walking the directory again.
    positions_.emplace_back(pos.pos_in_zip_directory, pos.num_of_file);
    rc = mz.GoToNextFile(unz);
  }
  // An empty archive reports UNZ_END_OF_LIST_OF_FILE at once.
  if (rc != UNZ_END_OF_LIST_OF_FILE) return common::Error(errZipNotValid);
  return common::Ok();
}

std::optional<std::size_t> ZipPackage::Find(std::string_view name) const {
  if (folded_.empty() && !entries_.empty()) {
    folded_.reserve(entries_.size());
    // emplace keeps an existing key: with "A.xml" at 0 and "a.xml" at 3, both spellings find 0.
    for (std::size_t i = 0; i < entries_.size(); ++i) folded_.emplace(util::FoldCase(entries_[i].name), i);  // first wins
  }
  auto it = folded_.find(util::FoldCase(name));
  if (it == folded_.end()) return std::nullopt;
  return it->second;
}

common::Status ZipPackage::Read(std::size_t index, std::string& out) {
  // A bad index is not reported here; it falls through to OpenReader, which returns
  // errZipNotValid.
  if (index < entries_.size()) {
    // Room for what the compressed bytes can hold (deflate expands at most
    // some 1032 times), so a lying size reserves nothing big.
    const ZipEntry& e = entries_[index];
    // A member of 100 compressed bytes that declares 4 GB reserves 100 * 1032 + 65536 = 168736
    // bytes. A declared size over the cap reserves nothing, and OpenReader then refuses it.
    std::uint64_t expect = std::min<std::uint64_t>(e.uncompressedSize, e.compressedSize * 1032 + kReadChunk);
    if (e.uncompressedSize <= maxMemberBytes_) out.reserve(out.size() + static_cast<std::size_t>(expect));
  }
  return ReadTo(index, [&out](std::string_view chunk) {
    out.append(chunk);
    return common::Ok();
  });
}

common::Status ZipPackage::ReadTo(std::size_t index, const std::function<common::Status(std::string_view)>& sink) {
  auto reader = TRY(OpenReader(index));
  for (;;) {
    std::string_view chunk = TRY(reader->Next());
    // Next gives an empty chunk only after its length and CRC checks, so Ok here means a verified
    // member. The sink has by then already received the bytes, and must drop them itself if an
    // error follows.
    if (chunk.empty()) return common::Ok();
    TRY(sink(chunk));
  }
}

common::Result<std::unique_ptr<ZipMemberReader>> ZipPackage::OpenReader(std::size_t index) {
  if (index >= entries_.size()) return common::Error(errZipNotValid);
  const ZipEntry& e = entries_[index];
  if (e.method != 0 && e.method != Z_DEFLATED) return common::Error(errZipAlgorithm);
  if ((e.flags & 1) != 0) return common::Error(errZipEncrypted);
  // Made before the size test because tooLarge needs the entry's name and the cap. While open_ is
  // false its destructor does not touch minizip.
  std::unique_ptr<ZipMemberReader> reader(new ZipMemberReader(*this, e));
  if (e.uncompressedSize > maxMemberBytes_) return reader->tooLarge();
  unzFile unz = asUnz(unz_);
  unz64_file_pos pos{positions_[index].first, positions_[index].second};
  const MinizipApi& mz = minizip();
  if (mz.GoToFilePos64(unz, &pos) != UNZ_OK || mz.OpenCurrentFile(unz) != UNZ_OK) {
    return common::Error(errZipNotValid);
  }
  // Set only after both minizip calls succeeded, as it obliges the reader to close the current
  // file exactly once.
  reader->open_ = true;
  reader->crc_ = crc32(0L, Z_NULL, 0);
  reader->buf_ = std::make_unique<char[]>(kReadChunk);
  return reader;
}

// Covers a reader dropped halfway, for instance when a sink fails in ReadTo; after the end or an
// error, Next has already closed the file.
ZipMemberReader::~ZipMemberReader() {
  if (open_) minizip().CloseCurrentFile(asUnz(package_.unz_));
}

common::Error ZipMemberReader::tooLarge() const {
  return common::Error("zip: member " + common::EchoName(entry_.name) + " is larger than the maximum of " +
                           std::to_string(package_.maxMemberBytes_) + " bytes",
                       errZipMemberTooLarge);
}

common::Result<std::string_view> ZipMemberReader::Next() {
  // The end and a failure both clear open_, and later calls then give an empty view. A caller must
  // therefore stop at the first error and not call again.
  if (!open_) return std::string_view();
  unzFile unz = asUnz(package_.unz_);
  const MinizipApi& mz = minizip();
  auto fail = [&](common::Error error) -> common::Result<std::string_view> {
    mz.CloseCurrentFile(unz);
    open_ = false;
    return error;
  };
  // minizip stops at the declared size; the cap holds even so, should a
  // later version read on.
  int n = mz.ReadCurrentFile(unz, buf_.get(), static_cast<unsigned>(kReadChunk));
  if (n < 0) return fail(common::Error(errZipCorrupt));
  // The length is compared before the CRC, so a member cut short reports errZipShort rather than a
  // checksum error.
  if (n == 0) {
    mz.CloseCurrentFile(unz);
    open_ = false;
    if (total_ != entry_.uncompressedSize) return common::Error(errZipShort);
    if (static_cast<std::uint32_t>(crc_) != entry_.crc) return common::Error(errZipChecksum);
    return std::string_view();
  }
  // Checked before the chunk is returned, so the caller never receives a byte beyond the cap.
  if (total_ + static_cast<std::uint64_t>(n) > package_.maxMemberBytes_) return fail(tooLarge());
  // The CRC runs over the decompressed bytes, chained from chunk to chunk.
  crc_ = crc32(crc_, reinterpret_cast<const Bytef*>(buf_.get()), static_cast<uInt>(n));
  total_ += static_cast<std::uint64_t>(n);
  return std::string_view(buf_.get(), static_cast<std::size_t>(n));
}

common::Status ZipPackage::ReadMember(std::string_view name, std::string& out) {
  auto index = Find(name);
  if (!index) return common::Error(std::string(errZipNoMember.text) + common::EchoName(name), errZipNoMember);
  return Read(*index, out);
}

// Opens and indexes the archive on each call; to take several members, keep one ZipPackage and use
// ReadMember.
common::Status Unzip(const std::string& zipPath, std::string_view member, std::string& out, std::uint64_t maxMemberBytes) {
  auto pkg = TRY(ZipPackage::Open(zipPath, maxMemberBytes));
  return pkg->ReadMember(member, out);
}

common::Status ListZipFile(const std::string& path, const ZipVisitor& visit, std::uint64_t maxMemberBytes) {
  FileType type = TRY(GetFileType(path));
  if (type != kTypeZip) return common::Error(path + " is invalid file");
  auto pkg = TRY(ZipPackage::Open(path, maxMemberBytes));
  for (std::size_t i = 0; i < pkg->Entries().size(); ++i) {
    const ZipEntry& e = pkg->Entries()[i];
    if (e.IsDir()) continue;
    // The index still counts the skipped directories, so it fits the package's read calls.
    bool more = TRY(visit(e, *pkg, i));
    if (!more) break;
  }
  return common::Ok();
}

// "word" and "media/a.png" give "word/media/a.png"; "/xl/a.xml" gives "xl/a.xml" whatever the
// folder.
std::string ResolvePartName(std::string_view folder, std::string_view target) {
  if (!target.empty() && target.front() == '/') return std::string(target.substr(1));
  if (folder.empty()) return std::string(target);
  std::string out(folder);
  out += '/';
  out += target;
  return out;
}

}  // namespace fileText
