// Conversion of any raster image into one of the nine kinds, gray
// histograms and the triangle threshold.
#pragma once

#include <memory>

#include "common/result.h"
#include "paglex/internal/imageutil/image.h"

namespace paglex::internal::imageutil {

inline const common::ErrorId errNoSourceImage{"no image to convert"};

class ColorConverter {
 public:
  virtual ~ColorConverter() = default;
  // A new image of the converter's kind; a source of that kind gives its
  // Copy (the monochrome converter gives the source itself).
  virtual common::Result<std::shared_ptr<Image>> Convert(const std::shared_ptr<RasterImage>& src) const = 0;
};

class colorConverter final : public ColorConverter {
 public:
  using Fn = common::Result<std::shared_ptr<Image>> (*)(const std::shared_ptr<RasterImage>&);
  constexpr explicit colorConverter(Fn fn) : fn_(fn) {}
  common::Result<std::shared_ptr<Image>> Convert(const std::shared_ptr<RasterImage>& src) const override {
    if (src == nullptr) return errNoSourceImage;
    return fn_(src);
  }

 private:
  Fn fn_;
};

extern const colorConverter MonochromeConverter;
extern const colorConverter Gray2Converter;
extern const colorConverter Gray4Converter;
extern const colorConverter Gray8Converter;
extern const colorConverter Gray16Converter;
extern const colorConverter NRGBA16Converter;
extern const colorConverter NRGBA32Converter;
extern const colorConverter NRGBA64Converter;
extern const colorConverter CMYK32Converter;

// The counts of an image's 8-bit grays: its own Histogram when it has one,
// else one count per pixel from (0, 0) to its bounds' maximum; zeros for
// nullptr.
HistogramCounts GrayHistogram(const Gray* image);

// The threshold of the triangle method: grays above it are white.
std::uint8_t AutoThresholdTriangle(HistogramCounts h);

}  // namespace paglex::internal::imageutil
