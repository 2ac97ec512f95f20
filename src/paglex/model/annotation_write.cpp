// The annotation writers, driven by the kind table: the common entries
// (the dictionary emptied first), the markup part, Subtype and the kind's
// own keys; Link and Widget differ as noted below.
#include "paglex/core/arena.h"
#include "paglex/core/object.h"
#include "paglex/model/annotation.h"
#include "paglex/model/date_action.h"
#include "paglex/model/errors.h"
#include "paglex/model/form.h"

namespace paglex::model {

namespace {

core::PdfObjectDictionary* dictOf(core::PdfIndirectObject* container) {
  return container != nullptr ? core::As<core::PdfObjectDictionary>(container->Content()) : nullptr;
}

}  // namespace

core::PdfObject* PdfAnnotation::ToPdfObject() {
  core::PdfObjectDictionary* d = dictOf(container);
  if (d == nullptr) return container;
  d->Clear();
  d->Set("Type", d->Arena()->MakeName("Annot"));
  d->SetIfNotNil("Rect", Rect);
  d->SetIfNotNil("Contents", Contents);
  d->SetIfNotNil("P", P);
  d->SetIfNotNil("NM", NM);
  d->SetIfNotNil("M", M);
  d->SetIfNotNil("F", F);
  d->SetIfNotNil("AP", AP);
  d->SetIfNotNil("AS", AS);
  d->SetIfNotNil("Border", Border);
  d->SetIfNotNil("C", C);
  d->SetIfNotNil("StructParent", StructParent);
  d->SetIfNotNil("OC", OC);
  return container;
}

std::string PdfAnnotation::String() {
  ToPdfObject();
  std::string kind = "none";
  if (auto* record = dynamic_cast<const PdfAnnotationRecord*>(context); record != nullptr && record->kind != nullptr)
    kind = ModelTypeName("PdfAnnotation" + std::string(record->kind->subtype));
  core::PdfObjectDictionary* d = dictOf(container);
  return kind + ": " + (d != nullptr ? d->String() : std::string());
}

void PdfAnnotationMarkup::appendToPdfDictionary(core::PdfObjectDictionary* d) const {
  d->SetIfNotNil("T", T);
  if (Popup != nullptr) d->SetIfNotNil("Popup", Popup->ToPdfObject());
  d->SetIfNotNil("CA", CA);
  d->SetIfNotNil("RC", RC);
  d->SetIfNotNil("CreationDate", CreationDate);
  d->SetIfNotNil("IRT", IRT);
  d->SetIfNotNil("Subj", Subj);
  d->SetIfNotNil("RT", RT);
  d->SetIfNotNil("IT", IT);
  d->SetIfNotNil("ExData", ExData);
}

core::PdfObject* PdfAnnotationRecord::ToPdfObject() {
  if (annotation == nullptr) return nullptr;
  core::PdfObject* container = annotation->ToPdfObject();
  core::PdfObjectDictionary* d = dictOf(annotation->container);
  if (d == nullptr || kind == nullptr) return container;
  // Records built in memory may lack the markup part (Text says so; the
  // other kinds always have one when read).
  if (kind->markup && markup != nullptr) markup->appendToPdfDictionary(d);
  d->Set("Subtype", d->Arena()->MakeName(kind->subtype));
  for (std::size_t i = 0; i < kind->keys.size() && i < fields.size(); ++i) d->SetIfNotNil(kind->keys[i], ownValue(i));
  return container;
}

core::PdfObject* PdfAnnotationRecord::ownValue(std::size_t i) { return fields[i]; }

core::PdfObject* PdfAnnotationLink::ownValue(std::size_t i) {
  // A: the attached action's written form when it has a kind record.
  if (kind->keys[i] == "A" && action != nullptr && action->context != nullptr) return action->context->ToPdfObject();
  return fields[i];
}

core::PdfObject* PdfAnnotationWidget::ToPdfObject() {
  if (annotation == nullptr) return nullptr;
  core::PdfObject* container = annotation->ToPdfObject();
  // Entered again through the field writer of a merged field.
  if (writing) return container;
  core::PdfObjectDictionary* d = dictOf(annotation->container);
  if (d == nullptr) return container;
  writing = true;
  d->Set("Subtype", d->Arena()->MakeName("Widget"));
  for (std::string_view key : {"H", "MK", "A", "AA", "BS"}) d->SetIfNotNil(key, Get(key));
  core::PdfObject* parent = Get("Parent");
  if (ownerField != nullptr) {
    // A merged field writes its keys into this same dictionary.
    if (ownerField->container == annotation->container) ownerField->ToPdfObject();
    parent = ownerField->container;
  }
  if (parent != annotation->container) d->SetIfNotNil("Parent", parent);
  writing = false;
  return container;
}

}  // namespace paglex::model
