// Paragraphs the page's drawing interrupts. A table whose cells of several
// lines are drawn row by row grows into one paragraph per column where its
// rows stand close; such a paragraph is cut where the drawing left it for a
// block beside it and came back below. So is a paragraph grown over a
// figure it wraps round, where the page draws the figure's caption
// between its parts.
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

// Cuts the paragraphs (tables aside) between two lines where every line
// above was drawn before every line below, and the word drawn right after
// the upper part lies beside it, level with one of its lines above the
// last (the page went back up beside the paragraph), or belongs to a block
// the paragraph wraps round (`wrappedBlock`) inside its box under the
// upper part, whose last line ends in no hyphen. `drawn` holds the page's
// words by `drawOrder`; the caller checks that the page is drawn
// coherently. Linear in the lines; the cuts tried come in rising draw
// order, so each search of `drawn` goes on from the last in steps that
// double, then halve: n log n in all. `work`, when given, receives the
// count.
void cutWhereDrawingLeaves(layoutArena& arena, paraList& paras, std::span<textWord* const> drawn,
                           drawnSectionsWork* work = nullptr);

}  // namespace paglex::extractor
