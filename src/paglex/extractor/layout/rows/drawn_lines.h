// The lines and blocks of lines a page draws: words drawn one after the
// other along a baseline make a line, lines drawn one after the other, each
// a line pitch under the one before, a block (read by `wrapped_blocks`,
// `drawn_cells`).
#pragma once

#include <algorithm>
#include <cstddef>
#include <ranges>
#include <span>
#include <vector>

#include "paglex/extractor/layout/word.h"

namespace paglex::extractor {

// A line as drawn: words drawn one after the other on the line's depth,
// each right of the one before within the white line building bridges.
struct drawnLine {
  PdfRectangle box;
  double depth, fontsize;
  std::size_t first, last;  // places in the drawing of its first and last words
  std::size_t block;
  bool afterBreak;  // drawn right after a word with no sound box
};

// Lines drawn one after the other, each continuing the one before.
struct drawnBlock {
  PdfRectangle box;
  double fontsize;
  std::size_t first, end;  // its lines
};

struct drawnLines {
  std::vector<drawnLine> lines;    // in drawing order
  std::vector<drawnBlock> blocks;  // in drawing order
};

// The lines and blocks of the words, in drawing order, after
// `linkDrawnRows`. A few plain comparisons a word.
drawnLines findDrawnLines(std::span<textWord* const> wordsInDrawingOrder);

// Places of drawn lines (all of them, or some) by depth, with those whose
// depths lie within a band: one sort, then a binary search a band.
class linesByDepth {
 public:
  linesByDepth() = default;
  explicit linesByDepth(const std::vector<drawnLine>& lines);
  linesByDepth(const std::vector<drawnLine>& lines, std::vector<std::size_t> places);

  bool empty() const { return places_.empty(); }
  std::size_t size() const { return places_.size(); }
  // The places of the lines with top <= depth <= bottom, top down (two
  // binary searches of the places, which stand by depth).
  std::span<const std::size_t> band(double top, double bottom) const {
    const auto from = std::lower_bound(places_.begin(), places_.end(), top,
                                       [this](std::size_t a, double d) { return (*lines_)[a].depth < d; });
    const auto to = std::partition_point(from, places_.end(),
                                         [this, bottom](std::size_t a) { return (*lines_)[a].depth <= bottom; });
    return {from, to};
  }

 private:
  const std::vector<drawnLine>* lines_ = nullptr;
  std::vector<std::size_t> places_;
};

}  // namespace paglex::extractor
