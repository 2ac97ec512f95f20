// Composite fonts: a Type0 font over one CID-keyed descendant (CIDFontType0
// or CIDFontType2). Codes are split by the Type0 font's encoding CMap (or
// read as byte pairs), decoded by its ToUnicode or its encoder, and measured
// by the descendant's W/DW widths keyed by CID.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "paglex/model/font.h"

namespace paglex::model {

// CID -> width, from a W array: sorted, disjoint runs of CIDs sharing a
// width, so that a range costs one entry whatever its length.
class CIDWidths {
 public:
  struct Run {
    te::CharCode first = 0;
    te::CharCode last = 0;
    double width = 0;
  };

  // The width of a CID, or nullptr.
  const double* Find(std::uint32_t cid) const;
  // The number of CIDs with a width.
  std::size_t Count() const { return count_; }
  bool Empty() const { return count_ == 0; }
  const std::vector<Run>& Runs() const { return runs_; }

  // Building: CIDs first..last, none added before; then Finish.
  void Add(te::CharCode first, te::CharCode last, double width);
  void Finish();

 private:
  std::vector<Run> runs_;
  std::size_t count_ = 0;
};

// The widths of a W entry (references followed), and the text of its
// first defect (empty when none). Groups are read up to that defect; the
// groups before it are kept. Later groups win over earlier ones for the
// same CID. A CID is the low 16 bits of its integer.
struct CIDWidthsRead {
  CIDWidths widths;
  std::string defect;
};
CIDWidthsRead parseCIDWidths(core::PdfObject* w);

// The fields and widths both CID-keyed kinds share.
class pdfCIDFont : public pdfFont {
 public:
  fontCommon common;
  core::PdfObjectDictionary* CIDSystemInfo = nullptr;
  core::PdfObject* DW = nullptr;
  core::PdfObject* W = nullptr;
  core::PdfObject* DW2 = nullptr;
  core::PdfObject* W2 = nullptr;
  CIDWidths codeWidths;
  double defaultWidth = 1000;
  // Made by the first ToPdfObject and reused.
  mutable core::PdfIndirectObject* container = nullptr;

  // A descendant has no encoder of its own.
  TextEncoderPtr Encoder() const override { return nullptr; }
  const fontCommon& baseFields() const override { return common; }
  const PdfFontDescriptor* getFontDescriptor() const override { return common.fontDescriptor.get(); }

 protected:
  // codeWidths[cid], else nothing.
  const double* widthOf(std::uint32_t cid) const;
};

// Glyphs in compact font format.
class pdfCIDFontType0 final : public pdfCIDFont {
 public:
  // codeWidths[cid], else defaultWidth; always found.
  MetricsResult GetCharMetrics(std::uint32_t cid) const override;
  // defaultWidth for every rune.
  MetricsResult GetRuneMetrics(te::Rune r) const override;
  std::string label() const override { return "CIDFontType0 font"; }
  // The common dictionary, CIDSystemInfo, DW, DW2, W and W2 when set, in
  // the container; returns it.
  core::PdfObject* ToPdfObject(core::PdfArena& arena) const override;
};

// TrueType glyphs.
class pdfCIDFontType2 final : public pdfCIDFont {
 public:
  core::PdfObject* CIDToGIDMap = nullptr;

  // codeWidths[cid], else defaultWidth cut toward zero; always found.
  MetricsResult GetCharMetrics(std::uint32_t cid) const override;
  // DW when it is an integer (references followed), else not found.
  MetricsResult GetRuneMetrics(te::Rune r) const override;
  std::string label() const override { return "CIDFontType2 font"; }
  // As CIDFontType0, then CIDToGIDMap when set.
  core::PdfObject* ToPdfObject(core::PdfArena& arena) const override;
};

class pdfFontType0 final : public pdfFont {
 public:
  fontCommon common;
  TextEncoderPtr encoder;
  PdfFont DescendantFont;
  // The CMap of the Encoding entry (a predefined name or an embedded
  // stream): splits shown bytes into codes and maps codes to CIDs.
  cmap::CMapPtr encodingCMap;
  core::PdfObject* Encoding = nullptr;  // written when set; reading leaves it null
  // Made by the first ToPdfObject and reused.
  mutable core::PdfIndirectObject* container = nullptr;

  TextEncoderPtr Encoder() const override { return encoder; }
  MetricsResult GetRuneMetrics(te::Rune r) const override;
  // The descendant's width of the code's CID.
  MetricsResult GetCharMetrics(std::uint32_t code) const override;
  const fontCommon& baseFields() const override { return common; }
  const PdfFontDescriptor* getFontDescriptor() const override;
  std::string label() const override { return "Type0 font"; }
  // The common dictionary, Encoding (the field, else the encoder's object)
  // and DescendantFonts [the descendant's object], in the container.
  core::PdfObject* ToPdfObject(core::PdfArena& arena) const override;

  // The codes of a shown string split by the encoding CMap, all their bits
  // kept, and the bytes each took; false without an encoding CMap or when
  // the bytes do not fit it.
  bool bytesToCharcodes(std::string_view data, std::vector<std::uint32_t>& codes,
                        std::vector<std::uint8_t>* lengths) const override;
  // The CID of a code through the encoding CMap; the code itself when the
  // map has nothing for it.
  std::uint32_t codeToCID(std::uint32_t code) const;

  // The character the descendant's embedded TrueType cmap gives the glyph
  // of a code (CID, then glyph through CIDToGIDMap): what an identity font
  // with a ToUnicode map gives the codes the map lacks. The table is made
  // on first use (a font is used by one thread).
  struct glyphCharacters {
    std::unordered_map<te::GID, te::Rune> runes;  // the lowest character of each glyph
    std::vector<te::GID> cidToGID;                // empty: a CID is its glyph
  };
  te::RuneResult embeddedRune(std::uint32_t code) const;

 private:
  mutable std::shared_ptr<const glyphCharacters> embeddedCharacters_;
  mutable bool embeddedCharactersRead_ = false;
};

common::Result<std::shared_ptr<pdfCIDFontType0>> newCIDFontType0FromDict(core::PdfObjectDictionary* dict,
                                                                         const fontCommon& fields);
common::Result<std::shared_ptr<pdfCIDFontType2>> newCIDFontType2FromDict(core::PdfObjectDictionary* dict,
                                                                         const fontCommon& fields);
common::Result<std::shared_ptr<pdfFontType0>> newType0FontFromDict(core::PdfObjectDictionary* dict,
                                                                   const fontCommon& fields);

}  // namespace paglex::model
