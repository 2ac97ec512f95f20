// The layout of the packed predefined CMaps: one blob of zlib-compressed
// texts linked into the library, and the generated index into it (sorted by
// name).
#pragma once

#include <cstddef>

#include "paglex/internal/cmap/bcmaps/bcmaps.h"

extern "C" __attribute__((visibility("hidden"))) const unsigned char vostrel_bcmaps_blob[];

namespace paglex::internal::cmap::bcmaps {

struct packedFile {
  const char* name;
  std::size_t offset;          // in the blob
  std::size_t compressedSize;  // zlib stream
  std::size_t size;            // the text
};

inline constexpr std::size_t kPackedFileCount = kAssetCount;
extern const packedFile kPackedFiles[kPackedFileCount];
extern const std::size_t kPackedBlobSize;
extern const unsigned long kPackedChecksum;

}  // namespace paglex::internal::cmap::bcmaps
