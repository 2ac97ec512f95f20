// The writers of composite fonts (Type0 and its CID descendants) and of
// Type3 fonts. A font makes its container on the first write and reuses it.
#include "paglex/core/arena.h"
#include "paglex/core/object.h"
#include "paglex/model/font_composite.h"
#include "paglex/model/font_type3.h"

namespace paglex::model {

namespace {

core::PdfIndirectObject* containerOf(core::PdfIndirectObject*& container, core::PdfArena& arena) {
  if (container == nullptr) container = arena.MakeIndirectObject(core::MakeNull());
  return container;
}

// The common dictionary, then CIDSystemInfo, DW, DW2, W, W2 and the
// CIDToGIDMap given, each when set.
core::PdfObject* writeCIDFont(const pdfCIDFont& font, std::string_view kindSubtype, core::PdfObject* cidToGIDMap,
                              core::PdfArena& arena) {
  core::PdfIndirectObject* container = containerOf(font.container, arena);
  core::PdfObjectDictionary* d = font.common.asPdfObjectDictionary(kindSubtype, arena);
  container->SetContent(d);
  d->SetIfNotNil("CIDSystemInfo", font.CIDSystemInfo);
  d->SetIfNotNil("DW", font.DW);
  d->SetIfNotNil("DW2", font.DW2);
  d->SetIfNotNil("W", font.W);
  d->SetIfNotNil("W2", font.W2);
  d->SetIfNotNil("CIDToGIDMap", cidToGIDMap);
  return container;
}

}  // namespace

// Written as a CIDFontType2 is, without CIDToGIDMap: a null object here
// would leave a written Type0 font with DescendantFonts [null].
core::PdfObject* pdfCIDFontType0::ToPdfObject(core::PdfArena& arena) const {
  return writeCIDFont(*this, "CIDFontType0", nullptr, arena);
}

core::PdfObject* pdfCIDFontType2::ToPdfObject(core::PdfArena& arena) const {
  return writeCIDFont(*this, "CIDFontType2", CIDToGIDMap, arena);
}

core::PdfObject* pdfFontType0::ToPdfObject(core::PdfArena& arena) const {
  core::PdfIndirectObject* c = containerOf(container, arena);
  core::PdfObjectDictionary* d = common.asPdfObjectDictionary("Type0", arena);
  c->SetContent(d);
  if (Encoding != nullptr) {
    d->Set("Encoding", Encoding);
  } else if (encoder != nullptr) {
    d->SetIfNotNil("Encoding", encoder->ToPdfObject(arena));
  }
  if (DescendantFont.Valid()) d->Set("DescendantFonts", arena.MakeArray({DescendantFont.ToPdfObject(arena)}));
  return c;
}

core::PdfObject* pdfFontType3::ToPdfObject(core::PdfArena& arena) const {
  core::PdfIndirectObject* c = containerOf(container, arena);
  core::PdfObjectDictionary* d = common.asPdfObjectDictionary("Type3", arena);
  c->SetContent(d);
  d->SetIfNotNil("FirstChar", FirstChar);
  d->SetIfNotNil("LastChar", LastChar);
  d->SetIfNotNil("Widths", Widths);
  if (Encoding != nullptr) {
    d->Set("Encoding", Encoding);
  } else if (encoder != nullptr) {
    d->SetIfNotNil("Encoding", encoder->ToPdfObject(arena));
  }
  d->SetIfNotNil("FontBBox", FontBBox);
  d->SetIfNotNil("FontMatrix", FontMatrix);
  d->SetIfNotNil("CharProcs", CharProcs);
  d->SetIfNotNil("Resources", Resources);
  return c;
}

}  // namespace paglex::model
