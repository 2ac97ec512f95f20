// What says that blocks standing side by side read row by row: one
// predicate for each kind of evidence, with the constants that pin it.
// `row_blocks` searches the page with them, groups the paragraphs they join
// and rebuilds each block once.
//   - Terms beside touching cells (`touching_cells.cpp`): a column of cells
//     of several lines whose rows touch grew into one paragraph; one-line
//     terms on its left and remarks on its right start level with the
//     first line of each row.
//   - Labels beside values (`labels_beside_values.cpp`): two paragraphs
//     whose lines pair baseline by baseline, the left one's lines reading
//     as labels of the right one's (`label_column`).
//   - Rows drawn across (`rows_drawn_across.cpp`): the page draws a row on
//     from one paragraph's line into another's across white
//     (`rowContinuation`), through enough of the lines of each.
//   - A table row drawn across its cells (`rows_drawn_across.cpp`): the
//     lines of a text table row's cells stand on shared baselines, each
//     drawn right after the line on its left.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "paglex/extractor/layout/para.h"

namespace paglex::extractor {

struct textLine;
struct textWord;
struct textTable;

// Lines [first, end) of one paragraph: a block's cell in one row.
struct rowCell {
  textPara* para = nullptr;
  std::size_t first = 0, end = 0;
};

// Terms beside touching cells.
//
// A table whose cells of several lines the page drew column by column: a
// term, a description and remarks, the rows set at the line pitch with no
// white between them. The descriptions of all rows touch and grow into one
// paragraph, while the terms and the remarks, parted by the white under
// each shorter cell, grow apart. Where every paragraph beside such a
// paragraph on the left (terms of one line, a header line over the first
// aside) and on the right starts level with one of its lines and ends
// before the next such line, those lines are the same on both sides, and
// no line above them ends in a hyphen, the paragraph is cut above each of
// them into cells, and the cells read row by row.

// Rows the cut needs, each with a paragraph starting level on either side:
// two rows could be two paragraphs beside a heading and a note. Pinned by
// DrawnRows.TouchingCellsOfSeveralLinesReadRowByRow ("two rows" stays
// whole, "three rows" is cut).
inline constexpr std::size_t kMinStackedRows = 3;

// One row of such a column: the line of the column it starts at, and the
// term and the remarks beside it.
struct touchingRow {
  std::size_t start = 0;
  rowCell left, right;
};

// Could p be such a column, or a term or remarks beside one: no table and
// no cell, its box and its first and last lines' depths numbers.
bool touchingCellsCandidate(const textPara& p);

// The rows p is cut into, or none. `byBottom` orders `paras` by their
// bottom edges (for `llyRange`). Every paragraph beside p (its bottom
// within p's height, wholly left or wholly right of it) must start level
// with a line of p and end above the next such line, one paragraph on each
// side a row, the first line of p among them, at least kMinStackedRows
// rows. Counts its steps in `steps` and gives up (none) at `budget`.
std::vector<touchingRow> termsBesideTouchingCells(const paraList& paras, const std::vector<int>& byBottom,
                                                  const textPara& p, std::uint64_t& steps, std::uint64_t budget);

// Labels beside values.
//
// Blocks of labels beside their values (a form, a price list, code with a
// comment right of each line) whose columns grew into paragraphs of their
// own: paragraph growth does not bridge the white between a label and its
// value, so the labels stack into one paragraph and the values into
// another. A block of several columns (an item, its quantity, price and
// total) joins column by column.

// Could p be a column of labels or of values: between kMinLabelRows and
// kMaxLabelRows lines, no table and no cell, its box and its first line's
// depth numbers.
bool labelColumnCandidate(const textPara& p);

// Does every line of a stand on the baseline of the line of b at its
// place, as many lines on each side?
bool linesPairByBaseline(const textPara& a, const textPara& b);

// Do the lines of `labels` read as labels of the values beside them, the
// lines of `values` (`labelsOfValues`), line by line?
bool labelsBesideValues(const textPara& labels, const textPara& values);

// Is every line of `values` figures? Past a block's first column of
// values, only such columns join it (quantities, prices, totals).
bool columnOfFigures(const textPara& values);

// Rows drawn across.
//
// Rows join two paragraphs when they run through at least this share of
// the lines of each. Pinned by real pages against mutool: 0.5 lowers 61
// (microtype-DE.pdf p.161 1.000 to 0.864, 4-reledpar_inside-outside-columns.pdf
// p.5 0.981 to 0.865, b1encoding.pdf p.8 1.000 to 0.892 among them); 0.2
// lowers xunicode-symbols.pdf p.32 0.743 to 0.731 (two rows of a symbol
// table come apart from their names). 0.7 fails
// DrawnRows.ACellOfSeveralLinesReadsWholeInItsRow and
// ...DrawnWholeReadsWholeBesideItsRow.
inline constexpr double kRowShare = 0.3;

// Do rows drawn across, reaching lines `first` to `last` of a block of
// `lines` lines, run through it (and not into a line or two of its
// running text, such as a note in the margin beside it)?
bool rowsRunThrough(std::size_t first, std::size_t last, std::size_t lines);

// Does the page, having drawn words[end - 1], go back up to draw words[end]
// beside a cell of several lines it has just drawn whole? The words of a
// block joined by rows drawn across are laid out again in stretches ended
// there: such a cell reads whole. `words` are in drawing order.
bool leavesCellOfSeveralLines(std::span<textWord* const> words, std::size_t end);

// A table row drawn across its cells.
//
// Paragraph growth runs down each column before the page's rows are known,
// so a table whose rows stand at the usual pitch (1.2 to 1.5 font sizes)
// and whose header is set apart by a rule becomes a header row over one
// row of whole columns. Where the page drew the table row by row, the
// lines of that row's cells stand on shared baselines, each drawn right
// after the line on its left: they are the table's rows.

// A line of a table's cell in column `column`.
struct cellLine {
  int column;
  textLine* line;
};
// The lines of one table row on one baseline, left to right.
using baselineRow = std::vector<cellLine>;

// Tables' rows drawn together: fewer than this many baselines say nothing
// of a row drawn across. Pinned by DrawnTableRows.RowsDrawnAcrossTheCellsBecomeRows
// (a header over a row of whole columns, drawn column by column, keeps
// its two rows) and by real tables whose one row holds a cell of a few
// lines beside a cell of one.
inline constexpr std::size_t kMinDrawnTableRows = 2;

// The rows by baseline that row y of t holds, or none when the row is no
// set of rows drawn across its cells: each baseline holds lines of two
// cells or more, each drawn right after the line on its left (the
// drawing's ranks), and at least kMinDrawnTableRows baselines. A line
// alone on its baseline continues the row above where the page drew it
// right after that row's line of its cell (a cell wrapped onto a second
// line), or is a row of its own whose other cells are empty where the
// page drew it right after the row above and the row below right after
// it. Linear in the lines, n log n per baseline.
std::optional<std::vector<baselineRow>> tableRowDrawnAcross(const textTable& t, int y);

}  // namespace paglex::extractor
