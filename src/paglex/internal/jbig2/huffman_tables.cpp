/*
 * Holds the standard table lines as constant arrays and hands one out by number. No codes are
 * stored: GetStandardTable passes the lines to Tabler::InitTree, which derives them from the
 * prefix lengths and the list order, so swapping two lines of equal length would change what a
 * stream decodes to. Each line covers 2^rangeLength values from rangeLow, and a range length of 32
 * marks the open-ended tails.
 */
#include "paglex/internal/jbig2/huffman_tables.h"

namespace paglex::internal::jbig2 {

namespace {

// Stands in the rangeLength column, where Tabler::rangeValue tests for -1.
constexpr std::int32_t OOB = -1;
constexpr bool L = true;  // lower-range line

// The ranges join without gaps: 0 to 15, 16 to 271, 272 to 65807, then 65808 and up.
constexpr StandardLine kB1[] = {{1, 4, 0, false}, {2, 8, 16, false}, {3, 16, 272, false}, {3, 32, 65808, false}};
constexpr StandardLine kB2[] = {{1, 0, 0, false},  {2, 0, 1, false},   {3, 0, 2, false}, {4, 3, 3, false},
                                {5, 6, 11, false}, {6, 32, 75, false}, {6, OOB, 0, false}};
// The lines run by value, not by code length. Both 8-bit lines depend on that order: -256 to -1
// gets 11111110, and the range from -257 down gets 11111111.
constexpr StandardLine kB3[] = {{8, 8, -256, false}, {1, 0, 0, false},    {2, 0, 1, false},
                                {3, 0, 2, false},    {4, 3, 3, false},    {5, 6, 11, false},
                                {8, 32, -257, L},    {7, 32, 75, false},  {6, OOB, 0, false}};
// The ranges of kB2 moved up by one. Without an out-of-band line the open range needs only 5 bits.
constexpr StandardLine kB4[] = {{1, 0, 1, false}, {2, 0, 2, false},  {3, 0, 3, false},
                                {4, 3, 4, false}, {5, 6, 12, false}, {5, 32, 76, false}};
// The ranges of kB3 moved up by one, again without the out-of-band line.
constexpr StandardLine kB5[] = {{7, 8, -255, false}, {1, 0, 1, false}, {2, 0, 2, false},  {3, 0, 3, false},
                                {4, 3, 4, false},    {5, 6, 12, false}, {7, 32, -256, L}, {6, 32, 76, false}};
// Covers -2048 to 2047 without gaps, with a tail on each side. The shortest code, 2 bits, goes to
// 0 to 127.
constexpr StandardLine kB6[] = {{5, 10, -2048, false}, {4, 9, -1024, false}, {4, 8, -512, false}, {4, 7, -256, false},
                                {5, 6, -128, false},   {5, 5, -64, false},   {4, 5, -32, false},  {2, 7, 0, false},
                                {3, 7, 128, false},    {3, 8, 256, false},   {4, 9, 512, false},  {4, 10, 1024, false},
                                {6, 32, -2049, L},     {6, 32, 2048, false}};
constexpr StandardLine kB7[] = {{4, 9, -1024, false}, {3, 8, -512, false}, {4, 7, -256, false}, {5, 6, -128, false},
                                {5, 5, -64, false},   {4, 5, -32, false},  {4, 5, 0, false},    {5, 5, 32, false},
                                {5, 6, 64, false},    {4, 7, 128, false},  {3, 8, 256, false},  {3, 9, 512, false},
                                {3, 10, 1024, false}, {5, 32, -1025, L},   {5, 32, 2048, false}};
// Two lines share length 2: values 0 and 1 get code 00, out of band gets 01.
constexpr StandardLine kB8[] = {{8, 3, -15, false}, {9, 1, -7, false},   {8, 1, -5, false},   {9, 0, -3, false},
                                {7, 0, -2, false},  {4, 0, -1, false},   {2, 1, 0, false},    {5, 0, 2, false},
                                {6, 0, 3, false},   {3, 4, 4, false},    {6, 1, 20, false},   {4, 4, 22, false},
                                {4, 5, 38, false},  {5, 6, 70, false},   {5, 7, 134, false},  {6, 7, 262, false},
                                {7, 8, 390, false}, {6, 10, 646, false}, {9, 32, -16, L},     {9, 32, 1670, false},
                                {2, OOB, 0, false}};
// The out-of-band line has the only 2-bit code, 00, although it stands last.
constexpr StandardLine kB9[] = {{8, 4, -31, false},  {9, 2, -15, false},  {8, 2, -11, false},   {9, 1, -7, false},
                                {7, 1, -5, false},   {4, 1, -3, false},   {3, 1, -1, false},    {3, 1, 1, false},
                                {5, 1, 3, false},    {6, 1, 5, false},    {3, 5, 7, false},     {6, 2, 39, false},
                                {4, 5, 43, false},   {4, 6, 75, false},   {5, 7, 139, false},   {5, 8, 267, false},
                                {6, 8, 523, false},  {7, 9, 779, false},  {6, 11, 1291, false}, {9, 32, -32, L},
                                {9, 32, 3339, false}, {2, OOB, 0, false}};
// Three 2-bit codes in list order: 00 for -2 to 1, 01 for 6 to 69 and 10 for out of band.
constexpr StandardLine kB10[] = {{7, 4, -21, false},  {8, 0, -5, false},    {7, 0, -4, false},   {5, 0, -3, false},
                                 {2, 2, -2, false},   {5, 0, 2, false},     {6, 0, 3, false},    {7, 0, 4, false},
                                 {8, 0, 5, false},    {2, 6, 6, false},     {5, 5, 70, false},   {6, 5, 102, false},
                                 {6, 6, 134, false},  {6, 7, 198, false},   {6, 8, 326, false},  {6, 9, 582, false},
                                 {6, 10, 1094, false}, {7, 11, 2118, false}, {8, 32, -22, L},    {8, 32, 4166, false},
                                 {2, OOB, 0, false}};
// Starts at 1 and has no lower-range line, so zero and negative values cannot be coded. The same
// holds for kB12 and kB13.
constexpr StandardLine kB11[] = {{1, 0, 1, false},  {2, 1, 2, false},  {4, 0, 4, false},  {4, 1, 5, false},
                                 {5, 1, 7, false},  {5, 2, 9, false},  {6, 2, 13, false}, {7, 2, 17, false},
                                 {7, 3, 21, false}, {7, 4, 29, false}, {7, 5, 45, false}, {7, 6, 77, false},
                                 {7, 32, 141, false}};
constexpr StandardLine kB12[] = {{1, 0, 1, false},  {2, 0, 2, false},  {3, 1, 3, false},  {5, 0, 5, false},
                                 {5, 1, 6, false},  {6, 1, 8, false},  {7, 0, 10, false}, {7, 1, 11, false},
                                 {7, 2, 13, false}, {7, 3, 17, false}, {7, 4, 25, false}, {8, 5, 41, false},
                                 {8, 32, 73, false}};
// Here 7 to 14 has a 3-bit code, shorter than those of the smaller values 3 to 6.
constexpr StandardLine kB13[] = {{1, 0, 1, false},  {3, 0, 2, false},  {4, 0, 3, false},  {5, 0, 4, false},
                                 {4, 1, 5, false},  {3, 3, 7, false},  {6, 1, 15, false}, {6, 2, 17, false},
                                 {6, 3, 21, false}, {6, 4, 29, false}, {6, 5, 45, false}, {7, 6, 77, false},
                                 {7, 32, 141, false}};
// Codes only -2 to 2, with no range bits and no tails: 0 is the single bit 0, and the others take
// 100 to 111 in list order.
constexpr StandardLine kB14[] = {{3, 0, -2, false}, {3, 0, -1, false}, {1, 0, 0, false}, {3, 0, 1, false},
                                 {3, 0, 2, false}};
// Symmetric around 0: matching positive and negative ranges have equal code lengths, and the tails
// start at -25 and 25.
constexpr StandardLine kB15[] = {{7, 4, -24, false}, {6, 2, -8, false}, {5, 1, -4, false}, {4, 0, -2, false},
                                 {3, 0, -1, false},  {1, 0, 0, false},  {3, 0, 1, false},  {4, 0, 2, false},
                                 {5, 1, 3, false},   {6, 2, 5, false},  {7, 4, 9, false},  {7, 32, -25, L},
                                 {7, 32, 25, false}};

}  // namespace

// The spans point at static arrays and stay valid for the whole program. An unknown number gives
// an empty span, not an error.
std::span<const StandardLine> StandardTableLines(int number) {
  switch (number) {
    case 1: return kB1;
    case 2: return kB2;
    case 3: return kB3;
    case 4: return kB4;
    case 5: return kB5;
    case 6: return kB6;
    case 7: return kB7;
    case 8: return kB8;
    case 9: return kB9;
    case 10: return kB10;
    case 11: return kB11;
    case 12: return kB12;
    case 13: return kB13;
    case 14: return kB14;
    case 15: return kB15;
    default: return {};
  }
}

}  // namespace paglex::internal::jbig2
