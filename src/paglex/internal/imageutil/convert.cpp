// The nine converters. Each picks the first typed access the source offers
// (looked up once), then visits the pixels column by column from (0, 0) to
// the bottom-right corner of the source's bounds.
#include "paglex/internal/imageutil/convert.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "common/limits.h"

namespace paglex::internal::imageutil {
namespace {

using ImageResult = common::Result<std::shared_ptr<Image>>;

// 8-bit gray from premultiplied 16-bit channels.
std::uint8_t luma16(RGBA64Value v) {
  return static_cast<std::uint8_t>((19595ull * v.R + 38470ull * v.G + 7471ull * v.B + (1u << 15)) >> 24);
}
// 8-bit gray from 8-bit channels.
std::uint8_t luma8(std::uint32_t r, std::uint32_t g, std::uint32_t b) {
  // The weights add up to 65536, so the shift by 16 brings the sum back to 8 bits and white stays
  // 255.
  return static_cast<std::uint8_t>((19595u * r + 38470u * g + 7471u * b + (1u << 7)) >> 16);
}

NRGBAColor unpremultiply(RGBAColor c) {
  // Zero alpha would divide by zero below, and an opaque colour needs no change.
  if (c.A == 0) return {0, 0, 0, 0};
  if (c.A == 255) return {c.R, c.G, c.B, 255};
  auto channel = [&](std::uint32_t v) {
    // Works on channels widened to 16 bits and keeps the top byte of the quotient. Channel 64 at
    // alpha 128 gives 32767 and so 127. The largest product, 255 * 257 * 65535, just fits 32 bits.
    return static_cast<std::uint8_t>((v * 257u * 65535u / (c.A * 257u)) >> 8);
  };
  return {channel(c.R), channel(c.G), channel(c.B), c.A};
}

// Calls fn down each column in turn, and not at all when w or h is zero or negative. The
// converters pass the Max corner of the source's bounds, so a source that starts at (2, 3) is
// still visited from (0, 0) and its pixels keep their coordinates in the target.
template <typename Fn>
void eachPixel(int w, int h, Fn fn) {
  for (int x = 0; x < w; ++x) {
    for (int y = 0; y < h; ++y) fn(x, y);
  }
}

// Gives a copy when the source already is of the target kind, or null to tell the caller to
// convert.
template <typename Kind>
std::shared_ptr<Image> copyIfKind(const RasterImage& src) {
  if (const auto* same = dynamic_cast<const Kind*>(&src)) return std::shared_ptr<Image>(same->Copy());
  return nullptr;
}

// Makes the image to be filled, with an optional alpha plane that is moved into it. Sole ownership
// passes to a shared_ptr, the form in which the converters return their result.
common::Result<std::shared_ptr<Image>> makeTarget(int w, int h, int bits, int components,
                                                  std::vector<std::uint8_t> alpha = {}) {
  std::unique_ptr<Image> target = TRY(NewImage(w, h, bits, components, std::nullopt, std::move(alpha)));
  return std::shared_ptr<Image>(std::move(target));
}

template <typename Kind>
ImageResult toGray(const std::shared_ptr<RasterImage>& src, int bits) {
  if (auto copy = copyIfKind<Kind>(*src)) return copy;
  Rectangle r = src->Bounds();
  std::shared_ptr<Image> target = TRY(makeTarget(r.Max.X, r.Max.Y, bits, 1));
  // The reference cast throws std::bad_cast if the image made for these bits is not a Kind, so
  // each converter must pass a matching pair.
  auto& out = dynamic_cast<Kind&>(*target);
  if (const auto* g = dynamic_cast<const Gray*>(src.get())) {
    eachPixel(r.Max.X, r.Max.Y, [&](int x, int y) { out.SetGray(x, y, g->GrayAt(x, y)); });
  } else if (const auto* n = dynamic_cast<const NRGBA*>(src.get())) {
    // Goes through the premultiplied channels, so transparency darkens the gray: white at alpha
    // 128 gives 128.
    eachPixel(r.Max.X, r.Max.Y, [&](int x, int y) { out.SetGray(x, y, {luma16(n->NRGBAAt(x, y).RGBA())}); });
  } else if (const auto* k = dynamic_cast<const CMYK*>(src.get())) {
    eachPixel(r.Max.X, r.Max.Y, [&](int x, int y) {
      CMYKColor c = k->CMYKAt(x, y);
      NRGBAColor rgb = CMYKToRGB(c.C, c.M, c.Y, c.K);
      // CMYKToRGB gives opaque 8-bit channels, so there is no alpha to take into account.
      out.SetGray(x, y, {luma8(rgb.R, rgb.G, rgb.B)});
    });
  } else if (const auto* p = dynamic_cast<const RGBA*>(src.get())) {
    eachPixel(r.Max.X, r.Max.Y, [&](int x, int y) {
      RGBAColor c = p->RGBAAt(x, y);
      // These channels already carry their alpha, so they are weighed directly.
      out.SetGray(x, y, {luma8(c.R, c.G, c.B)});
    });
  } else {
    // Without typed access each pixel travels as a Color record, and the target's Set does the
    // conversion.
    eachPixel(r.Max.X, r.Max.Y, [&](int x, int y) { out.Set(x, y, src->At(x, y)); });
  }
  return target;
}

bool paletteNeedsAlpha(const PlainPaletted& p) {
  for (const Color& c : p.Palette) {
    RGBA64Value v = RGBAOf(c);
    if (v.R == 0 && v.G == 0 && v.B == 0 && v.A != 0) return true;
  }
  return false;
}

// A zero alpha plane of bytesPerSample x w x h bytes for sources that may
// carry alpha but have no plane of their own; empty otherwise.
common::Result<std::vector<std::uint8_t>> planAlpha(const RasterImage& src, int w, int h, int bytesPerSample) {
  // Such a source is left to takeSourceAlpha, so a target gets its plane from one of the two and
  // not from both.
  if (dynamic_cast<const SMasker*>(&src) != nullptr) return std::vector<std::uint8_t>{};
  bool plan = dynamic_cast<const NRGBA*>(&src) != nullptr || dynamic_cast<const RGBA*>(&src) != nullptr ||
              dynamic_cast<const nrgba64*>(&src) != nullptr || dynamic_cast<const PlainRGBA64*>(&src) != nullptr ||
              dynamic_cast<const PlainNYCbCrA*>(&src) != nullptr;
  if (const auto* p = dynamic_cast<const PlainPaletted*>(&src)) plan = paletteNeedsAlpha(*p);
  // An empty vector means that no plane is planned; the callers test for just that.
  if (!plan || w <= 0 || h <= 0) return std::vector<std::uint8_t>{};
  // The target is made with the same size just after; check before allocating.
  std::uint64_t size = static_cast<std::uint64_t>(bytesPerSample) * static_cast<std::uint64_t>(w) *
                       static_cast<std::uint64_t>(h);
  // The product is formed in 64 bits, where even 2 * (2^31 - 1)^2 fits, so it cannot wrap before
  // this test. A 1000 x 500 image at 2 bytes per sample needs 1000000 bytes.
  if (size > common::limits::kMaxDecodedStream) return errInvalidImage;
  return std::vector<std::uint8_t>(static_cast<std::size_t>(size), 0);
}

const char* kindName(const Image& img) {
  if (dynamic_cast<const Monochrome*>(&img)) return "Monochrome";
  if (dynamic_cast<const Gray2*>(&img)) return "Gray2";
  if (dynamic_cast<const Gray4*>(&img)) return "Gray4";
  if (dynamic_cast<const Gray8*>(&img)) return "Gray8";
  if (dynamic_cast<const Gray16*>(&img)) return "Gray16";
  if (dynamic_cast<const NRGBA16*>(&img)) return "NRGBA16";
  if (dynamic_cast<const CMYK32*>(&img)) return "CMYK32";
  // NRGBA32 and NRGBA64 have no name here because dropOpaqueAlpha asks only after ruling both out.
  return "<other>";
}

// Empties an all-opaque alpha plane of the target.
common::Status dropOpaqueAlpha(Image& img) {
  if (dynamic_cast<NRGBA32*>(&img) == nullptr && dynamic_cast<NRGBA64*>(&img) == nullptr) {
    return common::Error(std::string("internal error - image should be of type *NRGBA32 or *NRGBA64 but is: ") +
                         kindName(img));
  }
  auto& alpha = img.Base().Alpha;
  // Testing single bytes also works for 16-bit samples, as opaque 0xffff is two bytes of 255. One
  // lower byte anywhere keeps the whole plane.
  if (std::all_of(alpha.begin(), alpha.end(), [](std::uint8_t a) { return a == 255; })) alpha.clear();
  return common::Ok();
}

// When the source has an alpha plane that is not all opaque, the target
// gets one too.
common::Status takeSourceAlpha(const RasterImage& src, Image& target) {
  const auto* masker = dynamic_cast<const SMasker*>(&src);
  if (masker != nullptr && masker->HasAlpha()) return target.MakeAlpha();
  return common::Ok();
}

template <typename Kind>
ImageResult toNRGBA(const std::shared_ptr<RasterImage>& src, int bits) {
  if (auto copy = copyIfKind<Kind>(*src)) return copy;
  Rectangle r = src->Bounds();
  int w = r.Max.X, h = r.Max.Y;
  std::vector<std::uint8_t> planned;
  // The 4-bit target plans no plane, which also keeps it away from dropOpaqueAlpha, where it would
  // be an error.
  if (bits == 8) planned = TRY(planAlpha(*src, w, h, 1));
  // Must be read before the vector is moved into the target.
  bool hasPlan = !planned.empty();
  std::shared_ptr<Image> target = TRY(makeTarget(w, h, bits, 3, std::move(planned)));
  // The plane has to be there before the pixel loops, since they write the alpha along with the
  // colour.
  TRY(takeSourceAlpha(*src, *target));
  auto& out = dynamic_cast<Kind&>(*target);
  if (const auto* g = dynamic_cast<const Gray*>(src.get())) {
    eachPixel(w, h, [&](int x, int y) {
      std::uint8_t v = g->GrayAt(x, y).Y;
      out.SetNRGBA(x, y, {v, v, v, 255});
    });
  } else if (const auto* n = dynamic_cast<const NRGBA*>(src.get())) {
    eachPixel(w, h, [&](int x, int y) { out.SetNRGBA(x, y, n->NRGBAAt(x, y)); });
  } else if (const auto* ycc = dynamic_cast<const PlainNYCbCrA*>(src.get())) {
    eachPixel(w, h, [&](int x, int y) {
      NYCbCrAColor c = ycc->NYCbCrAAt(x, y);
      NRGBAColor rgb = YCbCrToRGB(c.YCbCr.Y, c.YCbCr.Cb, c.YCbCr.Cr);
      // YCbCrToRGB returns alpha 255, so the pixel's own alpha is put back; neither side is
      // premultiplied.
      rgb.A = c.A;
      out.SetNRGBA(x, y, rgb);
    });
  } else if (const auto* k = dynamic_cast<const CMYK*>(src.get())) {
    eachPixel(w, h, [&](int x, int y) {
      CMYKColor c = k->CMYKAt(x, y);
      out.SetNRGBA(x, y, CMYKToRGB(c.C, c.M, c.Y, c.K));
    });
  } else if (const auto* p = dynamic_cast<const RGBA*>(src.get())) {
    // The target stores channels that are not premultiplied, so the alpha is divided out first.
    eachPixel(w, h, [&](int x, int y) { out.SetNRGBA(x, y, unpremultiply(p->RGBAAt(x, y))); });
  } else if (const auto* n64 = dynamic_cast<const nrgba64*>(src.get())) {
    eachPixel(w, h, [&](int x, int y) {
      NRGBA64Color c = n64->NRGBA64At(x, y);
      // Keeps the high byte of each channel without rounding: 0x80ff becomes 0x80.
      out.SetNRGBA(x, y, {static_cast<std::uint8_t>(c.R >> 8), static_cast<std::uint8_t>(c.G >> 8),
                          static_cast<std::uint8_t>(c.B >> 8), static_cast<std::uint8_t>(c.A >> 8)});
    });
  } else {
    eachPixel(w, h, [&](int x, int y) { out.Set(x, y, src->At(x, y)); });
  }
  // Whether all pixels are opaque is known only after the loop. A plane made by takeSourceAlpha is
  // not examined and stays.
  if (hasPlan) TRY(dropOpaqueAlpha(out));
  return target;
}

ImageResult toNRGBA64(const std::shared_ptr<RasterImage>& src) {
  if (auto copy = copyIfKind<NRGBA64>(*src)) return copy;
  Rectangle r = src->Bounds();
  int w = r.Max.X, h = r.Max.Y;
  // Two bytes per sample, to match the 16-bit channels of the target.
  std::vector<std::uint8_t> planned = TRY(planAlpha(*src, w, h, 2));
  bool hasPlan = !planned.empty();
  std::shared_ptr<Image> target = TRY(makeTarget(w, h, 16, 3, std::move(planned)));
  TRY(takeSourceAlpha(*src, *target));
  // No typed access is tried here; each pixel goes through At and Set as a Color record.
  eachPixel(w, h, [&](int x, int y) { target->Set(x, y, src->At(x, y)); });
  if (hasPlan) TRY(dropOpaqueAlpha(*target));
  return target;
}

ImageResult toCMYK(const std::shared_ptr<RasterImage>& src) {
  if (auto copy = copyIfKind<CMYK32>(*src)) return copy;
  Rectangle r = src->Bounds();
  std::shared_ptr<Image> target = TRY(makeTarget(r.Max.X, r.Max.Y, 8, 4));
  auto& out = dynamic_cast<CMYK32&>(*target);
  if (const auto* k = dynamic_cast<const CMYK*>(src.get())) {
    eachPixel(r.Max.X, r.Max.Y, [&](int x, int y) { out.SetCMYK(x, y, k->CMYKAt(x, y)); });
  } else if (const auto* g = dynamic_cast<const Gray*>(src.get())) {
    eachPixel(r.Max.X, r.Max.Y, [&](int x, int y) {
      // Gray becomes black ink alone: 200 gives K = 55 and no coloured ink.
      out.SetCMYK(x, y, {0, 0, 0, static_cast<std::uint8_t>(255 - g->GrayAt(x, y).Y)});
    });
  } else if (const auto* n = dynamic_cast<const NRGBA*>(src.get())) {
    eachPixel(r.Max.X, r.Max.Y, [&](int x, int y) {
      // Premultiplying first means a transparent pixel moves towards black ink; at alpha 0 it
      // becomes K = 255.
      RGBA64Value v = n->NRGBAAt(x, y).RGBA();
      out.SetCMYK(x, y, RGBToCMYK(static_cast<std::uint8_t>(v.R >> 8), static_cast<std::uint8_t>(v.G >> 8),
                                  static_cast<std::uint8_t>(v.B >> 8)));
    });
  } else if (const auto* p = dynamic_cast<const RGBA*>(src.get())) {
    eachPixel(r.Max.X, r.Max.Y, [&](int x, int y) {
      RGBAColor c = p->RGBAAt(x, y);
      out.SetCMYK(x, y, RGBToCMYK(c.R, c.G, c.B));
    });
  } else {
    eachPixel(r.Max.X, r.Max.Y, [&](int x, int y) { out.Set(x, y, src->At(x, y)); });
  }
  return target;
}

ImageResult toMonochrome(const std::shared_ptr<RasterImage>& src) {
  // Returns the source object itself and not a copy, unlike the other converters, so a later
  // change to the result also changes the source.
  if (auto same = std::dynamic_pointer_cast<Monochrome>(src)) return std::shared_ptr<Image>(same);
  Rectangle r = src->Bounds();
  int w = r.Max.X, h = r.Max.Y;
  // A gray view of the source.
  std::shared_ptr<RasterImage> grayOwner;
  // Points either into src or into an image held by grayOwner, which is why grayOwner is declared
  // outside the branch and lives until the last loop is done.
  const Gray* gray = dynamic_cast<const Gray*>(src.get());
  if (gray == nullptr) {
    const auto* n = dynamic_cast<const NRGBA*>(src.get());
    const auto* n64 = dynamic_cast<const nrgba64*>(src.get());
    if (n != nullptr || n64 != nullptr) {
      ImageBase base = TRY(NewImageBase(w, h, 8, 1));
      auto view = std::make_shared<Gray8>(std::move(base));
      eachPixel(w, h, [&](int x, int y) {
        std::uint8_t g;
        if (n != nullptr) {
          NRGBAColor c = n->NRGBAAt(x, y);
          // An all-zero pixel is taken as white. Without this case it would get gray 0 and fall on
          // the dark side of the threshold.
          g = c.R == 0 && c.G == 0 && c.B == 0 && c.A == 0 ? 255 : luma16(c.RGBA());
        } else {
          NRGBA64Color c = n64->NRGBA64At(x, y);
          std::uint32_t a = c.A;
          g = c.R == 0 && c.G == 0 && c.B == 0 && c.A == 0
                  ? 255
                  : luma16({c.R * a / 0xffff, c.G * a / 0xffff, c.B * a / 0xffff, a});
        }
        view->SetGray(x, y, {g});
      });
      grayOwner = view;
    } else {
      // Other sources, such as CMYK or premultiplied RGBA, take the ordinary route to 8-bit gray.
      grayOwner = TRY(Gray8Converter.Convert(src));
    }
    gray = dynamic_cast<const Gray*>(grayOwner.get());
  }
  std::shared_ptr<Image> target = TRY(makeTarget(w, h, 1, 1));
  auto& out = dynamic_cast<Monochrome&>(*target);
  // One threshold serves the whole image, so the gray view must be complete before this point.
  std::uint8_t t = AutoThresholdTriangle(GrayHistogram(gray));
  eachPixel(w, h, [&](int x, int y) {
    // The threshold itself belongs to the dark side: only values above t turn white.
    out.SetGray(x, y, {static_cast<std::uint8_t>(gray->GrayAt(x, y).Y > t ? 255 : 0)});
  });
  return target;
}

}  // namespace

const colorConverter MonochromeConverter{toMonochrome};
// The kind and the bit count must agree, as toGray casts the image made from the count to the
// kind.
const colorConverter Gray2Converter{[](const std::shared_ptr<RasterImage>& s) { return toGray<Gray2>(s, 2); }};
const colorConverter Gray4Converter{[](const std::shared_ptr<RasterImage>& s) { return toGray<Gray4>(s, 4); }};
const colorConverter Gray8Converter{[](const std::shared_ptr<RasterImage>& s) { return toGray<Gray8>(s, 8); }};
const colorConverter Gray16Converter{[](const std::shared_ptr<RasterImage>& s) { return toGray<Gray16>(s, 16); }};
const colorConverter NRGBA16Converter{[](const std::shared_ptr<RasterImage>& s) { return toNRGBA<NRGBA16>(s, 4); }};
const colorConverter NRGBA32Converter{[](const std::shared_ptr<RasterImage>& s) { return toNRGBA<NRGBA32>(s, 8); }};
const colorConverter NRGBA64Converter{toNRGBA64};
const colorConverter CMYK32Converter{toCMYK};

HistogramCounts GrayHistogram(const Gray* image) {
  HistogramCounts h{};
  if (image == nullptr) return h;
  // An image that keeps or computes its own histogram is asked first, which saves the pixel walk
  // below.
  if (const auto* own = dynamic_cast<const Histogramer*>(image)) return own->Histogram();
  // Gray has no bounds, so they come from the RasterImage side of the same object; without one the
  // counts stay zero.
  const auto* raster = dynamic_cast<const RasterImage*>(image);
  if (raster == nullptr) return h;
  Rectangle r = raster->Bounds();
  for (int x = 0; x < r.Max.X; ++x) {
    for (int y = 0; y < r.Max.Y; ++y) ++h[image->GrayAt(x, y).Y];
  }
  return h;
}

// Finds a threshold by the triangle method: a line is drawn from the end of the longer tail to the
// peak, and the bin farthest below it marks the split. With 10 pixels each at 100, 101 and 102 and
// 100 pixels at 103, the line starts at bin 99, bin 102 lies farthest away and the result is 101.
// The histogram is taken by value because it may be reversed here.
std::uint8_t AutoThresholdTriangle(HistogramCounts h) {
  int lo = 0, hi = 0, peak = 0;
  for (int i = 0; i < 256; ++i) {
    if (h[static_cast<std::size_t>(i)] > 0) {
      lo = i;
      break;
    }
  }
  // Steps to the empty bin beside the first filled one, so that the line starts at height zero;
  // bin 0 has no such neighbour.
  if (lo > 0) --lo;
  for (int i = 255; i > 0; --i) {
    if (h[static_cast<std::size_t>(i)] > 0) {
      hi = i;
      break;
    }
  }
  if (hi < 255) ++hi;
  for (int i = 1; i < 256; ++i) {
    // The strict comparison makes the lowest of equally high bins the peak.
    if (h[static_cast<std::size_t>(i)] > h[static_cast<std::size_t>(peak)]) peak = i;
  }
  // The search below handles a tail to the left of the peak, so a longer right tail is mirrored
  // first. Its end hi then becomes lo.
  bool flipped = (hi - peak) > (peak - lo);
  if (flipped) {
    std::reverse(h.begin(), h.end());
    lo = 255 - hi;
    peak = 255 - peak;
  }
  if (peak == lo) return static_cast<std::uint8_t>(lo);
  auto count = [&](int i) { return static_cast<double>(h[static_cast<std::size_t>(i)]); };
  // (nx, ny) is normal to the line that rises from zero at lo to the count at the peak. After
  // scaling to length one, nx * i + ny * count(i) - c is the distance of a bin from the parallel
  // through lo's own bin.
  double nx = count(peak), ny = lo - peak;
  double d = std::sqrt(nx * nx + ny * ny);
  nx /= d;
  ny /= d;
  double c = nx * lo + ny * count(lo);
  int split = lo;
  double best = 0;
  for (int i = lo + 1; i <= peak; ++i) {
    double dist = nx * i + ny * count(i) - c;
    // Bins below the line have a positive distance. Those on or above it cannot win, as best
    // starts at 0.
    if (dist > best) {
      split = i;
      best = dist;
    }
  }
  // Without mirroring, the threshold is the bin before the split. A mirrored split stands for bin
  // 255 - split, and the threshold is one above that: 102 gives 154. The modulo keeps both results
  // within a byte.
  return static_cast<std::uint8_t>(flipped ? (256 - split) % 256 : (split - 1 + 256) % 256);
}

}  // namespace paglex::internal::imageutil
