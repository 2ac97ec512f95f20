// Writers of symbol dictionary and text region segments, arithmetic coded:
// a dictionary of symbol bitmaps (template 0, nominal AT pixels, all
// symbols exported) and a text region placing those symbols by their
// lower-left corners, one strip per row of corners. They only write; the
// segments are read by the decoder's own records.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "paglex/internal/jbig2/segments.h"

namespace paglex::internal::jbig2 {

class SymbolDictionaryWriter final : public Segmenter, public SegmentEncoder {
 public:
  // symbols[i] is the bitmap of the class symbolList[i]; symbolMap gets,
  // for each class, the symbol's code in the dictionary (symbols are coded
  // by height, then width).
  common::Status InitEncode(std::vector<std::shared_ptr<Bitmap>> symbols, const std::vector<int>& symbolList,
                            std::map<int, int>& symbolMap);
  common::Result<std::int64_t> Encode(bitwise::BinaryWriter& w) override;
  // A writer is never read back through it.
  common::Status Init(Header&, std::shared_ptr<bitwise::StreamReader>) override;
  std::string TypeName() const override { return "symbol dictionary writer"; }

  // The symbols in code order.
  std::vector<std::shared_ptr<Bitmap>> Symbols;
};

// One symbol placed on the region: its code and its lower-left corner.
struct SymbolInstance {
  std::int64_t Id = 0;
  std::int64_t X = 0;
  std::int64_t Y = 0;
};

class TextRegionWriter final : public Segmenter, public SegmentEncoder {
 public:
  // A region of width x height at (x, y) of the page over the symbols of
  // the referred dictionaries (in code order); instances in any order.
  common::Status InitEncode(std::uint32_t width, std::uint32_t height, std::uint32_t x, std::uint32_t y,
                            std::vector<std::shared_ptr<Bitmap>> symbols, std::vector<SymbolInstance> instances);
  common::Result<std::int64_t> Encode(bitwise::BinaryWriter& w) override;
  common::Status Init(Header&, std::shared_ptr<bitwise::StreamReader>) override;
  std::string TypeName() const override { return "text region writer"; }

  RegionSegment RegionInfo;
  std::vector<std::shared_ptr<Bitmap>> Symbols;
  // Sorted by corner row, then column.
  std::vector<SymbolInstance> Instances;
};

// What a symbol classifier finds on pages: classes with their templates,
// and for each component its class, page and upper-left corner. The text
// region writer places components by their lower-left corners.
struct ClasserSettings {
  int MaxCompWidth = 0;
  int MaxCompHeight = 0;
  int SizeHaus = 0;
  double RankHaus = 0;
  double Thresh = 0;
  double WeightFactor = 0;
  bool KeepClassInstances = false;
  int Components = 0;
  int Method = 0;
};

struct CornerPoint {
  std::int64_t X = 0;
  std::int64_t Y = 0;
};

class Classer {
 public:
  // PtaLL from PtaUL: the same column, the row of the class template's
  // bottom line.
  common::Status ComputeLLCorners();

  ClasserSettings Settings;
  std::vector<int> ClassIDs;                                 // per component
  std::vector<std::shared_ptr<Bitmap>> UndilatedTemplates;  // per class
  std::vector<std::shared_ptr<Bitmap>> DilatedTemplates;    // per class
  std::vector<int> ComponentPageNumbers;                    // per component
  std::vector<CornerPoint> PtaUL;                           // per component
  std::vector<CornerPoint> PtaLL;
};

}  // namespace paglex::internal::jbig2
