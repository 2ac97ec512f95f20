// The code words of T.4 and T.6 fax coding: run-length codes (terminating,
// make-up and the extended make-up codes shared by both colours), the EOL
// and mode codes, and the byte masks of the bit appender.
#pragma once

#include <array>
#include <cstdint>

namespace paglex::internal::ccittfax {

// One code word: its bits left-aligned in 16 bits, and its length (1 to 13).
struct code {
  // Bit 15 is the first bit of the word in the stream; the bits past BitsWritten are 0.
  std::uint16_t Code = 0;
  // Needed beside Code, since trailing zeros do not show there: "1" and "10" both give 0x8000.
  std::int32_t BitsWritten = 0;
};

// A code from its bits written as a string of '0' and '1'.
consteval code bitsCode(const char* bits) {
  // Being consteval, it runs only at compile time, so the tables cost no work at startup. The
  // string may hold at most 16 digits, the width of Code.
  code c;
  // Counts the digits read and is also the distance of the current digit from bit 15: in "0001"
  // the 1 is found at n = 3 and sets 0x8000 >> 3 = 0x1000.
  int n = 0;
  for (; bits[n] != '\0'; ++n)
    if (bits[n] == '1') c.Code = static_cast<std::uint16_t>(c.Code | 0x8000u >> n);
  // The loop stops on the terminator, so n is now the full length, zeros included: 4 for "0001".
  c.BitsWritten = n;
  return c;
}

// Terminating codes, run lengths 0 to 63.
inline constexpr std::array<code, 64> whiteTermCodes = {
    bitsCode("00110101"), bitsCode("000111"),   bitsCode("0111"),     bitsCode("1000"),
    bitsCode("1011"),     bitsCode("1100"),     bitsCode("1110"),     bitsCode("1111"),
    bitsCode("10011"),    bitsCode("10100"),    bitsCode("00111"),    bitsCode("01000"),
    bitsCode("001000"),   bitsCode("000011"),   bitsCode("110100"),   bitsCode("110101"),
    bitsCode("101010"),   bitsCode("101011"),   bitsCode("0100111"),  bitsCode("0001100"),
    bitsCode("0001000"),  bitsCode("0010111"),  bitsCode("0000011"),  bitsCode("0000100"),
    bitsCode("0101000"),  bitsCode("0101011"),  bitsCode("0010011"),  bitsCode("0100100"),
    bitsCode("0011000"),  bitsCode("00000010"), bitsCode("00000011"), bitsCode("00011010"),
    bitsCode("00011011"), bitsCode("00010010"), bitsCode("00010011"), bitsCode("00010100"),
    bitsCode("00010101"), bitsCode("00010110"), bitsCode("00010111"), bitsCode("00101000"),
    bitsCode("00101001"), bitsCode("00101010"), bitsCode("00101011"), bitsCode("00101100"),
    bitsCode("00101101"), bitsCode("00000100"), bitsCode("00000101"), bitsCode("00001010"),
    bitsCode("00001011"), bitsCode("01010010"), bitsCode("01010011"), bitsCode("01010100"),
    bitsCode("01010101"), bitsCode("00100100"), bitsCode("00100101"), bitsCode("01011000"),
    bitsCode("01011001"), bitsCode("01011010"), bitsCode("01011011"), bitsCode("01001010"),
    bitsCode("01001011"), bitsCode("00110010"), bitsCode("00110011"), bitsCode("00110100"),
};

// The index is the run length itself, as for white. Entry 0 matters too: a run ends only with a
// code below 64, so 64 black pixels are the first make-up code followed by the code for 0.
inline constexpr std::array<code, 64> blackTermCodes = {
    bitsCode("0000110111"),   bitsCode("010"),          bitsCode("11"),           bitsCode("10"),
    bitsCode("011"),          bitsCode("0011"),         bitsCode("0010"),         bitsCode("00011"),
    bitsCode("000101"),       bitsCode("000100"),       bitsCode("0000100"),      bitsCode("0000101"),
    bitsCode("0000111"),      bitsCode("00000100"),     bitsCode("00000111"),     bitsCode("000011000"),
    bitsCode("0000010111"),   bitsCode("0000011000"),   bitsCode("0000001000"),   bitsCode("00001100111"),
    bitsCode("00001101000"),  bitsCode("00001101100"),  bitsCode("00000110111"),  bitsCode("00000101000"),
    bitsCode("00000010111"),  bitsCode("00000011000"),  bitsCode("000011001010"), bitsCode("000011001011"),
    bitsCode("000011001100"), bitsCode("000011001101"), bitsCode("000001101000"), bitsCode("000001101001"),
    bitsCode("000001101010"), bitsCode("000001101011"), bitsCode("000011010010"), bitsCode("000011010011"),
    bitsCode("000011010100"), bitsCode("000011010101"), bitsCode("000011010110"), bitsCode("000011010111"),
    bitsCode("000001101100"), bitsCode("000001101101"), bitsCode("000011011010"), bitsCode("000011011011"),
    bitsCode("000001010100"), bitsCode("000001010101"), bitsCode("000001010110"), bitsCode("000001010111"),
    bitsCode("000001100100"), bitsCode("000001100101"), bitsCode("000001010010"), bitsCode("000001010011"),
    bitsCode("000000100100"), bitsCode("000000110111"), bitsCode("000000111000"), bitsCode("000000100111"),
    bitsCode("000000101000"), bitsCode("000001011000"), bitsCode("000001011001"), bitsCode("000000101011"),
    bitsCode("000000101100"), bitsCode("000001011010"), bitsCode("000001100110"), bitsCode("000001100111"),
};

// Make-up codes, run lengths 64 to 1728 in steps of 64 (index = run / 64 - 1).
inline constexpr std::array<code, 27> whiteMakeupCodes = {
    bitsCode("11011"),     bitsCode("10010"),     bitsCode("010111"),    bitsCode("0110111"),
    bitsCode("00110110"),  bitsCode("00110111"),  bitsCode("01100100"),  bitsCode("01100101"),
    bitsCode("01101000"),  bitsCode("01100111"),  bitsCode("011001100"), bitsCode("011001101"),
    bitsCode("011010010"), bitsCode("011010011"), bitsCode("011010100"), bitsCode("011010101"),
    bitsCode("011010110"), bitsCode("011010111"), bitsCode("011011000"), bitsCode("011011001"),
    bitsCode("011011010"), bitsCode("011011011"), bitsCode("010011000"), bitsCode("010011001"),
    bitsCode("010011010"), bitsCode("011000"),    bitsCode("010011011"),
};

// Indexed like the white table. A black run of 200 is 192 + 8: entry 192 / 64 - 1 = 2 here, then
// entry 8 of blackTermCodes. From 1792 on, commonMakeupCodes takes over.
inline constexpr std::array<code, 27> blackMakeupCodes = {
    bitsCode("0000001111"),    bitsCode("000011001000"),  bitsCode("000011001001"),  bitsCode("000001011011"),
    bitsCode("000000110011"),  bitsCode("000000110100"),  bitsCode("000000110101"),  bitsCode("0000001101100"),
    bitsCode("0000001101101"), bitsCode("0000001001010"), bitsCode("0000001001011"), bitsCode("0000001001100"),
    bitsCode("0000001001101"), bitsCode("0000001110010"), bitsCode("0000001110011"), bitsCode("0000001110100"),
    bitsCode("0000001110101"), bitsCode("0000001110110"), bitsCode("0000001110111"), bitsCode("0000001010010"),
    bitsCode("0000001010011"), bitsCode("0000001010100"), bitsCode("0000001010101"), bitsCode("0000001011010"),
    bitsCode("0000001011011"), bitsCode("0000001100100"), bitsCode("0000001100101"),
};

// Extended make-up codes of both colours, run lengths 1792 to 2560 in steps
// of 64 (index = run / 64 - 28).
inline constexpr std::array<code, 13> commonMakeupCodes = {
    bitsCode("00000001000"),  bitsCode("00000001100"),  bitsCode("00000001101"),  bitsCode("000000010010"),
    bitsCode("000000010011"), bitsCode("000000010100"), bitsCode("000000010101"), bitsCode("000000010110"),
    bitsCode("000000010111"), bitsCode("000000011100"), bitsCode("000000011101"), bitsCode("000000011110"),
    bitsCode("000000011111"),
};

// Eleven zeros and a 1, so Code is 0x0010 with length 12. Group 3 one-dimensional decoding takes
// six in a row as the end of the data, group 4 takes two. It is also the beginning of both tagged
// codes below, so a test for it alone would match them as well.
inline constexpr code eolCode = bitsCode("000000000001");
// Six of these in a row end mixed group 3 data.
inline constexpr code eol1Code = bitsCode("0000000000011");  // EOL, tag 1: a 1-D row follows
// Its Code equals that of eolCode, 0x0010; only the length, 13 against 12, tells them apart.
inline constexpr code eol0Code = bitsCode("0000000000010");  // EOL, tag 0: a 2-D row follows
// Pass mode: the current colour runs on to b2, the reference change after b1, and does not switch.
// With a0 = 4 and b2 = 14, ten pixels are added.
inline constexpr code pCode = bitsCode("0001");
// Horizontal mode: two run lengths follow, first in the current colour and then in the other, each
// closed by a terminating code.
inline constexpr code hCode = bitsCode("001");
// Vertical mode with the change right at b1, so an edge that sits where it did in the row above
// costs one bit.
inline constexpr code v0Code = bitsCode("1");
// The R codes put the change to the right of b1: with b1 = 10, this one gives 11, vr2Code 12 and
// vr3Code 13.
inline constexpr code vr1Code = bitsCode("011");
inline constexpr code vr2Code = bitsCode("000011");
inline constexpr code vr3Code = bitsCode("0000011");
// The L codes put it to the left: with b1 = 10 they give 9, 8 and 7. Each differs from its R
// partner in the last bit alone, so the whole word must be read before the side is known.
inline constexpr code vl1Code = bitsCode("010");
inline constexpr code vl2Code = bitsCode("000010");
inline constexpr code vl3Code = bitsCode("0000010");

// n (0 to 8) -> the byte whose top 8 - n bits are 1.
inline constexpr std::array<std::uint8_t, 9> byteMasks = {0xFF, 0xFE, 0xFC, 0xF8, 0xF0, 0xE0, 0xC0, 0x80, 0x00};

}  // namespace paglex::internal::ccittfax
