// Guid: a 16-byte class id, as directory entries and property sets store it.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "common/bytes.h"

namespace fileText::msoleps::types {

enum class ByteOrder { kLittle, kBig };

struct Guid {
  std::uint32_t DataA = 0;
  std::uint16_t DataB = 0;
  std::uint16_t DataC = 0;
  std::array<std::uint8_t, 8> DataD{};

  // Registry form: {00112233-4455-6677-8899-AABBCCDDEEFF}, upper case.
  std::string String() const;
  bool operator==(const Guid&) const = default;
};

// Reads DataA, DataB and DataC in `order` and copies bytes 8-15 as stored;
// missing bytes read as zero.
Guid makeGuid(common::Bytes b, ByteOrder order);

}  // namespace fileText::msoleps::types
