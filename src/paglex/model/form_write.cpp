// The form and field writers. The form gets a new dictionary; a field is
// written into its own dictionary as read, removing nothing.
#include "paglex/core/arena.h"
#include "paglex/core/object.h"
#include "paglex/model/annotation.h"
#include "paglex/model/errors.h"
#include "paglex/model/form.h"
#include "paglex/model/resources.h"
#include "paglex/model/signature_dss.h"

namespace paglex::model {

namespace {

// Writes the form's records back into PDF objects. The form writer calls the typed writer of a
// top-level field; that one runs the plain field writer first, which goes down through child
// fields and widgets, and then sets the kind's own entries in the same dictionary. The typed
// entries must come second so that they win over what the plain writer put there. Where a field's
// container holds no dictionary, its entries are not written and the container is returned as it
// is.
core::PdfObjectDictionary* dictOf(core::PdfIndirectObject* container) {
  return container != nullptr ? core::As<core::PdfObjectDictionary>(container->Content()) : nullptr;
}

core::PdfObjectName* name(core::PdfObjectDictionary* d, std::string_view text) { return d->Arena()->MakeName(text); }

// The typed record's writer, or the plain field writer without one.
core::PdfObject* writeTyped(PdfField* field) {
  return field->context != nullptr ? field->context->ToPdfObject() : field->ToPdfObject();
}

std::string fieldKindName(const PdfModel* context) {
  // A cast of a null context gives null, so a field without a typed record falls through to
  // "none".
  if (dynamic_cast<const PdfFieldButton*>(context)) return ModelTypeName("PdfFieldButton");
  if (dynamic_cast<const PdfFieldText*>(context)) return ModelTypeName("PdfFieldText");
  if (dynamic_cast<const PdfFieldChoice*>(context)) return ModelTypeName("PdfFieldChoice");
  if (dynamic_cast<const PdfFieldSignature*>(context)) return ModelTypeName("PdfFieldSignature");
  return "none";
}

}  // namespace

core::PdfObject* PdfField::ToPdfObject() {
  core::PdfObjectDictionary* d = dictOf(container);
  if (d == nullptr) return container;
  core::PdfObjectArray* kids = d->Arena()->MakeArray();
  // Child fields by the plain writer; the field tree's depth is capped when read.
  for (PdfField* kid : Kids) kids->Append(kid->ToPdfObject());
  for (PdfAnnotationWidget* widget : Annotations) {
    // A widget sharing this dictionary is not written again.
    if (widget->GetContainingPdfObject() != container) kids->Append(widget->ToPdfObject());
  }
  if (Parent != nullptr) d->SetIfNotNil("Parent", Parent->container);
  // With nothing to list, a Kids entry already in the dictionary stays as read. Otherwise the new
  // array takes its place, without the kids that reading skipped.
  if (kids->Len() > 0) d->Set("Kids", kids);
  d->SetIfNotNil("FT", FT);
  d->SetIfNotNil("T", T);
  d->SetIfNotNil("TU", TU);
  d->SetIfNotNil("TM", TM);
  d->SetIfNotNil("Ff", Ff);
  d->SetIfNotNil("V", V);
  d->SetIfNotNil("DV", DV);
  d->SetIfNotNil("AA", AA);
  return container;
}

std::string PdfField::String() {
  // Asking for the text also writes the field: its dictionary, and those of its child fields, are
  // updated first. The plain writer is used, so entries held just by the typed record are not
  // refreshed.
  ToPdfObject();
  core::PdfObjectDictionary* d = dictOf(container);
  return fieldKindName(context) + ": " + (d != nullptr ? d->String() : std::string());
}

core::PdfObject* PdfFieldButton::ToPdfObject() {
  core::PdfObject* container = field->ToPdfObject();
  if (core::PdfObjectDictionary* d = dictOf(field->container)) {
    // The type is set from the record's kind because field->FT is null when the type came from the
    // parent.
    d->Set("FT", name(d, "Btn"));
    d->SetIfNotNil("Opt", Opt);
  }
  return container;
}

core::PdfObject* PdfFieldText::ToPdfObject() {
  core::PdfObject* container = field->ToPdfObject();
  if (core::PdfObjectDictionary* d = dictOf(field->container)) {
    d->Set("FT", name(d, "Tx"));
    d->SetIfNotNil("DA", DA);
    d->SetIfNotNil("Q", Q);
    d->SetIfNotNil("DS", DS);
    d->SetIfNotNil("RV", RV);
    d->SetIfNotNil("MaxLen", MaxLen);
  }
  return container;
}

core::PdfObject* PdfFieldChoice::ToPdfObject() {
  core::PdfObject* container = field->ToPdfObject();
  if (core::PdfObjectDictionary* d = dictOf(field->container)) {
    d->Set("FT", name(d, "Ch"));
    d->SetIfNotNil("Opt", Opt);
    d->SetIfNotNil("TI", TI);
    d->SetIfNotNil("I", I);
  }
  return container;
}

core::PdfObject* PdfFieldSignature::ToPdfObject() {
  if (widget != nullptr) widget->ToPdfObject();
  core::PdfObject* container = field->ToPdfObject();
  if (core::PdfObjectDictionary* d = dictOf(field->container)) {
    d->Set("FT", name(d, "Sig"));
    d->SetIfNotNil("Lock", Lock);
    d->SetIfNotNil("SV", SV);
    // Replaces the V that the plain writer has just set with the signature record's own object.
    // Without a signature record, the plain value stays.
    if (V != nullptr) d->SetIfNotNil("V", V->ToPdfObject());
  }
  return container;
}

core::PdfObject* PdfAcroForm::ToPdfObject() {
  if (container == nullptr) return nullptr;
  // A new dictionary: keys of the form as read that the record does not
  // hold are not carried over.
  core::PdfArena* arena = nullptr;
  // The arena has to be taken from the old dictionary before SetContent replaces it. If the
  // container holds no dictionary, the arena of the resources' object serves; with neither,
  // nothing can be made and the container is returned unchanged.
  if (auto* old = dictOf(container)) arena = old->Arena();
  if (arena == nullptr && DR != nullptr && DR->GetContainingPdfObject() != nullptr)
    arena = DR->GetContainingPdfObject()->Arena();
  if (arena == nullptr) return container;
  core::PdfObjectDictionary* d = arena->MakeDict();
  container->SetContent(d);
  core::PdfObjectArray* fields = arena->MakeArray();
  // The loop keeps the order in which the fields were read. An empty form still gets an empty
  // Fields array.
  for (PdfField* field : Fields) fields->Append(writeTyped(field));
  d->Set("Fields", fields);
  d->SetIfNotNil("NeedAppearances", NeedAppearances);
  d->SetIfNotNil("SigFlags", SigFlags);
  d->SetIfNotNil("CO", CO);
  if (DR != nullptr) d->SetIfNotNil("DR", DR->ToPdfObject());
  d->SetIfNotNil("DA", DA);
  d->SetIfNotNil("Q", Q);
  d->SetIfNotNil("XFA", XFA);
  return container;
}

}  // namespace paglex::model
