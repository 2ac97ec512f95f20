// A small raster interface of our own: colour records that each answer
// their premultiplied 16-bit RGBA, colour models that convert any colour to
// one kind of record, an abstract image, the typed pixel access the
// converters look for, and plain images of one record per pixel.
#pragma once

#include <cstdint>
#include <variant>
#include <vector>

namespace paglex::internal::imageutil {

struct Point {
  int X = 0;
  int Y = 0;
};

// Min inclusive, Max exclusive.
struct Rectangle {
  Point Min, Max;
  bool Contains(int x, int y) const { return Min.X <= x && x < Max.X && Min.Y <= y && y < Max.Y; }
};
inline Rectangle Rect(int x0, int y0, int x1, int y1) { return Rectangle{{x0, y0}, {x1, y1}}; }

// Alpha-premultiplied channels of 16 bits, in 32-bit words.
struct RGBA64Value {
  std::uint32_t R, G, B, A;
  bool operator==(const RGBA64Value&) const = default;
};

struct GrayColor {
  std::uint8_t Y;
  RGBA64Value RGBA() const;
  bool operator==(const GrayColor&) const = default;
};
struct Gray16Color {
  std::uint16_t Y;
  RGBA64Value RGBA() const;
  bool operator==(const Gray16Color&) const = default;
};
// Not premultiplied.
struct NRGBAColor {
  std::uint8_t R, G, B, A;
  RGBA64Value RGBA() const;
  bool operator==(const NRGBAColor&) const = default;
};
struct NRGBA64Color {
  std::uint16_t R, G, B, A;
  RGBA64Value RGBA() const;
  bool operator==(const NRGBA64Color&) const = default;
};
// Premultiplied.
struct RGBAColor {
  std::uint8_t R, G, B, A;
  RGBA64Value RGBA() const;
  bool operator==(const RGBAColor&) const = default;
};
struct RGBA64Color {
  std::uint16_t R, G, B, A;
  RGBA64Value RGBA() const;
  bool operator==(const RGBA64Color&) const = default;
};
struct CMYKColor {
  std::uint8_t C, M, Y, K;
  RGBA64Value RGBA() const;
  bool operator==(const CMYKColor&) const = default;
};
struct YCbCrColor {
  std::uint8_t Y, Cb, Cr;
  RGBA64Value RGBA() const;
  bool operator==(const YCbCrColor&) const = default;
};
// YCbCr with a non-premultiplied alpha.
struct NYCbCrAColor {
  YCbCrColor YCbCr;
  std::uint8_t A;
  RGBA64Value RGBA() const;
  bool operator==(const NYCbCrAColor&) const = default;
};

using Color = std::variant<GrayColor, Gray16Color, NRGBAColor, NRGBA64Color, RGBAColor, RGBA64Color, CMYKColor,
                           YCbCrColor, NYCbCrAColor>;
RGBA64Value RGBAOf(const Color& c);

// 8-bit channel conversions. CMYK to RGB through 16 bits; RGB to CMYK gives
// (0, 0, 0, 255) for black; YCbCr to RGB is the JFIF conversion in 16-bit
// precision, clamped.
NRGBAColor CMYKToRGB(std::uint8_t c, std::uint8_t m, std::uint8_t y, std::uint8_t k);
CMYKColor RGBToCMYK(std::uint8_t r, std::uint8_t g, std::uint8_t b);
NRGBAColor YCbCrToRGB(std::uint8_t y, std::uint8_t cb, std::uint8_t cr);
YCbCrColor RGBToYCbCr(std::uint8_t r, std::uint8_t g, std::uint8_t b);

// Each model converts any colour to its own record; a colour already of that
// record passes unchanged.
GrayColor ToGray(const Color& c);  // (19595r + 38470g + 7471b + 2^15) >> 24
Gray16Color ToGray16(const Color& c);
NRGBAColor ToNRGBA(const Color& c);
NRGBA64Color ToNRGBA64(const Color& c);
RGBAColor ToRGBA(const Color& c);
RGBA64Color ToRGBA64(const Color& c);
CMYKColor ToCMYK(const Color& c);
NYCbCrAColor ToNYCbCrA(const Color& c);

class Model {
 public:
  enum class Kind : std::uint8_t {
    Gray, Gray16, NRGBA, NRGBA64, RGBA, RGBA64, CMYK, NYCbCrA, Palette,
    Monochrome, Gray2, Gray4, NRGBA16,  // the raster kinds' own
  };
  constexpr explicit Model(Kind kind, std::uint8_t threshold = 0, const std::vector<Color>* palette = nullptr)
      : kind_(kind), threshold_(threshold), palette_(palette) {}

  Kind GetKind() const { return kind_; }
  std::uint8_t Threshold() const { return threshold_; }
  Color Convert(const Color& c) const;
  bool operator==(const Model&) const = default;

 private:
  Kind kind_;
  std::uint8_t threshold_;              // Monochrome
  const std::vector<Color>* palette_;  // Palette
};

inline constexpr Model GrayModel{Model::Kind::Gray};
inline constexpr Model Gray16Model{Model::Kind::Gray16};
inline constexpr Model NRGBAModel{Model::Kind::NRGBA};
inline constexpr Model NRGBA64Model{Model::Kind::NRGBA64};
inline constexpr Model RGBAModel{Model::Kind::RGBA};
inline constexpr Model RGBA64Model{Model::Kind::RGBA64};
inline constexpr Model CMYKModel{Model::Kind::CMYK};
inline constexpr Model NYCbCrAModel{Model::Kind::NYCbCrA};

// The palette entry nearest to c (sum of squared 16-bit channel
// differences); 0 for an empty palette.
std::size_t PaletteIndex(const std::vector<Color>& palette, const Color& c);

// An image: bounds, colour at a point (the zero colour outside), a setter
// that converts through the image's colour model.
class RasterImage {
 public:
  virtual ~RasterImage() = default;
  virtual Rectangle Bounds() const = 0;
  virtual Color At(int x, int y) const = 0;
  virtual void Set(int x, int y, const Color& c) = 0;
  virtual Model ColorModel() const = 0;
};

// Typed pixel access an image may offer besides RasterImage.
class Gray {
 public:
  virtual ~Gray() = default;
  virtual GrayColor GrayAt(int x, int y) const = 0;
  virtual void SetGray(int x, int y, GrayColor g) = 0;
};
class NRGBA {
 public:
  virtual ~NRGBA() = default;
  virtual NRGBAColor NRGBAAt(int x, int y) const = 0;
  virtual void SetNRGBA(int x, int y, NRGBAColor c) = 0;
};
class nrgba64 {
 public:
  virtual ~nrgba64() = default;
  virtual NRGBA64Color NRGBA64At(int x, int y) const = 0;
  virtual void SetNRGBA64(int x, int y, NRGBA64Color c) = 0;
};
class RGBA {
 public:
  virtual ~RGBA() = default;
  virtual RGBAColor RGBAAt(int x, int y) const = 0;
  virtual void SetRGBA(int x, int y, RGBAColor c) = 0;
};
class CMYK {
 public:
  virtual ~CMYK() = default;
  virtual CMYKColor CMYKAt(int x, int y) const = 0;
  virtual void SetCMYK(int x, int y, CMYKColor c) = 0;
};

// Plain images: one record per pixel over any rectangle (it may start away
// from (0, 0)); outside it reads give the zero record and writes do nothing.
template <typename Rec>
class plainImage : public RasterImage {
 public:
  explicit plainImage(Rectangle r) : rect_(r) {
    if (r.Max.X > r.Min.X && r.Max.Y > r.Min.Y) {
      pix_.resize(static_cast<std::size_t>(r.Max.X - r.Min.X) * static_cast<std::size_t>(r.Max.Y - r.Min.Y));
    }
  }
  Rectangle Bounds() const override { return rect_; }
  const std::vector<Rec>& Pix() const { return pix_; }

 protected:
  Rec at(int x, int y) const { return rect_.Contains(x, y) ? pix_[index(x, y)] : Rec{}; }
  void put(int x, int y, Rec v) {
    if (rect_.Contains(x, y)) pix_[index(x, y)] = v;
  }

 private:
  std::size_t index(int x, int y) const {
    return static_cast<std::size_t>(y - rect_.Min.Y) * static_cast<std::size_t>(rect_.Max.X - rect_.Min.X) +
           static_cast<std::size_t>(x - rect_.Min.X);
  }
  Rectangle rect_;
  std::vector<Rec> pix_;
};

class PlainGray final : public plainImage<GrayColor>, public Gray {
 public:
  using plainImage::plainImage;
  Color At(int x, int y) const override { return at(x, y); }
  void Set(int x, int y, const Color& c) override { put(x, y, ToGray(c)); }
  Model ColorModel() const override { return GrayModel; }
  GrayColor GrayAt(int x, int y) const override { return at(x, y); }
  void SetGray(int x, int y, GrayColor g) override { put(x, y, g); }
};

class PlainNRGBA final : public plainImage<NRGBAColor>, public NRGBA {
 public:
  using plainImage::plainImage;
  Color At(int x, int y) const override { return at(x, y); }
  void Set(int x, int y, const Color& c) override { put(x, y, ToNRGBA(c)); }
  Model ColorModel() const override { return NRGBAModel; }
  NRGBAColor NRGBAAt(int x, int y) const override { return at(x, y); }
  void SetNRGBA(int x, int y, NRGBAColor c) override { put(x, y, c); }
};

class PlainNRGBA64 final : public plainImage<NRGBA64Color>, public nrgba64 {
 public:
  using plainImage::plainImage;
  Color At(int x, int y) const override { return at(x, y); }
  void Set(int x, int y, const Color& c) override { put(x, y, ToNRGBA64(c)); }
  Model ColorModel() const override { return NRGBA64Model; }
  NRGBA64Color NRGBA64At(int x, int y) const override { return at(x, y); }
  void SetNRGBA64(int x, int y, NRGBA64Color c) override { put(x, y, c); }
};

class PlainRGBA final : public plainImage<RGBAColor>, public RGBA {
 public:
  using plainImage::plainImage;
  Color At(int x, int y) const override { return at(x, y); }
  void Set(int x, int y, const Color& c) override { put(x, y, ToRGBA(c)); }
  Model ColorModel() const override { return RGBAModel; }
  RGBAColor RGBAAt(int x, int y) const override { return at(x, y); }
  void SetRGBA(int x, int y, RGBAColor c) override { put(x, y, c); }
};

class PlainRGBA64 final : public plainImage<RGBA64Color> {
 public:
  using plainImage::plainImage;
  Color At(int x, int y) const override { return at(x, y); }
  void Set(int x, int y, const Color& c) override { put(x, y, ToRGBA64(c)); }
  Model ColorModel() const override { return RGBA64Model; }
};

class PlainCMYK final : public plainImage<CMYKColor>, public CMYK {
 public:
  using plainImage::plainImage;
  Color At(int x, int y) const override { return at(x, y); }
  void Set(int x, int y, const Color& c) override { put(x, y, ToCMYK(c)); }
  Model ColorModel() const override { return CMYKModel; }
  CMYKColor CMYKAt(int x, int y) const override { return at(x, y); }
  void SetCMYK(int x, int y, CMYKColor c) override { put(x, y, c); }
};

// YCbCr with alpha, every pixel sampled (no chroma subsampling).
class PlainNYCbCrA final : public plainImage<NYCbCrAColor> {
 public:
  using plainImage::plainImage;
  Color At(int x, int y) const override { return at(x, y); }
  void Set(int x, int y, const Color& c) override { put(x, y, ToNYCbCrA(c)); }
  Model ColorModel() const override { return NYCbCrAModel; }
  NYCbCrAColor NYCbCrAAt(int x, int y) const { return at(x, y); }
};

// Palette indices; an index beyond the palette reads as transparent black.
class PlainPaletted final : public plainImage<std::uint8_t> {
 public:
  PlainPaletted(Rectangle r, std::vector<Color> palette) : plainImage(r), Palette(std::move(palette)) {}
  Color At(int x, int y) const override {
    std::uint8_t i = at(x, y);
    return i < Palette.size() ? Palette[i] : Color(RGBAColor{0, 0, 0, 0});
  }
  void Set(int x, int y, const Color& c) override { put(x, y, static_cast<std::uint8_t>(PaletteIndex(Palette, c))); }
  Model ColorModel() const override { return Model(Model::Kind::Palette, 0, &Palette); }
  void SetColorIndex(int x, int y, std::uint8_t index) { put(x, y, index); }

  const std::vector<Color> Palette;  // at most 256 entries are reachable
};

}  // namespace paglex::internal::imageutil
