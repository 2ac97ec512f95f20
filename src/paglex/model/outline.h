// The outline (bookmark) tree read at open. Links between nodes come from
// the walk alone (First and Next as followed); the file's Prev, Last and
// Parent entries play no part. Nodes point at the document's objects; each
// record has its own new, empty container, the file's dictionary is only read.
#pragma once

#include <cstdint>
#include <optional>

#include "paglex/model/reader.h"

namespace paglex::core {
class PdfObjectString;
}

namespace paglex::model {

inline const common::ErrorId errOutlineIndirectNotDict{"outline indirect object should contain a dictionary"};
inline constexpr const char* kOutlineNotIndirect = "outline container not an indirect object %s";
inline const common::ErrorId errOutlineNotDictObject{"not a dictionary object"};
inline const common::ErrorId errOutlineObjectNotDict{"outline object not a dictionary"};
inline const common::ErrorId errOutlineMissingTitle{"missing Title from Outline Item (required)"};
inline constexpr const char* kOutlineTitleNotString = "title not a string (%s)";
inline constexpr const char* kOutlineCountNotInteger = "count not an integer (%s)";

struct PdfOutline;
struct PdfOutlineItem;

// The tree part shared by the outline root and the items.
struct PdfOutlineTreeNode {
  PdfModel* context = nullptr;  // the PdfOutline or PdfOutlineItem of this node
  PdfOutlineTreeNode* First = nullptr;
  PdfOutlineTreeNode* Last = nullptr;

  PdfModel* GetContext() const { return context; }
  // The item or root this node is, or nullptr.
  PdfOutlineItem* AsItem() const;
  PdfOutline* AsOutline() const;
  core::PdfObject* GetContainingPdfObject() const;
  // Its context's writer; nullptr without context.
  core::PdfObject* ToPdfObject();

 protected:
  ~PdfOutlineTreeNode() = default;
};

// A node read without a Title entry: normally the root.
struct PdfOutline final : PdfOutlineTreeNode, PdfModel {
  PdfOutlineTreeNode* Parent = nullptr;
  std::optional<std::int64_t> Count;
  core::PdfIndirectObject* container = nullptr;

  core::PdfObject* GetContainingPdfObject() const override;
  // Sets Type, First, Last, Parent and Count in the container's dictionary
  // (not emptied), writes the children and returns the container.
  core::PdfObject* ToPdfObject() override;
};

struct PdfOutlineItem final : PdfOutlineTreeNode, PdfModel {
  core::PdfObjectString* Title = nullptr;
  PdfOutlineTreeNode* Parent = nullptr;
  PdfOutlineTreeNode* Prev = nullptr;
  PdfOutlineTreeNode* Next = nullptr;
  std::optional<std::int64_t> Count;
  core::PdfObject* Dest = nullptr;
  core::PdfObject* A = nullptr;
  core::PdfObject* SE = nullptr;  // never read
  core::PdfObject* C = nullptr;
  core::PdfObject* F = nullptr;
  core::PdfIndirectObject* container = nullptr;

  core::PdfObject* GetContainingPdfObject() const override;
  // Sets Title, A, C, Dest, F, Count, Next, First, Prev, Last and Parent
  // (when set; SE removed) in the container's dictionary, writes the nodes
  // Next and First lead to and returns the container.
  core::PdfObject* ToPdfObject() override;
};

}  // namespace paglex::model
