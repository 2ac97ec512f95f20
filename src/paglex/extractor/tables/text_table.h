// Tables among a page's paragraphs: text tables (neighbour links forming a
// regular grid) and grid tables (the closed tiles of ruled grids, filled).
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "paglex/extractor/layout/column_gutters.h"
#include "paglex/extractor/layout/para.h"
#include "paglex/extractor/layout/row_region.h"
#include "paglex/extractor/tables/tiling.h"

namespace paglex::extractor {

class layoutArena;

// A paragraph a table may take: no table itself, no cell, its box and its
// first and last lines' depths numbers.
bool freeParagraph(const textPara& p);

// A line of running text: three words at least of two characters or more
// (a cell holds a code, a name or glyph samples).
bool runningLine(const textLine& l);

// Prose: most of its lines run text on to its right edge and the next line
// goes on mid-sentence, or kMinRegionRows lines of running text end no
// sentence and the next goes on (items beside running text, whatever its
// edge). A column of names, codes or glyphs starts every line afresh.
bool prose(const textPara& p);

// Column and row indexes stay below this, so cell keys are unambiguous.
inline constexpr int kMaxTableIndex = 1 << 24;
// Tables inside tables looked through for a depth, a last line or text.
inline constexpr int kMaxTableNesting = 8;

inline bool inKeyRange(int x, int y) { return x >= 0 && y >= 0 && x < kMaxTableIndex && y < kMaxTableIndex; }
// The key of the cell in column x and row y (both from 0, rows from the top).
inline std::uint64_t cellKey(int x, int y) {
  return (static_cast<std::uint64_t>(x) << 24) + static_cast<std::uint64_t>(y);
}
// The column and the row of a cell key.
inline int cellColumn(std::uint64_t key) { return static_cast<int>(key >> 24); }
inline int cellRow(std::uint64_t key) { return static_cast<int>(key & (kMaxTableIndex - 1)); }

// A tile's worth of content while a grid table is built.
struct compositeCell : PdfRectangle {
  paraList paras;
};

struct textTable : PdfRectangle {
  int w = 0;  // columns
  int h = 0;  // rows
  std::map<std::uint64_t, textPara*> cells;
  std::map<std::uint64_t, compositeCell> composites;
  // How the views write it: false, row by row with a space after every
  // cell; true, its cells as paragraphs, row by row, left to right (a
  // column of touching cells cut into rows), and no table in the table view.
  bool cellsReadAsParagraphs = false;

  // The table's own rectangle, never set by the search; see computeBbox.
  const PdfRectangle& bbox() const { return *this; }
  textPara* get(int x, int y) const;
  // Stores p at (x, y); refused (logged) for indexes out of key range.
  void put(int x, int y, textPara* p);

  // A 2 x 2 table whose top-left cell is p, or none; the top row may be a
  // header standing over the row below without links. The growth keeps to
  // the column gutters `walls` (a header never heads a cell across one).
  static std::optional<textTable> isAtom(textPara* p, const columnGutters* walls = nullptr);
  // The column just right of the table (its top may be such a header), or
  // the row just below it.
  std::optional<std::vector<textPara*>> getRight(const columnGutters* walls = nullptr) const;
  std::optional<std::vector<textPara*>> getDown(const columnGutters* walls = nullptr) const;
  // Adds rows below while it can, else columns to the right.
  void growTable(const columnGutters* walls = nullptr);

  // The union of the cells' boxes; zero without cells.
  PdfRectangle computeBbox() const;
  // The least depth of the first line of the top row's cells; 1e10 when
  // the top row has none.
  double depth() const;
  bool emptyRow(int y) const;
  bool emptyColumn(int x) const;
  // "w x h" (diagnostics).
  std::string String() const;
};

// The cell's lines in the rectangles between the corridors: a table one
// column wide and one row per band.
textTable split(layoutArena& arena, compositeCell& cell, const std::vector<double>& rowCorridors);

// a, then the values above min(a, b) up to the first one at or past
// max(a, b), then b.
std::vector<double> valuesBetween(const std::vector<double>& values, double a, double b);

// What the search for columns the page drew row by row makes of a page's
// paragraphs: the tables of those columns, and the paragraphs they did not
// take. A table set at the line space grows into one paragraph a column,
// side by side, whose lines share the page's rows; where the page drew each
// row across those columns, the rows are the table's.
struct tablesByRows {
  paraList tables, rest;
};

// Each set of columns the page drew row by row made one table, a row a
// shared baseline, a cell a column's lines there (columns_drawn_by_rows.cpp
// says which sets). Only on a page drawn straight across its columns (the
// drawn-row search reads a coherent page's rows). Linear in the words after
// a sort of the lines; `steps` counts the lines and the words looked at.
tablesByRows readColumnsDrawnByRows(layoutArena& arena, const paraList& paras, const pageDrawing& drawing,
                                    std::uint64_t& steps);

// The tables of the row regions `vote` decided whose cells read as
// paragraphs (terms beside touching cells, blocks paired side by side):
// growth kept each cell apart, so each region
// whose every cell holds one paragraph whole becomes a table of them, its
// cells read as paragraphs row by row, returned; its paragraphs leave
// `paras`. A region where a paragraph reaches out of its cell, or a table
// took a cell, stays as it is; a number alone beside a cell's line (a line
// number grown apart) stays out of it. n log n in the lines.
paraList readRegionTables(layoutArena& arena, paraList& paras, const std::vector<rowRegion>& regions,
                          regionVote vote);

// The page's paragraphs, each table found replacing its cells by one
// paragraph; unchanged with fewer than 6 (the search links the neighbours,
// sorts the list left to right and finds grid tables first). Where the
// `drawing` decides, blocks drawn one after the other across a gutter make
// no text table.
paraList extractTables(layoutArena& arena, const paraList& paras, const std::vector<gridTiling>& tilings,
                       const pageDrawing* drawing = nullptr, const columnGutters* gutters = nullptr);

// The tables of the tilings' grids, their cells and what they took marked.
std::vector<textTable*> findGridTables(layoutArena& arena, const paraList& paras,
                                       const std::vector<gridTiling>& tilings);

// The paragraph's box as a tile whose top edge is `rule` must hold it: a
// line far enough under the rule (kLetterHeight) reaches up to it at most.
PdfRectangle textExtent(const textPara& p, double rule);

// The paragraphs of a list (not yet taken) inside tiles, in list order,
// found by their left and bottom edges in the window the tile's borders
// bound: a tree over the left edges whose nodes hold bottom edges sorted.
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

}  // namespace paglex::extractor
