/*
 * Decodes JBIG2 text regions: symbols from the referred dictionaries are placed, optionally
 * refined, on a region bitmap. Init parses the header, collects the symbols and sets up the symbol
 * ID code; the instances are decoded later, on the first GetRegionBitmap. A symbol dictionary can
 * instead configure the object through setParameters, to decode aggregates of its own symbols.
 * Either way decodeSymbolInstances drives the work, taking values from Huffman tables or the
 * arithmetic decoder, fetching the symbol through decodeIb and drawing it with blit. The values
 * share one stream and adaptive statistics, so their reading order is part of the format.
 */
#include "paglex/internal/jbig2/text_region.h"

#include <algorithm>

#include "paglex/internal/bitwise/process_error.h"
#include "paglex/internal/jbig2/reference_depth.h"
#include "paglex/internal/jbig2/symbol_dictionary.h"

namespace paglex::internal::jbig2 {

using bitwise::ProcessError;
using bitwise::WrapProcessError;

namespace {

// Sums of decoded coordinates stay within 2^48, so that placing a symbol
// never overflows; no region is that large.
constexpr std::int64_t kMaxCoordinate = std::int64_t{1} << 48;

// Both operands are bounded before the addition, so the 64-bit sum cannot overflow. If the sum
// itself is refused it has already been stored, so callers must give up on an error.
common::Status addTo(std::int64_t& sum, std::int64_t add) {
  if (add < -kMaxCoordinate || add > kMaxCoordinate) return common::Error("text region coordinate out of range");
  sum += add;
  if (sum < -kMaxCoordinate || sum > kMaxCoordinate) return common::Error("text region coordinate out of range");
  return common::Ok();
}

// A size of 10 with a delta of -3 gives 7, and a delta of -12 is refused. Zero is accepted, so a
// refined symbol may have no pixels.
common::Result<std::int32_t> refinedSize(std::int64_t delta, std::int64_t size) {
  const std::int64_t v = delta + size;  // both well inside 64 bits
  if (v < 0 || v > INT32_MAX) return ProcessError("decodeIb", "refined size " + std::to_string(v) + " out of range");
  return static_cast<std::int32_t>(v);
}

// Pixels of the w x h box at (x, y) that fall on a pw x ph page. With x -3, w 10 and pw 5, columns
// 0 to 4 remain, so cw is 5. A box wholly outside gives 0.
std::uint64_t clippedArea(std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h, std::int64_t pw,
                          std::int64_t ph) {
  const std::int64_t cw = std::min(x + w, pw) - std::max<std::int64_t>(x, 0);
  const std::int64_t ch = std::min(y + h, ph) - std::max<std::int64_t>(y, 0);
  return cw > 0 && ch > 0 ? static_cast<std::uint64_t>(cw) * static_cast<std::uint64_t>(ch) : 0;
}

}  // namespace

// The smallest length whose codes cover count symbols: 5 gives 3, 4 gives 2, and 0 or 1 gives 0,
// where an ID takes no bits.
std::int32_t SymbolCodeLength(std::uint64_t count) {
  std::int32_t len = 0;
  while ((std::uint64_t{1} << len) < count) ++len;
  return len;
}

// The header pointer is kept, not copied, and getUserTable follows it during decoding, so the
// Header must outlive that. RegionInfo gets the same reader, so parsing it moves the stream on to
// the text region flags.
common::Status TextRegion::Init(Header& h, std::shared_ptr<bitwise::StreamReader> reader) {
  header = &h;
  budget = h.budget;
  streamReader = reader;
  RegionInfo = RegionSegment(reader);
  return parseHeader();
}

common::Status TextRegion::parseHeader() {
  TRY(RegionInfo.parseHeader());
  bitwise::StreamReader& r = *streamReader;
  const auto flags = static_cast<std::uint32_t>(TRY(r.ReadBits(16)));
  SbrTemplate = static_cast<std::int8_t>((flags >> 15) & 1);
  const std::uint32_t offset = (flags >> 10) & 0x1F;
  // A signed 5-bit field: 15 stays 15, 16 becomes -16 and 31 becomes -1.
  SbDsOffset = static_cast<std::int8_t>(offset > 15 ? static_cast<int>(offset) - 32 : static_cast<int>(offset));
  DefaultPixel = static_cast<std::int8_t>((flags >> 9) & 1);
  CombinationOperator_ = static_cast<CombinationOperator>((flags >> 7) & 3);
  IsTransposed = static_cast<std::int8_t>((flags >> 6) & 1);
  ReferenceCorner = static_cast<std::int16_t>((flags >> 4) & 3);
  LogSBStrips = static_cast<std::int16_t>((flags >> 2) & 3);
  // The strip height is 1, 2, 4 or 8 rows.
  SbStrips = std::int64_t{1} << LogSBStrips;
  UseRefinement = ((flags >> 1) & 1) != 0;
  IsHuffmanEncoded = (flags & 1) != 0;
  if (IsHuffmanEncoded) {
    const auto hf = static_cast<std::uint32_t>(TRY(r.ReadBits(16)));
    SbHuffRSize = static_cast<std::int8_t>((hf >> 14) & 1);
    SbHuffRDY = static_cast<std::int8_t>((hf >> 12) & 3);
    SbHuffRDX = static_cast<std::int8_t>((hf >> 10) & 3);
    SbHuffRDHeight = static_cast<std::int8_t>((hf >> 8) & 3);
    SbHuffRDWidth = static_cast<std::int8_t>((hf >> 6) & 3);
    SbHuffDT = static_cast<std::int8_t>((hf >> 4) & 3);
    SbHuffDS = static_cast<std::int8_t>((hf >> 2) & 3);
    SbHuffFS = static_cast<std::int8_t>(hf & 3);
  }
  // The adjustable pixels are present for refinement template 0 alone; reading them in other cases
  // would shift all that follows.
  if (UseRefinement && SbrTemplate == 0) {
    for (int i = 0; i < 2; ++i) {
      SbrATX[i] = static_cast<std::int8_t>(TRY(r.ReadByte()));
      SbrATY[i] = static_cast<std::int8_t>(TRY(r.ReadByte()));
    }
  }
  const auto instances = static_cast<std::uint64_t>(TRY(r.ReadBits(32)));
  const std::uint64_t pixels = std::uint64_t{RegionInfo.BitmapWidth} * RegionInfo.BitmapHeight;
  // The count from the file is capped at one instance per pixel, which bounds the decoding loop: a
  // 10 x 10 region takes at most 100, an empty one none.
  NumberOfSymbolInstances = static_cast<std::uint32_t>(std::min(instances, pixels));
  // The number of symbols must be known first: it sets how many code lengths readSymbolIDTable
  // reads, or the length of an arithmetic-coded ID.
  TRY(initSymbols());
  if (IsHuffmanEncoded)
    TRY(readSymbolIDTable());
  else
    symbolCodeLength_ = SymbolCodeLength(NumberOfSymbols);
  return checkInput();
}

common::Status TextRegion::initSymbols() {
  constexpr std::string_view kProcess = "initSymbols";
  if (header == nullptr) return common::Ok();
  ReferenceDepth depth;
  TRY(depth.Check());
  for (const auto& rt : header->RTSegments) {
    if (!rt) return ProcessError(kProcess, "nil segment provided for the text region Symbols");
    // Other referred segments are passed over here; custom Huffman tables among them are picked up
    // by getUserTable.
    if (rt->Type != TSymbolDictionary) continue;
    auto seg = rt->GetSegmentData();
    if (!seg.ok()) return WrapProcessError(seg.error(), kProcess);
    auto* dict = dynamic_cast<SymbolDictionary*>(seg->get());
    if (dict == nullptr) return ProcessError(kProcess, "referred To Segment is not a SymbolDictionary");
    // Decodes the dictionary if this is its first use, so a broken dictionary already makes Init
    // fail.
    auto exported = dict->GetDictionary();
    if (!exported.ok()) return WrapProcessError(exported.error(), kProcess);
    if (ownSymbols_.size() + (*exported)->size() > kMaxSymbols)
      return ProcessError(kProcess, "more than " + std::to_string(kMaxSymbols) + " symbols");
    // A symbol ID is an index into this joined list, so the order of the references matters. After
    // dictionaries of 10 and 5 symbols, ID 12 is the third symbol of the second. The bitmaps are
    // shared, not copied.
    ownSymbols_.insert(ownSymbols_.end(), (*exported)->begin(), (*exported)->end());
  }
  NumberOfSymbols = static_cast<std::uint32_t>(ownSymbols_.size());
  return common::Ok();
}

// The ID code is sent as one prefix length per symbol, itself run-length coded with a small table
// whose 35 lengths come first, 4 bits each. Values 0 to 31 are lengths; 32, 33 and 34 are runs.
common::Status TextRegion::readSymbolIDTable() {
  bitwise::StreamReader& r = *streamReader;
  std::vector<Code> runLines;
  for (std::int32_t i = 0; i < 35; ++i) {
    const auto len = static_cast<std::int32_t>(TRY(r.ReadBits(4)));
    runLines.push_back(NewCode(len, 0, i, false));
  }
  auto runTable = TRY(NewFixedSizeTable(std::move(runLines)));
  std::vector<std::int32_t> lengths(NumberOfSymbols, 0);
  std::size_t i = 0;
  while (i < lengths.size()) {
    const std::int64_t rc = TRY(runTable->Decode(r));
    std::int32_t value = 0;
    std::uint64_t repeat = 0;
    if (rc < 32) {
      lengths[i++] = static_cast<std::int32_t>(rc);
      continue;
    }
    if (rc == 32) {
      // The length of the symbol before the run (0 after a run of zeros).
      value = i > 0 ? lengths[i - 1] : 0;
      // Repeats the value 3 to 6 times; the runs of zeros below cover 3 to 10 and 11 to 138.
      repeat = 3 + TRY(r.ReadBits(2));
    } else if (rc == 33) {
      repeat = 3 + TRY(r.ReadBits(3));
    } else {
      repeat = 11 + TRY(r.ReadBits(7));
    }
    // A run that would pass the last symbol is cut: with 4 symbols left, a run of 11 fills 4.
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(repeat, lengths.size() - i));
    std::fill_n(lengths.begin() + static_cast<std::ptrdiff_t>(i), n, value);
    i += n;
  }
  // The instance data starts on a byte boundary after the run codes.
  r.Align();
  std::vector<Code> lines;
  // Length 0 means that the symbol has no code and is not used in this region. The value of each
  // remaining line is the symbol's index.
  for (std::size_t s = 0; s < lengths.size(); ++s)
    if (lengths[s] != 0) lines.push_back(NewCode(lengths[s], 0, static_cast<std::int32_t>(s), false));
  symbolIDTable_ = TRY(NewFixedSizeTable(std::move(lines)));
  return common::Ok();
}

common::Status TextRegion::checkInput() {
  // The template flag means nothing without refinement, so it is cleared rather than refused.
  if (!UseRefinement) SbrTemplate = 0;
  // Selection 2 has no table for these fields, while DS and DT do have a third one. This runs
  // before the refinement selections are cleared, so a 2 is refused even with refinement off.
  if (SbHuffFS == 2 || SbHuffRDWidth == 2 || SbHuffRDHeight == 2 || SbHuffRDX == 2 || SbHuffRDY == 2)
    return ProcessError("checkInput", "huffman flag value is not permitted");
  if (!UseRefinement) SbHuffRSize = SbHuffRDY = SbHuffRDX = SbHuffRDWidth = SbHuffRDHeight = 0;
  return common::Ok();
}

// Sets up one aggregate of a symbol dictionary in place of a parsed header. The object can be
// reused: the old bitmap is dropped, so the next GetRegionBitmap decodes again, while the
// statistics stay and go on adapting from one aggregate to the next.
void TextRegion::setParameters(const AggregateParameters& p) {
  inDictionary_ = true;
  // Without a decoder in p, one from an earlier call stays in use.
  if (p.decoder) arithDecoder_ = p.decoder;
  IsHuffmanEncoded = p.huffman;
  UseRefinement = true;
  RegionInfo.BitmapWidth = p.width;
  RegionInfo.BitmapHeight = p.height;
  NumberOfSymbolInstances = static_cast<std::uint32_t>(
      std::min<std::uint64_t>(p.instances, std::uint64_t{p.width} * p.height));
  SbStrips = 1;
  LogSBStrips = 0;
  symbols_ = p.symbols;
  // The size as it is now; a list that grows afterwards needs another call, with a matching
  // symbolCodeLength.
  NumberOfSymbols = static_cast<std::uint32_t>(p.symbols->size());
  DefaultPixel = 0;
  CombinationOperator_ = CmbOpOr;
  IsTransposed = 0;
  ReferenceCorner = 1;
  SbDsOffset = 0;
  SbHuffFS = 0;     // B.6
  SbHuffDS = 0;     // B.8
  SbHuffDT = 0;     // B.11
  SbHuffRDWidth = SbHuffRDHeight = SbHuffRDX = SbHuffRDY = 1;  // B.15
  SbHuffRSize = 0;  // B.1
  SbrTemplate = p.refinementTemplate;
  for (int i = 0; i < 2; ++i) {
    SbrATX[i] = p.refinementAtX[i];
    SbrATY[i] = p.refinementAtY[i];
  }
  symbolCodeLength_ = p.symbolCodeLength;
  // Without a table, decodeID reads Huffman-mode IDs as plain numbers of symbolCodeLength_ bits.
  symbolIDTable_.reset();
  RegionBitmap.reset();
}

common::Result<std::shared_ptr<Bitmap>> TextRegion::GetRegionBitmap() {
  // Decoding consumes the stream, so a finished bitmap is kept and handed out again.
  if (RegionBitmap) return RegionBitmap;
  if (!IsHuffmanEncoded) {
    // Statistics already present are kept, so that adaptation can continue across regions. RSIZE
    // has none because decodeIb reads it in Huffman mode alone.
    for (Value v : {FS, DS, DT, RDW, RDH})
      if (!stats_[v]) stats_[v] = NewStats(512, 1);
    if (!cxIAIT_) cxIAIT_ = NewStats(512, 1);
    if (!cxIARI_) cxIARI_ = NewStats(512, 1);
    if (!cxIARDX) cxIARDX = NewStats(512, 1);
    if (!cxIARDY) cxIARDY = NewStats(512, 1);
    if (!cxIAID) cxIAID = NewStats(1 << symbolCodeLength_, 1);
    if (!arithDecoder_) arithDecoder_ = TRY(ArithmeticDecoder::New(*streamReader));
  }
  const std::int64_t width = RegionInfo.BitmapWidth, height = RegionInfo.BitmapHeight;
  auto bm = TRY(Bitmap::New(width, height, budget));
  if (DefaultPixel != 0) bm->SetDefaultPixel();
  TRY(decodeSymbolInstances(*bm));
  // Stored after the last instance, so an error leaves no half-drawn region to be returned later.
  RegionBitmap = bm;
  return bm;
}

common::Status TextRegion::decodeSymbolInstances(Bitmap& region) {
  std::int64_t stripT = 0;
  // The first value is subtracted, the later ones added, in units of strips. With 4 rows per
  // strip, a first value of 1 gives -4, a next one of 3 gives 8, and a curT of 2 puts the symbol
  // at row 10.
  TRY(addTo(stripT, -TRY(decodeValue(DT)) * SbStrips));
  std::int64_t firstS = 0;
  std::uint64_t count = 0;
  while (count < NumberOfSymbolInstances) {
    TRY(addTo(stripT, TRY(decodeValue(DT)) * SbStrips));
    bool first = true;
    std::int64_t curS = 0;
    for (;;) {
      if (first) {
        // Relative to the first symbol of the previous strip, which is why firstS lives outside
        // the strip loop and curS does not.
        TRY(addTo(firstS, TRY(decodeValue(FS))));
        curS = firstS;
        first = false;
      } else {
        auto ids = decodeValue(DS);
        if (!ids.ok()) {
          // Out of band is the normal end of a strip here; from the other values it is passed up
          // as an error.
          if (common::Is(ids.error(), ErrOutOfBand)) break;
          return WrapProcessError(ids.error(), "decodeIds", IsHuffmanEncoded ? "" : "cxIADS");
        }
        // Tested after DS has been read, so that the mark closing the last strip is consumed too,
        // and a decoder shared with a dictionary stands behind it. Instances beyond the count are
        // ignored.
        if (count >= NumberOfSymbolInstances) return common::Ok();
        TRY(addTo(curS, *ids + SbDsOffset));
      }
      // A one-row strip has no row offset in the stream, so nothing may be read for it.
      const std::int64_t curT = SbStrips == 1 ? 0 : TRY(decodeIT());
      std::int64_t t = stripT;
      TRY(addTo(t, curT));
      const std::int64_t id = TRY(decodeID());
      auto ib = decodeIb(id);
      if (!ib.ok()) return WrapProcessError(ib.error(), "decodeIb");
      TRY(blit(**ib, region, t, curS));
      ++count;
    }
  }
  return common::Ok();
}

// Table segments are matched to fields by position: the n-th field that selects a custom table
// uses the n-th referred table segment. If FS and DT select one and DS does not, DT has index 1
// and takes the second. The loop below depends on the order of the Value enumerators.
common::Result<const Tabler*> TextRegion::getUserTable(Value v) {
  auto isUser = [this](Value w) {
    switch (w) {
      case FS: return SbHuffFS == 3;
      case DS: return SbHuffDS == 3;
      case DT: return SbHuffDT == 3;
      case RDW: return SbHuffRDWidth == 3;
      case RDH: return SbHuffRDHeight == 3;
      case RDX: return SbHuffRDX == 3;
      case RDY: return SbHuffRDY == 3;
      default: return SbHuffRSize == 1;
    }
  };
  if (userTables_[v]) return userTables_[v].get();
  std::size_t index = 0;
  for (int w = FS; w < v; ++w)
    if (isUser(static_cast<Value>(w))) ++index;
  if (header != nullptr) {
    for (const auto& rt : header->RTSegments) {
      if (!rt || rt->Type != TTables) continue;
      // Counts down over the table segments; once the index is 0 the code below returns, so the
      // wrapped value is not used.
      if (index-- != 0) continue;
      auto seg = TRY(rt->GetSegmentData());
      auto* table = dynamic_cast<TableSegment*>(seg.get());
      if (table == nullptr) return ProcessError("getUserTable", "segment with Type 53 is not a *TableSegment");
      // userTables_ holds the shared pointer, because tables_ keeps a plain one to the same table.
      userTables_[v] = TRY(table->Table());
      return userTables_[v].get();
    }
  }
  return ProcessError("getUserTable", "too few table segments for the user table selections");
}

// Resolves a field's selection to a table once and caches it. Selection 3 is a custom table; DS
// with selection 1, for example, gives standard table 9.
common::Result<const Tabler*> TextRegion::tableOf(Value v) {
  if (tables_[v] != nullptr) return tables_[v];
  int selection = 0;
  int standard[4] = {0, 0, 0, 0};  // selection -> table number, 0 user or refused
  switch (v) {
    case FS: selection = SbHuffFS, standard[0] = 6, standard[1] = 7; break;
    case DS: selection = SbHuffDS, standard[0] = 8, standard[1] = 9, standard[2] = 10; break;
    case DT: selection = SbHuffDT, standard[0] = 11, standard[1] = 12, standard[2] = 13; break;
    case RDW: selection = SbHuffRDWidth, standard[0] = 14, standard[1] = 15; break;
    case RDH: selection = SbHuffRDHeight, standard[0] = 14, standard[1] = 15; break;
    case RDX: selection = SbHuffRDX, standard[0] = 14, standard[1] = 15; break;
    case RDY: selection = SbHuffRDY, standard[0] = 14, standard[1] = 15; break;
    // RSIZE has a one-bit selection, so its 1 is mapped to 3 to share the custom table path.
    default: selection = SbHuffRSize == 1 ? 3 : 0, standard[0] = 1; break;
  }
  if (selection == 3) {
    tables_[v] = TRY(getUserTable(v));
  } else if (standard[selection] != 0) {
    tables_[v] = TRY(GetStandardTable(standard[selection]));
  } else {
    return ProcessError("checkInput", "huffman flag value is not permitted");
  }
  return tables_[v];
}

common::Result<std::int64_t> TextRegion::decodeValue(Value v) {
  if (IsHuffmanEncoded) {
    const Tabler* table = TRY(tableOf(v));
    return table->Decode(*streamReader);
  }
  // The RDX and RDY statistics are separate members, so they must be picked by name; the other
  // fields index stats_.
  DecoderStats* stats = v == RDX ? cxIARDX.get() : v == RDY ? cxIARDY.get() : stats_[v].get();
  return static_cast<std::int64_t>(TRY(arithDecoder_->DecodeInt(stats)));
}

common::Result<std::int64_t> TextRegion::decodeIT() {
  if (IsHuffmanEncoded) return static_cast<std::int64_t>(TRY(streamReader->ReadBits(static_cast<std::uint8_t>(LogSBStrips))));
  return static_cast<std::int64_t>(TRY(arithDecoder_->DecodeInt(cxIAIT_.get())));
}

common::Result<std::int64_t> TextRegion::decodeID() {
  if (!IsHuffmanEncoded) return arithDecoder_->DecodeIAID(static_cast<std::uint64_t>(symbolCodeLength_), *cxIAID);
  if (symbolIDTable_) return symbolIDTable_->Decode(*streamReader);
  return static_cast<std::int64_t>(TRY(streamReader->ReadBits(static_cast<std::uint8_t>(symbolCodeLength_))));
}

common::Result<int> TextRegion::decodeRI() {
  // Without refinement the flag is absent from the stream, so 0 is returned with nothing read.
  if (!UseRefinement) return 0;
  if (IsHuffmanEncoded) return streamReader->ReadBit();
  return TRY(arithDecoder_->DecodeInt(cxIARI_.get())) != 0 ? 1 : 0;
}

common::Result<std::shared_ptr<Bitmap>> TextRegion::decodeIb(std::int64_t id) {
  constexpr std::string_view kOutOfRange = "decoding IB bitmap. index out of range";
  const int ri = TRY(decodeRI());
  const SymbolList& symbols = *symbols_;
  if (ri == 0) {
    if (id < 0 || static_cast<std::uint64_t>(id) >= symbols.size()) return ProcessError("decodeIb", kOutOfRange);
    // This is the dictionary's own bitmap, shared with other instances, so callers must not change
    // it.
    return symbols[static_cast<std::size_t>(id)];
  }
  auto value = [this](Value v, std::string_view process) -> common::Result<std::int64_t> {
    auto r = decodeValue(v);
    if (!r.ok()) return WrapProcessError(r.error(), process);
    return r;
  };
  const std::int64_t rdw = TRY(value(RDW, "decodeRdw"));
  const std::int64_t rdh = TRY(value(RDH, "decodeRdh"));
  const std::int64_t rdx = TRY(value(RDX, "decodeRdx"));
  const std::int64_t rdy = TRY(value(RDY, "decodeRdy"));
  std::int64_t rsize = 0;
  if (IsHuffmanEncoded) {
    rsize = TRY(value(RSIZE, "decodeSymInRefSize"));
    // The refinement data begins on a byte boundary after its size.
    streamReader->Align();
  }
  if (id < 0 || static_cast<std::uint64_t>(id) >= symbols.size()) return ProcessError("decodeIb", kOutOfRange);
  const std::shared_ptr<Bitmap>& symbol = symbols[static_cast<std::size_t>(id)];
  const std::int32_t width = TRY(refinedSize(rdw, symbol->Width));
  const std::int32_t height = TRY(refinedSize(rdh, symbol->Height));
  // The shift rounds down for negative values too: an rdw of -3 gives -2, so an rdx of 1 makes dx
  // -1.
  const std::int64_t dx = rdx + (rdw >> 1), dy = rdy + (rdh >> 1);  // floor of half
  if (dx < INT32_MIN || dx > INT32_MAX || dy < INT32_MIN || dy > INT32_MAX)
    return ProcessError("decodeIb", "refinement offset out of range");

  if (!refinementRegion_) refinementRegion_ = std::make_unique<GenericRefinementRegion>(streamReader);
  refinementRegion_->budget = budget;
  // Kept across instances, so the refinement contexts go on adapting even where each symbol has a
  // new arithmetic decoder.
  if (!cxRefinement) cxRefinement = NewStats(kRefinementContexts, 0);
  std::shared_ptr<ArithmeticDecoder> decoder = arithDecoder_;
  std::int64_t resume = 0;
  if (IsHuffmanEncoded) {
    // The refinement data is the next rsize bytes, with a decoder of its
    // own; Huffman decoding goes on after them.
    const std::int64_t at = streamReader->StreamPosition();
    // Compared with the bytes left, to avoid a sum that could overflow: at position 90 of 100,
    // rsize may be at most 10.
    if (rsize < 0 || static_cast<std::uint64_t>(rsize) > streamReader->Length() - static_cast<std::uint64_t>(at))
      return ProcessError("decodeIb", "refinement data past the end of the segment");
    resume = at + rsize;
    decoder.reset();
    // A symbol without pixels needs no decoder and is passed on with none.
    if (width > 0 && height > 0) {
      auto window = TRY(bitwise::SubstreamReader::New(streamReader, static_cast<std::uint64_t>(at),
                                                      static_cast<std::uint64_t>(rsize)));
      decoder = TRY(ArithmeticDecoder::New(*window));
    }
  }
  refinementRegion_->setParameters(cxRefinement, decoder, SbrTemplate, static_cast<std::uint32_t>(width),
                                   static_cast<std::uint32_t>(height), symbol, static_cast<std::int32_t>(dx),
                                   static_cast<std::int32_t>(dy), false, SbrATX, SbrATY);
  auto refined = refinementRegion_->GetRegionBitmap();
  if (!refined.ok()) return WrapProcessError(refined.error(), "decodeIb", "grf");
  // The arithmetic decoder may stop short of the end of its data, so the position is set from
  // rsize: 90 + 8 resumes at 98.
  if (IsHuffmanEncoded) TRY(streamReader->Seek(resume, 0));
  return refined;
}

// Draws one symbol and moves curS along its extent, before drawing if the reference corner is at
// the far end and afterwards otherwise. Corners 0 to 3 are bottom-left, top-left, bottom-right and
// top-right. When transposed, S runs down the page and the height takes the place of the width.
common::Status TextRegion::blit(const Bitmap& ib, Bitmap& region, std::int64_t t, std::int64_t& curS) {
  const std::int64_t w = ib.Width, h = ib.Height;
  const bool transposed = IsTransposed != 0;
  if (!transposed && (ReferenceCorner == 2 || ReferenceCorner == 3)) TRY(addTo(curS, w - 1));
  if (transposed && (ReferenceCorner == 0 || ReferenceCorner == 2)) TRY(addTo(curS, h - 1));
  std::int64_t x = transposed ? t : curS;
  std::int64_t y = transposed ? curS : t;
  // From the reference corner to the top-left one, which Blit takes: a bottom corner at row 51
  // with height 12 gives y 40.
  if (ReferenceCorner == 0 || ReferenceCorner == 2) y -= h - 1;
  if (ReferenceCorner == 2 || ReferenceCorner == 3) x -= w - 1;
  // The added 1 makes a symbol wholly outside the region cost something too, so the budget also
  // limits instances that draw nothing.
  if (budget != nullptr) TRY(budget->ChargePixels(1 + clippedArea(x, y, w, h, region.Width, region.Height)));
  TRY(Blit(&ib, &region, x, y, CombinationOperator_));
  // A symbol 10 wide at curS 20 covers columns 20 to 29 and leaves curS at 29, its last column.
  // The corners handled above end at the same place, so the next gap means the same for all of
  // them.
  if (!transposed && (ReferenceCorner == 0 || ReferenceCorner == 1)) TRY(addTo(curS, w - 1));
  if (transposed && (ReferenceCorner == 1 || ReferenceCorner == 3)) TRY(addTo(curS, h - 1));
  return common::Ok();
}

}  // namespace paglex::internal::jbig2
