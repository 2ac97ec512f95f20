// Structure loading: the catalog, the root Pages node and the page-tree
// walk. The walk keeps its own stack, so a tree of any depth or width costs
// no native stack; a bad node or kid costs only its own subtree.
#include "common/limits.h"
#include "paglex/core/arena.h"
#include "paglex/core/parser.h"
#include "paglex/model/reader.h"

namespace paglex::model {

using core::As;
using core::PdfIndirectObject;
using core::PdfObject;
using core::PdfObjectArray;
using core::PdfObjectDictionary;

namespace {

std::string nodeLabel(const PdfIndirectObject* node) {
  return "page tree node " + std::to_string(node->ObjectNumber()) + " " + std::to_string(node->GenerationNumber());
}

}  // namespace

common::Status PdfReader::loadStructure() {
  if (locked()) return errNeedDecrypt;
  PdfObjectDictionary* trailer = parser->GetTrailer();
  if (trailer == nullptr) return errMissingTrailer;

  // Root and Pages must be references as written.
  PdfObject* root = trailer->Get("Root");
  auto* rootReference = As<core::PdfObjectReference>(root);
  if (rootReference == nullptr) return common::Error(FormatMessage(kInvalidRoot, trailer->String()));
  PdfObject* found = TRY(parser->LookupByReference(*rootReference));
  auto* catalogObject = As<PdfIndirectObject>(found);
  if (catalogObject == nullptr) return errMissingCatalog;
  auto* catalogDict = As<PdfObjectDictionary>(catalogObject->Content());
  if (catalogDict == nullptr) return errInvalidCatalog;

  auto* pagesReference = As<core::PdfObjectReference>(catalogDict->Get("Pages"));
  if (pagesReference == nullptr) return errPagesNotReference;
  found = TRY(parser->LookupByReference(*pagesReference));
  auto* pagesObject = As<PdfIndirectObject>(found);
  if (pagesObject == nullptr) return errPagesInvalid;
  auto* pages = As<PdfObjectDictionary>(pagesObject->Content());
  if (pages == nullptr) return errPagesInvalid;

  // A bad Count is only recorded: the count comes from the walk.
  declaredPageCount.reset();
  if (auto* count = core::GetInt(pages->Get("Count"))) {
    declaredPageCount = count->Value();
  } else {
    drop("Pages Count", common::Error(errPagesCountInvalid));
  }
  if (core::GetName(pages->Get("Type")) == nullptr) pages->Set("Type", parser->Arena().MakeName("Pages"));
  rotate.reset();
  if (auto* r = core::GetInt(pages->Get("Rotate"))) rotate = r->Value();

  rootRef = root;
  catalog = catalogDict;
  pagesDict = pages;
  pagesContainer = pagesObject;
  pageContainers.clear();
  pageList.clear();
  buildPageList(pagesObject);

  // What text extraction never reads cannot fail the open.
  if (auto outlines = loadOutlines(); outlines.ok()) {
    outlineTree = *outlines;
  } else {
    drop("Outlines", outlines.error());
  }
  if (auto form = loadForms(); form.ok()) {
    acroForm = *form;
  } else {
    drop("AcroForm", form.error());
  }
  if (auto store = loadDSS(); store.ok()) {
    dss = *store;
  } else {
    drop("DSS", store.error());
  }
  // The walks of the open are over: what they visited (as large as the
  // document's object graph) is not kept for the document's life.
  core::PdfVisitedSet().swap(traversed);
  return common::Ok();
}

void PdfReader::buildPageList(PdfIndirectObject* root) {
  struct frame {
    PdfIndirectObject* node;
    PdfObjectArray* kids;
    std::size_t next;
  };
  core::PdfVisitedSet visited;
  std::vector<frame> stack;

  auto enter = [&](PdfIndirectObject* node, PdfIndirectObject* parent) {
    if (static_cast<int>(stack.size()) >= common::limits::kMaxPageTreeDepth) {
      drop(nodeLabel(node), common::Error(errPageTreeTooDeep));
      return;
    }
    auto kids = visitNode(node, parent, visited);
    if (!kids.ok()) {
      drop(nodeLabel(node), kids.error());
    } else if (*kids != nullptr) {
      stack.push_back(frame{node, *kids, 0});
    }
  };

  enter(root, nullptr);
  while (!stack.empty()) {
    if (pageContainers.size() >= common::limits::kMaxPdfPages) {
      drop("pages past " + std::to_string(common::limits::kMaxPdfPages), common::Error(errTooManyPages));
      return;
    }
    frame& top = stack.back();
    if (top.next >= top.kids->Len()) {
      stack.pop_back();
      continue;
    }
    const std::size_t i = top.next++;
    PdfIndirectObject* node = top.node;
    auto* kid = As<PdfIndirectObject>(core::ResolveReference(top.kids->Get(i)));
    if (kid == nullptr) {
      drop("Kids element " + std::to_string(i) + " of " + nodeLabel(node), common::Error(errPageNotIndirect));
      continue;
    }
    top.kids->Set(i, kid);
    enter(kid, node);  // may grow the stack: `top` is not used after this
  }
}

common::Result<PdfObjectArray*> PdfReader::visitNode(PdfIndirectObject* node, PdfIndirectObject* parent,
                                                     core::PdfVisitedSet& visited) {
  // A node met again (a cycle, a kid listed twice) yields nothing.
  if (!visited.insert(node).second) return static_cast<PdfObjectArray*>(nullptr);
  auto* dict = As<PdfObjectDictionary>(node->Content());
  if (dict == nullptr) return errNodeNotDict;

  std::string_view type;
  if (auto* name = core::GetName(dict->Get("Type"))) {
    type = name->Text();
  } else if (dict->Get("Kids") != nullptr) {
    dict->Set("Type", parser->Arena().MakeName("Pages"));
    type = "Pages";
  } else {
    return errNodeMissingType;
  }

  if (type == "Page") {
    addPage(node, dict, parent);
    return static_cast<PdfObjectArray*>(nullptr);
  }
  if (type != "Pages") return errNonPageNode;

  if (parent != nullptr) dict->Set("Parent", parent);
  if (!lazy) {
    // A failed deep resolution ends only that walk: what it did not reach
    // stays as written.
    if (auto st = traverseObjectData(node); !st.ok()) drop("deep resolution of " + nodeLabel(node), st.error());
  }
  PdfObject* kids = TRY(parser->Resolve(dict->Get("Kids")));
  if (auto* arr = As<PdfObjectArray>(kids)) return arr;
  if (auto* ind = As<PdfIndirectObject>(kids)) {
    if (auto* arr = As<PdfObjectArray>(ind->Content())) return arr;
    return errInvalidKidsIndirect;
  }
  return errInvalidKids;
}

void PdfReader::addPage(PdfIndirectObject* node, PdfObjectDictionary* dict, PdfIndirectObject* parent) {
  // A page that cannot be built keeps its place with its error.
  auto page = newPdfPageFromDict(dict, parent);
  if (page.ok()) (*page)->setContainer(node);
  if (parent != nullptr) dict->Set("Parent", parent);
  pageContainers.push_back(node);
  pageList.push_back(std::move(page));
}

}  // namespace paglex::model
