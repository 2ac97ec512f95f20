// The top-down scan: one read of the whole file that finds every object
// header "N G obj", as a table in which the last copy of an object wins (an
// update comes after what it replaces), and where the words stand from which
// a lost trailer is rebuilt. A stream's data is passed over where its extent
// is known, so that the bytes of another document held in a stream do not
// stand for objects of this one; a header there counts only for a number
// that has no header outside stream data (a damaged stream's extent may
// hide real objects).
#include <algorithm>
#include <cstring>
#include <tuple>
#include <vector>

#include "paglex/core/byte_class.h"
#include "paglex/core/parser.h"
#include "paglex/core/parser_patterns.h"

namespace paglex::core {
namespace {

constexpr std::size_t kHeaderWindow = 20;
constexpr std::size_t kScanChunk = 64 * 1024;
constexpr std::string_view kStreamKeyword = "stream";
constexpr std::string_view kEndstream = "endstream";
// A stream's dictionary is read for its Length only when it is no longer
// than this; otherwise the data runs to the next "endstream".
constexpr std::int64_t kMaxScannedDictionary = 64 * 1024;
// How far behind the stated data "endstream" may stand, white space between.
constexpr std::size_t kEndstreamLookAhead = 32;
constexpr std::size_t kSearchChunk = 64 * 1024;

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
  return kStreamKeyword.size() < kHeaderWindow;
}());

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

// Up to n bytes at an absolute position (fewer at the end, none on failure).
std::string readAt(ByteSource& source, std::int64_t at, std::size_t n) {
  std::string out(n, '\0');
  std::size_t total = 0;
  if (source.Seek(at, Whence::Start).ok()) {
    while (total < n) {
      auto got = source.Read(std::span(reinterpret_cast<std::uint8_t*>(out.data()) + total, n - total));
      if (!got.ok() || *got == 0) break;
      total += *got;
    }
  }
  out.resize(total);
  return out;
}

// An object header the scan found: the position of its first digit.
struct foundHeader {
  std::int64_t at;
  std::int32_t number;
  std::int32_t generation;
};

// The table of the headers found, each list in file order: per number the
// copy with the highest generation, the last of those in the file (an
// update comes after what it replaces), and one outside stream data when
// the number has any there. The lists are consumed.
XrefEntries tableOfHeaders(std::vector<foundHeader>& outside, std::vector<foundHeader>& inData) {
  auto lastCopies = [](std::vector<foundHeader>& headers) {
    std::sort(headers.begin(), headers.end(), [](const foundHeader& a, const foundHeader& b) {
      return std::tie(a.number, a.generation, a.at) < std::tie(b.number, b.generation, b.at);
    });
    auto kept = headers.begin();
    for (auto h = headers.begin(); h != headers.end(); ++h) {
      if (std::next(h) == headers.end() || std::next(h)->number != h->number) *kept++ = *h;
    }
    headers.erase(kept, headers.end());
  };
  lastCopies(outside);
  lastCopies(inData);
  std::vector<XrefObject> entries;
  entries.reserve(outside.size() + inData.size());
  auto add = [&](const foundHeader& h) { entries.push_back({XrefTypeTableEntry, h.number, h.generation, h.at, 0, 0}); };
  auto in = inData.begin();
  for (const foundHeader& h : outside) {
    for (; in != inData.end() && in->number <= h.number; ++in) {
      if (in->number < h.number) add(*in);
    }
    add(h);
  }
  for (; in != inData.end(); ++in) add(*in);
  std::vector<foundHeader>().swap(outside);
  std::vector<foundHeader>().swap(inData);
  return XrefEntries::FromSorted(std::move(entries));
}

// What the scan meets, in file order.
struct scanEvent {
  enum Kind { header, word, streamKeyword };
  std::int64_t at;  // the first byte
  Kind kind;
  std::int64_t end = 0;  // a header: just behind "obj"
  std::int32_t number = 0;
  std::int32_t generation = 0;
  const landmark* seen = nullptr;
};

// Where the data of the streams the scan meets end.
class streamExtents {
 public:
  streamExtents(ByteSource& source, std::int64_t fileSize) : source_(source), fileSize_(fileSize) {}

  // The end of the data of the stream whose keyword starts at `keyword`,
  // with its dictionary in [dictFrom, keyword): where a direct Length lands
  // on "endstream", else where the next "endstream" starts; nothing for a
  // keyword that begins no data, or without "endstream" behind it.
  std::optional<std::int64_t> DataEnd(std::int64_t dictFrom, std::int64_t keyword) {
    const std::int64_t behind = keyword + static_cast<std::int64_t>(kStreamKeyword.size());
    const std::string eol = readAt(source_, behind, 3);
    std::size_t skip = 0;
    if (skip < eol.size() && (eol[skip] == '\0' || eol[skip] == '\t' || eol[skip] == '\f' || eol[skip] == ' ')) ++skip;
    if (skip < eol.size() && eol[skip] == '\r') {
      ++skip;
      if (skip < eol.size() && eol[skip] == '\n') ++skip;
    } else if (skip < eol.size() && eol[skip] == '\n') {
      ++skip;
    } else {
      return std::nullopt;  // the word, not the keyword before data
    }
    const std::int64_t data = behind + static_cast<std::int64_t>(skip);
    if (auto stated = statedEnd(dictFrom, keyword, data)) return stated;
    return nextEndstream(data);
  }

 private:
  std::optional<std::int64_t> statedEnd(std::int64_t dictFrom, std::int64_t keyword, std::int64_t data) {
    if (keyword - dictFrom > kMaxScannedDictionary) return std::nullopt;
    const std::string text = readAt(source_, dictFrom, static_cast<std::size_t>(keyword - dictFrom));
    MemorySource dictSource{std::string_view(text)};
    PdfArena scratch;
    PdfLexer lexer(&dictSource, &scratch);
    (void)lexer.skipComments();
    if (lexer.Reader().Peek(2) != "<<") return std::nullopt;
    auto dict = lexer.ParseDict();
    if (!dict.ok()) return std::nullopt;
    auto* length = As<PdfObjectInteger>((*dict)->Get("Length"));
    if (length == nullptr || length->Value() < 0 || length->Value() > fileSize_ - data) return std::nullopt;
    const std::int64_t end = data + length->Value();
    const std::string next = readAt(source_, end, kEndstreamLookAhead);
    std::size_t blank = 0;
    while (blank < next.size() && IsWhiteSpace(static_cast<std::uint8_t>(next[blank]))) ++blank;
    if (!std::string_view(next).substr(blank).starts_with(kEndstream)) return std::nullopt;
    return end;
  }

  // The first "endstream" at or after `from`. The scan moves forward, so
  // the stretch the last search crossed is not searched again.
  std::optional<std::int64_t> nextEndstream(std::int64_t from) {
    if (from < searchedFrom_ || from > found_) {
      searchedFrom_ = from;
      found_ = fileSize_;
      std::int64_t at = from;
      const std::int64_t keep = static_cast<std::int64_t>(kEndstream.size()) - 1;
      while (at < fileSize_) {
        const std::string chunk = readAt(source_, at, kSearchChunk);
        if (chunk.empty()) break;
        if (auto hit = chunk.find(kEndstream); hit != std::string::npos) {
          found_ = at + static_cast<std::int64_t>(hit);
          break;
        }
        if (chunk.size() <= static_cast<std::size_t>(keep)) break;
        at += static_cast<std::int64_t>(chunk.size()) - keep;
      }
    }
    if (found_ >= fileSize_) return std::nullopt;
    return found_;
  }

  ByteSource& source_;
  std::int64_t fileSize_;
  std::int64_t searchedFrom_ = -1;
  std::int64_t found_ = -1;  // the file size for none
};

}  // namespace

common::Result<topDownScan*> PdfParser::scanTopDown() {
  if (scanRan_) {
    if (scan_ == nullptr) return common::Error(errRepairFailed);
    return scan_.get();
  }
  scanRan_ = true;

  const std::int64_t size = TRY(source_->Seek(0, Whence::End));
  auto scan = std::make_unique<topDownScan>();
  streamExtents extents(*source_, size);
  std::int64_t skipUntil = 0;  // stream data passed over ends here
  // Behind the last header whose stream is not yet seen; negative when
  // every header's stream has been seen.
  std::int64_t dictFrom = -1;
  // The headers outside and inside stream data: one inside counts only for
  // a number found nowhere else (the stream's extent may be wrong).
  std::vector<foundHeader> outside, inDataHeaders;
  std::vector<scanEvent> events;
  // The 20 bytes before the chunk, then the chunk: a header's window may
  // reach back into the previous chunk.
  std::vector<std::uint8_t> buf(kHeaderWindow + kScanChunk, 0);
  std::int64_t chunkStart = 0;  // file position of buf[kHeaderWindow]
  for (;;) {
    // The stream extents read elsewhere in the file.
    TRY(source_->Seek(chunkStart, Whence::Start));
    std::size_t got = TRY(readFull(*source_, std::span(buf).subspan(kHeaderWindow)));
    if (got == 0) break;
    const std::uint8_t* chunk = buf.data() + kHeaderWindow;
    events.clear();
    for (const std::uint8_t* j = chunk; (j = static_cast<const std::uint8_t*>(std::memchr(j, 'j', got - (j - chunk)))) != nullptr; ++j) {
      const std::uint8_t* w = j - kHeaderWindow;
      std::size_t i = headerStart(w);
      if (i == 0) continue;
      // NUL counts as white space above but not in the header pattern: such
      // a look-alike is passed over.
      std::string_view text(reinterpret_cast<const char*>(w + i + 1), kHeaderWindow - i);
      auto header = patterns::FindObjectHeader(text);
      if (!header) continue;
      const std::int64_t end = chunkStart + (j - chunk) + 1;
      events.push_back({end - static_cast<std::int64_t>(kHeaderWindow - i), scanEvent::header, end, header->number,
                        header->generation});
    }
    // The words: an occurrence that began in the previous chunk ends in
    // this one, so none is seen twice.
    auto find = [&](std::string_view word, auto&& add) {
      const std::size_t lead = word.size() - 1;
      std::string_view text(reinterpret_cast<const char*>(chunk) - lead, got + lead);
      for (std::size_t at = text.find(word); at != std::string_view::npos; at = text.find(word, at + 1)) {
        add(text, at, chunkStart - static_cast<std::int64_t>(lead) + static_cast<std::int64_t>(at));
      }
    };
    for (const landmark& l : kLandmarks) {
      find(l.word, [&](std::string_view text, std::size_t at, std::int64_t pos) {
        const std::size_t end = at + l.word.size();
        if (l.isName && end < text.size() && !IsNameEnd(static_cast<std::uint8_t>(text[end]))) return;
        events.push_back({pos, scanEvent::word, 0, 0, 0, &l});
      });
    }
    // The keyword before a stream's data follows white space or ">>" (the
    // byte before it lies within the 20 kept bytes).
    find(kStreamKeyword, [&](std::string_view text, std::size_t at, std::int64_t pos) {
      const auto before = static_cast<std::uint8_t>(text.data()[static_cast<std::ptrdiff_t>(at) - 1]);
      if (IsWhiteSpace(before) || before == '>') events.push_back({pos, scanEvent::streamKeyword});
    });
    std::sort(events.begin(), events.end(), [](const scanEvent& a, const scanEvent& b) { return a.at < b.at; });

    for (const scanEvent& e : events) {
      const bool inData = e.at < skipUntil;
      switch (e.kind) {
        case scanEvent::header:
          (inData ? inDataHeaders : outside).push_back({e.at, e.number, e.generation});
          if (!inData) dictFrom = e.end;
          break;
        case scanEvent::word:
          if (!inData) ((*scan).*(e.seen->seen)).Add(e.at);
          break;
        case scanEvent::streamKeyword:
          // One stream per object: later keywords of the same object are words.
          if (!inData && dictFrom >= 0 && dictFrom <= e.at) {
            if (auto end = extents.DataEnd(dictFrom, e.at)) skipUntil = *end;
            dictFrom = -1;
          }
          break;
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
  scan->table.ObjectMap = tableOfHeaders(outside, inDataHeaders);
  setFileOffset(0);
  scan_ = std::move(scan);
  return scan_.get();
}

}  // namespace paglex::core
