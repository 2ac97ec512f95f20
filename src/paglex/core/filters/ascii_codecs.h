// ASCIIHexDecode, ASCII85Decode and RunLengthDecode over byte spans, each
// with an output cap, and their encoders.
#pragma once

#include <array>
#include <cstdint>

#include "paglex/core/filters/codec_common.h"

namespace paglex::core {

inline const common::ErrorId errAscii85InvalidCode{"invalid code encountered"};

// Hex digit pairs up to ">", or up to the last digit when ">" is missing;
// white space skipped; an odd last digit is padded with 0.
common::Result<ByteBuffer> AsciiHexDecode(common::Bytes in, std::uint64_t maxOut);

// Base-85 groups up to "~>"; "z" is four zero bytes. Data that ends without
// "~>" decodes its last partial group as if "~>" had followed.
common::Result<ByteBuffer> Ascii85Decode(common::Bytes in, std::uint64_t maxOut);

// Length byte L: below 128 copy L+1 bytes, above 128 repeat the next byte
// 257-L times, 128 ends the data. Data without the end marker fails with
// "EOF".
common::Result<ByteBuffer> RunLengthDecode(common::Bytes in, std::uint64_t maxOut);

// Each byte as two upper-case hex digits and a space, then ">".
ByteBuffer AsciiHexEncode(common::Bytes in);
// The five base-85 digits of a 32-bit value, most significant first.
std::array<std::uint8_t, 5> base256Tobase85(std::uint32_t value);
// Groups of four bytes as five base-85 digits ("z" for a whole zero group;
// a last group of n bytes as n + 1 digits), then "~>"; no line breaks.
ByteBuffer Ascii85Encode(common::Bytes in);
// Runs of 2 to 127 equal bytes and literal lists of up to 127 bytes, then
// the end marker 128; empty input gives empty output.
ByteBuffer RunLengthEncode(common::Bytes in);

}  // namespace paglex::core
