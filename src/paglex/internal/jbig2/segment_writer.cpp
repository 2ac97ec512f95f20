// The writing side of segment headers, page information and the region
// segment information field.
#include <array>

#include "paglex/internal/bitwise/process_error.h"
#include "paglex/internal/jbig2/segments.h"

namespace paglex::internal::jbig2 {

using bitwise::ProcessError;
using bitwise::WrapProcessError;

namespace {

// `v` big-endian in `size` bytes (1, 2 or 4).
common::Status writeNumber(bitwise::BinaryWriter& w, std::uint64_t v, int size) {
  // The buffer sets the limit of four bytes for size. The highest byte goes first and bits above
  // the field are cut off: 0x1234 in two bytes is shifted by 8, then 0, giving 12 34.
  std::array<std::uint8_t, 4> bytes{};
  for (int i = 0; i < size; ++i) bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * (size - 1 - i)));
  TRY(w.Write(common::Bytes(bytes.data(), static_cast<std::size_t>(size))));
  return common::Ok();
}

// Adds the process name and message to an error and lets success through, so that callers can put
// it straight into TRY.
common::Status wrapped(common::Status st, std::string_view process, std::string_view message) {
  if (!st.ok()) return WrapProcessError(st.error(), process, message);
  return common::Ok();
}

}  // namespace

// ---- Header ----

common::Result<std::int64_t> Header::Encode(bitwise::BinaryWriter& w) {
  // Writes the header fields and then the data, and returns the bytes of both. It also changes the
  // object: SegmentDataLength, RTSNumbers, HeaderLength and, for large page numbers,
  // PageAssociationFieldSize are updated on the way.
  constexpr std::string_view kProcess = "Header.Write";
  // Header fields are whole bytes, so a byte still partly filled is closed first.
  w.FinishByte();
  // The data part goes first into its own buffer, so that its length is
  // known when the header is written.
  bitwise::BufferedWriter data;
  if (SegmentData) {
    // Encoding comes before any header field is written, so a segment that cannot be encoded, or
    // fails to, leaves no partial header in the output.
    auto* encoder = dynamic_cast<SegmentEncoder*>(SegmentData.get());
    if (encoder == nullptr)
      return ProcessError(kProcess, "Segment: " + SegmentData->TypeName() + " doesn't implement SegmentEncoder interface");
    auto n = encoder->Encode(data);
    if (!n.ok()) return WrapProcessError(n.error(), kProcess);
    SegmentDataLength = static_cast<std::uint64_t>(*n);
  }
  // Has to be settled before writeFlags, which puts this bit out ahead of the page number. Page
  // 300, for example, turns it on and later takes four bytes.
  if (PageAssociation > 255) PageAssociationFieldSize = true;

  std::int64_t total = 0;
  // Adds the byte count of each part to the total and names this method in its error. writeFlags
  // returns only a status, so its single byte is added by hand.
  auto step = [&](common::Result<std::int64_t> n) -> common::Status {
    if (!n.ok()) return WrapProcessError(n.error(), kProcess);
    total += *n;
    return common::Ok();
  };
  TRY(step(writeSegmentNumber(w)));
  if (auto st = writeFlags(w); !st.ok()) return WrapProcessError(st.error(), kProcess);
  total += 1;
  // Must run before writeReferredToSegments, which writes the RTSNumbers list rebuilt here.
  TRY(step(writeReferredToCount(w)));
  TRY(step(writeReferredToSegments(w)));
  TRY(step(writeSegmentPageAssociation(w)));
  TRY(step(writeSegmentDataLength(w)));
  // Taken before the data is added, so it covers the header alone. Segment 5 on page 1 with no
  // referrals gives 4 + 1 + 1 + 0 + 1 + 4 = 11.
  HeaderLength = total;
  if (!data.Data().empty()) {
    auto n = w.Write(common::Bytes(data.Data().data(), data.Data().size()));
    if (!n.ok()) return WrapProcessError(n.error(), kProcess, "write segment data");
    total += *n;
  }
  return total;
}

common::Result<std::int64_t> Header::writeSegmentNumber(bitwise::BinaryWriter& w) {
  TRY(wrapped(writeNumber(w, SegmentNumber, 4), "Header.writeSegmentNumber", ""));
  return 4;
}

// The type, with the retain and page-association-size bits set into the
// same byte afterwards.
common::Status Header::writeFlags(bitwise::BinaryWriter& w) {
  constexpr std::string_view kProcess = "Header.writeFlags";
  // The mask leaves the top two bits clear for the flags that may be set below.
  TRY(wrapped(w.WriteByte(static_cast<std::uint8_t>(Type & 0x3F)), kProcess, "writing segment type number failed"));
  if (!RetainFlag && !PageAssociationFieldSize) return common::Ok();
  // Steps back to the start of the byte just written, so the two bits land above the type: type 16
  // (0x10) with RetainFlag alone becomes 0x90.
  TRY(wrapped(w.SkipBits(-8), kProcess, "skipping back the bits failed"));
  TRY(wrapped(w.WriteBit(RetainFlag ? 1 : 0), kProcess, "retain retain flags"));
  TRY(wrapped(w.WriteBit(PageAssociationFieldSize ? 1 : 0), kProcess, "page association flag"));
  // Moves on past the six type bits, so that the next field starts in a byte of its own.
  w.FinishByte();
  return common::Ok();
}

common::Result<std::int64_t> Header::writeReferredToCount(bitwise::BinaryWriter& w) {
  constexpr std::string_view kProcess = "writeReferredToCount";
  // Rebuilt from RTSegments on every call, so the numbers follow the current list; a null entry is
  // written as number 0.
  RTSNumbers.clear();
  for (const auto& h : RTSegments) RTSNumbers.push_back(h ? h->SegmentNumber : 0);
  const std::size_t n = RTSNumbers.size();
  if (n <= 4) {
    // Only bits 4-0 hold retention flags; higher ones would change the count.
    const std::uint8_t retain = RetainBits.empty() ? 0 : RetainBits[0] & 0x1F;
    // The count takes the top three bits and the retention flags the low five: three referrals
    // with flags 0x05 give 0x65.
    TRY(wrapped(w.WriteByte(static_cast<std::uint8_t>((n << 5) | retain)), kProcess, "short format"));
    return 1;
  }
  // One retention bit for each referred-to segment and one for this segment, rounded up to bytes:
  // 5 referrals need 6 bits and one byte, 8 need 9 bits and two.
  const std::size_t retainBytes = (n + 1 + 7) / 8;
  std::vector<std::uint8_t> bytes(4 + retainBytes, 0);
  // The top three bits all set mark the long form, a value the short form cannot produce as its
  // count ends at 4. Five referrals give E0 00 00 05.
  const auto field = static_cast<std::uint32_t>(n) | 0xE0000000u;
  for (int i = 0; i < 4; ++i) bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(field >> (24 - 8 * i));
  // Missing retention bytes stay 0, and surplus ones are left out so that the field keeps the
  // length the count implies.
  for (std::size_t i = 0; i < retainBytes && i < RetainBits.size(); ++i) bytes[4 + i] = RetainBits[i];
  auto written = w.Write(common::Bytes(bytes.data(), bytes.size()));
  if (!written.ok()) return WrapProcessError(written.error(), kProcess, "long format");
  return static_cast<std::int64_t>(bytes.size());
}

// The width of referred-to numbers follows this segment's own number.
common::Result<std::int64_t> Header::writeReferredToSegments(bitwise::BinaryWriter& w) {
  // Segments refer to lower numbers than their own, so segment 256 can refer to 255 at most and
  // one byte is enough; segment 257 needs two. A reader derives the same width from the segment
  // number, so these limits must not shift.
  const int size = SegmentNumber <= 256 ? 1 : SegmentNumber <= 65536 ? 2 : 4;
  const char* message = size == 1 ? "uint8" : size == 2 ? "uint16" : "uint32 size";
  for (std::int64_t number : RTSNumbers)
    TRY(wrapped(writeNumber(w, static_cast<std::uint64_t>(number), size), "writeReferredToSegments", message));
  return static_cast<std::int64_t>(RTSNumbers.size()) * size;
}

common::Result<std::int64_t> Header::writeSegmentPageAssociation(bitwise::BinaryWriter& w) {
  constexpr std::string_view kProcess = "writeSegmentPageAssociation";
  const auto page = static_cast<std::uint64_t>(PageAssociation);
  if (PageAssociation > 255) {
    TRY(wrapped(writeNumber(w, page, 4), kProcess, "4 byte page number"));
    return 4;
  }
  TRY(wrapped(writeNumber(w, page, 1), kProcess, "pageSize != 4"));
  return 1;
}

common::Result<std::int64_t> Header::writeSegmentDataLength(bitwise::BinaryWriter& w) {
  TRY(wrapped(writeNumber(w, SegmentDataLength & 0xFFFFFFFFu, 4), "Header.writeSegmentDataLength", ""));
  return 4;
}

// ---- Page information ----

common::Result<std::int64_t> PageInformationSegment::Encode(bitwise::BinaryWriter& w) {
  constexpr std::string_view kProcess = "PageInformationSegment.Encode";
  // The order of this table is the order in the stream; the names serve only the error messages.
  const std::pair<std::int64_t, const char*> fields[] = {
      {PageBMWidth, "width"}, {PageBMHeight, "height"}, {ResolutionX, "x resolution"}, {ResolutionY, "y resolution"}};
  // Values are held as signed 64-bit numbers and only their low 32 bits are written, so -1 would
  // go out as FF FF FF FF.
  for (const auto& [value, message] : fields)
    TRY(wrapped(writeNumber(w, static_cast<std::uint64_t>(value) & 0xFFFFFFFFu, 4), kProcess, message));
  TRY(wrapped(encodeFlags(w), kProcess, ""));
  auto n = encodeStripingInformation(w);
  if (!n.ok()) return WrapProcessError(n.error(), kProcess);
  // Four fields of 4 bytes, one flag byte and the 2 bytes of striping make 19.
  return 16 + 1 + *n;
}

common::Status PageInformationSegment::encodeFlags(bitwise::BinaryWriter& w) {
  constexpr std::string_view kProcess = "encodeFlags";
  // This skipped bit and the seven below fill exactly one byte, which keeps the striping field
  // after it byte-aligned.
  TRY(wrapped(w.SkipBits(1), kProcess, "reserved bit"));
  const std::pair<int, const char*> bits[] = {
      {combinationOperatorOverrideAllowed ? 1 : 0, "combination operator overridden"},
      {requiresAuxiliaryBuffer ? 1 : 0, "requires auxiliary buffer"},
      {(combinationOperator >> 1) & 1, "combination operator first bit"},
      {combinationOperator & 1, "combination operator second bit"},
      {DefaultPixelValue & 1, "default page pixel value"},
      {containsRefinement ? 1 : 0, "contains refinement"},
      {IsLossless ? 1 : 0, "page is eventually lossless"},
  };
  // Written from bit 6 down to bit 0, so the table order fixes the positions. A
  // combinationOperator of 2 on a lossless page sets bit 4 and bit 0.
  for (const auto& [bit, message] : bits) TRY(wrapped(w.WriteBit(bit), kProcess, message));
  return common::Ok();
}

common::Result<std::int64_t> PageInformationSegment::encodeStripingInformation(bitwise::BinaryWriter& w) {
  constexpr std::string_view kProcess = "encodeStripingInformation";
  // A page without stripes still writes both bytes, as zeros, and MaxStripeSize is ignored.
  if (!IsStripe) {
    TRY(wrapped(writeNumber(w, 0, 2), kProcess, "no striping"));
    return 2;
  }
  // The top bit says the page is striped and the other 15 hold the maximum stripe size: 256 gives
  // 0x8100.
  const std::uint64_t field = 0x8000u | (MaxStripeSize & 0x7FFFu);
  TRY(wrapped(writeNumber(w, field, 2), kProcess, "striping: " + std::to_string(MaxStripeSize)));
  return 2;
}

// ---- Region segment information ----

common::Result<std::int64_t> RegionSegment::Encode(bitwise::BinaryWriter& w) const {
  constexpr std::string_view kProcess = "RegionSegment.Encode";
  const std::pair<std::uint32_t, const char*> fields[] = {
      {BitmapWidth, "Width"}, {BitmapHeight, "Height"}, {XLocation, "XLocation"}, {YLocation, "YLocation"}};
  // These four 4-byte values and the operator byte below make up the 17 bytes returned.
  for (const auto& [value, message] : fields) TRY(wrapped(writeNumber(w, value, 4), kProcess, message));
  // Only the low three bits carry the operator; the mask keeps the upper five at 0.
  TRY(wrapped(w.WriteByte(static_cast<std::uint8_t>(CombinaionOperator & 7)), kProcess, "combination operator"));
  return 17;
}

}  // namespace paglex::internal::jbig2
