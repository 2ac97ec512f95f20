// The ToUnicode CMap text of a CMap's code-to-Unicode entries, its stream
// form, and the one-line descriptions of CMaps.
#include <algorithm>
#include <cstdio>
#include <functional>

#include "common/quote.h"
#include "common/utf.h"
#include "paglex/core/errors.h"
#include "paglex/core/filters/filter_factory.h"
#include "paglex/core/filters/flate_lzw_filters.h"
#include "paglex/core/filters/stream_encoder.h"
#include "paglex/internal/cmap/cmap_internal.h"

namespace paglex::internal::cmap {
namespace {

// Writes a CMap's code-to-Unicode entries as ToUnicode CMap text. toBfData sorts the codes, splits
// them into single entries and runs, and formats both in blocks; Bytes sets the result between the
// fixed head and tail, and Stream hands that text to a Flate encoder. The String methods are
// separate and just describe a CMap or its system info on one line.
constexpr std::string_view kHead =
    "\n/CIDInit /ProcSet findresource begin\n"
    "12 dict begin\n"
    "begincmap\n"
    "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
    "/CMapName /Adobe-Identity-UCS def\n"
    "/CMapType 2 def\n"
    "1 begincodespacerange\n"
    "<0000> <FFFF>\n"
    "endcodespacerange\n";
constexpr std::string_view kTail =
    "endcmap\n"
    "CMapName currentdict /CMap defineresource pop\n"
    "end\n"
    "end\n";
// The CMap format allows at most 100 entries between a begin and its end operator.
constexpr std::size_t kEntriesPerBlock = 100;

std::vector<char32_t> runesOf(std::string_view utf8) {
  std::vector<char32_t> out;
  for (std::size_t pos = 0; pos < utf8.size();) out.push_back(common::NextUtf8(utf8, pos));
  return out;
}

// `next` is `prev` with its last character one higher.
bool continuesRun(std::string_view prev, std::string_view next) {
  if (prev.empty() || next.empty()) return false;
  std::vector<char32_t> a = runesOf(prev), b = runesOf(next);
  if (a.size() != b.size()) return false;
  // The last characters are left out here and compared below. The sizes are equal and neither list
  // is empty, so both ranges are valid.
  if (!std::equal(a.begin(), a.end() - 1, b.begin())) return false;
  return b.back() == a.back() + 1;
}

std::string hexCode(CharCode code) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "<%04x>", code);
  return buf;
}

struct fbRange {
  CharCode first, last;
  std::string_view text;
};

void writeBlocks(std::vector<std::string>& lines, std::size_t count, const char* kind,
                 const std::function<std::string(std::size_t)>& entry) {
  // A count of 250 gives blocks of 100, 100 and 50 entries; a count of zero writes no block at
  // all.
  for (std::size_t start = 0; start < count; start += kEntriesPerBlock) {
    std::size_t n = std::min(kEntriesPerBlock, count - start);
    lines.push_back(std::to_string(n) + " begin" + kind);
    for (std::size_t i = start; i < start + n; ++i) lines.push_back(entry(i));
    lines.push_back(std::string("end") + kind);
  }
}

}  // namespace

std::string runesToHexString(std::string_view utf8) {
  std::string out = "<";
  char buf[8];
  for (char32_t r : runesOf(utf8)) {
    if (r > 0xFFFF) {
      // Characters above U+FFFF are written as a UTF-16 surrogate pair. For U+1F600 the remainder
      // is 0xF600, which gives d83d here and de00 below.
      r -= 0x10000;
      std::snprintf(buf, sizeof buf, "%04x", static_cast<unsigned>(0xD800 + (r >> 10)));
      out += buf;
      r = 0xDC00 + (r & 0x3FF);
    }
    std::snprintf(buf, sizeof buf, "%04x", static_cast<unsigned>(r));
    out += buf;
  }
  return out + ">";
}

std::string CMap::toBfData() const {
  if (codeToUnicode_.empty()) return "";
  std::vector<CharCode> codes;
  codes.reserve(codeToUnicode_.size());
  for (const auto [code, text] : codeToUnicode_) codes.push_back(code);
  // The run search compares neighbours, so it needs the codes in ascending order.
  std::sort(codes.begin(), codes.end());

  std::vector<CharCode> chars;
  std::vector<fbRange> ranges;
  auto textOf = [&](CharCode c) -> std::string_view { return *codeToUnicode_.find(c); };
  for (std::size_t i = 0; i < codes.size();) {
    std::size_t j = i + 1;
    // A run needs both the codes and the texts to go up by one. Codes 3, 4 and 5 with texts A, B
    // and C become the one range <0003><0005> <0041>; were 5 mapped to X, the range would end at 4
    // and 5 would be a bfchar entry.
    while (j < codes.size() && codes[j] == codes[j - 1] + 1 && continuesRun(textOf(codes[j - 1]), textOf(codes[j])))
      ++j;
    if (j - i == 1) {
      chars.push_back(codes[i]);
    } else {
      // The text is a view into codeToUnicode_, which does not change before the lines are
      // written. Only the first text is needed, as a reader counts up from it.
      ranges.push_back({codes[i], codes[j - 1], textOf(codes[i])});
    }
    i = j;
  }

  std::vector<std::string> lines;
  writeBlocks(lines, chars.size(), "bfchar",
              [&](std::size_t i) { return hexCode(chars[i]) + " " + runesToHexString(textOf(chars[i])); });
  writeBlocks(lines, ranges.size(), "bfrange", [&](std::size_t i) {
    return hexCode(ranges[i].first) + hexCode(ranges[i].last) + " " + runesToHexString(ranges[i].text);
  });
  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) out += '\n';
    out += lines[i];
  }
  return out;
}

std::string CMap::Bytes() const {
  std::string out(kHead);
  out += '\n';
  out += toBfData();
  out += '\n';
  out += kTail;
  return out;
}

common::Result<core::PdfObjectStream*> CMap::Stream(core::PdfArena& arena) const {
  // Flate with no predictor, as font writers store ToUnicode maps.
  std::string text = Bytes();
  auto flate = core::NewFlateEncoder();
  return core::MakeStream(arena, common::AsBytes(text), flate.get());
}

std::string CIDSystemInfo::String() const {
  char buf[16];
  // Pads to at least three digits, so supplement 0 ends the name in -000.
  std::snprintf(buf, sizeof buf, "%03d", Supplement);
  return Registry + "-" + Ordering + "-" + buf;
}

std::string CMap::String() const {
  std::string out = "CMAP{" + common::BackQuote(name_) + " nbits:" + std::to_string(nbits_) + " type:" + std::to_string(type_);
  if (!version_.empty()) out += " version:" + version_;
  if (!usecmap_.empty()) out += " usecmap:" + common::BackQuote(usecmap_);
  out += " systemInfo:" + systemInfo_.String();
  if (!codespaces_.empty()) out += " codespaces:" + std::to_string(codespaces_.size());
  if (!codeToUnicode_.empty()) out += " codeToUnicode:" + std::to_string(codeToUnicode_.size());
  return out + "}";
}

}  // namespace paglex::internal::cmap
