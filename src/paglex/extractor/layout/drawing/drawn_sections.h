// Paragraphs the page's drawing interrupts. A table whose rows hold cells
// of several lines, drawn row by row and each cell top down, grows into one
// paragraph per column of cells where its rows stand close; the page,
// though, draws the cells beside a row before it goes on to the next row.
// Such a paragraph is cut where the drawing left it for a block beside it
// and came back below, so that each part takes its own place in the
// reading order. So is the paragraph over a figure it wraps round and the
// paragraph wrapped round it, grown into one, where the page draws the
// figure's caption between them.
#pragma once

#include <cstddef>
#include <span>

#include "paglex/extractor/layout/para.h"
#include "paglex/extractor/layout/word.h"

namespace paglex::extractor {

// The work of one call: lines walked, and probes of `drawn` made to find
// the word drawn after each cut tried.
struct drawnSectionsWork {
  std::size_t lineSteps = 0;
  std::size_t searchSteps = 0;
};

// Cuts the paragraphs of `paras` (tables aside) between two lines where
// every line above was drawn before every line below, and the word the
// page drew right after the upper part lies beside it, level with one of
// its lines above the last one: the page went back up beside the paragraph
// before it drew on; or that word belongs to a block the paragraph wraps
// round (`wrappedBlock`), inside its box under the upper part, and the
// upper part's last line ends in no hyphen. `drawn` holds the page's words by `drawOrder`. The
// caller checks that the page is drawn coherently. Each paragraph's lines
// are walked a fixed number of times. The cuts tried in a paragraph come in
// rising draw order, so each search of `drawn` goes on from where the one
// before stopped, in steps that double, then halve: a cut tried costs the
// logarithm of the words drawn since the one before (a logarithm of the
// page's words at worst, n log n in all), a step or two where little is
// drawn between them. `work`, when given, receives the count.
void cutWhereDrawingLeaves(layoutArena& arena, paraList& paras, std::span<textWord* const> drawn,
                           drawnSectionsWork* work = nullptr);

}  // namespace paglex::extractor
