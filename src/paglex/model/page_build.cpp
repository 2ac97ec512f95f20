// Building a page from its dictionary. Only Resources is inherited here;
// the media box is inherited on request (PdfPage::GetMediaBox).
#include "paglex/core/arena.h"
#include "paglex/core/parser.h"
#include "paglex/model/reader.h"

namespace paglex::model {

using core::As;
using core::PdfObject;
using core::PdfObjectDictionary;

namespace {

// A box entry: traced, an array of four numbers.
common::Result<PdfRectangle> readBox(PdfObject* entry, const common::ErrorId& notArray) {
  // The caller passes the error for a non-array entry, so the message names the box; errors from
  // NewPdfRectangle pass through unchanged.
  core::PdfObjectArray* arr = core::GetArray(entry);
  if (arr == nullptr) return notArray;
  return NewPdfRectangle(arr->Elements());
}

inline const common::ErrorId errMediaBoxNotArray{"page MediaBox not an array"};
inline const common::ErrorId errCropBoxNotArray{"page CropBox not an array"};
inline const common::ErrorId errBleedBoxNotArray{"page BleedBox not an array"};
inline const common::ErrorId errTrimBoxNotArray{"page TrimBox not an array"};
inline const common::ErrorId errArtBoxNotArray{"page ArtBox not an array"};

}  // namespace

// Bad entries fall into two classes. A wrong Type, Resources or MediaBox returns an error, which
// addPage stores in the page's slot; a bad LastModified, Rotate or other box is recorded through
// drop and its field stays unset.
common::Result<std::unique_ptr<PdfPage>> PdfReader::newPdfPageFromDict(PdfObjectDictionary* dict,
                                                                       core::PdfIndirectObject* walkParent) {
  auto* typeName = core::GetName(dict->Get("Type"));
  if (typeName == nullptr) return errPageTypeMissing;
  if (typeName->Text() != "Page") return errPageTypeNotPage;

  // addPage appends to pageList only after this method returns, so size() + 1 is this page's
  // number: with 4 slots filled, failed pages included, the label reads "page 5 CropBox".
  auto label = [this](const char* key) { return "page " + std::to_string(pageList.size() + 1) + " " + key; };
  // NewPdfPage supplies empty, non-null Resources and a placeholder dictionary and container. The
  // dictionary is replaced here, the container later by setContainer, which puts pageDict into the
  // node.
  std::unique_ptr<PdfPage> page = NewPdfPage(parser->Arena());
  page->pageDict = dict;
  // Read before addPage overwrites the Parent entry with the walk's node, so inheritance follows
  // the file's own Parent when there is one.
  page->Parent = dict->Get("Parent");
  // Without Parent the page inherits through the node the walk came through.
  if (page->Parent == nullptr) page->Parent = walkParent;

  if (PdfObject* lm = dict->Get("LastModified")) {
    if (auto* s = core::GetString(lm)) {
      if (auto date = NewPdfDate(s->Str()); date.ok()) {
        page->LastModified = *date;
      } else {
        drop(label("LastModified"), date.error());
      }
    } else {
      drop(label("LastModified"), common::Error(errLastModifiedNotString));
    }
  }

  PdfObject* res = dict->Get("Resources");
  // A null object counts as absent, so such a page inherits instead of failing.
  if (res != nullptr && !core::IsNullObject(res)) {
    PdfObjectDictionary* resDict = core::GetDict(res);
    if (resDict == nullptr) return common::Error(FormatMessage(kInvalidResourceDictionary, core::TypeName(res)));
    page->Resources = NewPdfPageResourcesFromDict(resDict);
  } else {
    // Needs page->Parent set above. A nullptr result keeps the empty resources, so the field is
    // never null.
    auto inherited = TRY(page->getParentResources());
    if (inherited != nullptr) page->Resources = std::move(inherited);
  }

  // An absent MediaBox is no error here, as GetMediaBox searches the ancestors later.
  if (PdfObject* box = dict->Get("MediaBox")) page->MediaBox = TRY(readBox(box, errMediaBoxNotArray));
  struct optionalBox {
    const char* key;
    const common::ErrorId& notArray;
    // Refers to the page's own field, so the loop below fills the page directly.
    std::optional<PdfRectangle>& field;
  };
  const optionalBox boxes[] = {{"CropBox", errCropBoxNotArray, page->CropBox},
                               {"BleedBox", errBleedBoxNotArray, page->BleedBox},
                               {"TrimBox", errTrimBoxNotArray, page->TrimBox},
                               {"ArtBox", errArtBoxNotArray, page->ArtBox}};
  for (const optionalBox& b : boxes) {
    PdfObject* box = dict->Get(b.key);
    if (box == nullptr) continue;
    if (auto rect = readBox(box, b.notArray); rect.ok()) {
      b.field = *rect;
    } else {
      drop(label(b.key), rect.error());
    }
  }

  page->BoxColorInfo = dict->Get("BoxColorInfo");
  page->Contents = dict->Get("Contents");
  if (PdfObject* rot = dict->Get("Rotate")) {
    // Traced first because the value may be a reference.
    if (auto v = core::GetNumberAsInt64(core::TraceToDirectObject(rot)); v.ok()) {
      page->Rotate = *v;
    } else {
      drop(label("Rotate"), common::Error(errInvalidRotate));
    }
  }
  // The entries from here on are stored without a type check, so none of them can fail the page.
  page->Group = dict->Get("Group");
  page->Thumb = dict->Get("Thumb");
  page->B = dict->Get("B");
  page->Dur = dict->Get("Dur");
  page->Trans = dict->Get("Trans");
  page->AA = dict->Get("AA");
  page->Metadata = dict->Get("Metadata");
  page->PieceInfo = dict->Get("PieceInfo");
  page->StructParents = dict->Get("StructParents");
  page->ID = dict->Get("ID");
  page->PZ = dict->Get("PZ");
  page->SeparationInfo = dict->Get("SeparationInfo");
  page->Tabs = dict->Get("Tabs");
  page->TemplateInstantiated = dict->Get("TemplateInstantiated");
  page->PresSteps = dict->Get("PresSteps");
  page->UserUnit = dict->Get("UserUnit");
  page->VP = dict->Get("VP");
  page->Annots = dict->Get("Annots");
  page->reader = this;
  return page;
}

}  // namespace paglex::model
