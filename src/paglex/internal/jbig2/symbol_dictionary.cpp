/*
 * Decodes a JBIG2 symbol dictionary, a list of small bitmaps that other segments can refer to.
 * Init parses the header fields and collects the symbols of the dictionaries it refers to; its own
 * bitmaps are decoded by the first GetDictionary call, whose result or error is kept for later
 * calls. decode goes through height classes, and each new symbol comes from a generic region, the
 * refinement of an earlier symbol, a text region or a slice of a collective bitmap. The steps
 * share one reader, and in arithmetic mode one decoder with adapting statistics, so their order is
 * fixed by the stream. The export runs at the end select the symbols handed out.
 */
#include "paglex/internal/jbig2/symbol_dictionary.h"

#include <algorithm>

#include "paglex/internal/bitwise/process_error.h"
#include "paglex/internal/jbig2/reference_depth.h"

namespace paglex::internal::jbig2 {

using bitwise::ProcessError;
using bitwise::WrapProcessError;

namespace {

// A size or running sum of sizes (HCHEIGHT, SYMWIDTH, TOTWIDTH): negative
// or past 31 bits is an error.
common::Result<std::int32_t> checkedSize(std::int64_t base, std::int64_t delta, std::string_view what) {
  const std::int64_t v = base + delta;  // both within 34 bits
  if (v < 0 || v > INT32_MAX) return common::Error(std::string(what) + " " + std::to_string(v) + " out of range");
  return static_cast<std::int32_t>(v);
}

}  // namespace

common::Status SymbolDictionary::Init(Header& header, std::shared_ptr<bitwise::StreamReader> reader) {
  // Kept without ownership: decodeHuffman still searches the header's referred segments for tables
  // long after Init has returned.
  header_ = &header;
  reader_ = std::move(reader);
  return parseHeader();
}

common::Status SymbolDictionary::parseHeader() {
  bitwise::StreamReader& r = *reader_;
  // The flags are taken as one number and split by bit position, so the order of the next lines is
  // free. The reads after them are not, because the flags decide which bytes follow.
  const auto flags = static_cast<std::uint32_t>(TRY(r.ReadBits(16)));
  SdrTemplate = static_cast<std::int8_t>((flags >> 12) & 1);
  SdTemplate = static_cast<std::int8_t>((flags >> 10) & 3);
  isCodingContextRetained = ((flags >> 9) & 1) != 0;
  isCodingContextUsed = ((flags >> 8) & 1) != 0;
  SdHuffAggInstanceSelection = ((flags >> 7) & 1) != 0;
  SdHuffBMSizeSelection = static_cast<std::int8_t>((flags >> 6) & 1);
  SdHuffDecodeWidthSelection = static_cast<std::int8_t>((flags >> 4) & 3);
  SdHuffDecodeHeightSelection = static_cast<std::int8_t>((flags >> 2) & 3);
  UseRefinementAggregation = ((flags >> 1) & 1) != 0;
  IsHuffmanEncoded = (flags & 1) != 0;
  if (!IsHuffmanEncoded) {
    // Template 0 has four adaptive pixels and the other templates one, each stored as a signed x
    // byte and a signed y byte: 0xFF means -1. Huffman dictionaries carry no such bytes.
    const int amount = SdTemplate == 0 ? 4 : 1;
    for (int i = 0; i < amount; ++i) {
      SdATX.push_back(static_cast<std::int8_t>(TRY(r.ReadByte())));
      SdATY.push_back(static_cast<std::int8_t>(TRY(r.ReadByte())));
    }
  }
  // Only refinement template 0 has adaptive pixels, always two. With another template the next
  // bytes are already the symbol counts.
  if (UseRefinementAggregation && SdrTemplate == 0) {
    for (int i = 0; i < 2; ++i) {
      SdrATX[i] = static_cast<std::int8_t>(TRY(r.ReadByte()));
      SdrATY[i] = static_cast<std::int8_t>(TRY(r.ReadByte()));
    }
  }
  NumberOfExportedSymbols = TRY(r.ReadUint32());
  NumberOfNewSymbols = TRY(r.ReadUint32());
  TRY(retrieveImportSymbols());
  // Imported and new symbols share one ID space, so the limit applies to their sum. Testing it
  // here means decode never starts with a larger one.
  if (importSymbols_.size() + NumberOfNewSymbols > kMaxSymbols)
    return ProcessError("parseHeader", "more than " + std::to_string(kMaxSymbols) + " symbols in a dictionary");
  if (isCodingContextUsed) TRY(setRetainedCodingContexts());
  // Has to come last, as setRetainedCodingContexts may replace the very flags that it brings into
  // line.
  checkInput();
  return common::Ok();
}

common::Status SymbolDictionary::retrieveImportSymbols() {
  // GetSegmentData below may parse another dictionary, which comes back into this method, so a
  // chain of references recurses. A failed Check ends it before it goes a level deeper.
  ReferenceDepth depth;
  TRY(depth.Check());
  for (const auto& rt : header_->RTSegments) {
    if (!rt || rt->Type != TSymbolDictionary) continue;
    auto seg = TRY(rt->GetSegmentData());
    auto* dict = dynamic_cast<SymbolDictionary*>(seg.get());
    if (dict == nullptr)
      return common::Error("provided Segment Data is not a SymbolDictionary Segment: " + seg->TypeName());
    // Decodes the referred dictionary in full if that has not happened yet. The list stays owned
    // by that dictionary.
    auto exported = dict->GetDictionary();
    if (!exported.ok())
      return common::Error("related segment with index: " + std::to_string(rt->SegmentNumber) +
                           " getDictionary failed. " + exported.error().Text());
    if (importSymbols_.size() + (*exported)->size() > kMaxSymbols)
      return ProcessError("parseHeader", "more than " + std::to_string(kMaxSymbols) + " symbols in a dictionary");
    // Appending in referral order fixes the symbol IDs: the first dictionary's symbols come first,
    // and the new ones follow all imports. The pointers are copied and the bitmaps shared; a
    // dictionary referred to twice is imported twice.
    importSymbols_.insert(importSymbols_.end(), (*exported)->begin(), (*exported)->end());
  }
  return common::Ok();
}

// Searches from the back, so the last symbol dictionary referred to decides alone. If it did not
// retain its contexts, the header's own settings stay and the statistics start fresh.
common::Status SymbolDictionary::setRetainedCodingContexts() {
  for (auto it = header_->RTSegments.rbegin(); it != header_->RTSegments.rend(); ++it) {
    if (!*it || (*it)->Type != TSymbolDictionary) continue;
    auto seg = TRY((*it)->GetSegmentData());
    auto* dict = dynamic_cast<SymbolDictionary*>(seg.get());
    if (dict == nullptr) return common::Error("related Segment: " + (*it)->String() + " is not a Symbol Dictionary Segment");
    if (!dict->isCodingContextRetained) return common::Ok();
    // Statistics only fit the templates and adaptive pixels they were gathered with, so these
    // settings are taken over along with them and replace what the header said.
    IsHuffmanEncoded = dict->IsHuffmanEncoded;
    UseRefinementAggregation = dict->UseRefinementAggregation;
    SdTemplate = dict->SdTemplate;
    SdrTemplate = dict->SdrTemplate;
    SdATX = dict->SdATX;
    SdATY = dict->SdATY;
    for (int i = 0; i < 2; ++i) {
      SdrATX[i] = dict->SdrATX[i];
      SdrATY[i] = dict->SdrATY[i];
    }
    // A copy: the referred dictionary keeps its statistics as they were
    // at its end, however often this one is decoded.
    if (const DecoderStats* stats = dict->FinalBitmapStats()) cxBitmap_ = std::make_shared<DecoderStats>(*stats);
    return common::Ok();
  }
  return common::Ok();
}

// Brings flags that have no meaning in the chosen mode to fixed values. Huffman coding without
// refinement uses no arithmetic contexts, so it can neither retain nor reuse any.
void SymbolDictionary::checkInput() {
  if (IsHuffmanEncoded && !UseRefinementAggregation) isCodingContextRetained = isCodingContextUsed = false;
  if (!IsHuffmanEncoded) SdHuffBMSizeSelection = SdHuffDecodeWidthSelection = SdHuffDecodeHeightSelection = 0;
  if (!UseRefinementAggregation) SdrTemplate = 0;
}

common::Result<const SymbolList*> SymbolDictionary::GetDictionary() {
  // A failure is final: the reader has moved on and the symbol lists were partly filled, so a
  // second attempt could not start from the same state.
  if (failure_) return *failure_;
  if (decoded_) return &exportSymbols_;
  if (auto st = decode(); !st.ok()) {
    failure_ = WrapProcessError(st.error(), "GetDictionary");
    // Drops the partial results, and with them the text region, whose parameters point into
    // sbSymbols_.
    newSymbols_.clear();
    sbSymbols_.clear();
    exportSymbols_.clear();
    textRegion_.reset();
    return *failure_;
  }
  decoded_ = true;
  return &exportSymbols_;
}

// Creates only what is missing, because cxBitmap_ may already hold the copy taken from a referred
// dictionary. decode must have set sbSymCodeLen_ before this, as it gives the size of the ID
// statistics: 5 bits need 32 entries.
common::Status SymbolDictionary::setCodingStatistics() {
  for (auto* s : {&cxIADH_, &cxIADW_, &cxIAAI_, &cxIAEX_})
    if (!*s) *s = NewStats(512, 1);
  if (UseRefinementAggregation && !cxIAID_) {
    cxIAID_ = NewStats(1 << sbSymCodeLen_, 1);
    cxIARDX_ = NewStats(512, 1);
    cxIARDY_ = NewStats(512, 1);
  }
  if (!cxBitmap_) cxBitmap_ = NewStats(65536, 1);
  // One decoder serves the whole dictionary, since its state runs on from symbol to symbol.
  if (!arithDecoder_) arithDecoder_ = TRY(ArithmeticDecoder::New(*reader_));
  return common::Ok();
}

// Picks the table for a field at its first use and remembers it in tables_. User tables are taken
// from the referred table segments in the fixed order height, width, bitmap size, aggregate
// instances. userIndex counts the earlier fields that also use one: with user tables for height
// and bitmap size but a standard one for width, bitmap size gets index 1, the second table
// segment.
common::Result<std::int64_t> SymbolDictionary::decodeHuffman(Table t) {
  if (tables_[t] != nullptr) return tables_[t]->Decode(*reader_);
  const bool dhUser = SdHuffDecodeHeightSelection == 3, dwUser = SdHuffDecodeWidthSelection == 3;
  const bool bmUser = SdHuffBMSizeSelection == 1;
  int standard = 0;
  std::size_t userIndex = 0;
  switch (t) {
    case kDH: standard = SdHuffDecodeHeightSelection == 0 ? 4 : SdHuffDecodeHeightSelection == 1 ? 5 : 0; break;
    case kDW:
      standard = SdHuffDecodeWidthSelection == 0 ? 2 : SdHuffDecodeWidthSelection == 1 ? 3 : 0;
      userIndex = dhUser;
      break;
    case kBMSize:
      standard = bmUser ? 0 : 1;
      userIndex = std::size_t{dhUser} + dwUser;
      break;
    default:
      standard = SdHuffAggInstanceSelection ? 0 : 1;
      userIndex = std::size_t{dhUser} + dwUser + bmUser;
      break;
  }
  if (standard != 0) {
    tables_[t] = TRY(GetStandardTable(standard));
  } else {
    for (const auto& rt : header_->RTSegments) {
      if (!rt || rt->Type != TTables) continue;
      // Passes over table segments that belong to earlier fields. On the match the counter wraps
      // below zero, which does no harm because the loop always ends in that round.
      if (userIndex-- != 0) continue;
      auto seg = TRY(rt->GetSegmentData());
      auto* table = dynamic_cast<TableSegment*>(seg.get());
      if (table == nullptr) return common::Error("segment with Type 53 is not a *TableSegment");
      // userTables_ keeps the table alive, while tables_ holds the plain pointer that standard and
      // user tables have in common.
      userTables_[t] = TRY(table->Table());
      tables_[t] = userTables_[t].get();
      break;
    }
    if (tables_[t] == nullptr) return common::Error("too few table segments for the user table selections");
  }
  return tables_[t]->Decode(*reader_);
}

common::Result<std::int64_t> SymbolDictionary::decodeHeightClassDeltaHeight() {
  if (!IsHuffmanEncoded) return static_cast<std::int64_t>(TRY(arithDecoder_->DecodeInt(cxIADH_.get())));
  if (SdHuffDecodeHeightSelection == 2) return std::int64_t{0};
  return decodeHuffman(kDH);
}

// The end of a height class arrives from here as the error ErrOutOfBand, which decode treats as a
// normal signal and not as a failure.
common::Result<std::int64_t> SymbolDictionary::decodeDifferenceWidth() {
  if (!IsHuffmanEncoded) return static_cast<std::int64_t>(TRY(arithDecoder_->DecodeInt(cxIADW_.get())));
  if (SdHuffDecodeWidthSelection == 2) return std::int64_t{0};
  return decodeHuffman(kDW);
}

common::Status SymbolDictionary::decode() {
  if (UseRefinementAggregation) {
    // The length allows for all new symbols from the start, not just those decoded so far, so IDs
    // have the same width throughout the dictionary. Huffman mode reads the ID as plain bits and
    // takes at least one.
    sbSymCodeLen_ = SymbolCodeLength(importSymbols_.size() + NumberOfNewSymbols);
    if (IsHuffmanEncoded) sbSymCodeLen_ = std::max(sbSymCodeLen_, 1);
  }
  if (!IsHuffmanEncoded) TRY(setCodingStatistics());
  // Starts with the imports and grows with each new symbol, so a symbol ID is an index into it.
  sbSymbols_ = importSymbols_;
  std::int32_t hcHeight = 0;
  // newWidths_ holds symbols whose width is known but whose bitmap is still to come, so both lists
  // count towards the total.
  while (newSymbols_.size() + newWidths_.size() < NumberOfNewSymbols) {
    hcHeight = TRY(checkedSize(hcHeight, TRY(decodeHeightClassDeltaHeight()), "HCHEIGHT"));
    // Heights add up across classes, while widths start at 0 in each class. Width deltas of 5, 1
    // and -2 give widths 5, 6 and 4 and a total of 15, the width of the collective bitmap.
    std::int32_t symWidth = 0, totWidth = 0;
    for (;;) {
      auto dw = decodeDifferenceWidth();
      if (!dw.ok()) {
        if (common::Is(dw.error(), ErrOutOfBand)) break;
        return std::move(dw).error();
      }
      // Even after the last symbol another width is read, which normally is the end-of-class
      // signal. An ordinary value at this point is dropped and closes the class as well.
      if (newSymbols_.size() + newWidths_.size() >= NumberOfNewSymbols) break;
      symWidth = TRY(checkedSize(symWidth, *dw, "SYMWIDTH"));
      totWidth = TRY(checkedSize(totWidth, symWidth, "TOTWIDTH"));
      if (!IsHuffmanEncoded || UseRefinementAggregation) {
        if (UseRefinementAggregation)
          TRY(decodeAggregate(symWidth, hcHeight));
        else
          TRY(decodeDirectlyThroughGenericRegion(symWidth, hcHeight));
      } else {
        newWidths_.push_back(symWidth);
      }
    }
    if (IsHuffmanEncoded && !UseRefinementAggregation) {
      const std::int64_t bmSize = TRY(decodeHuffman(kBMSize));
      // The size is bit-packed, but the bitmap after it begins on a byte boundary.
      reader_->Align();
      TRY(decodeHeightClassCollectiveBitmap(bmSize, totWidth, hcHeight));
    }
  }
  return setExportedSymbols();
}

// Both lists must grow together: newSymbols_ feeds the export, and sbSymbols_ makes the symbol
// available to later refinements. They share one bitmap.
void SymbolDictionary::addSymbol(std::shared_ptr<Bitmap> symbol) {
  newSymbols_.push_back(symbol);
  sbSymbols_.push_back(std::move(symbol));
}

// The region object is reused, and passing the same cxBitmap_ and arithDecoder_ each time lets the
// statistics learned from one symbol carry over to the next.
common::Status SymbolDictionary::decodeDirectlyThroughGenericRegion(std::int32_t width, std::int32_t height) {
  if (!genericRegion_) genericRegion_ = std::make_unique<GenericRegion>(reader_);
  genericRegion_->budget = budget();
  genericRegion_->setParametersWithAt(false, static_cast<std::uint8_t>(SdTemplate), false, false, SdATX, SdATY,
                                      static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), cxBitmap_,
                                      arithDecoder_);
  addSymbol(TRY(genericRegion_->GetRegionBitmap()));
  return common::Ok();
}

common::Status SymbolDictionary::decodeAggregate(std::int32_t width, std::int32_t height) {
  const std::int64_t instances =
      IsHuffmanEncoded ? TRY(decodeHuffman(kAggInst)) : static_cast<std::int64_t>(TRY(arithDecoder_->DecodeInt(cxIAAI_.get())));
  if (instances < 1) return common::Error("REFAGGNINST " + std::to_string(instances) + " below 1");
  if (instances == 1) return decodeRefinedSymbol(width, height);
  // The count is capped because the text region takes 32 bits: 4294967297 would otherwise shrink
  // to 1.
  return decodeThroughTextRegion(width, height, static_cast<std::uint32_t>(std::min<std::int64_t>(instances, UINT32_MAX)));
}

common::Result<std::shared_ptr<ArithmeticDecoder>> SymbolDictionary::decoderOverNextBytes(std::int64_t size) {
  const std::int64_t at = reader_->StreamPosition();
  // The negative test comes first, since a negative size cast to unsigned would be huge. The
  // window then confines the new decoder to these bytes.
  if (size < 0 || static_cast<std::uint64_t>(size) > reader_->Length() - static_cast<std::uint64_t>(at))
    return common::Error("refinement data past the end of the segment");
  auto window = TRY(bitwise::SubstreamReader::New(reader_, static_cast<std::uint64_t>(at), static_cast<std::uint64_t>(size)));
  return std::shared_ptr<ArithmeticDecoder>(TRY(ArithmeticDecoder::New(*window)));
}

// Builds a symbol by refining a single earlier one, shifted by rdx and rdy. In Huffman mode the
// ID, both offsets and the data size are read in this order, and the data starts at the next byte
// boundary.
common::Status SymbolDictionary::decodeRefinedSymbol(std::int32_t width, std::int32_t height) {
  std::int64_t id = 0, rdx = 0, rdy = 0, bmSize = 0;
  if (IsHuffmanEncoded) {
    id = static_cast<std::int64_t>(TRY(reader_->ReadBits(static_cast<std::uint8_t>(sbSymCodeLen_))));
    const Tabler* b15 = TRY(GetStandardTable(15));
    rdx = TRY(b15->Decode(*reader_));
    rdy = TRY(b15->Decode(*reader_));
    bmSize = TRY(TRY(GetStandardTable(1))->Decode(*reader_));
    reader_->Align();
  } else {
    id = TRY(arithDecoder_->DecodeIAID(static_cast<std::uint64_t>(sbSymCodeLen_), *cxIAID_));
    rdx = TRY(arithDecoder_->DecodeInt(cxIARDX_.get()));
    rdy = TRY(arithDecoder_->DecodeInt(cxIARDY_.get()));
  }
  // The test uses the symbols present now. With 4 imported and 2 already decoded, IDs 0 to 5 are
  // valid, and one that names a later symbol fails even if the code length can express it.
  if (id < 0 || static_cast<std::uint64_t>(id) >= sbSymbols_.size())
    return common::Error("symbol ID " + std::to_string(id) + " out of range");
  if (rdx < INT32_MIN || rdx > INT32_MAX || rdy < INT32_MIN || rdy > INT32_MAX)
    return common::Error("refinement offset out of range");
  if (!refinementRegion_) refinementRegion_ = std::make_unique<GenericRefinementRegion>(reader_);
  refinementRegion_->budget = budget();
  // In Huffman mode setCodingStatistics has not run, so the refinement statistics are made here on
  // first use and kept for the symbols that follow.
  if (!cxBitmap_) cxBitmap_ = NewStats(65536, 1);
  std::shared_ptr<ArithmeticDecoder> decoder = arithDecoder_;
  std::int64_t resume = 0;
  if (IsHuffmanEncoded) {
    // T.88: the refinement data is the next BMSIZE bytes, decoded with a
    // decoder of their own; Huffman decoding goes on after them.
    resume = reader_->StreamPosition() + bmSize;
    decoder.reset();
    // An empty symbol needs no decoder, but its data range is still checked because the reader
    // moves past it below.
    if (width > 0 && height > 0) decoder = TRY(decoderOverNextBytes(bmSize));
    else if (bmSize < 0 || static_cast<std::uint64_t>(resume) > reader_->Length())
      return common::Error("refinement data past the end of the segment");
  }
  refinementRegion_->setParameters(cxBitmap_, decoder, SdrTemplate, static_cast<std::uint32_t>(width),
                                   static_cast<std::uint32_t>(height), sbSymbols_[static_cast<std::size_t>(id)],
                                   static_cast<std::int32_t>(rdx), static_cast<std::int32_t>(rdy), false, SdrATX,
                                   SdrATY);
  addSymbol(TRY(refinementRegion_->GetRegionBitmap()));
  // The decoder may stop short of the end of its data, so the position is set outright: data at 40
  // with a size of 12 continues at 52.
  if (IsHuffmanEncoded) TRY(reader_->Seek(resume, 0));
  return common::Ok();
}

common::Status SymbolDictionary::decodeThroughTextRegion(std::int32_t width, std::int32_t height,
                                                         std::uint32_t instances) {
  if (!cxBitmap_) cxBitmap_ = NewStats(65536, 1);
  // Created once and given this dictionary's own statistics, so symbols built here and in
  // decodeRefinedSymbol adapt the same contexts. The ID and offset statistics are null in Huffman
  // mode.
  if (!textRegion_) {
    textRegion_ = std::make_unique<TextRegion>(reader_);
    textRegion_->cxIAID = cxIAID_;
    textRegion_->cxIARDX = cxIARDX_;
    textRegion_->cxIARDY = cxIARDY_;
    textRegion_->cxRefinement = cxBitmap_;
  }
  textRegion_->budget = budget();
  AggregateParameters p;
  p.decoder = arithDecoder_;
  p.huffman = IsHuffmanEncoded;
  p.width = static_cast<std::uint32_t>(width);
  p.height = static_cast<std::uint32_t>(height);
  p.instances = instances;
  // A pointer to the live list, so each call sees the symbols added since the one before.
  p.symbols = &sbSymbols_;
  p.symbolCodeLength = sbSymCodeLen_;
  p.refinementTemplate = SdrTemplate;
  for (int i = 0; i < 2; ++i) {
    p.refinementAtX[i] = SdrATX[i];
    p.refinementAtY[i] = SdrATY[i];
  }
  textRegion_->setParameters(p);
  addSymbol(TRY(textRegion_->GetRegionBitmap()));
  return common::Ok();
}

common::Status SymbolDictionary::decodeHeightClassCollectiveBitmap(std::int64_t bmSize, std::int32_t totalWidth,
                                                                   std::int32_t height) {
  bitwise::StreamReader& r = *reader_;
  const std::uint64_t at = static_cast<std::uint64_t>(r.StreamPosition());
  const std::uint64_t left = r.Length() > at ? r.Length() - at : 0;
  std::shared_ptr<Bitmap> collective;
  // Size 0 announces plain uncompressed rows, any other size MMR data of that many bytes.
  if (bmSize == 0) {
    // Rows are padded to whole bytes: a width of 15 takes 2. The product with the height is
    // compared with the data left before a bitmap of that size is allocated. Both factors come
    // from 31-bit values, so it cannot overflow 64 bits.
    const std::uint64_t stride = (static_cast<std::uint64_t>(totalWidth) + 7) / 8;
    if (stride * static_cast<std::uint64_t>(height) > left)
      return common::Error("uncompressed collective bitmap past the end of the segment");
    collective = TRY(Bitmap::New(totalWidth, height, budget()));
    if (!collective->Data.empty()) {
      const std::int64_t got = TRY(r.Read(collective->bytes(), collective->Data.size()));
      if (static_cast<std::uint64_t>(got) != collective->Data.size()) return common::Error("EOF", bitwise::errEOF);
    }
  } else {
    if (bmSize < 0 || static_cast<std::uint64_t>(bmSize) > left)
      return common::Error("MMR collective bitmap past the end of the segment");
    GenericRegion mmr(reader_);
    mmr.budget = budget();
    mmr.setParametersMMR(true, static_cast<std::int64_t>(at), bmSize, static_cast<std::uint32_t>(height),
                         static_cast<std::uint32_t>(totalWidth), 0, false, {}, {});
    collective = TRY(mmr.GetRegionBitmap());
    // Continues right after the declared size, however far the MMR decoder has read.
    TRY(r.Seek(static_cast<std::int64_t>(at) + bmSize, 0));
  }
  std::int64_t x = 0;
  // Cuts the bitmap from left to right: widths 5, 6 and 4 give columns 0 to 5, 5 to 11 and 11 to
  // 15, with the end excluded. The widths add up to totalWidth, so the last slice ends at the
  // right edge.
  for (std::size_t i = 0; i < newWidths_.size(); ++i) {
    const std::int64_t w = newWidths_[i];
    addSymbol(TRY(Extract(Rectangle{x, 0, x + w, height}, *collective, budget())));
    x += w;
  }
  // These symbols are now in newSymbols_. Leaving their widths here would count them twice in
  // decode and cut them again from the next class.
  newWidths_.clear();
  return common::Ok();
}

// Reads alternating run lengths over the imported symbols followed by the new ones, starting with
// a run that is not exported. With 3 imports and 2 new symbols, runs 3 and 2 export just the new
// ones, while runs 0 and 5 export all.
common::Status SymbolDictionary::setExportedSymbols() {
  const std::uint64_t imported = importSymbols_.size();
  const std::uint64_t total = imported + newSymbols_.size();
  std::uint64_t i = 0;
  bool exporting = false;
  const Tabler* b1 = IsHuffmanEncoded ? TRY(GetStandardTable(1)) : nullptr;
  while (i < total) {
    const std::int64_t run = IsHuffmanEncoded ? TRY(b1->Decode(*reader_))
                                              : static_cast<std::int64_t>(TRY(arithDecoder_->DecodeInt(cxIAEX_.get())));
    // A run may not go past the last symbol, which keeps the indexes below in range. A run of 0 is
    // valid and only switches between skipping and exporting.
    if (run < 0 || static_cast<std::uint64_t>(run) > total - i)
      return common::Error("export run " + std::to_string(run) + " outside the " + std::to_string(total - i) +
                           " symbols left");
    if (exporting) {
      for (std::uint64_t k = i; k < i + static_cast<std::uint64_t>(run); ++k)
        exportSymbols_.push_back(k < imported ? importSymbols_[k] : newSymbols_[k - imported]);
    }
    i += static_cast<std::uint64_t>(run);
    exporting = !exporting;
  }
  return common::Ok();
}

// Prints the settings in force, which after Init may differ from the flags read: checkInput and
// reused contexts can have changed them.
std::string SymbolDictionary::String() const {
  return "\n[SYMBOL DICTIONARY]\n\t- SdrTemplate " + std::to_string(SdrTemplate) + "\n\t- SdTemplate " +
         std::to_string(SdTemplate) + "\n\t- IsHuffmanEncoded " + (IsHuffmanEncoded ? "true" : "false") +
         "\n\t- UseRefinementAggregation " + (UseRefinementAggregation ? "true" : "false") +
         "\n\t- NumberOfExportedSymbols " + std::to_string(NumberOfExportedSymbols) + "\n\t- NumberOfNewSymbols " +
         std::to_string(NumberOfNewSymbols) + "\n";
}

}  // namespace paglex::internal::jbig2
