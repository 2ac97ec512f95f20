// The raster kinds: layouts, readers with Decode, writers with their guards,
// sizes from untrusted dimensions.
#include "paglex/internal/imageutil/image.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <string>

namespace paglex::internal::imageutil {
namespace {

// Checks how the raster kinds store pixels: the row sizes, the bits each writer touches, what the
// readers return with and without Decode, and how bad dimensions or coordinates are turned away.
// Most tests create an image through make, then write through the typed interface reached by
// dynamic_cast and compare the raw planes from Base(). Single cases are worked out by hand in
// tables, and a randomized test at the end compares the kinds with an independent bit-by-bit model
// of the layout. The helper records a refused image and returns null, so tests that expect a
// refusal call NewImage directly.
std::unique_ptr<Image> make(int w, int h, int bits, int comps, std::optional<std::vector<std::uint8_t>> data = std::nullopt,
                            std::vector<double> decode = {}) {
  auto img = NewImage(w, h, bits, comps, std::move(data), {}, std::move(decode));
  EXPECT_TRUE(img.ok()) << w << "x" << h << " " << bits << "x" << comps;
  return img.ok() ? std::move(*img) : nullptr;
}

// Finds the concrete type by trying the casts in turn, and gives "?" when none fits.
std::string kindOf(const Image& img) {
  if (dynamic_cast<const Monochrome*>(&img)) return "Monochrome";
  if (dynamic_cast<const Gray2*>(&img)) return "Gray2";
  if (dynamic_cast<const Gray4*>(&img)) return "Gray4";
  if (dynamic_cast<const Gray8*>(&img)) return "Gray8";
  if (dynamic_cast<const Gray16*>(&img)) return "Gray16";
  if (dynamic_cast<const NRGBA16*>(&img)) return "NRGBA16";
  if (dynamic_cast<const NRGBA32*>(&img)) return "NRGBA32";
  if (dynamic_cast<const NRGBA64*>(&img)) return "NRGBA64";
  if (dynamic_cast<const CMYK32*>(&img)) return "CMYK32";
  return "?";
}

TEST(ImageUtil, BytesPerLineTable) {
  // A row is its bits rounded up to whole bytes: 3 pixels of 3 components with 4 bits are 36 bits,
  // so 5 bytes. For width -1 the sum is -8 + 7 = -1, which a shift rounds down to -1 where a
  // division would give 0. A product beyond 64 bits stops at the maximum before it is divided by
  // 8.
  struct row {
    int w, bits, comps;
    std::int64_t want;
  } rows[] = {
      {10, 1, 1, 2}, {3, 4, 3, 5}, {5, 4, 3, 8}, {0, 8, 3, 0}, {7, 16, 1, 14},
      {-1, 8, 1, -1},  // rounds down
      {INT_MAX, 16, 4, (static_cast<std::int64_t>(INT_MAX) * 64 + 7) / 8},
      {INT_MAX, INT_MAX, INT_MAX, INT64_MAX >> 3},  // saturates
  };
  for (const row& r : rows) EXPECT_EQ(BytesPerLine(r.w, r.bits, r.comps), r.want) << r.w << " " << r.bits;
}

TEST(ImageUtil, NewImageKindsTable) {
  struct row {
    int comps, bits;
    const char* kind;  // nullptr: refused
  } rows[] = {
      {1, 1, "Monochrome"}, {1, 2, "Gray2"},   {1, 4, "Gray4"},     {1, 8, "Gray8"},  {1, 16, "Gray16"},
      {3, 4, "NRGBA16"},    {3, 8, "NRGBA32"}, {3, 16, "NRGBA64"},  {4, 8, "CMYK32"}, {1, 3, nullptr},
      {3, 2, nullptr},      {3, 1, nullptr},   {2, 8, nullptr},     {4, 16, nullptr}, {4, 1, nullptr},
      {0, 8, nullptr},      {1, 0, nullptr},   {-1, 8, nullptr},
  };
  for (const row& r : rows) {
    auto img = NewImage(4, 2, r.bits, r.comps);
    if (r.kind == nullptr) {
      ASSERT_FALSE(img.ok()) << r.comps << "x" << r.bits;
      EXPECT_TRUE(common::Is(img.error(), errInvalidImage));
      EXPECT_EQ(img.error().Text(), "invalid image data size for provided dimensions");
    } else {
      ASSERT_TRUE(img.ok()) << r.comps << "x" << r.bits;
      EXPECT_EQ(kindOf(**img), r.kind);
      // Without data the planes are allocated for both rows, each padded to whole bytes.
      EXPECT_EQ((*img)->Base().Data.size(), static_cast<std::size_t>(2 * BytesPerLine(4, r.bits, r.comps)));
    }
  }
}

TEST(ImageUtil, SizesFromUntrustedDimensions) {
  // When data is given, its length is not compared with the dimensions; when it is missing, the
  // size to allocate is limited. The limit counts samples and not bytes: 2^29 samples of one bit
  // would take just 64 MiB and are still refused, while 2^28 pass.
  struct row {
    int w, h, bits, comps;
    bool withData;
    bool ok;
  } rows[] = {
      {-1, 2, 8, 1, false, false},
      {2, -1, 8, 1, true, false},
      {100000, 100000, 8, 1, false, false},        // 10 GB of zeros
      {100000, 100000, 8, 1, true, true},          // the data is what it is
      {INT_MAX, INT_MAX, 16, 3, true, false},      // height x row overflows
      {1 << 15, 1 << 14, 1, 1, false, false},      // 2^29 samples
      {1 << 14, 1 << 14, 1, 1, false, true},
  };
  for (const row& r : rows) {
    std::optional<std::vector<std::uint8_t>> data;
    // An absent vector asks NewImage to allocate, so the optional has to stay empty for those rows
    // and not hold an empty vector.
    if (r.withData) data.emplace(16, 0);
    auto img = NewImage(r.w, r.h, r.bits, r.comps, std::move(data));
    EXPECT_EQ(img.ok(), r.ok) << r.w << "x" << r.h;
    if (!img.ok()) {
      EXPECT_TRUE(common::Is(img.error(), errInvalidImage));
    }
  }
  // A plane beyond the cap is refused, not allocated.
  auto huge = make(INT_MAX, INT_MAX / 4, 8, 3, std::vector<std::uint8_t>(16));
  ASSERT_NE(huge, nullptr);
  EXPECT_FALSE(huge->MakeAlpha().ok());
  EXPECT_FALSE(huge->Validate().ok());
  EXPECT_TRUE(make(2, 2, 8, 3)->Validate().ok());
}

TEST(ImageUtil, MonochromeLayoutAndThreshold) {
  // Ten one-bit pixels take two bytes per row, so (9, 1) is in byte 2 + 1 = 3 under the mask 0x80
  // >> 1 = 0x40.
  auto img = make(10, 2, 1, 1);
  auto& mono = dynamic_cast<Monochrome&>(*img);
  EXPECT_EQ(mono.Base().BytesPerLine, 2);
  EXPECT_EQ(mono.Base().Data, std::vector<std::uint8_t>(4, 0));
  EXPECT_EQ(mono.ModelThreshold, 15);
  mono.SetGray(9, 1, {255});
  EXPECT_EQ(mono.Base().Data[3], 0x40);  // bit 6 of byte 3
  EXPECT_EQ(mono.GrayAt(9, 1).Y, 255);
  EXPECT_EQ(mono.GrayAt(8, 1).Y, 0);
  // The comparison with the threshold is strict: 15 clears the bit and 16 sets it, and both
  // writers agree on this.
  mono.SetGray(9, 1, {15});
  EXPECT_EQ(mono.Base().Data[3], 0);
  mono.SetGray(9, 1, {16});
  EXPECT_EQ(mono.Base().Data[3], 0x40);
  mono.Set(9, 1, GrayColor{15});  // gray equal to the threshold clears
  EXPECT_EQ(mono.Base().Data[3], 0);
  mono.Set(9, 1, GrayColor{16});
  EXPECT_EQ(mono.Base().Data[3], 0x40);
  EXPECT_EQ(std::get<GrayColor>(mono.ColorModel().Convert(GrayColor{16})).Y, 255);
  // Outside Data writes are ignored, reads give 0.
  mono.SetGray(0, 2, {255});
  // The first write falls just past the last byte and this one before the first, so neither may
  // reach the buffer.
  mono.SetGray(-9, 0, {255});
  EXPECT_EQ(mono.Base().Data, (std::vector<std::uint8_t>{0, 0, 0, 0x40}));
}

TEST(ImageUtil, GrayWritersTable) {
  // A writer keeps the top bits of the gray and a reader scales them back to the full range: with
  // 4 bits 0x9F is stored as 9 and read as 9 * 17 = 153. With 16 bits the byte is repeated, and
  // GrayAt returns the high one.
  struct row {
    int bits;
    std::uint8_t set;
    std::vector<std::uint8_t> data;  // after SetGray(0, 0)
    std::uint8_t read;
  } rows[] = {
      {2, 200, {0xC0}, 255}, {2, 63, {0x00}, 0},          {4, 0x9F, {0x90}, 153},
      {8, 0x9F, {0x9F}, 0x9F}, {16, 0x12, {0x12, 0x12}, 0x12},
  };
  for (const row& r : rows) {
    auto img = make(1, 1, r.bits, 1);
    auto& gray = dynamic_cast<Gray&>(*img);
    gray.SetGray(0, 0, {r.set});
    EXPECT_EQ(img->Base().Data, r.data) << r.bits;
    EXPECT_EQ(gray.GrayAt(0, 0).Y, r.read) << r.bits;
  }
  // Guards: Gray2's Set and both Gray4 writers ignore x >= Width even
  // inside Data; Gray2's SetGray does not.
  auto g2 = make(3, 1, 2, 1);
  g2->Set(3, 0, GrayColor{255});
  EXPECT_EQ(g2->Base().Data[0], 0);
  dynamic_cast<Gray&>(*g2).SetGray(3, 0, {255});
  EXPECT_EQ(g2->Base().Data[0], 0x03);
  // One pixel uses the high half of the byte, and x 1 would address the low half.
  auto g4 = make(1, 1, 4, 1);
  dynamic_cast<Gray&>(*g4).SetGray(1, 0, {255});
  g4->Set(1, 0, GrayColor{255});
  EXPECT_EQ(g4->Base().Data[0], 0);
}

TEST(ImageUtil, OutOfRangeReads) {
  // Only 10 of the 32 bytes are there. Pixel (3, 7) needs byte 31 and is out of range although it
  // lies within the bounds, while (1, 2) reads byte 9, the last one.
  auto img = make(4, 8, 8, 1, std::vector<std::uint8_t>(10, 7));
  auto c = img->ColorAt(3, 7);
  ASSERT_FALSE(c.ok());
  EXPECT_TRUE(common::Is(c.error(), errCoordinatesOutOfRange));
  EXPECT_EQ(c.error().Text(), "image coordinates out of range (3, 7)");
  EXPECT_EQ(std::get<GrayColor>(img->At(3, 7)).Y, 0);
  EXPECT_EQ(std::get<GrayColor>(img->At(1, 2)).Y, 7);
  EXPECT_FALSE(img->ColorAt(-1, 0).ok());
  // Every reader gives the zero record out of range.
  auto rgb = make(2, 2, 8, 3, std::vector<std::uint8_t>(3, 9));
  // The zero record has alpha 0, unlike a readable pixel of an image without an alpha plane, which
  // gets 255.
  EXPECT_EQ(std::get<NRGBAColor>(rgb->At(1, 1)), (NRGBAColor{0, 0, 0, 0}));
  EXPECT_EQ(std::get<NRGBAColor>(rgb->At(0, 0)), (NRGBAColor{9, 9, 9, 255}));
  // A pixel needs six bytes here, and with five none of it is read. The CMYK case below has three
  // of its four bytes.
  auto rgb64 = make(1, 1, 16, 3, std::vector<std::uint8_t>(5, 9));
  EXPECT_EQ(std::get<NRGBA64Color>(rgb64->At(0, 0)), (NRGBA64Color{0, 0, 0, 0}));
  auto cmyk = make(1, 1, 8, 4, std::vector<std::uint8_t>(3, 9));
  EXPECT_EQ(std::get<CMYKColor>(cmyk->At(0, 0)), (CMYKColor{0, 0, 0, 0}));
  // With four bits per component, pixel 1 covers bits 12 to 23 and so needs byte 2, but the data
  // ends at byte 1.
  EXPECT_EQ(ColorAtNRGBA16(1, 0, 3, 5, std::vector<std::uint8_t>(2), {}, {}).error().Text(),
            "image coordinates out of range (1, 0)");
}

TEST(ImageUtil, FarCoordinatesOfAWideImage) {
  // Offsets of far pixels overflow 64 bits unless checked; none may wrap
  // into the planes.
  const std::pair<int, int> layouts[] = {{1, 1}, {2, 1}, {4, 1}, {8, 1}, {16, 1}, {4, 3}, {8, 3}, {16, 3}, {8, 4}};
  const int far[] = {INT_MIN, 0, INT_MAX};
  for (auto [bits, comps] : layouts) {
    // The eight bytes stand for the start of a row about two billion pixels wide, so a correctly
    // computed offset in another row lies far outside them.
    auto img = make(INT_MAX, 2, bits, comps, std::vector<std::uint8_t>(8, 0x5a));
    // Assigned directly, so that the plane is as short as Data and does not follow the width.
    img->Base().Alpha.assign(4, 0x5a);
    for (int x : far) {
      for (int y : far) {
        if (y == 0) continue;  // row 0 of the wide image holds the planes
        EXPECT_FALSE(img->ColorAt(x, y).ok()) << bits << "x" << comps << " " << x << "," << y;
        // The generic writer and the typed ones are both called, since each has to reject the
        // coordinates by itself.
        img->Set(x, y, NRGBAColor{1, 2, 3, 4});
        if (auto* g = dynamic_cast<Gray*>(img.get())) g->SetGray(x, y, {1});
        if (auto* n = dynamic_cast<NRGBA*>(img.get())) n->SetNRGBA(x, y, {1, 2, 3, 4});
        if (auto* n = dynamic_cast<nrgba64*>(img.get())) n->SetNRGBA64(x, y, {1, 2, 3, 4});
        if (auto* k = dynamic_cast<CMYK*>(img.get())) k->SetCMYK(x, y, {1, 2, 3, 4});
      }
    }
    // Compared after all the coordinates, so a single stray write in either plane shows up.
    EXPECT_EQ(img->Base().Data, std::vector<std::uint8_t>(8, 0x5a)) << bits << "x" << comps;
    EXPECT_EQ(img->Base().Alpha, std::vector<std::uint8_t>(4, 0x5a)) << bits << "x" << comps;
  }
}

TEST(ImageUtil, DecodeTable) {
  // Decode maps a sample from 0 up to its maximum onto the pair, in units of the sample: with {3,
  // 0} a 2-bit 1 becomes 2, and scaling by 85 gives 170. The result is clamped and truncated: 200
  // under {0, 510} gives 400 and ends at 255, and 200 under {-100, 0} gives about -21.6 and ends
  // at 0.
  struct row {
    int bits;
    std::vector<std::uint8_t> data;  // one pixel
    std::vector<double> decode;
    std::uint8_t gray;  // GrayAt
  } rows[] = {
      {8, {0}, {255, 0}, 255},
      {8, {255}, {255, 0}, 0},
      {8, {200}, {255, 0, 1}, 200},         // wrong length: ignored
      {8, {200}, {0, 510}, 255},            // above the range: clamped
      {8, {200}, {-100, 0}, 0},             // below: clamped
      {8, {200}, {NAN, 0}, 0},              // NaN gives 0
      {8, {3}, {0, 63.75}, 0},              // 0.75 truncates to 0
      {1, {0x80}, {1, 0}, 0},
      {1, {0x00}, {1, 0}, 255},
      {2, {0x40}, {3, 0}, 170},             // 1 -> 2
      {4, {0x30}, {15, 0}, 204},            // 3 -> 12
      {16, {0x00, 0x00}, {65535, 0}, 255},
      {16, {0x12, 0x34}, {0, 1e12}, 255},
  };
  for (const row& r : rows) {
    auto img = make(1, 1, r.bits, 1, r.data, r.decode);
    EXPECT_EQ(dynamic_cast<Gray&>(*img).GrayAt(0, 0).Y, r.gray) << r.bits << " " << int(r.data[0]);
  }
  // Decode holds one pair per component. Red and blue are inverted here and green is not, so a
  // mixed-up pair would change the result.
  auto rgb = make(1, 1, 8, 3, std::vector<std::uint8_t>{0, 100, 255}, {255, 0, 0, 255, 255, 0});
  EXPECT_EQ(std::get<NRGBAColor>(rgb->At(0, 0)), (NRGBAColor{255, 100, 0, 255}));
  // Only cyan is inverted, turning 0 into 255, and the other three keep their values.
  auto cmyk = make(1, 1, 8, 4, std::vector<std::uint8_t>{0, 1, 2, 3}, {255, 0, 0, 255, 0, 255, 0, 255});
  EXPECT_EQ(std::get<CMYKColor>(cmyk->At(0, 0)), (CMYKColor{255, 1, 2, 3}));
}

TEST(ImageUtil, NRGBA16Layout) {
  auto img = make(3, 1, 4, 3);
  // Three pixels of 12 bits make 36 bits, which leaves four bits of padding in the fifth byte.
  EXPECT_EQ(img->Base().BytesPerLine, 5);
  auto& rgb = dynamic_cast<NRGBA16&>(*img);
  // The nonzero fill shows whether a writer disturbs the half bytes next to its pixel.
  img->Base().Data = {0x11, 0x11, 0x11, 0x11, 0x11};
  // Pixel 1 starts at bit 12, in the low half of byte 1, and runs through byte 2. The high half of
  // byte 1 belongs to pixel 0 and must keep its 1.
  rgb.SetNRGBA(1, 0, {0xA0, 0xB0, 0xC0, 255});
  EXPECT_EQ(img->Base().Data, (std::vector<std::uint8_t>{0x11, 0x1A, 0xBC, 0x11, 0x11}));
  // Pixel 2 ends in the high half of byte 4, so the padding in the low half has to stay 1.
  rgb.SetNRGBA(2, 0, {0xD0, 0xE0, 0xF0, 255});
  EXPECT_EQ(img->Base().Data, (std::vector<std::uint8_t>{0x11, 0x1A, 0xBC, 0xDE, 0xF1}));
  // Four bits are widened by multiplying by 17, so 0xA reads as 0xAA. It is not the 0xA0 that was
  // written.
  EXPECT_EQ(rgb.NRGBAAt(1, 0), (NRGBAColor{0xAA, 0xBB, 0xCC, 255}));
  ASSERT_TRUE(img->MakeAlpha().ok());
  EXPECT_EQ(img->Base().Alpha.size(), 2u);
  rgb.SetNRGBA(1, 0, {0xA0, 0xB0, 0xC0, 0x70});
  // The alpha plane has its own row size, 12 bits in 2 bytes, and pixel 1 is the low half of the
  // first byte.
  EXPECT_EQ(img->Base().Alpha, (std::vector<std::uint8_t>{0x07, 0x00}));
  EXPECT_EQ(rgb.NRGBAAt(1, 0).A, 0x77);
  EXPECT_EQ(rgb.NRGBAAt(0, 0).A, 0);
}

TEST(ImageUtil, AlphaPlanes) {
  auto img = make(2, 1, 8, 3);
  auto& rgb = dynamic_cast<NRGBA32&>(*img);
  EXPECT_FALSE(img->HasAlpha());
  EXPECT_EQ(rgb.NRGBAAt(1, 0).A, 255);
  ASSERT_TRUE(img->MakeAlpha().ok());
  EXPECT_EQ(img->Base().Alpha.size(), 2u);
  EXPECT_TRUE(img->HasAlpha());
  // A new plane is filled with zeros, so pixels that read as opaque before are now transparent
  // until they are written.
  EXPECT_EQ(rgb.NRGBAAt(1, 0).A, 0);
  rgb.SetNRGBA(0, 0, {1, 2, 3, 255});
  // HasAlpha looks at the values and not just at the plane's presence. Pixel 1 still has alpha 0
  // here; once it is written with 255 the plane is still there, but the answer is false.
  EXPECT_TRUE(img->HasAlpha());
  img->Set(1, 0, NRGBAColor{4, 5, 6, 255});
  EXPECT_FALSE(img->HasAlpha());

  auto deep = make(1, 1, 16, 3);
  ASSERT_TRUE(deep->MakeAlpha().ok());
  EXPECT_EQ(deep->Base().Alpha.size(), 2u);
  deep->Set(0, 0, NRGBA64Color{0x1234, 0x5678, 0x9abc, 0xdef0});
  // Color and alpha both keep all 16 bits, high byte first, so the value reads back unchanged.
  EXPECT_EQ(deep->Base().Data, (std::vector<std::uint8_t>{0x12, 0x34, 0x56, 0x78, 0x9a, 0xbc}));
  EXPECT_EQ(deep->Base().Alpha, (std::vector<std::uint8_t>{0xde, 0xf0}));
  EXPECT_EQ(std::get<NRGBA64Color>(deep->At(0, 0)), (NRGBA64Color{0x1234, 0x5678, 0x9abc, 0xdef0}));

  // Kinds without an alpha plane of their own still take one.
  auto gray = make(3, 2, 2, 1);
  ASSERT_TRUE(gray->MakeAlpha().ok());
  // The plane uses the image's own bit depth: three pixels of 2 bits fit in one byte per row, for
  // two rows.
  EXPECT_EQ(gray->Base().Alpha.size(), 2u);
}

TEST(ImageUtil, CopyOwnsItsPlanes) {
  auto img = make(2, 1, 8, 3);
  ASSERT_TRUE(img->MakeAlpha().ok());
  img->Base().Decode = {0, 255, 0, 255, 0, 255};
  auto copy = img->Copy();
  EXPECT_EQ(kindOf(*copy), "NRGBA32");
  EXPECT_EQ(copy->Base().Alpha, img->Base().Alpha);
  EXPECT_EQ(copy->Base().Decode, img->Base().Decode);
  // Writes to the color and the alpha plane of the copy, so a shared buffer would show up in the
  // source's planes below.
  dynamic_cast<NRGBA32&>(*copy).SetNRGBA(0, 0, {9, 9, 9, 9});
  EXPECT_EQ(img->Base().Data, std::vector<std::uint8_t>(6, 0));
  EXPECT_EQ(img->Base().Alpha, std::vector<std::uint8_t>(2, 0));
  auto mono = make(3, 1, 1, 1);
  EXPECT_EQ(kindOf(*mono->Copy()), "Monochrome");
}

TEST(ImageUtil, MonochromeHelpers) {
  // 3 x 3 bits running on: 101 110 011 -> padded rows.
  auto img = make(3, 3, 1, 1, std::vector<std::uint8_t>{0b10111001, 0b10000000});
  auto& mono = dynamic_cast<Monochrome&>(*img);
  EXPECT_TRUE(mono.IsUnpadded());
  mono.AddPadding();
  EXPECT_FALSE(mono.IsUnpadded());
  EXPECT_EQ(img->Base().Data, (std::vector<std::uint8_t>{0b10100000, 0b11000000, 0b01100000}));
  // This Decode swaps black and white, so the set bit at (0, 0) now reads as 0.
  img->Base().Decode = {1, 0};
  EXPECT_EQ(mono.GrayAt(0, 0).Y, 0);
  // The stored bits are inverted and Decode is dropped, which leaves the visible values as they
  // were: (0, 0) is still 0, and (1, 0), a clear bit under the swap, is still 255.
  mono.ResolveDecode();
  EXPECT_TRUE(img->Base().Decode.empty());
  EXPECT_EQ(mono.GrayAt(0, 0).Y, 0);
  EXPECT_EQ(mono.GrayAt(1, 0).Y, 255);
}

// Sets random pixels of every kind through its typed writer and checks the
// bytes against a bit-level reference of the layout, then the readers.
struct kindCase {
  int bits, comps;
  // Tells whether the test gives the image an alpha plane and checks that writes reach it. For the
  // other kinds both the plane and its model stay empty.
  bool alpha;
};

// Writes the lowest bits of v into buf with the highest one first, and leaves the surrounding bits
// alone. For bitPos 12, 4 bits and v 0xA, the masks 0x08 down to 0x01 in byte 1 receive 1, 0, 1,
// 0. The buffer must already be long enough.
void putBits(std::vector<std::uint8_t>& buf, std::int64_t bitPos, int bits, std::uint32_t v) {
  for (int i = 0; i < bits; ++i) {
    std::int64_t p = bitPos + i;
    std::uint8_t mask = static_cast<std::uint8_t>(0x80 >> (p & 7));
    std::uint8_t& b = buf[static_cast<std::size_t>(p >> 3)];
    b = (v >> (bits - 1 - i)) & 1 ? b | mask : b & ~mask;
  }
}

TEST(ImageUtil, RandomWritesMatchTheLayout) {
  const kindCase cases[] = {{1, 1, false}, {2, 1, false}, {4, 1, false}, {8, 1, false}, {16, 1, false},
                            {4, 3, true},  {8, 3, true},  {16, 3, true}, {8, 4, false}};
  // A fixed seed makes a failure repeat with the same images and writes.
  std::mt19937 rng(45);
  for (const kindCase& k : cases) {
    // These widths cover rows that end on a byte boundary as well as rows that end inside a byte.
    for (int w = 1; w <= 17; ++w) {
      int h = 1 + static_cast<int>(rng() % 3);
      std::int64_t bpl = BytesPerLine(w, k.bits, k.comps);
      std::vector<std::uint8_t> noise(static_cast<std::size_t>(bpl * h));
      // Random bytes also fill the padding and the pixels that are never written, so a writer that
      // touches bits outside its pixel is caught.
      for (auto& b : noise) b = static_cast<std::uint8_t>(rng());
      auto img = make(w, h, k.bits, k.comps, noise);
      std::vector<std::uint8_t> want = noise;
      std::vector<std::uint8_t> wantAlpha;
      std::int64_t alphaBpl = BytesPerLine(w, k.bits, 1);
      if (k.alpha) {
        ASSERT_TRUE(img->MakeAlpha().ok());
        // Replaces the zeros from MakeAlpha for the same reason, before the plane is copied as the
        // starting state of the model.
        for (auto& b : img->Base().Alpha) b = static_cast<std::uint8_t>(rng());
        wantAlpha = img->Base().Alpha;
      }
      // Twice as many writes as pixels, at random places, so that some pixels are overwritten and
      // an old value has to be cleared fully.
      for (int n = 0; n < w * h * 2; ++n) {
        int x = static_cast<int>(rng() % static_cast<unsigned>(w)), y = static_cast<int>(rng() % static_cast<unsigned>(h));
        std::uint32_t s[4];
        for (auto& v : s) v = static_cast<std::uint32_t>(rng());
        // Position of the pixel's first bit: whole padded rows first, then the pixels before it in
        // its row.
        std::int64_t bit0 = y * bpl * 8 + static_cast<std::int64_t>(x) * k.comps * k.bits;
        if (k.comps == 1) {
          auto g = static_cast<std::uint8_t>(s[0]);
          dynamic_cast<Gray&>(*img).SetGray(x, y, {g});
          // Restates what SetGray stores: one bit tests against 15, 16 bits repeat the byte as g *
          // 257, and the rest keep the top bits, so 200 with 2 bits is 3.
          std::uint32_t stored = k.bits == 1 ? (g > 15) : k.bits == 16 ? g * 257u : g >> (8 - k.bits);
          putBits(want, bit0, k.bits, stored);
        } else if (k.comps == 4) {
          CMYKColor c{static_cast<std::uint8_t>(s[0]), static_cast<std::uint8_t>(s[1]), static_cast<std::uint8_t>(s[2]),
                      static_cast<std::uint8_t>(s[3])};
          dynamic_cast<CMYK&>(*img).SetCMYK(x, y, c);
          for (int i = 0; i < 4; ++i) putBits(want, bit0 + 8 * i, 8, s[i] & 0xff);
        } else if (k.bits == 16) {
          NRGBA64Color c{static_cast<std::uint16_t>(s[0]), static_cast<std::uint16_t>(s[1]),
                         static_cast<std::uint16_t>(s[2]), static_cast<std::uint16_t>(s[3])};
          dynamic_cast<nrgba64&>(*img).SetNRGBA64(x, y, c);
          for (int i = 0; i < 3; ++i) putBits(want, bit0 + 16 * i, 16, s[i] & 0xffff);
          // Alpha rows are padded by themselves, so their start comes from alphaBpl and not from
          // the row size of Data.
          putBits(wantAlpha, y * alphaBpl * 8 + x * 16, 16, s[3] & 0xffff);
        } else {
          NRGBAColor c{static_cast<std::uint8_t>(s[0]), static_cast<std::uint8_t>(s[1]), static_cast<std::uint8_t>(s[2]),
                       static_cast<std::uint8_t>(s[3])};
          dynamic_cast<NRGBA&>(*img).SetNRGBA(x, y, c);
          // Each component is cut to its top bits: 0xB7 is stored as 0xB with 4 bits and unchanged
          // with 8.
          for (int i = 0; i < 3; ++i) putBits(want, bit0 + k.bits * i, k.bits, (s[i] & 0xff) >> (8 - k.bits));
          putBits(wantAlpha, y * alphaBpl * 8 + x * k.bits, k.bits, (s[3] & 0xff) >> (8 - k.bits));
        }
      }
      ASSERT_EQ(img->Base().Data, want) << k.bits << "x" << k.comps << " width " << w;
      ASSERT_EQ(img->Base().Alpha, wantAlpha) << k.bits << "x" << k.comps << " width " << w;

      // Every pixel reads back what the layout holds, through At and ColorAt.
      for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
          std::int64_t bit0 = y * bpl * 8 + static_cast<std::int64_t>(x) * k.comps * k.bits;
          // The reverse of putBits: it gathers the bits from the highest down. It reads from the
          // model and not from the image, so the readers are checked independently of the writers.
          auto sample = [&](const std::vector<std::uint8_t>& buf, std::int64_t pos, int bits) {
            std::uint32_t v = 0;
            for (int i = 0; i < bits; ++i) {
              std::int64_t p = pos + i;
              v = v << 1 | ((buf[static_cast<std::size_t>(p >> 3)] >> (7 - (p & 7))) & 1);
            }
            return v;
          };
          Color got = img->At(x, y);
          auto colorAt = img->ColorAt(x, y);
          ASSERT_TRUE(colorAt.ok());
          // For pixels in range the checked and the unchecked reader must agree.
          ASSERT_EQ(*colorAt, got);
          if (k.comps == 1 && k.bits == 16) {
            ASSERT_EQ(std::get<Gray16Color>(got).Y, sample(want, bit0, 16));
          } else if (k.comps == 1) {
            // The factor stretches the largest sample to 255: it is 255, 85, 17 and 1 for 1, 2, 4
            // and 8 bits.
            ASSERT_EQ(std::get<GrayColor>(got).Y, sample(want, bit0, k.bits) * (255 / ((1u << k.bits) - 1)));
          } else if (k.comps == 4) {
            CMYKColor c = std::get<CMYKColor>(got);
            ASSERT_EQ((std::vector<std::uint32_t>{c.C, c.M, c.Y, c.K}),
                      (std::vector<std::uint32_t>{sample(want, bit0, 8), sample(want, bit0 + 8, 8),
                                                  sample(want, bit0 + 16, 8), sample(want, bit0 + 24, 8)}));
          } else if (k.bits == 16) {
            NRGBA64Color c = std::get<NRGBA64Color>(got);
            ASSERT_EQ((std::vector<std::uint32_t>{c.R, c.G, c.B, c.A}),
                      (std::vector<std::uint32_t>{sample(want, bit0, 16), sample(want, bit0 + 16, 16),
                                                  sample(want, bit0 + 32, 16),
                                                  sample(wantAlpha, y * alphaBpl * 8 + x * 16, 16)}));
          } else {
            NRGBAColor c = std::get<NRGBAColor>(got);
            // Four-bit components are widened by 17, alpha included, and 8-bit ones are returned
            // as stored.
            std::uint32_t scale = k.bits == 4 ? 17 : 1;
            ASSERT_EQ((std::vector<std::uint32_t>{c.R, c.G, c.B, c.A}),
                      (std::vector<std::uint32_t>{
                          sample(want, bit0, k.bits) * scale, sample(want, bit0 + k.bits, k.bits) * scale,
                          sample(want, bit0 + 2 * k.bits, k.bits) * scale,
                          sample(wantAlpha, y * alphaBpl * 8 + x * k.bits, k.bits) * scale}));
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace paglex::internal::imageutil
