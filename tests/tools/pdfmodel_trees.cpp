/*
 * Turns a reader's outline and form fields into indented or dotted text lines, followed by what
 * the open dropped. Both trees are walked with explicit stacks instead of recursion, and each
 * stack entry carries what a child needs from its parent: a depth for outline nodes, a name prefix
 * for fields. Since the last entry pushed is the first one printed, the order of pushes decides
 * the order of lines.
 */
#include "pdfmodel_trees.h"

#include <vector>

#include "common/utf.h"
#include "paglex/core/byte_source.h"
#include "paglex/core/object.h"
#include "paglex/model/form.h"
#include "paglex/model/outline.h"
#include "paglex/model/reader.h"

namespace pdfmodeltrees {

using namespace paglex;
using namespace paglex::model;

namespace {

std::string text(const core::PdfObjectString* s) {
  if (s == nullptr) return "";
  std::string_view bytes = s->Str();
  // FE FF marks UTF-16BE; the mark is cut off before conversion, and other strings pass through
  // byte for byte. The casts matter where char is signed, as 0xFE would then compare as a negative
  // number.
  if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFE && static_cast<unsigned char>(bytes[1]) == 0xFF) {
    return common::Utf16BEToUtf8(bytes.substr(2));
  }
  return std::string(bytes);
}

// Tells the field type by the dynamic type of its context; "-" stands for a field that matches
// none of the four, a null context included.
std::string kind(const PdfField* field) {
  PdfModel* c = field->GetContext();
  if (dynamic_cast<PdfFieldButton*>(c) != nullptr) return "Btn";
  if (dynamic_cast<PdfFieldText*>(c) != nullptr) return "Tx";
  if (dynamic_cast<PdfFieldChoice*>(c) != nullptr) return "Ch";
  if (dynamic_cast<PdfFieldSignature*>(c) != nullptr) return "Sig";
  return "-";
}

}  // namespace

std::string Dump(const PdfReader& reader) {
  std::string out = "outline\n";
  // Nodes with their depth, walked with a stack (children before siblings).
  std::vector<std::pair<const PdfOutlineTreeNode*, int>> nodes;
  if (reader.OutlineTree() != nullptr) nodes.emplace_back(reader.OutlineTree(), 0);
  while (!nodes.empty()) {
    auto [node, depth] = nodes.back();
    nodes.pop_back();
    const PdfOutlineItem* item = node->AsItem();
    // The sibling goes on the stack before the child below, so the whole subtree is printed before
    // the sibling.
    if (item != nullptr && item->Next != nullptr) nodes.emplace_back(item->Next, depth);
    // A node that is not an item, such as a plain root, prints nothing and adds no indent, so its
    // children stay at its own depth.
    int childDepth = depth;
    if (item != nullptr) {
      out += std::string(2 * depth, ' ') + text(item->Title) + "\n";
      childDepth = depth + 1;
    }
    if (node->First != nullptr) nodes.emplace_back(node->First, childDepth);
  }
  out += "fields\n";
  std::vector<std::pair<const PdfField*, std::string>> fields;
  if (reader.AcroForm() != nullptr) {
    const auto& top = reader.AcroForm()->Fields;
    // Pushed in reverse so that they pop in document order: fields A and B go on as B, A, and A
    // with its kids is printed before B.
    for (auto it = top.rbegin(); it != top.rend(); ++it) fields.emplace_back(*it, "");
  }
  while (!fields.empty()) {
    auto [field, prefix] = fields.back();
    fields.pop_back();
    std::string name = prefix;
    // A field without T keeps its parent's full name. With T "b" under "a" the name is "a.b"; at
    // the top, where the prefix is empty, no dot is added.
    if (field->T != nullptr) name += (name.empty() ? "" : ".") + text(field->T);
    out += "field " + name + " " + kind(field) + " widgets=" + std::to_string(field->Annotations.size()) + "\n";
    for (auto it = field->Kids.rbegin(); it != field->Kids.rend(); ++it) fields.emplace_back(*it, name);
  }
  for (const auto& d : reader.Dropped()) out += "dropped " + d.what + ": " + d.error + "\n";
  return out;
}

common::Result<std::string> DumpFile(const std::string& path) {
  // The reader is given a raw pointer to the source, so the source is declared first and destroyed
  // last.
  auto source = TRY(core::FileSource::Open(path));
  auto reader = TRY(PdfReader::NewPdfReader(source.get()));
  return Dump(*reader);
}

}  // namespace pdfmodeltrees
