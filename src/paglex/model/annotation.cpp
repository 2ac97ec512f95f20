// Reading annotations: the loader, the markup part and the kind records
// built from one table.
#include "paglex/model/annotation.h"

#include <array>

#include "common/limits.h"
#include "paglex/core/access.h"
#include "paglex/core/parser.h"

namespace paglex::model {

using core::PdfIndirectObject;
using core::PdfObject;
using core::PdfObjectDictionary;

namespace {

using keyList = std::span<const std::string_view>;

// A key's position in its table is also its index in a record's fields, and the base record writer
// emits own keys in this order. Reordering a table therefore changes the order of the written
// dictionary.
constexpr std::string_view kText[] = {"Open", "Name", "State", "StateModel"};
constexpr std::string_view kLink[] = {"A", "Dest", "H", "PA", "QuadPoints", "BS"};
constexpr std::string_view kFreeText[] = {"DA", "Q", "RC", "DS", "CL", "IT", "BE", "RD", "BS", "LE"};
constexpr std::string_view kLine[] = {"L", "BS", "LE", "IC", "LL", "LLE", "Cap", "IT", "LLO", "CP", "Measure", "CO"};
constexpr std::string_view kSquareCircle[] = {"BS", "IC", "BE", "RD"};
constexpr std::string_view kPoly[] = {"Vertices", "LE", "BS", "IC", "BE", "IT", "Measure"};
constexpr std::string_view kQuadPoints[] = {"QuadPoints"};
constexpr std::string_view kCaret[] = {"RD", "Sy"};
constexpr std::string_view kName[] = {"Name"};
constexpr std::string_view kInk[] = {"InkList", "BS"};
constexpr std::string_view kPopup[] = {"Parent", "Open"};
constexpr std::string_view kFileAttachment[] = {"FS", "Name"};
constexpr std::string_view kSound[] = {"Sound", "Name"};
constexpr std::string_view kMovie[] = {"T", "Movie", "A"};
constexpr std::string_view kScreen[] = {"T", "MK", "A", "AA"};
constexpr std::string_view kWidget[] = {"H", "MK", "A", "AA", "BS", "Parent"};
constexpr std::string_view kPrinterMark[] = {"MN"};
constexpr std::string_view kWatermark[] = {"FixedPrint"};
constexpr std::string_view k3D[] = {"3DD", "3DV", "3DA", "3DI", "3DB"};
// Must stay parallel to k3D, entry by entry, because Get and Set test both tables at the same
// index: "T3DV" and "3DV" both stand at index 1.
constexpr std::string_view k3DFields[] = {"T3DD", "T3DV", "T3DA", "T3DI", "T3DB"};
constexpr std::string_view kRedact[] = {"QuadPoints", "IC", "RO", "OverlayText", "Repeat", "DA", "Q"};
constexpr std::string_view kRichMedia[] = {"RichMediaSettings", "RichMediaContent"};

// Records keep a pointer to their entry here, which works because the table and the key arrays
// last as long as the program. Where both names agree the same array serves twice. The name span
// must not be shorter than the key span, since lookups index it without a check of its own. Empty
// spans mean a kind without own keys.
const annotationKind kKinds[] = {
    {"Text", true, kText, kText},
    {"Link", false, kLink, kLink},
    {"FreeText", true, kFreeText, kFreeText},
    {"Line", true, kLine, kLine},
    {"Square", true, kSquareCircle, kSquareCircle},
    {"Circle", true, kSquareCircle, kSquareCircle},
    {"Polygon", true, kPoly, kPoly},
    {"PolyLine", true, kPoly, kPoly},
    {"Highlight", true, kQuadPoints, kQuadPoints},
    {"Underline", true, kQuadPoints, kQuadPoints},
    {"Squiggly", true, kQuadPoints, kQuadPoints},
    {"StrikeOut", true, kQuadPoints, kQuadPoints},
    {"Caret", true, kCaret, kCaret},
    {"Stamp", true, kName, kName},
    {"Ink", true, kInk, kInk},
    {"Popup", false, kPopup, kPopup},
    {"FileAttachment", true, kFileAttachment, kFileAttachment},
    {"Sound", true, kSound, kSound},
    {"Movie", false, kMovie, kMovie},
    {"Screen", false, kScreen, kScreen},
    {"Widget", false, kWidget, kWidget},
    {"PrinterMark", false, kPrinterMark, kPrinterMark},
    {"TrapNet", false, {}, {}},
    {"Watermark", false, kWatermark, kWatermark},
    {"3D", false, k3D, k3DFields},
    {"Redact", true, kRedact, kRedact},
    {"Projection", true, {}, {}},
    {"RichMedia", false, kRichMedia, kRichMedia},
};

// The concrete type matters later: a markup's Popup is recognised by a dynamic_cast to
// PdfAnnotationPopup, and Widget and Link override parts of the writing. The caller still has to
// set kind, because the lookups and the writers read it.
std::unique_ptr<PdfAnnotationRecord> newRecord(std::string_view subtype) {
  if (subtype == "Popup") return std::make_unique<PdfAnnotationPopup>();
  if (subtype == "Widget") return std::make_unique<PdfAnnotationWidget>();
  if (subtype == "Link") return std::make_unique<PdfAnnotationLink>();
  return std::make_unique<PdfAnnotationRecord>();
}

}  // namespace

// A linear scan with a case-sensitive comparison, so "link" does not find "Link". The pointer
// returned goes into the static table and is not to be freed.
const annotationKind* findAnnotationKind(std::string_view subtype) {
  for (const annotationKind& kind : kKinds) {
    if (kind.subtype == subtype) return &kind;
  }
  return nullptr;
}

// For a 3D record both "3DD" and "T3DD" match at index 0 and give fields[0]. A null result means
// either that the key has no value or that the kind lacks the key. It needs kind set and fields as
// long as the key table.
PdfObject* PdfAnnotationRecord::Get(std::string_view name) const {
  for (std::size_t i = 0; i < kind->keys.size(); ++i) {
    if (kind->keys[i] == name || kind->fieldNames[i] == name) return fields[i];
  }
  return nullptr;
}

// Stores by index, so fields must already hold one slot for each key, as the loader leaves it. A
// null value is stored too and still returns true; the writer then leaves that key out.
bool PdfAnnotationRecord::Set(std::string_view name, PdfObject* value) {
  for (std::size_t i = 0; i < kind->keys.size(); ++i) {
    if (kind->keys[i] == name || kind->fieldNames[i] == name) {
      fields[i] = value;
      return true;
    }
  }
  return false;
}

// Keeps the entries as the objects found in the dictionary, except Popup, which is resolved to its
// own record through the annotation loader. The two functions call each other, and depth counts
// the popup steps taken so far.
common::Result<std::unique_ptr<PdfAnnotationMarkup>> PdfReader::newPdfAnnotationMarkupFromDict(
    PdfObjectDictionary* dict, int depth) {
  auto markup = std::make_unique<PdfAnnotationMarkup>();
  markup->T = dict->Get("T");
  PdfObject* popup = dict->Get("Popup");
  if (auto* container = core::As<PdfIndirectObject>(popup)) {
    // A chain of markup annotations naming each other as popups fails at
    // its first link anyway; reading it whole would cost native stack.
    if (depth >= common::limits::kMaxPdfAnnotationNesting) return errNotPopup;
    // A null annotation, which the loader gives for a Subtype outside the table, is no error here:
    // Popup just stays null.
    PdfAnnotation* annotation = TRY(newPdfAnnotationFromIndirectObject(container, depth + 1));
    if (annotation != nullptr) {
      // The context is still null while an annotation is being read, and the cast of null is null.
      // A Text annotation whose Popup leads back to itself therefore ends here with errNotPopup
      // instead of recursing.
      markup->Popup = dynamic_cast<PdfAnnotationPopup*>(annotation->context);
      if (markup->Popup == nullptr) return errNotPopup;
    }
  } else if (popup != nullptr && popup->Kind() != core::PdfKind::Null) {
    // An explicit null object counts as no popup; any other direct value is refused.
    return errPopupNotIndirect;
  }
  markup->CA = dict->Get("CA");
  markup->RC = dict->Get("RC");
  markup->CreationDate = dict->Get("CreationDate");
  markup->IRT = dict->Get("IRT");
  markup->Subj = dict->Get("Subj");
  markup->RT = dict->Get("RT");
  markup->IT = dict->Get("IT");
  markup->ExData = dict->Get("ExData");
  return markup;
}

// There are three outcomes: an error, a null pointer for a Subtype that the table lacks, or the
// annotation. Callers must test for null even on success.
common::Result<PdfAnnotation*> PdfReader::newPdfAnnotationFromIndirectObject(PdfIndirectObject* container,
                                                                             int depth) {
  auto* dict = core::As<PdfObjectDictionary>(container->Content());
  if (dict == nullptr) return errAnnotationNotDict;
  // The cache is keyed by the dictionary and not by its container. A dictionary already registered
  // as another type of model is an error.
  if (const PdfModel* cached = manager.GetModelFromPrimitive(dict)) {
    auto* known = dynamic_cast<const PdfAnnotation*>(cached);
    if (known == nullptr) return errCachedNotAnnotation;
    return const_cast<PdfAnnotation*>(known);
  }
  PdfAnnotation* annotation = keep(std::make_unique<PdfAnnotation>());
  annotation->container = container;
  // Registered before anything is read: an entry leading back here gets
  // this unfinished record.
  manager.Register(annotation, dict);
  // The values are taken as found, without type checks. The writer empties this same dictionary
  // first, so a common entry is written back only if it was copied into a field here.
  annotation->Rect = dict->Get("Rect");
  annotation->Contents = dict->Get("Contents");
  annotation->P = dict->Get("P");
  annotation->NM = dict->Get("NM");
  annotation->M = dict->Get("M");
  annotation->F = dict->Get("F");
  annotation->AP = dict->Get("AP");
  annotation->AS = dict->Get("AS");
  annotation->Border = dict->Get("Border");
  annotation->C = dict->Get("C");
  annotation->StructParent = dict->Get("StructParent");
  annotation->OC = dict->Get("OC");

  PdfObject* subtype = dict->Get("Subtype");
  // Without a Subtype the annotation is still valid, but it has no kind record and its context
  // stays null.
  if (subtype == nullptr) return annotation;
  auto* name = core::As<core::PdfObjectName>(subtype);
  if (name == nullptr) return common::Error(FormatMessage(kInvalidSubtype, core::TypeName(subtype)));
  const annotationKind* kind = findAnnotationKind(name->Text());
  // The cast makes this a successful result holding a null pointer.
  if (kind == nullptr) return static_cast<PdfAnnotation*>(nullptr);

  std::unique_ptr<PdfAnnotationRecord> record = newRecord(kind->subtype);
  record->kind = kind;
  // The markup part is read before the context is set below, so a popup leading back here sees an
  // annotation without a kind. If this step fails, the error is returned and the context is never
  // set.
  if (kind->markup) record->markup = TRY(newPdfAnnotationMarkupFromDict(dict, depth));
  record->fields.reserve(kind->keys.size());
  // Absent keys push null as well, which keeps fields aligned with the key table. A Popup with
  // only Open gets {null, Open}.
  for (std::string_view key : kind->keys) record->fields.push_back(dict->Get(key));
  // The back pointer is set before the record is moved away on the next line, after which the
  // local pointer is no longer usable.
  record->annotation = annotation;
  annotation->SetContext(keep(std::move(record)));
  return annotation;
}

}  // namespace paglex::model
