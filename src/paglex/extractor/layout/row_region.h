// A row region: a band of the page's rows whose blocks side by side share
// them, the column strips inside it, how it reads and the votes that
// decided it. Found once, before paragraphs grow (`row_region_finder`);
// growth takes its walls so that no cell grows into the one under it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "paglex/extractor/layout/drawing/page_drawing.h"
#include "paglex/extractor/layout/region_rows.h"

namespace paglex::extractor {

// How a region reads: across its rows (each row's cells left to right, a
// wrapped cell whole inside its row), or down its blocks, each whole.
enum class regionMode : std::uint8_t { acrossRows, downBlocks };

// The shapes of the page that vote on a region, each naming its rows.
enum class regionVote : std::uint8_t {
  sharedRows,  // a table set at the line space (`shared_rows`)
  drawnCells,  // a sheet the page draws one cell at a time (`rows/drawn_cells`)
  stackedBlocks,  // blocks the page draws row by row or each whole, read down (`rows/stacked_blocks`)
  touchingCells,  // terms and remarks beside touching cells (`touching_cells`)
  pairedBlocks,  // blocks side by side starting level, pair after pair (`paired_blocks`)
  labelsBesideValues,  // a column of labels beside their values (`label_column`)
  rowEnd,  // a row's end set flush right apart from its start (`rows/row_ends`)
};

// A wall down a column's left edge, from `Ury` down to `Lly`.
struct cellColumnWall {
  double x, Lly, Ury;
};

// A column of the region: the white strips part them.
struct regionStrip {
  double Llx, Urx;
};

// One cell of one of the region's rows: a wrapped cell's lines are one
// cell; a section row's name is one cell over several strips.
struct regionCell {
  std::size_t row = 0;                       // the region's row, from 0
  std::size_t firstStrip = 0, endStrip = 0;  // the strips it stands over
  double Llx, Lly, Urx, Ury;
};

struct rowRegion {
  // The page's rows it holds (`pageRows::rows`), [firstRow, endRow), and
  // its band down the page, `top` to `bottom`.
  std::size_t firstRow = 0, endRow = 0;
  double top = 0, bottom = 0;
  double fontsize = 0;  // the largest of its words
  // Of a region read down: its words, drawn one run after the other, as
  // places [firstDrawn, endDrawn) of the drawing's words.
  std::size_t firstDrawn = 0, endDrawn = 0;
  std::vector<regionStrip> strips;  // left to right
  regionMode mode = regionMode::acrossRows;
  std::vector<regionCell> cells;  // row after row
  std::vector<regionVote> votes;  // those that decided it
  // Walls paragraph growth does not cross: over each row's cells and under
  // wrapped cells, and down the left edges of wrapped columns.
  std::vector<cellRowWall> rowWalls;
  std::vector<cellColumnWall> columnWalls;
  // Where growth takes the region's rows as decided: its words, which grow
  // into one paragraph, one line a row read left to right. Empty where
  // growth takes only its walls.
  std::vector<textWord*> words;
  // Cells growth takes whole, each one paragraph, one line a row: cells
  // whose lines growth would part.
  std::vector<std::vector<textWord*>> cellWords;

  std::size_t rowCount() const { return cells.empty() ? 0 : cells.back().row + 1; }

  // Adds a cell, or widens the cell of the same row it overlaps across.
  void addToCell(std::size_t row, double Llx, double Lly, double Urx, double Ury);
  // Strips from the cells' extents across (overlapping extents make one),
  // each cell numbered with the strips it stands over, rows kept in order.
  void stripsFromCells();
  // Each cell numbered with the strips it stands over; `strips` set.
  void placeCellsInStrips();
  // `other`'s rows, strips, cells, votes and walls taken in (the two share
  // page rows); cells keep their rows in order down the page.
  void absorb(const rowRegion& other);
};

const char* nameOf(regionVote vote);

}  // namespace paglex::extractor
