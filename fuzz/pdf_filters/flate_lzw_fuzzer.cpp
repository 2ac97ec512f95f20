// Flate and LZW decompression with the predictor step. The first bytes
// choose the codec and the predictor parameters; the rest is the data.
#include <cstddef>
#include <cstdint>

#include "paglex/core/filters/flate_codec.h"
#include "paglex/core/filters/lzw_codec.h"
#include "paglex/core/filters/predictor.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace paglex::core;
  if (size < 4) return 0;
  const std::uint64_t cap = 16u << 20;
  common::Bytes in(data + 4, size - 4);
  auto decoded = data[0] % 3 == 0 ? InflateZlib(in, cap) : LzwDecode(in, data[0] % 3 - 1, cap);
  if (!decoded.ok()) return 0;
  static const int kPredictors[] = {1, 2, 10, 11, 12, 13, 14, 15, 3};
  int predictor = kPredictors[data[1] % 9];
  (void)ApplyPredictor(std::move(decoded).value(), predictor, data[2] % 5 - 1, data[3] - 8);
  return 0;
}
