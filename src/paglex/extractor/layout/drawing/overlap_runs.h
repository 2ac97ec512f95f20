// Items whose spans across overlap one after another, taken in runs (the
// lead-ins of one column, the lines of one stack, the cells of one block).
#pragma once

#include <cstddef>

#include "paglex/extractor/layout/layout.h"

namespace paglex::extractor {

// Walks `items`, sorted by the start of their spans (`span(item)`: start and
// end), in runs: an item joins the run before it when it starts at most
// `gap` past the furthest end of the run so far. Calls `run(begin, end,
// reach)` for each run, [begin, end) of `items`, `reach` its furthest end.
template <class Items, class Span, class Run>
void forEachOverlapRun(const Items& items, Span span, double gap, Run run) {
  for (std::size_t begin = 0; begin < items.size();) {
    double reach = span(items[begin]).second;
    std::size_t end = begin + 1;
    for (; end < items.size() && span(items[end]).first <= reach + gap; ++end) {
      reach = largerOf(reach, span(items[end]).second);
    }
    run(begin, end, reach);
    begin = end;
  }
}

}  // namespace paglex::extractor
