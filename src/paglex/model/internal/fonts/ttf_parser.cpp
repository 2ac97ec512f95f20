/*
 * Extracts metrics, names and code-to-glyph mappings from a TrueType program in memory and builds
 * a text encoder from them. ttfParser collects the table directory into a map of offsets, then
 * runs one method per table, which seeks there through the shared ttfReader and fills rec_. The
 * order matters, as hmtx and post use counts left by hhea and maxp. Numeric reads past the end
 * give 0, while short string reads and missing required tables fail the whole parse. MakeEncoder
 * later joins Chars with GlyphNames.
 */
#include "paglex/model/internal/fonts/ttf_parser.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "common/limits.h"
#include "common/quote.h"
#include "paglex/core/access.h"
#include "paglex/core/errors.h"
#include "paglex/core/filters/filter_factory.h"
#include "paglex/internal/textencoding/differences_encoding.h"
#include "paglex/internal/textencoding/glyphs.h"
#include "paglex/model/internal/fonts/mac_glyph_names.h"

namespace paglex::model::internal::fonts {


namespace {

constexpr const char* kErrUnableToRead = "unable to read %llu bytes";
// The parenthesis left open here is closed by Parse, after the text of the cause.
constexpr const char* kErrPostScriptOutlines = "fonts based on PostScript outlines are not supported (";
constexpr const char* kErrTableNotFound = "table not found: ";
constexpr const char* kErrUnexpectedSubtable = "unexpected subtable format: ";
constexpr const char* kErrInvalidCodes = "invalid characters codes";

// A seekable big-endian reader. Fixed-size reads past the end yield 0 and
// never fail; the position may then lie beyond the end.
class ttfReader {
 public:
  explicit ttfReader(std::string_view data) : data_(data) {}

  std::uint64_t Pos() const { return pos_; }
  void SeekTo(std::uint64_t pos) { pos_ = pos; }
  // Stops at UINT64_MAX instead of wrapping, since a wrapped position would land back inside the
  // data.
  void Skip(std::uint64_t n) { pos_ = n > UINT64_MAX - pos_ ? UINT64_MAX : pos_ + n; }
  std::uint64_t Remaining() const { return pos_ < data_.size() ? data_.size() - pos_ : 0; }

  std::uint8_t readByte() { return static_cast<std::uint8_t>(readBE(1)); }
  std::int8_t ReadSByte() { return static_cast<std::int8_t>(readBE(1)); }
  std::uint16_t ReadUShort() { return static_cast<std::uint16_t>(readBE(2)); }
  std::int16_t ReadShort() { return static_cast<std::int16_t>(readBE(2)); }
  std::uint32_t ReadULong() { return static_cast<std::uint32_t>(readBE(4)); }
  // Signed 16.16 fixed point: the whole part is rounded down and the fraction is added. The bytes
  // FF F3 80 00 give -13 + 0.5 = -12.5. Two statements keep the reads in file order.
  double Read32Fixed() {
    std::int16_t whole = ReadShort();
    std::uint16_t fraction = ReadUShort();
    return whole + fraction / 65536.0;
  }

  // Exactly n bytes: the end-of-data error when the read starts at or past
  // the end, "unable to read n bytes" when fewer remain.
  common::Result<std::string> ReadStr(std::uint64_t n) {
    // Must come before the next test, whose subtraction would wrap for a position beyond the end.
    // It also means that a read of zero bytes fails at the end of the data.
    if (pos_ >= data_.size()) return common::Error(core::errEOF);
    if (n > data_.size() - pos_) {
      char buf[64];
      std::snprintf(buf, sizeof buf, kErrUnableToRead, static_cast<unsigned long long>(n));
      return common::Error(buf);
    }
    std::string s(data_.substr(pos_, n));
    pos_ += n;
    return s;
  }

 private:
  // All or nothing: a field that is only partly inside the data reads as 0, not as its leading
  // bytes. The position advances either way, so the fields that follow keep their offsets. The
  // bytes 12 34 give 0x1234.
  std::uint64_t readBE(unsigned width) {
    std::uint64_t v = 0;
    // Comparing width with the bytes left, not pos_ + width with the size, avoids overflow for a
    // position near UINT64_MAX.
    if (pos_ < data_.size() && width <= data_.size() - pos_) {
      for (unsigned i = 0; i < width; ++i) v = v << 8 | static_cast<std::uint8_t>(data_[pos_ + i]);
    }
    Skip(width);
    return v;
  }

  std::string_view data_;
  std::uint64_t pos_ = 0;
};

// Good for one Parse call, which moves rec_ out. It holds only a view of the data, so the bytes
// must stay alive until Parse returns.
class ttfParser {
 public:
  explicit ttfParser(std::string_view data) : reader_(data) {}

  common::Result<TtfType> Parse() {
    std::string version = TRY(reader_.ReadStr(4));
    // Only the "OTTO" tag is turned away; any other version goes on to the directory.
    if (version == "OTTO") {
      common::Error cause(core::errNotSupported);
      // The text is put together before the cause is moved into the wrapped error.
      std::string text = kErrPostScriptOutlines + cause.Text() + ")";
      return common::Error::Wrap(std::move(cause), std::move(text));
    }
    std::uint16_t numTables = reader_.ReadUShort();
    reader_.Skip(6);
    // A directory entry is 16 bytes: tag, checksum, offset and length. Only tag and offset are
    // kept, and a repeated tag takes the later offset. The string read of the tag ends a truncated
    // directory with an error, where numeric reads alone would go on with zeros.
    for (std::uint32_t i = 0; i < numTables; ++i) {
      std::string tag = TRY(reader_.ReadStr(4));
      reader_.Skip(4);
      std::uint32_t offset = reader_.ReadULong();
      reader_.Skip(4);
      tables_.insert_or_assign(std::move(tag), offset);
    }
    TRY(parseComponents());
    return std::move(rec_);
  }

 private:
  // The first four tables are required, since their methods fail when seek finds no entry. The
  // others are optional, but one that is present and fails still fails the parse. hhea and maxp
  // must precede hmtx, and maxp must also precede post, whose format 2.5 loops over numGlyphs_.
  common::Status parseComponents() {
    TRY(parseHead());
    TRY(parseHhea());
    TRY(parseMaxp());
    TRY(parseHmtx());
    if (tables_.count("name") != 0) TRY(parseName());
    if (tables_.count("OS/2") != 0) TRY(parseOS2());
    if (tables_.count("post") != 0) TRY(parsePost());
    if (tables_.count("cmap") != 0) TRY(parseCmap());
    return common::Ok();
  }

  // Moves to the start of the table.
  common::Result<std::uint64_t> seek(const std::string& tag) {
    auto it = tables_.find(tag);
    if (it == tables_.end()) return common::Error(kErrTableNotFound + tag);
    reader_.SeekTo(it->second);
    return static_cast<std::uint64_t>(it->second);
  }

  common::Status parseHead() {
    std::uint64_t start = TRY(seek("head"));
    reader_.SeekTo(start + 12);
    (void)reader_.ReadULong();  // magic number; a wrong one changes nothing
    reader_.SeekTo(start + 18);
    rec_.UnitsPerEm = reader_.ReadUShort();
    reader_.SeekTo(start + 36);
    rec_.Xmin = reader_.ReadShort();
    rec_.Ymin = reader_.ReadShort();
    rec_.Xmax = reader_.ReadShort();
    rec_.Ymax = reader_.ReadShort();
    return common::Ok();
  }

  common::Status parseHhea() {
    std::uint64_t start = TRY(seek("hhea"));
    reader_.SeekTo(start + 34);
    numberOfHMetrics_ = reader_.ReadUShort();
    return common::Ok();
  }

  common::Status parseMaxp() {
    std::uint64_t start = TRY(seek("maxp"));
    reader_.SeekTo(start + 4);
    numGlyphs_ = reader_.ReadUShort();
    return common::Ok();
  }

  // Gives each glyph an advance width. Fonts may store fewer metrics than glyphs, and the last
  // width then holds for the rest: 500, 600, 700 with five glyphs becomes 500, 600, 700, 700, 700.
  common::Status parseHmtx() {
    TRY(seek("hmtx"));
    rec_.Widths.clear();
    rec_.Widths.reserve(std::max(numberOfHMetrics_, numGlyphs_));
    for (std::uint32_t i = 0; i < numberOfHMetrics_; ++i) {
      rec_.Widths.push_back(reader_.ReadUShort());
      reader_.Skip(2);  // left side bearing
    }
    // Without the test for 0, back() would be called on an empty vector. Widths then stays empty.
    if (numberOfHMetrics_ != 0 && numberOfHMetrics_ < numGlyphs_) {
      rec_.Widths.resize(numGlyphs_, rec_.Widths.back());
    }
    return common::Ok();
  }

  // Takes the first record with name ID 6 that is not empty after cleaning. If there is none, the
  // name stays empty and the parse goes on.
  common::Status parseName() {
    std::uint64_t start = TRY(seek("name"));
    reader_.SeekTo(start + 2);
    std::uint16_t count = reader_.ReadUShort();
    std::uint16_t storage = reader_.ReadUShort();
    rec_.PostScriptName.clear();
    // Records may all point at one long string that cleans to nothing.
    std::uint64_t budget = common::limits::kMaxTrueTypeNameBytes;
    for (std::uint32_t i = 0; i < count && rec_.PostScriptName.empty(); ++i) {
      reader_.SeekTo(start + 6 + 12ull * i);
      reader_.Skip(6);  // platform, encoding and language IDs
      std::uint16_t nameID = reader_.ReadUShort();
      std::uint16_t length = reader_.ReadUShort();
      std::uint16_t offset = reader_.ReadUShort();
      if (nameID != 6) continue;
      // The budget covers all records together, so many records sharing one long string can't
      // multiply the work.
      if (length > budget) break;
      budget -= length;
      // String offsets count from the storage area, which itself is given relative to the table.
      reader_.SeekTo(start + storage + offset);
      std::string raw = TRY(reader_.ReadStr(length));
      std::string clean;
      for (char c : raw) {
        // Dropping zero bytes turns two-byte text in the ASCII range into plain characters: 00 41
        // 00 42 becomes "AB". The other characters dropped are PDF delimiters and the space.
        if (c == 0 || std::string_view("(){}<>[]/% ").find(c) != std::string_view::npos) continue;
        clean += c;
      }
      rec_.PostScriptName = std::move(clean);
    }
    return common::Ok();
  }

  common::Status parseOS2() {
    std::uint64_t start = TRY(seek("OS/2"));
    std::uint16_t version = reader_.ReadUShort();
    reader_.SeekTo(start + 62);
    // Bit 5 of the selection flags marks a bold face.
    rec_.Bold = (reader_.ReadUShort() & 0x20) != 0;
    reader_.SeekTo(start + 68);
    rec_.TypoAscender = reader_.ReadShort();
    rec_.TypoDescender = reader_.ReadShort();
    rec_.CapHeight = 0;
    // The cap height field exists only from version 2 on; in an older table the bytes at that
    // offset belong to something else.
    if (version >= 2) {
      reader_.SeekTo(start + 88);
      rec_.CapHeight = reader_.ReadShort();
    }
    return common::Ok();
  }

  common::Status parsePost() {
    TRY(seek("post"));
    std::uint32_t version = reader_.ReadULong();
    rec_.ItalicAngle = reader_.Read32Fixed();
    rec_.UnderlinePosition = reader_.ReadShort();
    rec_.UnderlineThickness = reader_.ReadShort();
    rec_.IsFixedPitch = reader_.ReadULong() != 0;
    reader_.Skip(16);  // memory hints
    switch (version) {
      case 0x00010000:
        rec_.GlyphNames.assign(kMacGlyphNames.begin(), kMacGlyphNames.end());
        break;
      case 0x00020000: TRY(parsePost2()); break;
      case 0x00025000:
        rec_.GlyphNames.clear();
        rec_.GlyphNames.reserve(numGlyphs_);
        for (int i = 0; i < numGlyphs_; ++i) {
          // Format 2.5 stores a signed distance from the glyph's own index: glyph 40 with -3 takes
          // standard name 37.
          int index = i + reader_.ReadSByte();
          // An index outside the standard list names nothing.
          rec_.GlyphNames.emplace_back(index >= 0 && index < 258 ? kMacGlyphNames[index] : std::string_view());
        }
        break;
      default: break;  // format 3 and unknown versions: no names
    }
    return common::Ok();
  }

  // Format 2 gives each glyph an index: below 258 it picks a standard Macintosh name, from 258 on
  // one of the strings that follow the index list. All indexes are read first, because the highest
  // one tells how many strings to read.
  common::Status parsePost2() {
    std::uint16_t n = reader_.ReadUShort();
    std::vector<std::uint16_t> indexes(n);
    int maxIndex = -1;
    for (auto& index : indexes) {
      index = reader_.ReadUShort();
      // Higher values are reserved and refer to no string, so they must not raise the count; they
      // become ".undefined" below.
      if (index <= 0x7FFF) maxIndex = std::max(maxIndex, static_cast<int>(index));
    }
    std::vector<std::string> strings;
    // Strings are a length byte plus text. Indexes 0, 258 and 260 give a maximum of 260, so three
    // strings are read, including the unreferenced 259. This guarantees that index - 258 stays
    // within strings.
    if (maxIndex >= 258) {
      strings.reserve(maxIndex - 257);
      for (int i = 258; i <= maxIndex; ++i) {
        std::uint8_t len = reader_.readByte();
        strings.push_back(TRY(reader_.ReadStr(len)));
      }
    }
    rec_.GlyphNames.clear();
    rec_.GlyphNames.reserve(n);
    for (std::uint16_t index : indexes) {
      if (index < 258) {
        rec_.GlyphNames.emplace_back(kMacGlyphNames[index]);
      } else if (index > 0x7FFF) {
        rec_.GlyphNames.emplace_back(".undefined");
      } else {
        rec_.GlyphNames.push_back(strings[index - 258]);
      }
    }
    return common::Ok();
  }

  common::Status parseCmap() {
    std::uint64_t start = TRY(seek("cmap"));
    reader_.Skip(2);  // version
    std::uint16_t numTables = reader_.ReadUShort();
    // Offset 0 stands for "not present", which works because offset 0 would be the cmap header
    // itself.
    std::uint32_t mac = 0, win = 0, win32 = 0;
    for (std::uint32_t i = 0; i < numTables; ++i) {
      std::uint16_t platform = reader_.ReadUShort();
      std::uint16_t encoding = reader_.ReadUShort();
      std::uint32_t offset = reader_.ReadULong();
      if (platform == 1 && encoding == 0) mac = offset;
      if (platform == 3 && encoding == 1) win = offset;
      if (platform == 3 && encoding == 10) win32 = offset;
    }
    // The order decides which mapping survives. The (3,1) reader starts a new map and so discards
    // the Mac codes, while (3,10) adds to what is there and replaces equal codes. Reading (3,1)
    // last would lose the (3,10) codes.
    if (mac != 0) TRY(parseCmapVersion(start + mac, CmapSource::MacRoman));
    if (win != 0) TRY(parseCmapSubtable31(start + win));
    if (win32 != 0) TRY(parseCmapVersion(start + win32, CmapSource::WindowsUnicode32));
    return common::Ok();
  }

  // Counts one code mapping against the cap; false once it is spent
  // (crafted subtables can map the same codes over and over).
  bool spendCode() {
    if (codeWork_ >= common::limits::kMaxTrueTypeCmapCodes) return false;
    ++codeWork_;
    return true;
  }

  // A code mapped twice keeps the later glyph. Glyph numbers are cut to 16 bits.
  void putChar(std::int64_t code, std::uint32_t gid, CmapSource source) {
    (*rec_.Chars)[static_cast<te::Rune>(code)] = CharGlyph{static_cast<GID>(gid & 0xFFFF), source};
  }

  common::Status parseCmapVersion(std::uint64_t offset, CmapSource source) {
    // Created before the format is known, so a subtable in an unread format leaves an empty map,
    // not an absent one.
    if (!rec_.Chars) rec_.Chars.emplace();
    reader_.SeekTo(offset);
    std::uint16_t format = reader_.ReadUShort();
    // From format 8 on the header has a reserved 16-bit field and 32-bit length and language, 10
    // bytes after the format instead of 4.
    if (format > 7) {
      reader_.Skip(2);
      reader_.Skip(8);  // 32-bit length and language
    } else {
      reader_.Skip(4);  // 16-bit length and language
    }
    switch (format) {
      case 0: return parseCmapFormat0(source);
      case 6: parseCmapFormat6(source); return common::Ok();
      case 12: return parseCmapFormat12(source);
      default: return common::Ok();  // other formats are not read
    }
  }

  common::Status parseCmapFormat0(CmapSource source) {
    std::string glyphs = TRY(reader_.ReadStr(256));
    // The cast to an unsigned byte keeps glyph 200 from turning negative where char is signed.
    // Codes with glyph 0 are stored as well.
    for (int code = 0; code < 256 && spendCode(); ++code) putChar(code, static_cast<std::uint8_t>(glyphs[code]), source);
    return common::Ok();
  }

  // A dense run of codes: first 65 and count 3 map 65, 66 and 67 to the next three glyph numbers.
  void parseCmapFormat6(CmapSource source) {
    std::uint16_t first = reader_.ReadUShort();
    std::uint16_t count = reader_.ReadUShort();
    for (std::uint32_t i = 0; i < count && spendCode(); ++i) putChar(first + i, reader_.ReadUShort(), source);
  }

  // Each 12-byte group maps a range of codes to consecutive glyphs: start 0x41, end 0x43 and glyph
  // 10 give 10, 11 and 12. An invalid range fails the parse, while a spent code budget ends it
  // quietly with the codes mapped so far.
  common::Status parseCmapFormat12(CmapSource source) {
    std::uint32_t numGroups = reader_.ReadULong();
    // Groups past the end of the data are not read.
    std::uint64_t groups = std::min<std::uint64_t>(numGroups, reader_.Remaining() / 12);
    for (std::uint64_t g = 0; g < groups; ++g) {
      std::uint32_t start = reader_.ReadULong();
      std::uint32_t end = reader_.ReadULong();
      std::uint32_t glyph = reader_.ReadULong();
      auto bad = [](std::uint32_t c) { return c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF); };
      if (bad(start) || bad(end) || end < start) return common::Error(kErrInvalidCodes);
      for (std::uint32_t c = start; c <= end; ++c) {
        if (!spendCode()) return common::Ok();
        putChar(c, glyph + (c - start), source);
      }
    }
    return common::Ok();
  }

  common::Status parseCmapSubtable31(std::uint64_t offset) {
    // Drops the codes of the (1,0) subtable, so Mac and Unicode codes don't mix in one map.
    rec_.Chars.emplace();
    reader_.SeekTo(offset);
    std::uint16_t format = reader_.ReadUShort();
    if (format != 4) {
      common::Error cause(core::errNotSupported);
      std::string text = kErrUnexpectedSubtable + std::to_string(format) + " (" + cause.Text() + ")";
      return common::Error::Wrap(std::move(cause), std::move(text));
    }
    reader_.Skip(4);  // length and language
    // The file stores twice the segment count.
    std::uint16_t segCount = reader_.ReadUShort() / 2;
    reader_.Skip(6);
    // segCount is at most 32767, so these arrays stay small.
    std::vector<std::uint16_t> ends(segCount), starts(segCount), rangeOffsets(segCount);
    std::vector<std::int16_t> deltas(segCount);
    for (auto& v : ends) v = reader_.ReadUShort();
    // A padding field separates the end codes from the start codes.
    reader_.Skip(2);
    for (auto& v : starts) v = reader_.ReadUShort();
    for (auto& v : deltas) v = reader_.ReadShort();
    std::uint64_t rangeOffsetsAt = reader_.Pos();
    for (auto& v : rangeOffsets) v = reader_.ReadUShort();
    for (std::uint32_t s = 0; s < segCount; ++s) {
      // A range offset counts from its own slot in the array, hence the 2 * s: slot 2 with offset
      // 20 points 24 bytes past the array's start. The glyph numbers for the segment's codes then
      // follow one another.
      if (rangeOffsets[s] != 0) reader_.SeekTo(rangeOffsetsAt + 2ull * s + rangeOffsets[s]);
      // Code 0xFFFF is left out, as it belongs to the segment that closes the table.
      for (std::uint32_t c = starts[s]; c <= ends[s] && c < 0xFFFF; ++c) {
        if (!spendCode()) return common::Ok();
        std::uint32_t glyph;
        if (rangeOffsets[s] == 0) {
          // The delta works modulo 65536: code 65 with delta -29 gives glyph 36.
          glyph = (c + static_cast<std::uint32_t>(deltas[s])) & 0xFFFF;
        } else {
          std::uint16_t value = reader_.ReadUShort();
          // A stored 0 means a missing glyph and must stay 0, so the delta is added only to other
          // values.
          glyph = value == 0 ? 0 : (value + static_cast<std::uint32_t>(deltas[s])) & 0xFFFF;
        }
        if (glyph != 0) putChar(c, glyph, CmapSource::WindowsUnicode);
      }
    }
    return common::Ok();
  }

  ttfReader reader_;
  TtfType rec_;
  std::map<std::string, std::uint32_t> tables_;
  std::uint16_t numberOfHMetrics_ = 0;
  std::uint16_t numGlyphs_ = 0;
  std::uint64_t codeWork_ = 0;
};

}  // namespace

std::string TtfType::String() const {
  char angle[64];
  std::snprintf(angle, sizeof angle, "%f", ItalicAngle);
  return "FONT_FILE2{" + common::BackQuote(PostScriptName) + " UnitsPerEm=" + std::to_string(UnitsPerEm) +
         " Bold=" + (Bold ? "true" : "false") + " ItalicAngle=" + angle + " CapHeight=" + std::to_string(CapHeight) +
         " Chars=" + std::to_string(Chars ? Chars->size() : 0) + " GlyphNames=" + std::to_string(GlyphNames.size()) +
         "}";
}

// Walks the codes 0 to 255 and takes each glyph's name from GlyphNames, or derives one when that
// list is too short or the entry is empty. Codes that end up without a name are left out.
common::Result<te::SimpleEncoderPtr> TtfType::MakeEncoder() const {
  te::CharCodeGlyphMap names;
  if (Chars) {
    const te::SimpleEncoderPtr macRoman = te::NewMacRomanEncoder();
    for (te::Rune code = 0; code < 256; ++code) {
      auto it = Chars->find(code);
      if (it == Chars->end()) continue;
      const CharGlyph& cg = it->second;
      std::string name = cg.gid < GlyphNames.size() ? GlyphNames[cg.gid] : std::string();
      if (name.empty() && cg.gid == 0) {
        name = ".notdef";  // glyph 0 is the missing-glyph symbol in every font
      } else if (name.empty()) {
        // Unnamed glyph (post format 3 is common in subset fonts): name it
        // after the character its code stands for.
        te::Rune r = code;
        bool known = true;
        // Mac codes must be translated before naming: code 128 is Adieresis there, but a control
        // character in Unicode. Codes from the Windows subtables are Unicode values already.
        if (cg.source == CmapSource::MacRoman) {
          te::RuneResult mac = macRoman->CharcodeToRune(static_cast<te::CharCode>(code));
          r = mac.rune;
          known = mac.found;
        }
        if (known) {
          te::GlyphResult g = te::RuneToGlyph(r);
          if (g.found) name = std::move(g.glyph);
        }
      }
      if (!name.empty()) names.emplace(static_cast<te::CharCode>(code), std::move(name));
    }
  }
  // Unknown names read as WinAnsi, the base of TrueType fonts.
  te::GlyphReading reading{PostScriptName.find("Dingbats") != std::string::npos ? te::DingbatNames::kRead
                                                                                : te::DingbatNames::kUnknown,
                           te::NewWinAnsiEncoder()};
  return te::NewCustomSimpleTextEncoder(names, {}, reading);
}

// The result owns its strings and vectors, so data may be released once this returns.
common::Result<TtfType> ParseTrueType(std::string_view data) { return ttfParser(data).Parse(); }

common::Result<TtfType> NewFontFile2FromPdfObject(core::PdfObject* obj) {
  auto* stream = core::As<core::PdfObjectStream>(core::TraceToDirectObject(obj));
  if (stream == nullptr) return common::Error(core::errTypeCheck);
  core::ByteBuffer data = TRY(core::DecodeStream(*stream));
  return ParseTrueType(data);
}

}  // namespace paglex::model::internal::fonts
