// Resource lookups and form XObjects.
#include "paglex/model/resources.h"

#include "paglex/core/access.h"
#include "paglex/core/arena.h"
#include "paglex/core/filters/filter_factory.h"
#include "paglex/model/errors.h"

namespace paglex::model {

using core::As;
using core::PdfObject;
using core::PdfObjectDictionary;
using core::PdfObjectStream;

// Reads resource dictionaries and form XObjects into records and looks entries up by name. Reading
// keeps pointers to the document's objects, and the lookups go through those on each call. A form
// is found as an XObject first, then built into a new record that may carry its own resources,
// read by the same function as any other resource dictionary. The record's own dictionary is
// separate from the source, is created on first request, and stays nullptr if there is no arena.
PdfObjectDictionary* PdfPageResources::GetContainingPdfObject() {
  if (dict == nullptr && arena_ != nullptr) dict = arena_->MakeDict();
  return dict;
}

std::unique_ptr<PdfPageResources> NewPdfPageResources(core::PdfArena* arena) {
  return std::make_unique<PdfPageResources>(arena);
}

// The dictionary must not be null, since its arena is taken at once.
std::unique_ptr<PdfPageResources> NewPdfPageResourcesFromDict(PdfObjectDictionary* dict) {
  auto r = NewPdfPageResources(dict->Arena());
  r->ExtGState = dict->Get("ExtGState");
  // Leaving a null out makes GetColorspaces report no colour spaces; kept, it would fail there as
  // something other than a dictionary.
  if (PdfObject* cs = dict->Get("ColorSpace"); cs != nullptr && !core::IsNullObject(cs)) r->ColorSpace = cs;
  r->Pattern = dict->Get("Pattern");
  r->Shading = dict->Get("Shading");
  r->XObject = dict->Get("XObject");
  if (PdfObject* font = dict->Get("Font")) r->Font = core::ResolveReference(font);
  r->ProcSet = dict->Get("ProcSet");
  r->Properties = dict->Get("Properties");
  return r;
}

PdfObject* PdfPageResources::GetFontByName(std::string_view name) const {
  PdfObjectDictionary* fonts = core::GetDict(Font);
  return fonts != nullptr ? fonts->Get(name) : nullptr;
}

// A stream is returned only together with a known kind, so callers can test the stream alone.
std::pair<PdfObjectStream*, XObjectType> PdfPageResources::GetXObjectByName(std::string_view name) const {
  const std::pair<PdfObjectStream*, XObjectType> none{nullptr, XObjectTypeUndefined};
  PdfObjectDictionary* xobjects = core::GetDict(XObject);
  if (xobjects == nullptr) return none;
  PdfObjectStream* stream = core::GetStream(xobjects->Get(name));
  if (stream == nullptr) return none;
  auto subtype = core::GetNameVal(stream->Get("Subtype"));
  if (!subtype) return none;
  if (*subtype == "Image") return {stream, XObjectTypeImage};
  if (*subtype == "Form") return {stream, XObjectTypeForm};
  if (*subtype == "PS") return {stream, XObjectTypePS};
  return none;
}

// Because an unknown Subtype already yields no stream, errNotAForm is left for images and
// PostScript: Subtype Image gives the error, Subtype Foo gives nullptr without one. Each
// successful call builds a new record owned by the caller.
common::Result<std::unique_ptr<XObjectForm>> PdfPageResources::GetXObjectFormByName(std::string_view name) const {
  auto [stream, kind] = GetXObjectByName(name);
  if (stream == nullptr) return std::unique_ptr<XObjectForm>();
  if (kind != XObjectTypeForm) return errNotAForm;
  return NewXObjectFormFromStream(stream);
}

// Defined here because the header only forward-declares StreamEncoder, which Filter owns.
XObjectForm::~XObjectForm() = default;

// Decodes from container on each call; changing the Stream field does not affect the result.
common::Result<std::string> XObjectForm::GetContentStream() const {
  if (container == nullptr) return std::string();
  return core::DecodeStream(*container);
}

// A missing Subtype is accepted here, although GetXObjectByName would not return such a stream. A
// failure to build the encoder, a wrong Subtype or bad Resources fails the whole form, while the
// other entries are stored unchecked.
common::Result<std::unique_ptr<XObjectForm>> NewXObjectFormFromStream(PdfObjectStream* stream) {
  auto form = std::make_unique<XObjectForm>();
  form->container = stream;
  form->Filter = TRY(core::NewEncoderFromStream(*stream));
  // Subtype is traced: a reference to the name Form is accepted.
  if (PdfObject* subtype = stream->Get("Subtype")) {
    auto* name = As<core::PdfObjectName>(core::TraceToDirectObject(subtype));
    if (name == nullptr) return errFormSubtypeType;
    if (name->Text() != "Form") return errInvalidFormSubtype;
  }
  form->FormType = stream->Get("FormType");
  form->BBox = stream->Get("BBox");
  form->Matrix = stream->Get("Matrix");
  if (PdfObject* res = stream->Get("Resources")) {
    // A null Resources is no resources: the drawing content's apply.
    if (!core::IsNullObject(res)) {
      PdfObjectDictionary* dict = core::GetDict(res);
      // Resources that are present, not null and not a dictionary are an error, so they are not
      // mistaken for a form without resources.
      if (dict == nullptr) return core::errTypeCheck;
      form->Resources = NewPdfPageResourcesFromDict(dict);
    }
  }
  form->Group = stream->Get("Group");
  form->Ref = stream->Get("Ref");
  form->MetaData = stream->Get("Metadata");
  form->PieceInfo = stream->Get("PieceInfo");
  form->LastModified = stream->Get("LastModified");
  form->StructParent = stream->Get("StructParent");
  form->StructParents = stream->Get("StructParents");
  form->OPI = stream->Get("OPI");
  form->OC = stream->Get("OC");
  form->Name = stream->Get("Name");
  form->Stream = stream->Stream();
  return form;
}

}  // namespace paglex::model
