// Words drawn at an angle that is no right angle (a chart's labels set at
// 50 degrees): their glyphs join along their own baseline, never an upright
// word's, and they grow into paragraphs of their own, apart from the
// upright words, a line for each baseline in the order drawn.
#pragma once

#include <vector>

#include "paglex/extractor/layout/para.h"
#include "paglex/extractor/layout/word.h"

namespace paglex::extractor {

class layoutArena;

// Takes the slanted words out of `words` and returns them as paragraphs:
// a run of slanted words the page drew one after the other is one
// paragraph, a line for each baseline it goes along.
paraList takeSlantedWords(layoutArena& arena, std::vector<textWord*>& words);

}  // namespace paglex::extractor
