// Annotation records. Annotations are read only for the interactive form:
// the widgets of fields and, through a markup annotation, its popup. Each
// annotation dictionary is registered with the reader's model manager the
// moment its reading starts, so a dictionary met again (a widget shared by
// two fields, a popup shared by two annotations, a self-reference) gives the
// same record and reading always ends. Reading changes no PDF object.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "paglex/model/reader.h"

namespace paglex::model {

struct PdfAction;
struct PdfField;
struct PdfAnnotationPopup;

inline const common::ErrorId errAnnotationNotDict{"annotation indirect object not containing a dictionary"};
inline const common::ErrorId errCachedNotAnnotation{"cached model not a PDF annotation"};
inline constexpr const char* kInvalidSubtype = "invalid Subtype object type != name (%s)";
inline const common::ErrorId errPopupNotIndirect{"popup should point to an indirect object"};
inline const common::ErrorId errNotPopup{"object not referring to a popup annotation"};

// One of the 28 annotation kinds: its Subtype, whether it has a markup part
// and its own keys in record order.
struct annotationKind {
  std::string_view subtype;
  bool markup;
  std::span<const std::string_view> keys;
  // The record's field name of each key where it differs ("T3DD" for "3DD").
  std::span<const std::string_view> fieldNames;
};
// The kind of a Subtype name (exact match), or nullptr.
const annotationKind* findAnnotationKind(std::string_view subtype);

struct PdfAnnotation final : PdfModel {
  PdfModel* context = nullptr;  // the kind record; null without Subtype
  core::PdfObject* Rect = nullptr;
  core::PdfObject* Contents = nullptr;
  core::PdfObject* P = nullptr;
  core::PdfObject* NM = nullptr;
  core::PdfObject* M = nullptr;
  core::PdfObject* F = nullptr;
  core::PdfObject* AP = nullptr;
  core::PdfObject* AS = nullptr;
  core::PdfObject* Border = nullptr;
  core::PdfObject* C = nullptr;
  core::PdfObject* StructParent = nullptr;
  core::PdfObject* OC = nullptr;
  core::PdfIndirectObject* container = nullptr;

  PdfModel* GetContext() const { return context; }
  void SetContext(PdfModel* record) { context = record; }
  core::PdfObject* GetContainingPdfObject() const override { return container; }
  // Empties the dictionary, sets Type Annot and the common entries that are
  // set; returns the container.
  core::PdfObject* ToPdfObject() override;
  // "<kind>: <dictionary>" after ToPdfObject; the kind "Widget annotation"
  // and the like, "none" without one.
  std::string String();
};

// The part that the 18 markup kinds share.
struct PdfAnnotationMarkup {
  core::PdfObject* T = nullptr;
  PdfAnnotationPopup* Popup = nullptr;
  core::PdfObject* CA = nullptr;
  core::PdfObject* RC = nullptr;
  core::PdfObject* CreationDate = nullptr;
  core::PdfObject* IRT = nullptr;
  core::PdfObject* Subj = nullptr;
  core::PdfObject* RT = nullptr;
  core::PdfObject* IT = nullptr;
  core::PdfObject* ExData = nullptr;

  // Sets T, Popup (the popup's written object), CA, RC, CreationDate, IRT,
  // Subj, RT, IT and ExData when set.
  void appendToPdfDictionary(core::PdfObjectDictionary* dict) const;
};

// The record of one kind: its annotation, its markup part (markup kinds
// only) and its own keys' values as written (null when absent).
struct PdfAnnotationRecord : PdfModel {
  PdfAnnotation* annotation = nullptr;
  const annotationKind* kind = nullptr;
  std::unique_ptr<PdfAnnotationMarkup> markup;
  std::vector<core::PdfObject*> fields;  // one per kind->keys entry

  // The value of an own key (by key, "3DD", or by field name, "T3DD").
  core::PdfObject* Get(std::string_view name) const;
  // Sets an own key's value; false when the kind has no such key.
  bool Set(std::string_view name, core::PdfObject* value);
  core::PdfObject* GetContainingPdfObject() const override { return annotation->container; }
  // The common writer, the markup part (when the record has one), Subtype
  // and the own keys that are set, in table order; returns the container.
  core::PdfObject* ToPdfObject() override;
  virtual ~PdfAnnotationRecord() = default;

 protected:
  // The value written for own key i.
  virtual core::PdfObject* ownValue(std::size_t i);
};

struct PdfAnnotationPopup final : PdfAnnotationRecord {};

struct PdfAnnotationWidget final : PdfAnnotationRecord {
  PdfField* ownerField = nullptr;
  bool writing = false;

  // The common writer; then, unless already writing, Subtype, H, MK, A, AA,
  // BS, a merged field's own keys and Parent (never the widget itself).
  core::PdfObject* ToPdfObject() override;
};

struct PdfAnnotationLink final : PdfAnnotationRecord {
  PdfAction* action = nullptr;  // no reader sets it
  PdfReader* reader = nullptr;  // no reader sets it

 protected:
  core::PdfObject* ownValue(std::size_t i) override;
};

}  // namespace paglex::model
