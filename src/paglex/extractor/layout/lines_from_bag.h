// A paragraph bag's words built into lines of a paragraph.
#pragma once

#include "paglex/extractor/layout/para.h"
#include "paglex/extractor/layout/text_line.h"

namespace paglex::extractor {

struct wordBag;
class layoutArena;

// The bag's words as a paragraph of lines, top to bottom: from the leftmost
// word near the top, the nearest word to the right on the same baseline,
// again and again (a row region's bag: one line a row, left to right); its box kept left of the bag's gutters. nullptr when the
// bag has no words. The bag is emptied.
textPara* arrangeText(layoutArena& arena, wordBag& bag);

}  // namespace paglex::extractor
