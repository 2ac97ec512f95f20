// The word a line goes on with across a row jump the page drew (`rowJump`, set by `linkDrawnRows`).
#pragma once

#include <span>

namespace paglex::extractor {

struct textWord;
struct textLine;

// Does the line go on from its last word across a row jump? Only where the
// page drew the line up to that word as one row: a line that reached the
// word across from another part of the page does not.
textWord* rowContinuation(const textLine& line);
// The same for a row's words, left to right.
textWord* rowContinuation(std::span<textWord* const> words);

}  // namespace paglex::extractor
