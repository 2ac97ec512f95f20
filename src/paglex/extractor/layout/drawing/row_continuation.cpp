// Reading a row jump on from a line's last word.
#include "paglex/extractor/layout/drawing/row_continuation.h"

#include <cstddef>

#include "paglex/extractor/layout/text_line.h"

namespace paglex::extractor {

textWord* rowContinuation(const textLine& line) { return rowContinuation(line.words); }

textWord* rowContinuation(std::span<textWord* const> words) {
  const std::size_t n = words.size();
  if (n == 0) return nullptr;
  textWord* last = words[n - 1];
  if (!last->rowJump) return nullptr;
  if (n >= 2 && words[n - 2]->drawnNext != last) return nullptr;
  return last->drawnNext;
}

}  // namespace paglex::extractor
