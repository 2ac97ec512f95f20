// A resource dictionary's entries kept as written, with the lookups content
// interpretation needs (fonts and XObjects by name), and form XObjects.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "common/result.h"

namespace paglex::core {
class PdfArena;
class PdfObject;
class PdfObjectDictionary;
class PdfObjectStream;
class StreamEncoder;
}  // namespace paglex::core

namespace paglex::model {

enum XObjectType : int {
  XObjectTypeUndefined = 0,  // no stream, or a Subtype not listed here
  XObjectTypeImage = 1,
  XObjectTypeForm = 2,
  XObjectTypePS = 3,
};

struct XObjectForm;
struct PdfPageResourcesColorspaces;
class PdfColorspace;

class PdfPageResources {
 public:
  // Entries as written; nullptr when absent.
  core::PdfObject* ExtGState = nullptr;
  core::PdfObject* ColorSpace = nullptr;
  core::PdfObject* Pattern = nullptr;
  core::PdfObject* Shading = nullptr;
  core::PdfObject* XObject = nullptr;
  core::PdfObject* Font = nullptr;
  core::PdfObject* ProcSet = nullptr;
  core::PdfObject* Properties = nullptr;

  explicit PdfPageResources(core::PdfArena* arena) : arena_(arena) {}

  // The resources' own dictionary (empty; only writers fill it), made on
  // first request.
  core::PdfObjectDictionary* GetContainingPdfObject();

  // Writing side only: fills the own dictionary with the entries that are
  // set (ColorSpace first rebuilt from the parsed spaces, when parsed) and
  // returns it.
  core::PdfObjectDictionary* ToPdfObject();

  // The font object under the name as written in the Font dictionary
  // (traced), or nullptr when there is none.
  core::PdfObject* GetFontByName(std::string_view name) const;
  // The XObject stream under the name and its kind; (nullptr, undefined)
  // for every defect. Never fails.
  std::pair<core::PdfObjectStream*, XObjectType> GetXObjectByName(std::string_view name) const;
  // The form under the name; nullptr without error when there is no usable
  // stream, "not a form" for an image or PostScript XObject.
  common::Result<std::unique_ptr<XObjectForm>> GetXObjectFormByName(std::string_view name) const;

  // The ColorSpace entries, parsed on first request and kept (a failure
  // too); nullptr without error when there is no ColorSpace entry.
  common::Result<const PdfPageResourcesColorspaces*> GetColorspaces();
  // The space under the name; nullptr when it is absent or could not be built.
  std::shared_ptr<PdfColorspace> GetColorspaceByName(std::string_view name);

 private:
  core::PdfArena* arena_;
  core::PdfObjectDictionary* dict = nullptr;  // the resources' own dictionary
  std::shared_ptr<const PdfPageResourcesColorspaces> colorspaces;
  std::shared_ptr<const common::Error> colorspacesError;  // the kept failure
};

// A record with no entries.
std::unique_ptr<PdfPageResources> NewPdfPageResources(core::PdfArena* arena);
// Never fails: the eight entries as written, except a ColorSpace tracing to
// null (left out) and a Font reference (resolved once).
std::unique_ptr<PdfPageResources> NewPdfPageResourcesFromDict(core::PdfObjectDictionary* dict);

// A form XObject: entries as written (nullptr when absent).
struct XObjectForm {
  std::unique_ptr<core::StreamEncoder> Filter;
  core::PdfObject* FormType = nullptr;
  core::PdfObject* BBox = nullptr;
  core::PdfObject* Matrix = nullptr;
  std::unique_ptr<PdfPageResources> Resources;  // nullptr when the form has none
  core::PdfObject* Group = nullptr;
  core::PdfObject* Ref = nullptr;
  core::PdfObject* MetaData = nullptr;
  core::PdfObject* PieceInfo = nullptr;
  core::PdfObject* LastModified = nullptr;
  core::PdfObject* StructParent = nullptr;
  core::PdfObject* StructParents = nullptr;
  core::PdfObject* OPI = nullptr;
  core::PdfObject* OC = nullptr;
  core::PdfObject* Name = nullptr;
  std::string Stream;  // the raw, still encoded data
  core::PdfObjectStream* container = nullptr;

  ~XObjectForm();
  // The decoded content.
  common::Result<std::string> GetContentStream() const;
};

common::Result<std::unique_ptr<XObjectForm>> NewXObjectFormFromStream(core::PdfObjectStream* stream);

}  // namespace paglex::model
