// Glyphs the page draws within a row but whose boxes stand off it: a tall
// math symbol (a brace two lines tall, a big operator) hangs from a
// baseline of its own, so its box lands between two rows. Before the words
// are binned, such a glyph moves onto the row the page draws it in.
#pragma once

#include <cstddef>

#include "paglex/extractor/layout/drawing/page_drawing.h"

namespace paglex::extractor {

// A glyph stands on the row drawn round it when its baseline lies more than
// kMinGlyphOffRow and at most kMaxGlyphOffRow font sizes off the row's.
// Nearer, it is a formula's part set lower or higher in the line (and a
// word drawn in a row's gap so near stands in it, `drawn_breaks`): 0.5
// fails WrappedBlocks.OnlyABlockDrawnApartThatAParagraphWrapsRoundStandsApart
// (a letter 0.58 font sizes under its line). Further, it stands nearer
// another row (a symbol table's rows are 2.8 font sizes apart or less).
// kMinGlyphOffRow at 0.8 (kMinLineStep's mark off a row) fails
// TableRowShapes.FormulaPiecesAreNoCellsOfARow. Both pinned from the other
// side by
// TableRowShapes.SymbolRowsFarApartWithATallGlyphInEachRow (a brace 1.7
// font sizes over its row: 1.5 for the most, or 2 for the least, leaves it
// between the rows).
inline constexpr double kMinGlyphOffRow = 1;
inline constexpr double kMaxGlyphOffRow = 2;

// Moves onto its row each glyph (a word of one mark) that the page, where
// its `drawing` decides, draws between two words of one baseline, standing
// between them along it. Returns how many moved.
std::size_t settleGlyphsInRows(const pageDrawing& drawing);

}  // namespace paglex::extractor
