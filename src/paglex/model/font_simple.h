// Simple fonts (Type1, MMType1, TrueType and the standard 14): one-byte
// codes, an encoder chosen from Encoding, the embedded program or the
// standard font, and a width table.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>

#include "paglex/core/arena.h"
#include "paglex/model/font.h"

namespace paglex::model {

class pdfFontSimple final : public pdfFont {
 public:
  fontCommon common;
  std::unordered_map<te::CharCode, double> codeWidths;
  TextEncoderPtr encoder;
  TextEncoderPtr stdEncoder;
  PdfFontDescriptorPtr stdDescriptor;
  core::PdfObject* FirstChar = nullptr;
  core::PdfObject* LastChar = nullptr;
  core::PdfObject* Widths = nullptr;
  core::PdfObject* Encoding = nullptr;
  const internal::fonts::RuneCharSafeMap* stdMetrics = nullptr;
  // Holds the objects of a font made outside any document.
  std::shared_ptr<core::PdfArena> ownArena;
  // Made by the first ToPdfObject and reused.
  mutable core::PdfIndirectObject* container = nullptr;

  TextEncoderPtr Encoder() const override;
  MetricsResult GetRuneMetrics(te::Rune r) const override;
  MetricsResult GetCharMetrics(std::uint32_t code) const override;
  const fontCommon& baseFields() const override { return common; }
  const PdfFontDescriptor* getFontDescriptor() const override;
  std::string label() const override { return "simple font"; }
  // The common dictionary, FirstChar, LastChar, Widths and Encoding (the
  // kept object, else the encoder's) in the container; returns it.
  core::PdfObject* ToPdfObject(core::PdfArena& arena) const override;

  // Encoding when it is a dictionary or a built-in encoding's name; any
  // other entry (a stream, /NULL) is taken as absent: the font's own
  // encoding serves.
  core::PdfObject* usableEncoding() const;
  // The built-in encoding of a Type1 font's embedded program (Type 1 or
  // CFF), when the program has its own; null otherwise.
  te::SimpleEncoderPtr programEncoding() const;
  // The base encoding name and the Differences of the Encoding entry; a
  // BaseEncoding that names no built-in encoding keeps the default.
  common::Result<std::pair<std::string, te::CharCodeGlyphMap>> getFontEncoding(core::PdfArena& arena) const;
  // How the Differences' glyph names read over `baseEncoding`: Zapf
  // Dingbats names only in a Dingbats font, unknown names as the base
  // encoding's character (WinAnsi for a TrueType font without BaseEncoding).
  te::GlyphReading glyphReading(std::string_view baseEncoding) const;
  common::Status addEncoding(core::PdfArena& arena);
  void updateStandard14Font();
};

common::Result<std::shared_ptr<pdfFontSimple>> newSimpleFontFromDict(core::PdfObjectDictionary* dict,
                                                                     const fontCommon& fields,
                                                                     TextEncoderPtr stdEncoder);
// FirstChar or LastChar: the entry traced to an integer (else
// core::errTypeCheck), or `def` when absent; `stored` gets the entry, or a
// new integer `def`.
common::Result<std::int64_t> readCharBound(core::PdfObjectDictionary* dict, std::string_view key, std::int64_t def,
                                           core::PdfObject*& stored);
// Widths, each times `scale`, for the codes from `first` as far as the
// array and first..last both go (64-bit count); an element that is not a
// number ends them, and a Widths that is no array gives none (debug lines).
void readWidths(const fontCommon& fields, core::PdfObject* widths, std::int64_t first, std::int64_t last,
                double scale, std::unordered_map<te::CharCode, double>& out);

// The Differences of an Encoding dictionary; a defect keeps what came
// before it, with a debug line.
te::CharCodeGlyphMap readDifferences(const fontCommon& fields, core::PdfObject* obj, core::PdfArena& arena);

std::shared_ptr<pdfFontSimple> simpleFontFromStdFont(const internal::fonts::StdFont& standard, core::PdfArena& arena);

}  // namespace paglex::model
