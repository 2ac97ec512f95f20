// The word a line goes on with across a row jump the page drew (`rowJump`, set by `linkDrawnRows`).
#pragma once

#include <span>

#include "paglex/extractor/layout/word.h"

namespace paglex::extractor {

// The word the line (`words`, left to right) goes on with across a row jump
// from its last word, where the page drew the line up to that word as one
// row; nullptr otherwise.
inline textWord* rowContinuation(std::span<textWord* const> words) {
  const std::size_t n = words.size();
  if (n == 0 || !words[n - 1]->rowJump) return nullptr;
  if (n >= 2 && words[n - 2]->drawnNext != words[n - 1]) return nullptr;
  return words[n - 1]->drawnNext;
}

}  // namespace paglex::extractor
