// The outline writers. Writing a node writes the nodes its First and Next
// entries lead to; the walk keeps its own stack, so a long sibling chain or a
// deep tree costs no call depth.
#include <unordered_set>
#include <vector>

#include "paglex/core/arena.h"
#include "paglex/core/object.h"
#include "paglex/model/outline.h"

namespace paglex::model {

namespace {

core::PdfObject* containerOf(const PdfOutlineTreeNode* node) {
  return node != nullptr ? node->GetContainingPdfObject() : nullptr;
}

core::PdfObjectDictionary* dictOf(core::PdfIndirectObject* container) {
  return container != nullptr ? core::As<core::PdfObjectDictionary>(container->Content()) : nullptr;
}

// The node's own entries; the nodes it links to by First and Next are
// written by the caller's walk (what their writers return is their container).
void writeOwnEntries(PdfOutline& root) {
  core::PdfObjectDictionary* d = dictOf(root.container);
  if (d == nullptr) return;
  core::PdfArena& arena = *d->Arena();
  d->Set("Type", arena.MakeName("Outlines"));
  d->SetIfNotNil("First", containerOf(root.First));
  d->SetIfNotNil("Last", containerOf(root.Last));
  d->SetIfNotNil("Parent", containerOf(root.Parent));
  if (root.Count) d->Set("Count", arena.MakeInteger(*root.Count));
}

void writeOwnEntries(PdfOutlineItem& item) {
  core::PdfObjectDictionary* d = dictOf(item.container);
  if (d == nullptr) return;
  core::PdfArena& arena = *d->Arena();
  d->SetIfNotNil("Title", item.Title);
  d->SetIfNotNil("A", item.A);
  d->Remove("SE");
  d->SetIfNotNil("C", item.C);
  d->SetIfNotNil("Dest", item.Dest);
  d->SetIfNotNil("F", item.F);
  if (item.Count) d->Set("Count", arena.MakeInteger(*item.Count));
  d->SetIfNotNil("Next", containerOf(item.Next));
  d->SetIfNotNil("First", containerOf(item.First));
  d->SetIfNotNil("Prev", containerOf(item.Prev));
  d->SetIfNotNil("Last", containerOf(item.Last));
  d->SetIfNotNil("Parent", containerOf(item.Parent));
}

core::PdfObject* writeFrom(PdfOutlineTreeNode* start) {
  std::vector<PdfOutlineTreeNode*> pending{start};
  std::unordered_set<const PdfOutlineTreeNode*> written;
  while (!pending.empty()) {
    PdfOutlineTreeNode* node = pending.back();
    pending.pop_back();
    if (node == nullptr || !written.insert(node).second) continue;
    if (PdfOutlineItem* item = node->AsItem()) {
      writeOwnEntries(*item);
      pending.push_back(item->Next);
    } else if (PdfOutline* root = node->AsOutline()) {
      writeOwnEntries(*root);
    } else {
      continue;  // a node without context writes nothing
    }
    pending.push_back(node->First);
  }
  return containerOf(start);
}

}  // namespace

core::PdfObject* PdfOutlineTreeNode::ToPdfObject() {
  if (context == nullptr) return nullptr;
  return writeFrom(this);
}

core::PdfObject* PdfOutline::ToPdfObject() { return writeFrom(this); }
core::PdfObject* PdfOutlineItem::ToPdfObject() { return writeFrom(this); }

}  // namespace paglex::model
