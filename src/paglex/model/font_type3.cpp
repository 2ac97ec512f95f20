#include "paglex/model/font_type3.h"

#include <algorithm>
#include <optional>

#include "common/debug.h"
#include "paglex/core/access.h"
#include "paglex/core/errors.h"
#include "paglex/internal/textencoding/cmap_encoder.h"
#include "paglex/internal/textencoding/differences_encoding.h"
#include "paglex/internal/textencoding/glyphs.h"
#include "paglex/internal/textencoding/simple_encoding.h"
#include "paglex/model/font_simple.h"

namespace paglex::model {
namespace {

namespace fonts = internal::fonts;

constexpr double kMatrixClamp = 1e9;

void debugLine(const fontCommon& fields, std::string_view what) {
  if (common::DebugEnabled()) common::DebugLog(fields.String() + ": " + std::string(what));
}

// The first entry of FontMatrix, which maps a glyph advance (w, 0) to the
// text-space advance a·w; nothing unless FontMatrix is an array of at
// least six numbers (references followed).
std::optional<double> matrixScale(const fontCommon& fields, core::PdfObject* matrix) {
  auto* arr = core::As<core::PdfObjectArray>(core::TraceToDirectObject(matrix));
  if (arr == nullptr) {
    debugLine(fields, "FontMatrix is not an array: no widths");
    return std::nullopt;
  }
  std::optional<double> a;
  for (core::PdfObject* el : arr->Elements()) {
    auto v = core::GetNumberAsFloat(core::TraceToDirectObject(el));
    if (!v.ok()) {
      debugLine(fields, "FontMatrix holds a non-number: no widths");
      return std::nullopt;
    }
    if (!a) a = *v;
  }
  if (arr->Len() < 6) {
    debugLine(fields, "FontMatrix has fewer than six numbers: no widths");
    return std::nullopt;
  }
  return std::clamp(*a, -kMatrixClamp, kMatrixClamp);
}

// PdfDocEncoding with the Differences laid over it; a name the glyph list
// does not know ("a12" of TeX fonts) reads as StandardEncoding's character.
TextEncoderPtr differencesOverPdfDoc(const pdfFontType3& font, core::PdfArena& arena) {
  auto* dict = core::As<core::PdfObjectDictionary>(font.Encoding);
  core::PdfObject* diffs = dict != nullptr ? dict->Get("Differences") : nullptr;
  if (diffs == nullptr) return te::NewPdfDocEncoder();
  te::GlyphReading reading{te::DingbatNames::kUnknown, te::NewStandardEncoder()};
  return te::ApplyDifferences(te::NewPdfDocEncoder(), readDifferences(font.common, diffs, arena), reading);
}

}  // namespace

MetricsResult pdfFontType3::GetCharMetrics(std::uint32_t code) const {
  if (code <= 0xFFFF) {
    if (auto it = codeWidths.find(static_cast<te::CharCode>(code)); it != codeWidths.end()) {
      return {CharMetrics{it->second, 0}, true};
    }
  }
  if (fonts::IsStdFont(common.baseFont)) return {CharMetrics{250, 0}, true};
  return {};
}

MetricsResult pdfFontType3::GetRuneMetrics(te::Rune r) const {
  if (!encoder) return {};
  te::CharCodeResult c = encoder->RuneToCharcode(r);
  if (!c.found) return {};
  return GetCharMetrics(c.code);
}

common::Result<std::shared_ptr<pdfFontType3>> newType3FontFromDict(core::PdfObjectDictionary* dict,
                                                                   const fontCommon& fields) {
  auto font = std::make_shared<pdfFontType3>();
  font->common = fields;
  std::int64_t first = TRY(readCharBound(dict, "FirstChar", 0, font->FirstChar));
  std::int64_t last = TRY(readCharBound(dict, "LastChar", 255, font->LastChar));
  font->Resources = dict->Get("Resources");
  font->CharProcs = dict->Get("CharProcs");
  if (font->CharProcs == nullptr) return common::Error(core::errNotSupported);
  font->FontMatrix = dict->Get("FontMatrix");
  if (font->FontMatrix == nullptr) return common::Error(core::errNotSupported);
  font->Widths = dict->Get("Widths");
  if (font->Widths != nullptr) {
    if (std::optional<double> a = matrixScale(fields, font->FontMatrix)) {
      readWidths(fields, font->Widths, first, last, *a, font->codeWidths);
    }
  }
  font->Encoding = core::TraceToDirectObject(dict->Get("Encoding"));
  // The common fields read ToUnicode already; an unusable one is absent.
  // The codes it maps take its text; the others read as they would
  // without it.
  font->codeEncoder = differencesOverPdfDoc(*font, *dict->Arena());
  if (font->common.toUnicodeCMap != nullptr) {
    font->encoder = std::make_shared<const te::CMapEncoder>("", nullptr, font->common.toUnicodeCMap);
  } else {
    font->encoder = font->codeEncoder;
  }
  return font;
}

}  // namespace paglex::model
