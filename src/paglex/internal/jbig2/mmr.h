// MMR-coded bitmaps: T.6 data decoded through the fax codec and painted
// into a region's bitmap, rows clipped to its width.
#pragma once

#include <cstdint>

#include "common/result.h"
#include "paglex/internal/bitwise/bitwise.h"
#include "paglex/internal/jbig2/bitmap.h"

namespace paglex::internal::jbig2 {

// Decodes `length` bytes at `offset` of `reader` into `bitmap` (clear on
// entry). Rows the data does not reach stay white.
common::Status DecodeMMR(bitwise::StreamReader& reader, std::int64_t offset, std::int64_t length, Bitmap& bitmap);

}  // namespace paglex::internal::jbig2
