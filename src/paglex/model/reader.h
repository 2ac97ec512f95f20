// PdfReader: opens one PDF document over its parser, walks the page tree
// once and builds every page, then hands pages out by their 1-based number.
// The reader owns every record it builds; records point at each other and at
// the document's objects (which live in the parser's arena) with plain
// pointers, valid as long as the reader.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/result.h"
#include "paglex/core/access.h"
#include "paglex/model/errors.h"
#include "paglex/model/page.h"

namespace paglex::core {
class ByteSource;
class PdfArena;
class PdfIndirectObject;
class PdfObject;
class PdfObjectDictionary;
class PdfParser;
}  // namespace paglex::core

namespace paglex::model {

// Records loaded at open that text extraction never reads.
struct PdfOutlineTreeNode;
struct PdfOutlineItem;
struct PdfAcroForm;
struct PdfAnnotation;
struct PdfAnnotationMarkup;
struct PdfField;
struct PdfFieldSignature;
struct DSS;

// A model record that knows the PDF object it was read from.
class PdfModel {
 public:
  virtual core::PdfObject* GetContainingPdfObject() const = 0;
  // Writes the record into its object and returns that object (writing
  // side only: no reading path calls it).
  virtual core::PdfObject* ToPdfObject() = 0;

 protected:
  ~PdfModel() = default;
};

// The reader's identity maps between model records and the objects they
// were built from.
class modelManager {
 public:
  void Register(const PdfModel* record, core::PdfObject* object) {
    primitives[record] = object;
    models[object] = record;
  }
  const PdfModel* GetModelFromPrimitive(const core::PdfObject* object) const {
    auto it = models.find(object);
    return it != models.end() ? it->second : nullptr;
  }

 private:
  std::unordered_map<const PdfModel*, core::PdfObject*> primitives;
  std::unordered_map<const core::PdfObject*, const PdfModel*> models;
};

struct ReaderOpts {
  std::string Password;
  bool LazyLoad = true;
};
// Empty password, lazy loading on.
ReaderOpts NewReaderOpts();

// A structure the open left out, and the text of the error that made it.
struct DroppedStructure {
  std::string what;
  std::string error;
};

// A page of PageList: the page, or the error that kept it from being built.
using PdfPageEntry = common::Result<std::unique_ptr<PdfPage>>;

// "r" followed by 48 lower-case hex digits: the time in nanoseconds since
// 1970 (8 bytes, most significant first) and 16 random bytes.
common::Result<std::string> makeUniqueID(std::string_view prefix);

class PdfReader {
 public:
  // Empty password, lazy loading off, no decryption try: an unencrypted file
  // comes back loaded, an encrypted one locked until Decrypt.
  static common::Result<std::unique_ptr<PdfReader>> NewPdfReader(core::ByteSource* source);
  // Null options mean NewReaderOpts(). With tryDecrypt, an encrypted file is
  // decrypted with the options' password.
  static common::Result<std::unique_ptr<PdfReader>> newPdfReaderFromSeeker(core::ByteSource* source,
                                                                            const ReaderOpts* opts, bool tryDecrypt);

  PdfReader(const PdfReader&) = delete;
  PdfReader& operator=(const PdfReader&) = delete;
  ~PdfReader();

  common::Result<bool> IsEncrypted();
  // Authenticates with the password (else the empty one) and loads the
  // structure; false without error for a refused password.
  common::Result<bool> Decrypt(std::string_view password);
  common::Result<std::int64_t> GetNumPages() const;
  // The page built at open, or the error that kept it from being built.
  common::Result<PdfPage*> GetPage(std::int64_t number) const;

  // What the open left out, in the order met (also sent to the debug sink).
  const std::vector<DroppedStructure>& Dropped() const { return dropped; }

  core::PdfParser& Parser() { return *parser; }
  core::PdfObject* RootRef() const { return rootRef; }
  core::PdfObjectDictionary* Catalog() const { return catalog; }
  core::PdfIndirectObject* PagesContainer() const { return pagesContainer; }
  core::PdfObjectDictionary* PagesDict() const { return pagesDict; }
  const std::vector<core::PdfIndirectObject*>& PageContainers() const { return pageContainers; }
  const std::vector<PdfPageEntry>& PageList() const { return pageList; }
  // The root node's Count when it is an integer (never used as the count).
  std::optional<std::int64_t> DeclaredPageCount() const { return declaredPageCount; }
  // The root node's Rotate when it is an integer (not applied to pages).
  std::optional<std::int64_t> Rotate() const { return rotate; }
  PdfOutlineTreeNode* OutlineTree() const { return outlineTree; }
  PdfAcroForm* AcroForm() const { return acroForm; }
  DSS* GetDSS() const { return dss; }
  bool IsLazy() const { return lazy; }
  const std::string& UniqueID() const { return uniqueID; }
  modelManager& Manager() { return manager; }

  // Builds one page from a page dictionary, as the walk does; `walkParent`
  // (the node the walk came through) stands in for a missing Parent. Bad
  // LastModified, CropBox, BleedBox, TrimBox, ArtBox or Rotate entries are
  // left out and recorded in Dropped().
  common::Result<std::unique_ptr<PdfPage>> newPdfPageFromDict(core::PdfObjectDictionary* dict,
                                                              core::PdfIndirectObject* walkParent = nullptr);
  // Reads (once per dictionary) the annotation held by `container`: null
  // without error for an unknown Subtype. `depth` counts nested popup reads.
  common::Result<PdfAnnotation*> newPdfAnnotationFromIndirectObject(core::PdfIndirectObject* container,
                                                                    int depth = 0);
  common::Result<std::unique_ptr<PdfAnnotationMarkup>> newPdfAnnotationMarkupFromDict(core::PdfObjectDictionary* dict,
                                                                                      int depth = 0);
  // Deep resolution with the reader's one traversed set (shared by the
  // walks of one open and emptied when the open ends).
  common::Status traverseObjectData(core::PdfObject* obj);

 private:
  PdfReader(core::ByteSource* source, bool isLazy);

  bool locked() const;
  common::Status loadStructure();
  // Walks the tree below `root` depth first with an explicit stack; a bad
  // node or kid costs only its subtree (recorded in Dropped()).
  void buildPageList(core::PdfIndirectObject* root);
  // The node's checks: a Page leaf is added; a Pages node's Kids array is
  // returned (nullptr for a leaf or an already visited node).
  common::Result<core::PdfObjectArray*> visitNode(core::PdfIndirectObject* node, core::PdfIndirectObject* parent,
                                                  core::PdfVisitedSet& visited);
  void addPage(core::PdfIndirectObject* node, core::PdfObjectDictionary* dict, core::PdfIndirectObject* parent);
  void drop(std::string what, const common::Error& err);

  // Loaded at open, not read by text extraction.
  common::Result<PdfOutlineTreeNode*> loadOutlines();
  common::Result<PdfAcroForm*> loadForms();
  common::Result<DSS*> loadDSS();
  // The outline walk from `top` (an indirect object holding a dictionary):
  // only an error of `top` itself is returned; below it a bad First or Next
  // target cuts the tree there (recorded in Dropped()).
  common::Result<PdfOutlineTreeNode*> buildOutlineTree(core::PdfObject* top);
  common::Result<PdfOutlineTreeNode*> readOutlineNode(core::PdfObject* obj, PdfOutlineTreeNode* parent,
                                                      PdfOutlineTreeNode* previous, core::PdfVisitedSet& visited);
  common::Result<PdfOutlineItem*> newPdfOutlineItemFromIndirectObject(core::PdfIndirectObject* container);

  // The form and its field trees; `walk` counts records and holds the
  // ancestors of the field being read.
  struct fieldWalk;
  common::Result<PdfAcroForm*> newPdfAcroFormFromDict(core::PdfIndirectObject* container,
                                                      core::PdfObjectDictionary* dict);
  common::Result<PdfField*> newPdfFieldFromIndirectObject(core::PdfIndirectObject* container, PdfField* parent,
                                                          fieldWalk& walk);
  common::Result<std::unique_ptr<PdfFieldSignature>> newPdfFieldSignatureFromDict(core::PdfObjectDictionary* dict);

  // Keeps a record for the reader's lifetime.
  template <class T>
  T* keep(std::unique_ptr<T> record) {
    T* raw = record.get();
    records.push_back(std::shared_ptr<void>(std::move(record)));
    return raw;
  }

  std::unique_ptr<core::PdfParser> parser;
  core::PdfObject* rootRef = nullptr;
  core::PdfIndirectObject* pagesContainer = nullptr;
  core::PdfObjectDictionary* pagesDict = nullptr;
  std::vector<core::PdfIndirectObject*> pageContainers;
  std::vector<PdfPageEntry> pageList;
  std::optional<std::int64_t> declaredPageCount;
  core::PdfObjectDictionary* catalog = nullptr;
  PdfOutlineTreeNode* outlineTree = nullptr;
  PdfAcroForm* acroForm = nullptr;
  DSS* dss = nullptr;
  std::optional<std::int64_t> rotate;
  modelManager manager;
  bool lazy;
  core::PdfVisitedSet traversed;
  core::ByteSource* source;
  std::string uniqueID;
  std::vector<DroppedStructure> dropped;
  std::vector<std::shared_ptr<void>> records;
};

}  // namespace paglex::model
