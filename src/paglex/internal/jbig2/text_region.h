// Text regions (T.88 6.4, 7.4.3): a bitmap built by placing symbols from
// symbol dictionaries, optionally refined, at decoded positions. Serves the
// text region segments (types 4, 6, 7) and, through setParameters, the
// symbol dictionary that decodes aggregate symbols.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/limits.h"
#include "paglex/internal/jbig2/arithmetic.h"
#include "paglex/internal/jbig2/huffman.h"
#include "paglex/internal/jbig2/refinement.h"
#include "paglex/internal/jbig2/segments.h"

namespace paglex::internal::jbig2 {

using SymbolList = std::vector<std::shared_ptr<Bitmap>>;

inline constexpr std::uint64_t kMaxSymbols = common::limits::kMaxJbig2Symbols;

// The smallest L with 2^L >= count (0 for none or one).
std::int32_t SymbolCodeLength(std::uint64_t count);

// What a symbol dictionary hands its aggregate decoder (T.88 Table 17).
struct AggregateParameters {
  std::shared_ptr<ArithmeticDecoder> decoder;  // arithmetic mode; null in Huffman mode
  bool huffman = false;
  std::uint32_t width = 0, height = 0;
  std::uint32_t instances = 0;
  const SymbolList* symbols = nullptr;
  std::int32_t symbolCodeLength = 0;
  std::int8_t refinementTemplate = 0;
  std::int8_t refinementAtX[2] = {-1, -1};
  std::int8_t refinementAtY[2] = {-1, -1};
};

class TextRegion final : public Segmenter, public Regioner {
 public:
  TextRegion() = default;
  explicit TextRegion(std::shared_ptr<bitwise::StreamReader> reader) : streamReader(reader), RegionInfo(reader) {}

  common::Status Init(Header& header, std::shared_ptr<bitwise::StreamReader> reader) override;
  std::string TypeName() const override { return "text region"; }
  common::Result<std::shared_ptr<Bitmap>> GetRegionBitmap() override;
  RegionSegment* GetRegionInfo() override { return &RegionInfo; }

  // The dictionary's next aggregate symbol; clears the previous result.
  void setParameters(const AggregateParameters& p);

  std::shared_ptr<bitwise::StreamReader> streamReader;
  Header* header = nullptr;
  RegionSegment RegionInfo;
  std::int8_t SbrTemplate = 0;
  std::int8_t SbDsOffset = 0;
  std::int8_t DefaultPixel = 0;
  CombinationOperator CombinationOperator_ = CmbOpOr;
  std::int8_t IsTransposed = 0;
  std::int16_t ReferenceCorner = 1;
  std::int16_t LogSBStrips = 0;
  bool UseRefinement = false;
  bool IsHuffmanEncoded = false;
  // Huffman selections.
  std::int8_t SbHuffRSize = 0, SbHuffRDY = 0, SbHuffRDX = 0, SbHuffRDHeight = 0, SbHuffRDWidth = 0, SbHuffDT = 0,
              SbHuffDS = 0, SbHuffFS = 0;
  std::int8_t SbrATX[2] = {-1, -1};
  std::int8_t SbrATY[2] = {-1, -1};
  std::uint32_t NumberOfSymbolInstances = 0;
  std::int64_t SbStrips = 1;
  std::uint32_t NumberOfSymbols = 0;
  std::shared_ptr<Bitmap> RegionBitmap;
  Budget* budget = nullptr;

  // Statistics the dictionary shares with its aggregate decoder.
  std::shared_ptr<DecoderStats> cxIAID, cxIARDX, cxIARDY, cxRefinement;

 private:
  enum Value { FS, DS, DT, RDW, RDH, RDX, RDY, RSIZE, kValues };

  common::Status parseHeader();
  common::Status initSymbols();
  common::Status readSymbolIDTable();
  common::Status checkInput();
  common::Status decodeSymbolInstances(Bitmap& region);
  common::Result<std::int64_t> decodeValue(Value v);
  common::Result<std::int64_t> decodeIT();
  common::Result<std::int64_t> decodeID();
  common::Result<int> decodeRI();
  common::Result<std::shared_ptr<Bitmap>> decodeIb(std::int64_t id);
  common::Result<const Tabler*> tableOf(Value v);
  common::Result<const Tabler*> getUserTable(Value v);
  common::Status blit(const Bitmap& ib, Bitmap& region, std::int64_t t, std::int64_t& curS);

  SymbolList ownSymbols_;
  const SymbolList* symbols_ = &ownSymbols_;
  std::int32_t symbolCodeLength_ = 0;
  std::shared_ptr<const Tabler> symbolIDTable_;
  bool inDictionary_ = false;

  std::shared_ptr<ArithmeticDecoder> arithDecoder_;
  std::shared_ptr<DecoderStats> stats_[kValues];  // DS, FS, DT, RDW, RDH (RDX, RDY, RSIZE unused)
  std::shared_ptr<DecoderStats> cxIAIT_, cxIARI_;
  const Tabler* tables_[kValues] = {};
  std::shared_ptr<const Tabler> userTables_[kValues];
  std::unique_ptr<GenericRefinementRegion> refinementRegion_;
};

}  // namespace paglex::internal::jbig2
