// Repairs of wrong cross-reference data: finding a table near the end of
// the file, finding the last "xref" keyword, rebuilding the table from the
// object headers of the whole file, and re-keying the table by the numbers
// the objects actually carry.
#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "paglex/core/byte_class.h"
#include "paglex/core/parser.h"
#include "paglex/core/parser_patterns.h"

namespace paglex::core {
namespace {

const char* const kRepairXrefNotFound = "repair: xref not found";
const char* const kXrefNotFound = "xref not found ";  // sic: the text ends with a blank
const char* const kNotIndirectOrStream = "not an indirect/stream object";

constexpr std::int64_t kLocateWindow = 1000;
constexpr std::int64_t kMarkerWindow = 1000;
// Consecutive backward windows share this many bytes, so " xref" lying
// across two of them is still found.
constexpr std::int64_t kMarkerOverlap = 5;
constexpr std::size_t kHeaderWindow = 20;
constexpr std::size_t kScanChunk = 64 * 1024;

std::string_view asText(std::span<const std::uint8_t> bytes) {
  return std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// The index in the 20-byte window `w` just before the first digit of an
// object header "N G obj" whose "j" follows the window, or 0 when the
// window does not end such a header.
std::size_t headerStart(const std::uint8_t* w) {
  if (w[19] != 'b' || w[18] != 'o' || !IsWhiteSpace(w[17])) return 0;
  std::size_t k = 16;
  while (k > 0 && IsWhiteSpace(w[k])) --k;
  if (k == 0 || !IsDecimalDigit(w[k])) return 0;
  while (k > 0 && IsDecimalDigit(w[k])) --k;  // the generation
  if (k == 0 || !IsWhiteSpace(w[k])) return 0;
  while (k > 0 && IsWhiteSpace(w[k])) --k;
  if (k == 0 || !IsDecimalDigit(w[k])) return 0;
  while (k > 0 && IsDecimalDigit(w[k])) --k;  // the object number
  return k;
}

}  // namespace

common::Result<std::int64_t> PdfParser::repairLocateXref() {
  // 1000 bytes back, or to the start of a smaller file.
  const std::int64_t here = TRY(source_->Seek(0, Whence::Current));
  const std::int64_t c = TRY(source_->Seek(here < kLocateWindow ? 0 : here - kLocateWindow, Whence::Start));
  std::array<std::uint8_t, kLocateWindow> window{};
  (void)readFull(*source_, window);
  auto at = patterns::FindLastXrefLine(asText(window));
  if (!at) return common::Error(kRepairXrefNotFound);
  return c + static_cast<std::int64_t>(*at);
}

common::Status PdfParser::repairSeekXrefMarker() {
  const std::int64_t size = TRY(source_->Seek(0, Whence::End));
  std::array<std::uint8_t, kMarkerWindow> window{};
  std::int64_t o = 0, n = kMarkerWindow;
  while (o < size) {
    if (size <= o + n) n = size - o;
    TRY(source_->Seek(-(n + o), Whence::End));
    const std::int64_t windowStart = TRY(source_->Seek(0, Whence::Current));
    std::fill(window.begin(), window.end(), 0);
    auto bytes = std::span(window).first(static_cast<std::size_t>(n));
    (void)readFull(*source_, bytes);
    if (auto at = patterns::FindLastSpacedXref(asText(bytes))) {
      setFileOffset(windowStart + static_cast<std::int64_t>(*at));
      for (;;) {
        int b = reader().PeekByte();
        if (b < 0) return reader().Err();
        if (!IsWhiteSpace(static_cast<std::uint8_t>(b))) return common::Ok();
        reader().Discard(1);
      }
    }
    if (o + n >= size) break;
    o += n - kMarkerOverlap;
  }
  return common::Error(kXrefNotFound);
}

common::Result<XrefTable> PdfParser::repairRebuildXrefsTopDown() {
  if (repairAttempted_) return common::Error(errRepairFailed);
  repairAttempted_ = true;

  TRY(source_->Seek(0, Whence::Start));
  XrefTable table;
  // The 20 bytes before the chunk, then the chunk: a header's window may
  // reach back into the previous chunk.
  std::vector<std::uint8_t> buf(kHeaderWindow + kScanChunk, 0);
  std::int64_t chunkStart = 0;  // file position of buf[kHeaderWindow]
  for (;;) {
    std::size_t got = TRY(readFull(*source_, std::span(buf).subspan(kHeaderWindow)));
    if (got == 0) break;
    const std::uint8_t* chunk = buf.data() + kHeaderWindow;
    for (const std::uint8_t* j = chunk; (j = static_cast<const std::uint8_t*>(std::memchr(j, 'j', got - (j - chunk)))) != nullptr; ++j) {
      const std::uint8_t* w = j - kHeaderWindow;
      std::size_t i = headerStart(w);
      if (i == 0) continue;
      // NUL counts as white space above but not in the header pattern: such
      // a look-alike is passed over.
      std::string_view text(reinterpret_cast<const char*>(w + i + 1), kHeaderWindow - i);
      auto header = patterns::FindObjectHeader(text);
      if (!header) continue;
      const std::int64_t offset = chunkStart + (j - chunk) + 1 - static_cast<std::int64_t>(kHeaderWindow - i);
      XrefObject entry{XrefTypeTableEntry, header->number, header->generation, offset, 0, 0};
      auto [it, added] = table.ObjectMap.try_emplace(entry.ObjectNumber, entry);
      if (!added && it->second.Generation < entry.Generation) it->second = entry;
    }
    // Keep the last 20 bytes seen in front of the next chunk.
    if (got >= kHeaderWindow) {
      std::memcpy(buf.data(), chunk + got - kHeaderWindow, kHeaderWindow);
    } else {
      std::memmove(buf.data(), buf.data() + got, kHeaderWindow);
    }
    chunkStart += static_cast<std::int64_t>(got);
  }
  setFileOffset(0);
  lookupsInProgress_.clear();
  ++lookupsEpoch_;
  return table;
}

common::Status PdfParser::rebuildXrefTable() {
  std::vector<std::int32_t> numbers;
  numbers.reserve(xrefTable_.ObjectMap.size());
  for (const auto& [number, entry] : xrefTable_.ObjectMap) numbers.push_back(number);
  std::sort(numbers.begin(), numbers.end());

  XrefTable rebuilt;
  for (std::int32_t k : numbers) {
    auto current = xrefTable_.ObjectMap.find(k);
    if (current == xrefTable_.ObjectMap.end()) continue;
    XrefObject entry = current->second;
    auto found = lookupByNumberWrapper(k, false);
    if (!found.ok()) {
      // The table is broken as a whole.
      xrefTable_ = TRY(repairRebuildXrefsTopDown());
      return common::Ok();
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
    rebuilt.ObjectMap[entry.ObjectNumber] = entry;
  }
  xrefTable_ = std::move(rebuilt);
  return common::Ok();
}

}  // namespace paglex::core
