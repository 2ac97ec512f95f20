// Terms beside touching cells, from the page's rows.
#include "paglex/extractor/layout/touching_cells.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "paglex/extractor/layout/gutter_run.h"
#include "paglex/extractor/layout/shared_rows.h"
#include "paglex/extractor/layout/text_line.h"
#include "paglex/extractor/layout/text_props.h"

namespace paglex::extractor {
namespace {

// Words [first, end) of one row closer together than kCellGap: a cell's line.
struct piece {
  double Llx, Urx;
  std::size_t first, end;
};

bool overlaps(const regionStrip& s, const piece& p) { return p.Llx <= s.Urx && s.Llx <= p.Urx; }
void widen(regionStrip& s, const piece& p) { s = {std::min(s.Llx, p.Llx), std::max(s.Urx, p.Urx)}; }

class touchingCellSearch {
 public:
  explicit touchingCellSearch(const pageRows& rows) : rows_(rows) {}

  std::vector<rowRegion> run() {
    const std::vector<pageRow>& rows = rows_.rows;
    rowPieces_.assign(rows.size() + 1, 0);
    for (std::size_t k = 0; k < rows.size(); ++k) {
      rowPieces_[k] = pieces_.size();
      for (std::size_t i = rows[k].begin, end; i < rows[k].end; i = end) {
        end = rows_.phraseEnd(i, rows[k].end, kCellGap * rows[k].fontsize);
        pieces_.push_back(piece{rows_.words[i]->Llx, rows_.reach[end - 1], i, end});
        steps_ += end - i;
      }
    }
    rowPieces_[rows.size()] = pieces_.size();
    for (std::size_t b = 0; b + kMinRegionRows < rows.size();) b = piecesOf(b) >= 3 ? weighBand(b) : b + 1;
    return std::move(regions_);
  }

  std::size_t steps() const { return steps_; }

 private:
  // A row of the band: its term (none where it goes on with the row above),
  // its description's line and its remark's (none where empty).
  struct bandRow {
    std::optional<piece> term, remark;
    piece desc;
  };

  std::size_t piecesOf(std::size_t k) const { return rowPieces_[k + 1] - rowPieces_[k]; }
  const piece& pieceOf(std::size_t k, std::size_t n) const { return pieces_[rowPieces_[k] + n]; }
  static piece joined(const piece& a, const piece& b) { return piece{a.Llx, std::max(a.Urx, b.Urx), a.first, b.end}; }

  // Row k in the band's columns, or none where it leaves the band: a term
  // left of the descriptions, a description's line (pieces of a line spaced
  // wide joined), the pieces right of it a remark's line. The columns widen.
  std::optional<bandRow> rowOfBand(std::size_t k) {
    ++steps_;
    const std::size_t n = piecesOf(k);
    std::size_t i = 0;
    bandRow row;
    if (n > 0 && pieceOf(k, 0).Urx < strips_[1].Llx) row.term = pieceOf(k, i++);
    if (i == n || (row.term && !overlaps(strips_[0], *row.term))) return std::nullopt;
    row.desc = pieceOf(k, i++);
    for (; i < n && pieceOf(k, i).Urx < strips_[2].Llx; ++i) row.desc = joined(row.desc, pieceOf(k, i));
    if (!overlaps(strips_[1], row.desc) || row.desc.Llx <= strips_[0].Urx || row.desc.Urx >= strips_[2].Llx) {
      return std::nullopt;
    }
    if (i < n) row.remark = joined(pieceOf(k, i), pieceOf(k, n - 1));
    if ((row.remark && !overlaps(strips_[2], *row.remark)) || (row.term && !row.remark)) return std::nullopt;
    if (row.term) widen(strips_[0], *row.term);
    widen(strips_[1], row.desc);
    if (row.remark) widen(strips_[2], *row.remark);
    return row;
  }

  // Does row k stand within a line step (kMaxLineStep) of the piece's size
  // under the piece?
  bool nearNext(const piece& p, std::size_t k) const {
    const textWord& w = *rows_.words[p.first];
    return w.Lly - rows_.rows[k].bottom <= kMaxLineStep * w.fontsize;
  }

  // Does row k stand within a line step of row j and a piece of it across
  // the band's columns?
  bool meetsColumns(std::size_t j, std::size_t k) {
    if (!withinLineStep(rows_, j, k)) return false;
    for (std::size_t n = 0; n < piecesOf(k); ++n, ++steps_) {
      if (pieceOf(k, n).Llx <= strips_[2].Urx && strips_[0].Llx <= pieceOf(k, n).Urx) return true;
    }
    return false;
  }

  // Does row k hold only a remark's line?
  bool remarkGoesOn(std::size_t k) const {
    for (std::size_t n = 0; n < piecesOf(k); ++n) {
      if (pieceOf(k, n).Llx <= strips_[1].Urx || !overlaps(strips_[2], pieceOf(k, n))) return false;
    }
    return true;
  }

  // The band row b starts: a region where it holds a table. Returns where
  // the band ends.
  std::size_t weighBand(std::size_t b) {
    strips_[0] = {pieceOf(b, 0).Llx, pieceOf(b, 0).Urx};
    strips_[1] = {pieceOf(b, 1).Llx, pieceOf(b, 1).Urx};
    strips_[2] = {pieceOf(b, 2).Llx, pieceOf(b, piecesOf(b) - 1).Urx};
    band_.clear();
    starts_.clear();
    std::size_t e = b;
    for (std::optional<bandRow> row;
         e < rows_.rows.size() && (e == b || withinLineStep(rows_, e - 1, e)) && (row = rowOfBand(e)); ++e) {
      if (row->term) starts_.push_back(e);
      band_.push_back(*row);
    }
    if (e == b || starts_.empty() || starts_.front() != b) return b + 1;
    const std::size_t end = e;
    // A last row whose remark wraps on under the band (past the rows that
    // touch) is left out of the table; the wall under the row over it
    // parts them. Anything else going on under the band is none.
    if (e < rows_.rows.size() && meetsColumns(e - 1, e)) {
      if (!remarkGoesOn(e)) return end;
      e = starts_.back();
      starts_.pop_back();
      band_.resize(e - b);
    }
    // Nor may anything stand in the columns right over the band.
    if (starts_.size() >= kMinRegionRows && !(b > 0 && meetsColumns(b, b - 1)) && cellsOfATable(b)) addRegion(b, e);
    return end;
  }

  bool cellsOfATable(std::size_t b) {
    std::size_t runOn = 0;
    for (std::size_t i = 0; i < starts_.size(); ++i, ++steps_) {
      // A term the page draws right on from a word left of it is none.
      const textWord& term = *rows_.words[band_[starts_[i] - b].term->first];
      if (term.drawnPrev != nullptr && term.drawnPrev->Urx <= term.Llx) return false;
      if (i == 0) continue;
      const bandRow& last = band_[starts_[i] - 1 - b];  // the previous row's last line
      // Terms of rows of one line, or remarks that fill their row, within a
      // line step of the next row's grow together (but a header's over the
      // first row): no cells apart.
      const bool header = i == 1 && starts_[1] == b + 1;
      // The descriptions touch: each row's within a line step of the next's
      // (a list set in columns, its entries apart, is no table of them).
      if (!nearNext(last.desc, starts_[i])) return false;
      if (!header && ((starts_[i] == starts_[i - 1] + 1 && nearNext(*band_[starts_[i - 1] - b].term, starts_[i])) ||
                      (last.remark && nearNext(*last.remark, starts_[i])))) {
        return false;
      }
      // A description's line over the row ends in no hyphen.
      const textWord& end = *rows_.words[last.desc.end - 1];
      if (!end.text.empty() && end.text.back() == '-') return false;
      // Prose: a row's last line of several words filling the column to its
      // right edge (kFlushTolerance) over one going on mid-sentence, in every
      // row but the last.
      runOn += last.desc.end - last.desc.first >= 2 && strips_[1].Urx - last.desc.Urx <= kFlushTolerance * end.fontsize &&
               goesOnMidSentence(rows_.words[band_[starts_[i] - b].desc.first]->text);
    }
    return runOn + 1 != starts_.size();
  }

  void addRegion(std::size_t b, std::size_t e) {
    rowRegion& region = regions_.emplace_back();
    region.votes = {regionVote::touchingCells};
    region.firstRow = b;
    region.endRow = e;
    region.top = rows_.rows[b].top;
    region.bottom = rows_.rows[e - 1].bottom;
    region.strips.assign(strips_, strips_ + 3);
    const double Llx = strips_[0].Llx, Urx = strips_[2].Urx;
    for (std::size_t k = b, row = 0; k < e; ++k, ++steps_) {
      const bandRow& r = band_[k - b];
      const pageRow& at = rows_.rows[k];
      if (r.term) {
        region.rowWalls.push_back(cellRowWall{at.top, Llx, Urx, k, true});
        ++row;
      }
      for (const std::optional<piece>& p : {r.term, std::optional<piece>(r.desc), r.remark}) {
        if (p) region.addToCell(row - 1, p->Llx, at.bottom, p->Urx, at.top);
      }
    }
    region.rowWalls.push_back(cellRowWall{rows_.rows[e - 1].bottom, Llx, Urx, e - 1, false});
    region.placeCellsInStrips();
  }

  const pageRows& rows_;
  std::vector<piece> pieces_;
  std::vector<std::size_t> rowPieces_;  // of each row, its first piece
  regionStrip strips_[3]{};             // the band's terms, descriptions and remarks
  std::vector<bandRow> band_;           // the band's rows
  std::vector<std::size_t> starts_;     // the band's rows that start table rows
  std::vector<rowRegion> regions_;
  std::size_t steps_ = 0;
};

}  // namespace

std::vector<rowRegion> voteTouchingCells(const pageRows& rows, touchingCellsWork* work) {
  touchingCellSearch search(rows);
  std::vector<rowRegion> regions = search.run();
  if (work != nullptr) work->steps = search.steps();
  return regions;
}

}  // namespace paglex::extractor
