// JPEG (DCTDecode) through libjpeg-turbo: decoding with memory, scan and size
// limits, and encoding.
#pragma once

#include <cstdint>

#include "paglex/core/filters/codec_common.h"

namespace paglex::core {

inline const common::ErrorId errUnsupportedColorModel{"unsupported color model"};
inline const common::ErrorId errJpegTooManyScans{"jpeg: too many scans"};

struct JpegHeader {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t colorComponents = 0;  // 1 gray, 3 RGB or YCbCr, 4 CMYK
  std::int32_t bitsPerComponent = 8;
};

// Reads the header; an unknown colour layout fails with
// "unsupported color model".
common::Result<JpegHeader> ReadJpegHeader(common::Bytes in);

// Decodes the whole image: rows top to bottom, one byte per component; gray,
// RGB (YCbCr converted), or CMYK written as 255 minus each ink value.
common::Result<ByteBuffer> DecodeJpeg(common::Bytes in, std::uint64_t maxOut);

// Encodes width x height pixels of `components` bytes each (1 gray, 3 RGB,
// 4 CMYK with an Adobe marker) as a baseline JPEG at `quality` (clamped to
// 1..100). libjpeg's errors pass through with its text.
common::Result<ByteBuffer> EncodeJpeg(common::Bytes pixels, std::int32_t width, std::int32_t height,
                                      int components, std::int32_t quality);

}  // namespace paglex::core
