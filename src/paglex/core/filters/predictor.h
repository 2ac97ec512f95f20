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

inline const common::ErrorId errInvalidRowLength{"invalid row length"};

// The PNG Sub predictor (type 11) for encoding: the data cut into rows of
// `columns` bytes, each written as the type byte 1, its first byte, then
// each later byte minus the one before it. Data that is not a whole number
// of rows (or columns below 1) fails with "invalid row length".
common::Result<ByteBuffer> EncodePngSubRows(common::Bytes data, std::int32_t columns);

}  // namespace paglex::core
