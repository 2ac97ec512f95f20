// Refinement regions: the decoder's windowed contexts against the
// pixel-wise definition over many offsets and reference widths, and the
// refinement segment's own errors.
#include "paglex/internal/jbig2/refinement.h"

#include <gtest/gtest.h>

#include <random>

namespace paglex::internal::jbig2 {
namespace {

// Sets about a third of the pixels, drawn row by row, so a given generator state yields the same
// bitmap on each run.
std::shared_ptr<Bitmap> randomBitmap(int w, int h, std::mt19937& rnd) {
  auto bm = *Bitmap::New(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (rnd() % 3 == 0) (void)bm->SetPixel(x, y, 1);
  return bm;
}

TEST(Jbig2Refinement, WindowsEqualThePixelWiseContexts) {
  std::mt19937 rnd(7);
  struct At {
    int template_;
    std::int8_t x0, y0, x1, y1;
  };
  // Each entry is a template with two adaptive pixel positions; the entries of template 0 vary
  // them, so contexts are compared for moved pixels too.
  const At ats[] = {{0, -1, -1, -1, -1}, {0, -2, -1, 1, 2}, {0, 3, -2, -3, 0}, {0, -1, 0, 0, 0}, {1, -1, -1, -1, -1}};
  int checked = 0;
  for (const At& at : ats) {
    for (int refWidth = 1; refWidth <= 40; ++refWidth) {
      auto reference = randomBitmap(refWidth, 5, rnd);
      auto target = randomBitmap(13, 4, rnd);
      for (int dy = -3; dy <= 3; ++dy) {
        // Offsets reach past the 13-pixel region: a reference of width 1 shifted by 20 lies wholly
        // beside it, so contexts that look outside the reference are compared too.
        for (int dx = -20; dx <= 20; ++dx) {
          RefinementShape shape;
          shape.templateID = at.template_;
          shape.dx = dx;
          shape.dy = dy;
          shape.atX[0] = at.x0, shape.atY[0] = at.y0, shape.atX[1] = at.x1, shape.atY[1] = at.y1;
          auto region = *Bitmap::New(13, 4);
          for (int y = 0; y < 4; ++y) {
            int x = 0;
            // The callback stands in for the arithmetic decoder. It runs once per pixel from left
            // to right, with `x` counted by hand. The bit it returns becomes the region's pixel,
            // which later contexts read, so `want` has to be worked out before the return.
            RefinementRow(*region, *reference, shape, y, [&](std::uint32_t cx, std::uint32_t, std::uint32_t, std::uint32_t) {
              const std::uint32_t want = RefinementContextAt(*region, *reference, shape, x, y);
              if (cx != want) ADD_FAILURE() << "ref width " << refWidth << " dx " << dx << " dy " << dy << " at " << x
                                            << "," << y << ": " << cx << " != " << want;
              return target->GetPixel(x++, y) ? 1 : 0;
            });
            ++checked;
          }
          // Equality here shows that the row walk asked for the pixels in order and stored each
          // answer.
          ASSERT_EQ(region->Data, target->Data);
        }
      }
    }
  }
  EXPECT_EQ(checked, 5 * 40 * 7 * 41 * 4);
}

// Typical prediction a byte at a time against the pixel-wise test, over
// references with wide black and white areas (whole bytes uniform) and
// specks: the same region, and the same pixels left to decode.
TEST(Jbig2Refinement, TypicalPredictionByBytesEqualsPixelWise) {
  std::mt19937 rnd(11);
  int bytesDecided = 0;
  for (int width = 1; width <= 40; ++width) {
    auto reference = *Bitmap::New(width + 3, 7);
    // Blocks 9 wide and 3 high alternate in colour, and the != flips about one pixel in 23. At
    // (10, 1) the sum 1 + 0 is odd, so the pixel is clear unless flipped.
    for (int y = 0; y < 7; ++y)
      for (int x = 0; x < width + 3; ++x)
        if (((x / 9 + y / 3) % 2 == 0) != (rnd() % 23 == 0)) (void)reference->SetPixel(x, y, 1);
    auto target = randomBitmap(width, 5, rnd);
    for (int dx = -9; dx <= 9; dx += 2) {
      for (int dy = -1; dy <= 1; ++dy) {
        RefinementShape shape;
        shape.templateID = (dx + 9) % 4 == 0 ? 1 : 0;
        shape.dx = dx;
        shape.dy = dy;
        Bitmap* regions[2] = {nullptr, nullptr};
        std::shared_ptr<Bitmap> owned[2];
        std::vector<std::int64_t> asked[2];
        int calls[2] = {0, 0};
        for (int walk = 0; walk < 2; ++walk) {
          owned[walk] = *Bitmap::New(width, 5);
          regions[walk] = owned[walk].get();
        }
        for (int y = 0; y < 5; ++y) {
          auto decide = [&, y](int walk) {
            return [&, y, walk](std::uint32_t, std::uint32_t c1, std::uint32_t c2, std::uint32_t c3, std::int64_t x) {
              ++calls[walk];
              // c1, c2 and c3 are taken as three reference rows of three pixels: nine set pixels
              // predict 1, nine clear ones predict 0, and only a mixed area is left to the target.
              if ((c1 & c2 & c3) == 7) return 1;
              if ((c1 | c2 | c3) == 0) return 0;
              // Widths stop at 40, so y * 64 + x is distinct for each pixel.
              asked[walk].push_back(y * 64 + x);
              return target->GetPixel(x, y) ? 1 : 0;
            };
          };
          RefinementRowSteps<false>(*regions[0], *reference, shape, y, decide(0));
          RefinementRowSteps<true>(*regions[1], *reference, shape, y, decide(1));
        }
        ASSERT_EQ(regions[0]->Data, regions[1]->Data) << "width " << width << " dx " << dx << " dy " << dy;
        ASSERT_EQ(asked[0], asked[1]) << "width " << width << " dx " << dx << " dy " << dy;
        // The byte-wise walk makes no callback for a byte it settles at once, which saves eight
        // calls.
        bytesDecided += (calls[0] - calls[1]) / 8;
      }
    }
  }
  // Without this floor the test would also pass if the byte path were never taken.
  EXPECT_GT(bytesDecided, 500);
}

TEST(Jbig2Refinement, SegmentErrorsAndReuse) {
  // Region info (4 x 2), template 1, no TPGRON, then coded data.
  std::string data(17, '\0');
  data[3] = 4;
  data[7] = 2;
  data += std::string("\x01\x00\x00\xFF\xAC", 5);
  auto reader = std::make_shared<bitwise::Reader>(common::AsBytes(data));
  Header h;
  GenericRefinementRegion region;
  ASSERT_TRUE(region.Init(h, reader).ok());
  EXPECT_EQ(region.TemplateID, 1);
  // Neither a referred segment nor ReferenceBitmap is set yet. The failure is not kept: the same
  // object succeeds once it has a reference.
  EXPECT_EQ(region.GetRegionBitmap().error().Text(), "Referenced Segment not exists");

  // With a reference set, a second request returns the first bitmap.
  region.ReferenceBitmap = *Bitmap::New(4, 2);
  auto first = region.GetRegionBitmap();
  ASSERT_TRUE(first.ok()) << first.error().Text();
  EXPECT_EQ(first->get(), region.GetRegionBitmap()->get());

  // A reference that is no region.
  auto other = std::make_shared<Header>();
  other->Type = TEndOfStrip;
  other->Reader = std::make_shared<bitwise::Reader>(common::AsBytes(std::string_view("\0\0\0\1", 4)));
  other->SegmentDataLength = 4;
  Header referring;
  referring.RTSegments.push_back(other);
  GenericRefinementRegion second;
  ASSERT_TRUE(second.Init(referring, std::make_shared<bitwise::Reader>(common::AsBytes(data))).ok());
  // The referred segment is found, but its type yields no region bitmap, so the error names that
  // type.
  EXPECT_EQ(second.GetRegionBitmap().error().Text(), "referred to Segment is not a Regioner: end of stripe");
}

}  // namespace
}  // namespace paglex::internal::jbig2
