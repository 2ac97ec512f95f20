// The layout of one page orientation: marks to words, words to paragraph
// bags, bags to paragraphs of lines, tables, and the reading order.
#pragma once

#include <span>
#include <vector>

#include "paglex/extractor/para.h"
#include "paglex/extractor/ruling.h"
#include "paglex/extractor/text_mark.h"
#include "paglex/extractor/tiling.h"
#include "paglex/extractor/word_bag.h"

namespace paglex::extractor {

class layoutArena;

// The paragraphs of the marks (boxes in the orientation's page frame) in
// reading order; rulings and tilings are in the same frame. The paragraphs
// live in the arena.
paraList makeTextPage(layoutArena& arena, std::span<textMark* const> marks, const PdfRectangle& pageBox,
                      const rulingList& rulings, const std::vector<gridTiling>& tilings);

// Grows one bag per paragraph out of the page bag, which ends empty; the
// page bag's column gutters keep the paragraphs of two columns apart.
std::vector<wordBag> splitIntoParaBags(wordBag& pageBag, double pageTop, const sortedRulings* verticalRulings,
                                       const sortedRulings* horizontalRulings);

// Bags lying inside a larger bag (widened left by its font size) are
// absorbed into it, unless a column gutter keeps them apart; returns the
// rest, largest first.
std::vector<wordBag> mergeWordBags(std::vector<wordBag> bags);

}  // namespace paglex::extractor
