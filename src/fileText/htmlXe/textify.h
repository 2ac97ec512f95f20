// The walk over a parsed tree that writes its text (textifyTraverseContext).
#pragma once

#include <gumbo.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "fileText/htmlXe/html_xe.h"
#include "fileText/htmlXe/tablewriter/table.h"

namespace fileText::htmlXe {

// What all walks of one conversion share: the element nesting so far
// (sub-renderings included), the emphasis and heading sub-renderings around
// the current node, the tables being drawn around it, the tables being
// written as plain content around it, the table cells whose text is being
// rendered around it, the tables met inside cells (laid out with the table
// around them), and the document's grid budget.
struct ConversionBudget {
  explicit ConversionBudget(GridBudget& documentGrid) : grid(documentGrid) {}
  int depth = 0;
  int subRenderings = 0;
  int tableNesting = 0;
  int flatTables = 0;
  int cellDepth = 0;
  tablewriter::NestedTables nested;
  GridBudget& grid;
};

// The cells of the table being collected.
struct TableTraverseContext {
  std::vector<std::string> headerCells;
  std::vector<std::vector<std::string>> bodyRows;
  std::vector<std::string> footerCells;
  std::size_t rowIndex = 0;
  bool inFooter = false;
};

class TextifyTraverseContext {
 public:
  TextifyTraverseContext(const TextifyOptions& options, ConversionBudget& budget)
      : options_(options), budget_(budget) {}

  common::Status traverse(const GumboNode* node);
  common::Status traverseChildren(const GumboNode* node);
  // The text written so far.
  std::string& out() { return out_; }
  void setLastEndedInSpace(bool v) { lastEndedInSpace_ = v; }

 private:
  common::Status handleElement(const GumboNode* node);
  common::Status handleText(std::string_view text);
  common::Status flatContent(const GumboNode* node);
  common::Status paragraphHandler(const GumboNode* node);
  common::Status handleLink(const GumboNode* node);
  common::Status handleEmphasis(const GumboNode* node);
  common::Status handleHeading(const GumboNode* node, GumboTag tag);
  common::Status handleDiv(const GumboNode* node);
  common::Status handleBlockquote(const GumboNode* node);
  common::Status handleTableElement(const GumboNode* node, GumboTag tag);
  common::Status handleTable(const GumboNode* node);
  void styleTable(tablewriter::Table& writer) const;
  common::Result<std::string> renderEachChild(const GumboNode* node);
  common::Result<std::string> cellText(const GumboNode* node);
  common::Result<std::string> subRendering(const GumboNode* node, bool startInSpace);
  common::Status emit(std::string_view data);
  void writePiece(std::string_view piece);
  std::vector<std::string> breakLongLines(std::string_view data) const;

  std::string out_;
  std::string linePrefix_;
  TableTraverseContext table_;
  const TextifyOptions& options_;
  bool lastEndedInSpace_ = false;
  bool divJustClosed_ = false;
  int quoteDepth_ = 0;
  std::int64_t column_ = 0;
  bool inPre_ = false;
  ConversionBudget& budget_;
};

// Draws `table` (its sink is `out`) as a grid for the page when the
// document's budget still holds it, else writes its cells to `out` one by
// one, each on its line (the tables inside them too).
void drawTable(tablewriter::Table& table, ConversionBudget& budget, std::string& out);

// FromHTMLNode within a conversion: walks `node` in a new context and
// cleans the text up. Outside table cells the marks the table writer reads
// at the start of cell lines are dropped.
common::Result<std::string> FromHTMLNodeIn(const GumboNode* node, const TextifyOptions& options,
                                           ConversionBudget& budget);

// The clean-up after a walk: "\n " to "\n", runs of "\n" to one, white
// space trimmed at both ends.
std::string CleanUp(std::string_view text);

}  // namespace fileText::htmlXe
