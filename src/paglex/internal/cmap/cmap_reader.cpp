// The reader of CMap texts: the main loop and one reader per section.
#include <cstdio>

#include "common/limits.h"
#include "common/utf.h"
#include "paglex/internal/cmap/cmap_internal.h"
#include "paglex/internal/cmap/cmap_lexer.h"

namespace paglex::internal::cmap {
namespace {

using Kind = cmapObject::Kind;

constexpr const char* kUnexpectedOperand = "unexpected operand";
constexpr const char* kUnexpectedType = "unexpected type";
constexpr const char* kNonHexHigh = "non-hex high";
constexpr const char* kUnequalBytes = "unequal number of bytes in range";
constexpr const char* kCIDStartNotHex = "cid interval start must be a hex string";
constexpr const char* kCIDEndNotHex = "cid interval end must be a hex string";
constexpr const char* kCIDValueNotNumber = "cid start value must be an decimal number";
constexpr const char* kCIDValueNegative = "invalid cid start value";
constexpr const char* kCIDCodeNotHex = "cid code must be a hex string";
constexpr const char* kNonHexInArray = "non-hex string in array";

// Bounds on the objects a header reader takes before it stops, so that a header without its
// closing word cannot swallow the rest of the text.
constexpr int kMaxSystemInfoObjects = 50;
constexpr int kMaxNameObjects = 20;
constexpr int kMaxTypeObjects = 3;

common::Error badCMap() { return common::Error(errBadCMap); }

// UTF-16BE code points of a destination.
std::vector<char32_t> destinationRunes(std::string_view bytes) {
  std::vector<char32_t> runes;
  // A single byte is the code point itself: <41> gives U+0041, where padding it like the other odd
  // lengths would give U+4100.
  if (bytes.size() == 1) {
    runes.push_back(static_cast<std::uint8_t>(bytes[0]));
    return runes;
  }
  std::string padded(bytes);
  // <004100> is read as 0041 0000, that is, U+0041 and U+0000.
  if (padded.size() % 2 != 0) padded.push_back('\0');
  // Decoding through UTF-8 joins surrogate pairs, so <D83DDE00> becomes the one code point U+1F600
  // and mapTextRange counts up a whole character.
  std::string utf8 = common::Utf16BEToUtf8(padded);
  for (std::size_t pos = 0; pos < utf8.size();) runes.push_back(common::NextUtf8(utf8, pos));
  return runes;
}

std::string runesToUtf8(const std::vector<char32_t>& runes) {
  std::string out;
  for (char32_t r : runes) common::AppendUtf8(out, r);
  return out;
}

// hexToRunes without its detours for the usual destination of one UTF-16
// unit, whose text is that unit's (U+FFFD for a lone surrogate).
std::string destinationText(std::string_view bytes) {
  if (bytes.size() != 2) return runesToUtf8(destinationRunes(bytes));
  std::string out;
  common::AppendUtf8(out, static_cast<char32_t>(static_cast<std::uint8_t>(bytes[0]) << 8 |
                                                static_cast<std::uint8_t>(bytes[1])));
  return out;
}

}  // namespace

// Big-endian: <8140> gives 0x8140. An empty string gives 0, and of more than four bytes only the
// last four count, as the earlier ones are shifted out.
CharCode hexToCharCode(std::string_view bytes) {
  CharCode c = 0;
  for (char b : bytes) c = (c << 8) | static_cast<std::uint8_t>(b);
  return c;
}

std::string hexToRunes(std::string_view bytes) { return runesToUtf8(destinationRunes(bytes)); }

// Drives the lexer over one CMap text and writes what it finds straight into the CMap. parseAll
// looks for header names and section words and hands over to the matching reader, which takes
// objects from the same parser up to its end word; parseAll then goes on from there. The counters
// are shared by all mapping sections, so they bound the CMap as a whole.
class cmapReader {
 public:
  cmapReader(CMap& cmap, std::string_view data) : cmap_(cmap), parser_(data) {}

  // The whole text; the end of the data (or clipped input) is success.
  common::Status parse() {
    auto st = parseAll();
    // Sections pass errEndOfData up through TRY, so a text cut off inside one ends here with the
    // mappings made so far kept. Another error makes loadCMapText drop the whole CMap.
    if (!st.ok() && common::Is(st.error(), errEndOfData)) return common::Ok();
    return st;
  }

 private:
  common::Result<cmapObject> next() { return parser_.parseObject(); }

  // A header entry that cannot be read (nor ends before the data does) is
  // left empty: the objects after its key are read again as ordinary ones,
  // so no mapping section is lost.
  common::Status readHeader(common::Status (cmapReader::*read)()) {
    std::size_t start = parser_.Position();
    // A failure is swallowed whatever it is, the end of the data included; parseAll meets that end
    // itself when it reads on from start.
    if ((this->*read)().ok()) return common::Ok();
    parser_.Seek(start);
    return common::Ok();
  }

  common::Status parseAll() {
    cmapObject prev;
    bool havePrev = false;
    for (;;) {
      std::size_t start = parser_.Position();
      auto read = next();
      if (!read.ok()) {
        // Must be tested before the skip below: at the end of the data there is no byte to pass
        // over, and the loop would not finish.
        if (common::Is(read.error(), errEndOfData)) return std::move(read).error();
        // Outside the mapping sections a byte that starts no object (a
        // stray ">" or "]") is passed over.
        parser_.Seek(start);
        parser_.SkipByte();
        continue;
      }
      cmapObject obj = std::move(read).value();
      if (obj.Is(Kind::Name)) {
        if (obj.text == "CMapName") {
          TRY(readHeader(&cmapReader::parseName));
        } else if (obj.text == "CMapType") {
          TRY(readHeader(&cmapReader::parseType));
        } else if (obj.text == "CMapVersion") {
          TRY(readHeader(&cmapReader::parseVersion));
        } else if (obj.text == "CIDSystemInfo") {
          TRY(readHeader(&cmapReader::parseSystemInfo));
        }
      } else if (obj.Is(Kind::Operand)) {
        const std::string& w = obj.text;
        if (w == "usecmap") {
          // The parent's name stands before the operator, as in "/Base usecmap", so it has to be
          // the object read just before. Only the name is recorded here.
          if (!havePrev || !prev.Is(Kind::Name)) return badCMap();
          cmap_.usecmap_ = prev.text;
        } else if (w == "begincodespacerange") {
          TRY(parseCodespaceRange());
        } else if (w == "begincidrange") {
          TRY(parseCIDRange());
        } else if (w == "begincidchar") {
          TRY(parseCIDChar());
        } else if (w == "beginbfchar") {
          TRY(parseBfchar());
        } else if (w == "beginbfrange") {
          TRY(parseBfrange());
        } else if (w == "CIDSystemInfo") {
          TRY(readHeader(&cmapReader::parseSystemInfo));
        }
      }
      // prev holds only objects read by this loop, so after a section it is the begin word. The
      // count in "2 beginbfchar" passes through here as a plain integer and is not compared with
      // the number of lines.
      prev = std::move(obj);
      havePrev = true;
    }
  }

  // False once the CMap has made all the mappings it may.
  bool mayMap() { return writes_ < kMaxMappingsPerCMap; }
  // The byte total is tested before a text is added, so the last one accepted may take it past the
  // limit.
  bool mayMapText() { return mayMap() && textBytes_ < common::limits::kMaxCMapTextBytes; }
  void setCID(CharCode code, CharCode cid) {
    // Each write counts, even one that replaces the value of a code already set.
    ++writes_;
    cmap_.codeToCID_.set(code, cid);
  }
  void setText(CharCode code, std::string text) {
    ++writes_;
    textBytes_ += text.size();
    cmap_.codeToUnicode_.set(code, std::move(text));
  }

  common::Status parseCodespaceRange() {
    for (;;) {
      auto first = next();
      if (!first.ok()) {
        // Without a single range the end of the data is an error; passed on as errEndOfData it
        // would count as success in parse().
        if (common::Is(first.error(), errEndOfData) && cmap_.codespaces_.empty()) return badCMap();
        return std::move(first).error();
      }
      std::string low;
      // An object of another kind, such as a number, leaves low empty; the size test below then
      // rejects a non-empty high.
      if (first->Is(Kind::HexString)) {
        low = std::move(first->text);
      } else if (first->IsOperand("endcodespacerange")) {
        return common::Ok();
      } else if (first->Is(Kind::Operand)) {
        return common::Error(kUnexpectedOperand);
      }
      auto second = next();
      if (!second.ok()) {
        if (common::Is(second.error(), errEndOfData) && cmap_.codespaces_.empty()) return badCMap();
        return std::move(second).error();
      }
      if (!second->Is(Kind::HexString)) return common::Error(kNonHexHigh);
      const std::string& high = second->text;
      if (low.size() != high.size()) return common::Error(kUnequalBytes);
      CharCode lo = hexToCharCode(low), hi = hexToCharCode(high);
      if (hi < lo) return badCMap();
      // Ranges beyond the limit are still read and checked but not kept, so the section is
      // followed to its own end word.
      if (cmap_.codespaces_.size() < kMaxCodespaces)
        cmap_.codespaces_.push_back({static_cast<int>(low.size()), lo, hi});
    }
  }

  // The regular lines of the sections below go through parser_.ReadLine,
  // the rest through the objects of next(); both end in the same steps.

  common::Status parseCIDRange() {
    hexBytes hex[2];
    std::uint32_t cid = 0;
    for (;;) {
      // A line is either consumed whole or left untouched, so after false next() starts from the
      // same position. The end word is reached that way too.
      if (parser_.ReadLine("hhi", hex, cid)) {
        TRY(mapCIDRange(hex[0].view(), hex[1].view(), cid));
        continue;
      }
      cmapObject first = TRY(next());
      std::string firstBytes;
      if (first.Is(Kind::HexString)) {
        firstBytes = std::move(first.text);
      } else if (first.IsOperand("endcidrange")) {
        return common::Ok();
      } else if (first.Is(Kind::Operand)) {
        return common::Error(kCIDStartNotHex);
      }
      cmapObject last = TRY(next());
      if (!last.Is(Kind::HexString)) return common::Error(kCIDEndNotHex);
      if (last.text.size() != firstBytes.size()) return common::Error(kUnequalBytes);
      CharCode lo = hexToCharCode(firstBytes), hi = hexToCharCode(last.text);
      if (hi < lo) return badCMap();
      cmapObject start = TRY(next());
      if (!start.Is(Kind::Int)) return common::Error(kCIDValueNotNumber);
      if (start.intValue < 0) return common::Error(kCIDValueNegative);
      // ReadLine takes at most nine digits; longer values come this way and keep their low 32
      // bits.
      mapCIDs(lo, hi, static_cast<CharCode>(start.intValue));
    }
  }

  common::Status mapCIDRange(std::string_view first, std::string_view last, CharCode cid) {
    if (last.size() != first.size()) return common::Error(kUnequalBytes);
    CharCode lo = hexToCharCode(first), hi = hexToCharCode(last);
    if (hi < lo) return badCMap();
    mapCIDs(lo, hi, cid);
    return common::Ok();
  }

  void mapCIDs(CharCode lo, CharCode hi, CharCode cid) {
    // Counted in 64 bits, since 00000000 to FFFFFFFF holds 2^32 codes, which would wrap to 0 in
    // 32.
    std::uint64_t count = std::uint64_t{hi} - lo + 1;
    if (count > kMaxCodesPerRange) count = kMaxCodesPerRange;
    // <0020> <0022> 1 sets 0x20 to 1, 0x21 to 2 and 0x22 to 3. A range over the cap keeps its
    // first codes.
    for (std::uint64_t i = 0; i < count && mayMap(); ++i)
      setCID(static_cast<CharCode>(lo + i), static_cast<CharCode>(cid + i));
  }

  // Lines of a code and its CID.
  common::Status parseCIDChar() {
    hexBytes line;
    std::uint32_t lineCID = 0;
    for (;;) {
      if (parser_.ReadLine("hi", &line, lineCID)) {
        // Past the limit the lines are still read up to endcidchar, so parseAll resumes after the
        // section and not inside it.
        if (mayMap()) setCID(hexToCharCode(line.view()), lineCID);
        continue;
      }
      cmapObject code = TRY(next());
      if (code.IsOperand("endcidchar")) return common::Ok();
      if (!code.Is(Kind::HexString)) return common::Error(kCIDCodeNotHex);
      cmapObject cid = TRY(next());
      if (!cid.Is(Kind::Int)) return common::Error(kCIDValueNotNumber);
      if (cid.intValue < 0) return common::Error(kCIDValueNegative);
      if (mayMap()) setCID(hexToCharCode(code.text), static_cast<CharCode>(cid.intValue));
    }
  }

  common::Status parseBfchar() {
    hexBytes hex[2];
    std::uint32_t unused = 0;
    for (;;) {
      if (parser_.ReadLine("hh", hex, unused)) {
        if (mayMapText()) setText(hexToCharCode(hex[0].view()), destinationText(hex[1].view()));
        continue;
      }
      cmapObject code = TRY(next());
      if (code.IsOperand("endbfchar")) return common::Ok();
      if (code.Is(Kind::Operand)) return common::Error(kUnexpectedOperand);
      if (!code.Is(Kind::HexString)) return common::Error(kUnexpectedType);
      cmapObject dst = TRY(next());
      std::string text;
      if (dst.Is(Kind::HexString)) {
        text = destinationText(dst.text);
      } else if (dst.Is(Kind::Name)) {
        // A name as destination, such as /space, is not turned into its character; the code gets
        // U+FFFD.
        common::AppendUtf8(text, common::kReplacementChar);
      } else if (dst.IsOperand("endbfchar")) {
        // A code with no destination before the end word is dropped, and the section still ends
        // normally.
        return common::Ok();
      } else {
        return badCMap();
      }
      if (mayMapText()) setText(hexToCharCode(code.text), std::move(text));
    }
  }

  common::Status parseBfrange() {
    hexBytes hex[3];
    std::uint32_t unused = 0;
    for (;;) {
      if (parser_.ReadLine("hhh", hex, unused)) {
        mapTextRange(hexToCharCode(hex[0].view()), hexToCharCode(hex[1].view()), hex[2].view());
        continue;
      }
      cmapObject first = TRY(next());
      if (first.IsOperand("endbfrange")) return common::Ok();
      if (first.Is(Kind::Operand)) return common::Error(kUnexpectedOperand);
      if (!first.Is(Kind::HexString)) return common::Error(kUnexpectedType);
      // Unlike in the CID ranges, the two ends may differ in length: <05> <0007> covers codes 5 to
      // 7.
      cmapObject last = TRY(next());
      if (!last.Is(Kind::HexString)) return badCMap();
      CharCode lo = hexToCharCode(first.text), hi = hexToCharCode(last.text);
      cmapObject dst = TRY(next());
      if (dst.Is(Kind::HexString)) {
        mapTextRange(lo, hi, dst.text);
      } else if (dst.Is(Kind::Array)) {
        // <0005> <0007> needs three entries. The reversed <0007> <0005> wraps to 4294967295, more
        // than the lexer lets an array hold, so it fails the size test.
        std::uint64_t count = static_cast<CharCode>(hi - lo + 1);  // modulo 2^32
        if (dst.array.size() != count) return badCMap();
        for (std::size_t i = 0; i < dst.array.size(); ++i) {
          const cmapObject& entry = dst.array[i];
          // Checked even for entries past the limits, so a wrong entry fails the CMap wherever it
          // stands in the array.
          if (!entry.Is(Kind::HexString)) return common::Error(kNonHexInArray);
          if (i < kMaxCodesPerRange && mayMapText())
            setText(static_cast<CharCode>(lo + i), hexToRunes(entry.text));
        }
      } else {
        return badCMap();
      }
    }
  }

  // Codes lo..hi to the destination's text, its last character counting up.
  void mapTextRange(CharCode lo, CharCode hi, std::string_view dst) {
    if (hi < lo) return;  // a reversed range maps nothing
    // Decoded once, then counted up by code point and not by byte: <0041> over three codes gives
    // "A", "B", "C", <00660069> over two gives "fi", "fj", and U+00FF is followed by U+0100.
    std::vector<char32_t> runes = destinationRunes(dst);
    std::uint64_t count = std::uint64_t{hi} - lo + 1;
    if (count > kMaxCodesPerRange) count = kMaxCodesPerRange;
    for (std::uint64_t i = 0; i < count && mayMapText(); ++i) {
      setText(static_cast<CharCode>(lo + i), runesToUtf8(runes));
      // An empty destination has no last character, and back() on an empty vector is undefined.
      if (!runes.empty()) ++runes.back();
    }
  }

  // /CIDSystemInfo as a dictionary or in the form
  // "3 dict dup begin /Registry (Adobe) def ... end".
  common::Status parseSystemInfo() {
    // Filled locally and moved into the CMap only at a dictionary or at "end", so a failed read
    // leaves systemInfo_ as it was.
    CIDSystemInfo info;
    bool inBody = false;
    std::string key;
    for (int i = 0; i < kMaxSystemInfoObjects; ++i) {
      cmapObject obj = TRY(next());
      if (obj.Is(Kind::Dict)) {
        // Entries of the wrong kind, or missing, are left empty.
        const cmapObject* reg = obj.Find("Registry");
        const cmapObject* ord = obj.Find("Ordering");
        const cmapObject* sup = obj.Find("Supplement");
        if (reg != nullptr && reg->Is(Kind::String)) info.Registry = reg->text;
        if (ord != nullptr && ord->Is(Kind::String)) info.Ordering = ord->text;
        if (sup != nullptr && sup->Is(Kind::Int)) info.Supplement = static_cast<std::int32_t>(sup->intValue);
        cmap_.systemInfo_ = std::move(info);
        return common::Ok();
      }
      if (obj.IsOperand("begin")) {
        inBody = true;
      } else if (obj.IsOperand("end")) {
        cmap_.systemInfo_ = std::move(info);
        return common::Ok();
      } else if (!inBody) {
        // Skips what stands before the body, such as "3 dict dup".
        continue;
      } else if (obj.Is(Kind::Name)) {
        // The latest name decides where the next string or integer goes: in "/Supplement 2 def"
        // key is "Supplement" when 2 arrives, and def clears it so that later loose values are
        // ignored.
        key = obj.text;
      } else if (obj.Is(Kind::String)) {
        if (key == "Registry") info.Registry = obj.text;
        if (key == "Ordering") info.Ordering = obj.text;
      } else if (obj.Is(Kind::Int)) {
        if (key == "Supplement") info.Supplement = static_cast<std::int32_t>(obj.intValue);
      } else if (obj.IsOperand("def")) {
        key.clear();
      }
    }
    return badCMap();
  }

  // "/CMapName /Name def"; bare words after the name join it.
  common::Status parseName() {
    std::string name;
    for (int i = 0; i < kMaxNameObjects; ++i) {
      cmapObject obj = TRY(next());
      if (obj.Is(Kind::Name)) {
        name = std::move(obj.text);
      } else if (obj.IsOperand("def")) {
        cmap_.name_ = std::move(name);
        return common::Ok();
      } else if (obj.Is(Kind::Operand) && !name.empty()) {
        // "/A B def" gives "A B". Words before the first name are ignored, and a further name
        // replaces all that was gathered.
        name += ' ';
        name += obj.text;
      }
    }
    return badCMap();
  }

  // A missing def is no failure here, unlike in parseName: after three objects, or at a read
  // error, the last integer seen is stored, or 0 if there was none. A bare word other than def
  // fails and leaves type_ untouched.
  common::Status parseType() {
    int type = 0;
    common::Status st;
    for (int i = 0; i < kMaxTypeObjects; ++i) {
      auto obj = next();
      if (!obj.ok()) {
        st = std::move(obj).error();
        break;
      }
      if (obj->IsOperand("def")) break;
      if (obj->Is(Kind::Int)) {
        type = static_cast<int>(obj->intValue);
      } else if (obj->Is(Kind::Operand)) {
        return badCMap();
      }
    }
    cmap_.type_ = type;
    return st;
  }

  common::Status parseVersion() {
    std::string version;
    common::Status st;
    for (int i = 0; i < kMaxTypeObjects; ++i) {
      auto obj = next();
      if (!obj.ok()) {
        st = std::move(obj).error();
        break;
      }
      if (obj->IsOperand("def")) break;
      if (obj->Is(Kind::String)) {
        version = obj->text;
      } else if (obj->Is(Kind::Float)) {
        char buf[64];
        // Six decimals are written, so 1.5 becomes "1.500000"; snprintf cuts longer output to 63
        // characters.
        std::snprintf(buf, sizeof buf, "%f", obj->floatValue);
        version = buf;
      } else if (obj->Is(Kind::Int)) {
        version = std::to_string(obj->intValue);
      } else if (obj->Is(Kind::Operand)) {
        return badCMap();
      }
    }
    // Stored even when st holds a read error: readHeader then goes back to read the objects again,
    // but the version stays.
    cmap_.version_ = std::move(version);
    return st;
  }

  CMap& cmap_;
  // Holds a view of the text, not a copy, so the bytes must stay in place until parse() returns.
  cMapParser parser_;
  std::uint64_t writes_ = 0;
  std::uint64_t textBytes_ = 0;
};

common::Result<CMap> loadCMapText(std::string_view data, bool isSimple, bool forToUnicode) {
  CMap cmap;
  // With 8, BytesToCharcodes takes one code per byte; with 16 it splits by the codespaces, whose
  // codes may be one to four bytes long.
  cmap.nbits_ = isSimple ? 8 : 16;
  TRY(cmapReader(cmap, data).parse());
  // Codespaces or the name of a parent are required; only with forToUnicode may both be absent,
  // provided at least one code maps to text.
  if (cmap.codespaces_.empty() && cmap.usecmap_.empty() && !(forToUnicode && !cmap.codeToUnicode_.empty()))
    return badCMap();
  // A CMap with a parent's name but neither codespaces nor texts is not finished here, even if it
  // has CIDs; inverse() would give empty maps for it in this state.
  if (!cmap.codespaces_.empty() || !cmap.codeToUnicode_.empty()) cmap.finish();
  return cmap;
}

common::Result<CMapPtr> LoadCmapFromData(std::string_view data, bool isSimple) {
  CMap cmap = TRY(loadCMapText(data, isSimple, true));
  return CMapPtr(std::make_shared<const CMap>(std::move(cmap)));
}

common::Result<CMapPtr> LoadCmapFromDataCID(std::string_view data) {
  // Text mappings alone are not enough here, and codes are split by the codespaces, not taken byte
  // by byte.
  CMap cmap = TRY(loadCMapText(data, false, false));
  return CMapPtr(std::make_shared<const CMap>(std::move(cmap)));
}

}  // namespace paglex::internal::cmap
