// The fifteen standard Huffman tables of JBIG2 (Tables B.1 to B.15 of
// T.88 Annex B), line for line in the standard's order.
#pragma once

#include <cstdint>
#include <span>

namespace paglex::internal::jbig2 {

// One table line as the standard prints it. An out-of-band line has
// rangeLength -1; a lower-range line counts down from rangeLow.
struct StandardLine {
  std::int32_t prefixLength;
  std::int32_t rangeLength;
  std::int32_t rangeLow;
  bool isLowerRange;
};

// The lines of standard table `number` (1 to 15); empty outside.
std::span<const StandardLine> StandardTableLines(int number);

}  // namespace paglex::internal::jbig2
