// One page of an opened document: its own boxes and entries as read, its
// resources (own or inherited), its content streams, and the media box
// inherited on request.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/result.h"
#include "paglex/model/date_action.h"
#include "paglex/model/rectangle.h"
#include "paglex/model/resources.h"

namespace paglex::core {
class PdfIndirectObject;
class PdfObject;
class PdfObjectDictionary;
}  // namespace paglex::core

namespace paglex::model {

class PdfReader;

class PdfPage {
 public:
  // Entries as written (nullptr when absent); boxes and Rotate as read.
  core::PdfObject* Parent = nullptr;
  std::optional<PdfDate> LastModified;
  std::unique_ptr<PdfPageResources> Resources;  // never null after reading
  std::optional<PdfRectangle> CropBox;
  std::optional<PdfRectangle> MediaBox;
  std::optional<PdfRectangle> BleedBox;
  std::optional<PdfRectangle> TrimBox;
  std::optional<PdfRectangle> ArtBox;
  core::PdfObject* BoxColorInfo = nullptr;
  core::PdfObject* Contents = nullptr;
  std::optional<std::int64_t> Rotate;
  core::PdfObject* Group = nullptr;
  core::PdfObject* Thumb = nullptr;
  core::PdfObject* B = nullptr;
  core::PdfObject* Dur = nullptr;
  core::PdfObject* Trans = nullptr;
  core::PdfObject* AA = nullptr;
  core::PdfObject* Metadata = nullptr;
  core::PdfObject* PieceInfo = nullptr;
  core::PdfObject* StructParents = nullptr;
  core::PdfObject* ID = nullptr;
  core::PdfObject* PZ = nullptr;
  core::PdfObject* SeparationInfo = nullptr;
  core::PdfObject* Tabs = nullptr;
  core::PdfObject* TemplateInstantiated = nullptr;
  core::PdfObject* PresSteps = nullptr;
  core::PdfObject* UserUnit = nullptr;
  core::PdfObject* VP = nullptr;
  core::PdfObject* Annots = nullptr;

  // The indirect object holding the page dictionary.
  core::PdfIndirectObject* GetContainingPdfObject() const { return container; }
  core::PdfObjectDictionary* PageDict() const { return pageDict; }
  PdfReader* Reader() const { return reader; }

  // Writing side only. Empties the page dictionary and writes the record's
  // fields back into it in a fixed order (keys without a field are gone);
  // returns that dictionary.
  core::PdfObjectDictionary* GetPageDict();
  // GetPageDict, then the container.
  core::PdfIndirectObject* ToPdfObject();

  // The own MediaBox, else the nearest ancestor's (read afresh each call);
  // "media box not defined" when the Parent chain has none or loops.
  common::Result<PdfRectangle> GetMediaBox() const;
  // The Contents items: the elements of an array as written, else the
  // traced object alone; empty without Contents.
  std::vector<core::PdfObject*> GetContentStreamObjs() const;
  // One text per item; GetAllContentStreams joins them with one space.
  common::Result<std::vector<std::string>> GetContentStreams() const;
  common::Result<std::string> GetAllContentStreams() const;

  // The nearest ancestor's resources; nullptr (no error) when no ancestor
  // has a Resources entry or the Parent chain loops.
  common::Result<std::unique_ptr<PdfPageResources>> getParentResources() const;
  void setContainer(core::PdfIndirectObject* node);

 private:
  friend class PdfReader;
  friend std::unique_ptr<PdfPage> NewPdfPage(core::PdfArena& arena);

  core::PdfObjectDictionary* pageDict = nullptr;
  core::PdfIndirectObject* container = nullptr;
  PdfReader* reader = nullptr;
};

// A page with an empty dictionary, empty resources and its own container.
std::unique_ptr<PdfPage> NewPdfPage(core::PdfArena& arena);

// One Contents item as text: a string's bytes, a stream's decoded data; the
// null object (or a reference to a missing object) is the empty text;
// anything else fails with "invalid content stream object holder (", the
// item's kind as TypeName prints it ("integer", "dictionary") and ")".
common::Result<std::string> contentStreamText(core::PdfObject* item);

}  // namespace paglex::model
