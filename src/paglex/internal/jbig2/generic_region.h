// Generic regions: bitmaps coded with the MQ decoder over one of four
// context templates (with typical prediction and moved AT pixels), or with
// MMR. Serves the generic region segments and, through the parameter
// entries, the dictionaries and halftone regions that decode bitmaps the
// same way.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "paglex/internal/jbig2/arithmetic.h"
#include "paglex/internal/jbig2/segments.h"

namespace paglex::internal::jbig2 {

class GenericRegion final : public Segmenter, public Regioner, public SegmentEncoder {
 public:
  GenericRegion() = default;
  explicit GenericRegion(std::shared_ptr<bitwise::StreamReader> reader)
      : streamReader(reader), RegionSegment_(reader) {}

  common::Status Init(Header& header, std::shared_ptr<bitwise::StreamReader> reader) override;
  std::string TypeName() const override { return "generic region"; }
  common::Result<std::shared_ptr<Bitmap>> GetRegionBitmap() override;
  RegionSegment* GetRegionInfo() override { return &RegionSegment_; }

  // Parameters of the inner callers: a fresh record decoding `width` x
  // `height` from the data at `dataOffset` of the reader.
  void setParametersMMR(bool isMMR, std::int64_t dataOffset, std::int64_t dataLength, std::uint32_t height,
                        std::uint32_t width, std::uint8_t gbTemplate, bool isTPGDon, std::vector<std::int16_t> atX,
                        std::vector<std::int16_t> atY);
  // Parameters for one more bitmap decoded through the caller's decoder
  // and statistics (absent ones keep the record's own).
  void setParametersWithAt(bool isMMR, std::uint8_t gbTemplate, bool isTPGDon, bool skip, std::vector<std::int16_t> atX,
                           std::vector<std::int16_t> atY, std::uint32_t width, std::uint32_t height,
                           std::shared_ptr<DecoderStats> stats, std::shared_ptr<ArithmeticDecoder> decoder);
  std::string String() const;

  // Prepares the record for writing `bm` at (x, y) with template 0 to 3 at
  // its nominal AT pixels, combination operator OR.
  common::Status InitEncode(std::shared_ptr<Bitmap> bm, std::int64_t x, std::int64_t y, int gbTemplate,
                            bool duplicateLineRemoval);
  // The data part: region information, flags, AT pixels, arithmetic data.
  common::Result<std::int64_t> Encode(bitwise::BinaryWriter& w) override;
  std::int64_t Size() const { return 18 + 2 * static_cast<std::int64_t>(GBAtX.size()); }

  std::shared_ptr<bitwise::StreamReader> streamReader;
  std::int64_t DataHeaderOffset = 0;
  std::int64_t DataHeaderLength = 0;
  std::int64_t DataOffset = 0;
  std::int64_t DataLength = 0;
  RegionSegment RegionSegment_;
  bool UseExtTemplates = false;
  bool IsTPGDon = false;
  std::uint8_t GBTemplate = 0;
  bool IsMMREncoded = false;
  std::vector<std::int16_t> GBAtX;
  std::vector<std::int16_t> GBAtY;
  std::vector<bool> GBAtOverride;
  bool atOverride = false;
  std::shared_ptr<Bitmap> Bitmap_;
  std::shared_ptr<ArithmeticDecoder> arithDecoder;
  std::shared_ptr<DecoderStats> contextStats;
  // The decode call's budget; may be null for inner callers' records.
  Budget* budget = nullptr;
  // Pixels set here (a bitmap of the region's size) are not decoded and
  // stay 0; the halftone region's skipped grid cells. Arithmetic coding only.
  std::shared_ptr<const Bitmap> SkipBitmap;

 private:
  common::Status parseHeader();
  common::Status readGBAtPixels(int amount);
  common::Status updateOverrideFlags();
  common::Result<std::shared_ptr<Bitmap>> decodeArithmetic();
  common::Result<std::shared_ptr<Bitmap>> decodeMMR();
  common::Result<std::int64_t> writeGBAtPixels(bitwise::BinaryWriter& w);
};

}  // namespace paglex::internal::jbig2
