/*
 * Undoes the TIFF and PNG predictors on decompressed bytes and writes rows in PNG Sub form.
 * ApplyPredictor chooses a branch by the predictor number and moves the buffer into it; both
 * branches rewrite rows inside that buffer. The PNG branch drops the type byte of each row, lets
 * it choose the filter, and settles once per call whether the SSE2 loops for the pixel distance or
 * the scalar ones run. A restored row feeds the one below it, so PNG rows must go from top to
 * bottom.
 */
#include "paglex/core/filters/predictor.h"

#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "common/error.h"
#include "paglex/core/filters/predictor_rows.h"

namespace paglex::core {
namespace {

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
  // Widened before the product, so two 32-bit factors cannot overflow.
  std::int64_t rowLen = std::int64_t{colors} * columns;
  // A zero or negative product yields an empty result, not an error, and later keeps the modulus
  // away from zero.
  if (rowLen < 1) return ByteBuffer{};
  // Still needed with a positive row length: colors -1 and columns -4 multiply to 4.
  TRY(checkColors(colors));
  if (data.empty()) return common::Error(errRangeCheck);
  if (data.size() % static_cast<std::uint64_t>(rowLen) != 0) return rowLengthError(data.size(), rowLen);
  std::size_t row = static_cast<std::size_t>(rowLen), dist = static_cast<std::size_t>(colors);
  for (std::size_t off = 0; off < data.size(); off += row) {
    std::uint8_t* r = MutableBytes(data) + off;
    // Left to right, so r[i - dist] is already restored; sums wrap modulo 256. With 3 colors, 10
    // 20 30 1 2 3 becomes 10 20 30 11 22 33.
    for (std::size_t i = dist; i < row; ++i) r[i] = static_cast<std::uint8_t>(r[i] + r[i - dist]);
  }
  return data;
}

// Up has no chain along the row; the compiler vectorises it.
void upRow(const std::uint8_t* src, std::uint8_t* dst, const std::uint8_t* __restrict prev, std::size_t n) {
  // Must run upwards: src lies above dst in the same buffer, so each byte is read before a store
  // reaches it. prev ends where dst begins, or is the separate zero row, which is what __restrict
  // relies on.
  for (std::size_t i = 0; i < n; ++i) dst[i] = static_cast<std::uint8_t>(src[i] + prev[i]);
}

#if defined(__SSE2__)
template <int B>
void unfilterRowFixed(std::uint8_t type, const std::uint8_t* src, std::uint8_t* dst,
                      const std::uint8_t* __restrict prev, std::size_t n) {
  switch (type) {
    case 1:
      pngrows::subRow<B>(src, dst, n);
      break;
    case 2:
      upRow(src, dst, prev, n);
      break;
    case 3:
      pngrows::averageRow<B>(src, dst, prev, n);
      break;
    case 4:
      pngrows::paethRow<B>(src, dst, prev, n);
      break;
    default:  // 0: None
      // The ranges overlap once a row is longer than the shift between them, which rules out
      // memcpy.
      std::memmove(dst, src, n);
      break;
  }
}
#endif

// Takes the distances that have no fixed loop: 9 and above, or all of them without SSE2. `dist`
// must be at least 1.
void unfilterRowAnyDistance(std::uint8_t type, const std::uint8_t* src, std::uint8_t* dst,
                            const std::uint8_t* __restrict prev, std::size_t n, std::size_t dist) {
  switch (type) {
    case 1:
      pngrows::subRowScalar(src, dst, n, dist);
      break;
    case 2:
      upRow(src, dst, prev, n);
      break;
    case 3:
      pngrows::averageRowScalar(src, dst, prev, n, dist);
      break;
    case 4:
      pngrows::paethRowScalar(src, dst, prev, n, dist);
      break;
    default:  // 0: None
      std::memmove(dst, src, n);
      break;
  }
}

using RowUnfilter = void (*)(std::uint8_t, const std::uint8_t*, std::uint8_t*, const std::uint8_t* __restrict,
                             std::size_t);

// The loop for `dist` bytes per pixel, or null for the scalar one.
RowUnfilter fixedUnfilter(std::size_t dist) {
#if defined(__SSE2__)
  // Indexed by the distance itself, so slot 0 only fills the place; distances past 8 fall through
  // to null.
  static constexpr RowUnfilter kByDistance[] = {nullptr,
                                                unfilterRowFixed<1>,
                                                unfilterRowFixed<2>,
                                                unfilterRowFixed<3>,
                                                unfilterRowFixed<4>,
                                                unfilterRowFixed<5>,
                                                unfilterRowFixed<6>,
                                                unfilterRowFixed<7>,
                                                unfilterRowFixed<8>};
  if (dist < std::size(kByDistance)) return kByDistance[dist];
#else
  (void)dist;
#endif
  return nullptr;
}

common::Result<ByteBuffer> undoPng(ByteBuffer data, std::int32_t colors, std::int32_t columns) {
  std::int64_t rowLen = std::int64_t{colors} * columns;
  // Only a negative product ends here. With a product of 0 the rows consist of type bytes alone,
  // which are still checked below.
  if (rowLen < 0) return ByteBuffer{};
  if (rowLen > 0) TRY(checkColors(colors));
  // One type byte precedes each row: 3 colors and 4 columns store 13 bytes, so 26 bytes of data
  // are 2 rows and restore to 24.
  std::int64_t stored = rowLen + 1;
  if (data.empty()) return common::Error(errRangeCheck);
  if (data.size() % static_cast<std::uint64_t>(stored) != 0) return rowLengthError(data.size(), stored);

  std::size_t n = static_cast<std::size_t>(rowLen), dist = static_cast<std::size_t>(colors > 0 ? colors : 1);
  std::size_t rows = data.size() / static_cast<std::size_t>(stored);
  // The row above the first counts as zeros, which spares the row loops a special case.
  std::vector<std::uint8_t> zeroRow(n, 0);
  RowUnfilter fixed = fixedUnfilter(dist);
  std::uint8_t* base = MutableBytes(data);
  // Row r is read where it is stored, at r * (n + 1) + 1, and restored to
  // r * n: the restored rows above stay intact, and the stores of a row
  // only reach bytes of it already read.
  for (std::size_t r = 0; r < rows; ++r) {
    const std::uint8_t* src = base + r * (n + 1);
    // Copied out before the row is restored: in row 0 dst equals src, and the first store
    // overwrites the type byte.
    std::uint8_t type = src[0];
    // Must come before the dispatch, whose default case would treat a larger type as None.
    if (type > 4) return common::Error("invalid filter byte (" + std::to_string(type) + ")");
    std::uint8_t* dst = base + r * n;
    const std::uint8_t* prev = r == 0 ? zeroRow.data() : dst - n;
    if (fixed)
      fixed(type, src + 1, dst, prev, n);
    else
      unfilterRowAnyDistance(type, src + 1, dst, prev, n, dist);
  }
  // The restored rows now lie back to back; this cuts off the tail left by the removed type bytes.
  data.resize(rows * n);
  return data;
}

}  // namespace

std::uint8_t paethPredictor(std::uint8_t left, std::uint8_t up, std::uint8_t upLeft) {
  return pngrows::paeth(left, up, upLeft);
}

common::Result<ByteBuffer> ApplyPredictor(ByteBuffer data, std::int32_t predictor,
                                          std::int32_t colors, std::int32_t columns) {
  if (predictor < 2) return data;
  if (predictor == 2) return undoTiff(std::move(data), colors, columns);
  // The exact number from 10 to 15 makes no difference, since each row names its own filter. 3 to
  // 9 and 16 upwards end in the error below.
  if (predictor >= 10 && predictor <= 15) return undoPng(std::move(data), colors, columns);
  return common::Error("unsupported predictor (" + std::to_string(predictor) + ")");
}

common::Result<ByteBuffer> EncodePngSubRows(common::Bytes data, std::int32_t columns) {
  // The check on columns comes first, so the modulus never divides by zero. Empty data passes and
  // gives an empty result.
  if (columns < 1 || data.size() % static_cast<std::size_t>(columns) != 0) return errInvalidRowLength;
  const std::size_t cols = static_cast<std::size_t>(columns);
  const std::size_t rows = data.size() / cols;
  ByteBuffer out;
  ResizeBuffer(out, std::uint64_t{rows} * (cols + 1));
  std::uint8_t* dst = MutableBytes(out);
  for (std::size_t r = 0; r < rows; ++r) {
    const std::uint8_t* row = data.data() + r * cols;
    *dst++ = 1;
    *dst++ = row[0];
    // Subtracts unencoded neighbours, modulo 256, at a distance of one byte whatever the pixel
    // size: 5 7 6 is written as 1 5 2 255. Undoing it therefore takes colors 1.
    for (std::size_t i = 1; i < cols; ++i) *dst++ = static_cast<std::uint8_t>(row[i] - row[i - 1]);
  }
  return out;
}

}  // namespace paglex::core
