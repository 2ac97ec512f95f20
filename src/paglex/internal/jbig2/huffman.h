// JBIG2 Huffman tables: the standard tables, user tables from table
// segments (type 53) and tables whose lines a caller supplies. Codes are
// assigned as T.88 B.3 does; the tree is built once to refuse malformed
// line lists. Decoding looks the next kLookupBits bits up in a flat table
// (line and code length, and often the range bits with them); codes longer
// than that, and the stream's last bits, walk the canonical codes a length
// at a time (first code and count per length).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/limits.h"
#include "common/result.h"
#include "paglex/internal/bitwise/bitwise.h"
#include "paglex/internal/jbig2/arithmetic.h"
#include "paglex/internal/jbig2/segments.h"

namespace paglex::internal::jbig2 {

// One table line: PREFLEN, RANGELEN (-1 marks the out-of-band line),
// RANGELOW, whether it counts down from RANGELOW, and its assigned code.
struct Code {
  std::int32_t prefixLength = 0;
  std::int32_t rangeLength = 0;
  std::int32_t rangeLow = 0;
  bool isLowerRange = false;
  std::int32_t code = -1;

  std::string String() const;
};

Code NewCode(std::int32_t prefixLength, std::int32_t rangeLength, std::int32_t rangeLow, bool isLowerRange);

// A complete, read-only table.
class Tabler {
 public:
  // Assigns the codes and checks that they form a prefix code: two lines
  // with one code, a code passing through a shorter one and prefix
  // lengths above 32 are refused.
  static common::Result<std::shared_ptr<const Tabler>> InitTree(std::vector<Code> lines);

  // One value; the out-of-band line gives the ErrOutOfBand error.
  common::Result<std::int64_t> Decode(bitwise::StreamReader& reader) const;
  // The same by the canonical codes alone, bit by bit.
  common::Result<std::int64_t> DecodeByLength(bitwise::StreamReader& reader) const;
  const std::vector<Code>& Lines() const { return lines_; }
  std::string String() const;

 private:
  std::vector<Code> lines_;
  // Per prefix length: the first canonical code, how many lines have that
  // length, and where they start in byLength_.
  struct Length {
    std::uint32_t firstCode = 0;
    std::uint32_t count = 0;
    std::uint32_t start = 0;
  };
  std::vector<Length> lengths_;  // index = prefix length
  std::vector<std::uint32_t> byLength_;

  // Indexed by the next kLookupBits bits: (line index << 6) | code length
  // for a code of at most kLookupBits bits, kLongCode otherwise.
  static constexpr int kLookupBits = 10;
  static constexpr std::uint32_t kLongCode = 0;
  std::vector<std::uint32_t> lookup_;
  void buildLookup();
  common::Result<std::int64_t> rangeValue(const Code& line, bitwise::StreamReader& reader) const;
};

// Standard table B.number (1 to 15), built once per process.
common::Result<const Tabler*> GetStandardTable(int number);
// A table of the caller's lines, as they are.
common::Result<std::shared_ptr<const Tabler>> NewFixedSizeTable(std::vector<Code> lines);

inline constexpr std::uint32_t kMaxUserTableLines = common::limits::kMaxJbig2UserTableLines;

// Segment type 53: a user-defined table (T.88 B.2). Its lines are read on
// the first request and the table is kept, so every user of the segment
// gets the same table.
class TableSegment final : public Segmenter {
 public:
  common::Status Init(Header& header, std::shared_ptr<bitwise::StreamReader> reader) override;
  std::string TypeName() const override { return "code table"; }

  std::int32_t HtOOB() const { return htOOB; }
  std::int32_t HtPS() const { return htPS; }
  std::int32_t HtRS() const { return htRS; }
  std::int32_t HtLow() const { return htLow; }
  std::int32_t HtHigh() const { return htHigh; }
  bitwise::StreamReader* StreamReader() const { return reader.get(); }

  // The table of this segment's lines.
  common::Result<std::shared_ptr<const Tabler>> Table();

 private:
  std::shared_ptr<bitwise::StreamReader> reader;
  std::int32_t htOOB = 0, htPS = 0, htRS = 0, htLow = 0, htHigh = 0;
  std::shared_ptr<const Tabler> table_;
};

// The lines of a table segment read from its reader (after the header).
common::Result<std::shared_ptr<const Tabler>> NewEncodedTable(TableSegment& segment);

}  // namespace paglex::internal::jbig2
