// Outline loading. The walk keeps its own stack of sibling chains and
// follows an item's First chain before its Next entry, so every object
// enters the visited set in the same order as a depth-first recursion
// would put it there; a chain or a nesting of any length costs no native
// stack.
#include "paglex/model/outline.h"

#include "paglex/core/access.h"
#include "paglex/core/arena.h"
#include "paglex/core/parser.h"

namespace paglex::model {

using core::PdfIndirectObject;
using core::PdfObject;
using core::PdfObjectDictionary;

// context points back at the object itself, so the cast tells which kind of node this is; it gives
// null for the other kind and for a node without a context.
PdfOutlineItem* PdfOutlineTreeNode::AsItem() const { return dynamic_cast<PdfOutlineItem*>(context); }
PdfOutline* PdfOutlineTreeNode::AsOutline() const { return dynamic_cast<PdfOutline*>(context); }
PdfObject* PdfOutlineTreeNode::GetContainingPdfObject() const {
  return context != nullptr ? context->GetContainingPdfObject() : nullptr;
}
PdfObject* PdfOutline::GetContainingPdfObject() const { return container; }
PdfObject* PdfOutlineItem::GetContainingPdfObject() const { return container; }

namespace {

// Nodes get a fresh indirect object with an empty dictionary as their container, not the object
// they were read from.
PdfIndirectObject* newContainer(core::PdfArena& arena) { return arena.MakeIndirectObject(arena.MakeDict()); }

common::Result<std::unique_ptr<PdfOutline>> newPdfOutlineFromIndirectObject(PdfIndirectObject* container,
                                                                             core::PdfArena& arena) {
  auto* dict = core::As<PdfObjectDictionary>(container->Content());
  if (dict == nullptr) return errOutlineObjectNotDict;
  auto outline = std::make_unique<PdfOutline>();
  // The pointer to itself stays valid when the unique_ptr moves, because the heap object keeps its
  // address.
  outline->context = outline.get();
  outline->container = newContainer(arena);
  // Type is not examined.
  if (PdfObject* count = dict->Get("Count")) outline->Count = TRY(core::GetNumberAsInt64(count));
  return outline;
}

std::string nodeLabel(const PdfIndirectObject* node) {
  return "outline node " + std::to_string(node->ObjectNumber()) + " " + std::to_string(node->GenerationNumber());
}

}  // namespace

// Reads the item's own entries only; readOutlineNode sets Parent and Prev, and buildOutlineTree
// sets the links to children and the next sibling. The unique_ptr frees a half-read item on every
// failing return, so only a complete one reaches keep.
common::Result<PdfOutlineItem*> PdfReader::newPdfOutlineItemFromIndirectObject(PdfIndirectObject* container) {
  auto* dict = core::As<PdfObjectDictionary>(container->Content());
  if (dict == nullptr) return errOutlineObjectNotDict;
  auto item = std::make_unique<PdfOutlineItem>();
  item->context = item.get();
  item->container = newContainer(parser->Arena());

  PdfObject* title = dict->Get("Title");
  if (title == nullptr) return errOutlineMissingTitle;
  item->Title = core::GetString(title);
  if (item->Title == nullptr) return common::Error(FormatMessage(kOutlineTitleNotString, core::TypeName(title)));

  if (PdfObject* count = dict->Get("Count")) {
    auto* integer = core::As<core::PdfObjectInteger>(count);
    // A Count of another type rejects the item, whereas a missing one leaves the default.
    if (integer == nullptr) return common::Error(FormatMessage(kOutlineCountNotInteger, core::TypeName(count)));
    item->Count = integer->Value();
  }
  if (PdfObject* dest = dict->Get("Dest")) {
    item->Dest = core::ResolveReference(dest);
    // Unless loading is lazy, the objects behind the destination are traversed now, and a failure
    // there fails the item. The action below is treated the same way, while C and F are only
    // resolved.
    if (!lazy) TRY(traverseObjectData(item->Dest));
  }
  if (PdfObject* action = dict->Get("A")) {
    item->A = core::ResolveReference(action);
    if (!lazy) TRY(traverseObjectData(item->A));
  }
  if (PdfObject* c = dict->Get("C")) item->C = core::ResolveReference(c);
  if (PdfObject* f = dict->Get("F")) item->F = core::ResolveReference(f);
  return keep(std::move(item));
}

common::Result<PdfOutlineTreeNode*> PdfReader::readOutlineNode(PdfObject* obj, PdfOutlineTreeNode* parent,
                                                               PdfOutlineTreeNode* previous,
                                                               core::PdfVisitedSet& visited) {
  // Marked before any check, so an object that turns out to be unusable is not tried again from
  // another place.
  visited.insert(obj);
  auto* container = core::As<PdfIndirectObject>(obj);
  if (container == nullptr) return common::Error(FormatMessage(kOutlineNotIndirect, core::TypeName(obj)));
  auto* dict = core::As<PdfObjectDictionary>(container->Content());
  if (dict == nullptr) return errOutlineNotDictObject;
  // A Title entry alone separates an item from an outline root; Type plays no part. A nested
  // dictionary without a Title is therefore read as a root, which gets a parent but no Prev.
  if (dict->Get("Title") != nullptr) {
    PdfOutlineItem* item = TRY(newPdfOutlineItemFromIndirectObject(container));
    item->Parent = parent;
    item->Prev = previous;
    return static_cast<PdfOutlineTreeNode*>(item);
  }
  auto root = TRY(newPdfOutlineFromIndirectObject(container, parser->Arena()));
  root->Parent = parent;
  return static_cast<PdfOutlineTreeNode*>(keep(std::move(root)));
}

// Each stack entry is one chain of siblings. For a top node whose First is A, where A has child C
// and sibling B, the reading order is top, A, C, B. When a chain ends, its first and last nodes
// are stored in the parent.
common::Result<PdfOutlineTreeNode*> PdfReader::buildOutlineTree(PdfObject* top) {
  // One sibling chain being read: its parent, its ends so far, the file
  // object of its last node and whether that node's children are still due.
  struct chain {
    PdfOutlineTreeNode* parent;
    PdfOutlineTreeNode* first;
    PdfOutlineTreeNode* last;
    PdfIndirectObject* lastObject;
    bool childrenDue;
  };
  core::PdfVisitedSet visited;
  // The target of `key` in the node's dictionary when it is to be followed.
  auto target = [&](PdfIndirectObject* node, std::string_view key) -> PdfObject* {
    PdfObject* next = core::ResolveReference(core::As<PdfObjectDictionary>(node->Content())->Get(key));
    if (next == nullptr || next == node || visited.contains(next) || core::IsNullObject(next)) return nullptr;
    return next;
  };

  // An unreadable top node fails the load; failures further down only cost the branch concerned.
  PdfOutlineTreeNode* first = TRY(readOutlineNode(top, nullptr, nullptr, visited));
  std::vector<chain> stack;
  stack.push_back(chain{nullptr, first, first, core::As<PdfIndirectObject>(top), true});
  while (true) {
    chain& c = stack.back();
    PdfIndirectObject* nodeObject = c.lastObject;
    PdfOutlineTreeNode* node = c.last;
    if (c.childrenDue) {
      // Cleared before the push, because push_back may reallocate the stack and leave c dangling.
      // The continue below then fetches c again.
      c.childrenDue = false;
      if (PdfObject* child = target(nodeObject, "First")) {
        auto read = readOutlineNode(child, node, nullptr, visited);
        if (read.ok()) {
          stack.push_back(chain{node, *read, *read, core::As<PdfIndirectObject>(child), true});
        } else {
          // The node stays, without children, and the walk goes on to its siblings.
          drop(nodeLabel(nodeObject) + " First", read.error());
        }
      }
      continue;
    }
    // A root read inside the tree has no siblings.
    if (PdfOutlineItem* item = node->AsItem()) {
      if (PdfObject* sibling = target(nodeObject, "Next")) {
        auto read = readOutlineNode(sibling, c.parent, node, visited);
        if (read.ok()) {
          // The chain moves on to the sibling in place, so a long list of siblings doesn't deepen
          // the stack.
          item->Next = *read;
          c.last = *read;
          c.lastObject = core::As<PdfIndirectObject>(sibling);
          c.childrenDue = true;
          continue;
        }
        // The chain ends at the current node, and the siblings read so far are kept.
        drop(nodeLabel(nodeObject) + " Next", read.error());
      }
    }
    // Copied because c refers to the element that pop_back destroys.
    chain done = c;
    stack.pop_back();
    // Only the bottom chain has a null parent, and it returns here, so done.parent is not null
    // below.
    if (stack.empty()) return done.first;
    done.parent->First = done.first;
    done.parent->Last = done.last;
  }
}

// A missing or null entry, or a direct object that is no dictionary, counts as a document without
// outlines and gives a null pointer, not an error. An indirect object whose content is no
// dictionary does fail.
common::Result<PdfOutlineTreeNode*> PdfReader::loadOutlines() {
  if (locked()) return errNeedDecrypt;
  PdfObject* entry = catalog->Get("Outlines");
  if (entry == nullptr) return static_cast<PdfOutlineTreeNode*>(nullptr);
  entry = core::ResolveReference(entry);
  if (core::IsNullObject(entry)) return static_cast<PdfOutlineTreeNode*>(nullptr);
  auto* container = core::As<PdfIndirectObject>(entry);
  if (container == nullptr) {
    auto* dict = core::GetDict(entry);
    if (dict == nullptr) return static_cast<PdfOutlineTreeNode*>(nullptr);
    // readOutlineNode accepts indirect objects only, so a direct dictionary is wrapped in one
    // first.
    container = parser->Arena().MakeIndirectObject(dict);
  }
  if (core::As<PdfObjectDictionary>(container->Content()) == nullptr) return errOutlineIndirectNotDict;
  return buildOutlineTree(container);
}

}  // namespace paglex::model
