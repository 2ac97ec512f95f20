// ASCIIHex, ASCII85 and RunLength decoding; the first byte picks one.
#include <cstddef>
#include <cstdint>

#include "paglex/core/filters/ascii_codecs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace paglex::core;
  // The selector byte is read without another check, so empty input must leave here; a single byte
  // still reaches a decoder, which then gets empty data.
  if (size < 1) return 0;
  const std::uint64_t cap = 16u << 20;
  common::Bytes in(data + 1, size - 1);
  switch (data[0] % 3) {
    case 0: (void)AsciiHexDecode(in, cap); break;
    case 1: (void)Ascii85Decode(in, cap); break;
    default: (void)RunLengthDecode(in, cap); break;
  }
  return 0;
}
