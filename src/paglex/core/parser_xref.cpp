// Cross-reference sections: the classic table with its trailer, and the
// cross-reference stream with its binary records.
#include <algorithm>
#include <limits>

#include "common/numeric.h"
#include "paglex/core/access.h"
#include "paglex/core/errors.h"
#include "paglex/core/filters/filter_factory.h"
#include "paglex/core/parser.h"
#include "paglex/core/parser_patterns.h"

namespace paglex::core {
namespace {

const char* const kXrefInvalidFormat = "xref invalid format";
const char* const kTrailerNotFound = "end of file - trailer not found";
const char* const kMissingSize = "missing Size from xref stm";
const char* const kInvalidW = "invalid W in xref stream";
const char* const kWLength = "unsupported xref stm len(W) != 3";
const char* const kInvalidWType = "invalid w object type";
const char* const kInvalidIndex = "invalid Index object";
const char* const kEntriesMismatch = "xref stm num entries != len(indices)";
const char* const kSliceEndOutOfBounds = "slice index b out of bounds";

// Largest Size of a cross-reference stream.
constexpr std::int64_t kMaxXrefStreamSize = 8388607;

// One run of object numbers of a stream's Index.
struct numberRun {
  std::int64_t first;
  // May be zero or negative when it comes from Index; such a run holds no numbers but still enters
  // the announced total.
  std::int64_t count;
};

// An unsigned big-endian field; wider than 8 bytes keeps the low 64 bits.
std::uint64_t readField(std::string_view data, std::uint64_t at, std::uint64_t width) {
  std::uint64_t v = 0;
  // The bytes 01 0A give 1 * 256 + 10 = 266, and a width of 0 gives 0. The cast matters where char
  // is signed: a byte of 0x80 or more would be sign-extended and set all the higher bits.
  for (std::uint64_t i = 0; i < width; ++i) v = (v << 8) | static_cast<std::uint8_t>(data[at + i]);
  return v;
}

}  // namespace

// Adds an entry that holds a file offset. A number already in the table gives way only to a higher
// generation, so among equal generations the entry added first stays, whichever section brings the
// next one.
void PdfParser::addOffsetEntry(const XrefObject& entry) {
  XrefObject* present = xrefTable_.ObjectMap.find(entry.ObjectNumber);
  if (present == nullptr) {
    xrefTable_.ObjectMap.TryAdd(entry);
  } else if (present->Generation < entry.Generation) {
    *present = entry;
  }
}

// Works line by line rather than by the announced count: the second number of a subsection header
// is not used, and entries are numbered upward from the first until another header or the trailer
// comes. A line that fits no pattern is passed over, but kept for one round as a possible first
// half of a header.
common::Result<PdfObjectDictionary*> PdfParser::parseXrefTable() {
  TRY(lexer_.readTextLine());  // the line of the "xref" keyword
  std::int64_t current = -1;
  bool inSubsection = false;
  // The previous line, for a subsection header split over two lines.
  std::string pending;
  std::string joined;
  for (;;) {
    TRY(lexer_.skipSpaces());
    std::string line = TRY(lexer_.readTextLine());

    auto header = patterns::MatchSubsectionHeader(line);
    if (!header) {
      if (!pending.empty()) {
        // With "12" on one line and "3" on the next, the joined text "12\n3\n" matches as a
        // subsection that starts at object 12.
        joined.assign(pending).append(line).push_back('\n');
        header = patterns::MatchSubsectionHeader(joined);
      }
      pending.assign(line).push_back('\n');
    }
    if (header) {
      current = common::SaturatingNarrow<std::int32_t>(header->first);
      inSubsection = true;
      pending.clear();
      continue;
    }

    if (auto entry = patterns::MatchTableEntry(line)) {
      if (!inSubsection) return common::Error(kXrefInvalidFormat);
      // Free entries and offsets 0 and 1 add nothing, yet the number below still advances, or
      // every later entry of the subsection would belong to the wrong object.
      if (entry->kind == 'n' && entry->offset > 1) {
        addOffsetEntry({XrefTypeTableEntry, static_cast<std::int32_t>(current), entry->generation, entry->offset, 0, 0});
      }
      ++current;
      pending.clear();
      continue;
    }

    // The step back counts from the end of the line's text: for "trailer<<" it goes back 9 bytes
    // and forward 7, so that the dictionary is read from its "<<".
    if (line.size() >= 7 && line.starts_with("trailer")) {
      // The dictionary may begin on the keyword's line.
      setFileOffset(getFileOffset() - static_cast<std::int64_t>(line.size()) + 7);
      (void)lexer_.skipComments();
      PdfObjectDictionary* trailer = TRY(lexer_.ParseDict());
      // The first section read settles the kind; later ones leave it alone.
      if (!xrefKind_) xrefKind_ = XrefTypeTableEntry;
      return trailer;
    }
    if (line == "%%EOF") return common::Error(kTrailerNotFound);
  }
}

// Reads the section at the offset, or at the current position without one. With onlyMissing,
// numbers already in the table keep their entries even against a higher generation.
common::Result<PdfObjectDictionary*> PdfParser::parseXrefStream(std::optional<std::int64_t> offset, bool onlyMissing) {
  if (offset) setFileOffset(*offset);
  // Taken before parsing moves the position; the records are compared with it below.
  const std::int64_t self = getFileOffset();
  auto parsed = ParseIndirectObject();
  if (!parsed.ok()) return common::Error(errXrefObjectUnreadable);
  auto* stream = As<PdfObjectStream>(*parsed);
  if (stream == nullptr) return common::Error(errXrefNotAStream);
  PdfObjectDictionary* dict = stream->Dict();

  auto* size = As<PdfObjectInteger>(dict->Get("Size"));
  if (size == nullptr) return common::Error(kMissingSize);
  if (size->Value() > kMaxXrefStreamSize) return common::Error(errRangeCheck);

  auto* w = As<PdfObjectArray>(dict->Get("W"));
  if (w == nullptr) return common::Error(kInvalidW);
  if (w->Len() != 3) return common::Error(kWLength);
  std::int64_t widths[3];
  for (std::size_t i = 0; i < 3; ++i) {
    auto* v = As<PdfObjectInteger>(TraceToDirectObject(w->Get(i)));
    if (v == nullptr) return common::Error(kInvalidWType);
    widths[i] = v->Value();
  }

  ByteBuffer data = TRY(DecodeStream(*stream));

  auto s1 = common::CheckedAdd(widths[0], widths[1]);
  auto s2 = s1 ? common::CheckedAdd(*s1, widths[2]) : std::nullopt;
  if (!s2 || widths[0] < 0 || *s1 < 0 || *s2 < 0) return common::Error(errRangeCheck);
  // Records of no width hold nothing, and the division below needs a size above zero.
  if (*s2 == 0) return dict;
  const std::uint64_t w0 = static_cast<std::uint64_t>(widths[0]);
  const std::uint64_t end1 = static_cast<std::uint64_t>(*s1);
  const std::uint64_t recordSize = static_cast<std::uint64_t>(*s2);
  const std::uint64_t entries = data.size() / recordSize;

  // The object numbers, counted before any is listed: the records bound
  // how many there may be.
  std::vector<numberRun> runs;
  std::int64_t total = 0;   // the announced count
  std::int64_t listed = 0;  // the numbers the runs hold
  std::int64_t largest = std::numeric_limits<std::int64_t>::min();
  if (PdfObject* indexObj = dict->Get("Index")) {
    auto* index = As<PdfObjectArray>(indexObj);
    if (index == nullptr) return common::Error(kInvalidIndex);
    if (index->Len() % 2 != 0) return common::Error(errRangeCheck);
    std::vector<int> values = TRY(ToIntegerArray(index));
    // An Index of [0 3 10 2] becomes two runs, for the objects 0 to 2 and 10 to 11.
    for (std::size_t i = 0; i + 1 < values.size(); i += 2) runs.push_back({values[i], values[i + 1]});
  } else {
    runs.push_back({0, size->Value()});
  }
  for (const numberRun& run : runs) {
    total += run.count;
    if (run.count <= 0) continue;
    listed += run.count;
    largest = std::max(largest, run.first + run.count - 1);
  }
  // One record more than announced is accepted and numbered behind the largest. With Size 5, no
  // Index and 6 records, total is 5 and largest 4, so the extra record is object 5. If no run
  // holds a number, total - 1 is -1 and the extra record becomes object 0.
  if (static_cast<std::int64_t>(entries) == total + 1) {
    runs.push_back({1 + std::max(total - 1, largest), 1});
    ++listed;
  }
  if (static_cast<std::int64_t>(entries) != listed) return common::Error(kEntriesMismatch);

  const auto selfNumber = static_cast<std::int32_t>(stream->ObjectNumber());
  std::size_t run = 0;
  std::int64_t inRun = 0;
  for (std::uint64_t at = 0; at < data.size(); at += recordSize) {
    // Reached when the data ends in part of a record; the entries of the whole records before it
    // are in the table by then.
    if (recordSize > data.size() - at) return common::Error(kSliceEndOutOfBounds);
    // Without a type field every record counts as type 1, an object at a file offset.
    std::uint64_t type = widths[0] == 0 ? 1 : readField(data, at, w0);
    std::uint64_t field2 = readField(data, at + w0, end1 - w0);
    std::uint64_t field3 = readField(data, at + end1, recordSize - end1);
    // A loop, not a single step, because several empty runs may follow one another.
    while (run < runs.size() && inRun >= runs[run].count) {
      ++run;
      inRun = 0;
    }
    if (run == runs.size()) break;
    const auto number = static_cast<std::int32_t>(runs[run].first + inRun);
    ++inRun;
    switch (type) {
      case 1: {
        const auto entryOffset = static_cast<std::int64_t>(field2);
        // A record that points at this very stream takes the number the stream's own header
        // carries, whatever number the Index gives it.
        const XrefObject entry{XrefTypeTableEntry, entryOffset == self ? selfNumber : number,
                               static_cast<std::int32_t>(field3), entryOffset, 0, 0};
        if (onlyMissing) {
          xrefTable_.ObjectMap.TryAdd(entry);
        } else {
          addOffsetEntry(entry);
        }
        break;
      }
      case 2:
        // Here field2 is the number of the object stream and field3 the index within it. An entry
        // already present stays, with or without onlyMissing.
        xrefTable_.ObjectMap.TryAdd(XrefObject{XrefTypeObjectStream, number, 0, 0, static_cast<std::int32_t>(field2),
                                               static_cast<std::int32_t>(field3)});
        break;
      // Other types add nothing, but have used up their number above.
      default:
        break;
    }
  }
  if (!xrefKind_) xrefKind_ = XrefTypeObjectStream;
  return dict;
}

}  // namespace paglex::core
