// Lines and blocks of lines from the words as the page drew them.
#include "paglex/extractor/layout/rows/drawn_lines.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <utility>

#include "paglex/extractor/layout/drawing/drawing_order.h"
#include "paglex/extractor/layout/text_line.h"

namespace paglex::extractor {
namespace {

// Does `next`, drawn right after `above`, continue its block: its next line
// (kMaxLineStep), overlapping it and starting left of its middle?
bool continuesBlock(const drawnLine& above, const drawnLine& next) {
  const double fs = above.fontsize > next.fontsize ? above.fontsize : next.fontsize;
  const double down = next.depth - above.depth;
  return down > 0 && !onOneRow(next, above, fs, kLineDepthTolerance) && down <= kMaxLineStep * fs &&
         overlapsAcross(next.box, above.box) && next.box.Llx < 0.5 * (above.box.Llx + above.box.Urx);
}

std::vector<std::size_t> everyPlace(std::size_t n) {
  std::vector<std::size_t> places(n);
  std::iota(places.begin(), places.end(), std::size_t{0});
  return places;
}

bool usable(const textWord& w) {
  return std::isfinite(w.depth) && std::isfinite(w.Llx) && std::isfinite(w.Urx) && w.fontsize > 0;
}

// Lines drawn one after the other, each continuing the block of the one
// before, make a block.
void findBlocks(drawnLines& out) {
  std::vector<drawnLine>& lines = out.lines;
  std::vector<drawnBlock>& blocks = out.blocks;
  blocks.reserve(lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    drawnLine& line = lines[i];
    if (i > 0 && !line.afterBreak && continuesBlock(lines[i - 1], line)) {
      drawnBlock& block = blocks.back();
      block.box = unionRect(block.box, line.box);
      if (line.fontsize > block.fontsize) block.fontsize = line.fontsize;
      ++block.end;
    } else {
      blocks.push_back(drawnBlock{line.box, line.fontsize, i, i + 1});
    }
    line.block = blocks.size() - 1;
  }
}

}  // namespace

linesByDepth::linesByDepth(const std::vector<drawnLine>& lines, std::vector<std::size_t> places)
    : lines_(&lines), places_(std::move(places)) {
  std::sort(places_.begin(), places_.end(),
            [&](std::size_t a, std::size_t b) { return lines[a].depth < lines[b].depth; });
}

linesByDepth::linesByDepth(const std::vector<drawnLine>& lines) : linesByDepth(lines, everyPlace(lines.size())) {}

drawnLines findDrawnLines(std::span<textWord* const> words) {
  drawnLines out;
  out.lines.reserve(words.size() / 4 + 1);
  bool open = false;  // the last line may take the next piece
  // Runs of words drawn along a baseline (`linkDrawnRows`), cut where two
  // stand further apart than line building bridges, make pieces. A piece
  // goes on the line drawn just before when it stands on its depth, right
  // of its end within that white (a superscript drawn apart, then the rest
  // of the line); else it starts a line.
  for (std::size_t first = 0, last = 0; first < words.size(); first = last + 1) {
    last = first;
    while (last + 1 < words.size()) {
      const textWord& a = *words[last];
      const textWord* b = a.drawnNext;
      if (b != words[last + 1]) break;
      const double fs = a.fontsize > b->fontsize ? a.fontsize : b->fontsize;
      if (!(b->Llx - a.Urx <= kMaxLineGap * fs)) break;
      ++last;
    }
    const textWord& a = *words[first];
    const textWord& z = *words[last];
    // NaN boxes would break the sorts' order: such a piece ends its line.
    if (!usable(a) || !usable(z)) {
      open = false;
      continue;
    }
    const PdfRectangle box{a.Llx, a.Lly < z.Lly ? a.Lly : z.Lly, z.Urx, a.Ury > z.Ury ? a.Ury : z.Ury};
    const double size = a.fontsize > z.fontsize ? a.fontsize : z.fontsize;
    if (open) {
      drawnLine& line = out.lines.back();
      const double fs = line.fontsize > size ? line.fontsize : size;
      const double gap = a.Llx - line.box.Urx;
      if (onOneRow(a, line, fs, kLineDepthTolerance) && gap >= -kBackwardOverlap * fs && gap <= kMaxLineGap * fs) {
        line.box = unionRect(line.box, box);
        line.fontsize = fs;
        line.last = last;
        continue;
      }
    }
    out.lines.push_back(drawnLine{box, a.depth, size, first, last, 0, !open});
    open = true;
  }
  findBlocks(out);
  return out;
}

}  // namespace paglex::extractor
