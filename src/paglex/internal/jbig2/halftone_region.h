// Halftone regions (segment types 20, 22, 23): a grid of gray values, coded
// as Gray-coded bit planes, each cell drawing the pattern of its value
// from the referred pattern dictionaries.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "paglex/internal/jbig2/segments.h"

namespace paglex::internal::jbig2 {

class HalftoneRegion final : public Segmenter, public Regioner {
 public:
  common::Status Init(Header& header, std::shared_ptr<bitwise::StreamReader> reader) override;
  std::string TypeName() const override { return "halftone region"; }
  common::Result<std::shared_ptr<Bitmap>> GetRegionBitmap() override;
  RegionSegment* GetRegionInfo() override { return &RegionSegment_; }

  std::int64_t DataHeaderOffset = 0;
  std::int64_t DataHeaderLength = 0;
  std::int64_t DataOffset = 0;
  std::int64_t DataLength = 0;
  RegionSegment RegionSegment_;
  std::int8_t HDefaultPixel = 0;
  CombinationOperator CombinationOperator_ = 0;
  bool HSkipEnabled = false;
  std::uint8_t HTemplate = 0;
  bool IsMMREncoded = false;
  std::uint32_t HGridWidth = 0;
  std::uint32_t HGridHeight = 0;
  std::int32_t HGridX = 0;
  std::int32_t HGridY = 0;
  std::uint16_t HRegionX = 0;
  std::uint16_t HRegionY = 0;
  std::shared_ptr<Bitmap> HalftoneRegionBitmap;
  std::vector<std::shared_ptr<Bitmap>> Patterns;

 private:
  common::Status parseHeader();
  common::Status collectPatterns();
  // The grid cell's top-left pixel in the region.
  void cellPosition(std::int64_t mg, std::int64_t ng, std::int64_t& x, std::int64_t& y) const;
  // The runs [from, to) of grid row mg, in order, outside which a pattern
  // of pw x ph cannot touch the region (cells inside may still miss it).
  std::vector<std::pair<std::int64_t, std::int64_t>> drawnRuns(std::int64_t mg, std::int64_t pw,
                                                               std::int64_t ph) const;
  common::Result<std::shared_ptr<Bitmap>> skipBitmap(const Bitmap& pattern0);
  // An error when a cell's gray value has no pattern.
  common::Status checkGrayValues(const std::vector<std::shared_ptr<Bitmap>>& planes) const;
  // Bit planes 0 to bpp - 1 of the gray values, Gray code undone.
  common::Result<std::vector<std::shared_ptr<Bitmap>>> decodePlanes(int bpp);
  common::Status renderPatterns(Bitmap& region, const std::vector<std::shared_ptr<Bitmap>>& planes);

  std::shared_ptr<bitwise::StreamReader> reader_;
  Header* header_ = nullptr;
  Budget* budget_ = nullptr;
};

}  // namespace paglex::internal::jbig2
