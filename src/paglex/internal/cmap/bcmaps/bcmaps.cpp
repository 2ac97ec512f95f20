/*
 * Serves the predefined CMap texts out of a compressed blob by way of a sorted index. A name is
 * looked up by binary search, and the entry found gives the place and sizes from which the text is
 * inflated into a new string. No text is cached and no state changes, so each read repeats the
 * inflation. The existence, name and position queries use the index alone.
 */
#include "paglex/internal/cmap/bcmaps/bcmaps.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "common/quote.h"
#include "paglex/internal/cmap/bcmaps/packed.h"

namespace paglex::internal::cmap::bcmaps {
namespace {

std::string slashed(std::string_view name) {
  std::string s(name);
  std::replace(s.begin(), s.end(), '\\', '/');
  return s;
}

// Needs kPackedFiles in ascending byte order of name. lower_bound gives the first name not less
// than the one sought, so equality must still be tested.
const packedFile* findFile(std::string_view name) {
  const packedFile* end = kPackedFiles + kPackedFileCount;
  const packedFile* it = std::lower_bound(kPackedFiles, end, name,
                                          [](const packedFile& f, std::string_view n) { return f.name < n; });
  return it != end && it->name == name ? it : nullptr;
}

// Inflates the deflate data inside the zlib stream alone: the blob is part
// of the library, so its checksum is not computed again on every read.
common::Result<std::string> readPacked(const packedFile& f) {
  constexpr std::size_t kZlibHeader = 2, kZlibTrailer = 4;
  // Without this check the subtraction for avail_in could wrap around to a huge length.
  if (f.compressedSize < kZlibHeader + kZlibTrailer) return common::Error("Read " + common::Quote(f.name) + ": short data");
  std::string text(f.size, '\0');
  z_stream zs{};
  // Negative window bits make zlib expect raw deflate data, which is why the header and trailer
  // are cut off below.
  if (inflateInit2(&zs, -MAX_WBITS) != Z_OK) return common::Error("Read " + common::Quote(f.name) + ": " + zError(Z_MEM_ERROR));
  zs.next_in = const_cast<Bytef*>(vostrel_bcmaps_blob + f.offset + kZlibHeader);
  zs.avail_in = static_cast<uInt>(f.compressedSize - kZlibHeader - kZlibTrailer);
  zs.next_out = reinterpret_cast<Bytef*>(text.data());
  zs.avail_out = static_cast<uInt>(text.size());
  int rc = inflate(&zs, Z_FINISH);
  std::size_t size = zs.total_out;
  inflateEnd(&zs);
  // A text longer than f.size fills the buffer and ends in Z_BUF_ERROR; a shorter one ends cleanly
  // with the wrong size. Both count as short data.
  if (rc != Z_STREAM_END || size != f.size)
    return common::Error("Read " + common::Quote(f.name) + ": " + (rc == Z_STREAM_END || rc == Z_BUF_ERROR ? "short data" : zError(rc)));
  return text;
}

}  // namespace

common::Result<std::string> Asset(std::string_view name) {
  const packedFile* f = findFile(slashed(name));
  if (f == nullptr) return common::Error("Asset " + common::EchoName(name) + " not found");
  auto text = readPacked(*f);
  if (!text.ok())
    return common::Error::Wrap(text.error(), "Asset " + common::EchoName(name) + " can't read by error: " +
                                                 text.error().Text());
  return text;
}

bool AssetExists(std::string_view name) { return findFile(slashed(name)) != nullptr; }

std::size_t AssetCount() { return kPackedFileCount; }

std::string_view AssetName(std::size_t index) {
  return index < kPackedFileCount ? kPackedFiles[index].name : std::string_view();
}

std::optional<std::size_t> AssetIndex(std::string_view name) {
  const packedFile* f = findFile(name);
  if (f == nullptr) return std::nullopt;
  return static_cast<std::size_t>(f - kPackedFiles);
}

}  // namespace paglex::internal::cmap::bcmaps
