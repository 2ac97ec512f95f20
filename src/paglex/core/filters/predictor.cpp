#include "paglex/core/filters/predictor.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/error.h"

namespace paglex::core {
namespace {

// The PNG Paeth choice: the nearest of left, up and upper-left to
// left + up - upLeft, ties in that order. Written with masks instead of
// branches, which noisy image data would mispredict.
inline std::uint8_t paeth(std::uint8_t left, std::uint8_t up, std::uint8_t upLeft) {
  int a = left, b = up, c = upLeft;
  int p = b - c, q = a - c;
  int pa = std::abs(p), pb = std::abs(q), pc = std::abs(p + q);
  int takeB = -static_cast<int>(pb < pa);
  pa = (pb & takeB) | (pa & ~takeB);
  a = (b & takeB) | (a & ~takeB);
  int takeC = -static_cast<int>(pc < pa);
  return static_cast<std::uint8_t>((c & takeC) | (a & ~takeC));
}

common::Error rowLengthError(std::uint64_t dataLen, std::int64_t rowLen) {
  return common::Error("invalid row length (" + std::to_string(dataLen) + "/" +
                       std::to_string(rowLen) + ")");
}

// Rows need at least one colour component to find the byte on their left.
common::Status checkColors(std::int32_t colors) {
  if (colors < 1) return common::Error("invalid predictor colors (" + std::to_string(colors) + ")");
  return common::Ok();
}

common::Result<ByteBuffer> undoTiff(ByteBuffer data, std::int32_t colors, std::int32_t columns) {
  std::int64_t rowLen = std::int64_t{colors} * columns;
  if (rowLen < 1) return ByteBuffer{};
  TRY(checkColors(colors));
  if (data.empty()) return common::Error(errRangeCheck);
  if (data.size() % static_cast<std::uint64_t>(rowLen) != 0) return rowLengthError(data.size(), rowLen);
  std::size_t row = static_cast<std::size_t>(rowLen), dist = static_cast<std::size_t>(colors);
  for (std::size_t off = 0; off < data.size(); off += row) {
    std::uint8_t* r = MutableBytes(data) + off;
    for (std::size_t i = dist; i < row; ++i) r[i] = static_cast<std::uint8_t>(r[i] + r[i - dist]);
  }
  return data;
}

void unfilterRow(std::uint8_t type, std::uint8_t* __restrict row, const std::uint8_t* __restrict prev, std::size_t n,
                 std::size_t dist) {
  switch (type) {
    case 1:
      for (std::size_t i = dist; i < n; ++i) row[i] = static_cast<std::uint8_t>(row[i] + row[i - dist]);
      break;
    case 2:
      for (std::size_t i = 0; i < n; ++i) row[i] = static_cast<std::uint8_t>(row[i] + prev[i]);
      break;
    case 3:
      for (std::size_t i = 0; i < dist && i < n; ++i) row[i] = static_cast<std::uint8_t>(row[i] + prev[i] / 2);
      for (std::size_t i = dist; i < n; ++i)
        row[i] = static_cast<std::uint8_t>(row[i] + (unsigned{row[i - dist]} + prev[i]) / 2);
      break;
    case 4:
      for (std::size_t i = 0; i < dist && i < n; ++i) row[i] = static_cast<std::uint8_t>(row[i] + prev[i]);
      for (std::size_t i = dist; i < n; ++i)
        row[i] = static_cast<std::uint8_t>(row[i] + paeth(row[i - dist], prev[i], prev[i - dist]));
      break;
    default:  // 0: None
      break;
  }
}

common::Result<ByteBuffer> undoPng(ByteBuffer data, std::int32_t colors, std::int32_t columns) {
  std::int64_t rowLen = std::int64_t{colors} * columns;
  if (rowLen < 0) return ByteBuffer{};
  if (rowLen > 0) TRY(checkColors(colors));
  std::int64_t stored = rowLen + 1;
  if (data.empty()) return common::Error(errRangeCheck);
  if (data.size() % static_cast<std::uint64_t>(stored) != 0) return rowLengthError(data.size(), stored);

  std::size_t n = static_cast<std::size_t>(rowLen), dist = static_cast<std::size_t>(colors > 0 ? colors : 1);
  std::size_t rows = data.size() / static_cast<std::size_t>(stored);
  std::vector<std::uint8_t> zeroRow(n, 0);
  std::uint8_t* base = MutableBytes(data);
  // Row r is restored where it is stored, then moved to r * n: the previous
  // restored row sits just below that and is never overwritten.
  for (std::size_t r = 0; r < rows; ++r) {
    std::uint8_t* src = base + r * (n + 1);
    std::uint8_t type = src[0];
    if (type > 4) return common::Error("invalid filter byte (" + std::to_string(type) + ")");
    const std::uint8_t* prev = r == 0 ? zeroRow.data() : base + (r - 1) * n;
    unfilterRow(type, src + 1, prev, n, dist);
    std::memmove(base + r * n, src + 1, n);
  }
  data.resize(rows * n);
  return data;
}

}  // namespace

std::uint8_t paethPredictor(std::uint8_t left, std::uint8_t up, std::uint8_t upLeft) {
  return paeth(left, up, upLeft);
}

common::Result<ByteBuffer> ApplyPredictor(ByteBuffer data, std::int32_t predictor,
                                          std::int32_t colors, std::int32_t columns) {
  if (predictor < 2) return data;
  if (predictor == 2) return undoTiff(std::move(data), colors, columns);
  if (predictor >= 10 && predictor <= 15) return undoPng(std::move(data), colors, columns);
  return common::Error("unsupported predictor (" + std::to_string(predictor) + ")");
}

}  // namespace paglex::core
