// Colour records, conversions and models.
#include "paglex/internal/imageutil/color.h"

#include <algorithm>

namespace paglex::internal::imageutil {
namespace {

// A 16-bit channel from a JFIF sum scaled by 2^8: v / 256 inside
// [0, 2^24), else 0 or 65535.
std::uint32_t clampYCbCr(std::int32_t v) {
  if (v < 0) return 0;
  if (v >= (1 << 24)) return 0xffff;
  return static_cast<std::uint32_t>(v) >> 8;
}

struct rgb16 {
  std::uint32_t R, G, B;
};
rgb16 ycbcr16(std::uint8_t y, std::uint8_t cb, std::uint8_t cr) {
  // The factor repeats the byte three times, so 255 becomes 0xffffff, the largest value clampYCbCr
  // does not cut. With neutral chroma (128) all three channels then come out as 0xffff.
  std::int32_t yy = static_cast<std::int32_t>(y) * 0x10101;
  std::int32_t cb1 = static_cast<std::int32_t>(cb) - 128;
  std::int32_t cr1 = static_cast<std::int32_t>(cr) - 128;
  return rgb16{clampYCbCr(yy + 91881 * cr1), clampYCbCr(yy - 22554 * cb1 - 46802 * cr1),
               clampYCbCr(yy + 116130 * cb1)};
}

// Keeps the top byte, which exactly undoes a widening by 0x101: 0x7f7f gives 0x7f.
std::uint8_t high(std::uint32_t v16) { return static_cast<std::uint8_t>(v16 >> 8); }

// Takes a chroma sum scaled by 2^16. A clear top byte means the result fits 0 to 255; negative and
// too large sums both set bits there and are told apart by sign. Pure blue makes cb exactly 2^24,
// which is cut to 255 where a plain cast would wrap to 0.
std::uint8_t clampChroma(std::int32_t v) {
  if ((static_cast<std::uint32_t>(v) & 0xff000000u) == 0) return static_cast<std::uint8_t>(v >> 16);
  return v < 0 ? 0 : 255;
}

template <typename Rec>
const Rec* as(const Color& c) {
  return std::get_if<Rec>(&c);
}

}  // namespace

RGBA64Value GrayColor::RGBA() const {
  // Multiplying by 0x101 repeats the byte, so 0 to 255 spans 0 to 0xffff with both ends exact.
  std::uint32_t y = Y * 0x101u;
  return {y, y, y, 0xffff};
}
RGBA64Value Gray16Color::RGBA() const { return {Y, Y, Y, 0xffff}; }
RGBA64Value NRGBAColor::RGBA() const {
  std::uint32_t a = A;
  // Full red (255) at alpha 128 gives 65535 * 128 / 255 = 0x8080, the same as the widened alpha,
  // so a premultiplied channel does not exceed its alpha.
  return {R * 0x101u * a / 0xff, G * 0x101u * a / 0xff, B * 0x101u * a / 0xff, a * 0x101u};
}
RGBA64Value NRGBA64Color::RGBA() const {
  std::uint32_t a = A;
  // The largest product, 65535 * 65535, still fits an unsigned 32-bit word.
  return {R * a / 0xffff, G * a / 0xffff, B * a / 0xffff, a};
}
RGBA64Value RGBAColor::RGBA() const { return {R * 0x101u, G * 0x101u, B * 0x101u, A * 0x101u}; }
RGBA64Value RGBA64Color::RGBA() const { return {R, G, B, A}; }
RGBA64Value CMYKColor::RGBA() const {
  // The share of light that black leaves. K = 255 makes it zero, and with it all three channels,
  // whatever the other inks are.
  std::uint32_t w = 0xffff - K * 0x101u;
  return {(0xffff - C * 0x101u) * w / 0xffff, (0xffff - M * 0x101u) * w / 0xffff, (0xffff - Y * 0x101u) * w / 0xffff,
          0xffff};
}
RGBA64Value YCbCrColor::RGBA() const {
  rgb16 c = ycbcr16(Y, Cb, Cr);
  return {c.R, c.G, c.B, 0xffff};
}
RGBA64Value NYCbCrAColor::RGBA() const {
  rgb16 c = ycbcr16(YCbCr.Y, YCbCr.Cb, YCbCr.Cr);
  std::uint32_t a = A * 0x101u;
  return {c.R * a / 0xffff, c.G * a / 0xffff, c.B * a / 0xffff, a};
}

RGBA64Value RGBAOf(const Color& c) {
  // Every record type in the variant must have an RGBA() method, or this does not compile.
  return std::visit([](const auto& rec) { return rec.RGBA(); }, c);
}

NRGBAColor CMYKToRGB(std::uint8_t c, std::uint8_t m, std::uint8_t y, std::uint8_t k) {
  RGBA64Value v = CMYKColor{c, m, y, k}.RGBA();
  return {high(v.R), high(v.G), high(v.B), 255};
}

CMYKColor RGBToCMYK(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  // The brightest channel sets the black ink and the others are measured against it. (200, 100,
  // 50) gives w = 200, so C = 0, M = 127, Y = 191 and K = 55. Black returns early because it would
  // divide by zero.
  std::uint32_t w = std::max({r, g, b});
  if (w == 0) return {0, 0, 0, 255};
  return {static_cast<std::uint8_t>((w - r) * 255 / w), static_cast<std::uint8_t>((w - g) * 255 / w),
          static_cast<std::uint8_t>((w - b) * 255 / w), static_cast<std::uint8_t>(255 - w)};
}

NRGBAColor YCbCrToRGB(std::uint8_t y, std::uint8_t cb, std::uint8_t cr) {
  rgb16 c = ycbcr16(y, cb, cr);
  return {high(c.R), high(c.G), high(c.B), 255};
}

YCbCrColor RGBToYCbCr(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  std::int32_t r1 = r, g1 = g, b1 = b;
  // The weights add up to 65536, so white stays 255; the added 2^15 rounds to nearest.
  std::int32_t yy = (19595 * r1 + 38470 * g1 + 7471 * b1 + (1 << 15)) >> 16;
  // The chroma weights add up to zero, so a gray gives just the offset. 257 << 15 is 128.5 scaled
  // by 2^16: the centre 128 plus a half for rounding.
  std::int32_t cb = -11056 * r1 - 21712 * g1 + 32768 * b1 + (257 << 15);
  std::int32_t cr = 32768 * r1 - 27440 * g1 - 5328 * b1 + (257 << 15);
  return {static_cast<std::uint8_t>(yy), clampChroma(cb), clampChroma(cr)};
}

GrayColor ToGray(const Color& c) {
  if (const auto* g = as<GrayColor>(c)) return *g;
  RGBA64Value v = RGBAOf(c);
  // The shift takes off 16 bits of weight scale and 8 bits of channel depth. The channels are
  // premultiplied, so white at alpha 128 gives gray 128.
  return {static_cast<std::uint8_t>((19595ull * v.R + 38470ull * v.G + 7471ull * v.B + (1u << 15)) >> 24)};
}

Gray16Color ToGray16(const Color& c) {
  if (const auto* g = as<Gray16Color>(c)) return *g;
  RGBA64Value v = RGBAOf(c);
  return {static_cast<std::uint16_t>((19595ull * v.R + 38470ull * v.G + 7471ull * v.B + (1u << 15)) >> 16)};
}

NRGBAColor ToNRGBA(const Color& c) {
  if (const auto* n = as<NRGBAColor>(c)) return *n;
  RGBA64Value v = RGBAOf(c);
  if (v.A == 0xffff) return {high(v.R), high(v.G), high(v.B), 0xff};
  if (v.A == 0) return {0, 0, 0, 0};
  // Divides the alpha back out: 0x8080 at alpha 0x8080 becomes 0xffff and then 255. Zero alpha has
  // returned above, as it cannot be divided by.
  return {high(v.R * 0xffff / v.A), high(v.G * 0xffff / v.A), high(v.B * 0xffff / v.A), high(v.A)};
}

NRGBA64Color ToNRGBA64(const Color& c) {
  if (const auto* n = as<NRGBA64Color>(c)) return *n;
  RGBA64Value v = RGBAOf(c);
  auto u16 = [](std::uint32_t x) { return static_cast<std::uint16_t>(x); };
  if (v.A == 0xffff) return {u16(v.R), u16(v.G), u16(v.B), 0xffff};
  if (v.A == 0) return {0, 0, 0, 0};
  return {u16(v.R * 0xffff / v.A), u16(v.G * 0xffff / v.A), u16(v.B * 0xffff / v.A), u16(v.A)};
}

RGBAColor ToRGBA(const Color& c) {
  if (const auto* r = as<RGBAColor>(c)) return *r;
  RGBA64Value v = RGBAOf(c);
  return {high(v.R), high(v.G), high(v.B), high(v.A)};
}

RGBA64Color ToRGBA64(const Color& c) {
  if (const auto* r = as<RGBA64Color>(c)) return *r;
  RGBA64Value v = RGBAOf(c);
  auto u16 = [](std::uint32_t x) { return static_cast<std::uint16_t>(x); };
  return {u16(v.R), u16(v.G), u16(v.B), u16(v.A)};
}

CMYKColor ToCMYK(const Color& c) {
  if (const auto* k = as<CMYKColor>(c)) return *k;
  RGBA64Value v = RGBAOf(c);
  return RGBToCMYK(high(v.R), high(v.G), high(v.B));
}

NYCbCrAColor ToNYCbCrA(const Color& c) {
  if (const auto* n = as<NYCbCrAColor>(c)) return *n;
  // Keeps the samples as they are, since a trip through RGB and back would round them.
  if (const auto* y = as<YCbCrColor>(c)) return {*y, 0xff};
  RGBA64Value v = RGBAOf(c);
  if (v.A != 0) {
    v.R = v.R * 0xffff / v.A;
    v.G = v.G * 0xffff / v.A;
    v.B = v.B * 0xffff / v.A;
  }
  return {RGBToYCbCr(high(v.R), high(v.G), high(v.B)), high(v.A)};
}

std::size_t PaletteIndex(const std::vector<Color>& palette, const Color& c) {
  auto sqDiff = [](std::uint32_t x, std::uint32_t y) {
    // The difference may wrap below zero, but its square modulo 2^32 is the same either way. The
    // shift by 2 lets four terms of at most 1073709056 add up without overflow, at the cost that a
    // difference of 1 counts as 0.
    std::uint32_t d = x - y;
    return (d * d) >> 2;
  };
  RGBA64Value want = RGBAOf(c);
  std::size_t best = 0;
  std::uint32_t bestSum = UINT32_MAX;
  for (std::size_t i = 0; i < palette.size(); ++i) {
    RGBA64Value v = RGBAOf(palette[i]);
    std::uint32_t sum = sqDiff(want.R, v.R) + sqDiff(want.G, v.G) + sqDiff(want.B, v.B) + sqDiff(want.A, v.A);
    // The strict comparison keeps the earliest of equally near entries.
    if (sum < bestSum) {
      if (sum == 0) return i;
      best = i;
      bestSum = sum;
    }
  }
  return best;
}

Color Model::Convert(const Color& c) const {
  switch (kind_) {
    case Kind::Gray:
      return ToGray(c);
    case Kind::Gray16:
      return ToGray16(c);
    case Kind::NRGBA:
      return ToNRGBA(c);
    case Kind::NRGBA64:
      return ToNRGBA64(c);
    case Kind::RGBA:
      return ToRGBA(c);
    case Kind::RGBA64:
      return ToRGBA64(c);
    case Kind::CMYK:
      return ToCMYK(c);
    case Kind::NYCbCrA:
      return ToNYCbCrA(c);
    case Kind::Palette:
      if (palette_ == nullptr || palette_->empty()) return c;
      return (*palette_)[PaletteIndex(*palette_, c)];
    case Kind::Monochrome:
      return GrayColor{static_cast<std::uint8_t>(ToGray(c).Y > threshold_ ? 255 : 0)};
    case Kind::Gray2:
      // Four levels: the quotient 0 to 3 times 85 spreads over 0 to 255, so 100 becomes 85.
      return GrayColor{static_cast<std::uint8_t>(ToGray(c).Y / 64 * 85)};
    case Kind::Gray4:
      // Sixteen levels, 17 apart: 100 / 16 is 6, which becomes 102.
      return GrayColor{static_cast<std::uint8_t>(ToGray(c).Y / 16 * 17)};
    case Kind::NRGBA16: {
      NRGBAColor n = ToNRGBA(c);
      auto q = [](std::uint8_t v) { return static_cast<std::uint8_t>(v / 16 * 17); };
      // The colour channels drop to sixteen levels, while alpha keeps its 8 bits.
      return NRGBAColor{q(n.R), q(n.G), q(n.B), n.A};
    }
  }
  return c;
}

}  // namespace paglex::internal::imageutil
