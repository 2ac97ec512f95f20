// Tables among the paragraphs of a page orientation: text tables, blocks of
// paragraphs whose neighbour links form a regular grid, and grid tables,
// the closed tiles of ruled grids filled with the paragraphs inside them.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "paglex/extractor/layout/column_gutters.h"
#include "paglex/extractor/layout/para.h"
#include "paglex/extractor/tables/tiling.h"

namespace paglex::extractor {

class layoutArena;

// Column and row indexes of a table stay below this, so that cell keys are
// unambiguous.
inline constexpr int kMaxTableIndex = 1 << 24;
// Tables inside table paragraphs looked through for a depth, a last line or
// text.
inline constexpr int kMaxTableNesting = 8;

// The key of the cell in column x and row y (both from 0, rows from the top).
inline std::uint64_t cellKey(int x, int y) {
  return (static_cast<std::uint64_t>(x) << 24) + static_cast<std::uint64_t>(y);
}

// A tile's worth of content while a grid table is built.
struct compositeCell : PdfRectangle {
  paraList paras;

  // The box grows to hold every paragraph.
  void updateBBox();
  // Does some line overlap the cell's box (touching edges included)?
  bool hasLines(const std::vector<textLine*>& lines) const;
  // "box n paras \"text\"" (diagnostics).
  std::string String() const;
};

using rowCorridors = std::map<int, std::vector<double>>;  // by row, descending y

// The column gutters a text table keeps to: a header cell never heads a
// cell on the other side of one of `all`.
struct tableWalls {
  const columnGutters* all = nullptr;
};

struct textTable : PdfRectangle {
  int w = 0;  // columns
  int h = 0;  // rows
  std::map<std::uint64_t, textPara*> cells;
  std::map<std::uint64_t, compositeCell> composites;
  // How the views write the table (the form of the block it stands for):
  // false, row by row with a space after every cell; true, its cells as
  // paragraphs, row by row, each row's left to right (a column of touching
  // cells cut into rows, `row_blocks`), and no table in the table view.
  bool cellsReadAsParagraphs = false;

  // The table's own rectangle, never set by the search; see computeBbox.
  const PdfRectangle& bbox() const { return *this; }
  textPara* get(int x, int y) const;
  // Stores p at (x, y); refused (logged) for indexes out of key range.
  void put(int x, int y, textPara* p);

  // A 2 x 2 table whose top-left cell is p, or none. The top row may be a
  // header whose cells stand over the row below without linking to it.
  static std::optional<textTable> isAtom(textPara* p, const tableWalls& walls = {});
  // The column just right of the table (its top cell may be such a
  // header cell), or the row just below it.
  std::optional<std::vector<textPara*>> getRight(const tableWalls& walls = {}) const;
  std::optional<std::vector<textPara*>> getDown(const tableWalls& walls = {}) const;
  // Adds rows below while it can, else columns to the right.
  void growTable(const tableWalls& walls = {});

  // The union of the cells' boxes; zero without cells.
  PdfRectangle computeBbox() const;
  // The least depth of the first line of the top row's cells; 1e10 when
  // the top row has none.
  double depth() const;
  bool emptyRow(int y) const;
  bool emptyColumn(int x) const;
  // "w x h" (diagnostics).
  std::string String() const;

  // Grid tables.
  void putComposite(int x, int y, const paraList& paras, const PdfRectangle& box);
  // Drops rows after the first and columns before the last that are thinner
  // than minSize and empty.
  // Taken from an expiring table: one with nothing to drop is handed on,
  // not copied.
  textTable reduceTiling(const std::vector<double>& xs, const std::vector<double>& ys, double minSize) &&;
  rowCorridors compositeRowCorridors() const;
  // Each composite cell cut along its row's corridors into cells of
  // new paragraphs.
  textTable subdivide(layoutArena& arena) const;
};

textTable newTable2x2(textPara* topLeft, textPara* topRight, textPara* bottomLeft, textPara* bottomRight);

// The corridors between bands of lines that every cell of a row has text
// in, top first; none when some band misses a cell.
std::optional<std::vector<double>> cellRowCorridors(const std::vector<const compositeCell*>& cells);

// The cell's lines in the rectangles between the corridors: a table one
// column wide and one row per band.
textTable split(layoutArena& arena, compositeCell& cell, const std::vector<double>& rowCorridors,
                const std::vector<double>& columnCorridors);

// a, then the values above min(a, b) up to the first one at or past
// max(a, b), then b.
std::vector<double> valuesBetween(const std::vector<double>& values, double a, double b);

// The page's paragraphs with every table found replacing its cells by one
// table paragraph; unchanged with fewer than 6 paragraphs. Where the
// page's `drawing` decides, blocks drawn one column after the other across
// one of its `gutters` make no text table.
paraList extractTables(layoutArena& arena, const paraList& paras, const std::vector<gridTiling>& tilings,
                       const pageDrawing* drawing = nullptr, const columnGutters* gutters = nullptr);

// Searches for tables on a list of at least 6 paragraphs: links the
// neighbours, sorts the list left to right, marks the cells taken; grid
// tables first, then text tables. The tables live in the arena.
std::vector<textTable*> findTables(layoutArena& arena, paraList& paras, const std::vector<gridTiling>& tilings,
                                   const pageDrawing* drawing = nullptr, const columnGutters* gutters = nullptr);
// Text tables from the neighbour links, kept to the page's `gutters`; where
// the page's `drawing` decides, none that stands for blocks of two columns
// drawn one after the other across a gutter (other cells so drawn make a
// table each side), nor for blocks of running text side by side, each
// drawn whole.
std::vector<textTable*> findTextTables(layoutArena& arena, const paraList& paras,
                                       const pageDrawing* drawing = nullptr, const columnGutters* gutters = nullptr);
std::vector<textTable*> findGridTables(layoutArena& arena, const paraList& paras,
                                       const std::vector<gridTiling>& tilings);

// How far a line's capitals and ascenders reach over its baseline, in font
// sizes (0.68 to 0.76 in text faces), not the font size a word's box is
// tall. A line whose baseline lies this far under a rule or further holds
// its letters under the rule; a line closer under it reaches the rule
// with its letters: a box drawn round the line at their height (a debug
// view of a page's boxes), not a cell holding it. Pinned by
// grid_table_test (ALineCloseUnderItsRuleIsInItsTile: at 0.85 a line 0.84
// font sizes under its rule falls out of its tile, at 0.65 a line boxed at
// 0.7 font sizes is in it) and table_rows_test
// (RuledCellsHoldTheirFirstLines: at 0.8 a list 0.76 font sizes under its
// rule in 8 points falls out of its cell).
inline constexpr double kLetterHeight = 0.75;

// The paragraph's box as a tile whose top edge is `rule` must hold it:
// each line whose baseline lies kLetterHeight or more under the rule
// reaches up to the rule at most, whatever its box; any other line, its
// box.
PdfRectangle textExtent(const textPara& p, double rule);

// The table of one tiling, if any, and the page paragraphs it took.
struct gridSearch {
  std::optional<textTable> table;
  std::vector<textPara*> used;
};
// `index` finds the paragraphs inside a tile.
class tileIndex;
gridSearch findTableGrid(layoutArena& arena, const tileIndex& index, const gridTiling& tiling);

// The paragraphs of a list (not yet taken into a table) inside tiles, in
// list order. A box inside a tile starts inside the window that the tile's
// borders bound (one axis on both sides at least): the boxes are found by
// their left and bottom edges in a tree over the left edges whose nodes
// hold their bottom edges sorted.
class tileIndex {
 public:
  explicit tileIndex(const paraList& paras);
  paraList inTile(const gridTile& tile) const;
  // The list's paragraphs, taken or not.
  std::size_t size() const { return paras_.size(); }
  textPara* para(std::size_t i) const { return paras_[i]; }

 private:
  using entry = std::pair<double, int>;  // an edge and the paragraph's index
  void collect(double xlo, double xhi, double ylo, double yhi, std::vector<int>& out) const;

  const paraList& paras_;
  std::vector<entry> byLlx_;               // regular boxes
  std::size_t leaves_ = 0;                 // a power of two
  std::vector<std::vector<entry>> tree_;   // by Lly, over ranges of byLlx_
  std::vector<int> irregular_;             // boxes with NaN or upside down edges
};

// One paragraph for each table, then the paragraphs not taken as cells.
paraList applyTables(layoutArena& arena, const paraList& paras, const std::vector<textTable*>& tables);

}  // namespace paglex::extractor
