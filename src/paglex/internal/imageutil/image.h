// Raster images packed the way PDF image streams pack them: 1, 3 or 4
// components of 1 to 16 bits, rows padded to whole bytes, narrow samples
// from the most significant bit down. Nine kinds, each a RasterImage with
// typed pixel access; readers map samples through an optional Decode array.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "common/result.h"
#include "common/size_errors.h"
#include "paglex/internal/imageutil/color.h"
#include "paglex/internal/imageutil/interpolate.h"

namespace paglex::internal::imageutil {

// A layout outside the nine kinds, negative dimensions, a size that
// overflows or (without data) one beyond the caps of common/limits.h.
inline const common::ErrorId errInvalidImage{"invalid image data size for provided dimensions"};
// An image with more samples than the library decodes (the image codecs
// and the stream filters share it).
inline const common::ErrorId& errImageTooLarge = common::errImageTooLarge;
// A pixel whose bytes lie outside the data; the text carries the x and y.
inline const common::ErrorId errCoordinatesOutOfRange{"image coordinates out of range"};

// (width x bits x components + 7) / 8, rounded down (saturating).
std::int64_t BytesPerLine(int width, int bitsPerComponent, int colorComponents);

struct ImageBase {
  int Width = 0;
  int Height = 0;
  int BitsPerComponent = 0;
  int ColorComponents = 0;
  std::vector<std::uint8_t> Data;   // rows of BytesPerLine bytes (not checked)
  std::vector<std::uint8_t> Alpha;  // empty: no alpha plane
  std::vector<double> Decode;       // used when it holds two numbers per component
  std::int64_t BytesPerLine = 0;

  const std::vector<std::uint8_t>& Pix() const { return Data; }
  const std::vector<std::uint8_t>& GetAlpha() const { return Alpha; }
  // True when some alpha byte is not 255.
  bool HasAlpha() const;
  // A new zero alpha plane: one sample of the image's depth per pixel, rows
  // padded to whole bytes. Fails (and keeps the old plane) beyond the caps.
  common::Status MakeAlpha();
};

// The record with BytesPerLine computed; without data, a zero-filled Data of
// Height x BytesPerLine bytes. Fails with errInvalidImage for negative
// dimensions or bits, a size that overflows, and (without data) more than
// kMaxDecodedStream bytes or kMaxImageSamples samples.
common::Result<ImageBase> NewImageBase(int width, int height, int bitsPerComponent, int colorComponents,
                                       std::optional<std::vector<std::uint8_t>> data = std::nullopt,
                                       std::vector<std::uint8_t> alpha = {}, std::vector<double> decode = {});

// The sample readers. Out of range: errCoordinatesOutOfRange (the zero
// record is what At gives there).
common::Result<GrayColor> ColorAtGray1BPC(int x, int y, std::int64_t bytesPerLine, std::span<const std::uint8_t> data,
                                          std::span<const double> decode);
common::Result<GrayColor> ColorAtGray2BPC(int x, int y, std::int64_t bytesPerLine, std::span<const std::uint8_t> data,
                                          std::span<const double> decode);
common::Result<GrayColor> ColorAtGray4BPC(int x, int y, std::int64_t bytesPerLine, std::span<const std::uint8_t> data,
                                          std::span<const double> decode);
common::Result<GrayColor> ColorAtGray8BPC(int x, int y, std::int64_t bytesPerLine, std::span<const std::uint8_t> data,
                                          std::span<const double> decode);
common::Result<Gray16Color> ColorAtGray16BPC(int x, int y, std::int64_t bytesPerLine,
                                             std::span<const std::uint8_t> data, std::span<const double> decode);
common::Result<NRGBAColor> ColorAtNRGBA16(int x, int y, int width, std::int64_t bytesPerLine,
                                          std::span<const std::uint8_t> data, std::span<const std::uint8_t> alpha,
                                          std::span<const double> decode);
common::Result<NRGBAColor> ColorAtNRGBA32(int x, int y, int width, std::span<const std::uint8_t> data,
                                          std::span<const std::uint8_t> alpha, std::span<const double> decode);
common::Result<NRGBA64Color> ColorAtNRGBA64(int x, int y, int width, std::span<const std::uint8_t> data,
                                            std::span<const std::uint8_t> alpha, std::span<const double> decode);
common::Result<CMYKColor> ColorAtCMYK(int x, int y, int width, std::span<const std::uint8_t> data,
                                      std::span<const double> decode);

// An alpha plane.
class SMasker {
 public:
  virtual ~SMasker() = default;
  virtual const std::vector<std::uint8_t>& GetAlpha() const = 0;
  virtual bool HasAlpha() const = 0;
  virtual common::Status MakeAlpha() = 0;
};

// 256 counts, index = 8-bit gray.
using HistogramCounts = std::array<std::int64_t, 256>;
class Histogramer {
 public:
  virtual ~Histogramer() = default;
  virtual HistogramCounts Histogram() const = 0;
};

// What every kind offers. Bounds are (0, 0) to (Width, Height).
class Image : public RasterImage, public SMasker {
 public:
  explicit Image(ImageBase base) : base_(std::move(base)) {}

  Rectangle Bounds() const override { return Rect(0, 0, base_.Width, base_.Height); }
  // The kind's record, or errCoordinatesOutOfRange.
  virtual common::Result<Color> ColorAt(int x, int y) const = 0;
  // A new image of the same kind with its own copy of every plane.
  virtual std::unique_ptr<Image> Copy() const = 0;
  ImageBase& Base() { return base_; }
  const ImageBase& Base() const { return base_; }
  const std::vector<std::uint8_t>& Pix() const { return base_.Data; }
  // errInvalidImage when Data is shorter than Height x BytesPerLine.
  common::Status Validate() const;

  const std::vector<std::uint8_t>& GetAlpha() const override { return base_.Alpha; }
  bool HasAlpha() const override { return base_.HasAlpha(); }
  common::Status MakeAlpha() override { return base_.MakeAlpha(); }

 protected:
  ImageBase base_;
};

// The kind for a layout: 1 component of 1, 2, 4, 8 or 16 bits, 3 of 4, 8 or
// 16, 4 of 8; anything else, or a size NewImageBase refuses, fails with
// errInvalidImage.
common::Result<std::unique_ptr<Image>> NewImage(int width, int height, int bitsPerComponent, int colorComponents,
                                                std::optional<std::vector<std::uint8_t>> data = std::nullopt,
                                                std::vector<std::uint8_t> alpha = {},
                                                std::vector<double> decode = {});

// The raster kinds' own colour models.
inline Model MonochromeModel(std::uint8_t threshold) { return Model(Model::Kind::Monochrome, threshold); }
inline constexpr Model Gray2Model{Model::Kind::Gray2};
inline constexpr Model Gray4Model{Model::Kind::Gray4};
inline constexpr Model NRGBA16Model{Model::Kind::NRGBA16};

// 1 bit a pixel, a set bit white.
class Monochrome final : public Image, public Gray, public Histogramer {
 public:
  explicit Monochrome(ImageBase base, std::uint8_t threshold = 15) : Image(std::move(base)), ModelThreshold(threshold) {}
  common::Result<Color> ColorAt(int x, int y) const override;
  Color At(int x, int y) const override { return GrayAt(x, y); }
  // Sets the bit when the model's gray is not 0.
  void Set(int x, int y, const Color& c) override;
  Model ColorModel() const override { return MonochromeModel(ModelThreshold); }
  std::unique_ptr<Image> Copy() const override { return std::make_unique<Monochrome>(*this); }
  GrayColor GrayAt(int x, int y) const override;
  // Sets the bit when g > ModelThreshold.
  void SetGray(int x, int y, GrayColor g) override;
  HistogramCounts Histogram() const override;

  // Data whose rows run on without padding: exactly (Width x Height + 7) / 8
  // bytes for a width that is not a multiple of 8.
  bool IsUnpadded() const;
  // Repacks unpadded Data into padded rows (no-op otherwise).
  void AddPadding();
  // Flips every bit of Data.
  void InverseData();
  // Applies an inverting Decode (1 0) to Data and drops it.
  void ResolveDecode();

  std::uint8_t ModelThreshold;
};

class Gray2 final : public Image, public Gray, public Histogramer {
 public:
  using Image::Image;
  common::Result<Color> ColorAt(int x, int y) const override;
  Color At(int x, int y) const override { return GrayAt(x, y); }
  void Set(int x, int y, const Color& c) override;
  Model ColorModel() const override { return Gray2Model; }
  std::unique_ptr<Image> Copy() const override { return std::make_unique<Gray2>(*this); }
  GrayColor GrayAt(int x, int y) const override;
  void SetGray(int x, int y, GrayColor g) override;
  HistogramCounts Histogram() const override;
};

class Gray4 final : public Image, public Gray, public Histogramer {
 public:
  using Image::Image;
  common::Result<Color> ColorAt(int x, int y) const override;
  Color At(int x, int y) const override { return GrayAt(x, y); }
  void Set(int x, int y, const Color& c) override;
  Model ColorModel() const override { return Gray4Model; }
  std::unique_ptr<Image> Copy() const override { return std::make_unique<Gray4>(*this); }
  GrayColor GrayAt(int x, int y) const override;
  void SetGray(int x, int y, GrayColor g) override;
  HistogramCounts Histogram() const override;
};

class Gray8 final : public Image, public Gray, public Histogramer {
 public:
  using Image::Image;
  common::Result<Color> ColorAt(int x, int y) const override;
  Color At(int x, int y) const override { return GrayAt(x, y); }
  void Set(int x, int y, const Color& c) override;
  Model ColorModel() const override { return GrayModel; }
  std::unique_ptr<Image> Copy() const override { return std::make_unique<Gray8>(*this); }
  GrayColor GrayAt(int x, int y) const override;
  void SetGray(int x, int y, GrayColor g) override;
  HistogramCounts Histogram() const override;
};

class Gray16 final : public Image, public Gray, public Histogramer {
 public:
  using Image::Image;
  common::Result<Color> ColorAt(int x, int y) const override;
  Color At(int x, int y) const override;
  void Set(int x, int y, const Color& c) override;
  Model ColorModel() const override { return Gray16Model; }
  std::unique_ptr<Image> Copy() const override { return std::make_unique<Gray16>(*this); }
  // The high byte of the 16-bit value.
  GrayColor GrayAt(int x, int y) const override;
  // g in both bytes.
  void SetGray(int x, int y, GrayColor g) override;
  HistogramCounts Histogram() const override;
};

// 3 x 4 bits, not premultiplied; alpha plane of 4-bit samples.
class NRGBA16 final : public Image, public NRGBA {
 public:
  using Image::Image;
  common::Result<Color> ColorAt(int x, int y) const override;
  Color At(int x, int y) const override { return NRGBAAt(x, y); }
  void Set(int x, int y, const Color& c) override;
  Model ColorModel() const override { return NRGBA16Model; }
  std::unique_ptr<Image> Copy() const override { return std::make_unique<NRGBA16>(*this); }
  NRGBAColor NRGBAAt(int x, int y) const override;
  void SetNRGBA(int x, int y, NRGBAColor c) override;
};

// 3 x 8 bits, not premultiplied; alpha plane of bytes.
class NRGBA32 final : public Image, public NRGBA {
 public:
  using Image::Image;
  common::Result<Color> ColorAt(int x, int y) const override;
  Color At(int x, int y) const override { return NRGBAAt(x, y); }
  void Set(int x, int y, const Color& c) override;
  Model ColorModel() const override { return NRGBAModel; }
  std::unique_ptr<Image> Copy() const override { return std::make_unique<NRGBA32>(*this); }
  NRGBAColor NRGBAAt(int x, int y) const override;
  void SetNRGBA(int x, int y, NRGBAColor c) override;
};

// 3 x 16 bits big-endian, not premultiplied; alpha plane of 16-bit samples.
class NRGBA64 final : public Image, public nrgba64 {
 public:
  using Image::Image;
  common::Result<Color> ColorAt(int x, int y) const override;
  Color At(int x, int y) const override { return NRGBA64At(x, y); }
  void Set(int x, int y, const Color& c) override { SetNRGBA64(x, y, ToNRGBA64(c)); }
  Model ColorModel() const override { return NRGBA64Model; }
  std::unique_ptr<Image> Copy() const override { return std::make_unique<NRGBA64>(*this); }
  NRGBA64Color NRGBA64At(int x, int y) const override;
  void SetNRGBA64(int x, int y, NRGBA64Color c) override;
};

// 4 x 8 bits.
class CMYK32 final : public Image, public CMYK {
 public:
  using Image::Image;
  common::Result<Color> ColorAt(int x, int y) const override;
  Color At(int x, int y) const override { return CMYKAt(x, y); }
  void Set(int x, int y, const Color& c) override { SetCMYK(x, y, ToCMYK(c)); }
  Model ColorModel() const override { return CMYKModel; }
  std::unique_ptr<Image> Copy() const override { return std::make_unique<CMYK32>(*this); }
  CMYKColor CMYKAt(int x, int y) const override;
  void SetCMYK(int x, int y, CMYKColor c) override;
};

}  // namespace paglex::internal::imageutil
