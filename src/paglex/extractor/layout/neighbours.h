// The interval sweep over the paragraphs of a page: which paragraphs share a
// band (vertical intervals) or a lane (horizontal intervals) with which.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "paglex/extractor/layout/para.h"

namespace paglex::extractor {

// One end of a paragraph's interval on one axis.
struct event {
  double coord = 0;
  bool enter = false;  // the low end
  int index = 0;       // of the paragraph in its list
};

enum class sweepAxis { vertical, horizontal };

// Two events per paragraph, in the order the sweep walks them: by
// coordinate, enter events before exit events at one coordinate, paragraphs
// of one coordinate and kind in list order. A paragraph's interval is its
// extent on the axis widened by margin times its font size on both sides
// (its bare extent for margin 0, whatever its lines).
std::vector<event> sweepEvents(const paraList& paras, sweepAxis axis, double margin);

// The number of pairs `eventNeighbours` visits.
std::uint64_t countOverlaps(const std::vector<event>& events, std::size_t n);

// Calls visit(i, a) once for every pair of paragraphs whose intervals
// overlap (touching included), i being the one whose interval starts later.
// Events of an interval whose high end lies below its low end leave it
// active to the end, as a plain sweep does.
template <typename Visit>
void eventNeighbours(const std::vector<event>& events, std::size_t n, Visit&& visit) {
  std::vector<int> active;
  std::vector<std::size_t> slot(n, kNone);
  for (const event& e : events) {
    const auto i = static_cast<std::size_t>(e.index);
    if (!e.enter) {
      if (slot[i] == kNone) continue;
      const int moved = active.back();
      active[slot[i]] = moved;
      slot[static_cast<std::size_t>(moved)] = slot[i];
      active.pop_back();
      slot[i] = kNone;
      continue;
    }
    for (int a : active) {
      if (a != e.index) visit(e.index, a);
    }
    if (slot[i] == kNone) {
      slot[i] = active.size();
      active.push_back(e.index);
    }
  }
}

}  // namespace paglex::extractor
