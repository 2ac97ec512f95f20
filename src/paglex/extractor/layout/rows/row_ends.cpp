// Rows whose end, set flush right apart from their start, reads with it.
#include "paglex/extractor/layout/rows/row_ends.h"

#include <algorithm>
#include <cmath>

#include "common/limits.h"
#include "paglex/extractor/layout/gutter_run.h"
#include "paglex/extractor/layout/label_column.h"
#include "paglex/extractor/layout/layout_notes.h"
#include "paglex/extractor/layout/text_props.h"
#include "paglex/extractor/layout/word_bag.h"

namespace paglex::extractor {
namespace {

// Words [begin, end) of `pageRows::words` parted from the rest of their row
// by white a line does not continue across.
struct rowPiece {
  std::size_t begin = 0, end = 0;
  PdfRectangle box{kInfinity, kInfinity, -kInfinity, -kInfinity};
  double fontsize = 0;
};

// Row r cut into its pieces (`out` cleared first).
void piecesOf(const pageRows& rows, const pageRow& r, std::vector<rowPiece>& out) {
  out.clear();
  for (std::size_t i = r.begin; i < r.end; ++i) {
    if (i == r.begin || rows.gapBefore(i) > kContinuationGap * r.fontsize) out.push_back(rowPiece{i, i});
    rowPiece& p = out.back();
    const textWord& w = *rows.words[i];
    p.end = i + 1;
    p.box = PdfRectangle{std::fmin(p.box.Llx, w.Llx), std::fmin(p.box.Lly, w.Lly), std::fmax(p.box.Urx, w.Urx),
                         std::fmax(p.box.Ury, w.Ury)};
    p.fontsize = largerOf(p.fontsize, w.fontsize);
  }
}

// Is white of `white` between two rows' words, the larger of size `fontsize`,
// within growth's reach?
bool withinReach(double white, double fontsize) { return white <= kVerticalReach * fontsize; }

// Does the end of row k stand alone: nothing on the rows over and under it
// reaching past its start, nor a word over its width within growth's reach
// further up or down? A cell of a table's last column, a line beside a
// sidebar's short lines, a page's right column have neighbours there.
// `steps` counts the rows looked at.
bool standsAlone(const pageRows& rows, std::size_t k, const rowPiece& end, std::size_t& steps) {
  for (const int dir : {-1, 1}) {
    for (std::size_t j = k; dir < 0 ? j > 0 : j + 1 < rows.rows.size();) {
      j = dir < 0 ? j - 1 : j + 1;
      ++steps;
      const pageRow& r = rows.rows[j];
      if (r.end == r.begin) continue;
      if (j + 1 == k || j == k + 1) {
        if (rows.reach[r.end - 1] > end.box.Llx) return false;
      }
      const double white = dir < 0 ? r.bottom - end.box.Ury : end.box.Lly - r.top;
      if (!withinReach(white, largerOf(end.fontsize, r.fontsize))) break;
      if (rows.reachBefore(r, rows.firstAtOrRightOf(r, end.box.Urx)) > end.box.Llx) return false;
    }
  }
  return true;
}

// Does a word of row j stand over or under the piece's width?
bool overPiece(const pageRows& rows, std::size_t j, const rowPiece& p, std::size_t& first) {
  const pageRow& r = rows.rows[j];
  for (std::size_t i = r.begin; i < r.end && rows.words[i]->Llx < p.box.Urx; ++i) {
    if (rows.words[i]->Urx > p.box.Llx) {
      first = i;
      return true;
    }
  }
  return false;
}

// Is the start of row k prose: going on mid-sentence from the page before
// or from a line over it within growth's reach, ending in a hyphen, or with
// the line under it within reach going on mid-sentence? The line over or
// under is the first row that way with a word over or under the start.
// `steps` counts the rows looked at.
bool isProse(const pageRows& rows, std::size_t k, const rowPiece& start, std::size_t& steps) {
  std::size_t first = 0;
  if (goesOnMidSentence(rows.words[start.begin]->text)) {
    if (k == 0) return true;
    for (std::size_t j = k; j > 0;) {
      ++steps;
      const pageRow& over = rows.rows[--j];
      if (!withinReach(over.bottom - start.box.Ury, largerOf(start.fontsize, over.fontsize))) break;
      if (overPiece(rows, j, start, first)) return true;
    }
  }
  if (isHyphen(lastCodePoint(rows.words[start.end - 1]->text))) return true;
  for (std::size_t j = k + 1; j < rows.rows.size(); ++j) {
    ++steps;
    const pageRow& under = rows.rows[j];
    if (!withinReach(start.box.Lly - under.top, largerOf(start.fontsize, under.fontsize))) return false;
    if (overPiece(rows, j, start, first)) return goesOnMidSentence(rows.words[first]->text);
  }
  return false;
}

// Is the end set apart from the start as a date from its title: in faces
// none of the start's words is set in (columns of an index in one face are
// none), up to a label in such a face leading a value ("Default:"; a file's
// name going on in the start's face, nbaseprt.pdf p.9, is none), no larger
// and no wider, not going on past a comma or a hyphen, nor led to by leader
// dots, nor a comment? Words of no marks tell no face. n log n in the words.
bool setApart(const pageRows& rows, const rowPiece& start, const rowPiece& end) {
  if (end.fontsize > start.fontsize * (1 + kVerticalFontTol)) return false;
  if (end.box.Urx - end.box.Llx > start.box.Urx - start.box.Llx) return false;
  if (isLeaderDots(rows.words[start.end - 1]->text) || startsComment(rows.words[end.begin]->text)) return false;
  const std::string& last = rows.words[end.end - 1]->text;
  if (!last.empty() && (last.back() == ',' || isHyphen(lastCodePoint(last)))) return false;
  std::vector<const void*> faces;
  for (std::size_t i = start.begin; i < start.end; ++i) {
    if (!rows.words[i]->marks.empty()) faces.push_back(rows.words[i]->marks.front()->font);
  }
  std::sort(faces.begin(), faces.end());
  for (std::size_t i = end.begin; i < end.end; ++i) {
    const textWord& w = *rows.words[i];
    if (w.marks.empty()) continue;
    if (std::binary_search(faces.begin(), faces.end(), w.marks.front()->font)) return false;
    if (endsInColon(w.text)) return true;
  }
  return true;
}

// A row that votes by its geometry: its start and end, the rows under it
// [row + 1, endRow) that go on under its start and their pieces there.
struct rowEnd {
  std::size_t row = 0, endRow = 0;
  rowPiece start, end;
  std::vector<rowPiece> under;
};

// Do a and b stand on two sides of a gutter?
bool parted(const columnGutters* gutters, const rowPiece& a, const rowPiece& b) {
  return gutters != nullptr && separatedByGutter(*gutters, a.box, b.box);
}

// The rows under e's row that growth would take with its start, each one
// piece flush with the start in its size (the place under a title), within
// growth's reach of the one above and ending before the end starts; pieces
// a gutter parts from the start aside. `walked` counts the words looked at.
void rowsGoingOn(const pageRows& rows, const columnGutters* gutters, rowEnd& e, std::vector<rowPiece>& pieces,
                 std::size_t& walked) {
  const rowPiece& start = e.start;
  double above = start.box.Lly;
  for (e.endRow = e.row + 1; e.endRow < rows.rows.size(); ++e.endRow) {
    const pageRow& r = rows.rows[e.endRow];
    if (!withinReach(above - r.top, largerOf(start.fontsize, r.fontsize))) break;
    walked += r.end - r.begin;
    piecesOf(rows, r, pieces);
    std::erase_if(pieces, [&](const rowPiece& p) { return parted(gutters, p, start); });
    if (pieces.empty()) continue;
    const rowPiece& p = pieces.front();
    if (pieces.size() != 1 || !withinReach(above - p.box.Ury, largerOf(start.fontsize, p.fontsize)) ||
        std::fabs(p.box.Llx - start.box.Llx) > kFlushTolerance * start.fontsize ||
        std::fabs(p.fontsize - start.fontsize) > kVerticalFontTol * start.fontsize || p.box.Urx >= e.end.box.Llx) {
      break;
    }
    e.under.push_back(p);
    above = p.box.Lly;
  }
  e.endRow = e.row + 1 + (e.under.empty() ? 0 : rows.rowOf[e.under.back().begin] - e.row);
}

// The words of the rows off e's row by less than a line step (the A raised
// and the E lowered in a logo) over its start or end, as growth would take
// them: added to `words`. `walked` counts the rows looked at.
void marksOffRow(const pageRows& rows, const rowEnd& e, std::vector<textWord*>& words, std::size_t& walked) {
  const pageRow& own = rows.rows[e.row];
  for (const int dir : {-1, 1}) {
    for (std::size_t j = e.row; dir < 0 ? j > 0 : j + 1 < rows.rows.size();) {
      j = dir < 0 ? j - 1 : j + 1;
      ++walked;
      const pageRow& r = rows.rows[j];
      if (!markOffRow(std::fabs(r.bottom - own.bottom), largerOf(own.fontsize, r.fontsize))) break;
      if (j > e.row && j < e.endRow) continue;  // a line going on under the start, taken whole
      for (std::size_t i = r.begin; i < r.end; ++i) {
        const textWord& w = *rows.words[i];
        for (const rowPiece* p : {&e.start, &e.end}) {
          if (w.Urx > p->box.Llx && w.Llx < p->box.Urx) {
            words.push_back(rows.words[i]);
            break;
          }
        }
      }
    }
  }
}

// Does the page draw the row's start and end one right after the other,
// either first, nothing between them?
bool drawnTogether(const pageRows& rows, const rowEnd& e) {
  std::size_t lo = kNone, hi = 0;
  for (const rowPiece* p : {&e.start, &e.end}) {
    for (std::size_t i = p->begin; i < p->end; ++i) {
      lo = std::min(lo, rows.drawnPlace[i]);
      hi = std::max(hi, rows.drawnPlace[i]);
    }
  }
  return hi - lo == (e.start.end - e.start.begin) + (e.end.end - e.end.begin) - 1;
}

}  // namespace

std::vector<rowRegion> voteRowEnds(const pageRows& rows, const columnGutters* gutters,
                                   const sortedRulings* verticals, std::size_t* work) {
  std::size_t steps = 0, walked = 0;
  std::vector<rowEnd> ends;
  std::vector<rowPiece> pieces;
  bool spent = false;
  for (std::size_t k = 0; k < rows.rows.size() && !spent && rows.rankedByDrawing(); ++k) {
    const pageRow& row = rows.rows[k];
    steps += row.end - row.begin;
    // Most rows are one phrase: told by their gaps alone, before any piece
    // is measured.
    if (row.end == row.begin || rows.phraseEnd(row.begin, row.end, kContinuationGap * row.fontsize) == row.end) {
      continue;
    }
    piecesOf(rows, row, pieces);
    const rowPiece start = pieces[pieces.size() - 2];
    const rowPiece end = pieces.back();
    const ruling startSide = augmentRuling(rulingKind::vertical, start.box.Urx, start.box.Lly, start.box.Ury);
    const ruling endSide = augmentRuling(rulingKind::vertical, end.box.Llx, end.box.Lly, end.box.Ury);
    const bool ruled = verticals != nullptr && verticals->blocks(startSide, endSide);
    if (ruled || parted(gutters, start, end) ||
        !std::all_of(pieces.begin(), pieces.end() - 2, [&](const rowPiece& p) { return parted(gutters, p, start); })) {
      continue;
    }
    rowEnd e{k, k + 1, start, end, {}};
    if (!setApart(rows, start, end) || !drawnTogether(rows, e) || isProse(rows, k, start, walked)) continue;
    const bool alone = standsAlone(rows, k, end, walked);
    spent = walked > common::limits::kMaxRowEndStepsPerWord * rows.words.size();
    if (!alone) continue;
    rowsGoingOn(rows, gutters, e, pieces, walked);
    ends.push_back(std::move(e));
  }
  steps += walked;
  if (spent) layoutNote("voteRowEnds: work spent, rows further down cast no vote");
  std::vector<rowRegion> regions;
  for (const rowEnd& r : ends) {
    if (!regions.empty() && r.row < regions.back().endRow) continue;
    rowRegion region;
    region.firstRow = r.row;
    region.endRow = r.endRow;
    region.top = rows.rows[r.row].top;
    region.bottom = r.under.empty() ? r.end.box.Lly : r.under.back().box.Lly;
    region.mode = regionMode::acrossRows;
    region.votes = {regionVote::rowEnd};
    auto take = [&](std::size_t row, const rowPiece& p) {
      region.addToCell(row, p.box.Llx, p.box.Lly, p.box.Urx, p.box.Ury);
      for (std::size_t i = p.begin; i < p.end; ++i) region.words.push_back(rows.words[i]);
    };
    take(0, r.start);
    take(0, r.end);
    marksOffRow(rows, r, region.words, steps);
    region.fontsize = largerOf(r.start.fontsize, r.end.fontsize);
    for (std::size_t u = 0; u < r.under.size(); ++u) {
      take(u + 1, r.under[u]);
      region.fontsize = largerOf(region.fontsize, r.under[u].fontsize);
    }
    region.stripsFromCells();
    regions.push_back(std::move(region));
  }
  if (work != nullptr) *work = steps;
  return regions;
}

}  // namespace paglex::extractor
