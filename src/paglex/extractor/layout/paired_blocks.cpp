// Blocks side by side that start level, from the page's rows.
#include "paglex/extractor/layout/paired_blocks.h"

#include <algorithm>
#include <cmath>

#include "common/limits.h"
#include "paglex/extractor/layout/drawing/lead_ins.h"
#include "paglex/extractor/layout/gutter_run.h"
#include "paglex/extractor/layout/region_rows.h"
#include "paglex/extractor/layout/shared_rows.h"
#include "paglex/extractor/layout/text_line.h"
#include "paglex/extractor/layout/text_props.h"

namespace paglex::extractor {
namespace {

// One side of a row: its words [first, end), `text` the first past the
// small numbers before it (none: first == end).
struct sideLine {
  std::size_t first = 0, text = 0, end = 0;
  bool empty() const { return text == end; }
};

class pairSearch {
 public:
  pairSearch(const pageRows& rows, std::size_t& steps) : rows_(rows), steps_(steps) {}

  // Weighs the bands of rows down the page, each once; returns the regions.
  std::vector<rowRegion> run() {
    std::vector<rowRegion> out;
    const std::size_t n = rows_.rows.size();
    const std::size_t budget = rows_.words.size() * common::limits::kMaxPairedBlockStepsPerWord;
    for (std::size_t b = 0, e = 0; b < n && steps_ <= budget; b = std::max(b + 1, e)) {
      const pageRow& r = rows_.rows[b];
      e = b;
      const std::size_t found = out.size();
      const double gap = kCellGap * r.fontsize;
      steps_ += r.end - r.begin;
      for (std::size_t i = r.begin + 1; i < r.end; ++i) {
        if (rows_.words[i]->Llx - rows_.reach[i - 1] <= gap) continue;
        double white[2] = {rows_.reach[i - 1], rows_.words[i]->Llx};
        std::size_t k = b + 1;
        for (; k < n && withinLineStep(rows_, k - 1, k) && narrow(k, white); ++k) {
        }
        e = std::max(e, k);
        // Each side's blocks start on kMinRegionRows rows, one going on
        // mid-sentence on a row after them.
        if (k - b > kMinRegionRows) weigh(b, k, white[1], out);
        if (out.size() != found || steps_ > budget) break;
      }
    }
    return out;
  }

 private:
  // Narrows `white` to the widest part row k's words leave free; false
  // where none is left. A row that leaves it all free costs a search by
  // left edge.
  bool narrow(std::size_t k, double (&white)[2]) {
    const pageRow& r = rows_.rows[k];
    ++steps_;
    std::size_t j = rows_.firstAtOrRightOf(r, white[1]);
    if (rows_.reachBefore(r, j) <= white[0]) return true;
    // Right to left, each part between the words before word j and word j
    // (the white's end for the first).
    double best[2] = {0, 0}, next = white[1];
    for (;; --j, ++steps_) {
      const double left = std::fmax(rows_.reachBefore(r, j), white[0]), end = std::fmin(next, white[1]);
      if (end - left > best[1] - best[0]) best[0] = left, best[1] = end;
      if (j == r.begin || rows_.reachBefore(r, j) <= white[0]) break;
      next = rows_.words[j - 1]->Llx;
    }
    white[0] = best[0];
    white[1] = best[1];
    return white[1] > white[0];
  }

  // The band [b, e) parted at `edge`, where the right side starts.
  void weigh(std::size_t b, std::size_t e, double edge, std::vector<rowRegion>& out) {
    for (int s = 0; s < 2; ++s) {
      lines_[s].clear();
      for (std::size_t k = b; k < e; ++k) lines_[s].push_back(sideOf(k, edge, s == 1));
      edges_[s] = flushEdge(s);
    }
    std::vector<std::size_t> starts;  // the band's rows where both sides start a block
    bool oneSideAlone = false;
    for (std::size_t k = 0; k < e - b; ++k, ++steps_) {
      // A side holding a number alone on a row is a column of line numbers
      // the white parts from their lines (code beside its numbers).
      for (const sideLine& l : {lines_[0][k], lines_[1][k]}) {
        if (l.end == l.first + 1 && isNumber(*rows_.words[l.first])) return;
      }
      const bool left = startsBlock(0, k), right = startsBlock(1, k);
      if (left != right) return;
      if (left) starts.push_back(k);
      oneSideAlone = oneSideAlone || lines_[0][k].empty() != lines_[1][k].empty();
    }
    if (starts.size() < kMinRegionRows || !oneSideAlone || !runsOn(0, starts) || !runsOn(1, starts)) return;
    addRegion(b, starts, out);
  }

  sideLine sideOf(std::size_t k, double edge, bool right) const {
    const pageRow& r = rows_.rows[k];
    const std::size_t split = rows_.firstAtOrRightOf(r, edge);
    sideLine l{right ? split : r.begin, 0, right ? r.end : split};
    // A number set smaller than the word after it leads into the line.
    for (l.text = l.first; l.text + 1 < l.end; ++l.text) {
      const textWord& w = *rows_.words[l.text];
      if (!isNumber(w) || w.fontsize >= kLeadInFontShare * rows_.words[l.text + 1]->fontsize) break;
    }
    return l;
  }

  // The side's flush edge: the leftmost start of its lines' text.
  double flushEdge(int side) const {
    double x = kInfinity;
    for (const sideLine& l : lines_[side]) {
      if (!l.empty()) x = std::fmin(x, rows_.words[l.text]->Llx);
    }
    return x;
  }

  bool startsBlock(int side, std::size_t k) const {
    const sideLine& l = lines_[side][k];
    if (l.empty()) return false;
    const textWord& w = *rows_.words[l.text];
    return w.Llx - edges_[side] > kFlushTolerance * w.fontsize;
  }

  // Do the side's lines of each pair run on with no empty row between
  // them, one at least going on mid-sentence, and do half its blocks at
  // least wrap (a column of one-line names or marks beside paragraphs is
  // none)?
  bool runsOn(int side, const std::vector<std::size_t>& starts) const {
    bool prose = false;
    std::size_t wrapped = 0;
    for (std::size_t p = 0; p < starts.size(); ++p) {
      const std::size_t end = p + 1 < starts.size() ? starts[p + 1] : lines_[side].size();
      bool ended = false;
      for (std::size_t k = starts[p]; k < end; ++k) {
        const sideLine& l = lines_[side][k];
        if (l.empty()) {
          ended = true;
        } else if (ended) {
          return false;
        } else if (k > starts[p]) {
          wrapped += k == starts[p] + 1;
          prose = prose || goesOnMidSentence(rows_.words[l.text]->text);
        }
      }
    }
    return prose && 2 * wrapped >= starts.size();
  }

  void addRegion(std::size_t b, const std::vector<std::size_t>& starts, std::vector<rowRegion>& out) const {
    rowRegion& region = out.emplace_back();
    region.votes = {regionVote::pairedBlocks};
    const std::size_t first = b + starts.front(), end = b + lines_[0].size();
    region.firstRow = first;
    region.endRow = end;
    region.top = rows_.rows[first].top;
    region.bottom = rows_.rows[end - 1].bottom;
    for (std::size_t k = starts.front(), pair = 0; k < lines_[0].size(); ++k) {
      if (pair < starts.size() && starts[pair] == k) ++pair;
      const pageRow& at = rows_.rows[b + k];
      region.fontsize = std::fmax(region.fontsize, at.fontsize);
      for (const sideLine& l : {lines_[0][k], lines_[1][k]}) {
        if (l.first == l.end) continue;
        region.addToCell(pair - 1, rows_.words[l.first]->Llx, at.bottom, rows_.reach[l.end - 1], at.top);
      }
    }
    region.stripsFromCells();
    const double Llx = region.strips.front().Llx, Urx = region.strips.back().Urx;
    for (std::size_t pair = 0; pair < starts.size(); ++pair) {
      region.rowWalls.push_back(cellRowWall{rows_.rows[b + starts[pair]].top, Llx, Urx, b + starts[pair], true});
    }
    region.rowWalls.push_back(cellRowWall{region.bottom, Llx, Urx, end - 1, false});
  }

  const pageRows& rows_;
  std::size_t& steps_;
  std::vector<sideLine> lines_[2];  // each side's line on each row of the band
  double edges_[2]{};  // each side's flush edge in the band weighed
};

}  // namespace

std::vector<rowRegion> votePairedBlocks(const pageRows& rows, std::size_t* steps) {
  std::size_t work = 0;
  std::vector<rowRegion> out = pairSearch(rows, work).run();
  if (steps != nullptr) *steps = work;
  return out;
}

}  // namespace paglex::extractor
