// The writing side of generic regions: arithmetic coding with templates 0
// to 3 at their nominal AT pixels, with or without typical prediction.
#include "paglex/internal/bitwise/process_error.h"
#include "paglex/internal/jbig2/generic_region.h"
#include "paglex/internal/jbig2/mq_encoder.h"

namespace paglex::internal::jbig2 {

using bitwise::ProcessError;
using bitwise::WrapProcessError;

namespace {

// Parallel lists: x[i] and y[i] together give one AT pixel's offset from the pixel being coded,
// with negative y meaning rows above.
struct NominalAt {
  std::vector<std::int16_t> x, y;
};

// Template 0 has four AT pixels, the others one; templates 2 and 3 share the default case.
// InitEncode fills the record from this table and Encode compares against it, so both must keep
// using the same values.
NominalAt nominalAt(int gbTemplate) {
  switch (gbTemplate) {
    case 0: return {{3, -3, 2, -2}, {-1, -1, -2, -2}};
    case 1: return {{3}, {-1}};
    default: return {{2}, {-1}};
  }
}

}  // namespace

// Every check comes before the first assignment, so a refused call leaves the record as it was.
// The bitmap is shared, not copied: pixels changed before Encode runs end up in the coded data.
common::Status GenericRegion::InitEncode(std::shared_ptr<Bitmap> bm, std::int64_t x, std::int64_t y, int gbTemplate,
                                         bool duplicateLineRemoval) {
  constexpr std::string_view kProcess = "GenericRegion.InitEncode";
  if (!bm) return ProcessError(kProcess, "provided nil bitmap");
  if (x < 0 || y < 0) return ProcessError(kProcess, "x and y location must be greater than 0");
  // Keeps the casts to 32 bits below from cutting off high bits; 0xFFFFFFFF itself still passes.
  if (x > 0xFFFFFFFFll || y > 0xFFFFFFFFll) return ProcessError(kProcess, "x and y location must fit in 32 bits");
  if (gbTemplate < 0 || gbTemplate > 3)
    return ProcessError(kProcess,
                        "provided template: '" + std::to_string(gbTemplate) + "' not in valid range {0,1,2,3}");
  GBTemplate = static_cast<std::uint8_t>(gbTemplate);
  NominalAt at = nominalAt(gbTemplate);
  GBAtX = std::move(at.x);
  GBAtY = std::move(at.y);
  UseExtTemplates = false;
  IsMMREncoded = false;
  RegionSegment_ = RegionSegment();
  RegionSegment_.BitmapWidth = static_cast<std::uint32_t>(bm->Width);
  RegionSegment_.BitmapHeight = static_cast<std::uint32_t>(bm->Height);
  RegionSegment_.XLocation = static_cast<std::uint32_t>(x);
  RegionSegment_.YLocation = static_cast<std::uint32_t>(y);
  RegionSegment_.CombinaionOperator = CmbOpOr;
  // Moving empties `bm`, so its width and height have to be read before this.
  Bitmap_ = std::move(bm);
  IsTPGDon = duplicateLineRemoval;
  return common::Ok();
}

// Returns the number of bytes written. On an error, `w` may already hold the earlier parts, so the
// caller can't use its content.
common::Result<std::int64_t> GenericRegion::Encode(bitwise::BinaryWriter& w) {
  constexpr std::string_view kProcess = "GenericRegion.Encode";
  if (!Bitmap_) return ProcessError(kProcess, "provided nil bitmap");
  if (GBTemplate > 3)
    return ProcessError(kProcess, "provided template: '" + std::to_string(GBTemplate) + "' not in valid range {0,1,2,3}");
  auto region = RegionSegment_.Encode(w);
  if (!region.ok()) return WrapProcessError(region.error(), kProcess, "RegionSegment");
  auto bit = [&](int b, std::string_view message) -> common::Status {
    if (auto st = w.WriteBit(b); !st.ok()) return WrapProcessError(st.error(), kProcess, message);
    return common::Ok();
  };
  // These four bits and the four below make up one flags byte. Template 2 with typical prediction
  // writes 1, 1, 0, 0 after the skipped bits.
  if (auto st = w.SkipBits(4); !st.ok()) return WrapProcessError(st.error(), kProcess, "skip reserved bits");
  TRY(bit(IsTPGDon ? 1 : 0, "tpgdon"));
  TRY(bit((GBTemplate >> 1) & 1, "first gbtemplate bit"));
  TRY(bit(GBTemplate & 1, "second gbtemplate bit"));
  TRY(bit(IsMMREncoded ? 1 : 0, "use MMR bit"));
  auto atBytes = writeGBAtPixels(w);
  if (!atBytes.ok()) return WrapProcessError(atBytes.error(), kProcess);
  // The coder knows each template at its nominal AT pixels only; other
  // positions or MMR would leave the data saying something else than the
  // flags.
  if (IsMMREncoded || UseExtTemplates) return ProcessError(kProcess, "only arithmetic coding can be written");
  const NominalAt nominal = nominalAt(GBTemplate);
  if (GBAtX != nominal.x || GBAtY != nominal.y)
    return ProcessError(kProcess, "only the nominal AT pixels can be written");

  ArithmeticEncoder encoder;
  if (auto st = encoder.EncodeBitmap(*Bitmap_, IsTPGDon, GBTemplate); !st.ok())
    return WrapProcessError(st.error(), kProcess);
  // Finishes the arithmetic code stream, so it belongs after the last pixel is coded and before
  // the bytes are copied out.
  encoder.Final();
  auto coded = encoder.WriteTo(w);
  if (!coded.ok()) return WrapProcessError(coded.error(), kProcess);
  // The 1 is the flags byte; with template 0, *atBytes is 8.
  return *region + 1 + *atBytes + *coded;
}

common::Result<std::int64_t> GenericRegion::writeGBAtPixels(bitwise::BinaryWriter& w) {
  constexpr std::string_view kProcess = "writeGBAtPixels";
  if (IsMMREncoded) return 0;
  // Both lists are checked against this count before anything is written, which also keeps the
  // loop's indexes in range.
  const std::size_t expected = GBTemplate == 0 ? 4 : 1;
  if (GBAtX.size() != expected) return ProcessError(kProcess, "gb at pair number doesn't match to GBAtX slice len");
  if (GBAtY.size() != expected) return ProcessError(kProcess, "gb at pair number doesn't match to GBAtY slice len");
  for (std::size_t i = 0; i < expected; ++i) {
    // The cast keeps the low byte in two's complement: -3 becomes 0xFD, -1 becomes 0xFF. Offsets
    // that don't fit a signed byte would be cut here, but Encode then refuses them as not nominal.
    if (auto st = w.WriteByte(static_cast<std::uint8_t>(GBAtX[i])); !st.ok())
      return WrapProcessError(st.error(), kProcess, "write GBAtX");
    if (auto st = w.WriteByte(static_cast<std::uint8_t>(GBAtY[i])); !st.ok())
      return WrapProcessError(st.error(), kProcess, "write GBAtY");
  }
  return static_cast<std::int64_t>(2 * expected);
}

}  // namespace paglex::internal::jbig2
