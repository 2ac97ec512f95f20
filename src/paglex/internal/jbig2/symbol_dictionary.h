// Symbol dictionaries (T.88 6.5, 7.4.2): the glyph bitmaps that text
// regions place. Symbols are decoded directly as generic bitmaps, as
// refinements or aggregates of earlier symbols, or (Huffman coded) cut
// from a collective bitmap per height class; imports come from the
// dictionaries the segment refers to.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "paglex/internal/jbig2/arithmetic.h"
#include "paglex/internal/jbig2/generic_region.h"
#include "paglex/internal/jbig2/huffman.h"
#include "paglex/internal/jbig2/refinement.h"
#include "paglex/internal/jbig2/segments.h"
#include "paglex/internal/jbig2/text_region.h"

namespace paglex::internal::jbig2 {

class SymbolDictionary final : public Segmenter {
 public:
  // Parses the header and decodes the dictionaries it imports from.
  common::Status Init(Header& header, std::shared_ptr<bitwise::StreamReader> reader) override;
  std::string TypeName() const override { return "symbol dictionary"; }

  // The exported symbols, decoded on the first call. Only a successful
  // decoding is kept; a failed one fails every later call the same way.
  common::Result<const SymbolList*> GetDictionary();
  std::string String() const;

  std::int8_t SdrTemplate = 0;
  std::int8_t SdTemplate = 0;
  bool isCodingContextRetained = false;
  bool isCodingContextUsed = false;
  bool SdHuffAggInstanceSelection = false;
  std::int8_t SdHuffBMSizeSelection = 0;
  std::int8_t SdHuffDecodeWidthSelection = 0;
  std::int8_t SdHuffDecodeHeightSelection = 0;
  bool UseRefinementAggregation = false;
  bool IsHuffmanEncoded = false;
  std::vector<std::int16_t> SdATX, SdATY;
  std::int8_t SdrATX[2] = {-1, -1};
  std::int8_t SdrATY[2] = {-1, -1};
  std::uint32_t NumberOfExportedSymbols = 0;
  std::uint32_t NumberOfNewSymbols = 0;

  // The bitmap statistics as they were at the end of decoding, for a
  // later dictionary that reuses them.
  const DecoderStats* FinalBitmapStats() const { return cxBitmap_.get(); }

 private:
  enum Table { kDH, kDW, kBMSize, kAggInst, kTables };

  common::Status parseHeader();
  common::Status retrieveImportSymbols();
  common::Status setRetainedCodingContexts();
  void checkInput();
  common::Status decode();
  common::Status setCodingStatistics();
  common::Result<std::int64_t> decodeHuffman(Table t);
  common::Result<std::int64_t> decodeHeightClassDeltaHeight();
  common::Result<std::int64_t> decodeDifferenceWidth();
  common::Status decodeDirectlyThroughGenericRegion(std::int32_t width, std::int32_t height);
  common::Status decodeAggregate(std::int32_t width, std::int32_t height);
  common::Status decodeRefinedSymbol(std::int32_t width, std::int32_t height);
  common::Status decodeThroughTextRegion(std::int32_t width, std::int32_t height, std::uint32_t instances);
  // Cuts the symbols of the widths recorded for the class out of it.
  common::Status decodeHeightClassCollectiveBitmap(std::int64_t bmSize, std::int32_t totalWidth, std::int32_t height);
  common::Status setExportedSymbols();
  common::Result<std::shared_ptr<ArithmeticDecoder>> decoderOverNextBytes(std::int64_t size);
  void addSymbol(std::shared_ptr<Bitmap> symbol);
  Budget* budget() const { return header_ != nullptr ? header_->budget : nullptr; }

  Header* header_ = nullptr;
  std::shared_ptr<bitwise::StreamReader> reader_;
  SymbolList importSymbols_;
  SymbolList newSymbols_;
  SymbolList sbSymbols_;  // imported, then new ones as they decode
  std::vector<std::int32_t> newWidths_;
  SymbolList exportSymbols_;
  bool decoded_ = false;
  std::optional<common::Error> failure_;
  std::int32_t sbSymCodeLen_ = 0;
  std::shared_ptr<const Tabler> userTables_[kTables];
  const Tabler* tables_[kTables] = {};

  std::shared_ptr<ArithmeticDecoder> arithDecoder_;
  std::unique_ptr<GenericRegion> genericRegion_;
  std::unique_ptr<GenericRefinementRegion> refinementRegion_;
  std::unique_ptr<TextRegion> textRegion_;
  std::shared_ptr<DecoderStats> cxBitmap_;
  std::shared_ptr<DecoderStats> cxIADH_, cxIADW_, cxIAAI_, cxIAEX_, cxIARDX_, cxIARDY_, cxIAID_;
};

}  // namespace paglex::internal::jbig2
