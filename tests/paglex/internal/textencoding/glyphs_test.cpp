// Glyph names to runes and back, the generated table's properties, and
// ligature expansion.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "paglex/internal/textencoding/glyph_table.h"
#include "paglex/internal/textencoding/glyphs.h"

namespace paglex::internal::textencoding {
namespace {

struct nameRune {
  const char* name;
  Rune rune;
};

// Canonical rows: the name reads as the rune and the rune writes as the name.
TEST(Glyphs, CanonicalRowsReadAndWrite) {
  const nameRune rows[] = {
      {".notdef", 0xFFFD}, {"controlNULL", 0x0000}, {"controlSTX", 0x0001}, {"controlSOT", 0x0002},
      {"space", 0x0020}, {"nonbreakingspace", 0x00A0}, {"hyphen", 0x002D}, {"periodcentered", 0x00B7},
      {"quoteright", 0x2019}, {"quotesingle", 0x0027}, {"Omega", 0x2126}, {"Omegagreek", 0x03A9},
      {"Delta", 0x2206}, {"Deltagreek", 0x0394}, {"mu", 0x00B5}, {"mugreek", 0x03BC},
      {"ff", 0xFB00}, {"fi", 0xFB01}, {"fl", 0xFB02}, {"ffi", 0xFB03}, {"ffl", 0xFB04},
      {"longst", 0xFB05}, {"st", 0xFB06}, {"bullet", 0x2022}, {"afii10017", 0x0410},
      {"afii57666", 0x05D2}, {"a1", 0x2701}, {"a191", 0x27BE}, {"apple", 0xF8FF},
      {"radicalex", 0xF8E5}, {"dotlessj", 0xF6BE}, {"250a", 0x250A}, {"mttnine", 0x1D7FF},
      {"A", 0x0041}, {"Euro", 0x20AC}, {"BbbC", 0x2102}, {"Tcommaaccent", 0x0162}, {"spade", 0x2660},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(GlyphToRune(row.name), (RuneResult{row.rune, true})) << row.name;
    GlyphResult g = RuneToGlyph(row.rune);
    EXPECT_TRUE(g.found) << row.name;
    EXPECT_EQ(g.glyph, row.name);
  }
  // "gimel" is the canonical name of U+2137 but reads as its alias first.
  EXPECT_EQ(RuneToGlyph(0x2137).glyph, "gimel");
  EXPECT_EQ(GlyphToRune("gimel"), (RuneResult{0x05D2, true}));
}

TEST(Glyphs, AlternateNamesReadAsTheirCanonicalRune) {
  const nameRune rows[] = {
      {"f_f", 0xFB00}, {"f_f_i", 0xFB03}, {"f_f_l", 0xFB04}, {"f_i", 0xFB01}, {"f_l", 0xFB02},
      {"nbspace", 0x00A0}, {"Ohm", 0x2126}, {"Acyrillic", 0x0410}, {"Tcedilla", 0x0162},
      {".null", 0x0000}, {"SOH", 0x0001}, {"STX", 0x0002}, {"a109", 0x2660}, {"Cbb", 0x2102},
      {"Cdblstruck", 0x2102}, {"middot", 0x00B7},
  };
  for (const auto& row : rows) EXPECT_EQ(GlyphToRune(row.name), (RuneResult{row.rune, true})) << row.name;
}

TEST(Glyphs, NamePatterns) {
  const nameRune found[] = {
      {"a.sc", 0x0061},      {"f_f.liga", 0xFB00},  {"T_h", 0xE00B},       {"uni20AC", 0x20AC},
      {"uni0041.sc", 0x41},  {"f_t", 0xE000},       {"f_f_k", 0xE00A},     {"t_f.alt", 0xE006},
      {"u1F600", 0x1F600},   {"u0416", 0x0416},     {"u10FFFF", 0x10FFFF}, {"uniD800", 0xD800},
  };
  for (const auto& row : found) EXPECT_EQ(GlyphToRune(row.name), (RuneResult{row.rune, true})) << row.name;
  // A letter or two with a number is no code point: such names are
  // unknown, and the font's base encoding reads their codes.
  const char* notFound[] = {
      "uni20ac", "uni00410042", "u1f600", "u110000", "uD800", "u12", "glyph12", "x123456", "", "a.b.c", ".sc",
      "uni20A", "uni 20AC", "g-3", "7", "a..b", "a.", "zzzz", "g3", "g123", "c65", "c45", "G1F", "G00042", "Z99999",
  };
  for (const char* name : notFound) EXPECT_EQ(GlyphToRune(name), (RuneResult{0, false})) << name;
  // The Zapf Dingbats names are dingbats only where the font uses that list.
  EXPECT_EQ(GlyphToRune("a12"), (RuneResult{0x261E, true}));
  EXPECT_EQ(GlyphToRune("a109", DingbatNames::kRead), (RuneResult{0x2660, true}));
  for (const char* name : {"a12", "a109", "a1.alt", "a191"}) {
    EXPECT_EQ(GlyphToRune(name, DingbatNames::kUnknown), (RuneResult{0, false})) << name;
  }
  EXPECT_EQ(GlyphToRune("A", DingbatNames::kUnknown), (RuneResult{'A', true}));
  EXPECT_EQ(GlyphToRune("afii10017", DingbatNames::kUnknown), (RuneResult{0x0410, true}));
}

TEST(Glyphs, RuneToGlyphFallsBackToUniNames) {
  EXPECT_EQ(RuneToGlyph(0x41).glyph, "A");
  EXPECT_EQ(RuneToGlyph(0xE00B).glyph, "uniE00B");
  EXPECT_EQ(RuneToGlyph(0x1F600).glyph, "uni1F600");
  EXPECT_EQ(RuneToGlyph(0x378).glyph, "uni0378");
  EXPECT_EQ(RuneToGlyph(0x3).glyph, "controlETX");
  for (Rune r : {-1, -0x10000}) {
    GlyphResult g = RuneToGlyph(r);
    EXPECT_FALSE(g.found);
    EXPECT_EQ(g.glyph, "");
  }
}

// The whole table: sorted, one to one, every name reads back as its rune
// (but "gimel") and every alias leads to a canonical row.
TEST(Glyphs, TableIsOneToOneAndRoundTrips) {
  auto rows = glyphdata::GlyphRows();
  auto order = glyphdata::RuneOrder();
  ASSERT_EQ(rows.size(), order.size());
  std::set<Rune> runes;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (i > 0) {
      EXPECT_LT(rows[i - 1].name(), rows[i].name());
    }
    EXPECT_TRUE(runes.insert(rows[i].rune).second) << rows[i].name();
    EXPECT_GE(rows[i].rune, 0);
    EXPECT_LE(rows[i].rune, 0x10FFFF);
    std::string name(rows[i].name());
    GlyphResult g = RuneToGlyph(rows[i].rune);
    EXPECT_EQ(g.glyph, name);
    if (name != "gimel") {
      EXPECT_EQ(GlyphToRune(name), (RuneResult{rows[i].rune, true})) << name;
    }
  }
  for (std::size_t i = 1; i < order.size(); ++i) EXPECT_LT(rows[order[i - 1]].rune, rows[order[i]].rune);

  // Aliases are read first, so only "gimel" may also be a canonical name.
  std::set<std::string_view> canonical;
  for (const auto& row : rows) canonical.insert(row.name());
  auto aliases = glyphdata::AliasRows();
  for (std::size_t i = 0; i < aliases.size(); ++i) {
    if (i > 0) {
      EXPECT_LT(aliases[i - 1].alias(), aliases[i].alias());
    }
    ASSERT_LT(aliases[i].canonical, rows.size());
    const auto& target = rows[aliases[i].canonical];
    EXPECT_EQ(GlyphToRune(aliases[i].alias()), (RuneResult{target.rune, true})) << aliases[i].alias();
    if (canonical.count(aliases[i].alias()) != 0) {
      EXPECT_EQ(aliases[i].alias(), "gimel");
    }
  }
}

// Telling names of each kind the glyph list holds, checked both ways: the
// name reads as the rune, and the rune writes as `canonical` (the name
// itself for a canonical row, its canonical name for an alternate).
TEST(Glyphs, EachKindOfNameReadsAndWrites) {
  struct row {
    const char* name;
    Rune rune;
    const char* canonical;
  };
  const row rows[] = {
      // ordinary PostScript names
      {"A", 0x0041, "A"}, {"Aacute", 0x00C1, "Aacute"}, {"Euro", 0x20AC, "Euro"},
      {"quoteright", 0x2019, "quoteright"}, {"dotlessj", 0xF6BE, "dotlessj"},
      // "afii" numbers
      {"afii10017", 0x0410, "afii10017"}, {"afii10103", 0x0456, "afii10103"},
      {"afii57666", 0x05D2, "afii57666"}, {"afii61352", 0x2116, "afii61352"}, {"Acyrillic", 0x0410, "afii10017"},
      // Zapf Dingbats
      {"a1", 0x2701, "a1"}, {"a191", 0x27BE, "a191"}, {"a109", 0x2660, "spade"}, {"a71", 0x25CF, "H18533"},
      // four hex digits alone
      {"250a", 0x250A, "250a"}, {"250b", 0x250B, "250b"}, {"250d", 0x250D, "250d"},
      // control characters
      {"controlNULL", 0x0000, "controlNULL"}, {"controlSTX", 0x0001, "controlSTX"},
      {"controlESC", 0x001B, "controlESC"}, {"controlDEL", 0x007F, "controlDEL"},
      {".null", 0x0000, "controlNULL"}, {"SOH", 0x0001, "controlSTX"}, {"DEL", 0x007F, "controlDEL"},
      // TeX fonts: Computer Modern and its large delimiters and operators
      {"tie", 0x2040, "tie"}, {"parenleftbig", 0x0028, "parenleft"}, {"parenrightBigg", 0x0029, "parenright"},
      {"summationtext", 0x2211, "summation"}, {"integraldisplay", 0x222B, "integral"},
      {"lessorequalslant", 0x2A7D, "lessorequalslant"},
      // other extended names: units, Wingdings
      {"micro", 0x00B5, "mu"}, {"ohm", 0x2126, "Omega"}, {"Ohm", 0x2126, "Omega"}, {"onesans", 0xF081, "onesans"},
      // mathematical alphanumerics and letter-like symbols
      {"mbfA", 0x1D400, "mbfA"}, {"mitalpha", 0x1D6FC, "mitalpha"}, {"mttnine", 0x1D7FF, "mttnine"},
      {"BbbC", 0x2102, "BbbC"}, {"Cbb", 0x2102, "BbbC"}, {"Cdblstruck", 0x2102, "BbbC"},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(GlyphToRune(r.name), (RuneResult{r.rune, true})) << r.name;
    EXPECT_EQ(RuneToGlyph(r.rune).glyph, r.canonical) << r.name;
  }
}

TEST(Glyphs, EveryLigatureExpands) {
  struct expansion {
    Rune rune;
    const char* letters;
  };
  const expansion rows[] = {
      {0xA732, "AA"}, {0xA733, "aa"}, {0xA734, "AO"}, {0xA735, "ao"}, {0xA736, "AU"}, {0xA737, "au"},
      {0xA73C, "AY"}, {0xA73D, "ay"}, {0x1F670, "et"}, {0xFB00, "ff"}, {0xFB03, "ffi"}, {0xFB04, "ffl"},
      {0xFB01, "fi"}, {0xFB02, "fl"}, {0x0152, "OE"}, {0x0153, "oe"}, {0xA74E, "OO"}, {0xA74F, "oo"},
      {0xFB06, "st"}, {0xFB05, "\u017Ft"}, {0xA728, "TZ"}, {0xA729, "tz"}, {0x1D6B, "ue"},
      {0xA760, "VY"}, {0xA761, "vy"}, {0xE000, "ft"}, {0xE001, "fj"}, {0xE002, "fb"}, {0xE003, "fh"},
      {0xE004, "fk"}, {0xE005, "tt"}, {0xE006, "tf"}, {0xE007, "ffj"}, {0xE008, "ffb"},
      {0xE009, "ffh"}, {0xE00A, "ffk"}, {0xE00B, "Th"},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(RuneToString(row.rune), row.letters) << std::hex << row.rune;
    std::vector<Rune> one{row.rune};
    EXPECT_EQ(ExpandLigatures(one), row.letters);
  }
  // Every ligature glyph name reads as a rune that expands.
  const char* names[] = {"f_t", "f_j", "f_b", "f_h", "f_k", "t_t", "t_f", "f_f_j", "f_f_b", "f_f_h", "f_f_k", "T_h"};
  for (const char* name : names) {
    RuneResult r = GlyphToRune(name);
    ASSERT_TRUE(r.found) << name;
    std::string expected(name);
    std::erase(expected, '_');
    EXPECT_EQ(RuneToString(r.rune), expected);
  }
}

TEST(Glyphs, ExpandLigaturesOfMixedText) {
  EXPECT_EQ(ExpandLigatures(std::vector<Rune>{0xFB01, 'x'}), "fix");
  EXPECT_EQ(ExpandLigatures(std::vector<Rune>{}), "");
  EXPECT_EQ(ExpandLigatures(std::vector<Rune>{'a', 0xD800, 0x110000, -5, 0x1F600}),
            "a\uFFFD\uFFFD\uFFFD\U0001F600");
  EXPECT_EQ(RuneToString(0x20AC), "\u20AC");
}

}  // namespace
}  // namespace paglex::internal::textencoding
