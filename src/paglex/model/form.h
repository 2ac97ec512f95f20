// The interactive form read at open: the AcroForm dictionary, its field
// trees, the widgets of fields and the signatures of signature fields.
// Reading changes no PDF object (the form's and fields' dictionaries may be
// shared with what the text road reads).
#pragma once

#include <memory>
#include <vector>

#include "paglex/model/reader.h"

namespace paglex::core {
class PdfObjectArray;
class PdfObjectBool;
class PdfObjectInteger;
class PdfObjectName;
class PdfObjectString;
}  // namespace paglex::core

namespace paglex::model {

class PdfPageResources;
struct PdfAnnotationWidget;
struct PdfSignature;

inline constexpr const char* kInvalidAcroFormEntry = "invalid acroform entry %s";
inline constexpr const char* kFieldsNotArray = "fields not an array (%s)";
inline const common::ErrorId errFieldNotIndirect{"field not in an indirect object"};
inline const common::ErrorId errFieldNotDict{"PdfField indirect object not containing a dictionary"};
inline const common::ErrorId errUnsupportedFieldType{"unsupported field type"};
inline const common::ErrorId errInvalidWidget{"invalid widget annotation"};
inline const common::ErrorId errKidNotIndirect{"not an indirect object (form field)"};
inline const common::ErrorId errFormTooLarge{"form field tree too large"};

struct PdfField final : PdfModel {
  PdfModel* context = nullptr;  // the typed record; null without a type
  core::PdfIndirectObject* container = nullptr;
  PdfField* Parent = nullptr;
  std::vector<PdfAnnotationWidget*> Annotations;
  std::vector<PdfField*> Kids;
  core::PdfObjectName* FT = nullptr;
  core::PdfObjectString* T = nullptr;
  core::PdfObjectString* TU = nullptr;
  core::PdfObjectString* TM = nullptr;
  core::PdfObjectInteger* Ff = nullptr;
  core::PdfObject* V = nullptr;
  core::PdfObject* DV = nullptr;
  core::PdfObject* AA = nullptr;

  PdfModel* GetContext() const { return context; }
  void SetContext(PdfModel* record) { context = record; }
  core::PdfObject* GetContainingPdfObject() const override { return container; }
  // The plain field writer: into the field's own dictionary, removing
  // nothing, Kids (child fields, then widgets with a dictionary of their
  // own), Parent, FT, T, TU, TM, Ff, V, DV and AA; returns the container.
  core::PdfObject* ToPdfObject() override;
  // "<kind>: <dictionary>" after ToPdfObject; the kind "Text field" and
  // the like, "none" without one.
  std::string String();
};

struct PdfFieldButton final : PdfModel {
  PdfField* field = nullptr;
  core::PdfObjectArray* Opt = nullptr;
  core::PdfObject* GetContainingPdfObject() const override { return field->container; }
  // The plain field writer, then FT and the kind's own entries when set.
  core::PdfObject* ToPdfObject() override;
};

struct PdfFieldText final : PdfModel {
  PdfField* field = nullptr;
  core::PdfObjectString* DA = nullptr;
  core::PdfObjectInteger* Q = nullptr;
  core::PdfObjectString* DS = nullptr;
  core::PdfObject* RV = nullptr;
  core::PdfObjectInteger* MaxLen = nullptr;
  core::PdfObject* GetContainingPdfObject() const override { return field->container; }
  // The plain field writer, then FT and the kind's own entries when set.
  core::PdfObject* ToPdfObject() override;
};

struct PdfFieldChoice final : PdfModel {
  PdfField* field = nullptr;
  core::PdfObjectArray* Opt = nullptr;
  core::PdfObjectInteger* TI = nullptr;
  core::PdfObjectArray* I = nullptr;
  core::PdfObject* GetContainingPdfObject() const override { return field->container; }
  // The plain field writer, then FT and the kind's own entries when set.
  core::PdfObject* ToPdfObject() override;
};

struct PdfFieldSignature final : PdfModel {
  PdfField* field = nullptr;
  PdfAnnotationWidget* widget = nullptr;  // never set by reading
  PdfSignature* V = nullptr;
  core::PdfIndirectObject* Lock = nullptr;
  core::PdfIndirectObject* SV = nullptr;
  core::PdfObject* GetContainingPdfObject() const override { return field->container; }
  // The plain field writer, then FT and the kind's own entries when set.
  core::PdfObject* ToPdfObject() override;
};

struct PdfAcroForm final : PdfModel {
  std::vector<PdfField*> Fields;
  core::PdfObjectBool* NeedAppearances = nullptr;
  core::PdfObjectInteger* SigFlags = nullptr;
  core::PdfObjectArray* CO = nullptr;
  PdfPageResources* DR = nullptr;
  core::PdfObjectString* DA = nullptr;
  core::PdfObjectInteger* Q = nullptr;
  core::PdfObject* XFA = nullptr;
  // The file's indirect object when the catalog referred to one, else a new
  // one; its content is left as read.
  core::PdfIndirectObject* container = nullptr;

  core::PdfObject* GetContainingPdfObject() const override { return container; }
  // Puts a new dictionary into the container and writes Fields (always,
  // each top-level field by its typed writer), NeedAppearances, SigFlags, CO,
  // DR, DA, Q and XFA when set; returns the container.
  core::PdfObject* ToPdfObject() override;
};

// True when one of the dictionary's keys marks a field (FT, Kids, T, TU,
// TM, Ff, V, DV, AA, DA, Q, DS, RV).
bool hasFieldKey(const core::PdfObjectDictionary* dict);
std::unique_ptr<PdfFieldButton> newPdfFieldButtonFromDict(core::PdfObjectDictionary* dict);
std::unique_ptr<PdfFieldText> newPdfFieldTextFromDict(core::PdfObjectDictionary* dict);
std::unique_ptr<PdfFieldChoice> newPdfFieldChoiceFromDict(core::PdfObjectDictionary* dict);

}  // namespace paglex::model
