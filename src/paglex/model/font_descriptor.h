// The record of a font dictionary's FontDescriptor: its entries as found,
// and the parsed Flags, MissingWidth and embedded Type 1 / TrueType programs.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "common/result.h"
#include "paglex/core/object.h"
#include "paglex/model/internal/fonts/ttf_parser.h"
#include "paglex/model/type1_program.h"

namespace paglex::model {

struct PdfFontDescriptor {
  core::PdfObject* FontName = nullptr;
  core::PdfObject* FontFamily = nullptr;
  core::PdfObject* FontStretch = nullptr;
  core::PdfObject* FontWeight = nullptr;
  core::PdfObject* Flags = nullptr;
  core::PdfObject* FontBBox = nullptr;
  core::PdfObject* ItalicAngle = nullptr;
  core::PdfObject* Ascent = nullptr;
  core::PdfObject* Descent = nullptr;
  core::PdfObject* Leading = nullptr;
  core::PdfObject* CapHeight = nullptr;
  core::PdfObject* XHeight = nullptr;
  core::PdfObject* StemV = nullptr;
  core::PdfObject* StemH = nullptr;
  core::PdfObject* AvgWidth = nullptr;
  core::PdfObject* MaxWidth = nullptr;
  core::PdfObject* MissingWidth = nullptr;
  core::PdfObject* FontFile = nullptr;
  core::PdfObject* FontFile2 = nullptr;
  core::PdfObject* FontFile3 = nullptr;
  core::PdfObject* CharSet = nullptr;

  std::int32_t flags = 0;
  double missingWidth = 0;
  FontFilePtr fontFile;
  std::shared_ptr<const internal::fonts::TtfType> fontFile2;
  // The own built-in encoding of a FontFile3 CFF program, when it has one.
  te::SimpleEncoderPtr cffEncoder;

  core::PdfObject* Style = nullptr;
  core::PdfObject* Lang = nullptr;
  core::PdfObject* FD = nullptr;
  core::PdfObject* CIDSet = nullptr;
  // The indirect object read from; made by the first ToPdfObject otherwise.
  mutable core::PdfIndirectObject* container = nullptr;

  // A new descriptor dictionary (Type FontDescriptor, then the entries that
  // are set, parsed fields left out) in the container; returns it.
  core::PdfIndirectObject* ToPdfObject(core::PdfArena& arena) const;

  // The built-in encoding of the embedded Type 1 or CFF program, when the
  // program has its own; null otherwise.
  te::SimpleEncoderPtr ProgramEncoder() const;

  // "FONT_DESCRIPTOR{<FontName>, <FontFamily>, <fontFile>, <fontFile2>, FontFile3=<bool>}".
  std::string String() const;
};
using PdfFontDescriptorPtr = std::shared_ptr<const PdfFontDescriptor>;

// Reads a FontDescriptor entry (reference, indirect object or dictionary).
// Only a descriptor that is no dictionary fails. An embedded program that
// cannot be used is dropped with a debug line, except a Type1C program,
// whose ErrType1CNotSupported() is returned with the record.
struct DescriptorRead {
  PdfFontDescriptorPtr descriptor;
  bool type1C = false;
};
common::Result<DescriptorRead> newPdfFontDescriptorFromObject(core::PdfObject* obj);

}  // namespace paglex::model
