#include "paglex/internal/jbig2/halftone_region.h"

#include <algorithm>
#include <bit>

#include "common/limits.h"
#include "paglex/internal/bitwise/process_error.h"
#include "paglex/internal/jbig2/generic_region.h"
#include "paglex/internal/jbig2/mmr.h"
#include "paglex/internal/jbig2/pattern_dictionary.h"

namespace paglex::internal::jbig2 {

using bitwise::ProcessError;
using bitwise::WrapProcessError;

namespace {

constexpr std::string_view kProcess = "GetRegionBitmap";

// The pixels of a w x h bitmap at (x, y) that land on a bw x bh one.
std::uint64_t clippedPixels(std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h, std::int64_t bw,
                            std::int64_t bh) {
  const std::int64_t cw = std::min(x + w, bw) - std::max<std::int64_t>(x, 0);
  const std::int64_t ch = std::min(y + h, bh) - std::max<std::int64_t>(y, 0);
  return cw > 0 && ch > 0 ? static_cast<std::uint64_t>(cw) * static_cast<std::uint64_t>(ch) : 0;
}

// Patterns up to this wide are placed through one 32-bit window per row.
constexpr std::int32_t kNarrowPattern = 24;

template <CombinationOperator Op>
std::uint8_t combine(std::uint8_t d, std::uint8_t s) {
  if constexpr (Op == CmbOpOr) return static_cast<std::uint8_t>(d | s);
  if constexpr (Op == CmbOpAnd) return static_cast<std::uint8_t>(d & s);
  if constexpr (Op == CmbOpXor) return static_cast<std::uint8_t>(d ^ s);
  if constexpr (Op == CmbOpXNor) return static_cast<std::uint8_t>(~(d ^ s));
  if constexpr (Op == CmbOpNot) return static_cast<std::uint8_t>(~s);
  return s;  // REPLACE, as Blit takes the other values
}

// Blit of a pattern at most kNarrowPattern wide: each row's pixels shifted
// into the four bytes from the one holding column x, clipped to dst.
template <CombinationOperator Op>
void placeNarrowAs(const Bitmap& p, Bitmap& dst, std::int64_t x, std::int64_t y) {
  const std::int64_t top = std::max<std::int64_t>(0, -y), bottom = std::min<std::int64_t>(p.Height, dst.Height - y);
  const std::int64_t left = std::max<std::int64_t>(x, 0), right = std::min<std::int64_t>(x + p.Width, dst.Width);
  if (top >= bottom || left >= right) return;
  const std::int64_t base = x >> 3;  // byte of dst holding column x (may be negative)
  const int shift = static_cast<int>(x - base * 8);
  const auto from = static_cast<int>(left - base * 8), to = static_cast<int>(right - base * 8);  // to <= 31
  const std::uint32_t mask = (0xFFFFFFFFu >> from) & ~(0xFFFFFFFFu >> to);
  for (std::int64_t r = top; r < bottom; ++r) {
    const std::uint8_t* src = p.bytes() + r * p.RowStride;
    std::uint32_t v = static_cast<std::uint32_t>(src[0]) << 24;
    if (p.RowStride > 1) v |= static_cast<std::uint32_t>(src[1]) << 16;
    if (p.RowStride > 2) v |= static_cast<std::uint32_t>(src[2]) << 8;
    v >>= shift;
    std::uint8_t* row = dst.bytes() + (y + r) * dst.RowStride;
    for (int i = 0; i < 4; ++i) {
      const auto m = static_cast<std::uint8_t>(mask >> (24 - 8 * i));
      if (m == 0) continue;
      std::uint8_t& d = row[base + i];  // m != 0: the byte lies inside the row
      const auto s = static_cast<std::uint8_t>(v >> (24 - 8 * i));
      d = static_cast<std::uint8_t>(d ^ ((d ^ combine<Op>(d, s)) & m));
    }
  }
}

void placeNarrow(const Bitmap& p, Bitmap& dst, std::int64_t x, std::int64_t y, CombinationOperator op) {
  switch (op) {
    case CmbOpOr: return placeNarrowAs<CmbOpOr>(p, dst, x, y);
    case CmbOpAnd: return placeNarrowAs<CmbOpAnd>(p, dst, x, y);
    case CmbOpXor: return placeNarrowAs<CmbOpXor>(p, dst, x, y);
    case CmbOpXNor: return placeNarrowAs<CmbOpXNor>(p, dst, x, y);
    case CmbOpNot: return placeNarrowAs<CmbOpNot>(p, dst, x, y);
    default: return placeNarrowAs<CmbOpReplace>(p, dst, x, y);
  }
}

}  // namespace

common::Status HalftoneRegion::Init(Header& header, std::shared_ptr<bitwise::StreamReader> reader) {
  reader_ = reader;
  header_ = &header;
  RegionSegment_ = RegionSegment(std::move(reader));
  return parseHeader();
}

common::Status HalftoneRegion::parseHeader() {
  if (auto st = RegionSegment_.parseHeader(); !st.ok()) return WrapProcessError(st.error(), "parseHeader");
  bitwise::StreamReader& r = *reader_;
  HDefaultPixel = static_cast<std::int8_t>(TRY(r.ReadBit()));
  CombinationOperator_ = static_cast<CombinationOperator>(TRY(r.ReadBits(3)));
  HSkipEnabled = TRY(r.ReadBit()) == 1;
  HTemplate = static_cast<std::uint8_t>(TRY(r.ReadBits(2)));
  IsMMREncoded = TRY(r.ReadBit()) == 1;
  HGridWidth = TRY(r.ReadUint32());
  HGridHeight = TRY(r.ReadUint32());
  HGridX = static_cast<std::int32_t>(TRY(r.ReadUint32()));
  HGridY = static_cast<std::int32_t>(TRY(r.ReadUint32()));
  HRegionX = static_cast<std::uint16_t>(TRY(r.ReadBits(16)));
  HRegionY = static_cast<std::uint16_t>(TRY(r.ReadBits(16)));
  DataOffset = r.StreamPosition();
  DataHeaderLength = DataOffset - DataHeaderOffset;
  DataLength = static_cast<std::int64_t>(r.Length()) - DataHeaderLength;
  return common::Ok();
}

common::Result<std::shared_ptr<Bitmap>> HalftoneRegion::GetRegionBitmap() {
  if (HalftoneRegionBitmap) return HalftoneRegionBitmap;
  budget_ = header_->budget;  // the decode call's that uses the region now
  auto region = TRY(Bitmap::New(RegionSegment_.BitmapWidth, RegionSegment_.BitmapHeight, budget_));
  if (Patterns.empty()) TRY(collectPatterns());
  if (HDefaultPixel != 0) region->SetDefaultPixel();

  const std::uint64_t count = Patterns.size();
  if (count == 0) return ProcessError(kProcess, "halftone region without patterns");
  if (count > common::limits::kMaxJbig2Patterns)
    return ProcessError(kProcess, "too many patterns: " + std::to_string(count));
  // Every cell is decoded and checked, drawn or not: the grid counts
  // against the pixels a decode may touch.
  const std::uint64_t cells = static_cast<std::uint64_t>(HGridWidth) * HGridHeight;
  if (cells > common::limits::kMaxJbig2Pixels)
    return ProcessError(kProcess, "grid too large: " + std::to_string(HGridWidth) + " x " +
                                      std::to_string(HGridHeight));
  if (budget_ != nullptr) TRY(budget_->ChargePixels(cells));
  int bpp = 0;
  while ((std::uint64_t{1} << bpp) < count) ++bpp;

  // An empty grid (HGW or HGH 0, the other maybe huge) draws nothing.
  if (cells > 0) {
    std::vector<std::shared_ptr<Bitmap>> planes;
    if (bpp > 0) planes = TRY(decodePlanes(bpp));
    TRY(renderPatterns(*region, planes));
  }
  HalftoneRegionBitmap = region;
  return region;
}

common::Status HalftoneRegion::collectPatterns() {
  std::vector<std::shared_ptr<Bitmap>> all;
  for (const auto& rt : header_->RTSegments) {
    if (!rt) return ProcessError(kProcess, "referred segment missing");
    auto seg = TRY(rt->GetSegmentData());
    auto* dict = dynamic_cast<PatternDictionary*>(seg.get());
    if (dict == nullptr) return ProcessError(kProcess, "related segment not a pattern dictionary: " + seg->TypeName());
    auto patterns = TRY(dict->GetDictionary());
    if (all.size() + patterns.size() > common::limits::kMaxJbig2Patterns)
      return ProcessError(kProcess, "too many patterns: " + std::to_string(all.size() + patterns.size()));
    all.insert(all.end(), patterns.begin(), patterns.end());
  }
  Patterns = std::move(all);
  return common::Ok();
}

void HalftoneRegion::cellPosition(std::int64_t mg, std::int64_t ng, std::int64_t& x, std::int64_t& y) const {
  // The sums wrap to 32 bits as T.88 computes them, then shift
  // arithmetically (toward minus infinity).
  const std::int64_t sx = HGridX + mg * HRegionY + ng * HRegionX;
  const std::int64_t sy = HGridY + mg * HRegionX - ng * HRegionY;
  x = static_cast<std::int32_t>(static_cast<std::uint32_t>(sx)) >> 8;
  y = static_cast<std::int32_t>(static_cast<std::uint32_t>(sy)) >> 8;
}

std::vector<std::pair<std::int64_t, std::int64_t>> HalftoneRegion::drawnRuns(std::int64_t mg, std::int64_t pw,
                                                                             std::int64_t ph) const {
  // Along a grid row x never falls and y never rises between the places
  // where their sums wrap to 32 bits, so each stretch between those places
  // holds one run of cells touching the region, found by bisection.
  std::vector<std::pair<std::int64_t, std::int64_t>> runs;
  const std::int64_t w = RegionSegment_.BitmapWidth, h = RegionSegment_.BitmapHeight;
  const std::int64_t gw = HGridWidth;
  constexpr std::int64_t kWrap = std::int64_t{1} << 32, kHalf = std::int64_t{1} << 31;
  // Which 2^32 stretch a sum lies in (its wrapped value is sum - class * 2^32).
  auto wrapClass = [&](std::int64_t v) {
    return v + kHalf >= 0 ? (v + kHalf) / kWrap : -((-(v + kHalf) + kWrap - 1) / kWrap);
  };
  const std::int64_t sx0 = HGridX + mg * HRegionY, sy0 = HGridY + mg * HRegionX;
  std::int64_t start = 0;
  while (start < gw) {
    // The stretch [start, end) where neither sum wraps.
    std::int64_t end = gw;
    if (HRegionX > 0) {
      const std::int64_t limit = (wrapClass(sx0 + start * HRegionX) + 1) * kWrap - kHalf;  // next class's first sum
      end = std::min(end, (limit - sx0 + HRegionX - 1) / HRegionX);
    }
    if (HRegionY > 0) {
      const std::int64_t limit = wrapClass(sy0 - start * HRegionY) * kWrap - kHalf;  // sums below leave the class
      end = std::min(end, (sy0 - limit) / HRegionY + 1);
    }
    // The first cell of the stretch (or `end`) where `after` holds.
    auto firstWhere = [&](auto after) {
      std::int64_t lo = start, hi = end;
      while (lo < hi) {
        const std::int64_t mid = lo + (hi - lo) / 2;
        std::int64_t x = 0, y = 0;
        cellPosition(mg, mid, x, y);
        if (after(x, y)) hi = mid; else lo = mid + 1;
      }
      return lo;
    };
    const std::int64_t from = std::max(firstWhere([&](std::int64_t x, std::int64_t) { return x + pw > 0; }),
                                       firstWhere([&](std::int64_t, std::int64_t y) { return y < h; }));
    const std::int64_t to = std::min(firstWhere([&](std::int64_t x, std::int64_t) { return x >= w; }),
                                     firstWhere([&](std::int64_t, std::int64_t y) { return y + ph <= 0; }));
    if (from < to) runs.emplace_back(from, to);
    start = end;
  }
  return runs;
}

common::Result<std::shared_ptr<Bitmap>> HalftoneRegion::skipBitmap(const Bitmap& pattern0) {
  // Cells whose pattern would lie wholly outside the region.
  auto skip = TRY(Bitmap::New(HGridWidth, HGridHeight, budget_));
  for (std::int64_t mg = 0; mg < HGridHeight; ++mg) {
    std::uint8_t* row = skip->bytes() + mg * skip->RowStride;
    std::int64_t next = 0;  // first cell not yet marked
    for (const auto& [from, to] : drawnRuns(mg, pattern0.Width, pattern0.Height)) {
      if (next < from) SetPixelRun(row, next, from);
      next = to;
    }
    if (next < HGridWidth) SetPixelRun(row, next, HGridWidth);
  }
  return skip;
}

common::Status HalftoneRegion::checkGrayValues(const std::vector<std::shared_ptr<Bitmap>>& planes) const {
  const std::uint64_t count = Patterns.size();
  if (planes.empty() || count >= (std::uint64_t{1} << planes.size())) return common::Ok();
  // Eight cells at a time, planes from the top: `above` marks cells already
  // known to lie above count - 1, `equal` those equal to it so far.
  const std::uint64_t last = count - 1;
  const std::int64_t stride = planes[0]->RowStride;
  const auto pad = static_cast<std::uint8_t>(HGridWidth % 8 != 0 ? 0xFF00u >> (HGridWidth % 8) : 0xFFu);
  for (std::int64_t mg = 0; mg < HGridHeight; ++mg) {
    for (std::int64_t b = 0; b < stride; ++b) {
      std::uint8_t above = 0, equal = b + 1 == stride ? pad : 0xFF;
      for (std::size_t j = planes.size(); j-- > 0;) {
        const std::uint8_t p = planes[j]->bytes()[mg * stride + b];
        if ((last >> j) & 1) {
          equal &= p;
        } else {
          above |= static_cast<std::uint8_t>(equal & p);
          equal &= static_cast<std::uint8_t>(~p);
        }
      }
      if (above == 0) continue;
      const std::int64_t ng = b * 8 + std::countl_zero(above);
      std::uint64_t gray = 0;
      for (std::size_t j = 0; j < planes.size(); ++j)
        gray |= static_cast<std::uint64_t>((planes[j]->bytes()[mg * stride + (ng >> 3)] >> (7 - (ng & 7))) & 1) << j;
      return ProcessError("renderPattern", "gray value " + std::to_string(gray) + " at or past the pattern count " +
                                               std::to_string(count));
    }
  }
  return common::Ok();
}

common::Result<std::vector<std::shared_ptr<Bitmap>>> HalftoneRegion::decodePlanes(int bpp) {
  constexpr std::string_view kPlanes = "decodeGrayScaleImage";
  std::vector<std::shared_ptr<Bitmap>> planes(static_cast<std::size_t>(bpp));
  if (IsMMREncoded) {
    // The planes follow one another in the MMR data, each from a byte.
    auto mmr = MmrDecoder::New(*reader_, HGridWidth, HGridHeight, DataOffset, DataLength);
    if (!mmr.ok()) return WrapProcessError(mmr.error(), kPlanes);
    for (int j = bpp - 1; j >= 0; --j) {
      auto plane = TRY(Bitmap::New(HGridWidth, HGridHeight, budget_));
      // Each plane counts as a region decoded, as an MMR generic region does.
      if (budget_ != nullptr) TRY(budget_->ChargePixels(static_cast<std::uint64_t>(HGridWidth) * HGridHeight));
      if (auto st = (*mmr)->UncompressMMR(*plane); !st.ok()) return WrapProcessError(st.error(), kPlanes);
      planes[static_cast<std::size_t>(j)] = std::move(plane);
    }
  } else {
    // One arithmetic decoder and one set of statistics run through all planes.
    std::vector<std::int16_t> atX = {static_cast<std::int16_t>(HTemplate <= 1 ? 3 : 2), -3, 2, -2};
    std::vector<std::int16_t> atY = {-1, -1, -2, -2};
    GenericRegion gray(reader_);
    gray.budget = budget_;
    gray.setParametersMMR(false, DataOffset, DataLength, HGridHeight, HGridWidth, HTemplate, false, atX, atY);
    if (HSkipEnabled) gray.SkipBitmap = TRY(skipBitmap(*Patterns[0]));
    if (auto s = reader_->Seek(DataOffset, 0); !s.ok()) return WrapProcessError(s.error(), kPlanes);
    for (int j = bpp - 1; j >= 0; --j) {
      if (j != bpp - 1)
        gray.setParametersWithAt(false, HTemplate, false, HSkipEnabled, atX, atY, HGridWidth, HGridHeight, nullptr,
                                 nullptr);
      auto plane = gray.GetRegionBitmap();
      if (!plane.ok()) return WrapProcessError(plane.error(), kPlanes);
      planes[static_cast<std::size_t>(j)] = std::move(plane).value();
    }
  }
  // Gray code: each plane is XORed with the one above it.
  for (int j = bpp - 2; j >= 0; --j) {
    std::string& lower = planes[static_cast<std::size_t>(j)]->Data;
    const std::string& upper = planes[static_cast<std::size_t>(j + 1)]->Data;
    for (std::size_t i = 0; i < lower.size(); ++i) lower[i] = static_cast<char>(lower[i] ^ upper[i]);
  }
  return planes;
}

common::Status HalftoneRegion::renderPatterns(Bitmap& region, const std::vector<std::shared_ptr<Bitmap>>& planes) {
  constexpr std::string_view kRender = "renderPattern";
  TRY(checkGrayValues(planes));
  const std::int64_t w = region.Width, h = region.Height;
  std::int64_t maxWidth = 0, maxHeight = 0;
  for (const auto& p : Patterns) {
    maxWidth = std::max<std::int64_t>(maxWidth, p->Width);
    maxHeight = std::max<std::int64_t>(maxHeight, p->Height);
  }
  // Only cells that can touch the region are visited.
  std::vector<const std::uint8_t*> planeRows(planes.size());
  for (std::int64_t mg = 0; mg < HGridHeight; ++mg) {
    for (std::size_t j = 0; j < planes.size(); ++j) planeRows[j] = planes[j]->bytes() + mg * planes[j]->RowStride;
    for (const auto& [from, to] : drawnRuns(mg, maxWidth, maxHeight)) {
      for (std::int64_t ng = from; ng < to; ++ng) {
        std::uint64_t gray = 0;
        for (std::size_t j = 0; j < planeRows.size(); ++j)
          gray |= static_cast<std::uint64_t>((planeRows[j][ng >> 3] >> (7 - (ng & 7))) & 1) << j;
        const Bitmap& pattern = *Patterns[static_cast<std::size_t>(gray)];  // checked above
        std::int64_t x = 0, y = 0;
        cellPosition(mg, ng, x, y);
        const std::uint64_t pixels = clippedPixels(x, y, pattern.Width, pattern.Height, w, h);
        if (pixels == 0) continue;
        if (budget_ != nullptr) TRY(budget_->ChargePixels(pixels));
        if (pattern.Width <= kNarrowPattern) {
          placeNarrow(pattern, region, x, y, CombinationOperator_);
        } else if (auto st = Blit(&pattern, &region, x, y, CombinationOperator_); !st.ok()) {
          return WrapProcessError(st.error(), kRender);
        }
      }
    }
  }
  return common::Ok();
}

}  // namespace paglex::internal::jbig2
