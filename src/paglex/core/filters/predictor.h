// The TIFF and PNG predictor step applied after Flate or LZW decompression.
#pragma once

#include <cstdint>

#include "paglex/core/filters/codec_common.h"

namespace paglex::core {

// The Paeth choice of the PNG standard.
std::uint8_t paethPredictor(std::uint8_t left, std::uint8_t up, std::uint8_t upLeft);

// Undoes the predictor on decompressed bytes, one byte per colour component:
// below 2 none, 2 TIFF predictor 2, 10 to 15 PNG (each row by its own type
// byte). Rows are restored inside `data` itself.
common::Result<ByteBuffer> ApplyPredictor(ByteBuffer data, std::int32_t predictor,
                                          std::int32_t colors, std::int32_t columns);

}  // namespace paglex::core
