// Grouping an orientation's marks into words, made in the layout's arena.
#pragma once

#include <span>
#include <vector>

#include "paglex/extractor/interpret/text_mark.h"
#include "paglex/extractor/layout/layout.h"
#include "paglex/extractor/layout/word.h"

namespace paglex::extractor {

class layoutArena;

// The words of one orientation's marks (in content order), in the order
// they were closed.
std::vector<textWord*> groupMarksIntoWords(layoutArena& arena, std::span<textMark* const> marks,
                                           const PdfRectangle& pageBox);

}  // namespace paglex::extractor
