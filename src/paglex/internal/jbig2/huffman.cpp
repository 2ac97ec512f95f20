/*
 * Builds canonical Huffman tables from lists of prefix and range lengths and decodes integers with
 * them. The lines come from the standard lists, a table segment or a caller, and all of them go
 * through InitTree, which assigns the codes, groups the lines by length and fills the lookup array
 * before the table is handed out as const. Decode tries that array first and leaves long codes and
 * the stream's tail to DecodeByLength. A TableSegment needs Init before Table, since Init stores
 * the reader and the field widths the line parser uses.
 */
#include "paglex/internal/jbig2/huffman.h"

#include <algorithm>
#include <array>
#include <mutex>

#include "paglex/internal/bitwise/process_error.h"
#include "paglex/internal/jbig2/huffman_tables.h"

namespace paglex::internal::jbig2 {

namespace {

constexpr std::int32_t kMaxPrefixLength = 32;

// The tree of the assigned codes, kept only while a table is checked.
struct TreeNode {
  // Children are indexes into the node vector, not pointers, because push_back may move the nodes.
  // -1 means no child.
  std::array<std::int32_t, 2> child{-1, -1};
  bool leaf = false;
};

// Inserts the codes one by one and fails at the first that clashes. With three lines of length 1
// the codes are 0, 1 and 2; only the lowest bit of 2 is walked, so it lands on the 0 slot and is
// reported.
common::Status checkPrefixCode(const std::vector<Code>& lines) {
  std::vector<TreeNode> nodes(1);
  for (const Code& line : lines) {
    const std::int32_t p = line.prefixLength;
    if (p == 0) continue;
    const auto code = static_cast<std::uint32_t>(line.code);
    std::size_t node = 0;
    for (std::int32_t depth = 0; depth < p; ++depth) {
      const int bit = static_cast<int>((code >> (p - depth - 1)) & 1);
      const std::int32_t next = nodes[node].child[static_cast<std::size_t>(bit)];
      if (depth == p - 1) {
        // Any node here is a clash: a leaf is the same code again, an inner node means this code
        // is the start of a longer one.
        if (next >= 0)
          return common::Error(line.rangeLength == -1 ? "OOB already set for code " + line.String()
                                                      : "Value Node already set for code " + line.String());
        nodes.push_back(TreeNode{{-1, -1}, true});
        nodes[node].child[static_cast<std::size_t>(bit)] = static_cast<std::int32_t>(nodes.size() - 1);
        break;
      }
      if (next >= 0 && nodes[static_cast<std::size_t>(next)].leaf)
        return common::Error("code " + line.String() + " passes through a shorter code");
      if (next < 0) {
        nodes.push_back(TreeNode{});
        nodes[node].child[static_cast<std::size_t>(bit)] = static_cast<std::int32_t>(nodes.size() - 1);
        node = nodes.size() - 1;
      } else {
        node = static_cast<std::size_t>(next);
      }
    }
  }
  return common::Ok();
}

}  // namespace

Code NewCode(std::int32_t prefixLength, std::int32_t rangeLength, std::int32_t rangeLow, bool isLowerRange) {
  return Code{prefixLength, rangeLength, rangeLow, isLowerRange, -1};
}

std::string Code::String() const {
  std::string bits;
  // A line without an assigned code prints as "?", and so does a length whose shifts would be out
  // of range.
  if (code == -1 || prefixLength > kMaxPrefixLength || prefixLength < 0) {
    bits = "?";
  } else {
    for (std::int32_t i = prefixLength - 1; i >= 0; --i)
      bits += ((static_cast<std::uint32_t>(code) >> i) & 1) != 0 ? '1' : '0';
  }
  return bits + "/" + std::to_string(prefixLength) + "/" + std::to_string(rangeLength) + "/" +
         std::to_string(rangeLow);
}

common::Result<std::shared_ptr<const Tabler>> Tabler::InitTree(std::vector<Code> lines) {
  // Lengths are checked before they size lengths_ or serve as shift counts. Length 0 is allowed:
  // the line gets no code but stays in the list, so line indexes keep their meaning.
  std::int32_t lenMax = 0;
  for (const Code& line : lines) {
    if (line.prefixLength < 0 || line.prefixLength > kMaxPrefixLength)
      return common::Error("prefix length " + std::to_string(line.prefixLength) + " above 32");
    lenMax = std::max(lenMax, line.prefixLength);
  }
  auto table = std::make_shared<Tabler>();
  table->lengths_.assign(static_cast<std::size_t>(lenMax) + 1, Length{});
  for (const Code& line : lines)
    if (line.prefixLength > 0) ++table->lengths_[static_cast<std::size_t>(line.prefixLength)].count;

  // T.88 B.3: codes of one length are consecutive, in list order. They
  // form a prefix code exactly when each length's codes fit its bits.
  std::uint64_t firstCode = 0;
  std::uint32_t start = 0;
  // A misfit is only noted here, because the clash report below needs the codes of all lines.
  bool fits = true;
  for (std::int32_t len = 1; len <= lenMax; ++len) {
    Length& l = table->lengths_[static_cast<std::size_t>(len)];
    // Lengths 1, 2, 3, 3 give first codes 0, (0+1)*2 = 2 and (2+1)*2 = 6, so the codes are 0, 10,
    // 110 and 111. Slot 0 has count 0, which makes the first code of length 1 zero.
    firstCode = (firstCode + table->lengths_[static_cast<std::size_t>(len - 1)].count) * 2;
    // The sum is 64 bits wide because at length 32 the limit 2^32 does not fit in 32 bits. Codes
    // that leave patterns unused still pass.
    if (firstCode + l.count > (std::uint64_t{1} << len)) fits = false;
    l.firstCode = static_cast<std::uint32_t>(firstCode);
    l.start = start;
    std::uint32_t cur = l.firstCode;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (lines[i].prefixLength != len) continue;
      lines[i].code = static_cast<std::int32_t>(cur++);
      // The line with code c of this length ends up at byLength_[start + c - firstCode], which is
      // how DecodeByLength finds it.
      table->byLength_.push_back(static_cast<std::uint32_t>(i));
    }
    start += l.count;
  }
  if (!fits) {
    // The tree names the first line that clashes; very long lists (symbol
    // ID tables) get a plain message instead of a large tree.
    if (lines.size() <= kMaxUserTableLines + 3) TRY(checkPrefixCode(lines));
    return common::Error("Huffman codes overflow their prefix lengths");
  }
  table->lines_ = std::move(lines);
  // buildLookup reads lines_, so the lines must be moved in first.
  table->buildLookup();
  return std::shared_ptr<const Tabler>(std::move(table));
}

void Tabler::buildLookup() {
  lookup_.assign(std::size_t{1} << kLookupBits, kLongCode);
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const Code& line = lines_[i];
    if (line.prefixLength == 0 || line.prefixLength > kLookupBits) continue;
    // Every index starting with this code: the code, then any bits.
    const int free = kLookupBits - line.prefixLength;
    // Code 110 has 7 free bits and fills entries 768 to 895. An entry never equals kLongCode,
    // since its low six bits hold a length of at least 1.
    const std::size_t first = static_cast<std::size_t>(static_cast<std::uint32_t>(line.code)) << free;
    const std::uint32_t entry = static_cast<std::uint32_t>(i) << 6 | static_cast<std::uint32_t>(line.prefixLength);
    std::fill_n(lookup_.begin() + static_cast<std::ptrdiff_t>(first), std::size_t{1} << free, entry);
  }
}

namespace {

// Moves the reader to bit `position` (from its start).
common::Status seekBit(bitwise::StreamReader& reader, std::int64_t position) {
  // Seek works in whole bytes, so the remaining 0 to 7 bits are read and dropped: position 21 is
  // byte 2 plus 5 bits.
  TRY(reader.Seek(position >> 3, 0));
  TRY(reader.ReadBits(static_cast<std::uint8_t>(position & 7)));
  return common::Ok();
}

}  // namespace

common::Result<std::int64_t> Tabler::rangeValue(const Code& line, bitwise::StreamReader& reader) const {
  // Out of band travels as an error with its own code, so callers must tell it apart from a real
  // failure.
  if (line.rangeLength == -1) return common::Error("out of band", ErrOutOfBand);
  if (line.rangeLength > 32) return common::Error("range length " + std::to_string(line.rangeLength) + " above 32");
  const auto n = static_cast<std::int64_t>(TRY(reader.ReadBits(static_cast<std::uint8_t>(line.rangeLength))));
  return line.isLowerRange ? line.rangeLow - n : line.rangeLow + n;
}

common::Result<std::int64_t> Tabler::Decode(bitwise::StreamReader& reader) const {
  // The reader cannot look ahead: read kLookupBits bits, then go back to
  // just past what the code (and the range bits, when they came along)
  // used. Fewer bits left than that, or a longer code, take the bit-wise
  // walk from the start.
  const std::int64_t start = reader.BitPosition();
  auto peeked = reader.ReadBits(kLookupBits);
  if (!peeked.ok()) {
    TRY(seekBit(reader, start));
    return DecodeByLength(reader);
  }
  const auto bits = static_cast<std::uint32_t>(*peeked);
  const std::uint32_t entry = lookup_[bits];
  if (entry == kLongCode) {
    TRY(seekBit(reader, start));
    return DecodeByLength(reader);
  }
  const Code& line = lines_[entry >> 6];
  const int length = static_cast<int>(entry & 63);
  const int rest = kLookupBits - length;
  // An out-of-band line has range length -1, fails this test and reaches rangeValue below.
  if (line.rangeLength >= 0 && line.rangeLength <= rest) {
    const std::int64_t n = (bits & ((1u << rest) - 1)) >> (rest - line.rangeLength);
    if (line.rangeLength < rest) TRY(seekBit(reader, start + length + line.rangeLength));
    return line.isLowerRange ? line.rangeLow - n : line.rangeLow + n;
  }
  TRY(seekBit(reader, start + length));
  return rangeValue(line, reader);
}

common::Result<std::int64_t> Tabler::DecodeByLength(bitwise::StreamReader& reader) const {
  std::uint32_t code = 0;
  for (std::size_t len = 1; len < lengths_.size(); ++len) {
    code = (code << 1) | static_cast<std::uint32_t>(TRY(reader.ReadBit()));
    const Length& l = lengths_[len];
    // This cannot wrap: a code that failed the previous length was at least firstCode + count
    // there, so with the next bit added it is at least the next firstCode.
    const std::uint32_t index = code - l.firstCode;
    if (index >= l.count) continue;
    return rangeValue(lines_[byLength_[l.start + index]], reader);
  }
  // Reached when the bits match no assigned code, or at once when no line has a code.
  return common::Error("Huffman code reaches an empty branch");
}

std::string Tabler::String() const {
  std::string s;
  for (const Code& line : lines_) s += line.String() + "\n";
  return s;
}

common::Result<const Tabler*> GetStandardTable(int number) {
  if (number < 1 || number > 15) return common::Error("Index out of range");
  // Built on the first call, and C++ makes concurrent first calls wait. The returned pointers
  // belong to this static array, so callers must not free them.
  static const auto tables = [] {
    std::array<std::shared_ptr<const Tabler>, 15> built{};
    for (int n = 1; n <= 15; ++n) {
      std::vector<Code> lines;
      for (const StandardLine& l : StandardTableLines(n))
        lines.push_back(NewCode(l.prefixLength, l.rangeLength, l.rangeLow, l.isLowerRange));
      auto t = Tabler::InitTree(std::move(lines));
      // A list that fails leaves its slot null, and only requests for that number report an error.
      if (t.ok()) built[static_cast<std::size_t>(n - 1)] = *t;
    }
    return built;
  }();
  const Tabler* t = tables[static_cast<std::size_t>(number - 1)].get();
  if (t == nullptr) return common::Error("standard table " + std::to_string(number) + " does not build");
  return t;
}

common::Result<std::shared_ptr<const Tabler>> NewFixedSizeTable(std::vector<Code> lines) {
  return Tabler::InitTree(std::move(lines));
}

// ---- Table segments ----

common::Status TableSegment::Init(Header&, std::shared_ptr<bitwise::StreamReader> r) {
  reader = std::move(r);
  bitwise::StreamReader& in = *reader;
  const auto flags = TRY(in.ReadByte());
  if ((flags & 0x80) != 0)
    return common::Error("invalid table segment definition. B.2.1 Code Table flags: Bit 7 must be zero. Was: 1");
  // Both widths are stored less one, so they run from 1 to 8. Flags 0x42 give htRS = 5, htPS = 2
  // and no out-of-band line.
  htRS = ((flags >> 4) & 7) + 1;
  htPS = ((flags >> 1) & 7) + 1;
  htOOB = flags & 1;
  htLow = static_cast<std::int32_t>(TRY(in.ReadUint32()));
  htHigh = static_cast<std::int32_t>(TRY(in.ReadUint32()));
  return common::Ok();
}

common::Result<std::shared_ptr<const Tabler>> TableSegment::Table() {
  // A failed parse returns before the assignment, so the next call parses again.
  if (!table_) table_ = TRY(NewEncodedTable(*this));
  return table_;
}

common::Result<std::shared_ptr<const Tabler>> NewEncodedTable(TableSegment& segment) {
  bitwise::StreamReader& r = *segment.StreamReader();
  // The lines start right after the nine header bytes, whoever reads them.
  TRY(r.Seek(9, 0));
  const auto ps = static_cast<std::uint8_t>(segment.HtPS());
  const auto rs = static_cast<std::uint8_t>(segment.HtRS());
  std::vector<Code> lines;
  std::int32_t cur = segment.HtLow();
  // Each line starts where the previous one ended. From low 0 to high 20, range lengths 4 and 3
  // give lines at 0 and 16 and stop at 24. If low is not below high, only the closing lines are
  // read.
  while (cur < segment.HtHigh()) {
    if (lines.size() >= kMaxUserTableLines)
      return common::Error("user table of more than " + std::to_string(kMaxUserTableLines) + " lines");
    const auto prefLen = static_cast<std::int32_t>(TRY(r.ReadBits(ps)));
    const auto rangeLen = static_cast<std::int32_t>(TRY(r.ReadBits(rs)));
    lines.push_back(NewCode(prefLen, rangeLen, cur, false));
    // Shifting by 32 or more is undefined, so such a length leaves cur alone and the line cap ends
    // the loop. The sum is unsigned because signed overflow is undefined too.
    if (rangeLen < 32) cur = static_cast<std::int32_t>(static_cast<std::uint32_t>(cur) + (std::uint32_t{1} << rangeLen));
  }
  const auto lowerLen = static_cast<std::int32_t>(TRY(r.ReadBits(ps)));
  // Covers everything below HtLow, counting down from HtLow - 1. Lower, upper and out-of-band
  // lines must keep this order, since equal lengths get their codes in list order.
  lines.push_back(NewCode(lowerLen, 32, static_cast<std::int32_t>(static_cast<std::uint32_t>(segment.HtLow()) - 1u), true));
  const auto upperLen = static_cast<std::int32_t>(TRY(r.ReadBits(ps)));
  lines.push_back(NewCode(upperLen, 32, segment.HtHigh(), false));
  if (segment.HtOOB() == 1) {
    const auto oobLen = static_cast<std::int32_t>(TRY(r.ReadBits(ps)));
    lines.push_back(NewCode(oobLen, -1, 0, false));
  }
  return Tabler::InitTree(std::move(lines));
}

}  // namespace paglex::internal::jbig2
