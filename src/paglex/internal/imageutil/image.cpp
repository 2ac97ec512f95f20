// The nine raster kinds: offsets, sample readers with Decode, guarded writers.
// Offsets are 64-bit; divisions of coordinates round down (arithmetic shifts),
// so a negative coordinate gives a byte before the pixel's row.
#include "paglex/internal/imageutil/image.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "common/limits.h"
#include "common/numeric.h"

namespace paglex::internal::imageutil {
namespace {

using Bytes = std::span<const std::uint8_t>;
using Decode = std::span<const double>;

// Bytes off..last all lie inside a plane of `size` bytes.
bool inside(std::int64_t off, std::int64_t last, std::size_t size) {
  // A -1 from offsetOf fails the first test. Callers pass the first and last byte of one pixel, so
  // testing the two ends covers the bytes between them.
  return off >= 0 && last < static_cast<std::int64_t>(size);
}
std::size_t at(std::int64_t off) { return static_cast<std::size_t>(off); }

// Sample k of a pixel through its Decode pair, clamped to the sample range
// and truncated (NaN gives 0); unchanged unless Decode holds two numbers per
// component.
std::uint32_t decoded(std::uint32_t v, int bits, Decode decode, std::size_t k, std::size_t components) {
  // An empty or odd-sized array lands here, so a plane without a usable Decode gives its raw
  // samples. One component needs 2 numbers, three need 6, four need 8.
  if (decode.size() != 2 * components) return v;
  // The result is taken in sample units: it is clamped against maxValue itself and not multiplied
  // by it. maxValue is 1 for 1 bit, 15 for 4 bits and 65535 for 16.
  double maxValue = static_cast<double>((1u << bits) - 1);
  double d = LinearInterpolate(static_cast<double>(v), 0, maxValue, decode[2 * k], decode[2 * k + 1]);
  // Written as a negation because every comparison with NaN is false. Together with the next test
  // it keeps the final cast inside the target's range; casting a negative or NaN double to
  // unsigned is undefined.
  if (!(d > 0)) return 0;
  if (d >= maxValue) return static_cast<std::uint32_t>(maxValue);
  return static_cast<std::uint32_t>(d);
}

common::Error outOfRange(int x, int y) {
  char buf[96];
  // The longest text, with two 11-character integers, is 57 characters, so the buffer never
  // truncates it.
  std::snprintf(buf, sizeof buf, "image coordinates out of range (%d, %d)", x, y);
  return common::Error(buf, errCoordinatesOutOfRange);
}

// a x b + c, or -1 (outside every plane) when that overflows or comes near
// it, so that the last byte of a pixel is computed without overflow too:
// coordinates far outside a wide image must not wrap into it.
std::int64_t offsetOf(std::int64_t a, std::int64_t b, std::int64_t c) {
  std::int64_t r;
  // The cut at half the range leaves room for callers to add the few bytes up to a pixel's end.
  // Negative results pass through unchanged, and inside refuses them just like -1.
  if (__builtin_mul_overflow(a, b, &r) || __builtin_add_overflow(r, c, &r) || r > (INT64_MAX >> 1)) return -1;
  return r;
}
// The first byte of row y plus `add`.
std::int64_t rowStart(int y, std::int64_t bytesPerLine, std::int64_t add = 0) { return offsetOf(y, bytesPerLine, add); }
// (x + y x width) x bytesPerPixel: the first byte of a pixel of the kinds
// addressed by width.
std::int64_t pixelOffset(int x, int y, int width, int bytesPerPixel) {
  // A failed inner product stays negative after the multiplication by the pixel size, so the error
  // survives both steps. With width 10 and 3 bytes per pixel, (2, 1) gives pixel 12 and byte 36.
  return offsetOf(offsetOf(y, width, x), bytesPerPixel, 0);
}

// 1, 2 and 4-bit gray: the byte and the shift of the pixel's bits.
struct packed {
  // Not yet checked: it may be negative or past the plane, so each user calls inside before
  // touching the byte.
  std::int64_t off;
  // Right shift that brings the pixel to the low bits. The leftmost pixel sits in the highest
  // bits, so 2-bit slots 0 to 3 have shifts 6, 4, 2 and 0.
  int shift;
};
// Takes bits of 1, 2 or 4 only, since the slot mask needs a power of two per byte. For x = 5 at 2
// bits there are 4 pixels per byte, so the pixel is slot 1 of the row's byte 1, with shift 4.
packed packedAt(int x, int y, std::int64_t bpl, int bits) {
  int perByte = 8 / bits;
  int log2PerByte = bits == 1 ? 3 : bits == 2 ? 2 : 1;
  int slot = x & (perByte - 1);
  return {rowStart(y, bpl, x >> log2PerByte), 8 - bits * (slot + 1)};
}

// Writes out only on success. The GrayAt methods rely on this: they ignore the result and return
// the zero they started with.
bool readPackedGray(int x, int y, std::int64_t bpl, Bytes data, Decode decode, int bits, GrayColor& out) {
  packed p = packedAt(x, y, bpl, bits);
  if (!inside(p.off, p.off, data.size())) return false;
  std::uint32_t mask = (1u << bits) - 1;
  std::uint32_t v = decoded((data[at(p.off)] >> p.shift) & mask, bits, decode, 0, 1);
  // The factor is 255, 85 or 17 for 1, 2 or 4 bits and divides exactly, so the largest sample
  // becomes 255. A 2-bit sample of 2 gives 170.
  out.Y = static_cast<std::uint8_t>(v * (255 / mask));
  return true;
}

// Replaces one pixel's bits and keeps its neighbours in the same byte. The caller must have
// checked p.off with inside. Writing 0xA with shift 4 into 0x3C gives 0xAC; the final mask stops
// an oversized v from spilling over.
void writePacked(std::vector<std::uint8_t>& data, packed p, int bits, std::uint32_t v) {
  std::uint8_t mask = static_cast<std::uint8_t>(((1u << bits) - 1) << p.shift);
  std::uint8_t& b = data[at(p.off)];
  b = static_cast<std::uint8_t>((b & ~mask) | ((v << p.shift) & mask));
}

bool readGray8(int x, int y, std::int64_t bpl, Bytes data, Decode decode, GrayColor& out) {
  std::int64_t off = rowStart(y, bpl, x);
  if (!inside(off, off, data.size())) return false;
  out.Y = static_cast<std::uint8_t>(decoded(data[at(off)], 8, decode, 0, 1));
  return true;
}

bool readGray16(int x, int y, std::int64_t bpl, Bytes data, Decode decode, Gray16Color& out) {
  // x is widened before it is doubled, because 2 * x could overflow an int.
  std::int64_t off = rowStart(y, bpl, 2 * static_cast<std::int64_t>(x));
  if (!inside(off, off + 1, data.size())) return false;
  // Samples are stored high byte first: bytes 0x12 0x34 read as 0x1234. The writers of Gray16 and
  // NRGBA64 keep the same order.
  std::uint32_t v = static_cast<std::uint32_t>(data[at(off)]) << 8 | data[at(off + 1)];
  out.Y = static_cast<std::uint16_t>(decoded(v, 16, decode, 0, 1));
  return true;
}

// A pixel is three 4-bit samples, so two pixels share three bytes. Pixels 0, 1, 2 and 3 start in
// bytes 0, 1, 3 and 4, the even ones in the high half of the byte and the odd ones in the low
// half.
std::int64_t nrgba16Offset(int x, int y, std::int64_t bpl) {
  return rowStart(y, bpl, (3 * static_cast<std::int64_t>(x)) >> 1);
}
// The alpha plane has its own row length, one 4-bit sample per pixel with rows padded to whole
// bytes. A width of 5 gives 3 bytes per row. MakeAlpha allocates this same layout when
// BitsPerComponent is 4.
std::int64_t nrgba16AlphaOffset(int x, int y, int width) {
  return rowStart(y, BytesPerLine(width, 4, 1), x >> 1);
}

bool readNRGBA16(int x, int y, int width, std::int64_t bpl, Bytes data, Bytes alpha, Decode decode,
                 NRGBAColor& out) {
  std::int64_t o = nrgba16Offset(x, y, bpl);
  // Twelve bits touch two bytes whether x is even or odd, so both must be present.
  if (!inside(o, o + 1, data.size())) return false;
  std::uint32_t b0 = data[at(o)], b1 = data[at(o + 1)];
  std::uint32_t r, g, b;
  if ((x & 1) == 0) {
    r = b0 >> 4, g = b0 & 0xf, b = b1 >> 4;
  } else {
    r = b0 & 0xf, g = b1 >> 4, b = b1 & 0xf;
  }
  // Decode is applied to the 4-bit sample, before the scaling by 17 that takes 15 to 255. Alpha
  // below is scaled alike but does not go through Decode.
  auto channel = [&](std::uint32_t v, std::size_t k) { return static_cast<std::uint8_t>(decoded(v, 4, decode, k, 3) * 17); };
  out = {channel(r, 0), channel(g, 1), channel(b, 2), 255};
  std::int64_t ao = nrgba16AlphaOffset(x, y, width);
  // Without an alpha plane, or past its end, the pixel keeps the opaque 255 set above; a short
  // alpha plane is not an error.
  if (!alpha.empty() && inside(ao, ao, alpha.size())) {
    std::uint32_t a = (x & 1) == 0 ? alpha[at(ao)] >> 4 : alpha[at(ao)] & 0xf;
    out.A = static_cast<std::uint8_t>(a * 17);
  }
  return true;
}

bool readNRGBA32(int x, int y, int width, Bytes data, Bytes alpha, Decode decode, NRGBAColor& out) {
  // The pixel's index is also its alpha offset, as alpha holds one byte per pixel with no row
  // padding. The colour offset is three times that.
  std::int64_t i = pixelOffset(x, y, width, 1);
  std::int64_t off = pixelOffset(x, y, width, 3);
  if (!inside(off, off + 2, data.size())) return false;
  auto channel = [&](std::size_t k) {
    return static_cast<std::uint8_t>(decoded(data[at(off) + k], 8, decode, k, 3));
  };
  out = {channel(0), channel(1), channel(2), 255};
  if (inside(i, i, alpha.size())) out.A = alpha[at(i)];
  return true;
}

bool readNRGBA64(int x, int y, int width, Bytes data, Bytes alpha, Decode decode, NRGBA64Color& out) {
  std::int64_t off = pixelOffset(x, y, width, 6);
  // Alpha has two bytes per pixel, high byte first, addressed by width like the colour plane.
  std::int64_t a = pixelOffset(x, y, width, 2);
  if (!inside(off, off + 5, data.size())) return false;
  auto channel = [&](std::size_t k) {
    std::uint32_t v = static_cast<std::uint32_t>(data[at(off) + 2 * k]) << 8 | data[at(off) + 2 * k + 1];
    return static_cast<std::uint16_t>(decoded(v, 16, decode, k, 3));
  };
  out = {channel(0), channel(1), channel(2), 0xffff};
  if (inside(a, a + 1, alpha.size())) {
    out.A = static_cast<std::uint16_t>(alpha[at(a)] << 8 | alpha[at(a + 1)]);
  }
  return true;
}

// There is no alpha in this kind, and Decode must hold four pairs, in the order C, M, Y, K, to
// take effect.
bool readCMYK(int x, int y, int width, Bytes data, Decode decode, CMYKColor& out) {
  std::int64_t off = pixelOffset(x, y, width, 4);
  if (!inside(off, off + 3, data.size())) return false;
  auto channel = [&](std::size_t k) {
    return static_cast<std::uint8_t>(decoded(data[at(off) + k], 8, decode, k, 4));
  };
  out = {channel(0), channel(1), channel(2), channel(3)};
  return true;
}

// Turns a reader's false into the coordinate error. This fits because the readers return false for
// one reason only, a pixel that does not lie wholly inside its plane.
template <typename Rec, typename Read>
common::Result<Rec> readOrError(int x, int y, Read read) {
  Rec out{};
  if (!read(out)) return outOfRange(x, y);
  return out;
}

// Number of set bits for each byte value, such as 4 for 0xF0, so that Monochrome::Histogram
// handles eight pixels with one lookup.
const std::array<std::uint8_t, 256> kBitCounts = [] {
  std::array<std::uint8_t, 256> t{};
  for (int i = 0; i < 256; ++i) t[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(__builtin_popcount(i));
  return t;
}();

// One count per pixel of Width x Height at its 8-bit gray.
HistogramCounts perPixel(const ImageBase& b, const Gray& gray) {
  // Going through GrayAt applies Decode and leaves out row padding. A pixel beyond a short plane
  // reads as 0 and is counted there, so the counts add up to Width x Height.
  HistogramCounts h{};
  for (int y = 0; y < b.Height; ++y) {
    for (int x = 0; x < b.Width; ++x) ++h[gray.GrayAt(x, y).Y];
  }
  return h;
}

}  // namespace

// Rounds a row up to whole bytes: 10 pixels of 3 components at 1 bit are 30 bits, hence 4 bytes. A
// product that overflows does not fail but saturates, so callers must still check the size they
// derive from it.
std::int64_t BytesPerLine(int width, int bitsPerComponent, int colorComponents) {
  std::int64_t bits = 0;
  auto wb = common::CheckedMul<std::int64_t>(width, bitsPerComponent);
  auto wbc = wb ? common::CheckedMul<std::int64_t>(*wb, colorComponents) : std::nullopt;
  if (!wbc) {
    // The sign the true product would have had: negative when an odd number of factors is
    // negative.
    bool negative = ((width < 0) != (bitsPerComponent < 0)) != (colorComponents < 0);
    return negative ? INT64_MIN >> 3 : INT64_MAX >> 3;
  }
  bits = *wbc;
  // The test comes first because adding 7 to a count this close to the maximum would overflow.
  return bits > INT64_MAX - 7 ? INT64_MAX >> 3 : (bits + 7) >> 3;
}

// Compares whole bytes whatever the sample size: 255 stands for two opaque 4-bit samples, one
// 8-bit sample or half of a 16-bit one. An empty plane gives false.
bool ImageBase::HasAlpha() const {
  for (std::uint8_t a : Alpha) {
    if (a != 255) return true;
  }
  return false;
}

// Replaces any alpha plane with one of zeros, so every pixel is fully transparent until alpha is
// written. On an error the old plane stays as it was.
common::Status ImageBase::MakeAlpha() {
  // The qualification is needed: inside the class the plain name means the member, which is the
  // row length of the colour plane.
  std::int64_t bpl = imageutil::BytesPerLine(Width, BitsPerComponent, 1);
  auto size = common::CheckedMul<std::int64_t>(bpl, Height);
  // Width is tested by itself because rounding can hide its sign: -1 pixel of 4 bits gives (-4 +
  // 7) >> 3, which is 0. The size cap is checked before anything is allocated.
  if (Width < 0 || Height < 0 || bpl < 0 || !size ||
      static_cast<std::uint64_t>(*size) > common::limits::kMaxDecodedStream) {
    return errInvalidImage;
  }
  Alpha.assign(static_cast<std::size_t>(*size), 0);
  return common::Ok();
}

// Given data is taken over without comparing its length with the dimensions; Validate makes that
// check. Only a missing data argument allocates a zeroed plane, and an empty vector counts as
// given.
common::Result<ImageBase> NewImageBase(int width, int height, int bitsPerComponent, int colorComponents,
                                       std::optional<std::vector<std::uint8_t>> data, std::vector<std::uint8_t> alpha,
                                       std::vector<double> decode) {
  if (width < 0 || height < 0 || bitsPerComponent < 0 || colorComponents < 0) return errInvalidImage;
  ImageBase b;
  b.Width = width;
  b.Height = height;
  b.BitsPerComponent = bitsPerComponent;
  b.ColorComponents = colorComponents;
  b.BytesPerLine = BytesPerLine(width, bitsPerComponent, colorComponents);
  auto size = common::CheckedMul<std::int64_t>(b.BytesPerLine, height);
  if (!size) return errInvalidImage;
  if (data) {
    b.Data = std::move(*data);
  } else {
    // The product of two ints fits in 64 bits, so only the multiplication by the components needs
    // checking. The sample cap is separate from the byte cap because at 1 bit one byte holds eight
    // samples.
    auto samples = common::CheckedMul<std::int64_t>(static_cast<std::int64_t>(width) * height, colorComponents);
    if (static_cast<std::uint64_t>(*size) > common::limits::kMaxDecodedStream || !samples ||
        static_cast<std::uint64_t>(*samples) > common::limits::kMaxImageSamples) {
      return errInvalidImage;
    }
    b.Data.assign(static_cast<std::size_t>(*size), 0);
  }
  b.Alpha = std::move(alpha);
  b.Decode = std::move(decode);
  return b;
}

common::Result<std::unique_ptr<Image>> NewImage(int width, int height, int bitsPerComponent, int colorComponents,
                                                std::optional<std::vector<std::uint8_t>> data,
                                                std::vector<std::uint8_t> alpha, std::vector<double> decode) {
  // Components times 100 plus bits, so three components of 4 bits give 304. The first switch
  // refuses other codes before a plane is allocated, and the second builds the matching class.
  int kind = colorComponents * 100 + bitsPerComponent;
  switch (kind) {
    case 101: case 102: case 104: case 108: case 116:
    case 304: case 308: case 316:
    case 408:
      break;
    default:
      return errInvalidImage;
  }
  ImageBase b = TRY(NewImageBase(width, height, bitsPerComponent, colorComponents, std::move(data), std::move(alpha),
                                 std::move(decode)));
  switch (kind) {
    case 101: return std::unique_ptr<Image>(std::make_unique<Monochrome>(std::move(b), 15));
    case 102: return std::unique_ptr<Image>(std::make_unique<Gray2>(std::move(b)));
    case 104: return std::unique_ptr<Image>(std::make_unique<Gray4>(std::move(b)));
    case 108: return std::unique_ptr<Image>(std::make_unique<Gray8>(std::move(b)));
    case 116: return std::unique_ptr<Image>(std::make_unique<Gray16>(std::move(b)));
    case 304: return std::unique_ptr<Image>(std::make_unique<NRGBA16>(std::move(b)));
    case 308: return std::unique_ptr<Image>(std::make_unique<NRGBA32>(std::move(b)));
    case 316: return std::unique_ptr<Image>(std::make_unique<NRGBA64>(std::move(b)));
    // Only 408 can arrive here, as the first switch has already returned for every code not
    // listed.
    default: return std::unique_ptr<Image>(std::make_unique<CMYK32>(std::move(b)));
  }
}

common::Status Image::Validate() const {
  auto size = common::CheckedMul<std::int64_t>(base_.BytesPerLine, base_.Height);
  // The sign is tested before the cast, which would turn a negative size into a huge one. Data may
  // be longer than the rows need but not shorter; the alpha plane is not looked at.
  if (!size || *size < 0 || static_cast<std::uint64_t>(*size) > base_.Data.size()) return errInvalidImage;
  return common::Ok();
}

// The free ColorAt functions read raw planes without an image object. The ColorAt members pass
// their own fields to them, so both report a bad coordinate as the same error.
common::Result<GrayColor> ColorAtGray1BPC(int x, int y, std::int64_t bpl, Bytes data, Decode decode) {
  return readOrError<GrayColor>(x, y, [&](GrayColor& o) { return readPackedGray(x, y, bpl, data, decode, 1, o); });
}
common::Result<GrayColor> ColorAtGray2BPC(int x, int y, std::int64_t bpl, Bytes data, Decode decode) {
  return readOrError<GrayColor>(x, y, [&](GrayColor& o) { return readPackedGray(x, y, bpl, data, decode, 2, o); });
}
common::Result<GrayColor> ColorAtGray4BPC(int x, int y, std::int64_t bpl, Bytes data, Decode decode) {
  return readOrError<GrayColor>(x, y, [&](GrayColor& o) { return readPackedGray(x, y, bpl, data, decode, 4, o); });
}
common::Result<GrayColor> ColorAtGray8BPC(int x, int y, std::int64_t bpl, Bytes data, Decode decode) {
  return readOrError<GrayColor>(x, y, [&](GrayColor& o) { return readGray8(x, y, bpl, data, decode, o); });
}
common::Result<Gray16Color> ColorAtGray16BPC(int x, int y, std::int64_t bpl, Bytes data, Decode decode) {
  return readOrError<Gray16Color>(x, y, [&](Gray16Color& o) { return readGray16(x, y, bpl, data, decode, o); });
}
// Takes both lengths because the planes differ: bpl locates the colour row, while width gives the
// row length of the alpha plane.
common::Result<NRGBAColor> ColorAtNRGBA16(int x, int y, int width, std::int64_t bpl, Bytes data, Bytes alpha,
                                          Decode decode) {
  return readOrError<NRGBAColor>(
      x, y, [&](NRGBAColor& o) { return readNRGBA16(x, y, width, bpl, data, alpha, decode, o); });
}
common::Result<NRGBAColor> ColorAtNRGBA32(int x, int y, int width, Bytes data, Bytes alpha, Decode decode) {
  return readOrError<NRGBAColor>(x, y,
                                 [&](NRGBAColor& o) { return readNRGBA32(x, y, width, data, alpha, decode, o); });
}
common::Result<NRGBA64Color> ColorAtNRGBA64(int x, int y, int width, Bytes data, Bytes alpha, Decode decode) {
  return readOrError<NRGBA64Color>(
      x, y, [&](NRGBA64Color& o) { return readNRGBA64(x, y, width, data, alpha, decode, o); });
}
common::Result<CMYKColor> ColorAtCMYK(int x, int y, int width, Bytes data, Decode decode) {
  return readOrError<CMYKColor>(x, y, [&](CMYKColor& o) { return readCMYK(x, y, width, data, decode, o); });
}

// Monochrome.

common::Result<Color> Monochrome::ColorAt(int x, int y) const {
  return Color(TRY(ColorAtGray1BPC(x, y, base_.BytesPerLine, base_.Data, base_.Decode)));
}
// Unlike ColorAt, this cannot report a bad coordinate: it returns black, the same value as a real
// black pixel.
GrayColor Monochrome::GrayAt(int x, int y) const {
  GrayColor g{0};
  readPackedGray(x, y, base_.BytesPerLine, base_.Data, base_.Decode, 1, g);
  return g;
}
void Monochrome::Set(int x, int y, const Color& c) {
  packed p = packedAt(x, y, base_.BytesPerLine, 1);
  if (!inside(p.off, p.off, base_.Data.size())) return;
  // The colour model makes the choice between black and white, so any gray left above zero sets
  // the bit. The stored bit is the raw sample; Decode acts only on reading.
  writePacked(base_.Data, p, 1, ToGray(ColorModel().Convert(c)).Y != 0 ? 1 : 0);
}
void Monochrome::SetGray(int x, int y, GrayColor g) {
  packed p = packedAt(x, y, base_.BytesPerLine, 1);
  if (!inside(p.off, p.off, base_.Data.size())) return;
  // The comparison is strict, so a gray equal to ModelThreshold clears the bit.
  writePacked(base_.Data, p, 1, g.Y > ModelThreshold ? 1 : 0);
}
HistogramCounts Monochrome::Histogram() const {
  HistogramCounts h{};
  for (std::uint8_t b : base_.Data) h[255] += kBitCounts[b];
  return h;
}
// Detects rows that follow each other without starting on a new byte. At 10 x 4 that is 40 bits in
// 5 bytes, where padded rows would take 8. For widths that are multiples of 8 the two layouts are
// the same, so there is nothing to convert.
bool Monochrome::IsUnpadded() const {
  if (base_.Width % 8 == 0 || base_.Width < 0 || base_.Height < 0) return false;
  std::int64_t bits = static_cast<std::int64_t>(base_.Width) * base_.Height;
  return static_cast<std::int64_t>(base_.Data.size()) == (bits + 7) / 8;
}
void Monochrome::AddPadding() {
  if (!IsUnpadded()) return;
  std::vector<std::uint8_t> padded(static_cast<std::size_t>(base_.BytesPerLine * base_.Height), 0);
  // Runs on across rows, while the target position starts again at a byte for each row. At width
  // 10, pixel (0, 1) is source bit 10, in byte 1, and moves to the top bit of byte 2.
  std::int64_t bit = 0;
  for (int y = 0; y < base_.Height; ++y) {
    for (int x = 0; x < base_.Width; ++x, ++bit) {
      // Only set bits are copied; the new plane starts at zero, which also leaves the padding bits
      // zero.
      if ((base_.Data[static_cast<std::size_t>(bit >> 3)] >> (7 - (bit & 7))) & 1) {
        padded[static_cast<std::size_t>(rowStart(y, base_.BytesPerLine, x >> 3))] |=
            static_cast<std::uint8_t>(0x80 >> (x & 7));
      }
    }
  }
  base_.Data = std::move(padded);
}
void Monochrome::InverseData() {
  // Works on whole bytes, so the padding bits at the row ends flip too.
  for (std::uint8_t& b : base_.Data) b = static_cast<std::uint8_t>(~b);
}
// Moves an inverting Decode of exactly 1, 0 into the data itself. Clearing Decode afterwards is
// essential, or readers would invert the pixels a second time; it also makes a repeated call do
// nothing. Other arrays stay in force.
void Monochrome::ResolveDecode() {
  if (base_.Decode.size() == 2 && base_.Decode[0] == 1 && base_.Decode[1] == 0) {
    InverseData();
    base_.Decode.clear();
  }
}

// Gray2 and Gray4.

common::Result<Color> Gray2::ColorAt(int x, int y) const {
  return Color(TRY(ColorAtGray2BPC(x, y, base_.BytesPerLine, base_.Data, base_.Decode)));
}
GrayColor Gray2::GrayAt(int x, int y) const {
  GrayColor g{0};
  readPackedGray(x, y, base_.BytesPerLine, base_.Data, base_.Decode, 2, g);
  return g;
}
void Gray2::Set(int x, int y, const Color& c) {
  packed p = packedAt(x, y, base_.BytesPerLine, 2);
  // Width and Height are tested besides the plane, because padding bits and surplus bytes lie
  // inside the plane but outside the image.
  if (x >= base_.Width || y >= base_.Height || !inside(p.off, p.off, base_.Data.size())) return;
  // Dividing by 64 maps 0, 85, 170 and 255 to the samples 0 to 3, which readPackedGray scales back
  // to the same grays.
  writePacked(base_.Data, p, 2, ToGray(Gray2Model.Convert(c)).Y / 64u);
}
void Gray2::SetGray(int x, int y, GrayColor g) {
  packed p = packedAt(x, y, base_.BytesPerLine, 2);
  if (!inside(p.off, p.off, base_.Data.size())) return;
  writePacked(base_.Data, p, 2, g.Y / 64u);
}
HistogramCounts Gray2::Histogram() const { return perPixel(base_, *this); }

common::Result<Color> Gray4::ColorAt(int x, int y) const {
  return Color(TRY(ColorAtGray4BPC(x, y, base_.BytesPerLine, base_.Data, base_.Decode)));
}
GrayColor Gray4::GrayAt(int x, int y) const {
  GrayColor g{0};
  readPackedGray(x, y, base_.BytesPerLine, base_.Data, base_.Decode, 4, g);
  return g;
}
void Gray4::Set(int x, int y, const Color& c) { SetGray(x, y, ToGray(Gray4Model.Convert(c))); }
void Gray4::SetGray(int x, int y, GrayColor g) {
  packed p = packedAt(x, y, base_.BytesPerLine, 4);
  if (x >= base_.Width || y >= base_.Height || !inside(p.off, p.off, base_.Data.size())) return;
  // Keeps the upper four bits: a gray of 200 is stored as 12 and, without Decode, reads back as
  // 204.
  writePacked(base_.Data, p, 4, g.Y / 16u);
}
HistogramCounts Gray4::Histogram() const { return perPixel(base_, *this); }

// Gray8 and Gray16.

common::Result<Color> Gray8::ColorAt(int x, int y) const {
  return Color(TRY(ColorAtGray8BPC(x, y, base_.BytesPerLine, base_.Data, base_.Decode)));
}
GrayColor Gray8::GrayAt(int x, int y) const {
  GrayColor g{0};
  readGray8(x, y, base_.BytesPerLine, base_.Data, base_.Decode, g);
  return g;
}
void Gray8::Set(int x, int y, const Color& c) { SetGray(x, y, ToGray(c)); }
void Gray8::SetGray(int x, int y, GrayColor g) {
  std::int64_t off = rowStart(y, base_.BytesPerLine, x);
  if (inside(off, off, base_.Data.size())) base_.Data[at(off)] = g.Y;
}
// Counts the stored bytes in one pass without calling GrayAt, so the grays are those before Decode
// and the total is the size of Data.
HistogramCounts Gray8::Histogram() const {
  HistogramCounts h{};
  for (std::uint8_t b : base_.Data) ++h[b];
  return h;
}

common::Result<Color> Gray16::ColorAt(int x, int y) const {
  return Color(TRY(ColorAtGray16BPC(x, y, base_.BytesPerLine, base_.Data, base_.Decode)));
}
// Keeps all 16 bits, where GrayAt keeps the high byte. A coordinate outside the plane gives 0 and
// no error.
Color Gray16::At(int x, int y) const {
  Gray16Color g{0};
  readGray16(x, y, base_.BytesPerLine, base_.Data, base_.Decode, g);
  return g;
}
GrayColor Gray16::GrayAt(int x, int y) const {
  Gray16Color g{0};
  readGray16(x, y, base_.BytesPerLine, base_.Data, base_.Decode, g);
  // Drops the low byte, so 0x1234 becomes 0x12 without rounding.
  return GrayColor{static_cast<std::uint8_t>(g.Y >> 8)};
}
void Gray16::Set(int x, int y, const Color& c) {
  std::int64_t off = rowStart(y, base_.BytesPerLine, 2 * static_cast<std::int64_t>(x));
  if (!inside(off, off + 1, base_.Data.size())) return;
  std::uint16_t v = ToGray16(c).Y;
  base_.Data[at(off)] = static_cast<std::uint8_t>(v >> 8);
  base_.Data[at(off + 1)] = static_cast<std::uint8_t>(v);
}
void Gray16::SetGray(int x, int y, GrayColor g) {
  std::int64_t off = rowStart(y, base_.BytesPerLine, 2 * static_cast<std::int64_t>(x));
  if (!inside(off, off + 1, base_.Data.size())) return;
  // The same byte goes into both halves, so 255 becomes 0xFFFF and not 0xFF00. GrayAt then gets
  // the written gray back when no Decode applies.
  base_.Data[at(off)] = g.Y;
  base_.Data[at(off + 1)] = g.Y;
}
HistogramCounts Gray16::Histogram() const { return perPixel(base_, *this); }

// NRGBA16.

common::Result<Color> NRGBA16::ColorAt(int x, int y) const {
  return Color(TRY(ColorAtNRGBA16(x, y, base_.Width, base_.BytesPerLine, base_.Data, base_.Alpha, base_.Decode)));
}
NRGBAColor NRGBA16::NRGBAAt(int x, int y) const {
  NRGBAColor c{0, 0, 0, 0};
  // A pixel outside the plane is fully transparent, whereas a pixel inside an image without alpha
  // is opaque.
  if (!readNRGBA16(x, y, base_.Width, base_.BytesPerLine, base_.Data, base_.Alpha, base_.Decode, c)) return {0, 0, 0, 0};
  return c;
}
void NRGBA16::Set(int x, int y, const Color& c) { SetNRGBA(x, y, ToNRGBA(NRGBA16Model.Convert(c))); }
void NRGBA16::SetNRGBA(int x, int y, NRGBAColor c) {
  std::int64_t o = nrgba16Offset(x, y, base_.BytesPerLine);
  if (!inside(o, o + 1, base_.Data.size())) return;
  std::uint8_t r = c.R >> 4, g = c.G >> 4, b = c.B >> 4;
  std::uint8_t& b0 = base_.Data[at(o)];
  std::uint8_t& b1 = base_.Data[at(o + 1)];
  // Each pixel shares one byte with its neighbour, whose half must survive. An even pixel keeps
  // the low half of b1, the red of the next pixel; an odd one keeps the high half of b0, the blue
  // of the previous one. Writing 0xAB, 0xCD, 0xEF at x = 0 makes b0 0xAC and the high half of b1
  // 0xE.
  if ((x & 1) == 0) {
    b0 = static_cast<std::uint8_t>(r << 4 | g);
    b1 = static_cast<std::uint8_t>(b << 4 | (b1 & 0x0f));
  } else {
    b0 = static_cast<std::uint8_t>((b0 & 0xf0) | r);
    b1 = static_cast<std::uint8_t>(g << 4 | b);
  }
  std::int64_t ao = nrgba16AlphaOffset(x, y, base_.Width);
  // Alpha is stored only where a plane exists; with none, c.A is dropped. MakeAlpha has to run
  // first if it should be kept.
  if (!base_.Alpha.empty() && inside(ao, ao, base_.Alpha.size())) {
    std::uint8_t& a = base_.Alpha[at(ao)];
    std::uint8_t a4 = c.A >> 4;
    a = (x & 1) == 0 ? static_cast<std::uint8_t>(a4 << 4 | (a & 0x0f)) : static_cast<std::uint8_t>((a & 0xf0) | a4);
  }
}

// NRGBA32 and NRGBA64.

common::Result<Color> NRGBA32::ColorAt(int x, int y) const {
  return Color(TRY(ColorAtNRGBA32(x, y, base_.Width, base_.Data, base_.Alpha, base_.Decode)));
}
NRGBAColor NRGBA32::NRGBAAt(int x, int y) const {
  NRGBAColor c{0, 0, 0, 0};
  if (!readNRGBA32(x, y, base_.Width, base_.Data, base_.Alpha, base_.Decode, c)) return {0, 0, 0, 0};
  return c;
}
void NRGBA32::Set(int x, int y, const Color& c) { SetNRGBA(x, y, ToNRGBA(c)); }
void NRGBA32::SetNRGBA(int x, int y, NRGBAColor c) {
  std::int64_t i = pixelOffset(x, y, base_.Width, 1);
  std::int64_t off = pixelOffset(x, y, base_.Width, 3);
  // All three bytes are checked before the first write, so a pixel is never written in part.
  if (!inside(off, off + 2, base_.Data.size())) return;
  base_.Data[at(off)] = c.R;
  base_.Data[at(off + 1)] = c.G;
  base_.Data[at(off + 2)] = c.B;
  if (inside(i, i, base_.Alpha.size())) base_.Alpha[at(i)] = c.A;
}

common::Result<Color> NRGBA64::ColorAt(int x, int y) const {
  return Color(TRY(ColorAtNRGBA64(x, y, base_.Width, base_.Data, base_.Alpha, base_.Decode)));
}
NRGBA64Color NRGBA64::NRGBA64At(int x, int y) const {
  NRGBA64Color c{0, 0, 0, 0};
  if (!readNRGBA64(x, y, base_.Width, base_.Data, base_.Alpha, base_.Decode, c)) return {0, 0, 0, 0};
  return c;
}
void NRGBA64::SetNRGBA64(int x, int y, NRGBA64Color c) {
  std::int64_t off = pixelOffset(x, y, base_.Width, 6);
  if (!inside(off, off + 5, base_.Data.size())) return;
  const std::uint16_t channels[] = {c.R, c.G, c.B};
  // Stores each channel high byte first, at the positions readNRGBA64 reads.
  for (std::size_t k = 0; k < 3; ++k) {
    base_.Data[at(off) + 2 * k] = static_cast<std::uint8_t>(channels[k] >> 8);
    base_.Data[at(off) + 2 * k + 1] = static_cast<std::uint8_t>(channels[k]);
  }
  std::int64_t a = pixelOffset(x, y, base_.Width, 2);
  // Colour is already written at this point; a missing or short alpha plane loses only the alpha
  // value.
  if (inside(a, a + 1, base_.Alpha.size())) {
    base_.Alpha[at(a)] = static_cast<std::uint8_t>(c.A >> 8);
    base_.Alpha[at(a + 1)] = static_cast<std::uint8_t>(c.A);
  }
}

// CMYK32.

common::Result<Color> CMYK32::ColorAt(int x, int y) const {
  return Color(TRY(ColorAtCMYK(x, y, base_.Width, base_.Data, base_.Decode)));
}
// Outside the plane all four components are 0. In CMYK that means no ink, so it stands for white,
// unlike the black that the gray kinds return.
CMYKColor CMYK32::CMYKAt(int x, int y) const {
  CMYKColor c{0, 0, 0, 0};
  if (!readCMYK(x, y, base_.Width, base_.Data, base_.Decode, c)) return {0, 0, 0, 0};
  return c;
}
void CMYK32::SetCMYK(int x, int y, CMYKColor c) {
  std::int64_t off = pixelOffset(x, y, base_.Width, 4);
  // One test of the first and fourth byte covers the whole pixel; outside the plane the call does
  // nothing.
  if (!inside(off, off + 3, base_.Data.size())) return;
  base_.Data[at(off)] = c.C;
  base_.Data[at(off + 1)] = c.M;
  base_.Data[at(off + 2)] = c.Y;
  base_.Data[at(off + 3)] = c.K;
}

}  // namespace paglex::internal::imageutil
