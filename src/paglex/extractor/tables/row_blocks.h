// Blocks standing side by side whose lines share the page's rows read row
// by row. Where the rows are not decided before growth (labels beside
// values and terms beside touching cells are, as row regions), growth runs
// down each column, so a block read across white (rows the page draws
// across) grows into paragraphs side by side, and a text table's row into cells of several
// lines. After the tables are found, the evidence (a search for each kind)
// names the paragraphs of each block, one grouping gathers them, and one
// rebuild makes each block what the views write:
//   - lines, one a row: rows drawn across, read from the page's rows
//     (`page_rows`: a mark off a row in it, each line of the blocks whole
//     in the row holding most of its largest words, the lines by their
//     starts, each word spaced as its own line spaced it and from another
//     line's); in stretches where the drawing leaves a cell of several
//     lines, or, with a text table among the blocks, a wrapped cell
//     reading whole in its row;
//   - a text table's row drawn across its cells: one row a baseline.
// A block joined by rows drawn across parts where a paragraph it does not
// hold stands between two of its rows within its width (a contents page's
// chapter rows with their sections between). A block found is one
// paragraph to the evidence weighed after it.
#pragma once

#include <cstdint>

#include "paglex/extractor/layout/column_gutters.h"
#include "paglex/extractor/layout/para.h"

namespace paglex::extractor {

class layoutArena;
struct textTable;
struct wordBag;

// The evidence weighed: the geometry's always, the drawing's where it
// ranks the words.
struct rowEvidence {
  bool drawnRows = false;
  bool drawnTableRows = false;
};

struct rowBlockPage {
  rowEvidence evidence;
  // The page's bag, for the record of its drawing (for drawnRows).
  const wordBag* bag = nullptr;
  // Paragraphs on the two sides of a column gutter stay apart; may be null.
  const columnGutters* gutters = nullptr;
};

// Steps the geometry's searches took, each at most its budget a paragraph
// (kMaxInPlaceStepsPerPara, kMaxWhiteScanStepsPerBlock).
struct rowBlockSteps {
  std::uint64_t inPlace = 0;
  // Blocks passed looking for one standing in the white of a row drawn
  // across.
  std::uint64_t whites = 0;
};

// What each search decided on the page, for the debug road: paragraphs
// joined to a block by rows drawn across, blocks rebuilt, tables whose
// rows were found drawn across their cells.
struct rowBlockVotes {
  std::size_t drawnRows = 0;
  std::size_t rebuilt = 0;
  std::size_t tableRowsDrawn = 0;
};

// Reads the blocks of `paras` (a page's paragraphs and tables): each block
// takes the place of its first paragraph. The drawing's evidence is linear in the words joined and the
// tables' lines.
rowBlockSteps readRowBlocks(layoutArena& arena, paraList& paras, const rowBlockPage& page,
                            rowBlockVotes* votes = nullptr);

// A table row drawn across its cells (`table_rows_drawn_across.cpp`), in t.
// Linear in the lines, n log n per baseline.
void readTableRowsDrawnAcross(layoutArena& arena, textTable& t);

}  // namespace paglex::extractor
