// Lines and blocks of lines from the words as the page drew them.
#include "paglex/extractor/layout/drawing/drawn_lines.h"

#include <cmath>

#include "paglex/extractor/layout/drawing/drawing_order.h"
#include "paglex/extractor/layout/text_line.h"

namespace paglex::extractor {
namespace {

// A line drawn right after another continues its block when it lies at
// most this many font sizes under it, as far as paragraph growth reaches
// down: a paragraph's or a caption's next line, not a block further down
// the page. Pinned from below: 1 parts the caption of "a caption in 8
// points on baselines 11.2 apart" (WrappedBlocks.OnlyABlockDrawnApartThat
// AParagraphWrapsRoundStandsApart); 2 fails no test and names no page.
constexpr double kLinePitch = 1.5;

bool usable(const textWord& w) {
  return std::isfinite(w.depth) && std::isfinite(w.Llx) && std::isfinite(w.Urx) && w.fontsize > 0;
}

class lineFinder {
 public:
  explicit lineFinder(std::span<textWord* const> words) : words_(words) {}

  // Runs of words drawn along a baseline (`linkDrawnRows`), cut where two
  // stand further apart than line building bridges, go into lines.
  drawnLines find() {
    out_.lines.reserve(words_.size() / 4 + 1);
    const std::size_t n = words_.size();
    for (std::size_t first = 0; first < n;) {
      std::size_t last = first;
      while (last + 1 < n) {
        const textWord& a = *words_[last];
        const textWord* b = a.drawnNext;
        if (b != words_[last + 1]) break;
        const double fs = a.fontsize > b->fontsize ? a.fontsize : b->fontsize;
        if (!(b->Llx - a.Urx <= kMaxLineGap * fs)) break;
        ++last;
      }
      addPiece(first, last);
      first = last + 1;
    }
    findBlocks();
    return std::move(out_);
  }

 private:
  // A piece of a run goes on the line drawn just before when it stands on
  // its depth, right of its end within the white line building bridges (a
  // superscript drawn apart, then the rest of the line); else it starts a
  // line.
  void addPiece(std::size_t first, std::size_t last) {
    const textWord& a = *words_[first];
    const textWord& z = *words_[last];
    // NaN boxes would break the sort's order; such a piece ends every line
    // and block.
    if (!usable(a) || !usable(z)) {
      open_ = false;
      return;
    }
    const PdfRectangle box{a.Llx, a.Lly < z.Lly ? a.Lly : z.Lly, z.Urx, a.Ury > z.Ury ? a.Ury : z.Ury};
    const double size = a.fontsize > z.fontsize ? a.fontsize : z.fontsize;
    if (open_) {
      drawnLine& line = out_.lines.back();
      const double fs = line.fontsize > size ? line.fontsize : size;
      const double down = a.depth - line.depth, gap = a.Llx - line.box.Urx;
      if (down <= kLineDepthTolerance * fs && -down <= kLineDepthTolerance * fs && gap >= -kBackwardOverlap * fs &&
          gap <= kMaxLineGap * fs) {
        line.box = unionRect(line.box, box);
        line.fontsize = fs;
        line.last = last;
        return;
      }
    }
    out_.lines.push_back(drawnLine{box, a.depth, size, first, last, 0, !open_});
    open_ = true;
  }

  void findBlocks() {
    std::vector<drawnLine>& lines = out_.lines;
    std::vector<drawnBlock>& blocks = out_.blocks;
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

  std::span<textWord* const> words_;
  drawnLines out_;
  bool open_ = false;
};

}  // namespace

bool continuesBlock(const drawnLine& above, const drawnLine& next) {
  const double fs = above.fontsize > next.fontsize ? above.fontsize : next.fontsize;
  const double down = next.depth - above.depth;
  return down > kLineDepthTolerance * fs && down <= kLinePitch * fs && next.box.Llx < above.box.Urx &&
         next.box.Urx > above.box.Llx && next.box.Llx < 0.5 * (above.box.Llx + above.box.Urx);
}

drawnLines findDrawnLines(std::span<textWord* const> words) { return lineFinder(words).find(); }

}  // namespace paglex::extractor
