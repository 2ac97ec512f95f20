// Generic refinement regions (T.88 6.3): a bitmap decoded with the MQ
// decoder in contexts drawn from a reference bitmap and the rows already
// decoded. Serves the refinement region segments (types 40, 42, 43) and,
// through setParameters, the symbol dictionaries and text regions that
// refine symbols.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "paglex/internal/jbig2/arithmetic.h"
#include "paglex/internal/jbig2/segments.h"

namespace paglex::internal::jbig2 {

inline constexpr std::int32_t kRefinementContexts = 8192;

// What one refinement decodes: template, reference and its offset, AT
// pixels (template 0: A1 on the region, A2 on the reference).
struct RefinementShape {
  int templateID = 0;
  std::int32_t dx = 0, dy = 0;
  std::int8_t atX[2] = {-1, -1};
  std::int8_t atY[2] = {-1, -1};
};

// The context of pixel (x, y) of `region` (rows above y and pixels left
// of x decoded, the rest clear) by the pixel-wise definition.
std::uint32_t RefinementContextAt(const Bitmap& region, const Bitmap& reference, const RefinementShape& shape,
                                  std::int64_t x, std::int64_t y);

// Runs the row walk of the decoder over row y of `region`: `decide(cx,
// c1, c2, c3)` gives each pixel's value in context cx (c1..c3: the three
// reference windows, left pixel highest). Exposed so tests can compare its
// windows with RefinementContextAt.
template <class Decide>
void RefinementRow(Bitmap& region, const Bitmap& reference, const RefinementShape& shape, std::int64_t y,
                   Decide&& decide);

class GenericRefinementRegion final : public Segmenter, public Regioner {
 public:
  GenericRefinementRegion() = default;
  explicit GenericRefinementRegion(std::shared_ptr<bitwise::StreamReader> reader)
      : streamReader(reader), RegionInfo(reader) {}

  common::Status Init(Header& header, std::shared_ptr<bitwise::StreamReader> reader) override;
  std::string TypeName() const override { return "generic refinement region"; }
  common::Result<std::shared_ptr<Bitmap>> GetRegionBitmap() override;
  RegionSegment* GetRegionInfo() override { return &RegionInfo; }

  // One more refined bitmap through the caller's statistics and decoder
  // (absent ones keep the record's own).
  void setParameters(std::shared_ptr<DecoderStats> stats, std::shared_ptr<ArithmeticDecoder> decoder,
                     std::int8_t templateID, std::uint32_t width, std::uint32_t height,
                     std::shared_ptr<Bitmap> reference, std::int32_t dx, std::int32_t dy, bool isTPGROn,
                     const std::int8_t atX[2], const std::int8_t atY[2]);
  std::string String() const;

  std::shared_ptr<bitwise::StreamReader> streamReader;
  Header* header = nullptr;
  RegionSegment RegionInfo;
  bool IsTPGROn = false;
  std::int8_t TemplateID = 0;
  std::int8_t GrAtX[2] = {-1, -1};
  std::int8_t GrAtY[2] = {-1, -1};
  std::shared_ptr<Bitmap> RegionBitmap;
  std::shared_ptr<Bitmap> ReferenceBitmap;
  std::int32_t ReferenceDX = 0;
  std::int32_t ReferenceDY = 0;
  std::shared_ptr<ArithmeticDecoder> arithDecoder;
  std::shared_ptr<DecoderStats> contextStats;
  Budget* budget = nullptr;

 private:
  common::Status parseHeader();
  common::Result<std::shared_ptr<Bitmap>> getGrReference();
};

// ---- the row walk ----

namespace refinement_detail {

// Pixel x of a row (null rows and columns outside read 0).
inline std::uint32_t pixel(const std::uint8_t* row, std::int64_t width, std::int64_t x) {
  if (row == nullptr || x < 0 || x >= width) return 0;
  return (row[x >> 3] >> (7 - (x & 7))) & 1u;
}

inline const std::uint8_t* rowOf(const Bitmap& bm, std::int64_t y) {
  if (y < 0 || y >= bm.Height || bm.Width <= 0) return nullptr;
  return bm.bytes() + y * bm.RowStride;
}

// Columns start .. start + 15 of a row as 16 bits, column `start` in the
// top bit; columns outside the row (and null rows) read 0.
inline std::uint32_t window16(const std::uint8_t* row, std::int64_t width, std::int64_t start) {
  if (row == nullptr || start >= width || start <= -16) return 0;
  const std::int64_t byte = start >> 3;  // floor, also below 0
  const int offset = static_cast<int>(start & 7);
  const std::int64_t bytes = (width + 7) >> 3;
  auto at = [&](std::int64_t i) -> std::uint32_t { return i >= 0 && i < bytes ? row[i] : 0u; };
  const std::uint32_t v = at(byte) << 16 | at(byte + 1) << 8 | at(byte + 2);
  std::uint32_t w = (v << offset >> 8) & 0xFFFF;
  if (start < 0) w &= 0xFFFFu >> (-start);
  const std::int64_t inside = width - start;
  if (inside < 16) w &= ~(0xFFFFu >> inside) & 0xFFFF;
  return w;
}

// The rows one step of eight pixels reads.
struct RefinementRows {
  const std::uint8_t* r1;  // reference rows above, at and below the pixel
  const std::uint8_t* r2;
  const std::uint8_t* r3;
  const std::uint8_t* up;  // region row above
  std::int64_t width, refWidth;
};

// Pixels decided by typical prediction in the eight pixels whose
// reference windows are w1..w3 (column x - 1 of the first pixel in bit
// 15): `ones` where the 3 x 3 neighbourhood is all set, `known` where it
// is uniform; pixel i in bit 7 - i.
struct TypicalByte {
  std::uint32_t ones, known;
};
inline TypicalByte typicalByte(std::uint32_t w1, std::uint32_t w2, std::uint32_t w3) {
  const std::uint32_t a = w1 & w2 & w3;
  const std::uint32_t z = ~(w1 | w2 | w3) & 0xFFFF;
  const std::uint32_t ones = (a & a << 1 & a << 2) >> 8 & 0xFF;
  const std::uint32_t zeros = (z & z << 1 & z << 2) >> 8 & 0xFF;
  return {ones, ones | zeros};
}

}  // namespace refinement_detail

// The row walk, eight pixels a step: each step loads 16-bit windows of the
// three reference rows and the row above, and the pixels take their
// three-pixel windows from those registers. With `typical`, a step whose
// eight reference neighbourhoods are all uniform writes its byte at once
// (typical prediction, TPGRON with LTP set). `decide(cx, c1, c2, c3, x)`
// as for RefinementRow, with the pixel's column.
template <bool typical, class Decide>
void RefinementRowSteps(Bitmap& region, const Bitmap& reference, const RefinementShape& shape, std::int64_t y,
                        Decide&& decide) {
  using refinement_detail::pixel;
  using refinement_detail::rowOf;
  using refinement_detail::window16;
  const std::int64_t width = region.Width;
  const std::int64_t refWidth = reference.Width;
  const std::int64_t ry = y - shape.dy;
  const std::uint8_t* r1 = rowOf(reference, ry - 1);
  const std::uint8_t* r2 = rowOf(reference, ry);
  const std::uint8_t* r3 = rowOf(reference, ry + 1);
  const std::uint8_t* up = rowOf(region, y - 1);
  std::uint8_t* row = region.bytes() + y * region.RowStride;
  const bool t0 = shape.templateID == 0;
  const bool a1Moved = t0 && (shape.atX[0] != -1 || shape.atY[0] != -1);
  const bool a2Moved = t0 && (shape.atX[1] != -1 || shape.atY[1] != -1);
  const std::uint8_t* a1Row = a1Moved ? rowOf(region, y + shape.atY[0]) : nullptr;
  const std::uint8_t* a2Row = a2Moved ? rowOf(reference, ry + shape.atY[1]) : nullptr;

  std::uint32_t c5 = 0;  // the pixel left of x
  for (std::int64_t x0 = 0; x0 < width; x0 += 8) {
    const std::int64_t rx0 = x0 - shape.dx;  // reference column under x0
    const std::uint32_t w1 = window16(r1, refWidth, rx0 - 1);
    const std::uint32_t w2 = window16(r2, refWidth, rx0 - 1);
    const std::uint32_t w3 = window16(r3, refWidth, rx0 - 1);
    const int count = width - x0 < 8 ? static_cast<int>(width - x0) : 8;
    if constexpr (typical) {
      const auto tp = refinement_detail::typicalByte(w1, w2, w3);
      const std::uint32_t valid = 0xFFu << (8 - count) & 0xFF;
      if ((tp.known & valid) == valid) {
        row[x0 >> 3] = static_cast<std::uint8_t>(tp.ones & valid);
        c5 = tp.ones >> (8 - count) & 1;
        continue;
      }
    }
    const std::uint32_t w4 = window16(up, width, x0 - 1);
    for (int i = 0; i < count; ++i) {
      const int shift = 13 - i;
      const std::uint32_t c1 = w1 >> shift & 7, c2 = w2 >> shift & 7, c3 = w3 >> shift & 7;
      const std::uint32_t c4 = w4 >> shift & 7;
      const std::int64_t x = x0 + i;
      std::uint32_t cx;
      if (t0) {
        cx = (c1 << 10) | (c2 << 7) | (c3 << 4) | (c4 << 1) | c5;
        if (a1Moved) cx = (cx & ~8u) | (pixel(a1Row, width, x + shape.atX[0]) << 3);
        if (a2Moved) cx = (cx & ~0x1000u) | (pixel(a2Row, refWidth, rx0 + i + shape.atX[1]) << 12);
      } else {
        cx = ((c1 & 2) << 8) | (c2 << 6) | ((c3 & 3) << 4) | (c4 << 1) | c5;
      }
      // decide sees the reference neighbourhood too, for typical
      // prediction pixel by pixel.
      const int d = decide(cx, c1, c2, c3, x);
      if (d != 0) row[x >> 3] |= static_cast<std::uint8_t>(0x80 >> (x & 7));
      c5 = static_cast<std::uint32_t>(d);
    }
  }
}

template <class Decide>
void RefinementRow(Bitmap& region, const Bitmap& reference, const RefinementShape& shape, std::int64_t y,
                   Decide&& decide) {
  RefinementRowSteps<false>(region, reference, shape, y,
                            [&](std::uint32_t cx, std::uint32_t c1, std::uint32_t c2, std::uint32_t c3, std::int64_t) {
                              return decide(cx, c1, c2, c3);
                            });
}

}  // namespace paglex::internal::jbig2
