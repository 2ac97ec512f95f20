// Blocks standing side by side whose lines share the page's rows read row
// by row. Paragraph growth runs down each column before the page's rows
// are known, so a block read across white (labels beside their values, a
// term beside its description and remarks, rows the page draws across)
// grows into paragraphs side by side, and a text table's row into cells of
// several lines. After the tables are found, this unit reads such blocks
// once: the evidence (a search for each kind) names the paragraphs that stand in
// one block and the lines that share a row, one grouping gathers the
// paragraphs of each block, and one rebuild makes each block what the
// views write:
//   - lines, one a row: labels beside values (each row's words in one
//     line) and rows drawn across (the block's words laid out again in
//     lines, so that each row reads as one line; where a text table is
//     one of the blocks, the lines of all on one baseline make one line,
//     a cell wrapped over lines reading whole inside its row);
//   - a table whose cells read as paragraphs, row by row: a column of
//     touching cells cut into rows with the terms and remarks beside it;
//     the table keeps the block's place in the reading order;
//   - a table's rows: a text table's row drawn across its cells becomes
//     one row a baseline.
// A block joined by rows drawn across reads in place: it parts between two
// of its rows where a paragraph it does not hold stands between them within
// its width (a contents page's chapter rows with their sections between).
// A block found is one paragraph to the evidence weighed after it: a term
// or a remark of touching cells joins no labels, and rows drawn across
// read the rows of a block of labels as its lines.
#pragma once

#include <cstdint>

#include "paglex/extractor/layout/column_gutters.h"
#include "paglex/extractor/layout/para.h"

namespace paglex::extractor {

class layoutArena;
struct wordBag;

// The evidence a page gives: the geometry's always, the drawing's where it
// ranks the words.
struct rowEvidence {
  bool touchingCells = false;
  bool labels = false;
  bool drawnRows = false;
  bool drawnTableRows = false;
};

struct rowBlockPage {
  rowEvidence evidence;
  // The page's bag: its top, walls, gutters and drawing lay out the words
  // of rows drawn across again as the page's paragraphs were. Needed for
  // drawnRows.
  const wordBag* bag = nullptr;
  // Paragraphs on the two sides of a column gutter stay apart; nullptr for
  // none.
  const columnGutters* gutters = nullptr;
};

// Steps the geometry's searches took, each at most its budget a paragraph
// (kMaxStackedCellStepsPerPara, kMaxLabelRowStepsPerPara,
// kMaxInPlaceStepsPerPara).
struct rowBlockSteps {
  std::uint64_t touchingCells = 0;
  std::uint64_t labels = 0;
  std::uint64_t inPlace = 0;
};

// Reads the blocks of `paras` (a page's paragraphs and tables): the
// paragraphs of each block become the block, which takes the place of its
// first paragraph in the list (a table of touching cells comes first). The
// drawing's evidence is linear in the words of the paragraphs joined and in
// the lines of the tables.
rowBlockSteps readRowBlocks(layoutArena& arena, paraList& paras, const rowBlockPage& page);

}  // namespace paglex::extractor
