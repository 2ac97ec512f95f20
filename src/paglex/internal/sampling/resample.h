// Packed samples: a byte string read as one bit string, most significant bit
// first, cut into values of 1 to 32 bits.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace paglex::internal::sampling {

// How many whole values of `bitsPerSample` bits `data` holds; bits left at
// the end are dropped. 0 for a width outside 1..32.
std::uint64_t SampleCount(std::string_view data, int bitsPerSample);

// The value at `index` (below SampleCount), read in place.
std::uint32_t SampleAt(std::string_view data, int bitsPerSample, std::uint64_t index);

// Every value, in order: SampleCount values. Empty for a width outside 1..32.
std::vector<std::uint32_t> ResampleBytes(std::string_view data, int bitsPerSample);

}  // namespace paglex::internal::sampling
