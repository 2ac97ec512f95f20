// The page and resources writers: the page dictionary rebuilt from the
// record (keys without a field are dropped), the resources' own dictionary.
#include "paglex/core/arena.h"
#include "paglex/core/object.h"
#include "paglex/model/colorspace.h"
#include "paglex/model/page.h"
#include "paglex/model/resources.h"

namespace paglex::model {

// Turns page and resource records back into PDF dictionaries. PdfPage::ToPdfObject runs
// GetPageDict, which refills the page's dictionary from the record's fields and asks the resources
// record for its dictionary on the way. Resources are written to a dictionary held by their own
// record, not to the one they were read from. Once the colour spaces have been parsed, the object
// rebuilt from them replaces the ColorSpace field before the entries are copied.
core::PdfObjectDictionary* PdfPageResources::ToPdfObject() {
  core::PdfObjectDictionary* own = GetContainingPdfObject();
  if (own == nullptr) return nullptr;
  if (colorspaces != nullptr) ColorSpace = colorspaces->ToPdfObject(*arena_);
  own->SetIfNotNil("ExtGState", ExtGState);
  own->SetIfNotNil("ColorSpace", ColorSpace);
  own->SetIfNotNil("Pattern", Pattern);
  own->SetIfNotNil("Shading", Shading);
  own->SetIfNotNil("XObject", XObject);
  own->SetIfNotNil("Font", Font);
  own->SetIfNotNil("ProcSet", ProcSet);
  own->SetIfNotNil("Properties", Properties);
  return own;
}

// Works in place on pageDict, so other objects pointing at it see the new content. After Clear the
// fields are the only source, which means a key must have a field here to survive.
core::PdfObjectDictionary* PdfPage::GetPageDict() {
  if (pageDict == nullptr) return nullptr;
  core::PdfArena& arena = *pageDict->Arena();
  core::PdfObjectDictionary* d = pageDict;
  d->Clear();
  d->Set("Type", arena.MakeName("Page"));
  d->SetIfNotNil("Parent", Parent);
  if (LastModified) d->Set("LastModified", LastModified->ToPdfObject(arena));
  if (Resources != nullptr) d->SetIfNotNil("Resources", Resources->ToPdfObject());
  const std::pair<const char*, const std::optional<PdfRectangle>*> boxes[] = {
      {"CropBox", &CropBox}, {"MediaBox", &MediaBox}, {"BleedBox", &BleedBox}, {"TrimBox", &TrimBox},
      {"ArtBox", &ArtBox}};
  for (const auto& [key, box] : boxes) {
    if (box->has_value()) d->Set(key, (*box)->ToPdfObject(arena));
  }
  d->SetIfNotNil("BoxColorInfo", BoxColorInfo);
  d->SetIfNotNil("Contents", Contents);
  // Tests for presence, not value, so a Rotate of 0 is still written.
  if (Rotate) d->Set("Rotate", arena.MakeInteger(*Rotate));
  const std::pair<const char*, core::PdfObject*> rest[] = {
      {"Group", Group},
      {"Thumb", Thumb},
      {"B", B},
      {"Dur", Dur},
      {"Trans", Trans},
      {"AA", AA},
      {"Metadata", Metadata},
      {"PieceInfo", PieceInfo},
      {"StructParents", StructParents},
      {"ID", ID},
      {"PZ", PZ},
      {"SeparationInfo", SeparationInfo},
      {"Tabs", Tabs},
      {"TemplateInstantiated", TemplateInstantiated},
      {"PresSteps", PresSteps},
      {"UserUnit", UserUnit},
      {"VP", VP},
      {"Annots", Annots}};
  for (const auto& [key, value] : rest) d->SetIfNotNil(key, value);
  return d;
}

// GetPageDict is called for its effect on pageDict; without a pageDict nothing is rewritten and
// container is returned as it stands.
core::PdfIndirectObject* PdfPage::ToPdfObject() {
  GetPageDict();
  return container;
}

}  // namespace paglex::model
