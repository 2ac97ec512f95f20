// The JBIG2 bitmap: one bit per pixel, rows padded to whole bytes, the
// leftmost pixel in the most significant bit, 1 black inside the decoder.
// Raster operations and Blit work a row at a time (one 64-bit word for
// rows up to 57 pixels, else bytes), Extract a byte at a time; none lets a
// padding bit reach a pixel.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/bytes.h"
#include "common/result.h"

namespace paglex::internal::jbig2 {

using CombinationOperator = std::int32_t;
inline constexpr CombinationOperator CmbOpOr = 0, CmbOpAnd = 1, CmbOpXor = 2, CmbOpXNor = 3, CmbOpReplace = 4,
                                     CmbOpNot = 5;
// "OR", "AND", ...; empty for values without a name.
std::string CombinationOperatorString(CombinationOperator op);

// A 4-bit truth table: the result for source s and destination d is bit
// 2*s + d of the operator.
using RasterOperator = std::int32_t;

// Charges the bitmaps and pixels of one decode call against the caps.
class Budget {
 public:
  common::Status ChargeBitmap(std::uint64_t bytes);
  common::Status ChargePixels(std::uint64_t pixels);

 private:
  std::uint64_t bytes_ = 0;
  std::uint64_t pixels_ = 0;
};

inline const common::ErrorId errBudgetExceeded{"decoding budget exceeded"};

struct Bitmap {
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  std::int32_t BitmapNumber = 0;
  std::int32_t RowStride = 0;
  std::string Data;  // rows of RowStride bytes
  std::int32_t Color = 0;
  std::int32_t Special = 0;
  std::string Text;
  std::int32_t XResolution = 0;
  std::int32_t YResolution = 0;

  // A clear bitmap. Negative sizes are refused and more than
  // kMaxImageSamples pixels give "image too large"; with a budget its
  // bytes are charged first.
  static common::Result<std::shared_ptr<Bitmap>> New(std::int64_t width, std::int64_t height,
                                                     Budget* budget = nullptr);
  // Adopts padded rows; fails when data is shorter than Height x RowStride.
  static common::Result<std::shared_ptr<Bitmap>> NewWithData(std::int64_t width, std::int64_t height,
                                                             std::string data);
  // Pixels packed with no row padding.
  static common::Result<std::shared_ptr<Bitmap>> NewWithUnpaddedData(std::int64_t width, std::int64_t height,
                                                                     std::string data);

  std::uint8_t* bytes() { return reinterpret_cast<std::uint8_t*>(Data.data()); }
  const std::uint8_t* bytes() const { return reinterpret_cast<const std::uint8_t*>(Data.data()); }

  bool GetPixel(std::int64_t x, std::int64_t y) const;
  common::Status SetPixel(std::int64_t x, std::int64_t y, std::uint8_t value);
  common::Result<std::uint8_t> GetByte(std::int64_t index) const;
  common::Status SetByte(std::int64_t index, std::uint8_t value);
  std::int64_t GetByteIndex(std::int64_t x, std::int64_t y) const { return y * RowStride + (x >> 3); }
  static int GetBitOffset(std::int64_t x) { return static_cast<int>(x & 7); }
  void SetDefaultPixel();

  common::Result<std::string> GetUnpaddedData() const;
  // Inverts every pixel (padding bits keep their values) and toggles Color.
  void InverseData();
  std::shared_ptr<Bitmap> Copy() const;
  std::string String() const;

  // The raster operation `op` on the rectangle (dx, dy, dw, dh) of this
  // bitmap with the same-size rectangle of src at (sx, sy); src may be
  // null for the operators that need none (0, 5, 10, 15).
  common::Status RasterOperation(std::int64_t dx, std::int64_t dy, std::int64_t dw, std::int64_t dh,
                                 RasterOperator op, const Bitmap* src, std::int64_t sx, std::int64_t sy);
  // A copy framed by `size` pixels of value (set when > 0).
  common::Result<std::shared_ptr<Bitmap>> AddBorder(std::int64_t size, int value) const;
  common::Result<std::shared_ptr<Bitmap>> addBorderGeneral(std::int64_t left, std::int64_t right, std::int64_t top,
                                                           std::int64_t bottom, int value) const;

 private:
  common::Status addPadBits();
};

common::Status rasterOperation(Bitmap* dst, std::int64_t dx, std::int64_t dy, std::int64_t dw, std::int64_t dh,
                               RasterOperator op, const Bitmap* src, std::int64_t sx, std::int64_t sy);

// Places src with its top-left pixel at (x, y) of dst under op, clipped.
common::Status Blit(const Bitmap* src, Bitmap* dst, std::int64_t x, std::int64_t y, CombinationOperator op);
// Combines the new byte into the old one under op, eight pixels at once.
std::uint8_t CombineBytes(std::uint8_t oldByte, std::uint8_t newByte, CombinationOperator op);

struct Rectangle {
  std::int64_t MinX = 0, MinY = 0, MaxX = 0, MaxY = 0;  // Max exclusive
};
// The pixels of src inside r, in a new bitmap.
common::Result<std::shared_ptr<Bitmap>> Extract(const Rectangle& r, const Bitmap& src, Budget* budget = nullptr);

// Sets pixels [from, to) of one row of packed bits (from < to).
void SetPixelRun(std::uint8_t* row, std::int64_t from, std::int64_t to);

}  // namespace paglex::internal::jbig2
