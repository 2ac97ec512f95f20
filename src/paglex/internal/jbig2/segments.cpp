/*
 * Reads JBIG2 segment headers and turns each one, on demand, into the parsed object of its
 * segment. NewHeader parses one header at a given offset and links it to the headers it refers to,
 * which the page and the document must already hold by then. GetSegmentData later picks a class by
 * type number, hands it a window over the segment's data and keeps the result in the header. Page
 * information, end-of-stripe and region information fields are parsed here too, while the other
 * kinds read their own fields in Init. Errors are wrapped on the way up with the step that failed.
 */
#include "paglex/internal/jbig2/segments.h"

#include <algorithm>

#include "common/debug.h"
#include "paglex/internal/bitwise/process_error.h"
#include "paglex/internal/jbig2/generic_region.h"
#include "paglex/internal/jbig2/huffman.h"
#include "paglex/internal/jbig2/refinement.h"
#include "paglex/internal/jbig2/symbol_dictionary.h"
#include "paglex/internal/jbig2/text_region.h"
#include "paglex/internal/jbig2/halftone_region.h"
#include "paglex/internal/jbig2/pattern_dictionary.h"

namespace paglex::internal::jbig2 {

using bitwise::ProcessError;
using bitwise::WrapProcessError;

namespace {

// None and Unknown both end as an error in makeSegment, but with different texts: None is a known
// type that has no object, Unknown a number outside the list.
enum class Kind {
  None,
  Unknown,
  PageInformation,
  EndOfStripe,
  GenericRegion,
  SymbolDictionary,
  TextRegion,
  RefinementRegion,
  Table,
  PatternDictionary,
  HalftoneRegion,
};

// Intermediate, immediate and lossless variants share one class, so 36, 38 and 39 all give
// GenericRegion. The variant stays readable only in the header's Type.
Kind kindOf(SegmentType t) {
  switch (t) {
    case TPageInformation: return Kind::PageInformation;
    case TEndOfStrip: return Kind::EndOfStripe;
    case TIntermediateGenericRegion:
    case TImmediateGenericRegion:
    case TImmediateLosslessGenericRegion: return Kind::GenericRegion;
    case TPatternDictionary: return Kind::PatternDictionary;
    case TIntermediateHalftoneRegion:
    case TImmediateHalftoneRegion:
    case TImmediateLosslessHalftoneRegion: return Kind::HalftoneRegion;
    case TEndOfPage:
    case TEndOfFile:
    case TProfiles:
    case TExtension:
    case TBitmap: return Kind::None;
    case TSymbolDictionary: return Kind::SymbolDictionary;
    case TIntermediateTextRegion:
    case TImmediateTextRegion:
    case TImmediateLosslessTextRegion: return Kind::TextRegion;
    case TIntermediateGenericRefinementRegion:
    case TImmediateGenericRefinementRegion:
    case TImmediateLosslessGenericRefinementRegion: return Kind::RefinementRegion;
    case TTables: return Kind::Table;
    default: return Kind::Unknown;
  }
}

// A fresh object of the type's kind, nothing read yet.
common::Result<std::shared_ptr<Segmenter>> makeSegment(SegmentType t) {
  // Built before the switch because both error returns print it, for example "Profiles/ 52".
  const std::string named = TypeString(t) + "/ " + std::to_string(t);
  switch (kindOf(t)) {
    case Kind::PageInformation: return std::shared_ptr<Segmenter>(std::make_shared<PageInformationSegment>());
    case Kind::EndOfStripe: return std::shared_ptr<Segmenter>(std::make_shared<EndOfStripe>());
    case Kind::GenericRegion: return std::shared_ptr<Segmenter>(std::make_shared<GenericRegion>());
    case Kind::SymbolDictionary: return std::shared_ptr<Segmenter>(std::make_shared<SymbolDictionary>());
    case Kind::TextRegion: return std::shared_ptr<Segmenter>(std::make_shared<TextRegion>());
    case Kind::RefinementRegion: return std::shared_ptr<Segmenter>(std::make_shared<GenericRefinementRegion>());
    case Kind::Table: return std::shared_ptr<Segmenter>(std::make_shared<TableSegment>());
    case Kind::PatternDictionary: return std::shared_ptr<Segmenter>(std::make_shared<PatternDictionary>());
    case Kind::HalftoneRegion: return std::shared_ptr<Segmenter>(std::make_shared<HalftoneRegion>());
    case Kind::None: return common::Error("type: " + named + " has no segment object");
    case Kind::Unknown: break;
  }
  return common::Error("type: " + named + " creator not found. ");
}

// Segments that mark a page's structure; no segment refers to them.
bool isReferable(SegmentType t) {
  // Unlisted type numbers count as referable, so a page's segment of an unknown type is kept by
  // Header::parse and not replaced by a global one.
  return t != TPageInformation && t != TEndOfPage && t != TEndOfStrip && t != TEndOfFile;
}

common::Result<std::uint64_t> readField(bitwise::StreamReader& r, int bits) {
  return r.ReadBits(static_cast<std::uint8_t>(bits));
}

}  // namespace

// Unlisted numbers get a text instead of an error, which lets error messages and Header::String
// print whatever the 6-bit type field held. That field ends at 63, so TBitmap (70) cannot come
// from a parsed header.
std::string TypeString(SegmentType t) {
  switch (t) {
    case TSymbolDictionary: return "Symbol Dictionary";
    case TIntermediateTextRegion: return "Intermediate Text Region";
    case TImmediateTextRegion: return "Immediate Text Region";
    case TImmediateLosslessTextRegion: return "Immediate Lossless Text Region";
    case TPatternDictionary: return "Pattern Dictionary";
    case TIntermediateHalftoneRegion: return "Intermediate Halftone Region";
    case TImmediateHalftoneRegion: return "Immediate Halftone Region";
    case TImmediateLosslessHalftoneRegion: return "Immediate Lossless Halftone Region";
    case TIntermediateGenericRegion: return "Intermediate Generic Region";
    case TImmediateGenericRegion: return "Immediate Generic Region";
    case TImmediateLosslessGenericRegion: return "Immediate Lossless Generic Region";
    case TIntermediateGenericRefinementRegion: return "Intermediate Generic Refinement Region";
    case TImmediateGenericRefinementRegion: return "Immediate Generic Refinement Region";
    case TImmediateLosslessGenericRefinementRegion: return "Immediate Lossless Generic Refinement Region";
    case TPageInformation: return "Page Information";
    case TEndOfPage: return "End Of Page";
    case TEndOfStrip: return "End Of Strip";
    case TEndOfFile: return "End Of File";
    case TProfiles: return "Profiles";
    case TTables: return "Tables";
    case TExtension: return "Extension";
    case TBitmap: return "Bitmap";
    default: return "Invalid Segment Kind";
  }
}

// Intermediate regions give false, as do all types that are no region.
bool IsImmediateRegion(SegmentType t) {
  switch (t) {
    case TImmediateTextRegion:
    case TImmediateLosslessTextRegion:
    case TImmediateHalftoneRegion:
    case TImmediateLosslessHalftoneRegion:
    case TImmediateGenericRegion:
    case TImmediateLosslessGenericRegion:
    case TImmediateGenericRefinementRegion:
    case TImmediateLosslessGenericRefinementRegion: return true;
    default: return false;
  }
}

// ---- Header ----

common::Result<std::shared_ptr<Header>> NewHeader(Documenter* d, std::shared_ptr<bitwise::StreamReader> reader,
                                                  std::uint64_t offset, OrganizationType organization) {
  auto h = std::make_shared<Header>();
  // parse reads through Reader, so it has to be set first. When parse fails, the half-filled
  // header is dropped with this pointer.
  h->Reader = std::move(reader);
  if (auto st = h->parse(d, offset, organization); !st.ok()) return WrapProcessError(st.error(), "NewHeader");
  return h;
}

// The fields are read strictly in stream order, and early ones decide the size of later ones: the
// segment number sets the width of the referred numbers, and a flag sets the width of the page
// field. On success the reader stands on the first byte after the header.
common::Status Header::parse(Documenter* d, std::uint64_t offset, OrganizationType organization) {
  bitwise::StreamReader& r = *Reader;
  // Seek takes a signed offset, and a larger value would turn negative in the cast.
  if (offset > static_cast<std::uint64_t>(INT64_MAX)) return ProcessError("parse", "seek start");
  if (auto s = r.Seek(static_cast<std::int64_t>(offset), 0); !s.ok())
    return WrapProcessError(s.error(), "parse", "seek start");
  auto fail = [](const common::Error& e) { return WrapProcessError(e, "parse"); };

  // Segment number.
  auto number = r.ReadBits(32);
  if (!number.ok()) return fail(WrapProcessError(number.error(), "readSegmentNumber"));
  SegmentNumber = static_cast<std::uint32_t>(*number);

  // Flags.
  {
    constexpr std::string_view kProcess = "readHeaderFlags";
    // One byte, highest bit first: retain flag, size of the page field, then six bits of type. The
    // byte 0x30 gives 0, 0 and type 48, page information.
    auto retain = r.ReadBit();
    if (!retain.ok()) return fail(WrapProcessError(retain.error(), kProcess, "retain flag"));
    RetainFlag = *retain == 1;
    auto size = r.ReadBit();
    if (!size.ok()) return fail(WrapProcessError(size.error(), kProcess, "page association"));
    PageAssociationFieldSize = *size == 1;
    auto type = r.ReadBits(6);
    if (!type.ok()) return fail(WrapProcessError(type.error(), kProcess, "segment type"));
    Type = static_cast<SegmentType>(*type);
  }

  // Referred-to segment count and retention flags.
  std::uint64_t count = 0;
  {
    constexpr std::string_view kProcess = "readNumberOfReferredToSegments";
    auto shortCount = r.ReadBits(3);
    if (!shortCount.ok()) return fail(WrapProcessError(shortCount.error(), kProcess, "count of rts"));
    // Counts 0 to 4 fit the short form, one byte whose other five bits are retention flags, read
    // here only to get past them. A value of 5 to 7 selects the long form, where the next 29 bits
    // hold the count.
    if (*shortCount <= 4) {
      count = *shortCount;
      for (int i = 0; i < 5; ++i)
        if (auto b = r.ReadBit(); !b.ok()) return fail(WrapProcessError(b.error(), kProcess, "short format"));
    } else {
      auto longCount = r.ReadBits(29);
      if (!longCount.ok()) return fail(longCount.error());
      count = *longCount;
    }
    // Each referred-to number takes at least a byte: a count beyond the
    // bytes left cannot be right, so nothing is sized or read by it.
    const std::int64_t pos = r.StreamPosition();
    // A position at or past the end counts as nothing left, since the unsigned subtraction would
    // otherwise wrap to a huge number.
    const std::uint64_t left = pos >= 0 && static_cast<std::uint64_t>(pos) < r.Length()
                                   ? r.Length() - static_cast<std::uint64_t>(pos) : 0;
    if (count > left)
      return fail(ProcessError(kProcess, "referred-to segment count " + std::to_string(count) +
                                             " exceeds the data left: " + std::to_string(left)));
    if (*shortCount > 4) {
      // One retention bit for each referred segment and one for this segment, rounded up to bytes:
      // 7 referrals need 8 bits and 1 byte, 8 need 9 bits and 2 bytes. This loop has to stay after
      // the check above, which bounds it by the data left.
      const std::uint64_t retentionBytes = (count + 8) / 8;
      for (std::uint64_t i = 0; i < retentionBytes; ++i)
        if (auto b = r.ReadByte(); !b.ok()) return fail(WrapProcessError(b.error(), kProcess, "long format"));
    }
  }

  // Referred-to segment numbers; their width follows this segment's number.
  if (count != 0) {
    // Segment 256 still reads one-byte numbers, 257 reads two bytes and 65537 reads four. A wrong
    // width would shift every field after it.
    const int size = SegmentNumber <= 256 ? 8 : SegmentNumber <= 65536 ? 16 : 32;
    for (std::uint64_t i = 0; i < count; ++i) {
      auto n = r.ReadBits(static_cast<std::uint8_t>(size));
      if (!n.ok())
        return fail(WrapProcessError(n.error(), "readReferredToSegmentNumbers",
                                     "'" + std::to_string(i) + "' referred segment number"));
      // The top bit is cleared, so the stored numbers are never negative.
      RTSNumbers.push_back(static_cast<std::int64_t>(*n & 0x7FFFFFFF));
    }
  }

  // Page association.
  {
    constexpr std::string_view kProcess = "readSegmentPageAssociation";
    auto page = r.ReadBits(PageAssociationFieldSize ? 32 : 8);
    if (!page.ok()) return fail(WrapProcessError(page.error(), kProcess, PageAssociationFieldSize ? "long format" : "short format"));
    PageAssociation = static_cast<std::int64_t>(*page & 0x7FFFFFFF);
  }

  // Resolve the referred-to segments; only headers read before this one
  // can be found. A number the page holds names the page's segment, but a
  // page information, end-of-page, end-of-stripe or end-of-file segment is
  // no segment's referral: a global segment of that number is meant then
  // (globals numbered apart from the page stream). Segments of other pages
  // are found last. A number found nowhere is passed over.
  if (count != 0) {
    constexpr std::string_view kProcess = "readSegmentPageAssociation";
    // A null document is accepted as long as the header refers to nothing.
    if (d == nullptr) return fail(ProcessError(kProcess, "no document to resolve references"));
    Pager* page = nullptr;
    // Page 0 means the segment belongs to no page, and the search then starts with the globals.
    // Any other page must be known to the document already: a missing page fails the header, while
    // a missing segment is only counted.
    if (PageAssociation != 0) {
      auto p = d->GetPage(PageAssociation);
      if (!p.ok()) return fail(WrapProcessError(p.error(), kProcess, "associated page not found"));
      page = *p;
    }
    // Each number costs a few hash lookups, so a header's work stays in
    // proportion to its referral count whatever the stream holds.
    std::uint64_t missing = 0;
    for (std::int64_t n : RTSNumbers) {
      std::shared_ptr<Header> found = page != nullptr ? page->FindSegment(n) : nullptr;
      // A usable hit on the page ends the search. Suppose number 0 is the page's page information
      // segment: a global segment 0 replaces it, but without such a global the page's segment
      // stays. Earlier segments are asked for only when both lookups found nothing.
      if (!found || !isReferable(found->Type)) {
        if (auto global = d->FindGlobalSegment(n)) found = std::move(global);
        else if (!found) found = d->FindEarlierSegment(n);
      }
      if (!found) {
        ++missing;
        continue;
      }
      // Since numbers found nowhere are left out, RTSegments can be shorter than RTSNumbers, and
      // an index into one does not fit the other.
      RTSegments.push_back(std::move(found));
    }
    if (missing != 0 && common::DebugEnabled())
      common::DebugLog("jbig2: segment " + std::to_string(SegmentNumber) + " refers to " + std::to_string(missing) +
                       " segments that are nowhere; passed over");
  }

  // Data length: 31 bits for every type (0xFFFFFFFF reads 0x7FFFFFFF).
  auto length = readField(r, 32);
  if (!length.ok()) return fail(length.error());
  SegmentDataLength = *length & 0x7FFFFFFF;

  const auto here = static_cast<std::uint64_t>(r.StreamPosition());
  // In sequential order the data follows its header directly. For the other organization the
  // offset is left untouched here, and GetSegmentData depends on it being set before it runs.
  if (organization == SequentialOrganization) SegmentDataStartOffset = here;
  HeaderLength = static_cast<std::int64_t>(here - offset);
  return common::Ok();
}

common::Result<std::shared_ptr<Segmenter>> Header::GetSegmentData() {
  // The object is stored only after Init succeeds, so a failed parse leaves nothing behind and the
  // next call starts again with a new object.
  if (SegmentData) return SegmentData;
  auto seg = TRY(makeSegment(Type));
  // The window holds what the stream has: a declared length past its end
  // would size buffers (coded data copies, MMR input) by the declaration.
  const std::uint64_t size = Reader->Length();
  // With 1000 bytes in the stream, a start of 900 and a declared length of 500, the window gets
  // 100 bytes. A start at or past the end gives an empty window, not a wrapped length.
  const std::uint64_t available = SegmentDataStartOffset < size ? size - SegmentDataStartOffset : 0;
  auto window = TRY(bitwise::SubstreamReader::New(Reader, SegmentDataStartOffset, std::min(SegmentDataLength, available)));
  // Init receives this header by reference, and SymbolDictionary keeps its address, so the header
  // must outlive the object's use.
  TRY(seg->Init(*this, std::shared_ptr<bitwise::StreamReader>(std::move(window))));
  SegmentData = seg;
  return seg;
}

// Referred segments are printed as the numbers read, including those that could not be resolved.
std::string Header::String() const {
  std::string s = "\n#SegmentHeader: " + std::to_string(SegmentNumber) + "\n";
  s += "\t- Type: " + TypeString(Type) + "\n";
  s += "\t- PageAssociation: " + std::to_string(PageAssociation) + "\n";
  s += "\t- RTSNumbers: " + bitwise::FormatList(RTSNumbers) + "\n";
  s += "\t- HeaderLength: " + std::to_string(HeaderLength) + "\n";
  s += "\t- SegmentDataLength: " + std::to_string(SegmentDataLength) + "\n";
  s += "\t- SegmentDataStartOffset: " + std::to_string(SegmentDataStartOffset) + "\n";
  return s;
}

// ---- End of stripe ----

common::Status EndOfStripe::Init(Header&, std::shared_ptr<bitwise::StreamReader> reader) {
  reader_ = std::move(reader);
  auto v = TRY(reader_->ReadBits(32));
  // Without the top bit the line number lies between 0 and 0x7FFFFFFF.
  lineNumber_ = static_cast<std::int64_t>(v & 0x7FFFFFFF);
  return common::Ok();
}

// ---- Page information ----

common::Status PageInformationSegment::Init(Header&, std::shared_ptr<bitwise::StreamReader> reader) {
  // parseHeader reads through the member, so the reader is stored before the call.
  reader_ = std::move(reader);
  if (auto st = parseHeader(); !st.ok()) return WrapProcessError(st.error(), "PageInformationSegment.Init");
  return common::Ok();
}

// Four 4-byte values, one flag byte and two striping bytes make the 19 bytes that Size() reports.
// A failed read leaves the fields after it at their defaults.
common::Status PageInformationSegment::parseHeader() {
  bitwise::StreamReader& r = *reader_;
  // The mask keeps 31 bits, so a stored 0xFFFFFFFF becomes 0x7FFFFFFF here and in the three values
  // below.
  PageBMWidth = static_cast<std::int64_t>(TRY(r.ReadBits(32)) & 0x7FFFFFFF);
  PageBMHeight = static_cast<std::int64_t>(TRY(r.ReadBits(32)) & 0x7FFFFFFF);
  ResolutionX = static_cast<std::int64_t>(TRY(r.ReadBits(32)) & 0x7FFFFFFF);
  ResolutionY = static_cast<std::int64_t>(TRY(r.ReadBits(32)) & 0x7FFFFFFF);
  // The highest flag bit is not kept, but it has to be read so that the following flags land on
  // their own bits.
  TRY(r.ReadBit());
  combinationOperatorOverrideAllowed = TRY(r.ReadBit()) == 1;
  requiresAuxiliaryBuffer = TRY(r.ReadBit()) == 1;
  // Two bits hold operators 0 to 3, while a region's own field in RegionSegment::parseHeader has
  // three.
  combinationOperator = static_cast<CombinationOperator>(TRY(r.ReadBits(2)));
  DefaultPixelValue = static_cast<std::uint8_t>(TRY(r.ReadBit()));
  containsRefinement = TRY(r.ReadBit()) == 1;
  IsLossless = TRY(r.ReadBit()) == 1;
  // The stripe flag is the top bit of a 16-bit value and the stripe size the 15 bits below it:
  // 0x8080 means striped, with a maximum of 128.
  IsStripe = TRY(r.ReadBit()) == 1;
  MaxStripeSize = static_cast<std::uint16_t>(TRY(r.ReadBits(15)));
  return common::Ok();
}

std::string PageInformationSegment::String() const {
  return "\n[PAGE-INFORMATION-SEGMENT]\n\t- BMHeight: " + std::to_string(PageBMHeight) +
         "\n\t- BMWidth: " + std::to_string(PageBMWidth) + "\n\t- DefaultPixelValue: " +
         std::to_string(DefaultPixelValue) + "\n\t- CombinationOperator: " +
         CombinationOperatorString(combinationOperator) + "\n\t- IsStripe: " + (IsStripe ? "true" : "false") + "\n";
}

// ---- Region segment information ----

common::Status RegionSegment::parseHeader() {
  constexpr std::string_view kProcess = "parseHeader";
  bitwise::StreamReader& r = *streamReader;
  struct Step {
    std::uint32_t* field;
    const char* message;
  };
  // The table's order is the stream's order, so its entries cannot be rearranged. Unlike the page
  // sizes, these values keep all 32 bits.
  const Step steps[] = {{&BitmapWidth, "width"}, {&BitmapHeight, "height"}, {&XLocation, "x location"},
                        {&YLocation, "y location"}};
  for (const Step& s : steps) {
    auto v = r.ReadBits(32);
    if (!v.ok()) return WrapProcessError(v.error(), kProcess, s.message);
    *s.field = static_cast<std::uint32_t>(*v);
  }
  // Skips the five upper bits of the flag byte so that the next three are the operator.
  if (auto v = r.ReadBits(5); !v.ok()) return WrapProcessError(v.error(), kProcess, "diry read");
  auto op = r.ReadBits(3);
  if (!op.ok()) return WrapProcessError(op.error(), kProcess, "combination operator");
  CombinaionOperator = static_cast<CombinationOperator>(*op);
  return common::Ok();
}

std::string RegionSegment::String() const {
  return "\n[REGION SEGMENT INFORMATION]\n\t- Bitmap: " + std::to_string(BitmapWidth) + "x" +
         std::to_string(BitmapHeight) + "\n\t- Location: " + std::to_string(XLocation) + ", " +
         std::to_string(YLocation) + "\n\t- CombinationOperator: " + CombinationOperatorString(CombinaionOperator) +
         "\n";
}

}  // namespace paglex::internal::jbig2
