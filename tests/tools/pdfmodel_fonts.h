// The fonts of a page's resources as the document model reads them, with
// each font's kind in pdffonts' words ("CID TrueType", "Type 3", ...), for
// pdfmodel_dump and the fixture tests that hold it against pdffonts.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "paglex/core/access.h"
#include "paglex/core/object.h"
#include "paglex/model/font.h"
#include "paglex/model/resources.h"

namespace pdfmodel {

// The Subtype of the descriptor's FontFile3 stream ("Type1C", ...), or "".
inline std::string fontFile3Subtype(const paglex::model::PdfFont& font) {
  const paglex::model::PdfFontDescriptor* d = font.FontDescriptor();
  if (d == nullptr || d->FontFile3 == nullptr) return "";
  auto* stream = paglex::core::As<paglex::core::PdfObjectStream>(paglex::core::TraceToDirectObject(d->FontFile3));
  if (stream == nullptr) return "";
  auto name = paglex::core::GetNameVal(stream->Dict()->Get("Subtype"));
  return name ? std::string(*name) : std::string("?");
}

// The kind pdffonts prints in its "type" column.
inline std::string FontKind(const paglex::model::PdfFont& font) {
  const std::string subtype = font.Subtype();
  const std::string ff3 = fontFile3Subtype(font);
  const bool ot = ff3 == "OpenType";
  if (subtype == "Type3") return "Type 3";
  if (subtype == "Type0:CIDFontType2") return ot ? "CID TrueType (OT)" : "CID TrueType";
  if (subtype == "Type0:CIDFontType0") {
    if (ot) return "CID Type 0C (OT)";
    return ff3.empty() ? "CID Type 0" : "CID Type 0C";
  }
  if (subtype == "TrueType") return ot ? "TrueType (OT)" : "TrueType";
  if (subtype == "Type1" || subtype == "MMType1") {
    if (ot) return "Type 1C (OT)";
    return ff3.empty() ? "Type 1" : "Type 1C";
  }
  return subtype;
}

struct PageFont {
  std::string name;
  std::string kind;    // empty when the font failed to load
  std::string detail;  // Subtype (Type0:descendant), or the error
};

// The fonts named in the page's Font dictionary, in its order.
inline std::vector<PageFont> PageFonts(const paglex::model::PdfPageResources& resources) {
  std::vector<PageFont> out;
  auto* dict = paglex::core::GetDict(resources.Font);
  if (dict == nullptr) return out;
  for (std::string_view key : dict->Keys()) {
    paglex::model::PdfFontLoad load = paglex::model::NewPdfFontFromPdfObject(resources.GetFontByName(key));
    PageFont f{std::string(key), "", ""};
    if (load.font.Valid()) {
      f.kind = FontKind(load.font);
      f.detail = load.font.Subtype();
    }
    if (!load.ok()) f.detail = "error: " + load.err->Text();
    out.push_back(std::move(f));
  }
  return out;
}

}  // namespace pdfmodel
