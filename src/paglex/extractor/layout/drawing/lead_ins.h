// Lead-ins: small words drawn just before or just after a line, on its
// baseline and left of it, that read with the line (line numbers, labels of
// font samples). The gutter search leaves them out (a right column's line
// numbers stand in its gutter), and paragraph growth reads each with its
// line.
#pragma once

#include "paglex/extractor/layout/drawing/page_drawing.h"
#include "paglex/extractor/layout/word.h"

namespace paglex::extractor {

struct wordBag;

// A word set at most this share of a line's font size, drawn just before
// the line's first word within a font size of its start, reads with the
// line (a line number before code); a number up to kNumberLeadInGap font
// sizes off (listings number at the margin, before lines indented far; a
// word that far left is a margin note). Pinned: kLeadInFontShare 0.85
// parts optex-doc's listings (numbers at 0.875 of the line) on 15 pages,
// 0.95 cuts lua-typo pp.12/21; kLeadInGap 1.6 fails its case in
// drawn_rows_test, 3 joins scrguide's margin notes on 32 pages, 0.5 fails
// DrawnRows.ALineLedIntoKeepsALetterSetLowerInIt (labels 0.58 font sizes
// before their lines); kNumberLeadInGap 5 parts piton p.28, luamplib
// pp.18/31/34, luaindex p.11 and optex-doc p.112, 12 fails "numbers 10 font
// sizes of the code before it" of
// DrawnRows.ASmallWordDrawnJustBeforeALineReadsWithIt.
inline constexpr double kLeadInFontShare = 0.89;
inline constexpr double kLeadInGap = 1;
inline constexpr double kNumberLeadInGap = 8;

// How far (in the line's font sizes) a lead-in may stand left of its line
// (a list's or a section's number is set aside from growth and needs none).
inline double leadInGap(const textWord& small) { return isNumber(small) ? kNumberLeadInGap : kLeadInGap; }

// Sets `leadsInto` and `ledInBy` of each small word, standing before its
// line's start in a smaller font, that the page draws as a run of its own
// just before the rest of the line, or alone just after it in a gutter
// (`inGutter`, `keepGuttersOfColumns`); not where the line goes on in the
// small word's size. Also a number drawn just before a line lying left of
// it (`standsAfterLine`), a form's tick (`marksLabel`) and a contents'
// numbers a size smaller than their titles, each said where it is found.
// Only where the drawing decides; `page` is the page's word bag. Linear in
// the words, with a few binary searches a lead-in and a sort of them.
void markLeadIns(const pageDrawing& drawing, const wordBag& page);

}  // namespace paglex::extractor
