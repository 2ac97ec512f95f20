// Reading the interactive form. The field tree is read depth first with a
// depth cap, a cap on field records (a field shared by several parents is
// read once per path, so shared kids can multiply the records) and a skip of
// a kid that is one of its own ancestors.
#include "paglex/model/form.h"

#include <algorithm>
#include <array>

#include "common/debug.h"
#include "common/limits.h"
#include "paglex/core/access.h"
#include "paglex/core/parser.h"
#include "paglex/model/annotation.h"
#include "paglex/model/resources.h"
#include "paglex/model/signature_dss.h"

namespace paglex::model {

using core::PdfIndirectObject;
using core::PdfObject;
using core::PdfObjectDictionary;

// Builds the form's records from the catalog's AcroForm entry. loadForms finds the dictionary,
// newPdfAcroFormFromDict goes through Fields, and newPdfFieldFromIndirectObject makes the field
// record, links a typed record to it and then attaches either widgets or child fields, calling
// itself for the children. One fieldWalk is shared by the whole form: its count grows with every
// field tried, while its ancestors hold the containers above the field being read. Records go to
// the reader through keep and point to one another with plain pointers. Most defects of the tree
// end the load with an error.
struct PdfReader::fieldWalk {
  std::size_t records = 0;
  std::vector<PdfIndirectObject*> ancestors;
};

namespace {

// One of these keys is enough to make a kid count as a field. Parent is not among them, since a
// plain widget kid has it too.
constexpr std::array<std::string_view, 13> kFieldKeys = {"FT", "Kids", "T",  "TU", "TM", "Ff", "V",
                                                         "DV", "AA",   "DA", "Q",  "DS", "RV"};

// Used for kids that are not indirect objects: a metadata stream among them is passed over instead
// of failing the form.
bool isMetadataStream(PdfObject* obj) {
  auto* stream = core::As<core::PdfObjectStream>(obj);
  if (stream == nullptr) return false;
  auto type = core::GetNameVal(stream->Get("Type"));
  return type.has_value() && *type == "Metadata";
}

}  // namespace

bool hasFieldKey(const PdfObjectDictionary* dict) {
  for (const auto& entry : dict->Entries()) {
    // The key's presence decides; its value is not looked at.
    if (std::find(kFieldKeys.begin(), kFieldKeys.end(), entry.key) != kFieldKeys.end()) return true;
  }
  return false;
}

std::unique_ptr<PdfFieldButton> newPdfFieldButtonFromDict(PdfObjectDictionary* dict) {
  auto button = std::make_unique<PdfFieldButton>();
  button->Opt = core::GetArray(dict->Get("Opt"));
  return button;
}

std::unique_ptr<PdfFieldText> newPdfFieldTextFromDict(PdfObjectDictionary* dict) {
  auto text = std::make_unique<PdfFieldText>();
  text->DA = core::GetString(dict->Get("DA"));
  text->Q = core::GetInt(dict->Get("Q"));
  text->DS = core::GetString(dict->Get("DS"));
  // Kept as a plain object because PDF allows rich text to be a string or a stream.
  text->RV = dict->Get("RV");
  text->MaxLen = core::GetInt(dict->Get("MaxLen"));
  return text;
}

std::unique_ptr<PdfFieldChoice> newPdfFieldChoiceFromDict(PdfObjectDictionary* dict) {
  auto choice = std::make_unique<PdfFieldChoice>();
  choice->Opt = core::GetArray(dict->Get("Opt"));
  choice->TI = core::GetInt(dict->Get("TI"));
  choice->I = core::GetArray(dict->Get("I"));
  return choice;
}

common::Result<std::unique_ptr<PdfFieldSignature>> PdfReader::newPdfFieldSignatureFromDict(PdfObjectDictionary* dict) {
  auto sig = std::make_unique<PdfFieldSignature>();
  // A signature record is made when V leads to an indirect object. A direct V leaves sig->V null,
  // and the field's own V still holds the value. A signature that cannot be read fails the field,
  // and with it the form.
  if (auto* value = core::As<PdfIndirectObject>(core::ResolveReference(dict->Get("V")))) {
    sig->V = keep(TRY(newPdfSignatureFromIndirect(value)));
  }
  sig->Lock = core::As<PdfIndirectObject>(core::ResolveReference(dict->Get("Lock")));
  sig->SV = core::As<PdfIndirectObject>(core::ResolveReference(dict->Get("SV")));
  return sig;
}

namespace {

// The typed record of a field of type `type`, linked both ways.
template <class T>
PdfModel* link(PdfField* field, T* record) {
  // The typed records' writers and GetContainingPdfObject follow this pointer without a check, so
  // it must be set before the record is used.
  record->field = field;
  field->SetContext(record);
  return record;
}

}  // namespace

common::Result<PdfField*> PdfReader::newPdfFieldFromIndirectObject(PdfIndirectObject* container, PdfField* parent,
                                                                   fieldWalk& walk) {
  // The count rises before the dictionary is checked, so failed tries count too. A top-level field
  // has no ancestors, so with a depth cap of N the ancestor counts 0 to N-1 pass, which allows N
  // levels of fields.
  if (++walk.records > common::limits::kMaxPdfFieldRecords ||
      static_cast<int>(walk.ancestors.size()) >= common::limits::kMaxPdfFieldDepth) {
    return errFormTooLarge;
  }
  auto* dict = core::As<PdfObjectDictionary>(core::TraceToDirectObject(container));
  if (dict == nullptr) return errFieldNotDict;
  PdfField* field = keep(std::make_unique<PdfField>());
  field->container = container;
  field->FT = core::GetName(dict->Get("FT"));
  field->Parent = parent;
  field->T = core::As<core::PdfObjectString>(dict->Get("T"));
  field->TU = core::As<core::PdfObjectString>(dict->Get("TU"));
  field->TM = core::As<core::PdfObjectString>(dict->Get("TM"));
  field->Ff = core::As<core::PdfObjectInteger>(dict->Get("Ff"));
  field->V = dict->Get("V");
  field->DV = dict->Get("DV");
  field->AA = dict->Get("AA");

  core::PdfObjectName* type = field->FT;
  if (type == nullptr && parent != nullptr) type = parent->FT;
  // A field without a type is accepted and keeps a null context, which makes the form writer use
  // the plain field writer. A type name outside the four below is an error.
  if (type != nullptr) {
    const std::string_view name = type->Text();
    if (name == "Btn") {
      link(field, keep(newPdfFieldButtonFromDict(dict)));
    } else if (name == "Tx") {
      link(field, keep(newPdfFieldTextFromDict(dict)));
    } else if (name == "Ch") {
      link(field, keep(newPdfFieldChoiceFromDict(dict)));
    } else if (name == "Sig") {
      link(field, keep(TRY(newPdfFieldSignatureFromDict(dict))));
    } else {
      return errUnsupportedFieldType;
    }
  }

  // The Widget case returns before Kids is read, so a merged dictionary gets one widget and no
  // child fields.
  auto subtype = core::GetNameVal(dict->Get("Subtype"));
  if (subtype.has_value() && *subtype == "Widget") {
    // A merged field and widget: the dictionary is the field's only widget.
    PdfAnnotation* annotation = TRY(newPdfAnnotationFromIndirectObject(container));
    auto* widget = annotation != nullptr ? dynamic_cast<PdfAnnotationWidget*>(annotation->context) : nullptr;
    if (widget == nullptr) return errInvalidWidget;
    widget->ownerField = field;
    widget->Set("Parent", container);
    field->Annotations.push_back(widget);
    return field;
  }

  auto* kids = core::GetArray(dict->Get("Kids"));
  // Without a Kids array the field is a leaf with no widgets, which is not an error.
  if (kids == nullptr) return field;
  std::vector<PdfIndirectObject*> collected;
  // Decided once for all kids, not kid by kid. With kids A (a widget without field keys) and B
  // (with T), B clears the flag and A is read as a child field as well; its Widget subtype then
  // gives that child A as its own widget.
  bool allWidgets = true;
  for (PdfObject* element : kids->Elements()) {
    PdfObject* kid = core::ResolveReference(element);
    if (auto* indirect = core::As<PdfIndirectObject>(kid)) {
      auto* kidDict = core::As<PdfObjectDictionary>(core::TraceToDirectObject(indirect));
      if (kidDict == nullptr) return common::Error(errModelTypeCheck);
      collected.push_back(indirect);
      if (allWidgets && hasFieldKey(kidDict)) allWidgets = false;
      continue;
    }
    if (isMetadataStream(kid)) continue;
    // Any other direct kid is an error, a null among them, unlike in the form's Fields array.
    return errKidNotIndirect;
  }

  // Also taken when nothing was collected: the loop does nothing and the field stays without kids.
  if (allWidgets) {
    for (PdfIndirectObject* kid : collected) {
      PdfAnnotation* annotation = TRY(newPdfAnnotationFromIndirectObject(kid));
      auto* widget = annotation != nullptr ? dynamic_cast<PdfAnnotationWidget*>(annotation->context) : nullptr;
      if (widget == nullptr) return common::Error(errModelTypeCheck);
      widget->ownerField = field;
      field->Annotations.push_back(widget);
    }
    return field;
  }
  // The field's own container is pushed first, so a kid that points back to the field itself is
  // caught too. With A holding B and B holding A, reading B sees the ancestors A and B and skips
  // A. The pop below keeps siblings from seeing one another as ancestors; an error return may
  // leave the list unpopped because the whole walk ends with it.
  walk.ancestors.push_back(container);
  for (PdfIndirectObject* kid : collected) {
    if (std::find(walk.ancestors.begin(), walk.ancestors.end(), kid) != walk.ancestors.end()) {
      if (common::DebugEnabled()) {
        common::DebugLog("pdf model: field kid " + std::to_string(kid->ObjectNumber()) +
                         " is one of its own ancestors; skipped");
      }
      continue;
    }
    auto child = newPdfFieldFromIndirectObject(kid, field, walk);
    if (!child.ok()) return child.error();
    field->Kids.push_back(*child);
  }
  walk.ancestors.pop_back();
  return field;
}

common::Result<PdfAcroForm*> PdfReader::newPdfAcroFormFromDict(PdfIndirectObject* container, PdfObjectDictionary* dict) {
  auto form = std::make_unique<PdfAcroForm>();
  // The file's dictionary is only read; nothing is written back.
  form->container = container != nullptr ? container : parser->Arena().MakeIndirectObject(parser->Arena().MakeDict());
  if (PdfObject* fields = dict->Get("Fields")) {
    auto* arr = core::GetArray(fields);
    if (arr == nullptr) return common::Error(FormatMessage(kFieldsNotArray, core::TypeName(fields)));
    // One walk for all top-level fields, so the record cap applies to the form as a whole and not
    // to one tree.
    fieldWalk walk;
    for (PdfObject* element : arr->Elements()) {
      PdfObject* resolved = core::ResolveReference(element);
      if (auto* indirect = core::As<PdfIndirectObject>(resolved)) {
        form->Fields.push_back(TRY(newPdfFieldFromIndirectObject(indirect, nullptr, walk)));
        continue;
      }
      // The element itself is tested, not what it resolves to: a null standing directly in the
      // array is passed over.
      if (element != nullptr && element->Kind() == core::PdfKind::Null) continue;
      return errFieldNotIndirect;
    }
  }
  form->NeedAppearances = core::GetBool(dict->Get("NeedAppearances"));
  form->SigFlags = core::GetInt(dict->Get("SigFlags"));
  form->CO = core::GetArray(dict->Get("CO"));
  if (auto* dr = core::GetDict(dict->Get("DR"))) form->DR = keep(NewPdfPageResourcesFromDict(dr));
  form->DA = core::GetString(dict->Get("DA"));
  form->Q = core::GetInt(dict->Get("Q"));
  form->XFA = dict->Get("XFA");
  // The form is handed over last, so an error above drops it, while field records already kept
  // stay with the reader.
  return keep(std::move(form));
}

// A null form with no error means the document has no form: the entry is missing or leads to null.
// A locked document is an error instead.
common::Result<PdfAcroForm*> PdfReader::loadForms() {
  if (locked()) return errNeedDecrypt;
  PdfObject* entry = catalog->Get("AcroForm");
  if (entry == nullptr) return static_cast<PdfAcroForm*>(nullptr);
  // The entry is followed twice: once for the indirect object that holds the form, which is null
  // for a direct dictionary, and once for the dictionary itself.
  auto* container = core::As<PdfIndirectObject>(core::ResolveReference(entry));
  PdfObject* direct = core::TraceToDirectObject(entry);
  if (core::IsNullObject(direct)) return static_cast<PdfAcroForm*>(nullptr);
  auto* dict = core::As<PdfObjectDictionary>(direct);
  if (dict == nullptr) return common::Error(FormatMessage(kInvalidAcroFormEntry, core::TypeName(direct)));
  // Unless the reader is lazy, this pass over the form's objects must succeed before a field is
  // read.
  if (!lazy) TRY(traverseObjectData(dict));
  return newPdfAcroFormFromDict(container, dict);
}

}  // namespace paglex::model
