// LZW as PDF uses it (ISO 32000-1, 7.4.4): decompression with an output cap,
// and compression without early change.
#pragma once

#include <cstdint>

#include "paglex/core/filters/codec_common.h"

namespace paglex::core {

inline const common::ErrorId errLzwInvalidCode{"lzw: invalid code"};

// Decodes LZW data: codes MSB first, 9 to 12 bits, 256 clears the table, 257
// ends the data. `earlyChange` 1 widens the codes one code early, 0 does not.
// Data that ends before the end code yields the bytes produced so far, or
// "unexpected EOF" when there are none. More than `maxOut` bytes fails with
// errDecodedTooLarge.
common::Result<ByteBuffer> LzwDecode(common::Bytes in, int earlyChange, std::uint64_t maxOut);

// Compresses as LzwDecode with earlyChange 0 reads: a clear code first,
// 8-bit literals, codes MSB first widening from 9 to 12 bits without early
// change, a clear code whenever the table fills, and the end code.
ByteBuffer LzwEncode(common::Bytes in);

}  // namespace paglex::core
