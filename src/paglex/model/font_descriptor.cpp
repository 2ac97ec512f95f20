/*
 * Turns a font's FontDescriptor dictionary into a record that keeps the raw entries beside the few
 * values parsed from them. The reader resolves the object, copies the entries, parses Flags and
 * MissingWidth, then tries the embedded programs in the order FontFile, FontFile2, FontFile3. A
 * program that fails to parse costs its own parsed field, not the record. The encoders gained from
 * FontFile and FontFile3 meet in ProgramEncoder, which simple fonts consult when they choose an
 * encoding.
 */
#include "paglex/model/font_descriptor.h"

#include <string_view>

#include "common/debug.h"
#include "paglex/core/access.h"
#include "paglex/core/errors.h"
#include "paglex/core/filters/filter_factory.h"
#include "paglex/internal/textencoding/differences_encoding.h"
#include "paglex/model/errors.h"
#include "paglex/model/internal/fonts/cff_parser.h"

namespace paglex::model {
namespace {

void debugDropped(std::string_view what, const common::Error& err) {
  if (common::DebugEnabled()) common::DebugLog("font descriptor: " + std::string(what) + " dropped: " + err.Text());
}

// The built-in encoding of a FontFile3 program of Subtype Type1C when it is
// the program's own; null for a predefined encoding or another kind of
// program. Unknown glyph names read as StandardEncoding, as in Type 1
// programs.
common::Result<te::SimpleEncoderPtr> readCffEncoder(core::PdfObject* obj) {
  auto* stream = core::As<core::PdfObjectStream>(core::TraceToDirectObject(obj));
  // This error ends as a debug line in the caller, whereas the null encoders returned below count
  // as success and log nothing.
  if (stream == nullptr) return common::Error(core::errTypeCheck);
  core::PdfObjectDictionary* dict = stream->Dict();
  auto* subtype = dict != nullptr ? core::As<core::PdfObjectName>(core::TraceToDirectObject(dict->Get("Subtype")))
                                  : nullptr;
  // Tested before the stream is decoded, so that other kinds of program cost no decoding.
  if (subtype == nullptr || subtype->Text() != "Type1C") return te::SimpleEncoderPtr();
  std::string data = TRY(core::DecodeStream(*stream));
  te::CharCodeGlyphMap table = TRY(internal::fonts::ReadCffEncoding(data));
  if (table.empty()) return te::SimpleEncoderPtr();
  te::GlyphReading reading{te::DingbatNames::kUnknown, te::NewStandardEncoder()};
  return te::NewCustomSimpleTextEncoder(table, {}, reading);
}

}  // namespace

te::SimpleEncoderPtr PdfFontDescriptor::ProgramEncoder() const {
  // A Type 1 program's encoding wins over a CFF one when the descriptor has both.
  if (fontFile && fontFile->encoder) return fontFile->encoder;
  return cffEncoder;
}

std::string PdfFontDescriptor::String() const {
  std::string parts;
  auto add = [&](const std::string& part) {
    if (!parts.empty()) parts += ", ";
    parts += part;
  };
  if (FontName != nullptr) add(FontName->String());
  if (FontFamily != nullptr) add(FontFamily->String());
  if (fontFile) add(fontFile->String());
  if (fontFile2) add(fontFile2->String());
  // Added whether or not the entry is set, so a descriptor with no other part reads
  // FONT_DESCRIPTOR{FontFile3=false}.
  add(std::string("FontFile3=") + (FontFile3 != nullptr ? "true" : "false"));
  return "FONT_DESCRIPTOR{" + parts + "}";
}

common::Result<DescriptorRead> newPdfFontDescriptorFromObject(core::PdfObject* obj) {
  auto d = std::make_shared<PdfFontDescriptor>();
  core::PdfObject* target = obj;
  // The reference is resolved by itself first, because tracing straight to the dictionary would
  // pass over the indirect object that is remembered as the container.
  if (auto* ref = core::As<core::PdfObjectReference>(obj)) target = ref->Resolve();
  if (auto* ind = core::As<core::PdfIndirectObject>(target)) d->container = ind;
  auto* dict = core::As<core::PdfObjectDictionary>(core::TraceToDirectObject(target));
  if (dict == nullptr) return common::Error(core::errTypeCheck);

  d->FontName = dict->Get("FontName");
  d->FontFamily = dict->Get("FontFamily");
  d->FontStretch = dict->Get("FontStretch");
  d->FontWeight = dict->Get("FontWeight");
  d->Flags = dict->Get("Flags");
  d->FontBBox = dict->Get("FontBBox");
  d->ItalicAngle = dict->Get("ItalicAngle");
  d->Ascent = dict->Get("Ascent");
  d->Descent = dict->Get("Descent");
  d->Leading = dict->Get("Leading");
  d->CapHeight = dict->Get("CapHeight");
  d->XHeight = dict->Get("XHeight");
  d->StemV = dict->Get("StemV");
  d->StemH = dict->Get("StemH");
  d->AvgWidth = dict->Get("AvgWidth");
  d->MaxWidth = dict->Get("MaxWidth");
  d->MissingWidth = dict->Get("MissingWidth");
  d->FontFile = dict->Get("FontFile");
  d->FontFile2 = dict->Get("FontFile2");
  d->FontFile3 = dict->Get("FontFile3");
  d->CharSet = dict->Get("CharSet");
  d->Style = dict->Get("Style");
  d->Lang = dict->Get("Lang");
  d->FD = dict->Get("FD");
  d->CIDSet = dict->Get("CIDSet");

  if (auto* flags = core::As<core::PdfObjectInteger>(core::TraceToDirectObject(d->Flags))) {
    // The cast through 32 unsigned bits keeps the bit pattern of a value written as unsigned:
    // 4294967292 becomes -4. An entry that is no integer leaves flags at 0.
    d->flags = static_cast<std::int32_t>(static_cast<std::uint32_t>(flags->Value()));
  }
  // MissingWidth is taken when it is itself a number; a reference is traced
  // too, as fonts written by common producers use one.
  core::PdfObject* mw = core::TraceToDirectObject(d->MissingWidth);
  // An object is an integer or a float, so at most one of these two lines applies; any other kind
  // leaves missingWidth at 0.
  if (auto* i = core::As<core::PdfObjectInteger>(mw)) d->missingWidth = static_cast<double>(i->Value());
  if (auto* f = core::As<core::PdfObjectFloat>(mw)) d->missingWidth = f->Value();

  DescriptorRead out;
  if (d->FontFile != nullptr) {
    auto file = newFontFileFromStream(d->FontFile);
    if (file.ok()) {
      d->fontFile = *file;
    } else if (common::Is(file.error(), errType1CNotSupported)) {
      // The record still counts as read: the caller learns of this case from the flag, and the two
      // blocks below are skipped, leaving fontFile2 and cffEncoder null.
      out.type1C = true;
    } else {
      debugDropped("FontFile", file.error());
    }
  }
  if (!out.type1C && d->FontFile2 != nullptr) {
    auto ttf = internal::fonts::NewFontFile2FromPdfObject(d->FontFile2);
    if (ttf.ok()) {
      d->fontFile2 = std::make_shared<const internal::fonts::TtfType>(std::move(*ttf));
    } else {
      debugDropped("FontFile2", ttf.error());
    }
  }
  if (!out.type1C && d->FontFile3 != nullptr) {
    auto cff = readCffEncoder(d->FontFile3);
    if (cff.ok()) {
      // May be null without an error, when the program has no encoding of its own to offer.
      d->cffEncoder = *cff;
    } else {
      debugDropped("FontFile3 encoding", cff.error());
    }
  }
  out.descriptor = std::move(d);
  return out;
}

}  // namespace paglex::model
