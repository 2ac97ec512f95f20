// Glyphs the page draws within a row but whose boxes stand off it: a tall
// symbol of a math font (a brace over two lines tall, a big operator)
// hangs from a baseline of its own far over or under the row, so its box,
// a font size tall at that baseline, lands between two rows. Decided once
// per page, before the words are binned: such a glyph is moved onto the
// row the page draws it in, and every later phase sees it there.
#pragma once

#include <cstddef>

#include "paglex/extractor/layout/drawing/page_drawing.h"

namespace paglex::extractor {

// A glyph stands on the row drawn round it when its baseline lies more than
// kMinGlyphOffRow and at most kMaxGlyphOffRow font sizes off the row's.
// Nearer, it is a formula's part set lower or higher in the line, which
// reads as it did: 0.5 fails WrappedBlocks.OnlyABlockDrawnApartThatAParagraphWrapsRoundStandsApart
// (a letter 0.58 font sizes under its line, a size larger). Further, it
// stands nearer the row above or below than its own (rows of a symbol
// table are 2.8 font sizes apart, or less). Both pinned from the other side
// by TableRowShapes.SymbolRowsFarApartWithATallGlyphInEachRow (a brace 1.7
// font sizes over its row: 1.5 for the most leaves it between the rows, 2
// for the least too).
inline constexpr double kMinGlyphOffRow = 1;
inline constexpr double kMaxGlyphOffRow = 2;

// Moves onto its row each glyph (a word of one mark) that the page, where
// its `drawing` decides, draws between two words of one baseline, standing
// between them along it, off that baseline by more than kMinGlyphOffRow and
// at most kMaxGlyphOffRow font sizes. Returns how many moved. Linear in the
// words.
std::size_t settleGlyphsInRows(const pageDrawing& drawing);

}  // namespace paglex::extractor
