// Read-only tables of the WHATWG Encoding Standard, generated into
// whatwg_tables.cpp by scripts/gen_whatwg_tables.py.
#pragma once

#include <cstddef>
#include <cstdint>

namespace util::whatwg {

// One label and the lower-cased name of its encoding; sorted by label.
struct Label {
  const char* label;
  const char* name;
};
extern const Label kLabels[];
extern const std::size_t kLabelCount;

// A legacy single-byte encoding: code points of the bytes 0x80..0xFF
// (0 = unmapped); bytes below 0x80 are ASCII.
struct SingleByteTable {
  const char* name;
  const std::uint16_t* high;
};
extern const SingleByteTable kSingleByteTables[];
extern const std::size_t kSingleByteTableCount;

// The gb18030 two-byte index (0 = unmapped).
inline constexpr std::size_t kGb18030IndexSize = 23940;
extern const std::uint16_t kGb18030Index[kGb18030IndexSize];

// The gb18030 four-byte ranges: from `pointer` on, code points run from
// `codePoint`.
struct Gb18030Range {
  std::uint32_t pointer;
  std::uint32_t codePoint;
};
extern const Gb18030Range kGb18030Ranges[];
extern const std::size_t kGb18030RangeCount;

}  // namespace util::whatwg
