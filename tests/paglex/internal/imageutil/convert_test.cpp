// Converters, histograms and the triangle threshold.
#include "paglex/internal/imageutil/convert.h"

#include <gtest/gtest.h>

#include <thread>

namespace paglex::internal::imageutil {
namespace {

// Runs the converters on small hand-built images and compares pixels, raw planes and alpha planes
// with values worked out by hand. This helper and gray8 cover the usual path: build a source,
// convert it, then look at the planes through Base(). A failed conversion is recorded here and
// returned as null, so a test that dereferences the result relies on the conversion succeeding.
// The histogram and threshold tests come first because the monochrome conversion gives the result
// their numbers predict. The last test shares one source and the converters between threads.
std::shared_ptr<Image> convert(const ColorConverter& converter, const std::shared_ptr<RasterImage>& src) {
  auto out = converter.Convert(src);
  EXPECT_TRUE(out.ok()) << (out.ok() ? "" : out.error().Text());
  return out.ok() ? *out : nullptr;
}

// The result of NewImage is dereferenced unchecked, so callers must pass dimensions it accepts.
std::shared_ptr<Image> gray8(int w, int h, std::vector<std::uint8_t> data) {
  return std::shared_ptr<Image>(std::move(*NewImage(w, h, 8, 1, std::move(data))));
}

TEST(AutoThresholdTriangle, Table) {
  // With two separate peaks the threshold lands two grays from the taller one, on the side of the
  // other: 220 gives 218, and 30 gives 32.
  struct row {
    std::vector<std::pair<int, int>> counts;  // (gray, count)
    int want;
  } rows[] = {
      {{}, 2},
      {{{0, 10}}, 2},
      {{{255, 10}}, 253},
      {{{1, 10}}, 255},
      {{{100, 10}}, 98},
      {{{30, 50}, {220, 200}}, 218},  // not flipped
      {{{30, 200}, {220, 50}}, 32},   // flipped
      {{{10, 5}, {11, 5}, {200, 1}}, 13},  // equal peaks: the first counts
  };
  for (const row& r : rows) {
    // Starts from zero for each row, so a gray that the row does not list counts as 0.
    HistogramCounts h{};
    for (auto [gray, count] : r.counts) h[static_cast<std::size_t>(gray)] = count;
    EXPECT_EQ(AutoThresholdTriangle(h), r.want) << r.want;
  }
}

TEST(Histograms, OfTheKinds) {
  // Nine pixels take two bytes. The ninth pixel is the top bit of 0x01, which is clear, while the
  // set lowest bit is padding, so eight pixels and one padding bit make 9. Clear bits are not
  // counted under 0 either, as the comparison with an empty histogram shows.
  auto mono = std::shared_ptr<Image>(std::move(*NewImage(9, 1, 1, 1, std::vector<std::uint8_t>{0xFF, 0x01})));
  HistogramCounts h = GrayHistogram(dynamic_cast<const Gray*>(mono.get()));
  EXPECT_EQ(h[255], 9);  // the padding bit counts too
  h[255] = 0;
  EXPECT_EQ(h, HistogramCounts{});

  // Applying this Decode would turn 1 into 254 and 7 into 248.
  auto g8 = std::shared_ptr<Image>(std::move(*NewImage(3, 1, 8, 1, std::vector<std::uint8_t>{1, 1, 7}, {}, {255, 0})));
  h = GrayHistogram(dynamic_cast<const Gray*>(g8.get()));
  EXPECT_EQ(h[1], 2);  // raw bytes, Decode not applied
  EXPECT_EQ(h[7], 1);

  // The samples from the top bits down are 3, 2, 1 and 0. Each is scaled by 85, giving 255, 170
  // and 85, and the width of 3 leaves out the last.
  auto g2 = std::shared_ptr<Image>(std::move(*NewImage(3, 1, 2, 1, std::vector<std::uint8_t>{0b11100100})));
  h = dynamic_cast<Histogramer&>(*g2).Histogram();
  EXPECT_EQ(h[255], 1);
  EXPECT_EQ(h[170], 1);
  EXPECT_EQ(h[85], 1);
  EXPECT_EQ(h[0], 0);  // the fourth slot is padding

  // A 16-bit sample is counted under its high byte, so 0x12ff lands at 0x12 and not at the nearer
  // 0x13.
  auto g16 = std::shared_ptr<Image>(std::move(*NewImage(1, 2, 16, 1, std::vector<std::uint8_t>{0x12, 0xff, 0x80, 0})));
  h = dynamic_cast<Histogramer&>(*g16).Histogram();
  EXPECT_EQ(h[0x12], 1);
  EXPECT_EQ(h[0x80], 1);

  // A plain gray image counts from (0, 0) to its bounds' maximum.
  PlainGray plain(Rect(1, 0, 3, 1));
  // Counting covers x from 0 to 2: x 0 lies outside the bounds, x 1 was never set and x 2 holds 9,
  // which gives two zeros and one 9.
  plain.SetGray(2, 0, {9});
  h = GrayHistogram(&plain);
  EXPECT_EQ(h[0], 2);
  EXPECT_EQ(h[9], 1);
  EXPECT_EQ(GrayHistogram(nullptr), HistogramCounts{});
}

TEST(Converters, MonochromeByTriangleThreshold) {
  std::vector<std::uint8_t> data(250, 220);
  // Every fifth pixel becomes dark, so 50 pixels have gray 30 and 200 have gray 220. That is the
  // table row with threshold 218, which puts 220 on the white side and 30 on the black side.
  for (int i = 0; i < 50; ++i) data[static_cast<std::size_t>(i * 5)] = 30;
  auto src = gray8(25, 10, data);
  auto out = convert(MonochromeConverter, src);
  auto& mono = dynamic_cast<Monochrome&>(*out);
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 25; ++x) {
      EXPECT_EQ(mono.GrayAt(x, y).Y, data[static_cast<std::size_t>(y * 25 + x)] == 220 ? 255 : 0);
    }
  }
  // A monochrome source is handed back itself.
  EXPECT_EQ(convert(MonochromeConverter, out).get(), out.get());

  // Non-premultiplied sources: transparent black counts as white.
  auto rgba = std::make_shared<PlainNRGBA>(Rect(0, 0, 4, 1));
  rgba->SetNRGBA(0, 0, {0, 0, 0, 0});
  rgba->SetNRGBA(1, 0, {0, 0, 0, 255});
  rgba->SetNRGBA(2, 0, {0, 0, 0, 0});
  rgba->SetNRGBA(3, 0, {255, 0, 0, 0});  // invisible red: gray 0
  auto bw = convert(MonochromeConverter, rgba);
  auto& m = dynamic_cast<Monochrome&>(*bw);
  EXPECT_EQ((std::vector<int>{m.GrayAt(0, 0).Y, m.GrayAt(1, 0).Y, m.GrayAt(2, 0).Y, m.GrayAt(3, 0).Y}),
            (std::vector<int>{255, 0, 255, 0}));
}

TEST(Converters, FormulasTable) {
  // CMYK to gray through RGB.
  auto cmyk = std::make_shared<PlainCMYK>(Rect(0, 0, 3, 1));
  cmyk->SetCMYK(0, 0, {0, 0, 0, 255});
  cmyk->SetCMYK(1, 0, {0, 0, 0, 0});
  // Full cyan removes red and leaves green and blue at full strength, which weigh in at gray 178.
  cmyk->SetCMYK(2, 0, {255, 0, 0, 0});
  auto g = convert(Gray8Converter, cmyk);
  EXPECT_EQ(g->Base().Data, (std::vector<std::uint8_t>{0, 255, 178}));

  // To CMYK.
  auto gray = gray8(1, 1, {100});
  // Gray goes into K alone, as 255 - 100 = 155.
  EXPECT_EQ(dynamic_cast<CMYK32&>(*convert(CMYK32Converter, gray)).CMYKAt(0, 0), (CMYKColor{0, 0, 0, 155}));
  auto rgb = std::make_shared<PlainNRGBA>(Rect(0, 0, 2, 1));
  rgb->SetNRGBA(0, 0, {255, 128, 0, 255});
  rgb->SetNRGBA(1, 0, {0, 0, 0, 255});
  auto k = convert(CMYK32Converter, rgb);
  // The color (255, 128, 0) becomes its complement (0, 127, 255) with K at 0, while pure black
  // becomes K 255 and no other ink.
  EXPECT_EQ(k->Base().Data, (std::vector<std::uint8_t>{0, 127, 255, 0, 0, 0, 0, 255}));

  // Unpremultiplying.
  auto pre = std::make_shared<PlainRGBA>(Rect(0, 0, 4, 1));
  pre->SetRGBA(0, 0, {128, 0, 0, 128});
  pre->SetRGBA(1, 0, {64, 32, 16, 128});
  pre->SetRGBA(2, 0, {7, 8, 9, 0});
  pre->SetRGBA(3, 0, {7, 8, 9, 255});
  auto n = convert(NRGBA32Converter, pre);
  // Each component is scaled by 255 / alpha and truncated: 64 * 255 / 128 = 127.5 gives 127, and
  // 32 gives 63. With alpha 0 the color becomes 0, which also avoids a division by zero, and with
  // alpha 255 it stays as it is.
  EXPECT_EQ(n->Base().Data, (std::vector<std::uint8_t>{255, 0, 0, 127, 63, 31, 0, 0, 0, 7, 8, 9}));
  EXPECT_EQ(n->Base().Alpha, (std::vector<std::uint8_t>{128, 128, 0, 255}));

  // YCbCr with alpha.
  auto ycc = std::make_shared<PlainNYCbCrA>(Rect(0, 0, 3, 1));
  ycc->Set(0, 0, NYCbCrAColor{{128, 128, 128}, 255});
  ycc->Set(1, 0, NYCbCrAColor{{255, 128, 128}, 255});
  ycc->Set(2, 0, NYCbCrAColor{{0, 0, 255}, 255});
  auto fromYcc = convert(NRGBA32Converter, ycc);
  // Chroma 128 is neutral, so the first two pixels stay gray. In the third, red is 1.402 * 127,
  // truncated to 178, and green and blue fall below 0 and are clamped.
  EXPECT_EQ(fromYcc->Base().Data, (std::vector<std::uint8_t>{128, 128, 128, 255, 255, 255, 178, 0, 0}));
  EXPECT_TRUE(fromYcc->Base().Alpha.empty());  // all opaque: dropped

  // Gray targets.
  auto two = convert(Gray2Converter, gray8(1, 1, {200}));
  // 200 keeps its top two bits, 3, stored in the highest bits of the byte as 0xC0 and read back as
  // 3 * 85 = 255.
  EXPECT_EQ(two->Base().Data[0], 0xC0);
  EXPECT_EQ(dynamic_cast<Gray&>(*two).GrayAt(0, 0).Y, 255);
  auto sixteen = convert(Gray16Converter, gray8(1, 1, {0x12}));
  EXPECT_EQ(sixteen->Base().Data, (std::vector<std::uint8_t>{0x12, 0x12}));
}

TEST(Converters, AlphaPlanning) {
  auto opaque = std::make_shared<PlainNRGBA>(Rect(0, 0, 2, 2));
  for (int i = 0; i < 4; ++i) opaque->SetNRGBA(i % 2, i / 2, {1, 2, 3, 255});
  EXPECT_TRUE(convert(NRGBA32Converter, opaque)->Base().Alpha.empty());
  EXPECT_TRUE(convert(NRGBA64Converter, opaque)->Base().Alpha.empty());
  // A single alpha below 255 is enough to keep the plane for the whole image.
  opaque->SetNRGBA(1, 1, {1, 2, 3, 254});
  auto kept = convert(NRGBA32Converter, opaque);
  EXPECT_EQ(kept->Base().Alpha, (std::vector<std::uint8_t>{255, 255, 255, 254}));
  auto kept64 = convert(NRGBA64Converter, opaque);
  // Four pixels take two alpha bytes each, so byte 6 is the high byte of the last pixel.
  EXPECT_EQ(kept64->Base().Alpha.size(), 8u);
  EXPECT_EQ(kept64->Base().Alpha[6], 254);

  // A source with its own plane: the target gets one from MakeAlpha.
  auto withAlpha = std::shared_ptr<Image>(std::move(*NewImage(2, 1, 8, 3)));
  ASSERT_TRUE(withAlpha->MakeAlpha().ok());
  dynamic_cast<NRGBA32&>(*withAlpha).SetNRGBA(0, 0, {9, 9, 9, 0x70});
  auto to16 = convert(NRGBA16Converter, withAlpha);
  // Alpha has four bits per pixel here, so both pixels share one byte: 7 in the high half and the
  // untouched 0 in the low half.
  EXPECT_EQ(to16->Base().Alpha, (std::vector<std::uint8_t>{0x70}));

  // Paletted: planned only when an opaque-black-like entry exists.
  std::vector<Color> blackAndClear{RGBAColor{0, 0, 0, 255}, RGBAColor{0, 0, 0, 0}};
  auto pal = std::make_shared<PlainPaletted>(Rect(0, 0, 2, 1), blackAndClear);
  pal->SetColorIndex(1, 0, 1);
  EXPECT_EQ(convert(NRGBA32Converter, pal)->Base().Alpha, (std::vector<std::uint8_t>{255, 0}));
  std::vector<Color> whiteAndClear{RGBAColor{255, 255, 255, 255}, RGBAColor{0, 0, 0, 0}};
  auto pal2 = std::make_shared<PlainPaletted>(Rect(0, 0, 2, 1), whiteAndClear);
  pal2->SetColorIndex(1, 0, 1);
  EXPECT_TRUE(convert(NRGBA32Converter, pal2)->Base().Alpha.empty());
}

TEST(Converters, SameKindIsCopiedAndBoundsStartAtZero) {
  auto src = gray8(2, 1, {5, 6});
  auto copy = convert(Gray8Converter, src);
  EXPECT_NE(copy.get(), src.get());
  EXPECT_EQ(copy->Base().Data, src->Base().Data);

  auto offset = std::make_shared<PlainGray>(Rect(2, 1, 4, 3));
  offset->SetGray(2, 1, {10});
  offset->SetGray(3, 2, {20});
  auto out = convert(Gray8Converter, offset);
  EXPECT_EQ(out->Bounds().Max.X, 4);
  EXPECT_EQ(out->Bounds().Max.Y, 3);
  // The target spans from (0, 0) to the source's maximum, 4 by 3, and pixels before the source's
  // minimum are 0. Pixel (2, 1) lands at 1 * 4 + 2 = 6 and (3, 2) at 2 * 4 + 3 = 11.
  EXPECT_EQ(out->Base().Data, (std::vector<std::uint8_t>{0, 0, 0, 0, 0, 0, 10, 0, 0, 0, 0, 20}));

  EXPECT_FALSE(Gray8Converter.Convert(nullptr).ok());
  // A source too large for a target is refused, not allocated.
  auto huge = std::shared_ptr<Image>(std::move(*NewImage(1 << 30, 1 << 20, 8, 1, std::vector<std::uint8_t>(4))));
  auto refused = NRGBA32Converter.Convert(huge);
  ASSERT_FALSE(refused.ok());
  EXPECT_TRUE(common::Is(refused.error(), errInvalidImage));
}

TEST(Converters, ThreadsGiveTheOneThreadResults) {
  auto src = std::make_shared<PlainNRGBA>(Rect(0, 0, 23, 11));
  for (int y = 0; y < 11; ++y) {
    for (int x = 0; x < 23; ++x) {
      // The largest products are 22 * 11 = 242, 10 * 23 = 230 and 22 * 10 = 220, so no component
      // wraps in a byte.
      src->SetNRGBA(x, y, {static_cast<std::uint8_t>(x * 11), static_cast<std::uint8_t>(y * 23),
                           static_cast<std::uint8_t>(x * y), static_cast<std::uint8_t>(255 - x)});
    }
  }
  const ColorConverter* converters[] = {&MonochromeConverter, &Gray2Converter,   &Gray4Converter,
                                        &Gray8Converter,      &Gray16Converter,  &NRGBA16Converter,
                                        &NRGBA32Converter,    &NRGBA64Converter, &CMYK32Converter};
  std::vector<std::vector<std::uint8_t>> want;
  // The expected planes are computed before a thread starts and are just read afterwards.
  for (const ColorConverter* c : converters) want.push_back(convert(*c, src)->Base().Data);
  std::vector<std::thread> threads;
  std::vector<int> mismatches(8, 0);
  for (int t = 0; t < 8; ++t) {
    // The index t is captured by value because the loop goes on changing it. What is captured by
    // reference outlives the threads, which are joined below, and each thread counts in its own
    // slot, so no lock is needed.
    threads.emplace_back([&, t] {
      for (int round = 0; round < 5; ++round) {
        for (std::size_t i = 0; i < std::size(converters); ++i) {
          auto out = converters[i]->Convert(src);
          if (!out.ok() || (*out)->Base().Data != want[i]) ++mismatches[static_cast<std::size_t>(t)];
        }
      }
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(mismatches, std::vector<int>(8, 0));
}

}  // namespace
}  // namespace paglex::internal::imageutil
