// Segment headers (both referred-to forms, both page-association sizes,
// reference widths), the kind table, end of stripe, page information and
// the region information field, as byte tables.
#include <gtest/gtest.h>

#include "paglex/internal/jbig2/segments.h"

namespace paglex::internal::jbig2 {
namespace {

// Copies the bytes into a shared string and hands that to the reader along with the view of it, so
// the tests can pass temporaries that are gone before the reader is used.
std::shared_ptr<bitwise::Reader> readerOf(const std::string& bytes) {
  auto keep = std::make_shared<const std::string>(bytes);
  return std::make_shared<bitwise::Reader>(common::AsBytes(*keep), keep);
}

// Resolves every reference to a fixed header.
class StubDocument final : public Documenter {
 public:
  common::Result<std::shared_ptr<Header>> GetGlobalSegment(std::int64_t n) override {
    auto h = std::make_shared<Header>();
    h->SegmentNumber = static_cast<std::uint32_t>(n);
    return h;
  }
  // Every case with references has page association 0, so the global lookup above can serve them
  // and lookup by page is left to fail.
  common::Result<Pager*> GetPage(std::int64_t) override { return common::Error("no pages"); }
};

TEST(SegmentHeader, Fields) {
  // The byte strings are given an explicit length because a plain literal would end at its first
  // zero. Change the length together with the bytes.
  struct Case {
    std::string bytes;
    std::uint32_t number;
    SegmentType type;
    std::int64_t page;
    std::vector<std::int64_t> refs;
    // A length field of all ones comes out as 0x7FFFFFFF, as the last case shows.
    std::uint64_t length;
    // Counts every header byte up to the data. The nine-reference case is 4 + 1 + 4 for number,
    // flags and long count, 2 retention bytes, 9 one-byte references, 1 for the page and 4 for the
    // length: 25.
    std::int64_t headerLength;
  } cases[] = {
      {std::string("\0\0\0\x05\x30\0\x01\0\0\0\x13", 11), 5, 48, 1, {}, 19, 11},
      {std::string("\0\0\0\x05\x40\0\0\0\0\x02\0\0\0\0", 14), 5, 0, 2, {}, 0, 14},
      // One referred-to number, 1, 2 or 4 bytes wide by the segment's number.
      {std::string("\0\0\x01\0\x3e\x20\x07\0\0\0\0\0", 12), 256, 62, 0, {7}, 0, 12},
      {std::string("\0\0\x01\x01\x3e\x20\0\x07\0\0\0\0\0", 13), 257, 62, 0, {7}, 0, 13},
      {std::string("\0\x01\0\x01\x3e\x20\x80\0\0\x07\0\0\0\0\0", 15), 65537, 62, 0, {7}, 0, 15},
      // Long form (count bits 111), 9 references: 2 retention bytes.
      {std::string("\0\0\0\x0a\x3e\xe0\0\0\x09\0\0", 11) + std::string("\1\2\3\4\5\6\7\x08\x09", 9) +
           std::string("\0\0\0\0\x04", 5),
       10, 62, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9}, 4, 25},
      // Count bits 101 read as the long form too.
      {std::string("\0\0\0\x0a\x3e\xa0\0\0\x01\0\x03\0\0\0\0\0", 16), 10, 62, 0, {3}, 0, 16},
      {std::string("\0\0\0\x03\x33\0\0\xff\xff\xff\xff", 11), 3, 51, 0, {}, 0x7FFFFFFF, 11},
  };
  StubDocument doc;
  for (const auto& c : cases) {
    auto h = NewHeader(&doc, readerOf(c.bytes), 0, SequentialOrganization);
    ASSERT_TRUE(h.ok()) << h.error().Text();
    EXPECT_EQ((*h)->SegmentNumber, c.number);
    EXPECT_EQ((*h)->Type, c.type);
    EXPECT_EQ((*h)->PageAssociation, c.page);
    EXPECT_EQ((*h)->RTSNumbers, c.refs);
    // Each number must also have been resolved to a header through the document.
    EXPECT_EQ((*h)->RTSegments.size(), c.refs.size());
    EXPECT_EQ((*h)->SegmentDataLength, c.length);
    EXPECT_EQ((*h)->HeaderLength, c.headerLength);
    // The header starts at offset 0 and in sequential organization its data follows directly, so
    // the start offset equals the header length.
    EXPECT_EQ((*h)->SegmentDataStartOffset, static_cast<std::uint64_t>(c.headerLength));
  }
}

TEST(SegmentHeader, HostileCounts) {
  StubDocument doc;
  // Count 2^29-1 on a short input fails before anything is sized by it.
  auto h = NewHeader(&doc, readerOf(std::string("\0\0\0\x01\x3e\xff\xff\xff\xff\0\0\0", 12)), 0,
                     SequentialOrganization);
  ASSERT_FALSE(h.ok());
  // The name in the text shows that parsing stopped at the count, before a referred-to number was
  // read.
  EXPECT_NE(h.error().Text().find("readNumberOfReferredToSegments"), std::string::npos);
  // Cut short.
  auto cut = NewHeader(&doc, readerOf(std::string("\0\0\0\x01\x30", 5)), 0, SequentialOrganization);
  // The five bytes cover the number and the flags, so the count byte is the first one missing. The
  // whole text is compared to pin the order of the nested steps, outermost first.
  EXPECT_EQ(cut.error().Text(),
            "[PagLex]Process: NewHeader. Process: parse. Process: readNumberOfReferredToSegments Message: count of "
            "rts. EOF");
}

TEST(SegmentKinds, TableAndObjects) {
  EXPECT_EQ(TypeString(50), "End Of Strip");
  EXPECT_EQ(TypeString(51), "End Of File");
  EXPECT_EQ(TypeString(70), "Bitmap");
  EXPECT_EQ(TypeString(1), "Invalid Segment Kind");

  // Builds a header without parsing one: the reader holds nothing but the segment's data, and the
  // start offset keeps its default.
  auto make = [](SegmentType t, std::string data) {
    auto h = std::make_shared<Header>();
    h->Type = t;
    h->Reader = readerOf(data);
    h->SegmentDataLength = data.size();
    return h;
  };
  auto unknown = make(33, "");
  EXPECT_EQ(unknown->GetSegmentData().error().Text(), "type: Invalid Segment Kind/ 33 creator not found. ");
  // A kind with a name can still have no data object: end of page fails here as the unknown kind
  // does.
  EXPECT_FALSE(make(TEndOfPage, "")->GetSegmentData().ok());
  // A text region cut before its instance count.
  auto text = make(TImmediateTextRegion, std::string(20, '\0'))->GetSegmentData();
  EXPECT_TRUE(common::Is(text.error(), bitwise::errEOF));

  auto eos = make(TEndOfStrip, std::string("\0\0\0\xff", 4));
  auto first = *eos->GetSegmentData();
  EXPECT_EQ(first, *eos->GetSegmentData());  // made once
  EXPECT_EQ(dynamic_cast<EndOfStripe*>(first.get())->LineNumber(), 255);
  // The top bit of the line number field is dropped, so 0x80000010 reads as 16.
  EXPECT_EQ(dynamic_cast<EndOfStripe*>((*make(TEndOfStrip, std::string("\x80\0\0\x10", 4))->GetSegmentData()).get())
                ->LineNumber(),
            16);
  // Cleaning makes the next request build a new object. The old one is still held by first, so the
  // new one cannot land on the same address and the comparison means what it says.
  eos->CleanSegmentData();
  EXPECT_NE(first, *eos->GetSegmentData());

  // Page information: 64 x 32, flags 0x58 (override, XNOR), striped.
  auto pi = make(TPageInformation, std::string("\0\0\0\x40\xff\xff\xff\xff\0\0\0\0\0\0\0\0\x5c\x80\x10", 19));
  // The raw pointer stays valid after the returned temporary is gone because the header keeps the
  // object it made; cleaning pi would end that.
  auto* info = dynamic_cast<PageInformationSegment*>((*pi->GetSegmentData()).get());
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->PageBMWidth, 64);
  EXPECT_EQ(info->PageBMHeight, 0x7FFFFFFF);
  EXPECT_TRUE(info->CombinationOperatorOverrideAllowed());
  EXPECT_EQ(info->GetCombinationOperator(), CmbOpXNor);
  EXPECT_EQ(info->DefaultPixelValue, 1);
  EXPECT_TRUE(info->IsStripe);
  EXPECT_EQ(info->MaxStripeSize, 16);
  // Width and height use 8 of the 10 bytes, so the input ends inside the next field.
  auto shortInfo = make(TPageInformation, std::string(10, '\0'));
  EXPECT_EQ(shortInfo->GetSegmentData().error().Text(), "[PagLex]Process: PageInformationSegment.Init. EOF");
}

TEST(RegionSegment, Field) {
  // Four big-endian 32-bit values and one flags byte, 17 in all, whose low three bits are the
  // operator; 4 is replace.
  RegionSegment r(readerOf(std::string("\0\0\0\x10\0\0\0\x08\0\0\0\x03\0\0\0\x05\x04", 17)));
  ASSERT_TRUE(r.parseHeader().ok());
  EXPECT_EQ(r.BitmapWidth, 16u);
  EXPECT_EQ(r.BitmapHeight, 8u);
  EXPECT_EQ(r.XLocation, 3u);
  EXPECT_EQ(r.YLocation, 5u);
  EXPECT_EQ(r.CombinaionOperator, CmbOpReplace);
  // A flags byte of 0xFF is cut to its low three bits and 7 is accepted without naming an
  // operator. A width of all ones is kept as it is, unlike the page height above.
  RegionSegment seven(readerOf(std::string("\xff\xff\xff\xff\0\0\0\x08\0\0\0\x03\0\0\0\x05\xff", 17)));
  ASSERT_TRUE(seven.parseHeader().ok());
  EXPECT_EQ(seven.CombinaionOperator, 7);
  EXPECT_EQ(seven.BitmapWidth, 0xFFFFFFFFu);
  // Width and height take 8 bytes, leaving 2 of the 4 that the x location needs, so the error
  // names that field.
  RegionSegment cut(readerOf(std::string(10, '\0')));
  EXPECT_EQ(cut.parseHeader().error().Text(), "[PagLex]Process: parseHeader Message: x location. EOF");
}

}  // namespace
}  // namespace paglex::internal::jbig2
