// The JBIG2 document: the walk over the segment headers (embedded streams
// and whole files, sequential or random-access), its pages and globals,
// and the composition of a page bitmap from its regions.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "paglex/internal/jbig2/segment_index.h"
#include "paglex/internal/jbig2/segments.h"

namespace paglex::internal::jbig2 {

class Document;

// The global segments (page association 0) in the order they were added.
struct DocumentGlobals {
  std::vector<std::shared_ptr<Header>> Segments;

  common::Result<std::shared_ptr<Header>> GetSegment(std::int64_t number) const;
  // The first segment of that number, or null; builds no error.
  std::shared_ptr<Header> FindSegment(std::int64_t number) const { return index_.Find(Segments, number); }
  std::uint64_t LookupSteps() const { return index_.Steps(); }
  void AddSegment(std::shared_ptr<Header> h) { Segments.push_back(std::move(h)); }
  common::Result<std::shared_ptr<Header>> GetSymbolDictionary() const;

 private:
  mutable SegmentIndex index_;
};

class Page final : public Pager {
 public:
  Page(Document* document, std::int64_t number) : PageNumber(number), document_(document) {}

  common::Result<std::shared_ptr<Bitmap>> GetBitmap() override;
  common::Result<std::shared_ptr<Header>> GetSegment(std::int64_t number) override;
  std::shared_ptr<Header> FindSegment(std::int64_t number) override { return index_.Find(Segments, number); }
  std::uint64_t LookupSteps() const { return index_.Steps(); }
  std::string String() const { return "Page #" + std::to_string(PageNumber); }

  std::vector<std::shared_ptr<Header>> Segments;
  std::int64_t PageNumber;
  std::shared_ptr<Bitmap> Bitmap_;
  std::int64_t FinalHeight = 0;
  std::int64_t FinalWidth = 0;

  // The encoding side: a page holds the segments to write, in order.
  std::int64_t ResolutionX = 0;
  std::int64_t ResolutionY = 0;
  bool IsLossless = false;
  int EncodingMethod = 0;  // 0: one generic region
  bool BlackIsOne = false;
  // An immediate generic region segment of `bm` at (x, y).
  common::Status AddGenericRegion(std::shared_ptr<Bitmap> bm, std::int64_t x, std::int64_t y, int gbTemplate,
                                  bool duplicateLineRemoval);
  void AddPageInformationSegment();
  void AddEndOfPageSegment();
  // Writes the page's segments as they are numbered; returns the bytes
  // written.
  common::Result<std::int64_t> Encode(bitwise::BinaryWriter& w);

 private:
  common::Status composePageBitmap();
  common::Result<PageInformationSegment*> pageInformation();
  common::Status createNormalPage(PageInformationSegment& info);
  common::Status createStripedPage(PageInformationSegment& info);
  // A blank page of the given height (default pixels set), kept as Bitmap_.
  common::Result<std::shared_ptr<Bitmap>> newPageBitmap(PageInformationSegment& info, std::int64_t height);
  // Decodes a region and places it on page (made on first need when null).
  common::Status placeRegion(Header& h, PageInformationSegment& info, std::shared_ptr<Bitmap>& page,
                             std::int64_t pageHeight, bool allowShortcut, std::string_view process);
  // Hands a refinement region that refines the page the part of the page
  // it covers (the page is made first when there is none yet).
  common::Status setPageReference(Segmenter& seg, PageInformationSegment& info, std::shared_ptr<Bitmap>& page,
                                  std::int64_t pageHeight);
  // An intermediate refinement region that refines the page, decoded at
  // its place in the page's segments.
  common::Status refinePageIntermediate(Header& h, PageInformationSegment& info, std::shared_ptr<Bitmap>& page,
                                        std::int64_t pageHeight, std::string_view process);
  std::size_t countRegions() const;
  void clearSegmentData();
  void dropFailedState();

  Document* document_;
  SegmentIndex index_;
};

class Document final : public Documenter {
 public:
  // Builds the document over `reader` and walks every segment header.
  static common::Result<std::unique_ptr<Document>> DecodeDocument(std::shared_ptr<bitwise::StreamReader> reader,
                                                                  std::shared_ptr<DocumentGlobals> globals);

  common::Result<std::shared_ptr<Header>> GetGlobalSegment(std::int64_t number) override;
  common::Result<Pager*> GetPage(std::int64_t number) override;
  std::shared_ptr<Header> FindGlobalSegment(std::int64_t number) override {
    return GlobalSegments->FindSegment(number);
  }
  std::shared_ptr<Header> FindEarlierSegment(std::int64_t number) override;
  Budget& budget() { return budget_; }
  // The work of every segment lookup so far (the pages', the globals' and
  // those across pages), in steps of one lookup or one header indexed:
  // referrals cost in proportion to their count and the stream's headers.
  std::uint64_t LookupSteps() const;

  std::map<std::int64_t, std::unique_ptr<Page>> Pages;
  bool NumberOfPagesUnknown = true;
  std::uint32_t NumberOfPages = 0;
  bool GBUseExtTemplate = false;
  std::shared_ptr<bitwise::StreamReader> InputStream;
  std::shared_ptr<DocumentGlobals> GlobalSegments;
  OrganizationType OrganizationType_ = SequentialOrganization;
  bool FullHeaders = false;
  std::uint8_t fileHeaderLength = 9;

  // The encoding side. A document for encoding collects pages of one
  // generic region each; segment numbers are given while writing.
  static std::unique_ptr<Document> InitEncodeDocument(bool fullHeaders);
  // Adds a page holding `bm` (0 black) as one generic region; inverts the
  // bitmap in place first. The embedded form takes one page.
  common::Status AddGenericPage(std::shared_ptr<Bitmap> bm, bool duplicateLineRemoval, int gbTemplate = 0);
  // Writes every page added so far (in file mode with the file header and
  // the end-of-file segment) and returns all bytes written by this document.
  common::Result<std::vector<std::uint8_t>> Encode();
  std::uint32_t CurrentSegmentNumber = 0;
  std::unique_ptr<bitwise::BufferedWriter> Output;

 private:
  common::Status encodeFileHeader(bitwise::BinaryWriter& w);
  common::Result<std::int64_t> encodeSegment(Header& h);
  common::Result<std::int64_t> encodeEOFHeader(bitwise::BinaryWriter& w);
  std::uint32_t nextPageNumber();
  std::uint32_t nextSegmentNumber() { return CurrentSegmentNumber++; }

  common::Status mapData();
  common::Status parseFileHeader();
  common::Result<bool> reachedEOF(std::uint64_t offset);

  Budget budget_;
  // Each segment number of the pages read so far, held by its segment on
  // the lowest page (the first in the file on that page).
  std::unordered_map<std::int64_t, std::shared_ptr<Header>> pageSegments_;
  std::uint64_t earlierLookups_ = 0;
};

}  // namespace paglex::internal::jbig2
