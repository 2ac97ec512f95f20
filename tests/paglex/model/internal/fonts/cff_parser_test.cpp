// The CFF encoding reader: the fixture program of
// tests/fixtures/fontmodel/make_encoding_fallbacks.py, programs built here
// for the predefined and CID-keyed cases and for hostile tables, and every
// truncation and single-byte change of the fixture.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "paglex/model/internal/fonts/cff_parser.h"

namespace paglex::model::internal::fonts {
namespace {

std::string readFixture() {
  std::ifstream in(std::string(VOSTREL_FIXTURES) + "/fonts/cff_builtin_encoding.cff", std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string be16(unsigned v) { return {static_cast<char>(v >> 8 & 0xFF), static_cast<char>(v & 0xFF)}; }
std::string be32(std::uint32_t v) { return be16(v >> 16) + be16(v & 0xFFFF); }
// A DICT integer in its five-byte form.
std::string dictInt(std::int32_t v) { return "\x1d" + be32(static_cast<std::uint32_t>(v)); }

// An INDEX with one-byte offsets.
std::string index(const std::vector<std::string>& objects) {
  if (objects.empty()) return be16(0);
  std::string offsets(1, '\x01'), data;
  for (const std::string& o : objects) {
    data += o;
    offsets += static_cast<char>(1 + data.size());
  }
  return be16(objects.size()) + '\x01' + offsets + data;
}

// A program whose Top DICT is made by `top` from the offset where `body`
// begins (everything after the empty String and Global Subr INDEXes).
std::string program(const std::function<std::string(std::uint32_t)>& top, const std::string& body) {
  const std::string head = std::string("\x01\x00\x04\x01", 4) + index({"F"});
  const std::uint32_t base = head.size() + index({top(0)}).size() + 4;
  return head + index({top(base)}) + index({}) + index({}) + body;
}

TEST(CffEncoding, FixtureProgram) {
  auto table = ReadCffEncoding(readFixture());
  ASSERT_TRUE(table.ok()) << table.error().Text();
  te::CharCodeGlyphMap want{{12, "fi"}, {14, "ffi"}, {32, "space"}, {'E', "E"}, {'c', "c"}, {'d', "d"},
                            {'e', "e"},  {'i', "i"},  {'l', "l"},     {'n', "n"}, {'t', "t"}};
  EXPECT_EQ(*table, want);
}

TEST(CffEncoding, ProgramsWithoutAnEncodingOfTheirOwn) {
  const std::string fixture = readFixture();
  // The Encoding operand of the fixture's Top DICT (charset first, then it).
  const std::size_t at = fixture.find(std::string("\x0f\x1d", 2)) + 1;
  ASSERT_EQ(fixture[at + 5], '\x10');
  for (std::int32_t predefined : {0, 1}) {  // Standard, Expert
    std::string data = fixture;
    data.replace(at, 5, dictInt(predefined));
    auto table = ReadCffEncoding(data);
    ASSERT_TRUE(table.ok()) << predefined;
    EXPECT_TRUE(table->empty()) << predefined;
  }
  // CID-keyed: ROS (12 30) in the Top DICT.
  const std::string cid = program([](std::uint32_t base) {
    return dictInt(1) + dictInt(2) + dictInt(0) + "\x0c\x1e" + dictInt(base) + "\x10";
  }, "\x00\x01\x41");
  auto table = ReadCffEncoding(cid);
  ASSERT_TRUE(table.ok()) << table.error().Text();
  EXPECT_TRUE(table->empty());
}

TEST(CffEncoding, HostileTables) {
  // Top DICT: charset, Encoding, CharStrings at the offsets the body gives.
  auto withLayout = [](const std::string& charset, const std::string& encoding, const std::string& charStrings) {
    return program([&](std::uint32_t base) {
      const std::uint32_t enc = base + charset.size();
      return dictInt(base) + "\x0f" + dictInt(enc) + "\x10" + dictInt(enc + encoding.size()) + "\x11";
    }, charset + encoding + charStrings);
  };
  const std::string threeGlyphs = index({"\x0e", "\x0e", "\x0e"});
  struct Case {
    const char* name;
    std::string data;
    bool ok;
    te::CharCodeGlyphMap want;
  } cases[] = {
      // A charset range of 65,536 names ends at the glyph count.
      {"long charset range", withLayout(std::string("\x02", 1) + be16(34) + be16(0xFFFF), std::string("\x00\x02\x41\x42", 4),
                                        threeGlyphs),
       true, {{'A', "A"}, {'B', "B"}}},
      // Codes past 255 and glyphs past the count are dropped.
      {"encoding range past 255",
       withLayout(std::string("\x00", 1) + be16(34) + be16(35), std::string("\x01\x01\xfe\x05", 4), threeGlyphs), true,
       {{0xFE, "A"}, {0xFF, "B"}}},
      // A supplement names a glyph by string id; one past the String INDEX names nothing.
      {"supplements", withLayout(std::string("\x00", 1) + be16(34) + be16(35),
                                 std::string("\x80\x01\x41\x02\x61", 5) + be16(66) + "\x62" + be16(391), threeGlyphs),
       true, {{'A', "A"}, {'a', "a"}}},
      // 65,535 CharStrings with four-byte offsets announced in a few bytes.
      {"CharStrings count beyond the data", withLayout(std::string("\x00", 1), std::string("\x00\x00", 2),
                                                       be16(0xFFFF) + "\x04" + std::string(8, '\0')),
       false, {}},
      {"encoding format 2", withLayout(std::string("\x00", 1) + be16(34) + be16(35), std::string("\x02\x00", 2),
                                       threeGlyphs),
       false, {}},
      {"no CharStrings", program([](std::uint32_t base) { return dictInt(base) + "\x10"; }, std::string("\x00\x00", 2)),
       false, {}},
      {"empty", "", false, {}},
  };
  for (const Case& c : cases) {
    auto table = ReadCffEncoding(c.data);
    EXPECT_EQ(table.ok(), c.ok) << c.name;
    if (table.ok()) {
      EXPECT_EQ(*table, c.want) << c.name;
    } else {
      EXPECT_TRUE(common::Is(table.error(), errBadCff)) << c.name;
    }
  }
}

// Every prefix and every single-byte change of the fixture reads without
// reading outside the data (the sanitizers watch) and names at most 256 codes.
TEST(CffEncoding, TruncatedAndChangedPrograms) {
  const std::string fixture = readFixture();
  ASSERT_FALSE(fixture.empty());
  for (std::size_t n = 0; n < fixture.size(); ++n) {
    auto table = ReadCffEncoding(fixture.substr(0, n));
    if (table.ok()) {
      EXPECT_LE(table->size(), 256u) << n;
    }
  }
  for (std::size_t i = 0; i < fixture.size(); ++i) {
    for (int b = 0; b < 256; ++b) {
      std::string data = fixture;
      data[i] = static_cast<char>(b);
      auto table = ReadCffEncoding(data);
      if (table.ok()) {
        ASSERT_LE(table->size(), 256u) << i << " " << b;
      }
    }
  }
}

}  // namespace
}  // namespace paglex::model::internal::fonts
