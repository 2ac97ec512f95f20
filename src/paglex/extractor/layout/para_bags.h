// Paragraph bags: the page bag's words grown into one bag per paragraph,
// and bags inside others merged.
#pragma once

#include <vector>

#include "paglex/extractor/layout/ruling.h"
#include "paglex/extractor/layout/word_bag.h"

namespace paglex::extractor {

// How growth walks the page bag's bins: jumping the runs of bins it learnt
// no word of can join, within the page's budget of steps; or every bin of
// every band, the plain walk the jumps are checked against.
enum class growthWalk { jumpingQuietBins, everyBin };

// Grows one bag per paragraph out of the page bag, which ends empty and
// counts the steps of the scans (`scanSteps`).
std::vector<wordBag> splitIntoParaBags(wordBag& pageBag, double pageTop, const sortedRulings* verticalRulings,
                                       const sortedRulings* horizontalRulings,
                                       growthWalk walk = growthWalk::jumpingQuietBins);

// Bags inside a larger bag (widened left by its font size) are absorbed
// into it, unless a column gutter parts them; returns the rest, largest first.
std::vector<wordBag> mergeWordBags(std::vector<wordBag> bags);

}  // namespace paglex::extractor
