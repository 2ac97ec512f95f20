/*
 * Reads a local file at arbitrary offsets, sending small requests through one cached, aligned
 * block and larger ones straight to the file. ReadAt replaces that block on a miss, so even reads
 * change the object's state.
 */
#include "fileText/filebuffer/source.h"

#include <cstring>

namespace fileText::filebuffer {

namespace {
constexpr std::uint64_t kBlockSize = 64 * 1024;
constexpr std::uint64_t kSmallRead = 4096;
}  // namespace

common::Result<std::unique_ptr<FileSource>> FileSource::Open(const std::string& path) {
  auto file = TRY(common::ReadOnlyFile::Open(path, /*regularOnly=*/true));
  return std::unique_ptr<FileSource>(new FileSource(std::move(file)));
}

common::Result<IoCount> FileSource::readDirect(std::span<std::uint8_t> dst, std::uint64_t offset) {
  std::size_t got = TRY(file_->ReadAt(dst, offset));
  return IoCount{got, got < dst.size()};
}

common::Result<IoCount> FileSource::ReadAt(std::span<std::uint8_t> dst, std::int64_t offset) {
  if (offset < 0) return common::Error("read: negative offset");
  auto off = static_cast<std::uint64_t>(offset);
  if (dst.empty()) return IoCount{0, false};
  if (off >= size_) return IoCount{0, true};
  if (dst.size() > kSmallRead) return readDirect(dst, off);
  // The first test keeps the unsigned subtraction from wrapping. With 65536 bytes cached from 0, 4
  // bytes at 65534 miss, as 65538 exceeds blockLen_.
  if (off < blockStart_ || off - blockStart_ + dst.size() > blockLen_) {
    // Refill the cache with the aligned block that holds `off`.
    if (!block_) block_ = std::make_unique_for_overwrite<std::uint8_t[]>(kBlockSize);
    blockStart_ = off - off % kBlockSize;
    // Marks the cache empty first: if the read fails, TRY returns and no stale bytes pass for the
    // new block.
    blockLen_ = 0;
    IoCount got = TRY(readDirect(std::span<std::uint8_t>(block_.get(), kBlockSize), blockStart_));
    blockLen_ = got.n;
    if (off - blockStart_ + dst.size() > blockLen_) {
      // The request straddles the block end or the file end.
      return readDirect(dst, off);
    }
  }
  std::memcpy(dst.data(), block_.get() + (off - blockStart_), dst.size());
  return IoCount{dst.size(), false};
}

}  // namespace fileText::filebuffer
