/*
 * Unpacks fixed-width values that may straddle bytes: ResampleBytes takes its count from
 * SampleCount, which keeps every index it passes to SampleAt inside the data.
 */
#include "paglex/internal/sampling/resample.h"

namespace paglex::internal::sampling {

std::uint64_t SampleCount(std::string_view data, int bitsPerSample) {
  if (bitsPerSample < 1 || bitsPerSample > 32) return 0;
  return static_cast<std::uint64_t>(data.size()) * 8 / static_cast<std::uint64_t>(bitsPerSample);
}

std::uint32_t SampleAt(std::string_view data, int bitsPerSample, std::uint64_t index) {
  const std::uint64_t bps = static_cast<std::uint64_t>(bitsPerSample);
  std::uint64_t bit = index * bps;
  std::uint64_t value = 0;
  // Each pass takes the wanted bits of one byte and shifts them in below those already read. For
  // bytes AB CD EF at 12 bits, index 1 starts at bit 12: the low half of CD gives D, then EF makes
  // it DEF.
  for (std::uint64_t left = bps; left > 0;) {
    const std::uint64_t byte = static_cast<unsigned char>(data[bit / 8]);
    const std::uint64_t offset = bit % 8;
    const std::uint64_t avail = 8 - offset;
    const std::uint64_t take = left < avail ? left : avail;
    const std::uint64_t part = (byte >> (avail - take)) & ((1u << take) - 1);
    value = (value << take) | part;
    left -= take;
    bit += take;
  }
  return static_cast<std::uint32_t>(value);
}

std::vector<std::uint32_t> ResampleBytes(std::string_view data, int bitsPerSample) {
  const std::uint64_t n = SampleCount(data, bitsPerSample);
  std::vector<std::uint32_t> out;
  out.reserve(n);
  for (std::uint64_t i = 0; i < n; ++i) out.push_back(SampleAt(data, bitsPerSample, i));
  return out;
}

}  // namespace paglex::internal::sampling
