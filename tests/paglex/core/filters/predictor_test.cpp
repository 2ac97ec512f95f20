// The PNG predictor's fast row loops against a plain reference written from
// the PNG definition: random rows of every filter type for each pixel size,
// and a grid of left/up/upper-left values through the Paeth loop.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "paglex/core/filters/predictor.h"

namespace paglex::core {
namespace {

int referencePaeth(int a, int b, int c) {
  int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return a;
  if (pb <= pc) return b;
  return c;
}

// The predicted value of byte x of a row from the already restored bytes.
int referencePrediction(int type, const std::vector<std::uint8_t>& row, const std::vector<std::uint8_t>& prev,
                        std::size_t x, std::size_t bpp) {
  int a = x >= bpp ? row[x - bpp] : 0, b = prev[x], c = x >= bpp ? prev[x - bpp] : 0;
  switch (type) {
    case 1: return a;
    case 2: return b;
    case 3: return (a + b) / 2;
    case 4: return referencePaeth(a, b, c);
    default: return 0;
  }
}

// Undoes stored rows (type byte + row) one byte at a time.
std::string referenceUnfilter(const std::string& stored, std::size_t bpp, std::size_t rowLen) {
  std::vector<std::uint8_t> prev(rowLen, 0), row(rowLen);
  std::string out;
  for (std::size_t off = 0; off < stored.size(); off += rowLen + 1) {
    int type = static_cast<std::uint8_t>(stored[off]);
    for (std::size_t x = 0; x < rowLen; ++x)
      row[x] = static_cast<std::uint8_t>(static_cast<std::uint8_t>(stored[off + 1 + x]) +
                                         referencePrediction(type, row, prev, x, bpp));
    out.append(row.begin(), row.end());
    prev = row;
  }
  return out;
}

// Filters restored rows with the given type per row (the encoder's side).
std::string referenceFilter(const std::vector<std::vector<std::uint8_t>>& rows, const std::vector<int>& types,
                            std::size_t bpp) {
  std::vector<std::uint8_t> prev(rows[0].size(), 0);
  std::string out;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    out.push_back(static_cast<char>(types[r]));
    for (std::size_t x = 0; x < rows[r].size(); ++x)
      out.push_back(static_cast<char>(rows[r][x] - referencePrediction(types[r], rows[r], prev, x, bpp)));
    prev = rows[r];
  }
  return out;
}

TEST(PredictorRows, RandomRowsMatchTheReference) {
  // Pixel sizes 1..8 have their own loops; larger ones share a generic one.
  const std::size_t pixelSizes[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 12, 16};
  const std::size_t widths[] = {1, 2, 3, 5, 7, 9, 13, 31, 101};
  std::mt19937 rng(20240611);
  for (std::size_t bpp : pixelSizes) {
    for (std::size_t columns : widths) {
      std::size_t rowLen = bpp * columns, rows = 12;
      std::string stored;
      for (std::size_t r = 0; r < rows; ++r) {
        // Mostly one type per image, as encoders write them, and mixed ones.
        stored.push_back(static_cast<char>(r < 5 ? 4 : rng() % 5));
        for (std::size_t x = 0; x < rowLen; ++x) stored.push_back(static_cast<char>(rng()));
      }
      std::string want = referenceUnfilter(stored, bpp, rowLen);
      auto got = ApplyPredictor(ByteBuffer(stored), 15, static_cast<std::int32_t>(bpp),
                                static_cast<std::int32_t>(columns));
      ASSERT_TRUE(got.ok()) << got.error().Text();
      ASSERT_EQ(*got, want) << "bpp " << bpp << " columns " << columns;
    }
  }
}

TEST(PredictorRows, PaethOverAGridOfNeighbours) {
  // Row pairs of 8-byte pixels: the upper row holds c then b, the lower one
  // a then the pixel under test, so each byte lane sees its own (a, b, c).
  constexpr std::size_t bpp = 8;
  std::vector<std::vector<std::uint8_t>> rows;
  std::vector<std::uint8_t> upper(2 * bpp), lower(2 * bpp);
  std::size_t lane = 0;
  std::mt19937 rng(5);
  for (int a = 0; a < 256; a += 3) {
    for (int b = 0; b < 256; ++b) {
      for (int c = 0; c < 256; c += 5) {
        upper[lane] = static_cast<std::uint8_t>(c);
        upper[bpp + lane] = static_cast<std::uint8_t>(b);
        lower[lane] = static_cast<std::uint8_t>(a);
        lower[bpp + lane] = static_cast<std::uint8_t>(rng());
        if (++lane == bpp) {
          rows.push_back(upper);
          rows.push_back(lower);
          lane = 0;
        }
      }
    }
  }
  std::string stored = referenceFilter(rows, std::vector<int>(rows.size(), 4), bpp);
  std::string want;
  for (const auto& r : rows) want.append(r.begin(), r.end());
  auto got = ApplyPredictor(ByteBuffer(stored), 14, static_cast<std::int32_t>(bpp), 2);
  ASSERT_TRUE(got.ok()) << got.error().Text();
  ASSERT_EQ(got->size(), want.size());
  if (*got == want) return;
  std::size_t i = 0;
  while ((*got)[i] == want[i]) ++i;
  FAIL() << "byte " << i << ": " << +static_cast<std::uint8_t>((*got)[i]) << " instead of "
         << +static_cast<std::uint8_t>(want[i]);
}

}  // namespace
}  // namespace paglex::core
