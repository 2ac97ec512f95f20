// Segment writing: header bytes (page association and referred-to widths,
// the long count form, retention bytes), page information, the generic
// region data and its preparation errors.
#include <gtest/gtest.h>

#include <vector>

#include "paglex/internal/bitwise/bitwise.h"
#include "paglex/internal/jbig2/generic_region.h"
#include "paglex/internal/jbig2/segments.h"

namespace paglex::internal::jbig2 {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Encodes the header and also checks that the count Encode returns equals the bytes in the writer,
// so each layout test covers both. The header is taken by non-const reference because encoding
// fills in fields such as HeaderLength, RTSNumbers and SegmentDataLength, which the tests read
// afterwards. A failed encode is recorded and whatever was written so far is returned.
Bytes written(Header& h) {
  bitwise::BufferedWriter w;
  auto n = h.Encode(w);
  EXPECT_TRUE(n.ok()) << n.error().Text();
  if (n.ok()) {
    EXPECT_EQ(static_cast<std::size_t>(*n), w.Data().size());
  }
  return w.Data();
}

// Gives a referred-to segment with only its number set; the number is what the tests look for in
// the referring header's bytes.
std::shared_ptr<Header> numbered(std::uint32_t n) {
  auto h = std::make_shared<Header>();
  h->SegmentNumber = n;
  return h;
}

TEST(Jbig2SegmentWriter, HeaderLayouts) {
  Header h;
  h.SegmentNumber = 5;
  h.Type = TEndOfPage;
  h.PageAssociation = 1;
  // Four bytes of segment number, flags 0x31 (type 49), an empty count and retention byte, one
  // byte of page and four of data length: 4 + 1 + 1 + 1 + 4 = 11.
  EXPECT_EQ(written(h), (Bytes{0, 0, 0, 5, 0x31, 0x00, 0x01, 0, 0, 0, 0}));
  EXPECT_EQ(h.HeaderLength, 11);
  // The same header written twice gives the same bytes.
  EXPECT_EQ(written(h), (Bytes{0, 0, 0, 5, 0x31, 0x00, 0x01, 0, 0, 0, 0}));

  h.PageAssociation = 255;
  EXPECT_EQ(written(h), (Bytes{0, 0, 0, 5, 0x31, 0x00, 0xFF, 0, 0, 0, 0}));
  // 255 is the last page that fits one byte. From 256 on the page takes four bytes and flag bit
  // 0x40 says so: 0x31 becomes 0x71 and the header grows to 14 bytes.
  h.PageAssociation = 256;
  EXPECT_EQ(written(h), (Bytes{0, 0, 0, 5, 0x71, 0x00, 0, 0, 1, 0, 0, 0, 0, 0}));
  EXPECT_TRUE(h.PageAssociationFieldSize);

  Header retained;
  retained.Type = TEndOfFile;
  retained.RetainFlag = true;
  // The retain flag is the top bit of the flags byte: 0x80 plus type 51 (0x33) gives 0xB3.
  EXPECT_EQ(written(retained), (Bytes{0, 0, 0, 0, 0xB3, 0x00, 0x00, 0, 0, 0, 0}));
}

TEST(Jbig2SegmentWriter, ReferredToNumberWidths) {
  // The width of a referred-to number depends on the number of the segment that refers, not on the
  // number written: one byte up to 256, two up to 65536, four beyond. Each limit is tried from
  // both sides while the reference stays 3.
  const std::pair<std::uint32_t, Bytes> cases[] = {
      {256, {0x03}}, {257, {0x00, 0x03}}, {65536, {0x00, 0x03}}, {65537, {0x00, 0x00, 0x00, 0x03}}};
  for (const auto& [number, refBytes] : cases) {
    Header h;
    h.SegmentNumber = number;
    h.Type = TImmediateGenericRegion;
    h.PageAssociation = 1;
    h.RTSegments = {numbered(3)};
    // 0x26 is type 38 with a one-byte page, and 0x20 is a count of 1 in the top three bits with no
    // retention bits.
    Bytes expected = {static_cast<std::uint8_t>(number >> 24), static_cast<std::uint8_t>(number >> 16),
                      static_cast<std::uint8_t>(number >> 8), static_cast<std::uint8_t>(number), 0x26, 0x20};
    expected.insert(expected.end(), refBytes.begin(), refBytes.end());
    expected.insert(expected.end(), {0x01, 0, 0, 0, 0});
    EXPECT_EQ(written(h), expected) << number;
    // Only RTSegments was set; encoding derives the plain numbers from it.
    EXPECT_EQ(h.RTSNumbers, std::vector<std::int64_t>{3});
  }
}

TEST(Jbig2SegmentWriter, LongReferredToCounts) {
  // Pairs a reference count with its retention bytes in the long form. One bit is needed per
  // reference and one for the segment itself, so 7 references fill 8 bits in one byte and 8
  // references need 9 bits, hence two. The 0 for count 4 is not read, as that case leaves the loop
  // early.
  const std::pair<int, std::size_t> cases[] = {{4, 0}, {5, 1}, {7, 1}, {8, 2}};
  for (const auto& [count, retentionBytes] : cases) {
    Header h;
    h.SegmentNumber = 20;
    h.Type = TImmediateTextRegion;
    h.PageAssociation = 1;
    for (int i = 0; i < count; ++i) h.RTSegments.push_back(numbered(static_cast<std::uint32_t>(i)));
    h.RetainBits = {0x05};
    const Bytes out = written(h);
    if (count <= 4) {
      EXPECT_EQ(out[5], 0x85) << count;  // 4 in bits 7-5 with the retain bits
      continue;
    }
    // The long form replaces the single count byte at offset 5 with four: the top three bits are
    // 111 and the remaining 29 hold the count.
    EXPECT_EQ(Bytes(out.begin() + 5, out.begin() + 9), (Bytes{0xE0, 0x00, 0x00, static_cast<std::uint8_t>(count)}));
    EXPECT_EQ(out[9], 0x05);
    // RetainBits holds a single byte, so the second retention byte is filled with zero.
    if (retentionBytes == 2) {
      EXPECT_EQ(out[10], 0x00);
    }
    // Number, flags, long count, retention bytes, one byte per reference (segment 20 is below the
    // two-byte limit), page and data length. For 8 references that is 4 + 1 + 4 + 2 + 8 + 1 + 4 =
    // 24.
    EXPECT_EQ(out.size(), 4 + 1 + 4 + retentionBytes + count + 1 + 4) << count;
    EXPECT_EQ(out[9 + retentionBytes], 0x00);  // the first referred-to number
    EXPECT_EQ(out[9 + retentionBytes + count - 1], count - 1);
  }
  // Retention bits of the short form never reach the count bits.
  Header h;
  h.SegmentNumber = 2;
  h.RTSegments = {numbered(1)};
  h.RetainBits = {0xFF};
  // One reference gives 0x20, and of 0xFF only the low five bits, 0x1F, are kept: 0x3F.
  EXPECT_EQ(written(h)[5], 0x3F);
}

TEST(Jbig2SegmentWriter, PageInformation) {
  Header h;
  h.Type = TPageInformation;
  h.PageAssociation = 1;
  auto info = std::make_shared<PageInformationSegment>();
  info->PageBMWidth = 0x102;
  info->PageBMHeight = 0x30405;
  info->IsLossless = true;
  h.SegmentData = info;
  // The data is width, height, two resolutions left at zero, a flags byte with the lossless bit
  // 0x01 and a two-byte stripe field: 4 * 4 + 1 + 2 = 19, the 0x13 in the length.
  EXPECT_EQ(written(h), (Bytes{0, 0, 0, 0, 0x30, 0x00, 0x01, 0, 0, 0, 0x13, 0, 0, 1, 2, 0, 3, 4, 5,
                               0, 0, 0, 0, 0, 0, 0, 0, 0x01, 0, 0}));
  EXPECT_EQ(h.SegmentDataLength, 19u);
  info->IsStripe = true;
  info->MaxStripeSize = 0x123;
  info->DefaultPixelValue = 1;
  info->combinationOperator = CmbOpXor;
  const Bytes striped = written(h);
  // Flags 0x15 are lossless 0x01, default pixel 0x04 and XOR, operator 2 shifted left by three,
  // 0x10. The stripe field sets its top bit for a striped page, so 0x123 is written as 0x8123.
  EXPECT_EQ(Bytes(striped.end() - 3, striped.end()), (Bytes{0x15, 0x81, 0x23}));
}

// Prepares a region over a new bitmap placed at 0, 0. The checks are EXPECT rather than ASSERT
// because ASSERT returns without a value, which a function with a result cannot do.
std::shared_ptr<GenericRegion> regionOf(int w, int h, bool tpgdon, int gbTemplate = 0) {
  auto bm = Bitmap::New(w, h);
  EXPECT_TRUE(bm.ok());
  auto region = std::make_shared<GenericRegion>();
  EXPECT_TRUE(region->InitEncode(*bm, 0, 0, gbTemplate, tpgdon).ok());
  return region;
}

TEST(Jbig2SegmentWriter, GenericRegionSegment) {
  Header h;
  h.SegmentNumber = 1;
  h.Type = TImmediateGenericRegion;
  h.PageAssociation = 1;
  h.SegmentData = regionOf(1, 1, false);
  // The length 0x1D is 29: 17 bytes of region information, one of flags, four AT pixels as signed
  // x, y pairs (3,-1, -3,-1, 2,-2, -2,-2) and three coded bytes, the last two being the FF AC
  // marker.
  EXPECT_EQ(written(h), (Bytes{0, 0, 0, 1, 0x26, 0x00, 0x01, 0, 0, 0, 0x1D, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0,
                               0x00, 0x00, 0x03, 0xFF, 0xFD, 0xFF, 0x02, 0xFE, 0xFE, 0xFE, 0x7F, 0xFF, 0xAC}));
  h.SegmentData = regionOf(1, 1, true);
  const Bytes tp = written(h);
  // The region flags sit at offset 28, after the 11-byte header and 17 bytes of region
  // information. Typical prediction sets bit 3.
  EXPECT_EQ(tp[28], 0x08);
  // Templates 1 to 3 write their own flags and one AT pixel.
  const std::pair<int, Bytes> templates[] = {{1, {0x02, 0x03, 0xFF}}, {2, {0x04, 0x02, 0xFF}}, {3, {0x06, 0x02, 0xFF}}};
  for (const auto& [t, flagsAndAt] : templates) {
    h.SegmentData = regionOf(3, 2, false, t);
    const Bytes out = written(h);
    // The template number is held in bits 1 and 2 of the flags, so templates 1, 2 and 3 give 0x02,
    // 0x04 and 0x06. The AT pixel that follows is 3,-1 for template 1 and 2,-1 for the other two.
    EXPECT_EQ(Bytes(out.begin() + 28, out.begin() + 31), flagsAndAt) << t;
  }
}

TEST(Jbig2SegmentWriter, GenericRegionErrors) {
  auto bm = *Bitmap::New(4, 4);
  GenericRegion region;
  auto st = region.InitEncode(bm, 0, 0, 4, false);
  ASSERT_FALSE(st.ok());
  EXPECT_NE(st.error().Text().find("provided template: '4' not in valid range {0,1,2,3}"), std::string::npos);
  // A negative location is refused, while the 0, 0 used by the successful call below is accepted.
  st = region.InitEncode(bm, -1, 0, 0, false);
  ASSERT_FALSE(st.ok());
  EXPECT_NE(st.error().Text().find("x and y location must be greater than 0"), std::string::npos);
  EXPECT_FALSE(region.InitEncode(nullptr, 0, 0, 0, false).ok());
  // This call must succeed, since the Encode calls below need a prepared region and the earlier
  // attempts all failed.
  ASSERT_TRUE(region.InitEncode(bm, 0, 0, 0, false).ok());

  // Three x values no longer pair with the four y values of template 0. The mismatch is found only
  // after 17 bytes of region information and the flags byte went out, so a writer holds partial
  // output after an error.
  region.GBAtX = {3, -3, 2};
  bitwise::BufferedWriter w;
  auto n = region.Encode(w);
  ASSERT_FALSE(n.ok());
  EXPECT_NE(n.error().Text().find("gb at pair number doesn't match to GBAtX slice len"), std::string::npos);
  EXPECT_EQ(w.Data().size(), 18u);  // region information and flags only
  // AT pixels the coder cannot follow are refused rather than written
  // over data coded with the nominal ones.
  region.GBAtX = {4, -3, 2, -2};
  EXPECT_FALSE(region.Encode(w).ok());

  Header h;
  // End of stripe can be segment data but has no encoder, which the header reports by naming the
  // kind.
  h.SegmentData = std::make_shared<EndOfStripe>();
  bitwise::BufferedWriter w2;
  auto refused = h.Encode(w2);
  ASSERT_FALSE(refused.ok());
  EXPECT_NE(refused.error().Text().find("Segment: end of stripe doesn't implement SegmentEncoder interface"),
            std::string::npos);
}

}  // namespace
}  // namespace paglex::internal::jbig2
