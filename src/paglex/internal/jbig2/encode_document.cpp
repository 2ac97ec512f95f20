// The encoding side of the JBIG2 document: pages of one immediate generic
// region each, written in the embedded form or as a whole file in
// sequential organisation.
#include <array>

#include "paglex/internal/bitwise/process_error.h"
#include "paglex/internal/jbig2/document.h"
#include "paglex/internal/jbig2/generic_region.h"

namespace paglex::internal::jbig2 {

using bitwise::ProcessError;
using bitwise::WrapProcessError;

namespace {

// Pages are queued first and written later. AddGenericPage turns a bitmap into a Page whose
// Segments list holds page information, then the region, then in file mode an end-of-page marker.
// Document::Encode walks the global segments and then the pages in number order, sending each
// header through encodeSegment, which numbers it and writes it to Output. Because numbers are
// drawn at that moment from one shared counter, byte order and segment number order agree. File
// mode wraps the result in a file header and a closing segment.
constexpr std::array<std::uint8_t, 8> kFileId = {0x97, 0x4A, 0x42, 0x32, 0x0D, 0x0A, 0x1A, 0x0A};

}  // namespace

// ---- Page ----

void Page::AddPageInformationSegment() {
  auto info = std::make_shared<PageInformationSegment>();
  info->PageBMWidth = FinalWidth;
  info->PageBMHeight = FinalHeight;
  info->ResolutionX = ResolutionX;
  info->ResolutionY = ResolutionY;
  info->IsLossless = IsLossless;
  info->DefaultPixelValue = BlackIsOne ? 1 : 0;
  auto h = std::make_shared<Header>();
  h->Type = TPageInformation;
  h->PageAssociation = PageNumber;
  h->SegmentDataLength = static_cast<std::uint64_t>(PageInformationSegment::Size());
  h->SegmentData = std::move(info);
  // Goes to the front however many regions were added before, because a decoder needs the page's
  // size and default pixel before its regions.
  Segments.insert(Segments.begin(), std::move(h));
}

// Appends at the back and carries no data, so it must be called after the page's last region.
void Page::AddEndOfPageSegment() {
  auto h = std::make_shared<Header>();
  h->Type = TEndOfPage;
  h->PageAssociation = PageNumber;
  Segments.push_back(std::move(h));
}

common::Status Page::AddGenericRegion(std::shared_ptr<Bitmap> bm, std::int64_t x, std::int64_t y, int gbTemplate,
                                      bool duplicateLineRemoval) {
  auto region = std::make_shared<GenericRegion>();
  if (auto st = region->InitEncode(std::move(bm), x, y, gbTemplate, duplicateLineRemoval); !st.ok())
    return WrapProcessError(st.error(), "Page.AddGenericRegion");
  auto h = std::make_shared<Header>();
  h->Type = TImmediateGenericRegion;
  h->PageAssociation = PageNumber;
  h->SegmentData = std::move(region);
  Segments.push_back(std::move(h));
  return common::Ok();
}

// Writes the numbers the headers already hold and assigns none; Document::Encode bypasses this and
// goes through encodeSegment instead.
common::Result<std::int64_t> Page::Encode(bitwise::BinaryWriter& w) {
  std::int64_t total = 0;
  for (const auto& h : Segments) {
    auto n = h->Encode(w);
    if (!n.ok()) return WrapProcessError(n.error(), "Page.Encode", "segment: '" + std::to_string(h->SegmentNumber) + "'");
    total += *n;
  }
  return total;
}

// ---- Document ----

std::unique_ptr<Document> Document::InitEncodeDocument(bool fullHeaders) {
  auto doc = std::make_unique<Document>();
  doc->FullHeaders = fullHeaders;
  doc->Output = bitwise::BufferedMSB();
  doc->NumberOfPagesUnknown = false;
  return doc;
}

// Increments before returning, so pages start at 1 and association 0 stays free for globals. The
// last number given is also the page count.
std::uint32_t Document::nextPageNumber() { return ++NumberOfPages; }

common::Status Document::AddGenericPage(std::shared_ptr<Bitmap> bm, bool duplicateLineRemoval, int gbTemplate) {
  constexpr std::string_view kProcess = "Document.AddGenericPage";
  // Both refusals come before nextPageNumber, so a rejected call uses up no number and leaves the
  // bitmap untouched.
  if (!FullHeaders && !Pages.empty())
    return ProcessError(kProcess, "document already contains page. FileMode disallows adding more than one page");
  if (!bm) return ProcessError(kProcess, "provided nil bitmap");
  const std::int64_t number = nextPageNumber();
  auto page = std::make_unique<Page>(this, number);
  page->Bitmap_ = bm;
  page->FinalHeight = bm->Height;
  page->FinalWidth = bm->Width;
  page->IsLossless = true;
  // Read before the inversion below, so it records the colour setting as the caller passed it.
  page->BlackIsOne = bm->Color == 1;
  // The reference stays good after the move, since the map takes over the pointer and the Page
  // itself does not move.
  Page& p = *page;
  Pages[number] = std::move(page);
  // Callers hand over 0 for black; JBIG2 codes 1 for black.
  bm->InverseData();
  p.AddPageInformationSegment();
  if (auto st = p.AddGenericRegion(bm, 0, 0, gbTemplate, duplicateLineRemoval); !st.ok())
    return WrapProcessError(st.error(), kProcess);
  // Streams embedded in a PDF leave out end-of-page and end-of-file segments.
  if (FullHeaders) p.AddEndOfPageSegment();
  return common::Ok();
}

common::Status Document::encodeFileHeader(bitwise::BinaryWriter& w) {
  constexpr std::string_view kProcess = "encodeFileHeader";
  if (auto n = w.Write(common::Bytes(kFileId.data(), kFileId.size())); !n.ok())
    return WrapProcessError(n.error(), kProcess, "id");
  // Sequential organisation, page count known, no extended templates.
  if (auto st = w.WriteByte(0x01); !st.ok()) return WrapProcessError(st.error(), kProcess, "flags");
  // Big-endian whatever the host: 300 pages give 00 00 01 2C.
  const std::array<std::uint8_t, 4> count = {
      static_cast<std::uint8_t>(NumberOfPages >> 24), static_cast<std::uint8_t>(NumberOfPages >> 16),
      static_cast<std::uint8_t>(NumberOfPages >> 8), static_cast<std::uint8_t>(NumberOfPages)};
  if (auto n = w.Write(common::Bytes(count.data(), count.size())); !n.ok())
    return WrapProcessError(n.error(), kProcess, "page number");
  return common::Ok();
}

// Overwrites any number the header had. With no globals, a file of two pages gets 0 to 2, 3 to 5,
// and 6 for the end of file.
common::Result<std::int64_t> Document::encodeSegment(Header& h) {
  h.SegmentNumber = nextSegmentNumber();
  auto n = h.Encode(*Output);
  if (!n.ok())
    return WrapProcessError(n.error(), "encodeSegment", "segment: '" + std::to_string(h.SegmentNumber) + "'");
  return *n;
}

common::Result<std::int64_t> Document::encodeEOFHeader(bitwise::BinaryWriter& w) {
  Header h;
  h.SegmentNumber = nextSegmentNumber();
  h.Type = TEndOfFile;
  auto n = h.Encode(w);
  if (!n.ok()) return WrapProcessError(n.error(), "encodeEOFHeader");
  return *n;
}

common::Result<std::vector<std::uint8_t>> Document::Encode() {
  constexpr std::string_view kProcess = "Document.Encode";
  if (!Output) Output = bitwise::BufferedMSB();
  if (FullHeaders) {
    if (auto st = encodeFileHeader(*Output); !st.ok()) return WrapProcessError(st.error(), kProcess);
  }
  // Globals go first because a segment may refer only to lower-numbered ones. The pointer is null
  // unless someone set it.
  if (GlobalSegments) {
    for (const auto& h : GlobalSegments->Segments) {
      if (auto n = encodeSegment(*h); !n.ok()) return WrapProcessError(n.error(), kProcess);
    }
  }
  // The zero test ends the loop if the counter wraps past the largest 32-bit value, where the
  // first condition would hold forever.
  for (std::uint32_t number = 1; number <= NumberOfPages && number != 0; ++number) {
    auto it = Pages.find(number);
    if (it == Pages.end()) return ProcessError(kProcess, "page: '" + std::to_string(number) + "' not found");
    for (const auto& h : it->second->Segments) {
      if (auto n = encodeSegment(*h); !n.ok()) return WrapProcessError(n.error(), kProcess);
    }
  }
  if (FullHeaders) {
    if (auto n = encodeEOFHeader(*Output); !n.ok()) return WrapProcessError(n.error(), kProcess);
  }
  return Output->Data();
}

}  // namespace paglex::internal::jbig2
