// Paragraph bags: the page bag's words grown into one bag per paragraph,
// and bags inside others merged.
#pragma once

#include <span>
#include <vector>

#include "paglex/extractor/layout/ruling.h"
#include "paglex/extractor/layout/word_bag.h"

namespace paglex::extractor {

// How the band scans of the growth walk the page bag's bins: jumping the
// runs of bins they learnt no word of can join (the same paragraphs as
// walking every bin), within the page's budget of steps; or every bin of
// every band, the plain walk the jumps are measured against.
enum class growthWalk { jumpingQuietBins, everyBin };

// Grows one bag per paragraph out of the page bag, which ends empty; the
// page bag's column gutters keep the paragraphs of two columns apart. The
// page bag counts the steps of the scans (`scanSteps`). Each of
// `acrossRows` (words of the page bag: a row region read across its rows)
// is one bag of its own that grows no further, laid out one line a row.
std::vector<wordBag> splitIntoParaBags(wordBag& pageBag, double pageTop, const sortedRulings* verticalRulings,
                                       const sortedRulings* horizontalRulings,
                                       growthWalk walk = growthWalk::jumpingQuietBins,
                                       std::span<const std::vector<textWord*>> acrossRows = {});

// Bags lying inside a larger bag (widened left by its font size) are
// absorbed into it, unless a column gutter keeps them apart; returns the
// rest, largest first.
std::vector<wordBag> mergeWordBags(std::vector<wordBag> bags);

}  // namespace paglex::extractor
