// Paragraph bags: the page bag's words grown into one bag per paragraph,
// and bags inside others merged.
#pragma once

#include <vector>

#include "paglex/extractor/layout/ruling.h"
#include "paglex/extractor/layout/word_bag.h"

namespace paglex::extractor {

// Grows one bag per paragraph out of the page bag, which ends empty; the
// page bag's column gutters keep the paragraphs of two columns apart.
std::vector<wordBag> splitIntoParaBags(wordBag& pageBag, double pageTop, const sortedRulings* verticalRulings,
                                       const sortedRulings* horizontalRulings);

// Bags lying inside a larger bag (widened left by its font size) are
// absorbed into it, unless a column gutter keeps them apart; returns the
// rest, largest first.
std::vector<wordBag> mergeWordBags(std::vector<wordBag> bags);

}  // namespace paglex::extractor
