// The fax codec: code lookups, decoding of the three codings with their
// errors and limits, encoding, round trips and concurrent calls.
#include "paglex/internal/ccittfax/ccittfax.h"

#include <gtest/gtest.h>

#include <random>
#include <thread>

#include "common/limits.h"
#include "common/size_errors.h"
#include "paglex/internal/ccittfax/lookup.h"
#include "paglex/internal/ccittfax/fax_test_util.h"

namespace paglex::internal::ccittfax {
namespace {

using faxtest::Bits;
using faxtest::Pack;
using faxtest::Show;

common::Bytes B(const std::vector<std::uint8_t>& v) { return common::Bytes(v.data(), v.size()); }

std::string Hex(const std::vector<std::uint8_t>& v) {
  static const char* digits = "0123456789abcdef";
  std::string s;
  for (std::uint8_t b : v) {
    if (!s.empty()) s += ' ';
    s += digits[b >> 4];
    s += digits[b & 15];
  }
  return s;
}

// Positions count bits from the top of the first byte. The two-byte tail has 12 bits left at
// position 4, enough for an EOL, but 11 at position 5, so the lookup there must fail without
// reading beyond the data.
TEST(FaxLookup, CodesAtBitPositions) {
  std::vector<std::uint8_t> eol = {0x00, 0x10, 0xAB};
  EXPECT_TRUE(TestCode(BitData(B(eol)), 0, eolCode));
  std::vector<std::uint8_t> tail = {0x00, 0x01};  // 12 bits from bit 4: exactly an EOL
  EXPECT_TRUE(TestCode(BitData(B(tail)), 4, eolCode));
  EXPECT_FALSE(TestCode(BitData(B(tail)), 5, eolCode));
  std::vector<std::uint8_t> one = {0xFF};
  // Position 8 is just past the only byte: a lookup there reports length 0, the same answer as for
  // bits that match no code.
  BitData past(B(one));
  EXPECT_EQ(FindRun(past, 8, false).len, 0);
  EXPECT_EQ(FindMode(past, 8).len, 0);

  // The 2560 make-up code is the same in both colours, while an EOL is no run in either. The
  // cut-off case has seven bits and one fill bit, too few for the ten-bit black code 0000110111.
  const struct {
    const char* bits;
    bool black;
    int run, len;  // len 0: nothing found
  } runs[] = {
      {"00110101", false, 0, 8},        {"0000110111", true, 0, 10},    {"000000011111", false, 2560, 12},
      {"000000011111", true, 2560, 12}, {"000000000001", false, 0, 0},  {"000000000001", true, 0, 0},
      {"0000110", true, 0, 0},  // a code cut off by the end of the data
      {"0000001110101", true, 1088, 13}, {"010011011", false, 1728, 9},
  };
  for (const auto& c : runs) {
    auto data = Bits(c.bits);
    Found f = FindRun(BitData(B(data)), 0, c.black);
    EXPECT_EQ(f.len, c.len) << c.bits;
    // The run is compared only for a code that was found; a length of 0 is the sign of failure,
    // since a run of 0 is a valid result.
    if (c.len != 0) {
      EXPECT_EQ(f.run, c.run) << c.bits;
    }
  }

  auto v0 = Bits("1");
  EXPECT_EQ(FindMode(BitData(B(v0)), 0).run, kV0);
  EXPECT_EQ(FindMode(BitData(B(v0)), 0).len, 1);
  // Six zeros followed by 11 begin no mode code that the lookup knows, so nothing is found
  // although data is left.
  auto ext = Bits("00000011 11111111");
  EXPECT_EQ(FindMode(BitData(B(ext)), 0).len, 0);
  std::vector<std::uint8_t> pass = {0x10};
  EXPECT_EQ(FindMode(BitData(B(pass)), 0).run, kPass);
}

// Every code of the tables is found by its own bits, alone and followed by
// other bits, with its run length.
TEST(FaxLookup, EveryTableCodeFound) {
  // A table entry holds its code at the top of a 16-bit word, so bit i is tested with 0x8000 >> i.
  // The three endings check that following ones or zeros neither lengthen the match nor turn it
  // into another code.
  auto check = [](code c, bool black, int run) {
    std::string bits;
    for (int i = 0; i < c.BitsWritten; ++i) bits += (c.Code & (0x8000 >> i)) ? '1' : '0';
    for (const char* after : {"", "1111111111111111", "0000000000000000"}) {
      auto data = Bits(std::string(bits) + after);
      BitData d(B(data));
      Found f = FindRun(d, 0, black);
      EXPECT_EQ(f.len, c.BitsWritten) << bits << after;
      EXPECT_EQ(f.run, run) << bits << after;
    }
  };
  // For terminating codes the index is the run itself, 0 to 63.
  for (int i = 0; i < 64; ++i) {
    check(whiteTermCodes[i], false, i);
    check(blackTermCodes[i], true, i);
  }
  // Make-up codes step by 64: index 0 is 64 and index 26 is 1728.
  for (int i = 0; i < 27; ++i) {
    check(whiteMakeupCodes[i], false, (i + 1) * 64);
    check(blackMakeupCodes[i], true, (i + 1) * 64);
  }
  // The shared codes go on where the coloured ones stop: index 0 is 28 * 64 = 1792 and index 12 is
  // 40 * 64 = 2560. Both colours must find them.
  for (int i = 0; i < 13; ++i) {
    check(commonMakeupCodes[i], false, (i + 28) * 64);
    check(commonMakeupCodes[i], true, (i + 28) * 64);
  }
}

// The expected text has the form Show gives: one digit a pixel with '|' between rows, or "error:"
// and the message. An empty string means success with no rows.
struct DecodeCase {
  const char* name;
  Encoder opt;
  std::string bits;
  std::string expected;
};

// The defaults leave EndOfBlock on, and then Rows does not stop the decoder. A case that relies on
// Rows has to pass eob as false.
Encoder opts(std::int32_t k, std::int32_t columns, bool eol = false, bool align = false, bool eob = true,
             std::int32_t rows = 0, bool blackIs1 = false) {
  Encoder e;
  e.K = k;
  e.Columns = columns;
  e.EndOfLine = eol;
  e.EncodedByteAlign = align;
  e.EndOfBlock = eob;
  e.Rows = rows;
  e.BlackIs1 = blackIs1;
  return e;
}

const std::string kEol = "000000000001 ";
// The bit after the EOL is the tag of mixed coding: 1 announces a row coded on its own, 0 a row
// coded against the one above.
const std::string kEol1 = "0000000000011 ";
const std::string kEol0 = "0000000000010 ";

TEST(FaxDecode, Cases) {
  // Pixels are 1 for white unless BlackIs1 is set. In the horizontal case 001 is the mode, 0111
  // two white, 11 two black, and the final V0 fills the row with white: 11001111. In the pass case
  // the first row is three white, four black and one white; 0001 then passes over that black run,
  // and V0 completes a white row.
  const DecodeCase cases[] = {
      {"g4 one row, then a damaged one", opts(-1, 8), "10000000", "11111111"},
      // A damaged row is dropped; the next starts at the next byte.
      {"g4 damaged row skipped", opts(-1, 8), "10000000 10000000", "11111111|11111111"},
      {"g4 bad horizontal run damages the row", opts(-1, 8), "00100000 00000000 10000000", "11111111"},
      {"g4 BlackIs1", opts(-1, 8, false, false, true, 0, true), "10000000", "00000000"},
      {"g4 EOFB at once", opts(-1, 8), "00000000 00010000 00000001", ""},
      {"g4 EOL without a second", opts(-1, 8), "00000000 00010000 11111111", "error:EOFB code is corrupted"},
      {"g4 Rows stops", opts(-1, 8, false, false, false, 1), "11000000", "11111111"},
      {"g4 EndOfBlock ignores Rows", opts(-1, 8, false, false, true, 1), "11000000", "11111111|11111111"},
      {"g4 horizontal mode", opts(-1, 8), "001 0111 11 1", "11001111"},
      {"g4 pass mode", opts(-1, 8), "001 1000 011 1 0001 1", "11100001|11111111"},
      {"g3 1-D row, then no code", opts(0, 8), "00000000 00011001 10000000", "11111111"},
      {"g3 1-D EndOfLine", opts(0, 8, true), "00000000 00011001 11000000",
       "error:no EOL found while the EndOfLine parameter is true"},
      // Zero bits that fill the last byte are no row start without its EOL.
      {"g3 1-D EndOfLine, zero fill at the end", opts(0, 8, true), "00000000 00011001 10000000", "11111111"},
      {"g3 2-D EndOfLine, zero fill at the end", opts(2, 8, true), kEol1 + "10011 " + kEol0 + "1", "11111111|11111111"},
      {"g3 1-D aligned, zero fill at the end", opts(0, 8, false, true), kEol + "10011 0000000 00000000", "11111111"},
      {"g3 1-D two EOLs", opts(0, 8), kEol + kEol + "10011", "error:invalid EOL"},
      {"g3 1-D RTC", opts(0, 8), kEol + kEol + kEol + kEol + kEol + kEol + kEol + "10011", ""},
      {"g3 1-D short row", opts(0, 8), kEol + "1000 " + kEol + "10011", "111|11111111"},
      {"g3 2-D", opts(2, 8), kEol1 + "10011 " + kEol0 + "1", "11111111|11111111"},
      {"g3 2-D RTC corrupted", opts(2, 8), kEol1 + kEol1 + "10011", "error:RTC code is corrupted"},
      {"g3 2-D bad horizontal run", opts(2, 8), kEol1 + "10011 " + kEol0 + "001 0000000000",
       "error:wrong code in horizontal mode"},
      {"g3 2-D tag 1 where 0 is expected", opts(2, 8), kEol1 + "10011 " + kEol1 + "10011", "11111111|11111111"},
      {"g3 2-D EndOfLine, tag 1 where 0 is expected", opts(2, 8, true), kEol1 + "10011 " + kEol1 + "10011",
       "error:no EOL found while the EndOfLine parameter is true"},
      // The row ends at bit 17; aligned, the next EOL is read at bit 24.
      {"g3 1-D aligned", opts(0, 8, false, true), kEol + "10011 0000000 " + kEol + "10011",
       "11111111|11111111"},
      {"g3 1-D not aligned", opts(0, 8), kEol + "10011 0000000 " + kEol + "10011", "11111111"},
      // Fill bits before an EOL are not skipped.
      {"g3 1-D fill bits", opts(0, 8), kEol + "10011 000 " + kEol + "10011", "11111111"},
      {"empty g4", opts(-1, 8), "", ""},
      {"empty g3 1-D", opts(0, 8), "", ""},
      {"empty g3 2-D", opts(3, 8), "", ""},
  };
  for (const auto& c : cases) {
    auto data = Bits(c.bits);
    auto rows = c.opt.Decode(B(data));
    EXPECT_EQ(Show(rows), c.expected) << c.name;
    // The packed path gives the same bytes, or the same error.
    auto packed = c.opt.DecodePacked(B(data), 1 << 20);
    // Both paths must agree on success as well as on content. The 1 MiB cap is far above these
    // tiny images, so it cannot cause a difference.
    if (rows.ok()) {
      ASSERT_TRUE(packed.ok()) << c.name;
      EXPECT_EQ(*packed, Pack(*rows)) << c.name;
    } else {
      ASSERT_FALSE(packed.ok()) << c.name;
      EXPECT_EQ(packed.error().Text(), rows.error().Text()) << c.name;
    }
  }
}

// Make-up codes add up until a terminating code below 64 closes the run. Here 11011 is 64 and 1100
// is 5, after two codes of 2560, for 5189 in total. The run must stay one row and one colour
// throughout.
TEST(FaxDecode, MakeupChains) {
  // 2560 + 2560 + 64 + 5 white pixels in one row.
  auto data = Bits(kEol + "000000011111 000000011111 11011 1100");
  auto rows = opts(0, 5189).Decode(B(data));
  ASSERT_TRUE(rows.ok()) << rows.error().Text();
  ASSERT_EQ(rows->size(), 1u);
  EXPECT_EQ((*rows)[0], Row(5189, 1));
}

TEST(FaxDecode, LimitsAndInvalidColumns) {
  // A width of zero, a negative one and the largest 32-bit value are all refused before any row
  // comes back, by both decoding calls.
  for (std::int32_t columns : {0, -5, 2147483647}) {
    auto data = Bits("10000000");
    Encoder e = opts(-1, columns);
    EXPECT_EQ(Show(e.Decode(B(data))), "error:invalid Columns") << columns;
    EXPECT_FALSE(e.DecodePacked(B(data), 1 << 20).ok());
  }

  // A V0 bomb: one row of 2^27 white pixels made of make-up codes, then
  // rows of one V0 code each, every one copying the whole row.
  std::string bomb = "001 ";
  // 52429 * 2560 is 134,218,240, the first multiple of 2560 to reach 2^27, which is 134,217,728.
  for (int i = 0; i < 52429; ++i) bomb += "000000011111";
  bomb += "00110101 010 ";  // white 0, black 1
  // These 100 bytes ask for 800 copies of the long row, over 10^11 pixels. A limit based on the
  // input size or on Columns, which is 1 here, would not stop that; the pixels produced have to be
  // counted.
  bomb += std::string(800, '1');
  auto bombData = Bits(bomb);
  EXPECT_EQ(Show(opts(-1, 1).Decode(B(bombData))), "error:image too large");
  auto packed = opts(-1, 1).DecodePacked(B(bombData), common::limits::kMaxDecodedStream);
  ASSERT_FALSE(packed.ok());
  EXPECT_TRUE(common::Is(packed.error(), common::errImageTooLarge));

  // Make-up chains alone: 2560 pixels for every 12 bits, in one row.
  std::string chain = kEol;
  // 110000 codes ask for 281,600,000 pixels from about 165,000 bytes. No terminating code follows,
  // so the error has to come while the run is still growing.
  for (int i = 0; i < 110000; ++i) chain += "000000011111";
  auto chainData = Bits(chain);
  auto out = opts(0, 1728).Decode(B(chainData));
  ASSERT_FALSE(out.ok());
  EXPECT_TRUE(common::Is(out.error(), common::errImageTooLarge));

  // The packed output stops at its cap.
  auto rows = Bits("11111111");
  // Eight V0 codes give eight rows of 64 pixels, 8 bytes each. A cap of 56 is one row short and
  // fails; a cap of 64 is met exactly and passes, so the cap itself is allowed.
  auto capped = opts(-1, 64).DecodePacked(B(rows), 7 * 8);
  ASSERT_FALSE(capped.ok());
  EXPECT_TRUE(common::Is(capped.error(), common::errDecodedTooLarge));
  EXPECT_TRUE(opts(-1, 64).DecodePacked(B(rows), 8 * 8).ok());
}

struct EncodeCase {
  const char* name;
  Encoder opt;
  std::vector<Row> rows;
  std::string expectedBits;  // the output as bits, fill included
};

// Writes the highest bit of each byte first, the order in which Bits reads them, so an output can
// be compared with a code string.
std::string AsBits(const std::vector<std::uint8_t>& v) {
  std::string s;
  for (std::uint8_t b : v)
    for (int i = 7; i >= 0; --i) s += ((b >> i) & 1) ? '1' : '0';
  return s;
}

// Drops the spaces that keep the code strings readable, including the one at the end of each EOL
// constant.
std::string Strip(const std::string& bits) {
  std::string s;
  for (char c : bits)
    if (c == '0' || c == '1') s += c;
  return s;
}

// Adds the zeros that fill the last byte, as the encoder does: 17 bits become 24.
std::string Padded(const std::string& bits) {
  std::string s = Strip(bits);
  while (s.size() % 8 != 0) s += '0';
  return s;
}

TEST(FaxEncode, Cases) {
  const Row white8(8, 1);
  Row blackFirst = {0, 0, 1, 1, 1, 1, 1, 1};
  Row wide(6000, 1);
  Row wide2(2600, 1);
  const std::string rtc = kEol + kEol + kEol + kEol + kEol + kEol;
  const std::string rtc2 = kEol1 + kEol1 + kEol1 + kEol1 + kEol1 + kEol1;
  Row odd = {7, 1, 1, 1, 1, 1, 1, 1};  // 7 is no white value: black
  // Each row starts with a white run, so one that begins black gets the code for white 0,
  // 00110101, first. Long runs are split from the largest code down: 6000 is 2560 + 2560 + 832 +
  // 48, and 2600 is 2560 + 40. Rows also limits the encoder: with 1, the other two rows are not
  // written.
  const EncodeCase cases[] = {
      {"g4 EOB", opts(-1, 8), {white8}, "1" + kEol + kEol},
      {"g4 no EOB", opts(-1, 8, false, false, false), {white8}, "1"},
      {"g3 1-D", opts(0, 8, false, false, false), {white8}, kEol + "10011"},
      {"g3 1-D EOB", opts(0, 8), {white8}, kEol + "10011" + rtc},
      {"black first", opts(0, 8, false, false, false), {blackFirst}, kEol + "00110101 11 1110"},
      {"run 6000", opts(0, 6000, false, false, false), {wide},
       kEol + "000000011111 000000011111 011010010 00001011"},
      {"run 2600", opts(0, 2600, false, false, false), {wide2}, kEol + "000000011111 00101001"},
      {"aligned rows", opts(0, 8, false, true, false), {white8, white8}, kEol + "10011 0000000" + kEol + "10011"},
      {"rows follow", opts(0, 8, false, false, false), {white8, white8}, kEol + "10011" + kEol + "10011"},
      {"Rows 1 of 3, g3 1-D", opts(0, 8, false, false, false, 1), {white8, blackFirst, white8}, kEol + "10011"},
      {"Rows 1 of 3, g3 2-D", opts(2, 8, false, false, false, 1), {white8, blackFirst, white8}, kEol1 + "10011"},
      {"Rows 1 of 3, g4", opts(-1, 8, false, false, false, 1), {white8, blackFirst, white8}, "1"},
      {"g3 2-D same rows", opts(2, 8, false, false, false), {blackFirst, blackFirst},
       kEol1 + "00110101 11 1110" + kEol0 + "1 1 1"},
      {"g4 no rows", opts(-1, 8), {}, kEol + kEol},
      {"g3 1-D no rows", opts(0, 8), {}, rtc},
      {"g3 2-D no rows", opts(2, 8), {}, rtc2},
      {"g4 no rows, no EOB", opts(-1, 8, false, false, false), {}, ""},
      {"g3 no rows, no EOB", opts(0, 8, false, false, false), {}, ""},
      {"odd pixel value is black", opts(0, 8, false, false, false), {odd}, kEol + "00110101 010 1111"},
  };
  for (const auto& c : cases) EXPECT_EQ(AsBits(c.opt.Encode(c.rows)), Padded(c.expectedBits)) << c.name;
  // One V0 bit and two 12-bit EOLs are 25 bits, hence four bytes with seven fill bits.
  EXPECT_EQ(Hex(opts(-1, 8).Encode({white8})), "80 08 00 80");
  EXPECT_EQ(Hex(opts(0, 8, false, false, false).Encode({white8})), "00 19 80");
  EXPECT_EQ(Hex(opts(-1, 8).Encode({})), "00 10 01");
  // Six EOLs of 12 bits are 72 bits, exactly 9 bytes. With the tag bit each has 13, so 78 bits
  // round up to 10 bytes.
  EXPECT_EQ(opts(0, 8).Encode({}).size(), 9u);
  EXPECT_EQ(opts(2, 8).Encode({}).size(), 10u);
}

TEST(FaxEncode, UnequalRowsEnd) {
  // A row longer than the one above it: past the reference row's end a
  // pass code would not move, so the coder uses the other modes.
  std::vector<Row> rows = {Row(3, 1), Row{1, 0, 1, 0, 0, 0, 0, 0, 1, 1, 1, 1, 0, 1, 0, 1, 1, 1, 1, 0}, Row(5, 0)};
  // For the two-dimensional codings the check is that encoding finishes and yields data; the
  // pixels are not compared.
  for (std::int32_t k : {-1, 0, 2}) {
    auto data = opts(k, 20).Encode(rows);
    EXPECT_FALSE(data.empty());
  }
  // One-dimensional rows come back with their own lengths.
  auto data = opts(0, 100).Encode(rows);
  // Here the EOL before the next row ends a row, not Columns, so rows of 3, 20 and 5 pixels
  // survive a width of 100.
  EXPECT_EQ(Show(opts(0, 100).Decode(B(data))), "111|10100000111101011110|00000");
}

// Random images of runs of all lengths, through Encode and back.
std::vector<Row> randomImage(std::mt19937& rng, int width, int height, std::uint8_t white) {
  std::vector<Row> rows;
  std::uniform_int_distribution<int> style(0, 3);
  for (int y = 0; y < height; ++y) {
    Row row(static_cast<std::size_t>(width), white);
    int s = style(rng);
    // The first row has none above it to copy, so with style 3 it falls through to the branch that
    // draws runs, of up to 3000 pixels.
    if (s == 3 && y > 0) {
      row = rows.back();  // runs of the row above, slightly moved
      std::uniform_int_distribution<int> at(0, width - 1);
      // XOR with 1 keeps the pixels at 0 or 1. Small changes to a copied row keep its edges near
      // those above, which exercises the vertical modes.
      for (int i = 0; i < 3; ++i) row[at(rng)] ^= 1;
    } else {
      int x = 0;
      bool black = false;
      std::uniform_int_distribution<int> len(1, s == 0 ? 4 : s == 1 ? 40 : 3000);
      while (x < width) {
        // The last run is cut at the row's end, so the row has exactly width pixels. Each pass
        // adds at least one pixel, so the loop ends.
        int n = std::min(width - x, len(rng));
        for (int i = 0; i < n; ++i) row[x + i] = black ? static_cast<std::uint8_t>(1 - white) : white;
        x += n;
        black = !black;
      }
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

TEST(FaxRoundTrip, RandomImages) {
  // The fixed seed repeats the same images from run to run with a given standard library.
  std::mt19937 rng(40);
  for (int iter = 0; iter < 14; ++iter) {
    // The first five images are 1 to 5 pixels wide, less than one packed byte; the later widths
    // are random.
    int width = iter < 5 ? iter + 1 : std::uniform_int_distribution<int>(1, 3000)(rng);
    int height = std::uniform_int_distribution<int>(1, 12)(rng);
    for (std::int32_t k : {-1, 0, 1, 2, 4}) {
      for (int variant = 0; variant < 8; ++variant) {
        bool align = variant & 1, eob = variant & 2, blackIs1 = variant & 4;
        // Without an end-of-block code the decoder needs Rows to know where to stop, so it gets
        // the real height. With the code, Rows stays 0.
        Encoder e = opts(k, width, false, align, eob, eob ? 0 : height, blackIs1);
        // The white value follows BlackIs1. With the wrong one the colours would be swapped and
        // the rows would not compare equal.
        auto rows = randomImage(rng, width, height, blackIs1 ? 0 : 1);
        auto data = e.Encode(rows);
        auto back = e.Decode(B(data));
        ASSERT_TRUE(back.ok()) << back.error().Text();
        ASSERT_EQ(*back, rows) << "width " << width << " K " << k << " variant " << variant;
        auto packed = e.DecodePacked(B(data), common::limits::kMaxDecodedStream);
        ASSERT_TRUE(packed.ok());
        ASSERT_EQ(*packed, Pack(rows));
        // Every group 3 row has its EOL, so EndOfLine changes nothing.
        e.EndOfLine = true;
        ASSERT_EQ(Show(e.Decode(B(data))), Show(rows));
      }
    }
  }
}

TEST(FaxDecode, ThreadsKeepTheirPixelValues) {
  std::mt19937 rng(7);
  auto rows = randomImage(rng, 300, 40, 1);
  Encoder e = opts(-1, 300);
  auto data = e.Encode(rows);
  Encoder inverted = e;
  inverted.BlackIs1 = true;
  // Both answers are worked out before any thread starts, so the threads compare with results of
  // undisturbed calls.
  const auto expectWhite1 = *e.Decode(B(data));
  const auto expectWhite0 = *inverted.Decode(B(data));
  // If the two answers were equal, a thread that got the other setting's pixels would go
  // unnoticed.
  ASSERT_NE(expectWhite1, expectWhite0);
  std::vector<std::thread> threads;
  // Each thread writes its own element and the vector is not resized, so no lock is needed. The
  // counts are read after the joins.
  std::vector<int> failures(16, 0);
  for (int t = 0; t < 16; ++t) {
    threads.emplace_back([&, t] {
      // Odd threads use the inverted coder and even ones the plain coder, so eight of each run
      // over the same data.
      const Encoder& mine = t % 2 ? inverted : e;
      const auto& expected = t % 2 ? expectWhite0 : expectWhite1;
      for (int i = 0; i < 20; ++i) {
        auto got = mine.Decode(B(data));
        auto packed = mine.DecodePacked(B(data), 1 << 20);
        // The ok() tests come first because a failed result has no value to compare; a failure
        // counts as a mismatch.
        if (!got.ok() || *got != expected || !packed.ok() || *packed != Pack(expected)) ++failures[t];
      }
    });
  }
  for (auto& t : threads) t.join();
  for (int t = 0; t < 16; ++t) EXPECT_EQ(failures[t], 0) << "thread " << t;
}

}  // namespace
}  // namespace paglex::internal::ccittfax
