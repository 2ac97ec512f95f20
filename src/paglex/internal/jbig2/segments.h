// JBIG2 segment headers, the segment kinds and the contracts between
// segment objects, pages and the document.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/result.h"
#include "paglex/internal/bitwise/bitwise.h"
#include "paglex/internal/jbig2/bitmap.h"

namespace paglex::internal::jbig2 {

using SegmentType = std::int32_t;
inline constexpr SegmentType TSymbolDictionary = 0, TIntermediateTextRegion = 4, TImmediateTextRegion = 6,
                      TImmediateLosslessTextRegion = 7, TPatternDictionary = 16, TIntermediateHalftoneRegion = 20,
                      TImmediateHalftoneRegion = 22, TImmediateLosslessHalftoneRegion = 23,
                      TIntermediateGenericRegion = 36, TImmediateGenericRegion = 38,
                      TImmediateLosslessGenericRegion = 39, TIntermediateGenericRefinementRegion = 40,
                      TImmediateGenericRefinementRegion = 42, TImmediateLosslessGenericRefinementRegion = 43,
                      TPageInformation = 48, TEndOfPage = 49, TEndOfStrip = 50, TEndOfFile = 51, TProfiles = 52,
                      TTables = 53, TExtension = 62, TBitmap = 70;
// The name of a segment type ("End Of Strip", ...).
std::string TypeString(SegmentType t);
bool IsImmediateRegion(SegmentType t);

using OrganizationType = std::uint8_t;
inline constexpr OrganizationType RandomAccessOrganization = 0, SequentialOrganization = 1;

struct Header;
class Pager;

class Segmenter {
 public:
  virtual ~Segmenter() = default;
  // Keeps the data window and parses the segment's own header fields.
  virtual common::Status Init(Header& header, std::shared_ptr<bitwise::StreamReader> reader) = 0;
  // The segment's kind as error texts print it ("generic region",
  // "end of stripe", ...).
  virtual std::string TypeName() const = 0;
};

// The writing side of a segment's data part: writes it at the writer's
// position and returns the bytes written.
class SegmentEncoder {
 public:
  virtual ~SegmentEncoder() = default;
  virtual common::Result<std::int64_t> Encode(bitwise::BinaryWriter& w) = 0;
};

class Documenter {
 public:
  virtual ~Documenter() = default;
  virtual common::Result<std::shared_ptr<Header>> GetGlobalSegment(std::int64_t number) = 0;
  virtual common::Result<Pager*> GetPage(std::int64_t number) = 0;
  // Referral lookups, allowed to fail: null when absent, and no error text.
  virtual std::shared_ptr<Header> FindGlobalSegment(std::int64_t number) {
    auto h = GetGlobalSegment(number);
    return h.ok() ? *h : nullptr;
  }
  // A segment of any page read so far, for referrals across pages.
  virtual std::shared_ptr<Header> FindEarlierSegment(std::int64_t) { return nullptr; }
};

class Pager {
 public:
  virtual ~Pager() = default;
  virtual common::Result<std::shared_ptr<Bitmap>> GetBitmap() = 0;
  virtual common::Result<std::shared_ptr<Header>> GetSegment(std::int64_t number) = 0;
  // The page's segment of that number, or null, with no error text.
  virtual std::shared_ptr<Header> FindSegment(std::int64_t number) {
    auto h = GetSegment(number);
    return h.ok() ? *h : nullptr;
  }
};

// The region segment information field every region kind reads first.
struct RegionSegment {
  std::shared_ptr<bitwise::StreamReader> streamReader;
  std::uint32_t BitmapWidth = 0;
  std::uint32_t BitmapHeight = 0;
  std::uint32_t XLocation = 0;
  std::uint32_t YLocation = 0;
  CombinationOperator CombinaionOperator = 0;

  explicit RegionSegment(std::shared_ptr<bitwise::StreamReader> reader = nullptr) : streamReader(std::move(reader)) {}
  common::Status parseHeader();
  std::string String() const;
  // The 17 bytes of the field.
  common::Result<std::int64_t> Encode(bitwise::BinaryWriter& w) const;
  static constexpr int Size() { return 17; }
};

class Regioner {
 public:
  virtual ~Regioner() = default;
  virtual common::Result<std::shared_ptr<Bitmap>> GetRegionBitmap() = 0;
  virtual RegionSegment* GetRegionInfo() = 0;
};

struct Header {
  std::uint32_t SegmentNumber = 0;
  SegmentType Type = 0;
  bool RetainFlag = false;
  std::int64_t PageAssociation = 0;
  bool PageAssociationFieldSize = false;
  std::vector<std::shared_ptr<Header>> RTSegments;
  std::int64_t HeaderLength = 0;
  std::uint64_t SegmentDataLength = 0;
  std::uint64_t SegmentDataStartOffset = 0;
  std::shared_ptr<bitwise::StreamReader> Reader;
  std::shared_ptr<Segmenter> SegmentData;
  std::vector<std::int64_t> RTSNumbers;
  std::vector<std::uint8_t> RetainBits;
  // The budget of the decode call that uses the header now.
  Budget* budget = nullptr;

  // The segment's object, made and parsed on first call.
  common::Result<std::shared_ptr<Segmenter>> GetSegmentData();
  void CleanSegmentData() { SegmentData.reset(); }
  std::string String() const;

  common::Status parse(Documenter* d, std::uint64_t offset, OrganizationType organization);

  // Writes the whole segment, header then data; sets the data and header
  // lengths, the referred-to numbers and, above page 255, the 4-byte page
  // association flag.
  common::Result<std::int64_t> Encode(bitwise::BinaryWriter& w);

 private:
  common::Result<std::int64_t> writeSegmentNumber(bitwise::BinaryWriter& w);
  common::Status writeFlags(bitwise::BinaryWriter& w);
  common::Result<std::int64_t> writeReferredToCount(bitwise::BinaryWriter& w);
  common::Result<std::int64_t> writeReferredToSegments(bitwise::BinaryWriter& w);
  common::Result<std::int64_t> writeSegmentPageAssociation(bitwise::BinaryWriter& w);
  common::Result<std::int64_t> writeSegmentDataLength(bitwise::BinaryWriter& w);
};

common::Result<std::shared_ptr<Header>> NewHeader(Documenter* d, std::shared_ptr<bitwise::StreamReader> reader,
                                                  std::uint64_t offset, OrganizationType organization);

// Type 50.
class EndOfStripe final : public Segmenter {
 public:
  common::Status Init(Header& header, std::shared_ptr<bitwise::StreamReader> reader) override;
  std::string TypeName() const override { return "end of stripe"; }
  std::int64_t LineNumber() const { return lineNumber_; }

 private:
  std::shared_ptr<bitwise::StreamReader> reader_;
  std::int64_t lineNumber_ = 0;
};

// Type 48.
class PageInformationSegment final : public Segmenter, public SegmentEncoder {
 public:
  common::Status Init(Header& header, std::shared_ptr<bitwise::StreamReader> reader) override;
  std::string TypeName() const override { return "page information"; }
  bool CombinationOperatorOverrideAllowed() const { return combinationOperatorOverrideAllowed; }
  CombinationOperator GetCombinationOperator() const { return combinationOperator; }
  std::string String() const;

  std::int64_t PageBMHeight = 0;
  std::int64_t PageBMWidth = 0;
  std::int64_t ResolutionX = 0;
  std::int64_t ResolutionY = 0;
  bool combinationOperatorOverrideAllowed = false;
  CombinationOperator combinationOperator = 0;
  bool requiresAuxiliaryBuffer = false;
  std::uint8_t DefaultPixelValue = 0;
  bool containsRefinement = false;
  bool IsLossless = false;
  bool IsStripe = false;
  std::uint16_t MaxStripeSize = 0;

  // The 19 bytes of the data part.
  common::Result<std::int64_t> Encode(bitwise::BinaryWriter& w) override;
  static constexpr int Size() { return 19; }

 private:
  common::Status parseHeader();
  common::Status encodeFlags(bitwise::BinaryWriter& w);
  common::Result<std::int64_t> encodeStripingInformation(bitwise::BinaryWriter& w);
  std::shared_ptr<bitwise::StreamReader> reader_;
};

}  // namespace paglex::internal::jbig2
