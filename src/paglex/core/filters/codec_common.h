// Shared pieces of the byte-level codecs: the output buffer type, the output
// cap and the errors every codec may return.
#pragma once

#include <cstdint>
#include <string>

#include "common/bytes.h"
#include "common/result.h"
#include "common/size_errors.h"
#include "paglex/core/errors.h"

namespace paglex::core {

// Decoded bytes; a string like the stored bytes of a stream.
using ByteBuffer = std::string;

inline std::uint8_t* MutableBytes(ByteBuffer& b) { return reinterpret_cast<std::uint8_t*>(b.data()); }

// Resizes `out` (new bytes zero); a large new buffer is backed by huge pages
// where the kernel offers them, since page faults would otherwise cost more
// than decoding into it.
void ResizeBuffer(ByteBuffer& out, std::uint64_t size);

// Decoded output beyond the cap of one stream (all filters of a chain), and
// an image with more samples than the library decodes: the identities of
// common, which the image codecs outside core return too.
inline const common::ErrorId& errDecodedTooLarge = common::errDecodedTooLarge;
inline const common::ErrorId& errImageTooLarge = common::errImageTooLarge;
// Returned by the Flate and LZW codecs for input that ends too early (data
// without its end marker gives core's errEOF).
inline const common::ErrorId errUnexpectedEOF{"unexpected EOF"};

}  // namespace paglex::core
