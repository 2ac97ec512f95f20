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

const char* const kNotIndirectOrStream = "not an indirect/stream object";

constexpr std::int64_t kLocateWindow = 1000;
constexpr std::int64_t kMarkerWindow = 1000;
// " xref": a white-space byte and the keyword.
constexpr std::int64_t kMarkerLength = 5;
constexpr std::size_t kHeaderWindow = 20;
constexpr std::size_t kScanChunk = 64 * 1024;

// The words a lost trailer is rebuilt from; a name must end at a delimiter
// (so /XRefStm is not /XRef).
struct landmark {
  std::string_view word;
  bool isName;
  recentPositions topDownScan::*seen;
};
constexpr landmark kLandmarks[] = {
    {"trailer", false, &topDownScan::trailers},  {"/XRef", true, &topDownScan::xrefStreams},
    {"/Catalog", true, &topDownScan::catalogs},  {"/Standard", true, &topDownScan::encrypts},
    {"/Producer", true, &topDownScan::infos},
};
static_assert([] {
  for (const landmark& l : kLandmarks) {
    if (l.word.size() > kHeaderWindow) return false;
  }
  return true;
}());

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

common::Result<XrefTable> PdfParser::repairRebuildXrefsTopDown() {
  if (repairAttempted_) return common::Error(errRepairFailed);
  repairAttempted_ = true;
  const topDownScan* scan = TRY(scanTopDown());
  lookupsInProgress_.clear();
  ++lookupsEpoch_;
  return scan->table;
}

common::Result<const topDownScan*> PdfParser::scanTopDown() {
  if (scanRan_) {
    if (scan_ == nullptr) return common::Error(errRepairFailed);
    return scan_.get();
  }
  scanRan_ = true;

  TRY(source_->Seek(0, Whence::Start));
  auto scan = std::make_unique<topDownScan>();
  XrefTable& table = scan->table;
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
    // The words: an occurrence that began in the previous chunk ends in
    // this one, so none is seen twice.
    for (const landmark& l : kLandmarks) {
      const std::size_t lead = l.word.size() - 1;
      std::string_view text(reinterpret_cast<const char*>(chunk) - lead, got + lead);
      for (std::size_t at = text.find(l.word); at != std::string_view::npos; at = text.find(l.word, at + 1)) {
        const std::size_t end = at + l.word.size();
        if (l.isName && end < text.size() && !IsNameEnd(static_cast<std::uint8_t>(text[end]))) continue;
        ((*scan).*(l.seen)).Add(chunkStart - static_cast<std::int64_t>(lead) + static_cast<std::int64_t>(at));
      }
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
  scan_ = std::move(scan);
  return scan_.get();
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
