/*
 * Reads the short header of a pattern dictionary when the segment is set up and leaves the pixels
 * until the patterns are first asked for. Parsing records the template, the sizes and the place
 * where the coded data begins; the later step seeks back there, decodes one wide bitmap and cuts
 * it into equal columns. Init must therefore have succeeded before GetDictionary is called.
 */
#include "paglex/internal/jbig2/pattern_dictionary.h"

#include "common/limits.h"
#include "paglex/internal/bitwise/process_error.h"
#include "paglex/internal/jbig2/generic_region.h"

namespace paglex::internal::jbig2 {

using bitwise::ProcessError;
using bitwise::WrapProcessError;

common::Status PatternDictionary::Init(Header& header, std::shared_ptr<bitwise::StreamReader> reader) {
  reader_ = std::move(reader);
  header_ = &header;
  return parseHeader();
}

common::Status PatternDictionary::parseHeader() {
  constexpr std::string_view kProcess = "parseHeader";
  bitwise::StreamReader& r = *reader_;
  // The flag byte is read from its high end: five bits dropped, two of template, one for MMR. A
  // byte of 0x03 gives template 1 with MMR.
  TRY(r.ReadBits(5));
  HDTemplate = static_cast<std::uint8_t>(TRY(r.ReadBits(2)));
  IsMMREncoded = TRY(r.ReadBit()) == 1;
  HdpWidth = TRY(r.ReadByte());
  HdpHeight = TRY(r.ReadByte());
  GrayMax = TRY(r.ReadUint32());
  // With a reader starting at 0 and DataHeaderOffset 0, the seven header bytes give DataOffset 7,
  // and a 100-byte segment leaves DataLength 93.
  DataOffset = r.StreamPosition();
  DataHeaderLength = DataOffset - DataHeaderOffset;
  DataLength = static_cast<std::int64_t>(r.Length()) - DataHeaderLength;
  if (HdpWidth == 0 || HdpHeight == 0)
    return ProcessError(kProcess, "invalid Header Value: Width/Height must be greater than zero");
  // Widened before the addition, because a GrayMax of 0xFFFFFFFF would otherwise wrap to 0
  // patterns and pass the limit.
  if (static_cast<std::uint64_t>(GrayMax) + 1 > common::limits::kMaxJbig2Patterns)
    return ProcessError(kProcess, "too many patterns: " + std::to_string(static_cast<std::uint64_t>(GrayMax) + 1));
  return common::Ok();
}

common::Result<std::vector<std::shared_ptr<Bitmap>>> PatternDictionary::GetDictionary() {
  constexpr std::string_view kProcess = "GetDictionary";
  if (decoded_) return Patterns;
  if (!IsMMREncoded) {
    // The first AT pixel lies on the previous pattern's column.
    const auto back = static_cast<std::int16_t>(-static_cast<int>(HdpWidth));
    if (HDTemplate == 0) {
      GBAtX = {back, -3, 2, -2};
      GBAtY = {0, -1, -2, -2};
    } else {
      GBAtX = {back};
      GBAtY = {0};
    }
  }
  const std::uint64_t count = static_cast<std::uint64_t>(GrayMax) + 1;
  Budget* budget = header_->budget;
  GenericRegion collective(reader_);
  collective.budget = budget;
  // The collective bitmap is one pattern high and all patterns wide: width 8 with GrayMax 16 makes
  // 17 * 8 = 136 columns.
  collective.setParametersMMR(IsMMREncoded, DataOffset, DataLength, HdpHeight,
                              static_cast<std::uint32_t>(HdpWidth * count), HDTemplate, false, GBAtX, GBAtY);
  if (auto s = reader_->Seek(DataOffset, 0); !s.ok()) return WrapProcessError(s.error(), kProcess);
  auto decoded = collective.GetRegionBitmap();
  if (!decoded.ok()) return WrapProcessError(decoded.error(), kProcess);
  const Bitmap& all = **decoded;

  std::vector<std::shared_ptr<Bitmap>> patterns;
  patterns.reserve(static_cast<std::size_t>(count));
  for (std::uint64_t i = 0; i < count; ++i) {
    const auto left = static_cast<std::int64_t>(i * HdpWidth);
    auto pattern = Extract(Rectangle{left, 0, left + HdpWidth, HdpHeight}, all, budget);
    if (!pattern.ok()) return WrapProcessError(pattern.error(), kProcess);
    patterns.push_back(std::move(pattern).value());
  }
  // Stored only once every pattern is cut, so a failure midway leaves Patterns and decoded_ as
  // they were and the next call starts over.
  Patterns = std::move(patterns);
  decoded_ = true;
  return Patterns;
}

}  // namespace paglex::internal::jbig2
