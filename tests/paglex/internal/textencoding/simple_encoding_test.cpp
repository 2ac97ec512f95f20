// The seven built-in encodings, their registry and shared tables.
#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "paglex/core/errors.h"
#include "paglex/internal/textencoding/simple_encoding.h"

namespace paglex::internal::textencoding {
namespace {

// ASSERT_ macros need a void function, so a failed lookup is recorded with EXPECT_ and gives null,
// which the table test checks before it dereferences.
SimpleEncoderPtr encoder(std::string_view name) {
  auto enc = NewSimpleTextEncoder(name);
  EXPECT_TRUE(enc.ok()) << name;
  return enc.ok() ? *enc : nullptr;
}

// Code counts, ranges and telling codes of every built-in encoding
// (kNoRune: the code is undefined).
TEST(SimpleEncoding, BuiltInTables) {
  struct codeRune {
    CharCode code;
    Rune rune;
  };
  // `count` is the number of defined codes, not the width of first..last: StandardEncoding spans
  // 0x20..0xFB, 220 codes, but defines 149. `codes` holds only a sample.
  struct table {
    const char* name;
    std::size_t count;
    CharCode first, last;
    std::vector<codeRune> codes;
  };
  // Counts, bounds and samples must agree when a row is edited. PdfDocEncoding spans 0x01..0xFF,
  // 255 codes, and its three kNoRune samples are exactly the gaps that leave 252.
  const table tables[] = {
      {"StandardEncoding", 149, 0x20, 0xFB,
       {{0x27, 0x2019}, {0x60, 0x2018}, {0xA9, 0x27}, {0xC1, 0x60}, {0xCD, 0x2DD}, {0xCE, 0x2DB},
        {0xCF, 0x2C7}, {0xD0, 0x2014}, {0xCC, kNoRune}}},
      {"WinAnsiEncoding", 224, 0x20, 0xFF,
       {{0x80, 0x20AC}, {0x95, 0x2022}, {0x7F, 0x2022}, {0x81, 0x2022}, {0x8D, 0x2022}, {0x8F, 0x2022},
        {0x90, 0x2022}, {0x9D, 0x2022}, {0xA0, 0x20}, {0xAD, 0x2D}, {0x96, 0x2013}, {0x1F, kNoRune}}},
      {"MacRomanEncoding", 255, 0x01, 0xFF,
       {{0x01, 0x01}, {0x7F, 0x7F}, {0xCA, 0xA0}, {0xDB, 0x20AC}, {0xF0, 0xF8FF}, {0xAD, 0x2260},
        {0x00, kNoRune}}},
      {"MacExpertEncoding", 165, 0x20, 0xFB, {{0x61, 0xF761}, {0x30, 0xF730}}},
      {"SymbolEncoding", 189, 0x20, 0xFE,
       {{0xA0, 0x20AC}, {0x44, 0x2206}, {0x57, 0x2126}, {0x6D, 0xB5}, {0xD3, 0xF6D9}, {0xD2, 0xF6DA},
        {0xD4, 0xF6DB}, {0xE6, 0xF8EB}}},
      {"ZapfDingbatsEncoding", 202, 0x20, 0xFE,
       {{0x21, 0x2701}, {0x25, 0x260E}, {0x48, 0x2605}, {0x6C, 0x25CF}, {0xA8, 0x2663}, {0xA9, 0x2666},
        {0xAA, 0x2665}, {0xAB, 0x2660}, {0xAC, 0x2460}, {0xB5, 0x2469}, {0x80, 0xF8D7}, {0x8D, 0xF8E4},
        {0xF0, kNoRune}}},
      {"PdfDocEncoding", 252, 0x01, 0xFF,
       {{0x16, 0x16}, {0x18, 0x2D8}, {0x19, 0x2C7}, {0x1A, 0x2C6}, {0x1B, 0x2D9}, {0x1C, 0x2DD},
        {0x1D, 0x2DB}, {0x1E, 0x2DA}, {0x1F, 0x2DC}, {0x80, 0x2022}, {0x9E, 0x17E}, {0xA0, 0x20AC},
        {0x7F, kNoRune}, {0x9F, kNoRune}, {0xAD, kNoRune}}},
  };
  for (const table& t : tables) {
    SCOPED_TRACE(t.name);
    SimpleEncoderPtr enc = encoder(t.name);
    ASSERT_NE(enc, nullptr);
    EXPECT_EQ(enc->BaseName(), t.name);
    std::vector<CharCode> codes = enc->Charcodes();
    ASSERT_EQ(codes.size(), t.count);
    EXPECT_EQ(codes.front(), t.first);
    EXPECT_EQ(codes.back(), t.last);
    EXPECT_TRUE(std::is_sorted(codes.begin(), codes.end()));
    for (const codeRune& c : t.codes) {
      // An undefined code inside the byte range reads as rune 0 with found false, so the sentinel
      // is turned into that pair before comparing.
      RuneResult want = c.rune == kNoRune ? RuneResult{0, false} : RuneResult{c.rune, true};
      EXPECT_EQ(enc->CharcodeToRune(c.code), want) << std::hex << c.code;
    }
    // Every code decodes to a rune that encodes back to the lowest code of
    // that rune; only WinAnsiEncoding gives one rune several codes.
    std::set<Rune> runes;
    for (CharCode code : codes) {
      RuneResult r = enc->CharcodeToRune(code);
      ASSERT_TRUE(r.found);
      CharCodeResult back = enc->RuneToCharcode(r.rune);
      ASSERT_TRUE(back.found);
      EXPECT_LE(back.code, code);
      // Codes come in ascending order, so the first code to yield a rune must be its lowest. In
      // WinAnsiEncoding 0x7F yields U+2022 first and encodes back to 0x7F; at 0x81 the insert
      // fails, and only the weaker check above applies, 0x7F <= 0x81.
      if (runes.insert(r.rune).second) {
        EXPECT_EQ(back.code, code);
      }
    }
    // The std::string makes this compare characters rather than pointers. As many distinct runes
    // as codes means that no rune is shared.
    if (t.name != std::string("WinAnsiEncoding")) {
      EXPECT_EQ(runes.size(), codes.size());
    }
    // Codes past one byte give U+FFFD, not the 0 of an undefined code, and are not cut to their
    // low byte: 0xFFFF must not read as 0xFF.
    EXPECT_EQ(enc->CharcodeToRune(0x100), (RuneResult{0xFFFD, false}));
    EXPECT_EQ(enc->CharcodeToRune(0xFFFF), (RuneResult{0xFFFD, false}));
  }
}

TEST(SimpleEncoding, WinAnsiInverseKeepsTheLowestCode) {
  SimpleEncoderPtr enc = encoder("WinAnsiEncoding");
  EXPECT_EQ(enc->RuneToCharcode(0x2022), (CharCodeResult{0x7F, true}));
  EXPECT_EQ(enc->RuneToCharcode(0x20), (CharCodeResult{0x20, true}));
  EXPECT_EQ(enc->RuneToCharcode(0x2D), (CharCodeResult{0x2D, true}));
  // Code 0xA0 decodes to U+0020, so U+00A0 itself has no code, while U+0020 goes to 0x20, the
  // lower of its two.
  EXPECT_EQ(enc->RuneToCharcode(0xA0), (CharCodeResult{0, false}));
  EXPECT_EQ(enc->RuneToCharcode(0x20AC), (CharCodeResult{0x80, true}));
}

TEST(SimpleEncoding, UnknownNameIsUnsupported) {
  auto enc = NewSimpleTextEncoder("Foo");
  ASSERT_FALSE(enc.ok());
  EXPECT_EQ(enc.error().Text(), "unsupported font encoding: \"Foo\" (feature not currently supported)");
  // Callers can test for the error kind with Is, whatever encoding name the message carries.
  EXPECT_TRUE(common::Is(enc.error(), core::errNotSupported));
  auto odd = NewSimpleTextEncoder("a\"b\\c\x01");
  ASSERT_FALSE(odd.ok());
  // The name is escaped inside the message: the quote and the backslash each gain a backslash, and
  // the control byte is written as \x01.
  EXPECT_EQ(odd.error().Text(), "unsupported font encoding: \"a\\\"b\\\\c\\x01\" (feature not currently supported)");
  // Lookup is case-sensitive.
  EXPECT_FALSE(NewSimpleTextEncoder("winansiencoding").ok());
}

TEST(SimpleEncoding, RegistryNamesAreUniqueAndAllBuild) {
  std::vector<std::string_view> names = RegisteredSimpleEncodings();
  EXPECT_EQ(names.size(), 7u);
  // A set drops duplicates, so equal sizes prove that the names are unique.
  EXPECT_EQ(std::set<std::string_view>(names.begin(), names.end()).size(), names.size());
  for (std::string_view name : names) EXPECT_EQ(encoder(name)->BaseName(), name);
}

TEST(SimpleEncoding, EncodersOfOneEncodingShareItsTables) {
  SimpleEncoderPtr encoders[8];
  std::vector<std::thread> threads;
  // Each thread writes only its own array element, so the slots need no lock; the joins below must
  // finish before they are read.
  for (auto& slot : encoders) threads.emplace_back([&slot] { slot = NewMacRomanEncoder(); });
  for (auto& t : threads) t.join();
  const auto& first = dynamic_cast<const simpleEncoding&>(*encoders[0]);
  for (std::size_t i = 1; i < std::size(encoders); ++i) {
    const auto& e = dynamic_cast<const simpleEncoding&>(*encoders[i]);
    // The encoder objects differ while both table addresses match, so a table is shared rather
    // than copied for each encoder. The casts throw if an encoder is not a simpleEncoding.
    EXPECT_NE(&e, &first);
    EXPECT_EQ(&e.DecodeTable(), &first.DecodeTable());
    EXPECT_EQ(&e.EncodeTable(), &first.EncodeTable());
  }
  EXPECT_EQ(encoders[0]->RuneToCharcode(0x20AC), (CharCodeResult{0xDB, true}));
}

TEST(SimpleEncoding, TextAndPdfForms) {
  core::PdfArena arena;
  SimpleEncoderPtr enc = NewWinAnsiEncoder();
  EXPECT_EQ(enc->String(), "simpleEncoding(WinAnsiEncoding)");
  EXPECT_EQ(enc->ToPdfObject(arena)->WriteString(), "/WinAnsiEncoding");
}

TEST(SimpleEncoding, OwnTablesInvertToTheLowestCode) {
  RuneTable decode = EmptyRuneTable();
  // Code 9 is set before 3 to show that the inverse goes by code value, not by the order of
  // assignment: 'A' encodes to 3, and 9 still decodes to 'A'.
  decode[9] = 'A';
  decode[3] = 'A';
  decode[200] = 0x1F600;
  // This builds straight from a table, so the name need not be a registered one.
  SimpleEncoderPtr enc = newSimpleEncoding("mine", decode);
  EXPECT_EQ(enc->Charcodes(), (std::vector<CharCode>{3, 9, 200}));
  EXPECT_EQ(enc->RuneToCharcode('A'), (CharCodeResult{3, true}));
  // A rune above 0xFFFF survives in both directions' tables without being cut to 16 bits.
  EXPECT_EQ(enc->RuneToCharcode(0x1F600), (CharCodeResult{200, true}));
  EXPECT_EQ(enc->CharcodeToRune(9), (RuneResult{'A', true}));
  EXPECT_EQ(enc->String(), "simpleEncoding(mine)");
}

}  // namespace
}  // namespace paglex::internal::textencoding
