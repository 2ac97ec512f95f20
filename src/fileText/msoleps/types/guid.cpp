/*
 * Builds a Guid from stored bytes and prints it. makeGuid takes the three integer fields through
 * readUint, where the byte order matters, and copies the last eight bytes one by one, so the order
 * does not affect them.
 */
#include "fileText/msoleps/types/guid.h"

#include <cstdio>

namespace fileText::msoleps::types {

namespace {
// Bytes 33 22 11 00 give 0x00112233 in little order and 0x33221100 in big order.
std::uint64_t readUint(common::Bytes b, std::size_t off, unsigned width, ByteOrder order) {
  std::uint64_t v = 0;
  for (unsigned i = 0; i < width; ++i) {
    std::uint64_t byte = off + i < b.size() ? b[off + i] : 0;
    if (order == ByteOrder::kLittle) {
      v |= byte << (8 * i);
    } else {
      v = (v << 8) | byte;
    }
  }
  return v;
}
}  // namespace

Guid makeGuid(common::Bytes b, ByteOrder order) {
  Guid g;
  g.DataA = static_cast<std::uint32_t>(readUint(b, 0, 4, order));
  g.DataB = static_cast<std::uint16_t>(readUint(b, 4, 2, order));
  g.DataC = static_cast<std::uint16_t>(readUint(b, 6, 2, order));
  for (std::size_t i = 0; i < 8; ++i) g.DataD[i] = 8 + i < b.size() ? b[8 + i] : 0;
  return g;
}

std::string Guid::String() const {
  // The text is 38 characters plus the terminator, so 40 is enough.
  char buf[40];
  std::snprintf(buf, sizeof buf, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", DataA, DataB, DataC,
                DataD[0], DataD[1], DataD[2], DataD[3], DataD[4], DataD[5], DataD[6], DataD[7]);
  return buf;
}

}  // namespace fileText::msoleps::types
