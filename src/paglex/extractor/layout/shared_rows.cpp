// Rows that blocks side by side share, from the page's rows.
#include "paglex/extractor/layout/shared_rows.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "paglex/extractor/interpret/text_mark.h"
#include "paglex/extractor/layout/layout_limits.h"
#include "paglex/extractor/layout/text_line.h"
#include "paglex/extractor/layout/text_props.h"

namespace paglex::extractor {
namespace {

// Numbers in the line over a line alone of numbers that make it a grid's row
// (a week of days), not one number a row (a listing's line numbers). Pinned:
// 1 takes reledmac.pdf p.226's line numbers for a grid (1.000 to 0.986
// against mutool) and fails SharedRows.WallsStandOverEachRowOfCellsAndUnderTheLast
// (a number alone under one); 3 fails that test too (under a line of two).
constexpr std::size_t kMinGridNumbers = 2;
// A word space in font sizes. Pinned: 0 takes a remark's last word for one
// that had room (TableRowShapes.WrappedRemarksWithoutRules10 fails); 0.5
// (kDrawnBreakGap's more than a word space) moves no test but lowers
// pstricks-add-doc.pdf p.79 (0.922 to 0.897 against mutool) and gmdoc.pdf
// pp.93/104 (0.997 to 0.980), raising pgf-spectraManual.pdf p.67 (0.909
// to 1.000).
constexpr double kWordSpace = 0.25;

// One row's words in one column of a stretch.
struct span {
  double Llx = kInfinity, Urx = -kInfinity;
  const textWord* first = nullptr;  // its leftmost word
  const textWord* last = nullptr;   // its rightmost word
};

// Words of one row closer together than kCellGap: a cell's line, or prose.
struct piece : span {
  std::size_t row = 0;  // in the page's rows
};

bool startsMidSentence(const textWord& w) {
  if (w.text.empty()) return false;
  const unsigned char c = static_cast<unsigned char>(w.text.front());
  return (c >= 'a' && c <= 'z') || c >= 0x80;
}

bool endsInHyphen(const textWord& w) { return !w.text.empty() && w.text.back() == '-'; }

// The font of the word's first mark; none for a word built without marks.
const void* fontOf(const textWord& w) { return w.marks.empty() ? nullptr : w.marks.front()->font; }

class sharedRowSearch {
 public:
  // `spreadCellsOnly`: a table must hold a narrow justified column (a line
  // spread into pieces, `spreadLine`).
  explicit sharedRowSearch(const pageRows& rows, bool spreadCellsOnly = false)
      : rows_(rows), spreadCellsOnly_(spreadCellsOnly) {}

  std::vector<rowRegion> run() {
    const std::vector<pageRow>& rows = rows_.rows;
    std::size_t start = 0;
    for (std::size_t k = 1; k <= rows.size(); ++k) {
      if (k < rows.size()) {
        const double size = std::max(rows[k - 1].fontsize, rows[k].fontsize);
        if (rows[k - 1].bottom - rows[k].bottom <= kMaxLineStep * size && rows[k].bottom < rows[k - 1].bottom) continue;
      }
      if (k - start >= kMinRegionRows) weighStretch(start, k);
      start = k;
    }
    return std::move(regions_);
  }

  std::size_t steps() const { return steps_; }

 private:
  // The pieces of rows [from, to), row after row, each left to right;
  // rowPieces_[k - from] the first of row k's.
  void cutPieces(std::size_t from, std::size_t to) {
    pieces_.clear();
    rowPieces_.assign(to - from + 1, 0);
    for (std::size_t k = from; k < to; ++k) {
      const pageRow& r = rows_.rows[k];
      rowPieces_[k - from] = pieces_.size();
      for (std::size_t i = r.begin; i < r.end; ++i) {
        ++steps_;
        const textWord* w = rows_.words[i];
        if (i == r.begin || w->Llx - rows_.reachBefore(r, i) > kCellGap * r.fontsize) {
          pieces_.push_back(piece{{w->Llx, w->Urx, w, w}, k});
        }
        piece& p = pieces_.back();
        p.Urx = rows_.reach[i];
        p.last = w;
      }
    }
    rowPieces_[to - from] = pieces_.size();
  }

  std::size_t piecesOf(std::size_t k) const { return rowPieces_[k - from_ + 1] - rowPieces_[k - from_]; }
  bool holdsPieces(std::size_t k) const { return piecesOf(k) >= 2; }
  // Row k holds cells: two pieces at least, but for a narrow justified
  // cell's line spread into pieces in one column (`spreadLine`), which is a
  // line alone.
  bool holdsCells(std::size_t k) const { return cellRows_[k - from_]; }
  // Marks the rows of cells, and the columns set justified: those where a
  // line spread into pieces reaches the column's edge.
  void markCellRows(std::size_t from, std::size_t to) {
    cellRows_.assign(to - from, false);
    justified_.assign(columns_.size(), false);
    for (std::size_t k = from; k < to; ++k) {
      const std::size_t c = soleColumn(k);
      cellRows_[k - from] = holdsPieces(k) && (c == columns_.size() || !spreadLine(k, c));
      if (!holdsPieces(k)) continue;
      // Each run of pieces in one column weighed once.
      for (std::size_t i = rowPieces_[k - from]; i < rowPieces_[k - from + 1];) {
        const auto [c, end] = columnsUnder(pieces_[i].Llx, pieces_[i].Urx);
        const std::size_t next = end == c + 1 ? runEnd(k, i, c) : i + 1;
        if (next > i + 1 && !justified_[c]) justified_[c] = spreadFrom(i, next, c);
        i = next;
      }
    }
  }

  // Did `line` end its cell: short of the edge of its column, set justified?
  bool endsCell(const span& line, std::size_t c) const { return justified_[c] && !flushRight(line, c); }

  // The one column every piece of row k stands in, or none.
  std::size_t soleColumn(std::size_t k) const {
    std::size_t column = columns_.size();
    for (std::size_t i = rowPieces_[k - from_]; i < rowPieces_[k - from_ + 1]; ++i) {
      const auto [c, end] = columnsUnder(pieces_[i].Llx, pieces_[i].Urx);
      if (end != c + 1 || (column != columns_.size() && c != column)) return columns_.size();
      column = c;
    }
    return column;
  }

  // Does the line reach column c's right edge, as a justified line does?
  bool flushRight(const span& line, std::size_t c) const {
    return line.Urx >= columns_[c].second - kWordSpace * line.last->fontsize;
  }

  // Is row k's line in column c spread as justification spreads a narrow
  // column's line: from the column's left edge to its right edge, every
  // space alike wider than a cell gap, so each piece one word?
  bool spreadLine(std::size_t k, std::size_t c) const {
    std::size_t i = rowPieces_[k - from_];
    const std::size_t end = rowPieces_[k - from_ + 1];
    while (i < end && columnsUnder(pieces_[i].Llx, pieces_[i].Urx) != std::pair(c, c + 1)) ++i;
    return i < end && spreadFrom(i, runEnd(k, i, c), c);
  }

  // Where the run of row k's pieces in column c alone from piece i ends.
  std::size_t runEnd(std::size_t k, std::size_t i, std::size_t c) const {
    const std::size_t end = rowPieces_[k - from_ + 1];
    while (i < end && columnsUnder(pieces_[i].Llx, pieces_[i].Urx) == std::pair(c, c + 1)) ++i;
    return i;
  }

  // Are pieces [i, end), of column c, a spread line (`spreadLine`)?
  bool spreadFrom(std::size_t i, std::size_t end, std::size_t c) const {
    for (std::size_t j = i; j < end; ++j) {
      if (pieces_[j].first != pieces_[j].last) return false;
    }
    return end >= i + 2 && pieces_[i].Llx <= columns_[c].first + kWordSpace * pieces_[i].first->fontsize &&
           flushRight(pieces_[end - 1], c);
  }

  // The stretch's columns: its rows of cells' pieces merged where closer than kCellGap.
  void findColumns(double fontsize) {
    columns_.clear();
    order_.clear();
    for (std::size_t i = 0; i < pieces_.size(); ++i) {
      if (holdsPieces(pieces_[i].row)) order_.push_back(i);
    }
    std::sort(order_.begin(), order_.end(), [this](std::size_t a, std::size_t b) { return pieces_[a].Llx < pieces_[b].Llx; });
    for (std::size_t i : order_) {
      ++steps_;
      const piece& p = pieces_[i];
      if (columns_.empty() || p.Llx - columns_.back().second > kCellGap * fontsize) {
        columns_.emplace_back(p.Llx, p.Urx);
      } else {
        columns_.back().second = std::max(columns_.back().second, p.Urx);
      }
    }
  }

  // The columns [first, end) the extent overlaps.
  std::pair<std::size_t, std::size_t> columnsUnder(double Llx, double Urx) const {
    auto first = std::partition_point(columns_.begin(), columns_.end(), [Llx](const auto& c) { return c.second < Llx; });
    auto end = std::partition_point(first, columns_.end(), [Urx](const auto& c) { return c.first <= Urx; });
    return {static_cast<std::size_t>(first - columns_.begin()), static_cast<std::size_t>(end - columns_.begin())};
  }

  // Row k's words in each column, from its pieces in that column alone;
  // left to right. True where a column takes two of its pieces.
  bool spansOf(std::size_t k, std::vector<std::pair<std::size_t, span>>& out) {
    out.clear();
    bool twoInOne = false;
    for (std::size_t i = rowPieces_[k - from_]; i < rowPieces_[k - from_ + 1]; ++i) {
      ++steps_;
      const piece& p = pieces_[i];
      const auto [c, end] = columnsUnder(p.Llx, p.Urx);
      if (end != c + 1) continue;
      twoInOne = twoInOne || (!out.empty() && out.back().first == c);
      if (out.empty() || out.back().first != c) out.emplace_back(c, span{});
      span& s = out.back().second;
      if (s.first == nullptr) s.first = p.first;
      s.last = p.last;
      s.Llx = std::min(s.Llx, p.Llx);
      s.Urx = std::max(s.Urx, p.Urx);
    }
    return twoInOne;
  }

  // Row k's words in column c, or an empty span.
  span spanIn(std::size_t k, std::size_t c) {
    spansOf(k, upper_);
    const auto in = std::find_if(upper_.begin(), upper_.end(), [c](const auto& s) { return s.first == c; });
    return in == upper_.end() ? span{} : in->second;
  }

  // Would `lower`'s first word have fit at the end of `upper` in column c?
  bool roomFor(const span& upper, const span& lower, std::size_t c) const {
    const double size = std::max(upper.last->fontsize, lower.first->fontsize);
    const double room = columns_[c].second - upper.Urx - kWordSpace * size;
    return lower.first->Urx - lower.first->Llx <= room;
  }

  // Is row k, of cells, prose running on from the row above in a column: the
  // line above ends in a hyphen, or left no room for the first word going on
  // mid-sentence? A cell of one word wraps nowhere.
  bool runsOn(std::size_t k) {
    spansOf(k, lower_);
    spansOf(k - 1, upper_);
    auto u = upper_.begin();
    for (const auto& [c, lower] : lower_) {
      while (u != upper_.end() && u->first < c) ++u, ++steps_;
      if (u == upper_.end()) break;
      const span& upper = u->second;
      if (u->first != c || upper.first == upper.last) continue;
      if (endsInHyphen(*upper.last)) return true;
      if (!endsCell(upper, c) && !roomFor(upper, lower, c) && startsMidSentence(*lower.first)) return true;
    }
    return false;
  }

  // A line alone in its row, under the stretch's first row of cells: a
  // section row, a wrapped cell's next line (marking its column as
  // wrapping), or a line of its own (a listing's).
  enum class lineAlone { sectionRow, wrapped, ownLine };
  lineAlone weighLineAlone(std::size_t k) {
    const piece& p = pieces_[rowPieces_[k - from_]];
    const auto [c, end] = columnsUnder(p.Llx, p.Urx);
    // A section's name starts at the left edge, stops short of the last
    // column and starts mid-sentence nowhere; else (or after a cut word) prose.
    if (end >= c + 2) {
      const bool section = c == 0 && end < columns_.size() && !startsMidSentence(*p.first) && !endsCutWord(k - 1);
      return section ? lineAlone::sectionRow : lineAlone::ownLine;
    }
    if (end != c + 1) return lineAlone::ownLine;
    // A short section name stands in the first column alone, set off from
    // the cells by its face (italic or bold over upright cells).
    if (c == 0 && !startsMidSentence(*p.first) && !endsCutWord(k - 1) && inOtherFaceThanItsCells(k)) {
      return lineAlone::sectionRow;
    }
    const span upper = spanIn(k - 1, c);
    if (upper.first == nullptr || roomFor(upper, p, c)) return lineAlone::ownLine;
    // A cell of one character (a code letter in a column as narrow as its
    // codes) wraps nowhere: a line under it is a line of its own (a dot
    // standing for the codes left out), but for a number, which goes on with
    // it as a listing's next line number does. Numbers under a full line of
    // numbers are a grid's next row (a month's last days), not a cell going on.
    if ((upper.first == upper.last && codePointCount(upper.first->text) == 1 && !isNumber(*p.first)) ||
        numbersUnderNumbers(k, upper)) {
      return lineAlone::ownLine;
    }
    wraps_[c] = true;
    return lineAlone::wrapped;
  }

  // Is every word of row k (a line alone) a number under one of `upper`'s
  // (overlapping half its width or more), `upper` kMinGridNumbers numbers or
  // more? One pass over each row, looking at the first two numbers of
  // `upper` not ending left of a word (at most two can hold half of it).
  bool numbersUnderNumbers(std::size_t k, const span& upper) {
    const pageRow& above = rows_.rows[k - 1];
    const std::size_t from = rows_.firstAtOrRightOf(above, upper.Llx);
    std::size_t to = from;
    while (to < above.end && rows_.words[to]->Urx <= upper.Urx) {
      ++steps_;
      if (!isNumber(*rows_.words[to++])) return false;
    }
    if (to - from < kMinGridNumbers) return false;
    const pageRow& r = rows_.rows[k];
    std::size_t j = from;
    for (std::size_t i = r.begin; i < r.end; ++i) {
      ++steps_;
      const textWord& w = *rows_.words[i];
      if (!isNumber(w)) return false;
      while (j < to && rows_.words[j]->Urx <= w.Llx) ++j, ++steps_;
      bool under = false;
      for (std::size_t n = j; n < std::min(to, j + 2) && !under; ++n) {
        const textWord& number = *rows_.words[n];
        under = 2 * (std::min(w.Urx, number.Urx) - std::max(w.Llx, number.Llx)) >= w.Urx - w.Llx;
      }
      if (!under) return false;
    }
    return true;
  }

  // Does row k, a line alone in the first column and in one font, stand in
  // another font than the row over it and the first cell of the nearest row
  // of cells under it (with none under, the stretch ends at a rule)? A paragraph's last line over the next paragraph in another
  // face (type specimens) has the face of the line over it: weighed against
  // the cells under alone, dejavu-otf-doc.pdf pp.4-6 fall 1.000 to 0.97
  // against mutool.
  bool inOtherFaceThanItsCells(std::size_t k) const {
    const pageRow& r = rows_.rows[k];
    const void* font = fontOf(*rows_.words[r.begin]);
    for (std::size_t i = r.begin; i < r.end; ++i) {
      if (fontOf(*rows_.words[i]) != font) return false;
    }
    if (fontOf(*rows_.words[rows_.rows[k - 1].begin]) == font) return false;
    const std::size_t to = from_ + rowPieces_.size() - 1;
    for (std::size_t j = k + 1; j < to; ++j) {
      if (!holdsCells(j)) continue;
      const piece& first = pieces_[rowPieces_[j - from_]];
      if (columnsUnder(first.Llx, first.Urx).first != 0) continue;
      return fontOf(*first.first) != font;
    }
    return true;
  }

  // Does a line of row k, of the stretch, end in a hyphen?
  bool endsCutWord(std::size_t k) const {
    for (std::size_t i = rowPieces_[k - from_]; i < rowPieces_[k - from_ + 1]; ++i) {
      if (endsInHyphen(*pieces_[i].last)) return true;
    }
    return false;
  }

  bool offItsRow(std::size_t k, std::size_t to) const {
    const std::vector<pageRow>& rows = rows_.rows;
    auto close = [&rows](std::size_t a, std::size_t b) {
      return markOffRow(rows[a].bottom - rows[b].bottom, std::max(rows[a].fontsize, rows[b].fontsize));
    };
    return (k > from_ && close(k - 1, k)) || (k + 1 < to && close(k, k + 1));
  }

  // Does a column hold two pieces of row k: a justified line spaced wider
  // than a cell gap (walls would leave its words apart)? Not a narrow
  // justified cell's first line, spread a word a piece, with the cell going
  // on in the line alone under it.
  bool cellTornApart(std::size_t k, std::size_t to) {
    if (!spansOf(k, lower_)) return false;
    const std::size_t cell = k + 1 < to && !holdsCells(k + 1) ? soleColumn(k + 1) : columns_.size();
    std::size_t last = columns_.size();
    for (std::size_t i = rowPieces_[k - from_]; i < rowPieces_[k - from_ + 1]; ++i) {
      const auto [c, end] = columnsUnder(pieces_[i].Llx, pieces_[i].Urx);
      if (end != c + 1) continue;
      if (c == last && c != cell) return true;
      last = c;
    }
    // The cell's next line reaches under the spread line's last piece, so
    // that the cell grows whole.
    if (!spreadLine(k, cell)) return true;
    const span under = spanIn(k + 1, cell);
    return under.first == nullptr || under.Urx < spanIn(k, cell).last->Llx;
  }

  // Is row k, a line of its own under the last row of cells, a paragraph
  // set right under the table: one piece reaching the stretch's right edge,
  // the line under it going on mid-sentence?
  bool paragraphUnder(std::size_t k, std::size_t to) const {
    if (piecesOf(k) != 1 || k + 1 >= to || piecesOf(k + 1) == 0) return false;
    const piece& p = pieces_[rowPieces_[k - from_]];
    double edge = -kInfinity;
    for (const piece& q : pieces_) edge = std::max(edge, q.Urx);
    return p.Urx >= edge - kWordSpace * p.last->fontsize && startsMidSentence(*pieces_[rowPieces_[k + 1 - from_]].first);
  }

  // Does every cell of a wrapping column start other than mid-sentence?
  // Prose beside prose goes on in lower case where rows stand level.
  bool wrappedCellsStartRows(std::size_t firstShared, std::size_t to) {
    for (std::size_t k = firstShared; k < to; ++k) {
      if (!holdsCells(k)) continue;
      spansOf(k, lower_);
      for (const auto& [c, cellLine] : lower_) {
        if (!wraps_[c] || !startsMidSentence(*cellLine.first)) continue;
        const span above = k > from_ ? spanIn(k - 1, c) : span{};
        if (above.first == nullptr || !endsCell(above, c)) return false;
      }
    }
    return true;
  }

  // Does row r hold cells (as cutPieces parts them)? Read before cutting, so
  // a stretch of prose costs one look at each word.
  bool rowHoldsCells(const pageRow& r) {
    for (std::size_t i = r.begin + 1; i < r.end; ++i) {
      ++steps_;
      if (rows_.gapBefore(i) > kCellGap * r.fontsize) return true;
    }
    return false;
  }

  void weighStretch(std::size_t from, std::size_t to) {
    std::size_t rowsOfCells = 0;
    for (std::size_t k = from; k < to && rowsOfCells < kMinRegionRows; ++k) rowsOfCells += rowHoldsCells(rows_.rows[k]);
    if (rowsOfCells < kMinRegionRows) return;
    from_ = from;
    double fontsize = 0;
    for (std::size_t k = from; k < to; ++k) fontsize = std::max(fontsize, rows_.rows[k].fontsize);
    cutPieces(from, to);
    findColumns(fontsize);
    if (columns_.size() < 2) return;
    markCellRows(from, to);
    std::size_t firstShared = to, lastShared = from;
    for (std::size_t k = from; k < to; ++k) {
      if (!holdsCells(k)) continue;
      firstShared = std::min(firstShared, k);
      lastShared = k;
    }
    if (firstShared == to) return;
    // Under the first row of cells, each row starts a table row (cells, a
    // section row) or goes on with a wrapped cell.
    startsRow_.assign(to - from, false);
    wraps_.assign(columns_.size(), false);
    bool anyAlone = false;
    for (std::size_t k = firstShared; k < to; ++k) {
      if (holdsCells(k)) {
        if (cellTornApart(k, to) || (k > firstShared && runsOn(k))) return;
        startsRow_[k - from] = true;
        continue;
      }
      // A mark less than a line off its row (a raised note number) is no line.
      if (offItsRow(k, to)) continue;
      const lineAlone line = weighLineAlone(k);
      // Prose right under the table ends it; a line of its own elsewhere
      // makes the stretch prose or a listing.
      if (line == lineAlone::ownLine && k > lastShared && paragraphUnder(k, to)) {
        to = k;
        break;
      }
      if (line == lineAlone::ownLine) return;
      startsRow_[k - from] = line == lineAlone::sectionRow;
      // Lines under the last row of cells may be a listing's going on past
      // its margin's names: only a wrapped line between rows of cells, or a
      // section row, makes the stretch a table.
      anyAlone = anyAlone || line == lineAlone::sectionRow || k < lastShared;
    }
    if (!anyAlone || !wrappedCellsStartRows(firstShared, to)) return;
    if (spreadCellsOnly_ && std::find(justified_.begin(), justified_.end(), true) == justified_.end()) return;
    // A wall under a word cut at a line's end would part its halves.
    for (std::size_t k = std::max(firstShared, from + 1); k < to; ++k) {
      if (startsRow_[k - from] && endsCutWord(k - 1)) return;
    }
    rowRegion& region = regions_.emplace_back();
    region.votes = {regionVote::sharedRows};
    region.firstRow = firstShared;
    region.endRow = to;
    region.top = rows_.rows[firstShared].top;
    region.bottom = rows_.rows[to - 1].bottom;
    for (const auto& [Llx, Urx] : columns_) region.strips.push_back(regionStrip{Llx, Urx});
    const double Llx = columns_.front().first, Urx = columns_.back().second;
    std::size_t tableRow = 0;
    for (std::size_t k = firstShared; k < to; ++k) {
      if (startsRow_[k - from]) {
        if (k > firstShared) ++tableRow;
        // Over the marks raised over the row too.
        double top = rows_.rows[k].top;
        for (std::size_t j = k; j > firstShared && offItsRow(j - 1, to); --j) top = std::max(top, rows_.rows[j - 1].top);
        region.rowWalls.push_back(cellRowWall{top, Llx, Urx, k, true});
      }
      addCellsOf(k, tableRow, region);
    }
    region.rowWalls.push_back(cellRowWall{rows_.rows[to - 1].bottom, Llx, Urx, to - 1, false});
    region.placeCellsInStrips();
  }

  // Row k's pieces into the cells of the region's row: a wrapped cell's
  // next line widens its cell, a section row's name is one cell.
  void addCellsOf(std::size_t k, std::size_t tableRow, rowRegion& region) {
    const pageRow& r = rows_.rows[k];
    std::size_t last = columns_.size();
    double from = 0;
    for (std::size_t i = rowPieces_[k - from_]; i < rowPieces_[k - from_ + 1]; ++i) {
      const piece& p = pieces_[i];
      const auto [c, end] = columnsUnder(p.Llx, p.Urx);
      // The pieces of a spread line are one cell, from its first piece on.
      if (end != c + 1 || c != last) from = p.Llx;
      last = end == c + 1 ? c : columns_.size();
      region.addToCell(tableRow, from, r.bottom, p.Urx, r.top);
    }
  }

  const pageRows& rows_;
  const bool spreadCellsOnly_;
  std::vector<piece> pieces_;
  std::vector<std::size_t> order_;
  std::vector<std::pair<double, double>> columns_;  // (Llx, Urx), left to right
  std::vector<std::size_t> rowPieces_;
  std::vector<bool> startsRow_;
  std::vector<bool> cellRows_;  // of each row of the stretch: holds cells
  std::vector<bool> justified_;  // of each column (markCellRows)
  std::vector<bool> wraps_;  // of each column: holds a wrapped cell's next line
  std::vector<std::pair<std::size_t, span>> upper_, lower_;  // (column, words) of two rows
  std::size_t from_ = 0;
  std::vector<rowRegion> regions_;
  std::size_t steps_ = 0;
};

// Does a word of row r stand in the white from `left` to `right`?
bool crossesWhite(const pageRows& rows, const pageRow& r, double left, double right) {
  const std::size_t j = rows.firstAtOrRightOf(r, right);
  return j > r.begin && rows.reach[j - 1] > left;
}

// The page rows [first, end) beside gutter g, run on up and down over the
// rows no word stands in its white on (the column going on past the other
// column's end).
std::pair<std::size_t, std::size_t> rowsBeside(const pageRows& rows, const columnGutter& g) {
  std::size_t first = rows.rows.size(), end = 0;
  for (std::size_t k = 0; k < rows.rows.size(); ++k) {
    if (rows.rows[k].bottom > g.top || rows.rows[k].top < g.bottom) continue;
    first = std::min(first, k);
    end = k + 1;
  }
  if (first >= end) return {0, 0};
  const double right = g.rightColumnEdge();
  while (first > 0 && !crossesWhite(rows, rows.rows[first - 1], g.left, right)) --first;
  while (end < rows.rows.size() && !crossesWhite(rows, rows.rows[end], g.left, right)) ++end;
  return {first, end};
}

// The words of rows [first, end) standing wholly between `Llx` and `Urx`,
// cut into rows as the page's are; `pageRowOf` takes each pane row's page row.
pageRows paneOf(const pageRows& rows, std::size_t first, std::size_t end, double Llx, double Urx,
                std::vector<std::size_t>& pageRowOf) {
  pageRows pane;
  pageRowOf.clear();
  for (std::size_t k = first; k < end; ++k) {
    const pageRow& r = rows.rows[k];
    pageRow row{pane.words.size(), pane.words.size()};
    for (std::size_t i = rows.firstAtOrRightOf(r, Llx); i < r.end && rows.words[i]->Llx < Urx; ++i) {
      textWord* w = rows.words[i];
      if (w->Urx > Urx) continue;
      const bool reaches = pane.words.size() == row.begin || w->Urx > pane.reach.back();
      pane.reachingWord.push_back(reaches ? pane.words.size() : pane.reachingWord.back());
      pane.reach.push_back(reaches ? w->Urx : pane.reach.back());
      pane.rowOf.push_back(pane.rows.size());
      pane.words.push_back(w);
      row.top = std::max(row.top, w->Ury);
      row.bottom = std::min(row.bottom, w->Lly);
      row.fontsize = std::max(row.fontsize, w->fontsize);
    }
    row.end = pane.words.size();
    if (row.end == row.begin) continue;
    pane.rows.push_back(row);
    pageRowOf.push_back(k);
  }
  return pane;
}

// The regions in each column beside the gutters, their rows the page's;
// none sharing rows with a region found already.
void voteBesideGutters(const pageRows& rows, const columnGutters& gutters, std::vector<rowRegion>& regions,
                       std::size_t& steps) {
  std::vector<std::size_t> pageRowOf;
  for (const columnGutter& g : gutters) {
    const auto [first, end] = rowsBeside(rows, g);
    if (first >= end) continue;
    const double middle = (g.left + g.rightColumnEdge()) / 2;
    // Each side ends at the next gutter's middle beside the same rows.
    double leftEdge = -kInfinity, rightEdge = kInfinity;
    for (const columnGutter& other : gutters) {
      const double m = (other.left + other.rightColumnEdge()) / 2;
      if (other.bottom > rows.rows[first].top || other.top < rows.rows[end - 1].bottom) continue;
      if (m < middle) leftEdge = std::max(leftEdge, m);
      if (m > middle) rightEdge = std::min(rightEdge, m);
    }
    for (const auto& [Llx, Urx] : {std::pair(leftEdge, middle), std::pair(middle, rightEdge)}) {
      const pageRows pane = paneOf(rows, first, end, Llx, Urx, pageRowOf);
      sharedRowSearch search(pane, true);
      for (rowRegion& r : search.run()) {
        r.firstRow = pageRowOf[r.firstRow];
        r.endRow = pageRowOf[r.endRow - 1] + 1;
        for (cellRowWall& wall : r.rowWalls) wall.row = pageRowOf[wall.row];
        const bool found = std::any_of(regions.begin(), regions.end(), [&r](const rowRegion& o) {
          return o.firstRow < r.endRow && r.firstRow < o.endRow;
        });
        if (!found) regions.push_back(std::move(r));
      }
      steps += (end - first) + pane.words.size() + search.steps();
    }
  }
}

}  // namespace

std::vector<rowRegion> voteSharedRows(const pageRows& rows, sharedRowsWork* work, const columnGutters* gutters) {
  sharedRowSearch search(rows);
  std::vector<rowRegion> regions = search.run();
  std::size_t steps = search.steps();
  if (gutters != nullptr && gutters->size() <= kMaxGuttersInReadingOrder) voteBesideGutters(rows, *gutters, regions, steps);
  if (work != nullptr) work->steps = steps;
  return regions;
}

}  // namespace paglex::extractor
