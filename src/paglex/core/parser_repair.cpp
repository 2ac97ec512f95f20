// Repairs of wrong cross-reference data: finding a table near the end of
// the file, finding the last "xref" keyword, taking the table of the
// top-down scan (parser_scan.cpp), and re-keying the table by the numbers
// the objects actually carry.
#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "paglex/core/byte_class.h"
#include "paglex/core/parser.h"
#include "paglex/core/parser_patterns.h"

namespace paglex::core {
namespace {

const char* const kNotIndirectOrStream = "not an indirect/stream object";

constexpr std::int64_t kLocateWindow = 1000;
constexpr std::int64_t kMarkerWindow = 1000;
// " xref": a white-space byte and the keyword.
constexpr std::int64_t kMarkerLength = 5;

std::string_view asText(std::span<const std::uint8_t> bytes) {
  return std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

}  // namespace

common::Result<std::int64_t> PdfParser::repairLocateXref() {
  // 1000 bytes back, or to the start of a smaller file.
  const std::int64_t here = TRY(source_->Seek(0, Whence::Current));
  const std::int64_t c = TRY(source_->Seek(here < kLocateWindow ? 0 : here - kLocateWindow, Whence::Start));
  std::array<std::uint8_t, kLocateWindow> window{};
  (void)readFull(*source_, window);
  auto at = patterns::FindLastXrefLine(asText(window));
  if (!at) return common::Error(errRepairXrefNotFound);
  return c + static_cast<std::int64_t>(*at);
}

common::Status PdfParser::repairSeekXrefMarker(std::int64_t before) {
  const std::int64_t size = TRY(source_->Seek(0, Whence::End));
  // Windows backwards over the places s of the white-space byte, each read
  // with the four bytes behind its last place, so that no occurrence falls
  // between two windows; the keyword itself must start before `before`.
  std::array<std::uint8_t, kMarkerWindow + kMarkerLength - 1> window{};
  std::int64_t last = std::min(before - 2, size - kMarkerLength);  // the last place s
  while (last >= 0) {
    const std::int64_t first = std::max<std::int64_t>(0, last - kMarkerWindow + 1);
    TRY(source_->Seek(first, Whence::Start));
    std::fill(window.begin(), window.end(), 0);
    auto bytes = std::span(window).first(static_cast<std::size_t>(last - first + kMarkerLength));
    (void)readFull(*source_, bytes);
    if (auto at = patterns::FindLastSpacedXref(asText(bytes))) {
      setFileOffset(first + static_cast<std::int64_t>(*at));
      for (;;) {
        int b = reader().PeekByte();
        if (b < 0) return reader().Err();
        if (!IsWhiteSpace(static_cast<std::uint8_t>(b))) return common::Ok();
        reader().Discard(1);
      }
    }
    last = first - 1;
  }
  return common::Error(errXrefNotFound);
}

common::Status PdfParser::repairRebuildXrefsTopDown() {
  if (repairAttempted_) return common::Error(errRepairFailed);
  repairAttempted_ = true;
  topDownScan* scan = TRY(scanTopDown());
  lookupsInProgress_.clear();
  ++lookupsEpoch_;
  // Moved, not copied: a large table is held once.
  xrefTable_ = std::exchange(scan->table, XrefTable{});
  (void)addScannedXrefStreams(*scan);
  return common::Ok();
}

common::Status PdfParser::rebuildXrefTable() {
  std::vector<std::int32_t> numbers;
  numbers.reserve(xrefTable_.ObjectMap.size());
  for (const auto& [number, entry] : xrefTable_.ObjectMap) numbers.push_back(number);
  std::sort(numbers.begin(), numbers.end());

  XrefTable rebuilt;
  for (std::int32_t k : numbers) {
    const XrefObject* current = xrefTable_.ObjectMap.find(k);
    if (current == nullptr) continue;
    XrefObject entry = *current;
    auto found = lookupByNumberWrapper(k, false);
    if (!found.ok()) {
      // The table is broken as a whole.
      return repairRebuildXrefsTopDown();
    }
    std::int64_t number, generation;
    if (auto* ind = As<PdfIndirectObject>(found->obj)) {
      number = ind->ObjectNumber();
      generation = ind->GenerationNumber();
    } else if (auto* st = As<PdfObjectStream>(found->obj)) {
      number = st->ObjectNumber();
      generation = st->GenerationNumber();
    } else {
      return common::Error(kNotIndirectOrStream);
    }
    entry.ObjectNumber = static_cast<std::int32_t>(number);
    entry.Generation = static_cast<std::int32_t>(generation);
    rebuilt.ObjectMap.Set(entry);
  }
  xrefTable_ = std::move(rebuilt);
  return common::Ok();
}

}  // namespace paglex::core
