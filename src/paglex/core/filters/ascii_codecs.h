// ASCIIHexDecode, ASCII85Decode and RunLengthDecode over byte spans, each
// with an output cap.
#pragma once

#include <cstdint>

#include "paglex/core/filters/codec_common.h"

namespace paglex::core {

inline const common::ErrorId errAscii85InvalidCode{"invalid code encountered"};

// Hex digit pairs up to ">"; white space skipped; an odd last digit is
// padded with 0. Data without ">" fails with "EOF".
common::Result<ByteBuffer> AsciiHexDecode(common::Bytes in, std::uint64_t maxOut);

// Base-85 groups up to "~>"; "z" is four zero bytes. Data that ends without
// "~>" decodes its last partial group as if "~>" had followed.
common::Result<ByteBuffer> Ascii85Decode(common::Bytes in, std::uint64_t maxOut);

// Length byte L: below 128 copy L+1 bytes, above 128 repeat the next byte
// 257-L times, 128 ends the data. Data without the end marker fails with
// "EOF".
common::Result<ByteBuffer> RunLengthDecode(common::Bytes in, std::uint64_t maxOut);

}  // namespace paglex::core
