/*
 * Builds page bitmaps from a JBIG2 stream in two stages. DecodeDocument first walks the segment
 * headers, sorting them into globals (page 0) and pages and working out where each segment lies,
 * without asking for segment data. GetBitmap on a page later decodes that page's segments in
 * stream order, draws the immediate regions onto one bitmap and keeps it for further calls.
 * Headers and pages charge a single budget held by the document, to which headers keep a raw
 * pointer, so they must not decode after the document is gone.
 */
#include "paglex/internal/jbig2/document.h"

#include <algorithm>
#include <set>

#include "paglex/internal/bitwise/process_error.h"
#include "paglex/internal/jbig2/refinement.h"

namespace paglex::internal::jbig2 {

using bitwise::ProcessError;
using bitwise::WrapProcessError;

namespace {

constexpr std::uint8_t kFileHeaderID[] = {0x97, 0x4A, 0x42, 0x32, 0x0D, 0x0A, 0x1A, 0x0A};
// Height of a striped page whose height comes with its end-of-stripe segments.
constexpr std::int64_t kUnknownHeight = 0x7FFFFFFF;

// The pixels of a w x h bitmap at (x, y) that land on a pw x ph page.
std::uint64_t placedPixels(std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h, std::int64_t pw,
                           std::int64_t ph) {
  // Clips both axes to the page. With x = -3, w = 10, pw = 100 the width is min(7, 100) - 0 = 7;
  // with y = 95, h = 10, ph = 100 the height is 100 - 95 = 5, so 35 pixels count.
  const std::int64_t cw = std::min(x + w, pw) - std::max<std::int64_t>(x, 0);
  const std::int64_t ch = std::min(y + h, ph) - std::max<std::int64_t>(y, 0);
  // A bitmap wholly off the page gives zero or negative extents. Both are tested before
  // multiplying, since two negative extents would otherwise yield a positive product.
  return cw > 0 && ch > 0 ? static_cast<std::uint64_t>(cw) * static_cast<std::uint64_t>(ch) : 0;
}

// A refinement region that refers to no segment refines the part of the
// page it covers, as the page stands when the region is met.
bool refinesPage(const Header& h) {
  // Covers intermediate and immediate refinements alike; a region that does refer to a segment is
  // left out, so it gets no reference from the page.
  return (h.Type == TIntermediateGenericRefinementRegion || h.Type == TImmediateGenericRefinementRegion ||
          h.Type == TImmediateLosslessGenericRefinementRegion) &&
         h.RTSegments.empty();
}

}  // namespace

// ---- DocumentGlobals ----

common::Result<std::shared_ptr<Header>> DocumentGlobals::GetSegment(std::int64_t number) const {
  if (Segments.empty()) return ProcessError("Globals.GetSegment", "globals are empty");
  if (auto h = FindSegment(number)) return h;
  return ProcessError("Globals.GetSegment", "segment not found");
}

common::Result<std::shared_ptr<Header>> DocumentGlobals::GetSymbolDictionary() const {
  if (Segments.empty()) return ProcessError("Globals.GetSymbolDictionary", "globals are empty");
  // With several dictionaries among the globals, the first in list order is returned.
  for (const auto& h : Segments)
    if (h->Type == TSymbolDictionary) return h;
  return ProcessError("Globals.GetSymbolDictionary", "global symbol dictionary not found");
}

// ---- Document ----

common::Result<std::unique_ptr<Document>> Document::DecodeDocument(std::shared_ptr<bitwise::StreamReader> reader,
                                                                   std::shared_ptr<DocumentGlobals> globals) {
  auto doc = std::make_unique<Document>();
  doc->InputStream = std::move(reader);
  // Without globals an empty set is made, as mapData adds page-0 headers to it without a null
  // test. A set passed in is shared, not copied, so those headers land in the caller's object.
  doc->GlobalSegments = globals ? std::move(globals) : std::make_shared<DocumentGlobals>();
  // Global headers kept from another call now charge this call's budget.
  for (const auto& h : doc->GlobalSegments->Segments) h->budget = &doc->budget_;
  TRY(doc->mapData());
  return doc;
}

common::Result<std::shared_ptr<Header>> Document::GetGlobalSegment(std::int64_t number) {
  auto h = GlobalSegments->GetSegment(number);
  if (!h.ok()) return WrapProcessError(h.error(), "GetGlobalSegment");
  return h;
}

common::Result<Pager*> Document::GetPage(std::int64_t number) {
  constexpr std::string_view kProcess = "Document.GetPage";
  if (number < 0)
    return ProcessError(kProcess, "invalid jbig2 document - provided invalid page number: " + std::to_string(number));
  if (number > static_cast<std::int64_t>(Pages.size()))
    return ProcessError(kProcess, "invalid jbig2 document - page not found");
  auto it = Pages.find(number);
  // Page 0 passes both range tests and ends here: mapData files headers with association 0 under
  // the globals and makes no page for them.
  if (it == Pages.end()) return ProcessError(kProcess, "invalid jbig2 document - page not found");
  // Pages keeps ownership; the pointer must not outlive the document.
  return static_cast<Pager*>(it->second.get());
}

std::shared_ptr<Header> Document::FindEarlierSegment(std::int64_t number) {
  // Misses count too, so LookupSteps reflects the searching done and not just the hits.
  ++earlierLookups_;
  auto it = pageSegments_.find(number);
  return it == pageSegments_.end() ? nullptr : it->second;
}

// Adds up the lookup work of the document, its globals and its pages, giving one figure for the
// whole decode.
std::uint64_t Document::LookupSteps() const {
  std::uint64_t steps = earlierLookups_ + (GlobalSegments ? GlobalSegments->LookupSteps() : 0);
  for (const auto& [number, page] : Pages) steps += page->LookupSteps();
  return steps;
}

common::Status Document::mapData() {
  constexpr std::string_view kProcess = "mapData";
  bitwise::StreamReader& r = *InputStream;

  // File header test.
  r.Mark();
  bool hasHeader = true;
  for (std::uint8_t want : kFileHeaderID) {
    auto b = r.ReadByte();
    // A stream that ends while its bytes still match the identifier is an error; only a differing
    // byte means that there is no file header.
    if (!b.ok()) return WrapProcessError(b.error(), kProcess);
    if (*b != want) {
      hasHeader = false;
      break;
    }
  }
  // The test has consumed between one and eight bytes, so the reader goes back to the mark before
  // segments are read from offset 0.
  r.Reset();
  std::uint64_t offset = 0;
  if (hasHeader) {
    if (auto st = parseFileHeader(); !st.ok()) return WrapProcessError(st.error(), kProcess);
    FullHeaders = true;
    offset = fileHeaderLength;
  }

  std::vector<std::shared_ptr<Header>> all;
  for (;;) {
    auto parsed = NewHeader(this, InputStream, offset, OrganizationType_);
    if (!parsed.ok()) return WrapProcessError(parsed.error(), kProcess);
    std::shared_ptr<Header> h = std::move(parsed).value();
    // Must be set before the segment's data is first requested, so that decoding it is charged to
    // this document.
    h->budget = &budget_;
    // An end-of-file header belongs to no page and no globals, but still joins the full list
    // below.
    if (h->Type != TEndOfFile) {
      if (h->PageAssociation == 0) {
        GlobalSegments->AddSegment(h);
      } else {
        auto& page = Pages[h->PageAssociation];
        if (!page) {
          page = std::make_unique<Page>(this, h->PageAssociation);
          // Pages are counted as they appear only while no count was stated; a count read from the
          // file header is left alone.
          if (NumberOfPagesUnknown) ++NumberOfPages;
        }
        page->Segments.push_back(h);
        // Indexes segments across pages by number. On a duplicate the lowest page wins, and within
        // one page the first header stays: number 5 seen on page 2, then 1, then 3 ends up
        // pointing at page 1.
        auto [known, added] = pageSegments_.try_emplace(h->SegmentNumber, h);
        if (!added && known->second->PageAssociation > h->PageAssociation) known->second = h;
      }
    }
    all.push_back(h);

    // Relies on NewHeader leaving the reader just past the header. In sequential files the data
    // comes next and is skipped: a header ending at 24 with 100 data bytes puts the next header at
    // 124. In random-access files the next header follows at once.
    offset = static_cast<std::uint64_t>(r.StreamPosition());
    if (OrganizationType_ == SequentialOrganization) offset += h->SegmentDataLength;
    if (h->Type == TEndOfFile) break;
    auto end = reachedEOF(offset);
    if (!end.ok()) return WrapProcessError(end.error(), kProcess);
    if (*end) break;
  }

  // Start offsets can be set only now, because the data begins where the last header ends. If the
  // headers end at 60 and the first two lengths are 19 and 200, the data starts at 60, 79 and 279.
  // The list must hold the headers of all pages and the globals, since skipping one would shift
  // those after it.
  if (OrganizationType_ == RandomAccessOrganization) {
    // Data follows the last header, in the order the headers were read.
    std::uint64_t running = offset;
    for (const auto& h : all) {
      h->SegmentDataStartOffset = running;
      running += h->SegmentDataLength;
    }
  }
  return common::Ok();
}

common::Result<bool> Document::reachedEOF(std::uint64_t offset) {
  constexpr std::string_view kProcess = "reachedEOF";
  // Seek takes a signed offset, so a larger one is treated as past the end instead of being cast
  // to a negative number.
  if (offset > static_cast<std::uint64_t>(INT64_MAX)) return true;
  if (auto s = InputStream->Seek(static_cast<std::int64_t>(offset), 0); !s.ok())
    return WrapProcessError(s.error(), kProcess, "input stream seek failed");
  // Probes for four more bytes; running out of input ends the header walk, while other read errors
  // are passed on. The probe moves the reader, which is why NewHeader is given the offset
  // explicitly.
  auto v = InputStream->ReadBits(32);
  if (v.ok()) return false;
  if (common::Is(v.error(), bitwise::errEOF)) return true;
  return WrapProcessError(v.error(), kProcess);
}

common::Status Document::parseFileHeader() {
  constexpr std::string_view kProcess = "parseFileHeader";
  bitwise::StreamReader& r = *InputStream;
  // Skips the eight identifier bytes already matched by mapData. The reads below must keep their
  // order, as each takes the next bits of the flag byte.
  if (auto s = r.Seek(8, 0); !s.ok()) return WrapProcessError(s.error(), kProcess, "id");
  if (auto v = r.ReadBits(5); !v.ok()) return WrapProcessError(v.error(), kProcess, "reserved bits");
  auto ext = r.ReadBit();
  if (!ext.ok()) return WrapProcessError(ext.error(), kProcess, "extended templates");
  if (*ext == 1) GBUseExtTemplate = true;
  auto unknown = r.ReadBit();
  if (!unknown.ok()) return WrapProcessError(unknown.error(), kProcess, "unknown page number");
  if (*unknown != 1) NumberOfPagesUnknown = false;
  auto org = r.ReadBit();
  if (!org.ok()) return WrapProcessError(org.error(), kProcess, "organization type");
  OrganizationType_ = static_cast<OrganizationType>(*org);
  // With no page count stored, fileHeaderLength keeps its initial value and the count grows in
  // mapData.
  if (NumberOfPagesUnknown) return common::Ok();
  auto pages = r.ReadUint32();
  if (!pages.ok()) return WrapProcessError(pages.error(), kProcess, "number of pages");
  NumberOfPages = *pages;
  // Eight identifier bytes, one flag byte (5 + 1 + 1 + 1 bits) and the four-byte page count: 8 + 1
  // + 4 = 13.
  fileHeaderLength = 13;
  return common::Ok();
}

// ---- Page ----

common::Result<std::shared_ptr<Header>> Page::GetSegment(std::int64_t number) {
  if (auto h = FindSegment(number)) return h;
  std::vector<std::uint32_t> numbers;
  // The numbers are gathered only after a miss, to make the error message useful.
  for (const auto& h : Segments) numbers.push_back(h->SegmentNumber);
  return ProcessError("Page.GetSegment", "segment with number: '" + std::to_string(number) +
                                             "' not found in the page: '" + std::to_string(PageNumber) +
                                             "'. Known segment numbers: " + bitwise::FormatList(numbers));
}

common::Result<std::shared_ptr<Bitmap>> Page::GetBitmap() {
  // A composed page is reused. After a failure Bitmap_ is empty and the decoded state is dropped,
  // so the next call composes again and does not return a partial page.
  if (Bitmap_) return Bitmap_;
  if (auto st = composePageBitmap(); !st.ok()) {
    dropFailedState();
    return std::move(st).error();
  }
  return Bitmap_;
}

common::Result<PageInformationSegment*> Page::pageInformation() {
  constexpr std::string_view kProcess = "composePageBitmap";
  for (const auto& h : Segments) {
    if (h->Type != TPageInformation) continue;
    auto seg = TRY(h->GetSegmentData());
    auto* info = dynamic_cast<PageInformationSegment*>(seg.get());
    if (info == nullptr) return ProcessError(kProcess, "page information segment is of invalid type");
    // The raw pointer outlives the local seg, so it depends on the header holding its data. That
    // is why composePageBitmap cleans the segments only once the page is finished.
    return info;
  }
  return ProcessError(kProcess, "page information segment not found");
}

common::Status Page::composePageBitmap() {
  if (PageNumber == 0) return common::Ok();
  PageInformationSegment* info = TRY(pageInformation());
  // Both conditions are needed: a striped page that states its height takes the normal path.
  const bool striped = info->IsStripe && info->PageBMHeight == kUnknownHeight;
  auto st = striped ? createStripedPage(*info) : createNormalPage(*info);
  if (!st.ok()) {
    // newPageBitmap stores the page before any region is drawn, so a failure midway leaves a
    // partly drawn bitmap that GetBitmap would otherwise hand out.
    Bitmap_.reset();
    return WrapProcessError(st.error(), "composePageBitmap");
  }
  // The finished bitmap no longer needs the page's decoded segments. Globals are kept, since other
  // pages may refer to them.
  clearSegmentData();
  return common::Ok();
}

std::size_t Page::countRegions() const {
  return static_cast<std::size_t>(
      std::count_if(Segments.begin(), Segments.end(), [](const auto& h) { return IsImmediateRegion(h->Type); }));
}

common::Result<std::shared_ptr<Bitmap>> Page::newPageBitmap(PageInformationSegment& info, std::int64_t height) {
  std::shared_ptr<Bitmap> page = TRY(Bitmap::New(info.PageBMWidth, height, &document_->budget()));
  if (info.DefaultPixelValue != 0) page->SetDefaultPixel();
  // Stored as well as returned: regions drawn through the returned pointer appear in the page's
  // own bitmap.
  Bitmap_ = page;
  return page;
}

common::Status Page::placeRegion(Header& h, PageInformationSegment& info, std::shared_ptr<Bitmap>& page,
                                 std::int64_t pageHeight, bool allowShortcut, std::string_view process) {
  auto seg = TRY(h.GetSegmentData());
  auto* region = dynamic_cast<Regioner*>(seg.get());
  if (region == nullptr)
    return ProcessError(process, "invalid jbig2 segment type - not a Regioner: " + seg->TypeName());
  // Has to precede GetRegionBitmap, which needs the reference to refine from.
  if (refinesPage(h)) TRY(setPageReference(*seg, info, page, pageHeight));
  auto decoded = region->GetRegionBitmap();
  if (!decoded.ok()) return WrapProcessError(decoded.error(), process);
  std::shared_ptr<Bitmap> bm = std::move(decoded).value();
  if (!bm) return ProcessError(process, "region decoded no bitmap");
  const RegionSegment* ri = region->GetRegionInfo();
  // The region's own operator counts only if the page allows overriding and the region has info;
  // otherwise the page's operator applies.
  const CombinationOperator op = info.CombinationOperatorOverrideAllowed() && ri != nullptr
                                     ? ri->CombinaionOperator : info.GetCombinationOperator();
  const std::int64_t x = ri != nullptr ? ri->XLocation : 0;
  const std::int64_t y = ri != nullptr ? ri->YLocation : 0;
  const std::int64_t pageWidth = info.PageBMWidth;
  // Charged before drawing and for on-page pixels only, so many regions stacked on the same area
  // still use up the budget.
  TRY(document_->budget().ChargePixels(placedPixels(x, y, bm->Width, bm->Height, pageWidth, pageHeight)));

  // A region covering a blank page exactly, under an operator that copies
  // it onto blank pixels, becomes the page itself (no blank page is made).
  const bool copies = op == CmbOpOr || op == CmbOpXor || op == CmbOpReplace || op < 0 || op > CmbOpNot;
  // AND and XNOR do not qualify: over 0 pixels they give 0 and the inverted source. A default
  // pixel of 1 rules the shortcut out as well, since OR would then give all ones. Size and
  // position must match exactly, or part of the page would be missing.
  if (allowShortcut && copies && x == 0 && y == 0 && info.DefaultPixelValue == 0 && bm->Width == pageWidth &&
      bm->Height == pageHeight) {
    Bitmap_ = bm;
    return common::Ok();
  }
  // page is a reference to the caller's pointer, so a blank page made here is the one the caller
  // goes on using.
  if (!page) page = TRY(newPageBitmap(info, pageHeight));
  if (auto st = Blit(bm.get(), page.get(), x, y, op); !st.ok()) return WrapProcessError(st.error(), process);
  return common::Ok();
}

common::Status Page::setPageReference(Segmenter& seg, PageInformationSegment& info, std::shared_ptr<Bitmap>& page,
                                      std::int64_t pageHeight) {
  auto* refinement = dynamic_cast<GenericRefinementRegion*>(&seg);
  // A region that already has its bitmap needs no reference, so none is built or charged for
  // again.
  if (refinement == nullptr || refinement->RegionBitmap) return common::Ok();
  if (!page) page = TRY(newPageBitmap(info, pageHeight));
  const RegionSegment& ri = refinement->RegionInfo;
  // The covered part of the page; what lies outside the page reads 0.
  auto area = TRY(Bitmap::New(ri.BitmapWidth, ri.BitmapHeight, &document_->budget()));
  // Negating the location shifts the page under the area: for a region at (30, 40) the page is
  // placed at (-30, -40), so area pixel (0, 0) takes page pixel (30, 40). Being a copy, the area
  // does not change when later regions are drawn on the page.
  TRY(Blit(page.get(), area.get(), -static_cast<std::int64_t>(ri.XLocation), -static_cast<std::int64_t>(ri.YLocation),
           CmbOpReplace));
  refinement->ReferenceBitmap = std::move(area);
  return common::Ok();
}

common::Status Page::refinePageIntermediate(Header& h, PageInformationSegment& info, std::shared_ptr<Bitmap>& page,
                                            std::int64_t pageHeight, std::string_view process) {
  // Decoded where it stands: a later region refers to its result.
  auto seg = TRY(h.GetSegmentData());
  auto* region = dynamic_cast<Regioner*>(seg.get());
  if (region == nullptr)
    return ProcessError(process, "invalid jbig2 segment type - not a Regioner: " + seg->TypeName());
  TRY(setPageReference(*seg, info, page, pageHeight));
  // Only failure matters here. The result is not drawn on the page; it stays with the segment for
  // the regions that refer to it.
  if (auto decoded = region->GetRegionBitmap(); !decoded.ok()) return WrapProcessError(decoded.error(), process);
  return common::Ok();
}

common::Status Page::createNormalPage(PageInformationSegment& info) {
  constexpr std::string_view kProcess = "createNormalPage";
  const std::int64_t height = info.PageBMHeight;
  // A page of one region is made only when that region does not become
  // the page itself.
  const bool single = countRegions() == 1 &&
                      std::none_of(Segments.begin(), Segments.end(), [](const auto& h) { return refinesPage(*h); });
  std::shared_ptr<Bitmap> page;
  // Any region that refines the page makes single false, so the page exists before its pixels are
  // read.
  if (!single) page = TRY(newPageBitmap(info, height));
  // Segment order must be kept: operators combine with what is already drawn, and page refinements
  // read the page as left by earlier regions.
  for (const auto& h : Segments) {
    if (IsImmediateRegion(h->Type)) TRY(placeRegion(*h, info, page, height, single, kProcess));
    else if (refinesPage(*h)) TRY(refinePageIntermediate(*h, info, page, height, kProcess));
  }
  if (!Bitmap_) TRY(newPageBitmap(info, height));
  return common::Ok();
}

common::Status Page::createStripedPage(PageInformationSegment& info) {
  constexpr std::string_view kProcess = "createStripedPage";
  // Collect the stripes first: the page height is the last end row + 1.
  bool sawEnd = false;
  for (const auto& h : Segments) {
    if (IsImmediateRegion(h->Type)) {
      // Requests the data of each immediate region before the page is allocated, so a segment that
      // cannot be read fails early.
      auto seg = h->GetSegmentData();
      if (!seg.ok()) return WrapProcessError(WrapProcessError(seg.error(), "collectPageStripes"), kProcess);
    } else if (h->Type == TEndOfStrip) {
      auto seg = TRY(h->GetSegmentData());
      auto* eos = dynamic_cast<EndOfStripe*>(seg.get());
      if (eos == nullptr)
        return WrapProcessError(
            ProcessError("collectPageStripes", "EndOfStripe is not of valid type: '" + seg->TypeName() + "'"), kProcess);
      // Later stripes overwrite earlier ones. A last end row of 99 gives a height of 100, as rows
      // count from 0.
      FinalHeight = eos->LineNumber();
      sawEnd = true;
    }
  }
  if (!sawEnd) return ProcessError(kProcess, "striped page of unknown height without an end of stripe");
  std::shared_ptr<Bitmap> page = TRY(newPageBitmap(info, FinalHeight + 1));
  // Regions lie at their own page rows (T.88 7.4.1.4).
  for (const auto& h : Segments) {
    // The shortcut is off because the page bitmap already exists and is being filled.
    if (IsImmediateRegion(h->Type)) TRY(placeRegion(*h, info, page, FinalHeight + 1, false, kProcess));
    else if (refinesPage(*h)) TRY(refinePageIntermediate(*h, info, page, FinalHeight + 1, kProcess));
  }
  return common::Ok();
}

void Page::clearSegmentData() {
  for (const auto& h : Segments) h->CleanSegmentData();
}

void Page::dropFailedState() {
  // Nothing half-decoded survives: the page's own objects and those of
  // every global segment its segments refer to (directly or through other
  // global segments) are dropped, so a later request starts afresh.
  clearSegmentData();
  // Segments can be reached by several paths; remembering visited headers cleans each once and
  // ends the walk even if references form a loop.
  std::set<const Header*> seen;
  std::vector<Header*> stack;
  for (const auto& h : Segments)
    for (const auto& rt : h->RTSegments) stack.push_back(rt.get());
  while (!stack.empty()) {
    Header* h = stack.back();
    stack.pop_back();
    if (h == nullptr || !seen.insert(h).second) continue;
    // Headers of other pages are walked through to find globals behind them, but keep their own
    // decoded data.
    if (h->PageAssociation == 0) h->CleanSegmentData();
    for (const auto& rt : h->RTSegments) stack.push_back(rt.get());
  }
}

}  // namespace paglex::internal::jbig2
