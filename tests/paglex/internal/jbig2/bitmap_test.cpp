// Bitmaps: layout, constructors, inversion, and the raster operations,
// Blit and Extract checked pixel by pixel against a plain reference over
// random sizes and positions.
#include <gtest/gtest.h>

#include <random>

#include "paglex/internal/jbig2/bitmap.h"
#include "common/bytes.h"

namespace paglex::internal::jbig2 {
namespace {

// Two uppercase digits per byte. The loop variable is unsigned so that bytes from 0x80 up give an
// index of 8 to 15 and not a negative one.
std::string hex(const std::string& s) {
  static const char* k = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : s) out += std::string{k[c >> 4], k[c & 15]};
  return out;
}

// The result is dereferenced unchecked, so bytes must hold at least the row stride times h;
// NewWithData refuses less.
std::shared_ptr<Bitmap> withBytes(int w, int h, std::string bytes) { return *Bitmap::NewWithData(w, h, std::move(bytes)); }

TEST(Bitmap, LayoutAndConstructors) {
  // 13 pixels round up to 2 bytes a row, so two rows take 4 bytes.
  auto b = *Bitmap::New(13, 2);
  EXPECT_EQ(b->RowStride, 2);
  EXPECT_EQ(b->Data.size(), 4u);
  ASSERT_TRUE(b->SetPixel(12, 1, 1).ok());
  // Pixel (12, 1) is in byte 1 * 2 + 12 / 8 = 3, and the leftmost pixel is the high bit: 0x80 >> 4
  // = 0x08.
  EXPECT_EQ(static_cast<unsigned char>(b->Data[3]), 0x08);

  auto empty = *Bitmap::New(0, 5);
  EXPECT_EQ(empty->RowStride, 0);
  // Reading outside the bitmap gives false, while SetPixel below reports an error.
  EXPECT_FALSE(empty->GetPixel(0, 0));

  EXPECT_EQ(Bitmap::NewWithData(10, 3, std::string(5, '\0')).error().Text(),
            "[PagLex]Process: NewWithData Message: invalid data length: 5 - should be: 6");
  // Surplus bytes are accepted and kept; only a shortage is an error.
  EXPECT_EQ((*Bitmap::NewWithData(10, 3, std::string(7, '\0')))->Data.size(), 7u);

  // Unpadded rows follow each other without a gap: 20 one bits fill FF FF F0, and each row of 10
  // is then padded to FF C0. Two bytes hold just 16 of the 20 bits, hence the error further down.
  auto unpadded = *Bitmap::NewWithUnpaddedData(10, 2, "\xFF\xFF\xF0");
  EXPECT_EQ(hex(unpadded->Data), "FFC0FFC0");
  EXPECT_EQ(hex(*unpadded->GetUnpaddedData()), "FFFFF0");
  EXPECT_EQ(Bitmap::NewWithUnpaddedData(10, 2, "\xFF\xFF").error().Text(),
            "[PagLex]Process: NewWithUnpaddedData Message: invalid data length: '2'. The data should contain at "
            "least: '3' bytes");

  auto eight = *Bitmap::New(8, 1);
  EXPECT_EQ(eight->SetPixel(0, 1, 1).error().Text(), "[PagLex]Process: SetPixel Message: index out of range: 1");
  eight->Data[0] = '\xFF';
  // A value of 2 clears the pixel: FF without the bit 0x10 is EF.
  ASSERT_TRUE(eight->SetPixel(3, 0, 2).ok());
  EXPECT_EQ(hex(eight->Data), "EF");
  EXPECT_EQ(eight->GetByte(-1).error().Text(), "[PagLex]Process: GetByte Message: index: -1 out of range");
  EXPECT_EQ(eight->SetByte(1, 0).error().Text(), "[PagLex]Process: SetByte Message: index out of range: 1");

  auto ten = *Bitmap::New(10, 1);
  // SetDefaultPixel fills whole bytes, padding included, but InverseData flips just the 10 pixels:
  // FF FF becomes 00 3F. Each inversion also toggles Color.
  ten->SetDefaultPixel();
  EXPECT_EQ(hex(ten->Data), "FFFF");
  ten->InverseData();
  EXPECT_EQ(hex(ten->Data), "003F");
  EXPECT_EQ(ten->Color, 1);
  ten->InverseData();
  EXPECT_EQ(hex(ten->Data), "FFFF");
  EXPECT_EQ(ten->Color, 0);

  auto two = *Bitmap::New(2, 1);
  ASSERT_TRUE(two->SetPixel(0, 0, 1).ok());
  EXPECT_EQ(two->String(), "\n10\n");
  EXPECT_EQ(CombinationOperatorString(7), "");
  EXPECT_EQ(CombinationOperatorString(3), "XNOR");
}

TEST(Bitmap, SizesAreChecked) {
  EXPECT_FALSE(Bitmap::New(-1, 1).ok());
  EXPECT_FALSE(Bitmap::New(1, -1).ok());
  EXPECT_EQ(Bitmap::New(0x7FFFFFFF, 0x7FFFFFFF).error().Text(), "image too large");
  // The width is passed as a 64-bit value; cut to 32 bits, 1 << 40 would become 0 and look like a
  // valid size.
  EXPECT_EQ(Bitmap::New(1ll << 40, 1).error().Text(), "image too large");
  // A budget refuses bitmaps beyond its memory.
  Budget budget;
  // With 255 MiB spent, 512 KiB more still fits, but the 2 MiB of a 16384 x 1024 bitmap does not.
  ASSERT_TRUE(budget.ChargeBitmap(255ull << 20).ok());
  EXPECT_TRUE(Bitmap::New(1 << 13, 1 << 9, &budget).ok());  // 512 KiB
  EXPECT_EQ(Bitmap::New(1 << 14, 1 << 10, &budget).error().Text(), "decoding budget exceeded");
  Budget pixels;
  // Two charges of 2^29 reach 2^30 pixels exactly, which is still allowed; one more pixel is
  // refused.
  EXPECT_TRUE(pixels.ChargePixels(1ull << 29).ok());
  EXPECT_TRUE(pixels.ChargePixels(1ull << 29).ok());
  EXPECT_FALSE(pixels.ChargePixels(1).ok());
}

TEST(RasterOps, EdgeCases) {
  // Operator 5 inverts the destination and needs no source. The six padding bits stay set, so FF
  // FF becomes 00 3F.
  auto ten = withBytes(10, 1, "\xFF\xFF");
  ASSERT_TRUE(ten->RasterOperation(0, 0, 10, 1, 5, nullptr, 0, 0).ok());
  EXPECT_EQ(hex(ten->Data), "003F");

  auto a = *Bitmap::New(8, 1);
  // Columns -3 to 1 are clipped to 0 and 1, the top two bits: C0.
  ASSERT_TRUE(a->RasterOperation(-3, 0, 5, 1, 15, nullptr, 0, 0).ok());
  EXPECT_EQ(hex(a->Data), "C0");
  auto b = *Bitmap::New(8, 1);
  ASSERT_TRUE(b->RasterOperation(3, 0, 2, 1, 15, nullptr, 0, 0).ok());
  EXPECT_EQ(hex(b->Data), "18");

  auto dst = *Bitmap::New(8, 8);
  // Operator 10 leaves the destination as it is, so a null source is fine; 12 copies the source
  // and must have one.
  EXPECT_TRUE(dst->RasterOperation(0, 0, 4, 4, 10, nullptr, 0, 0).ok());
  EXPECT_EQ(dst->RasterOperation(0, 0, 4, 4, 12, nullptr, 0, 0).error().Text(),
            "[PagLex]Process: rasterOperation Message: nil 'src' bitmap");
  EXPECT_EQ(rasterOperation(nullptr, 0, 0, 4, 4, 12, dst.get(), 0, 0).error().Text(),
            "[PagLex]Process: rasterOperation Message: nil 'dest' Bitmap");
  auto src = *Bitmap::New(4, 4);
  // 16 is past the last operator, 15. Which error comes back depends on the path taken: x = 0 goes
  // through the byte-aligned routine, x = 1 through the general one.
  EXPECT_EQ(dst->RasterOperation(0, 0, 4, 4, 16, src.get(), 0, 0).error().Text(),
            "[PagLex]Process: rasterOperation. Process: rasterOpLow. Process: rasterOpByteAlignedLow Message: "
            "invalid raster operator");
  EXPECT_EQ(dst->RasterOperation(1, 0, 4, 4, 16, src.get(), 0, 0).error().Text(),
            "[PagLex]Process: rasterOperation. Process: rasterOpLow. Process: rasterOpGeneralLow Message: "
            "raster operation not permitted");
  // The rectangle lies wholly to the right of the destination, so nothing is left to draw and the
  // bad operator is not reported.
  EXPECT_TRUE(dst->RasterOperation(100, 0, 4, 4, 16, src.get(), 0, 0).ok());

  auto clear = *Bitmap::New(50, 40);
  // Two pixels are added on every side, so 50 x 40 grows to 54 x 44 and the old content starts at
  // (2, 2).
  auto framed = *clear->AddBorder(2, 1);
  EXPECT_EQ(framed->Width, 54);
  EXPECT_EQ(framed->Height, 44);
  for (int y = 0; y < 44; ++y)
    for (int x = 0; x < 54; ++x) {
      const bool border = x < 2 || x >= 52 || y < 2 || y >= 42;
      ASSERT_EQ(framed->GetPixel(x, y), border) << x << "," << y;
    }
  // Even a border of 0 must return a bitmap with its own data, so writing to it leaves the
  // original alone.
  auto copy = *clear->AddBorder(0, 1);
  copy->Data[0] = '\x01';
  EXPECT_EQ(clear->Data[0], '\0');
  EXPECT_EQ(clear->addBorderGeneral(0, -1, 0, 0, 1).error().Text(),
            "[PagLex]Process: addBorderGeneral Message: negative border added");
}

// The source covers columns 2 to 5 of the destination, mask 3C, and the other bits must survive.
// For 01 AND FF the four source pixels are 0 and the set bit is padding, so the result is FF
// without 3C, or C3. Operator 6 has no name here and acts as REPLACE.
TEST(Blit, EdgeCases) {
  struct Case {
    const char* src;
    const char* dst;
    CombinationOperator op;
    const char* want;
  } cases[] = {
      {"\xF0", "\x00", CmbOpOr, "3C"},   {"\xF0", "\xFF", CmbOpReplace, "FF"}, {"\xF0", "\xFF", CmbOpAnd, "FF"},
      {"\x01", "\xFF", CmbOpAnd, "C3"},  {"\x00", "\x00", CmbOpXNor, "3C"},   {"\x00", "\x00", CmbOpNot, "3C"},
      {"\xF0", "\x3C", CmbOpXNor, "3C"}, {"\xF0", "\x00", 6, "3C"},
  };
  for (const auto& c : cases) {
    // A 4 x 1 source (its low padding bits may be set) at (2, 0).
    auto src = withBytes(4, 1, std::string(c.src, 1));
    // The explicit length of 1 matters: built from the pointer alone, "\x00" would give an empty
    // string.
    auto dst = withBytes(8, 1, std::string(c.dst, 1));
    ASSERT_TRUE(Blit(src.get(), dst.get(), 2, 0, c.op).ok());
    EXPECT_EQ(hex(dst->Data), c.want) << c.op;
  }
  struct { std::uint8_t o, n; CombinationOperator op; std::uint8_t want; } bytes[] = {
      {0x0F, 0x3C, 0, 0x3F}, {0x0F, 0x3C, 1, 0x0C}, {0x0F, 0x3C, 2, 0x33},
      {0x0F, 0x3C, 3, 0xCC}, {0x0F, 0x3C, 4, 0x3C}, {0x0F, 0x3C, 5, 0xC3}};
  // The first argument is the old byte, the second the new one. Operator 5 ignores the old byte
  // and inverts the new: 3C gives C3.
  for (const auto& b : bytes) EXPECT_EQ(CombineBytes(b.o, b.n, b.op), b.want);

  auto e = withBytes(24, 1, std::string("\x00\xFF\x00", 3));
  // The rectangle is x0, y0, x1, y1 with the far edges excluded, and the result is shifted to
  // start at the high bit: columns 3 to 6 of 1E are all 1 and come out as F0. The last case does
  // the same across a byte boundary.
  EXPECT_EQ(hex((*Extract({8, 0, 16, 1}, *e))->Data), "FF");
  EXPECT_EQ(hex((*Extract({3, 0, 7, 1}, *withBytes(8, 1, "\x1E")))->Data), "F0");
  EXPECT_EQ(hex((*Extract({6, 0, 10, 1}, *withBytes(16, 1, "\x03\xC0")))->Data), "F0");
}

// ---- against a per-pixel reference ----

bool refOp(int op, bool s, bool d) { return (op >> (2 * s + d)) & 1; }

// Turns a combination operator into the raster operator with the same truth table, where bit 2 * s
// + d holds the result for source s and destination d. OR is 1 for all but s = d = 0, so bits 1, 2
// and 3 give 14. The default, 12, is the plain source and also serves operators 6 and 7.
int rasterOfCombination(int op) {
  switch (op) {
    case 0: return 14;
    case 1: return 8;
    case 2: return 6;
    case 3: return 9;
    case 5: return 3;
    default: return 12;
  }
}

std::shared_ptr<Bitmap> randomBitmap(std::mt19937& rng, int w, int h) {
  auto b = *Bitmap::New(w, h);
  for (auto& c : b->Data) c = static_cast<char>(rng());  // padding bits random too
  return b;
}

// dst after op over the rectangle, computed one pixel at a time.
std::vector<bool> reference(const Bitmap& dst, const Bitmap* src, int dx, int dy, int dw, int dh, int op, int sx,
                            int sy) {
  std::vector<bool> px(static_cast<std::size_t>(dst.Width) * dst.Height);
  for (int y = 0; y < dst.Height; ++y)
    for (int x = 0; x < dst.Width; ++x) {
      // Pixels outside the rectangle, or whose source position is outside src, keep this old
      // value.
      bool d = dst.GetPixel(x, y);
      int i = x - dx, j = y - dy;
      if (i >= 0 && i < dw && j >= 0 && j < dh) {
        int u = sx + i, v = sy + j;
        if (src == nullptr) {
          // Without a source, s is taken as false, which is right just for operators whose result
          // does not depend on it. The rectangle is then not clipped to any source.
          d = refOp(op, false, d);
        } else if (u >= 0 && u < src->Width && v >= 0 && v < src->Height) {
          d = refOp(op, src->GetPixel(u, v), d);
        }
      }
      px[static_cast<std::size_t>(y) * dst.Width + x] = d;
    }
  return px;
}

// paddingBefore is a copy of dst.Data taken before the operation. A failed ASSERT here leaves this
// function but not the calling test.
void expectPixels(const Bitmap& dst, const std::string& paddingBefore, const std::vector<bool>& want) {
  for (int y = 0; y < dst.Height; ++y)
    for (int x = 0; x < dst.Width; ++x)
      ASSERT_EQ(dst.GetPixel(x, y), want[static_cast<std::size_t>(y) * dst.Width + x]) << x << "," << y;
  // Padding bits keep their values.
  const int rest = dst.Width % 8;
  // This also covers width 0, where the stride is 0 and there is no last byte to look at.
  if (rest == 0) return;
  // For a width of 10, rest is 2 and the mask 3F picks the six padding bits.
  const auto mask = static_cast<unsigned char>(0xFF >> rest);
  for (int y = 0; y < dst.Height; ++y) {
    const std::size_t i = static_cast<std::size_t>(y) * dst.RowStride + dst.RowStride - 1;
    ASSERT_EQ(static_cast<unsigned char>(dst.Data[i]) & mask, static_cast<unsigned char>(paddingBefore[i]) & mask);
  }
}

TEST(RasterOps, MatchThePixelReference) {
  std::mt19937 rng(1234);
  // Mostly narrow rectangles (one machine word per row); the last rounds
  // wider than 57 pixels, which go a byte at a time.
  int maxDim = 41;
  // The lambdas hold maxDim by reference, so raising it later changes their range. With 41, dim
  // gives 0 to 40 and pos gives -20 to 61, which yields empty bitmaps and rectangles partly or
  // wholly outside.
  auto dim = [&] { return static_cast<int>(rng() % maxDim); };
  auto pos = [&] { return static_cast<int>(rng() % (2 * maxDim)) - maxDim / 2; };
  for (int round = 0; round < 800; ++round) {
    if (round == 600) maxDim = 140;
    auto dst = randomBitmap(rng, dim(), dim());
    auto src = randomBitmap(rng, dim(), dim());
    const int op = round % 16;
    const int dx = pos(), dy = pos(), dw = dim(), dh = dim(), sx = pos(), sy = pos();
    // These four tables (clear, invert, keep, set) are the same for both source values. The source
    // is still passed to RasterOperation, but its size must not limit the rectangle, so the
    // reference gets null.
    const bool unary = op == 0 || op == 5 || op == 10 || op == 15;
    auto want = reference(*dst, unary ? nullptr : src.get(), dx, dy, dw, dh, op, sx, sy);
    // The operation writes into dst, so both the expected pixels and this copy must be taken
    // before it.
    const std::string before = dst->Data;
    ASSERT_TRUE(dst->RasterOperation(dx, dy, dw, dh, op, src.get(), sx, sy).ok());
    expectPixels(*dst, before, want);
  }
  maxDim = 41;
  for (int round = 0; round < 500; ++round) {
    if (round == 400) maxDim = 140;
    auto dst = randomBitmap(rng, dim(), dim());
    auto src = randomBitmap(rng, dim(), dim());
    // Running to 7 takes in the two operators without a name as well.
    const int op = round % 8;
    const int x = pos(), y = pos();
    auto want = reference(*dst, src.get(), x, y, src->Width, src->Height, rasterOfCombination(op), 0, 0);
    const std::string before = dst->Data;
    ASSERT_TRUE(Blit(src.get(), dst.get(), x, y, op).ok());
    expectPixels(*dst, before, want);
  }
  maxDim = 41;
  for (int round = 0; round < 300; ++round) {
    // At least 1 x 1, since the next line takes remainders by the width and height.
    auto src = randomBitmap(rng, 1 + dim(), 1 + dim());
    const int x0 = static_cast<int>(rng() % src->Width), y0 = static_cast<int>(rng() % src->Height);
    // x1 may equal x0 or the full width: for width 10 and x0 = 7 it is 7 to 10. Extract must
    // therefore accept empty rectangles too.
    const int x1 = x0 + static_cast<int>(rng() % (src->Width - x0 + 1));
    const int y1 = y0 + static_cast<int>(rng() % (src->Height - y0 + 1));
    auto out = *Extract({x0, y0, x1, y1}, *src);
    ASSERT_EQ(out->Width, x1 - x0);
    for (int y = 0; y < out->Height; ++y)
      for (int x = 0; x < out->Width; ++x) ASSERT_EQ(out->GetPixel(x, y), src->GetPixel(x0 + x, y0 + y));
    // Extract has to clear the padding of its result, although the source bits beyond the
    // rectangle are random.
    const int rest = out->Width % 8;
    for (int y = 0; rest != 0 && y < out->Height; ++y)
      ASSERT_EQ(static_cast<unsigned char>(out->Data[static_cast<std::size_t>(y) * out->RowStride + out->RowStride - 1]) &
                    (0xFF >> rest), 0);
  }
}

}  // namespace
}  // namespace paglex::internal::jbig2
