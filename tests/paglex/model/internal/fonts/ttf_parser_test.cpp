// The TrueType parser: fonts made by fontTools compared with fontTools' own
// reading, hand-built tables for the edge cases, and truncated files.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "common/limits.h"
#include "paglex/core/arena.h"
#include "paglex/core/errors.h"
#include "paglex/model/internal/fonts/ttf_parser.h"

namespace paglex::model::internal::fonts {
namespace {

// Builds TrueType files as byte strings, parses them and checks the fields, the error texts and
// the encoder made from the result. The big-endian helpers feed one builder per table, and
// makeFont joins the tables behind a directory. Most tests start from minimal(), replace or remove
// one table and parse again, so a changed outcome comes from that table. Two tests read fixture
// files instead, one against recorded values and one cut short at many lengths.
std::string be16(int v) { return {static_cast<char>(v >> 8 & 0xFF), static_cast<char>(v & 0xFF)}; }
std::string be32(std::uint32_t v) { return be16(v >> 16) + be16(v & 0xFFFF); }

// A font file of the given tables (tag -> bytes), directory first. The cmap
// table comes last, so that reads past its end meet the end of the data.
std::string makeFont(const std::map<std::string, std::string>& tables, const std::string& version = be32(0x10000)) {
  // The header takes 12 bytes: version, table count and six bytes of search fields, left at zero.
  std::string dir = version + be16(tables.size()) + std::string(6, '\0');
  // Directory offsets count from the start of the file, so the first table begins after the header
  // and 16 bytes per record: at 76 for the four tables of minimal().
  std::uint32_t offset = 12 + 16 * tables.size();
  std::string body;
  std::map<std::string, std::uint32_t> offsets;
  // The first pass lays out every table but cmap and the second adds cmap. Tables otherwise follow
  // the map's tag order, which a few tests rely on to have name or post end the file.
  for (int pass = 0; pass < 2; ++pass) {
    for (const auto& [tag, data] : tables) {
      if ((tag == "cmap") != (pass == 1)) continue;
      offsets[tag] = offset + body.size();
      body += data;
    }
  }
  // Written only now because each record needs its table's final offset. The checksum field is
  // left at 0.
  for (const auto& [tag, data] : tables) dir += tag + be32(0) + be32(offsets[tag]) + be32(data.size());
  return dir + body;
}

// Only the fields the tests need are set: the magic number at byte 12, the units per em at 18 and
// the bounding box at 36, whose values RequiredTablesAndPlainFonts expects back.
std::string head(int unitsPerEm) {
  std::string t(54, '\0');
  t.replace(12, 4, be32(0x5F0F3CF5));
  t.replace(18, 2, be16(unitsPerEm));
  t.replace(36, 8, be16(-10) + be16(-20) + be16(900) + be16(800));
  return t;
}
// The metrics count fills the last two bytes of the 36. It may differ from the glyph count in
// maxp, which WidthsFillToNumGlyphs uses.
std::string hhea(int numberOfHMetrics) {
  std::string t(36, '\0');
  t.replace(34, 2, be16(numberOfHMetrics));
  return t;
}
// Version 0.5 of the table, which holds nothing beyond the glyph count.
std::string maxp(int numGlyphs) { return be32(0x5000) + be16(numGlyphs); }
// Each glyph takes four bytes, its advance and a left side bearing of 0.
std::string hmtx(std::initializer_list<int> advances) {
  std::string t;
  for (int a : advances) t += be16(a) + be16(0);
  return t;
}

// The four required tables for two glyphs of 500 and 600 units.
std::map<std::string, std::string> minimal() {
  return {{"head", head(1000)}, {"hhea", hhea(2)}, {"maxp", maxp(2)}, {"hmtx", hmtx({500, 600})}};
}

std::string cmapTable(std::vector<std::tuple<int, int, std::string>> subtables) {
  std::string t = be16(0) + be16(subtables.size());
  // Subtable offsets count from the start of the cmap table, past 4 header bytes and 8 per record:
  // with two subtables the first begins at 20.
  std::uint32_t offset = 4 + 8 * subtables.size();
  std::string body;
  for (const auto& [platform, encoding, data] : subtables) {
    t += be16(platform) + be16(encoding) + be32(offset + body.size());
    body += data;
  }
  return t + body;
}

// Format 4 from segments (start, end, delta); idRangeOffset 0, and the
// closing 0xFFFF segment added.
std::string format4(std::vector<std::tuple<int, int, int>> segments) {
  // The parameter is a copy, so the caller's list stays as it was. Delta 1 takes 0xFFFF to
  // 0x10000, which is glyph 0 in 16 bits, so the closing segment maps nothing.
  segments.emplace_back(0xFFFF, 0xFFFF, 1);
  std::string ends, starts, deltas, offsets;
  for (auto [s, e, d] : segments) {
    ends += be16(e), starts += be16(s), deltas += be16(d), offsets += be16(0);
  }
  // The format keeps four parallel arrays, not one record per segment, with a padding word between
  // the end codes and the start codes. The first field is twice the segment count, and the three
  // search fields after it stay 0.
  std::string body = be16(segments.size() * 2) + be16(0) + be16(0) + be16(0) + ends + be16(0) + starts + deltas + offsets;
  return be16(4) + be16(4 + body.size()) + be16(0) + body;
}

// The count is passed apart from the groups so that a test can announce more groups than it
// supplies. The length field does follow the real number, at 16 bytes plus 12 per group.
std::string format12(std::vector<std::tuple<std::uint32_t, std::uint32_t, std::uint32_t>> groups, std::uint32_t count) {
  std::string t = be16(12) + be16(0) + be32(16 + 12 * groups.size()) + be32(0) + be32(count);
  for (auto [s, e, g] : groups) t += be32(s) + be32(e) + be32(g);
  return t;
}

// The fixed size of 262 is 6 header bytes and one glyph byte for each of the 256 codes. Codes not
// given map to glyph 0.
std::string format0(std::map<int, int> glyphs) {
  std::string t = be16(0) + be16(262) + be16(0);
  std::string ids(256, '\0');
  for (auto [c, g] : glyphs) ids[c] = static_cast<char>(g);
  return t + ids;
}

// A file that cannot be opened gives an empty string, so callers check for that before parsing.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Compares the parse of each fontTools-made fixture with fontTools' reading.
TEST(TrueType, AgreesWithFontTools) {
  for (const char* name : {"cmap4_post2", "cmap6_post1", "cmap4_post3", "mac_post3"}) {
    SCOPED_TRACE(name);
    std::string base = std::string(VOSTREL_FIXTURES) + "/fonts/" + name;
    std::string data = readFile(base + ".ttf");
    ASSERT_FALSE(data.empty());
    auto font = ParseTrueType(data);
    ASSERT_TRUE(font.ok()) << font.error().Text();
    // Each line holds a key and its values. Single values are compared as they are read, while
    // Char and Encode lines are gathered and compared as whole maps after the loop.
    std::ifstream expect(base + ".expect");
    ASSERT_TRUE(expect.good());
    std::map<te::Rune, int> chars;
    std::map<int, te::Rune> encoded;
    std::string line;
    while (std::getline(expect, line)) {
      std::istringstream in(line);
      std::string key;
      in >> key;
      if (key == "UnitsPerEm") {
        int v;
        in >> v;
        EXPECT_EQ(font->UnitsPerEm, v);
      } else if (key == "PostScriptName") {
        std::string v;
        in >> v;
        EXPECT_EQ(font->PostScriptName, v);
      } else if (key == "Bold") {
        int v;
        in >> v;
        EXPECT_EQ(font->Bold, v == 1);
      } else if (key == "ItalicAngle") {
        double v;
        in >> v;
        EXPECT_DOUBLE_EQ(font->ItalicAngle, v);
      } else if (key == "CapHeight") {
        int v;
        in >> v;
        EXPECT_EQ(font->CapHeight, v);
      } else if (key == "Box") {
        int a, b, c, d;
        in >> a >> b >> c >> d;
        EXPECT_EQ((std::array<int, 4>{font->Xmin, font->Ymin, font->Xmax, font->Ymax}), (std::array<int, 4>{a, b, c, d}));
      } else if (key == "Widths") {
        std::vector<std::uint16_t> widths;
        // Reads numbers up to the end of the line, so the fixture need not state how many widths
        // there are.
        for (int w; in >> w;) widths.push_back(static_cast<std::uint16_t>(w));
        EXPECT_EQ(font->Widths, widths);
      } else if (key == "GlyphNames") {
        std::vector<std::string> names;
        for (std::string n; in >> n;) names.push_back(n);
        EXPECT_EQ(font->GlyphNames, names);
      } else if (key == "Char") {
        int code, gid;
        in >> code >> gid;
        chars[code] = gid;
      } else if (key == "Encode") {
        int code;
        te::Rune rune;
        in >> code >> rune;
        encoded[code] = rune;
      }
    }
    ASSERT_TRUE(font->Chars.has_value());
    std::map<te::Rune, int> got;
    // Keeps only the glyph number, as the expected file says nothing of the subtable an entry came
    // from.
    for (const auto& [code, cg] : *font->Chars) got[code] = cg.gid;
    EXPECT_EQ(got, chars);
    auto enc = font->MakeEncoder();
    ASSERT_TRUE(enc.ok()) << enc.error().Text();
    std::map<int, te::Rune> made;
    for (te::CharCode code : (*enc)->Charcodes()) made[code] = (*enc)->CharcodeToRune(code).rune;
    // Comparing whole maps catches codes the encoder should not have as well as missing or wrong
    // ones.
    EXPECT_EQ(made, encoded);
  }
}

TEST(TrueType, RequiredTablesAndPlainFonts) {
  auto font = ParseTrueType(makeFont(minimal()));
  ASSERT_TRUE(font.ok());
  EXPECT_EQ(font->UnitsPerEm, 1000);
  EXPECT_EQ((std::array<int, 4>{font->Xmin, font->Ymin, font->Xmax, font->Ymax}), (std::array<int, 4>{-10, -20, 900, 800}));
  EXPECT_EQ(font->PostScriptName, "");
  EXPECT_FALSE(font->Bold);
  EXPECT_EQ(font->CapHeight, 0);
  // Without a cmap table Chars has no value at all, which differs from the empty map in
  // SubtableFormats. MakeEncoder then returns an error.
  EXPECT_FALSE(font->Chars.has_value());
  EXPECT_TRUE(font->GlyphNames.empty());
  EXPECT_EQ(font->String(), "FONT_FILE2{`` UnitsPerEm=1000 Bold=false ItalicAngle=0.000000 CapHeight=0 Chars=0 GlyphNames=0}");
  auto enc = font->MakeEncoder();
  ASSERT_FALSE(enc.ok());
  EXPECT_EQ(enc.error().Text(), "empty custom encoding");

  for (const char* tag : {"head", "hhea", "maxp", "hmtx"}) {
    // Starts from a fresh copy each time, so exactly one table is missing and the error must name
    // it.
    auto tables = minimal();
    tables.erase(tag);
    auto missing = ParseTrueType(makeFont(tables));
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().Text(), std::string("table not found: ") + tag);
  }
}

TEST(TrueType, HeaderErrors) {
  // The tables are the same valid ones as before; the version tag alone causes the refusal.
  auto otto = ParseTrueType(makeFont(minimal(), "OTTO"));
  ASSERT_FALSE(otto.ok());
  EXPECT_EQ(otto.error().Text(), "fonts based on PostScript outlines are not supported (feature not currently supported)");
  EXPECT_TRUE(common::Is(otto.error(), core::errNotSupported));

  auto empty = ParseTrueType("");
  ASSERT_FALSE(empty.ok());
  EXPECT_TRUE(common::Is(empty.error(), core::errEOF));
  // The length is given because the text starts with a zero byte, which would otherwise end it at
  // once. Three bytes are one short of the version tag.
  auto shortTag = ParseTrueType(std::string_view("\0\1\0", 3));
  ASSERT_FALSE(shortTag.ok());
  EXPECT_EQ(shortTag.error().Text(), "unable to read 4 bytes");
  // Any other version tag is accepted.
  EXPECT_TRUE(ParseTrueType(makeFont(minimal(), "true")).ok());
  EXPECT_TRUE(ParseTrueType(makeFont(minimal(), "abcd")).ok());
}

TEST(TrueType, WidthsFillToNumGlyphs) {
  auto tables = minimal();
  tables["maxp"] = maxp(5);
  auto font = ParseTrueType(makeFont(tables));
  ASSERT_TRUE(font.ok());
  // Only two advances are stored, so glyphs 2 to 4 repeat the last one, 600.
  EXPECT_EQ(font->Widths, (std::vector<std::uint16_t>{500, 600, 600, 600, 600}));
  tables["hhea"] = hhea(0);
  font = ParseTrueType(makeFont(tables));
  ASSERT_TRUE(font.ok());
  // With no metrics announced there is no last advance to repeat, so the list stays empty although
  // maxp still says 5 glyphs.
  EXPECT_TRUE(font->Widths.empty());
}

TEST(TrueType, Format4Segments) {
  auto tables = minimal();
  tables["cmap"] = cmapTable({{1, 0, format0({{0x41, 1}})},
                              {3, 1, format4({{0x20, 0x7E, -29}, {0x100, 0x102, -0x101}})}});
  auto font = ParseTrueType(makeFont(tables));
  ASSERT_TRUE(font.ok());
  ASSERT_TRUE(font->Chars.has_value());
  const auto& chars = *font->Chars;
  // The glyph is the code plus the segment's delta: 32 - 29 = 3 here, and 126 - 29 = 97 at the
  // segment's end.
  EXPECT_EQ(chars.at(0x20).gid, 3);
  EXPECT_EQ(chars.at(0x7E).gid, 97);
  EXPECT_EQ(chars.at(0x41).source, CmapSource::WindowsUnicode);  // the (1,0) entry is gone
  EXPECT_EQ(chars.count(0x101), 0u);  // 0x101 - 0x101 is glyph 0
  EXPECT_EQ(chars.at(0x102).gid, 1);
  EXPECT_EQ(chars.count(0xFFFF), 0u);
  // The first segment gives 95 codes. The second adds 0x100 and 0x102 only, since 0x101 falls on
  // glyph 0. For 0x100 the sum is -1, which wraps to glyph 0xFFFF and is kept, although the font
  // has just two glyphs.
  EXPECT_EQ(chars.size(), 0x7E - 0x20 + 1 + 2u);
}

TEST(TrueType, SubtableFormats) {
  auto tables = minimal();
  // Format 12 is refused under (3,1) but read under (3,10) in Format12Bounds: the platform and
  // encoding pair decides which format is accepted.
  tables["cmap"] = cmapTable({{3, 1, format12({{0x20, 0x21, 1}}, 1)}});
  auto font = ParseTrueType(makeFont(tables));
  ASSERT_FALSE(font.ok());
  EXPECT_EQ(font.error().Text(), "unexpected subtable format: 12 (feature not currently supported)");
  EXPECT_TRUE(common::Is(font.error(), core::errNotSupported));

  // (3,10) in format 4 is skipped; a (3,0) symbol table is ignored.
  tables["cmap"] = cmapTable({{3, 10, format4({{0x20, 0x7E, 1}})}, {3, 0, format0({{0x41, 1}})}});
  font = ParseTrueType(makeFont(tables));
  ASSERT_TRUE(font.ok());
  ASSERT_TRUE(font->Chars.has_value());
  // The (3,10) record was found, so the map exists but holds nothing. With only the (3,0) record,
  // below, it has no value.
  EXPECT_TRUE(font->Chars->empty());
  tables["cmap"] = cmapTable({{3, 0, format0({{0x41, 1}})}});
  font = ParseTrueType(makeFont(tables));
  ASSERT_TRUE(font.ok());
  EXPECT_FALSE(font->Chars.has_value());
  EXPECT_EQ(font->MakeEncoder().error().Text(), "empty custom encoding");
}

TEST(TrueType, Format12Bounds) {
  auto tables = minimal();
  struct badGroup {
    std::uint32_t start, end;
  };
  // In turn: a start past the last Unicode code point, an end past it, a start among the
  // surrogates, and an end before the start.
  for (badGroup g : {badGroup{0x110000, 0x110001}, badGroup{0x20, 0x110000}, badGroup{0xD800, 0xD801},
                     badGroup{0x30, 0x20}}) {
    // A good group comes first to show that one bad group fails the whole parse and that the codes
    // already read are not returned.
    tables["cmap"] = cmapTable({{3, 10, format12({{0x41, 0x42, 1}, {g.start, g.end, 1}}, 2)}});
    auto font = ParseTrueType(makeFont(tables));
    ASSERT_FALSE(font.ok());
    EXPECT_EQ(font.error().Text(), "invalid characters codes");
  }
  // A group count far beyond the data reads only the groups present; glyph
  // numbers wrap at 16 bits.
  tables["cmap"] = cmapTable({{3, 10, format12({{0x41, 0x42, 0x1FFFF}}, 0xFFFFFFFF)}});
  auto font = ParseTrueType(makeFont(tables));
  ASSERT_TRUE(font.ok());
  EXPECT_EQ(font->Chars->size(), 2u);
  // The start glyph 0x1FFFF keeps its low 16 bits, 0xFFFF, and the next one, 0x20000, becomes 0.
  // Glyph 0 stays in the map here, while format 4 leaves such codes out.
  EXPECT_EQ(font->Chars->at(0x41).gid, 0xFFFF);
  EXPECT_EQ(font->Chars->at(0x42).gid, 0);
  // Overlapping whole-range groups end at the work cap, without error.
  std::vector<std::tuple<std::uint32_t, std::uint32_t, std::uint32_t>> groups(8, {0, 0x10FFFF, 1});
  tables["cmap"] = cmapTable({{3, 10, format12(groups, 8)}});
  font = ParseTrueType(makeFont(tables));
  ASSERT_TRUE(font.ok());
  // Each group spans 0x110000 codes, eight of them nearly nine million. The map holds distinct
  // codes, so reaching the cap exactly means that the cap is no larger than one full range. The
  // range also crosses the surrogates without error, because neither of its ends is one.
  EXPECT_EQ(font->Chars->size(), common::limits::kMaxTrueTypeCmapCodes);
}

TEST(TrueType, NameRecords) {
  auto tables = minimal();
  std::string strings;
  std::string records;
  auto add = [&](int nameID, const std::string& text) {
    // The string's offset is the size of the storage before the text is added, so this line must
    // run before the append.
    records += be16(3) + be16(1) + be16(0x409) + be16(nameID) + be16(text.size()) + be16(strings.size());
    strings += text;
  };
  std::string utf16;
  // Widens each ASCII character to big-endian UTF-16 by putting a zero byte before it.
  for (char c : std::string("(Arial Bold)")) utf16 += std::string(1, '\0') + c;
  add(1, "Family");
  add(6, std::string("\0 \0(", 4));  // cleans to nothing: passed over
  add(6, utf16);
  add(6, "Later");
  // Strings begin after 6 header bytes and 12 per record, so at 54 for these four.
  tables["name"] = be16(0) + be16(4) + be16(6 + records.size()) + records + strings;
  auto font = ParseTrueType(makeFont(tables));
  ASSERT_TRUE(font.ok());
  // Zero bytes, parentheses and the space are stripped. The first record with name ID 6 that still
  // has text wins, so neither Family nor Later is taken.
  EXPECT_EQ(font->PostScriptName, "ArialBold");
  EXPECT_EQ(font->String().substr(0, 22), "FONT_FILE2{`ArialBold`");

  // A string past the end of the data fails the parse.
  records = be16(3) + be16(1) + be16(0x409) + be16(6) + be16(100) + be16(0);
  // The record asks for 100 bytes and 5 are there. As name sorts after the four required tables,
  // it ends the file and the read runs out of data.
  tables["name"] = be16(0) + be16(1) + be16(18) + records + "short";
  font = ParseTrueType(makeFont(tables));
  ASSERT_FALSE(font.ok());
  EXPECT_EQ(font.error().Text(), "unable to read 100 bytes");
}

TEST(TrueType, PostFormats) {
  auto tables = minimal();
  // The italic angle is 16.16 fixed point: 0xFFF4 is -12 and 0x8000 adds a half, giving -11.5. The
  // fields make a 32-byte header, to which the format 2 cases append a glyph count, indexes and
  // strings.
  std::string post = be32(0x20000) + be32(0xFFF48000) + be16(-100) + be16(50) + be32(1) + std::string(16, '\0');
  // Index 3 is the standard name space, 258 is the first string stored in the table, and 32768
  // gives .undefined. The literal is split because the f after \x07 would otherwise be read as
  // another hex digit.
  tables["post"] = post + be16(3) + be16(3) + be16(258) + be16(32768) + "\x07" "f_f_i.a";
  auto font = ParseTrueType(makeFont(tables));
  ASSERT_TRUE(font.ok());
  EXPECT_EQ(font->GlyphNames, (std::vector<std::string>{"space", "f_f_i.a", ".undefined"}));
  EXPECT_DOUBLE_EQ(font->ItalicAngle, -11.5);
  EXPECT_EQ(font->UnderlinePosition, -100);
  EXPECT_TRUE(font->IsFixedPitch);

  tables["post"] = post + be16(2) + be16(3) + be16(259) + "\x02" "ab";  // the second string is missing
  font = ParseTrueType(makeFont(tables));
  ASSERT_FALSE(font.ok());
  EXPECT_TRUE(common::Is(font.error(), core::errEOF));

  // The format 2.5 table below stores no glyph count, so the number of names comes from maxp and
  // must match its three offset bytes.
  tables["maxp"] = maxp(3);
  // Each byte is a signed offset added to the glyph's own number: 0 + 3 = 3 is space, 1 - 2 = -1
  // gives an empty name, and 2 + 1 = 3 is space again.
  tables["post"] = be32(0x25000) + std::string(28, '\0') + "\x03\xfe\x01";  // 1 - 2 is no index
  font = ParseTrueType(makeFont(tables));
  ASSERT_TRUE(font.ok());
  EXPECT_EQ(font->GlyphNames, (std::vector<std::string>{"space", "", "space"}));
}

// Unnamed glyphs take the name of their code's character: Unicode for
// Windows subtables, Mac OS Roman for (1,0); codes above 255 are left out.
TEST(TrueType, MakeEncoderNamesUnnamedGlyphs) {
  auto tables = minimal();
  tables["post"] = be32(0x30000) + std::string(28, '\0');
  // Each delta leads to glyph 1, so three codes share one unnamed glyph. The name must therefore
  // come from the code and not from the glyph.
  tables["cmap"] = cmapTable({{3, 1, format4({{0x41, 0x41, -0x40}, {0xE9, 0xE9, -0xE8}, {0x100, 0x100, -0xFF}})}});
  auto font = ParseTrueType(makeFont(tables));
  ASSERT_TRUE(font.ok());
  auto enc = font->MakeEncoder();
  ASSERT_TRUE(enc.ok());
  EXPECT_EQ((*enc)->Charcodes(), (std::vector<te::CharCode>{0x41, 0xE9}));
  EXPECT_EQ((*enc)->CharcodeToRune(0xE9), (te::RuneResult{0xE9, true}));

  // Format 0 maps every code, glyph 0 (named .notdef) included; the Mac
  // code 0 has no character and so no name.
  tables["cmap"] = cmapTable({{1, 0, format0({{0x41, 1}, {0x8E, 1}, {0x00, 1}})}});
  font = ParseTrueType(makeFont(tables));
  ASSERT_TRUE(font.ok());
  enc = font->MakeEncoder();
  ASSERT_TRUE(enc.ok());
  // All 256 codes are mapped and only code 0 is left out, which leaves 255.
  EXPECT_EQ((*enc)->Charcodes().size(), 255u);
  EXPECT_EQ((*enc)->CharcodeToRune(0x41), (te::RuneResult{'A', true}));
  EXPECT_EQ((*enc)->CharcodeToRune(0x8E), (te::RuneResult{0xE9, true}));  // Mac OS Roman é
  // Code 0x42 was not given, so it maps to glyph 0 and is found as U+FFFD, the replacement
  // character. Code 0 is not in the encoder at all, hence the false below.
  EXPECT_EQ((*enc)->CharcodeToRune(0x42), (te::RuneResult{0xFFFD, true}));
  EXPECT_EQ((*enc)->CharcodeToRune(0), (te::RuneResult{0, false}));
}

// Every prefix of every fixture ends with a result or an error, never a
// read out of range (the sanitizers watch).
TEST(TrueType, TruncatedFiles) {
  for (const char* name : {"cmap4_post2", "cmap6_post1", "cmap4_post3", "mac_post3"}) {
    std::string data = readFile(std::string(VOSTREL_FIXTURES) + "/fonts/" + name + ".ttf");
    ASSERT_FALSE(data.empty());
    // Tries each of the first 400 lengths, which cover the header and a directory of up to 24
    // tables, and then each 37th to keep the run short.
    for (std::size_t n = 0; n < data.size(); n += (n < 400 ? 1 : 37)) {
      auto font = ParseTrueType(std::string_view(data).substr(0, n));
      // Either outcome is accepted. A prefix that still parses is taken on through MakeEncoder, so
      // incomplete fonts are tried there too.
      if (font.ok()) (void)font->MakeEncoder();
    }
  }
}

TEST(TrueType, FromPdfObject) {
  core::PdfArena arena;
  auto notStream = NewFontFile2FromPdfObject(arena.MakeDict());
  ASSERT_FALSE(notStream.ok());
  EXPECT_TRUE(common::Is(notStream.error(), core::errTypeCheck));
  // The stream carries a whole minimal font and is passed inside an indirect object, so the
  // function has to look through that wrapper to reach the stream.
  auto* stream = arena.MakeStreamObject({}, nullptr, makeFont(minimal()));
  auto font = NewFontFile2FromPdfObject(arena.MakeIndirectObject(stream));
  ASSERT_TRUE(font.ok()) << font.error().Text();
  EXPECT_EQ(font->UnitsPerEm, 1000);
}

}  // namespace
}  // namespace paglex::model::internal::fonts
