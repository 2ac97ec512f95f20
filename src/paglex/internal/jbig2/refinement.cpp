/*
 * Decodes a bitmap as a correction of another one, taking each pixel's context from the reference
 * and from pixels already decoded. A segment gets its settings from Init and its reference from
 * the first segment it refers to, while other decoders hand in both through setParameters. Either
 * way GetRegionBitmap does the work row by row and keeps the result, which later calls return
 * until setParameters clears it. Decoder and statistics are shared state that advances with every
 * decoded pixel, so regions sharing them must be decoded in stream order.
 */
#include "paglex/internal/jbig2/refinement.h"

#include <cstring>

#include "common/debug.h"
#include "paglex/internal/bitwise/process_error.h"
#include "paglex/internal/jbig2/reference_depth.h"

namespace paglex::internal::jbig2 {


// Fetches each context pixel separately with its own bounds check, which is slow but easy to
// compare with the windowed row walk; both must number the bits alike. Template 0 fills 13 bits
// and template 1 ten, so a context stays below kRefinementContexts (8192).
std::uint32_t RefinementContextAt(const Bitmap& region, const Bitmap& reference, const RefinementShape& shape,
                                  std::int64_t x, std::int64_t y) {
  auto reg = [&](std::int64_t px, std::int64_t py) -> std::uint32_t {
    return px >= 0 && py >= 0 && px < region.Width && py < region.Height && region.GetPixel(px, py) ? 1 : 0;
  };
  // Takes region coordinates and shifts them into the reference: with dx 2, region column 5 reads
  // reference column 3. Pixels outside the reference count as 0.
  auto ref = [&](std::int64_t px, std::int64_t py) -> std::uint32_t {
    px -= shape.dx;
    py -= shape.dy;
    return px >= 0 && py >= 0 && px < reference.Width && py < reference.Height && reference.GetPixel(px, py) ? 1 : 0;
  };
  if (shape.templateID == 0) {
    std::uint32_t cx = ref(x - 1, y - 1) << 12 | ref(x, y - 1) << 11 | ref(x + 1, y - 1) << 10 | ref(x - 1, y) << 9 |
                       ref(x, y) << 8 | ref(x + 1, y) << 7 | ref(x - 1, y + 1) << 6 | ref(x, y + 1) << 5 |
                       ref(x + 1, y + 1) << 4 | reg(x - 1, y - 1) << 3 | reg(x, y - 1) << 2 |
                       reg(x + 1, y - 1) << 1 | reg(x - 1, y);
    // At (-1, -1) an AT pixel is the very pixel already in the context, so only a moved one
    // replaces its bit: bit 3 from the region, bit 12 from the reference.
    if (shape.atX[0] != -1 || shape.atY[0] != -1)
      cx = (cx & ~8u) | reg(x + shape.atX[0], y + shape.atY[0]) << 3;
    if (shape.atX[1] != -1 || shape.atY[1] != -1)
      cx = (cx & ~0x1000u) | ref(x + shape.atX[1], y + shape.atY[1]) << 12;
    return cx;
  }
  // Template 1 has no AT pixels, and of the reference it uses one pixel above, three in the row
  // and two below.
  return ref(x, y - 1) << 9 | ref(x - 1, y) << 8 | ref(x, y) << 7 | ref(x + 1, y) << 6 | ref(x, y + 1) << 5 |
         ref(x + 1, y + 1) << 4 | reg(x - 1, y - 1) << 3 | reg(x, y - 1) << 2 | reg(x + 1, y - 1) << 1 |
         reg(x - 1, y);
}

common::Status GenericRefinementRegion::Init(Header& h, std::shared_ptr<bitwise::StreamReader> reader) {
  header = &h;
  budget = h.budget;
  streamReader = reader;
  RegionInfo = RegionSegment(reader);
  return parseHeader();
}

common::Status GenericRefinementRegion::parseHeader() {
  TRY(RegionInfo.parseHeader());
  bitwise::StreamReader& r = *streamReader;
  // Six bits are passed over, then come the typical prediction bit and the template bit, so 0x02
  // means prediction on with template 0.
  TRY(r.ReadBits(6));
  IsTPGROn = TRY(r.ReadBit()) == 1;
  TemplateID = static_cast<std::int8_t>(TRY(r.ReadBit()));
  // Only template 0 carries AT bytes, x before y for each pixel. They are signed: 0xFF reads as
  // -1.
  if (TemplateID == 0) {
    for (int i = 0; i < 2; ++i) {
      GrAtX[i] = static_cast<std::int8_t>(TRY(r.ReadByte()));
      GrAtY[i] = static_cast<std::int8_t>(TRY(r.ReadByte()));
    }
  }
  return common::Ok();
}

common::Result<std::shared_ptr<Bitmap>> GenericRefinementRegion::getGrReference() {
  if (header == nullptr || header->RTSegments.empty() || !header->RTSegments[0])
    return common::Error("Referenced Segment not exists");
  // Has to stay in scope until the return below has finished, because the nested GetRegionBitmap
  // may come back here for its own reference and must find this level counted.
  ReferenceDepth depth;
  TRY(depth.Check());
  auto seg = TRY(header->RTSegments[0]->GetSegmentData());
  auto* region = dynamic_cast<Regioner*>(seg.get());
  if (region == nullptr) return common::Error("referred to Segment is not a Regioner: " + seg->TypeName());
  return region->GetRegionBitmap();
}

common::Result<std::shared_ptr<Bitmap>> GenericRefinementRegion::GetRegionBitmap() {
  if (RegionBitmap) return RegionBitmap;
  // A reference given through setParameters wins; only without one is the referred-to segment
  // decoded, and its bitmap is then kept.
  if (!ReferenceBitmap) ReferenceBitmap = TRY(getGrReference());
  if (!ReferenceBitmap) return common::Error("Referenced Segment not exists");
  const std::int64_t width = RegionInfo.BitmapWidth, height = RegionInfo.BitmapHeight;
  auto bm = TRY(Bitmap::New(width, height, budget));
  // Charged before the row loop, so a region beyond the budget fails without decoding a pixel.
  if (budget != nullptr) TRY(budget->ChargePixels(static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height)));
  // An empty region returns before a decoder is created, so nothing is read from the stream for
  // it.
  if (width == 0 || height == 0) {
    RegionBitmap = bm;
    return bm;
  }
  // Created only when absent: a decoder or statistics passed in carry on from where the caller's
  // previous symbol left them.
  if (!arithDecoder) arithDecoder = TRY(ArithmeticDecoder::New(*streamReader));
  if (!contextStats) contextStats = NewStats(kRefinementContexts, 0);
  // Contexts index the statistics directly, so a smaller set handed in by a caller would be read
  // past its end.
  if (contextStats->contextSize < kRefinementContexts) return common::Error("too few refinement contexts");

  RefinementShape shape;
  shape.templateID = TemplateID;
  shape.dx = ReferenceDX;
  shape.dy = ReferenceDY;
  for (int i = 0; i < 2; ++i) {
    shape.atX[i] = TemplateID == 0 ? GrAtX[i] : -1;
    shape.atY[i] = TemplateID == 0 ? GrAtY[i] : -1;
  }
  ArithmeticDecoder& dec = *arithDecoder;
  DecoderStats& stats = *contextStats;
  const Bitmap& ref = *ReferenceBitmap;
  // The SLTP bit shares the context in which only one reference pixel is
  // set: the one under the pixel for template 0, the one right of it for
  // template 1 (T.88 Figures 14 and 15).
  const std::uint32_t sltp = TemplateID == 0 ? 0x100 : 0x40;
  // Each decoded bit toggles the prediction state rather than setting it: bits 1, 0, 1 make the
  // first two rows typical and the third plain. Without IsTPGROn it stays 0.
  int ltp = 0;
  for (std::int64_t y = 0; y < height; ++y) {
    if (IsTPGROn) ltp ^= dec.DecodeBit(stats, sltp);
    if (ltp == 0) {
      RefinementRow(*bm, ref, shape, y, [&](std::uint32_t cx, std::uint32_t, std::uint32_t, std::uint32_t) {
        return dec.DecodeBit(stats, cx);
      });
    } else {
      // Uniform neighbourhoods are decided a byte at a time; the rest of
      // the pixels decode, as the same test pixel by pixel lets through.
      RefinementRowSteps<true>(*bm, ref, shape, y, [&](std::uint32_t cx, std::uint32_t c1, std::uint32_t c2, std::uint32_t c3,
                                                      std::int64_t) {
        // Each window holds three pixels, so an AND of 7 means all nine are set and an OR of 0
        // that none is. Such pixels take no decision from the decoder. Windows 7, 7, 6 give an AND
        // of 6, and the pixel is decoded.
        if ((c1 & c2 & c3) == 7) return 1;
        if ((c1 | c2 | c3) == 0) return 0;
        return dec.DecodeBit(stats, cx);
      });
    }
    // Tested after each row, and the row just walked is cleared as well: at y 40 of 100, rows 40
    // to 99 become 0. The shortened bitmap still counts as a success and is kept.
    if (dec.AtEnd()) {
      // The data ran out: the rows decoded stay, the rest is white.
      std::memset(bm->bytes() + y * bm->RowStride, 0, static_cast<std::size_t>(bm->RowStride * (height - y)));
      if (common::DebugEnabled())
        common::DebugLog("jbig2: refinement region data ran out at row " + std::to_string(y) + " of " +
                         std::to_string(height) + "; the rest is left white");
      break;
    }
  }
  RegionBitmap = bm;
  return bm;
}

void GenericRefinementRegion::setParameters(std::shared_ptr<DecoderStats> stats,
                                            std::shared_ptr<ArithmeticDecoder> decoder, std::int8_t templateID,
                                            std::uint32_t width, std::uint32_t height, std::shared_ptr<Bitmap> reference,
                                            std::int32_t dx, std::int32_t dy, bool isTPGROn, const std::int8_t atX[2],
                                            const std::int8_t atY[2]) {
  // Null leaves the current statistics or decoder in place, whereas the reference below is
  // replaced even by null, which sends GetRegionBitmap back to the referred-to segment.
  if (stats) contextStats = std::move(stats);
  if (decoder) arithDecoder = std::move(decoder);
  TemplateID = templateID;
  RegionInfo.BitmapWidth = width;
  RegionInfo.BitmapHeight = height;
  ReferenceBitmap = std::move(reference);
  ReferenceDX = dx;
  ReferenceDY = dy;
  IsTPGROn = isTPGROn;
  for (int i = 0; i < 2; ++i) {
    GrAtX[i] = atX != nullptr ? atX[i] : -1;
    GrAtY[i] = atY != nullptr ? atY[i] : -1;
  }
  // Without this, GetRegionBitmap would return the bitmap of the previous parameters.
  RegionBitmap.reset();
}

std::string GenericRefinementRegion::String() const {
  return RegionInfo.String() + "\n[GENERIC REFINEMENT REGION]\n\t- IsTPGROn: " + (IsTPGROn ? "true" : "false") +
         "\n\t- TemplateID: " + std::to_string(TemplateID) + "\n\t- GrAtX: [" + std::to_string(GrAtX[0]) + " " +
         std::to_string(GrAtX[1]) + "]\n\t- GrAtY: [" + std::to_string(GrAtY[0]) + " " + std::to_string(GrAtY[1]) +
         "]\n\t- ReferenceDX: " + std::to_string(ReferenceDX) + "\n\t- ReferenceDY: " + std::to_string(ReferenceDY) +
         "\n";
}

}  // namespace paglex::internal::jbig2
