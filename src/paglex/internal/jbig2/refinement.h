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

// Runs the row walk of the decoder over row y of `region`: `decide(cx)`
// gives each pixel's value in context cx. Exposed so tests can compare
// its windows with RefinementContextAt.
template <class Decide>
void RefinementRow(Bitmap& region, const Bitmap& reference, const RefinementShape& shape, std::int64_t y,
                   Decide&& decide);

class GenericRefinementRegion final : public Segmenter, public Regioner {
 public:
  GenericRefinementRegion() = default;
  explicit GenericRefinementRegion(std::shared_ptr<bitwise::StreamReader> reader)
      : streamReader(reader), RegionInfo(reader) {}

  common::Status Init(Header& header, std::shared_ptr<bitwise::StreamReader> reader) override;
  std::string TypeName() const override { return "*segments.GenericRefinementRegion"; }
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

}  // namespace refinement_detail

template <class Decide>
void RefinementRow(Bitmap& region, const Bitmap& reference, const RefinementShape& shape, std::int64_t y,
                   Decide&& decide) {
  using refinement_detail::pixel;
  using refinement_detail::rowOf;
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

  // Three-pixel windows, the leftmost pixel highest; each step shifts in
  // the pixel right of the window's centre.
  std::int64_t rx = -shape.dx;  // reference column under x = 0
  std::uint32_t c1 = (pixel(r1, refWidth, rx - 1) << 1) | pixel(r1, refWidth, rx);
  std::uint32_t c2 = (pixel(r2, refWidth, rx - 1) << 1) | pixel(r2, refWidth, rx);
  std::uint32_t c3 = (pixel(r3, refWidth, rx - 1) << 1) | pixel(r3, refWidth, rx);
  std::uint32_t c4 = pixel(up, width, 0);  // (x-1, y-1) is outside
  std::uint32_t c5 = 0;
  for (std::int64_t x = 0; x < width; ++x, ++rx) {
    c1 = ((c1 << 1) | pixel(r1, refWidth, rx + 1)) & 7;
    c2 = ((c2 << 1) | pixel(r2, refWidth, rx + 1)) & 7;
    c3 = ((c3 << 1) | pixel(r3, refWidth, rx + 1)) & 7;
    c4 = ((c4 << 1) | pixel(up, width, x + 1)) & 7;
    std::uint32_t cx;
    if (t0) {
      cx = (c1 << 10) | (c2 << 7) | (c3 << 4) | (c4 << 1) | c5;
      if (a1Moved) cx = (cx & ~8u) | (pixel(a1Row, width, x + shape.atX[0]) << 3);
      if (a2Moved) cx = (cx & ~0x1000u) | (pixel(a2Row, refWidth, rx + shape.atX[1]) << 12);
    } else {
      cx = ((c1 & 2) << 8) | (c2 << 6) | ((c3 & 3) << 4) | (c4 << 1) | c5;
    }
    // Typical prediction: a uniform 3 x 3 reference neighbourhood decides
    // the pixel (decide sees the neighbourhood's value as the context's
    // upper bits; the caller knows when it applies).
    const int d = decide(cx, c1, c2, c3);
    if (d != 0) row[x >> 3] |= static_cast<std::uint8_t>(0x80 >> (x & 7));
    c5 = static_cast<std::uint32_t>(d);
  }
}

}  // namespace paglex::internal::jbig2
