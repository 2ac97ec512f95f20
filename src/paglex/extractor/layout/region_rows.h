// How many rows make a region of the page read row by row: a band of the
// page's rows whose blocks side by side share them.
#pragma once

#include <cstddef>

namespace paglex::extractor {

// The fewest rows of a region read row by row, where the geometry alone
// tells (rows blocks share, touching cells cut by terms, a timetable's
// labelled rows, labels beside values, sides crossing an item's start):
// two rows are a label beside a paragraph's first line, or two paragraphs
// beside a heading and a note. Pinned from below by
// SharedRows.WallsStandOverEachRowOfCellsAndUnderTheLast, "two rows" of
// DrawnRows.TouchingCellsOfSeveralLinesReadRowByRow, "two rows of wrapped
// cells" of Timetables.LabelledRowsOfCellsReadCellByCell, "two numbers are
// no list" of LabelRows.ListNumbersJoinTheLinesTheyStandLevelWith and
// BlocksSideBySide.ThreeRowsGoingOnBesideItemsPartTheBlocks; from above by
// TableRowShapes.SectionRowsUnderBooktabsRules10 (4 loses its first
// section), ColumnGutters.AShortFormDrawnSortedByFontReadsRowByRow and
// the same BlocksSideBySide test.
inline constexpr std::size_t kMinRegionRows = 3;
// Where the page draws the rows (across a table's cells, or a sheet's
// wrapped cells each starting a row), two rows suffice; as many rows under
// a text table's header tell whether its columns were drawn one at a time.
// Pinned from above by DrawnTableRows.RowsDrawnAcrossTheCellsBecomeRows (a
// header over a row of whole columns keeps its two rows); from below: one
// wrapped cell alone is a paragraph beside two labels
// (tb133chernoff-widows.pdf p.1 0.958 to 0.942 against mutool,
// pythontex_gallery.pdf p.5 0.779 to 0.767). Columns drawn one at a time:
// 6 fails TableRowShapes.InvoiceDrawnColumnByColumnHeadersCentred, 3 to 5
// no test (3 raises pgfmanual.pdf p.925 0.928 to 0.970), 1 no test.
inline constexpr std::size_t kMinDrawnRegionRows = 2;

}  // namespace paglex::extractor
