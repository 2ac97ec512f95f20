// Type3 fonts: glyphs drawn by content streams, widths in text-space units
// (Widths through FontMatrix), one byte per code, text through ToUnicode
// where it maps the code, else PdfDocEncoding with the Differences glyph
// names laid over it.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "paglex/model/font.h"

namespace paglex::model {

class pdfFontType3 final : public pdfFont {
 public:
  fontCommon common;
  core::PdfObject* CharProcs = nullptr;
  core::PdfObject* Encoding = nullptr;  // traced
  core::PdfObject* FontMatrix = nullptr;
  core::PdfObject* FirstChar = nullptr;
  core::PdfObject* LastChar = nullptr;
  core::PdfObject* Widths = nullptr;
  core::PdfObject* Resources = nullptr;
  core::PdfObject* FontBBox = nullptr;  // written when set; reading leaves it null
  // Made by the first ToPdfObject and reused.
  mutable core::PdfIndirectObject* container = nullptr;
  // Advances in text-space units.
  std::unordered_map<te::CharCode, double> codeWidths;
  // ToUnicode's CMap when there is one, else `codeEncoder`.
  TextEncoderPtr encoder;
  // PdfDocEncoding with the Differences laid over it: the text of the codes
  // a ToUnicode map lacks.
  TextEncoderPtr codeEncoder;

  TextEncoderPtr Encoder() const override { return encoder; }
  TextEncoderPtr encodingEncoder() const override { return codeEncoder; }
  MetricsResult GetRuneMetrics(te::Rune r) const override;
  MetricsResult GetCharMetrics(std::uint32_t code) const override;
  const fontCommon& baseFields() const override { return common; }
  const PdfFontDescriptor* getFontDescriptor() const override { return common.fontDescriptor.get(); }
  std::string label() const override { return "Type3 font"; }
  // The common dictionary, then FirstChar, LastChar, Widths, Encoding (the
  // kept object, else the encoder's), FontBBox, FontMatrix, CharProcs and
  // Resources when set, in the container.
  core::PdfObject* ToPdfObject(core::PdfArena& arena) const override;
};

// CharProcs or FontMatrix missing: core::errNotSupported; FirstChar or
// LastChar not an integer: core::errTypeCheck. Defects of Widths,
// FontMatrix and Differences load the font with what came before them.
common::Result<std::shared_ptr<pdfFontType3>> newType3FontFromDict(core::PdfObjectDictionary* dict,
                                                                   const fontCommon& fields);

}  // namespace paglex::model
