// The layout of one page orientation: marks to words, words to paragraph
// bags, bags to paragraphs of lines, tables, and the reading order.
#pragma once

#include <span>
#include <vector>

#include "paglex/extractor/interpret/text_mark.h"
#include "paglex/extractor/layout/para.h"
#include "paglex/extractor/layout/ruling.h"
#include "paglex/extractor/tables/tiling.h"

namespace paglex::extractor {

class layoutArena;

// The paragraphs of the marks (boxes in the orientation's page frame, as
// the rulings and tilings are) in reading order, living in the arena.
paraList makeTextPage(layoutArena& arena, std::span<textMark* const> marks, const PdfRectangle& pageBox,
                      const rulingList& rulings, const std::vector<gridTiling>& tilings);

// The page's rulings (as made from its paths) in the page frame of the
// orientation 90, 180 or 270, as new records; the kinds swap at 90 and 270.
rulingList rotateRulings(const rulingList& rulings, int orient, const model::PdfRectangle& pageBox);

}  // namespace paglex::extractor
