/*
 * Builds a table from character codes to glyph names out of the encoding stored in a CFF font
 * program. It walks the header and the name, Top DICT and string INDEXes in turn, then follows
 * offsets from the first Top DICT to the charstrings, charset and encoding. The encoding links
 * codes to glyph numbers, the charset links glyph numbers to string ids, and the ids lead to
 * standard or stored strings. Reads past the end of the program are reported as errBadCff.
 */
#include "paglex/model/internal/fonts/cff_parser.h"

#include <cstdint>
#include <optional>
#include <vector>

#include "common/bytes.h"
#include "paglex/model/internal/fonts/cff_standard_strings.h"

namespace paglex::model::internal::fonts {
namespace {

// String ids below this are built in; id 391 is the first string stored in the font itself.
constexpr std::uint32_t kStandardStrings = 391;
// Top DICT operators read here.
constexpr int kOpCharset = 15;
constexpr int kOpEncoding = 16;
constexpr int kOpCharStrings = 17;
constexpr int kOpROS = 0x0C1E;  // 12 30: a CID-keyed font

common::Error bad() { return common::Error(errBadCff); }

// An INDEX: `count` objects whose bytes lie between offsets[i] and
// offsets[i + 1] (relative to `dataStart`), and the offset just past it.
struct cffIndex {
  std::uint32_t count = 0;
  // Holds count + 1 entries, the last one marking the end of the data, or none when count is 0.
  std::vector<std::uint32_t> offsets;
  std::uint64_t dataStart = 0;
  std::uint64_t end = 0;

  common::Result<std::string_view> At(const common::ByteView& v, std::uint32_t i) const {
    // The offsets need not ascend in a damaged font, so the order is checked per object, before a
    // subtraction that would wrap around.
    if (i >= count || offsets[i] > offsets[i + 1]) return bad();
    auto b = v.Slice(dataStart + offsets[i], offsets[i + 1] - offsets[i]);
    if (!b.ok()) return bad();
    return common::AsStringView(*b);
  }
};

common::Result<cffIndex> readIndex(const common::ByteView& v, std::uint64_t pos) {
  cffIndex index;
  auto count = v.U16BE(pos);
  if (!count.ok()) return bad();
  index.count = *count;
  // An empty INDEX is just its two count bytes, with no offset size or offsets after them.
  if (index.count == 0) {
    index.end = pos + 2;
    return index;
  }
  auto offSize = v.U8(pos + 2);
  if (!offSize.ok() || *offSize < 1 || *offSize > 4) return bad();
  const std::uint64_t first = pos + 3;
  // The offsets array must lie in the program before anything is sized by it.
  if (!v.Has(first, (static_cast<std::uint64_t>(index.count) + 1) * *offSize)) return bad();
  index.offsets.reserve(index.count + 1);
  for (std::uint32_t i = 0; i <= index.count; ++i) {
    auto off = v.UintBE(first + static_cast<std::uint64_t>(i) * *offSize, *offSize);
    if (!off.ok() || *off < 1) return bad();
    // With pos 4, count 2 and one-byte offsets 1, 4, 6, the array fills bytes 7 to 9, data starts
    // at 10, the stored offsets are 0, 3, 5 and the end is 15.
    index.offsets.push_back(static_cast<std::uint32_t>(*off - 1));  // offsets count from 1
  }
  index.dataStart = first + (static_cast<std::uint64_t>(index.count) + 1) * *offSize;
  index.end = index.dataStart + index.offsets.back();
  if (index.end > v.size()) return bad();
  return index;
}

// The operands of the Top DICT operators read here (the last operand
// before each), and whether the font is CID-keyed.
struct topDict {
  std::optional<std::int64_t> charset, encoding, charStrings;
  bool cidKeyed = false;
};

common::Result<topDict> readTopDict(std::string_view dict) {
  topDict top;
  std::int64_t last = 0;
  bool have = false;
  // Reads bytes as unsigned, since char may be signed and would break the range tests below.
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(dict[i]); };
  for (std::size_t i = 0; i < dict.size();) {
    const std::uint8_t b0 = byte(i);
    if (b0 <= 21) {  // an operator
      int op = b0;
      // 12 is an escape: the operator is named by the byte after it, so both are joined into one
      // number.
      if (b0 == 12) {
        if (i + 1 >= dict.size()) return bad();
        op = 0x0C00 | byte(i + 1);
        ++i;
      }
      ++i;
      if (op == kOpROS) top.cidKeyed = true;
      if (have && (op == kOpCharset || op == kOpEncoding || op == kOpCharStrings)) {
        (op == kOpCharset ? top.charset : op == kOpEncoding ? top.encoding : top.charStrings) = last;
      }
      // An operator uses up its operands, so one that follows without its own must not pick up an
      // older value.
      have = false;
      continue;
    }
    // An operand.
    std::size_t size = 1;
    if (b0 == 28) size = 3;
    else if (b0 == 29) size = 5;
    else if (b0 >= 247 && b0 <= 254) size = 2;
    else if (b0 == 30) {  // a real: nibbles up to the one that ends it
      // Either half of a byte may be the ending 0xF. The number itself is not decoded; it counts
      // as an operand of value 0.
      std::size_t j = i + 1;
      while (j < dict.size() && (byte(j) & 0x0F) != 0x0F && (byte(j) >> 4) != 0x0F) ++j;
      if (j >= dict.size()) return bad();
      i = j + 1;
      last = 0;
      have = true;
      continue;
    } else if (b0 < 32 || b0 == 255) {
      return bad();
    }
    // Checked before the operand bytes are read, as `byte` does no check of its own.
    if (i + size > dict.size()) return bad();
    // The cast restores the sign: bytes FF FF give -1. In the short forms, 139 means 0, 247
    // followed by 0 means 108, and 251 followed by 0 means -108.
    if (b0 == 28) last = static_cast<std::int16_t>(byte(i + 1) << 8 | byte(i + 2));
    else if (b0 == 29)
      last = static_cast<std::int32_t>(static_cast<std::uint32_t>(byte(i + 1)) << 24 | byte(i + 2) << 16 |
                                       byte(i + 3) << 8 | byte(i + 4));
    else if (b0 <= 246) last = b0 - 139;
    else if (b0 <= 250) last = (b0 - 247) * 256 + byte(i + 1) + 108;
    else last = -(b0 - 251) * 256 - byte(i + 1) - 108;
    have = true;
    i += size;
  }
  return top;
}

// The string id of each glyph (glyph 0 is .notdef), from the charset.
common::Result<std::vector<std::uint16_t>> readCharset(const common::ByteView& v, std::int64_t offset,
                                                       std::uint32_t glyphs) {
  std::vector<std::uint16_t> sids;
  if (glyphs == 0) return sids;
  sids.reserve(glyphs);
  sids.push_back(0);
  if (offset == 0) {  // ISOAdobe: glyph i has string id i
    // The predefined charset ends at id 228. Glyphs beyond it get no entry, so the result can be
    // shorter than `glyphs`.
    for (std::uint32_t g = 1; g < glyphs && g < 229; ++g) sids.push_back(static_cast<std::uint16_t>(g));
    return sids;
  }
  if (offset < 3) return sids;  // the Expert charsets: no names read
  std::uint64_t pos = static_cast<std::uint64_t>(offset);
  auto format = v.U8(pos++);
  if (!format.ok()) return bad();
  while (sids.size() < glyphs) {
    if (*format == 0) {
      auto sid = v.U16BE(pos);
      if (!sid.ok()) return bad();
      pos += 2;
      sids.push_back(*sid);
      continue;
    }
    if (*format != 1 && *format != 2) return bad();
    // A range is a first id and the number of ids after it: first 34 with 2 left gives 34, 35 and
    // 36. It adds at least one glyph, so the outer loop always moves on.
    const unsigned leftWidth = *format == 1 ? 1 : 2;
    auto first = v.U16BE(pos);
    auto left = v.UintBE(pos + 2, leftWidth);
    if (!first.ok() || !left.ok()) return bad();
    pos += 2 + leftWidth;
    // A range never runs past the glyph count, so the work is bounded by it.
    for (std::uint64_t k = 0; k <= *left && sids.size() < glyphs; ++k)
      sids.push_back(static_cast<std::uint16_t>(*first + k));
  }
  return sids;
}

}  // namespace

common::Result<te::CharCodeGlyphMap> ReadCffEncoding(std::string_view program) {
  const common::ByteView v(program);
  auto hdrSize = v.U8(2);
  if (!hdrSize.ok() || *hdrSize < 4) return bad();
  // The INDEXes follow one another with no directory, so the names must be read just to learn
  // where the Top DICTs begin.
  cffIndex names = TRY(readIndex(v, *hdrSize));
  cffIndex tops = TRY(readIndex(v, names.end));
  cffIndex strings = TRY(readIndex(v, tops.end));
  if (tops.count == 0) return bad();
  topDict top = TRY(readTopDict(TRY(tops.At(v, 0))));
  te::CharCodeGlyphMap table;
  if (top.cidKeyed || !top.encoding || *top.encoding <= 1) return table;  // no encoding of its own
  if (!top.charStrings || *top.charStrings <= 0 || *top.encoding < 0) return bad();
  // Only the count is used from here: it says how many glyphs the charset describes.
  const cffIndex charStrings = TRY(readIndex(v, static_cast<std::uint64_t>(*top.charStrings)));
  const std::vector<std::uint16_t> sids =
      TRY(readCharset(v, top.charset.value_or(0) < 0 ? 0 : top.charset.value_or(0), charStrings.count));

  auto nameOf = [&](std::uint32_t sid) -> std::optional<te::GlyphName> {
    if (sid < kStandardStrings) return te::GlyphName(kCffStandardStrings[sid]);
    // An id with no usable string gives no name, and its code is left out of the table instead of
    // failing the font.
    auto s = strings.At(v, sid - kStandardStrings);
    if (!s.ok()) return std::nullopt;
    return te::GlyphName(*s);
  };
  auto set = [&](std::uint32_t code, std::uint32_t glyph) {
    // A range can run past code 255, as with first 250 and 10 left; those codes are dropped rather
    // than wrapped onto low ones. The caller's glyph number still advances.
    if (code > 0xFF || glyph >= sids.size()) return;
    if (auto name = nameOf(sids[glyph])) table.insert_or_assign(static_cast<te::CharCode>(code), *name);
  };

  std::uint64_t pos = static_cast<std::uint64_t>(*top.encoding);
  auto format = v.U8(pos++);
  if (!format.ok()) return bad();
  auto count = v.U8(pos++);
  if (!count.ok()) return bad();
  // Glyph 0 is .notdef and is not listed in an encoding, so the first code belongs to glyph 1.
  std::uint32_t glyph = 1;
  // The low seven bits choose the format; the top bit only says that supplements follow.
  if ((*format & 0x7F) == 0) {
    for (std::uint32_t i = 0; i < *count; ++i) {
      auto code = v.U8(pos++);
      if (!code.ok()) return bad();
      set(*code, glyph++);
    }
  } else if ((*format & 0x7F) == 1) {
    for (std::uint32_t i = 0; i < *count; ++i) {
      auto first = v.U8(pos);
      auto left = v.U8(pos + 1);
      if (!first.ok() || !left.ok()) return bad();
      pos += 2;
      // First 65 with 2 left gives codes 65, 66 and 67 to the next three glyphs.
      for (std::uint32_t k = 0; k <= *left; ++k) set(*first + k, glyph++);
    }
  } else {
    return bad();
  }
  if (*format & 0x80) {  // supplements: more codes for glyphs named by string id
    // This relies on `pos` standing just past the main codes or ranges.
    auto sups = v.U8(pos++);
    if (!sups.ok()) return bad();
    for (std::uint32_t i = 0; i < *sups; ++i) {
      auto code = v.U8(pos);
      auto sid = v.U16BE(pos + 1);
      if (!code.ok() || !sid.ok()) return bad();
      pos += 3;
      // Runs after the main encoding, so a supplement replaces a name already set for the same
      // code.
      if (auto name = nameOf(*sid)) table.insert_or_assign(static_cast<te::CharCode>(*code), *name);
    }
  }
  return table;
}

}  // namespace paglex::model::internal::fonts
