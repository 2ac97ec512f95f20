// JPEG header reading and decoding through libjpeg-turbo.
#include <cstddef>
#include <cstdint>

#include "paglex/core/filters/dct_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace paglex::core;
  common::Bytes in(data, size);
  if (ReadJpegHeader(in).ok()) (void)DecodeJpeg(in, 64u << 20);
  return 0;
}
