// Reading a row jump on from a line's last word.
#include "paglex/extractor/layout/drawing/row_continuation.h"

#include <cstddef>

#include "paglex/extractor/layout/text_line.h"

namespace paglex::extractor {

textWord* rowContinuation(const textLine& line) {
  const std::size_t n = line.words.size();
  if (n == 0) return nullptr;
  textWord* last = line.words[n - 1];
  if (!last->rowJump) return nullptr;
  if (n >= 2 && line.words[n - 2]->drawnNext != last) return nullptr;
  return last->drawnNext;
}

}  // namespace paglex::extractor
