// zlib (RFC 1950/1951) decompression with an output cap, and compression.
#pragma once

#include <cstdint>

#include "paglex/core/filters/codec_common.h"

namespace paglex::core {

inline const common::ErrorId errZlibHeader{"zlib: invalid header"};
inline const common::ErrorId errZlibDictionary{"zlib: invalid dictionary"};

// Inflates a zlib stream. Empty input gives empty output. A bad header fails;
// a damaged or truncated body, or a wrong checksum, yields the bytes produced
// up to that point with no error. More than `maxOut` bytes of output fails
// with errDecodedTooLarge.
common::Result<ByteBuffer> InflateZlib(common::Bytes in, std::uint64_t maxOut);

// Compresses into a zlib stream at the default level, without a preset
// dictionary.
common::Result<ByteBuffer> DeflateZlib(common::Bytes in);

}  // namespace paglex::core
