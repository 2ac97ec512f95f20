// Plain versions of the paragraph neighbours and the reading order, written
// as directly as possible: candidate sets from an interval sweep, every
// pair tested, a recursive search. The fast versions are checked against
// them.
#pragma once

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "paglex/extractor/layout/gutter_run.h"
#include "paglex/extractor/layout/para.h"
#include "paglex/extractor/layout/text_line.h"

namespace paglex::extractor::reference {

using candidateMap = std::vector<std::vector<int>>;  // by list index, ascending

struct sweepEvent {
  double coord;
  bool enter;
  int index;
};

// Each interval, on entering, is paired in both directions with every interval still open, so the
// relation is symmetric and no index is its own neighbour. The sets give ascending rows without
// duplicates. Every event index must be below n, since it is used unchecked.
inline candidateMap eventNeighbours(std::size_t n, std::vector<sweepEvent> events) {
  std::stable_sort(events.begin(), events.end(), [](const sweepEvent& a, const sweepEvent& b) {
    if (a.coord != b.coord) return a.coord < b.coord;
    // At equal coordinates entries go before exits, so touching intervals count as neighbours:
    // with [0, 10] and [10, 20] the second enters at 10 before the first leaves. The other order
    // would lose that pair.
    return a.enter && !b.enter;
  });
  std::vector<std::set<int>> sets(n);
  std::set<int> active;
  for (const sweepEvent& e : events) {
    if (!e.enter) {
      active.erase(e.index);
      continue;
    }
    sets[static_cast<std::size_t>(e.index)].clear();
    for (int a : active) {
      if (a == e.index) continue;
      sets[static_cast<std::size_t>(e.index)].insert(a);
      sets[static_cast<std::size_t>(a)].insert(e.index);
    }
    active.insert(e.index);
  }
  candidateMap out;
  for (const auto& s : sets) out.emplace_back(s.begin(), s.end());
  return out;
}

// The paragraph must have at least one line, as front() on an empty list is undefined.
inline double firstLineFontsize(const textPara& p) { return p.lines.front()->fontsize; }

// Paragraphs whose heights meet once each is widened by `margin` font sizes above and below. At
// margin 0.02 and font size 10 each side grows by 0.2, so boxes 0.3 apart still pair.
inline candidateMap yNeighbours(const paraList& paras, double margin) {
  std::vector<sweepEvent> events;
  for (std::size_t i = 0; i < paras.size(); ++i) {
    const textPara& p = *paras[i];
    // A zero margin doesn't read the font size, so paragraphs without lines are allowed in that
    // case.
    const double m = margin == 0 ? 0 : margin * firstLineFontsize(p);
    events.push_back({p.Lly - m, true, static_cast<int>(i)});
    events.push_back({p.Ury + m, false, static_cast<int>(i)});
  }
  return eventNeighbours(paras.size(), events);
}

inline candidateMap xNeighbours(const paraList& paras, double margin) {
  std::vector<sweepEvent> events;
  for (std::size_t i = 0; i < paras.size(); ++i) {
    const textPara& p = *paras[i];
    const double m = margin == 0 ? 0 : margin * firstLineFontsize(p);
    events.push_back({p.Llx - m, true, static_cast<int>(i)});
    events.push_back({p.Urx + m, false, static_cast<int>(i)});
  }
  return eventNeighbours(paras.size(), events);
}

// The widened sweep only proposes candidates. On each side the nearest one is linked if no other
// candidate rivals it and the unwidened boxes meet on the other axis; when it fails, no second
// choice is tried. Links are set but not cleared at the start, so paragraphs should arrive without
// any.
inline void addNeighbours(paraList& paras) {
  const candidateMap band = yNeighbours(paras, 0.02);
  for (std::size_t i = 0; i < paras.size(); ++i) {
    textPara* p = paras[i];
    std::vector<textPara*> lefts, rights;
    for (int k : band[i]) {
      textPara* c = paras[static_cast<std::size_t>(k)];
      if (c->Urx <= p->Llx) lefts.push_back(c);
      if (c->Llx >= p->Urx) rights.push_back(c);
    }
    if (!lefts.empty()) {
      textPara* c = lefts.front();
      for (textPara* q : lefts) {
        // With >= the later paragraph in list order wins a tie; the other three sides break ties
        // the same way.
        if (q->Urx >= c->Urx) c = q;
      }
      bool rejected = false;
      // Another candidate reaching past the chosen one's far edge makes the choice ambiguous. For
      // p starting at 100, [10, 90] is nearest; [20, 50] beside it rejects it because 50 > 10,
      // while [0, 8] does not.
      for (textPara* q : lefts) rejected |= q != c && q->Urx > c->Llx;
      if (!rejected && p->Lly <= c->Ury && c->Lly <= p->Ury) p->left = c;
    }
    if (!rights.empty()) {
      textPara* c = rights.front();
      for (textPara* q : rights) {
        if (q->Llx <= c->Llx) c = q;
      }
      bool rejected = false;
      for (textPara* q : rights) rejected |= q != c && q->Llx < c->Urx;
      if (!rejected && p->Lly <= c->Ury && c->Lly <= p->Ury) p->right = c;
    }
  }
  const candidateMap lane = xNeighbours(paras, 0.01);
  for (std::size_t i = 0; i < paras.size(); ++i) {
    textPara* p = paras[i];
    std::vector<textPara*> aboves, belows;
    for (int k : lane[i]) {
      textPara* c = paras[static_cast<std::size_t>(k)];
      if (c->Lly >= p->Ury) aboves.push_back(c);
      if (c->Ury <= p->Lly) belows.push_back(c);
    }
    if (!belows.empty()) {
      textPara* c = belows.front();
      for (textPara* q : belows) {
        if (q->Ury >= c->Ury) c = q;
      }
      bool rejected = false;
      for (textPara* q : belows) rejected |= q != c && q->Ury > c->Lly;
      if (!rejected && c->Llx <= p->Urx && p->Llx <= c->Urx) p->below = c;
    }
    if (!aboves.empty()) {
      textPara* c = aboves.front();
      for (textPara* q : aboves) {
        if (q->Lly <= c->Lly) c = q;
      }
      bool rejected = false;
      for (textPara* q : aboves) rejected |= q != c && q->Lly < c->Ury;
      if (!rejected && c->Llx <= p->Urx && p->Llx <= c->Urx) p->above = c;
    }
  }
  // Keeps only mutual links. A mutual pair passes both tests whichever of the two comes first, so
  // clearing links during the pass cannot break one.
  for (textPara* p : paras) {
    if (p->left != nullptr && p->left->right != p) p->left = nullptr;
    if (p->above != nullptr && p->above->below != p) p->above = nullptr;
    if (p->right != nullptr && p->right->left != p) p->right = nullptr;
    if (p->below != nullptr && p->below->above != p) p->below = nullptr;
  }
}

// Is paragraph i a line of its own ending the row of the line of its own
// c on its baseline left of it: the two alone in i's band, c at the text's
// left edge and i at its right edge, nothing below i across its width,
// only lines of their own above it, and a line on its left wholly between
// the nearest of those and it (or none above it)?
inline bool endsRowOf(const paraList& paras, std::size_t i, const textPara& c, const std::vector<int>& band) {
  const textPara& p = *paras[i];
  if (p.lines.size() != 1 || c.lines.size() != 1) return false;
  const double fs = std::max(p.lines[0]->fontsize, c.lines[0]->fontsize);
  if (std::abs(p.lines[0]->depth - c.lines[0]->depth) > kSameBaseline * fs) return false;
  double left = 1e9, right = -1e9;
  for (const textPara* q : paras) {
    left = std::min(left, q->Llx);
    right = std::max(right, q->Urx);
  }
  const double flush = kFlushTolerance * p.lines[0]->fontsize;
  if (c.Llx > left + flush || p.Urx < right - flush) return false;
  for (int k : band) {
    if (paras[static_cast<std::size_t>(k)] != &c) return false;
  }
  bool above = false;
  double nearest = 0;
  for (const textPara* q : paras) {
    if (q == &p || !(q->Llx < p.Urx && q->Urx > p.Llx)) continue;
    if (q->Ury <= p.Lly) return false;
    if (q->Lly >= p.Ury) {
      if (q->lines.size() != 1) return false;
      // Tracks the lowest bottom edge among the lines above; `above` tells whether `nearest` has
      // been set yet.
      nearest = above ? std::min(nearest, q->Lly) : q->Lly;
      above = true;
    }
  }
  if (!above) return true;
  for (const textPara* q : paras) {
    if (q->Urx < p.Llx && q->Lly >= p.Ury && q->Ury < nearest) return true;
  }
  return false;
}

// Widens each paragraph sideways to the edges of paragraphs below it, but not past its neighbours
// in the same band. Boxes are updated in place, so later paragraphs see the widened boxes of
// earlier ones and the result depends on list order.
inline void computeEBBoxes(paraList& paras) {
  for (textPara* p : paras) p->eBBox = p->bbox();
  const candidateMap band = yNeighbours(paras, 0);
  for (std::size_t i = 0; i < paras.size(); ++i) {
    PdfRectangle e = paras[i]->eBBox;
    double leftLimit = -1e9, rightLimit = 1e9;
    for (int k : band[i]) {
      const PdfRectangle& c = paras[static_cast<std::size_t>(k)]->eBBox;
      if (c.Urx < e.Llx) {
        // A row-ending line ignores the line at its left, so that neighbour sets no limit and the
        // box may widen to the left beyond it.
        if (endsRowOf(paras, i, *paras[static_cast<std::size_t>(k)], band[i])) continue;
        leftLimit = std::max(leftLimit, c.Urx);
      } else if (e.Urx < c.Llx) {
        rightLimit = std::min(rightLimit, c.Llx);
      }
    }
    for (std::size_t k = 0; k < paras.size(); ++k) {
      if (k == i) continue;
      const PdfRectangle& q = paras[k]->eBBox;
      if (q.Ury <= e.Lly) {
        // With a left neighbour ending at 100, a paragraph below starting at 120 can pull the left
        // edge out to 120, but one starting at 90 cannot. One paragraph below moves at most one
        // side, the left being tried first.
        if (leftLimit <= q.Llx && q.Llx < e.Llx) {
          e.Llx = q.Llx;
        } else if (q.Urx <= rightLimit && q.Urx > e.Urx) {
          e.Urx = q.Urx;
        }
      }
    }
    paras[i]->eBBox = e;
  }
}

// Tells whether a must come before b. False does not mean that b comes first; the pair may be
// unrelated. `ordering` only supplies the indices to scan, so its order doesn't affect the answer.
inline bool readBefore(const paraList& paras, const std::vector<int>& ordering, int a, int b) {
  const textPara& A = *paras[static_cast<std::size_t>(a)];
  const textPara& B = *paras[static_cast<std::size_t>(b)];
  // Two single lines on one baseline read left to right. This must come before the height test,
  // where a tiny difference in their bottoms could put the right one first.
  if (B.eBBox.Llx <= A.eBBox.Urx && A.eBBox.Llx <= B.eBBox.Urx && (A.Urx < B.Llx || B.Urx < A.Llx) &&
      A.lines.size() == 1 && B.lines.size() == 1 &&
      std::abs(A.lines[0]->depth - B.lines[0]->depth) <=
          kSameBaseline * std::max(A.lines[0]->fontsize, B.lines[0]->fontsize)) {
    return A.Urx < B.Llx;
  }
  // Boxes one over the other: a line whose height holds the other in its
  // middle, clear of its top and bottom by the other's height, its size
  // spanning the three, stands by its top.
  auto holds = [](const textPara& line, const textPara& q) {
    // A line from 100 to 140 in size 40 holds a box from 115 to 125: 40 >= 30, and 15 >= 10 at
    // both ends. It then reads first although its bottom is lower.
    return line.lines.size() == 1 && line.fontsize() >= 3 * (q.Ury - q.Lly) && line.Ury - q.Ury >= q.Ury - q.Lly &&
           q.Lly - line.Lly >= q.Ury - q.Lly;
  };
  const bool overOther = !(A.Urx < B.Llx || B.Urx < A.Llx);
  const bool higher = overOther && holds(A, B) != holds(B, A) ? holds(A, B) : A.Lly > B.Lly;
  if (B.eBBox.Llx <= A.eBBox.Urx && A.eBBox.Llx <= B.eBBox.Urx && higher) return true;
  if (!(A.eBBox.Urx < B.eBBox.Llx)) return false;
  const double lo = std::min(A.Lly, B.Lly), hi = std::max(A.Lly, B.Lly);
  // Here A lies left of B, so x0 is B's left edge and x1 is A's right edge. For A [0, 100] and B
  // [120, 220], Q blocks only if it starts by 100 and reaches 120, bridging the gap.
  const double x0 = std::max(A.eBBox.Llx, B.eBBox.Llx), x1 = std::min(A.eBBox.Urx, B.eBBox.Urx);
  for (int q : ordering) {
    if (q == a || q == b) continue;
    const textPara& Q = *paras[static_cast<std::size_t>(q)];
    if (Q.Lly < lo || Q.Lly > hi) continue;
    if (Q.eBBox.Llx <= x1 && x0 <= Q.eBBox.Urx) return false;
  }
  return true;
}

inline void visit(const paraList& paras, const std::vector<int>& ordering, int i, std::vector<bool>& visited,
                  std::vector<int>& result) {
  // Marked before the recursion, so a cycle of readBefore relations ends instead of recursing
  // forever.
  visited[static_cast<std::size_t>(i)] = true;
  for (int j = 0; j < static_cast<int>(paras.size()); ++j) {
    if (!visited[static_cast<std::size_t>(j)] && readBefore(paras, ordering, i, j)) {
      visit(paras, ordering, j, visited, result);
    }
  }
  // Appended after everything reachable from i, which is why the caller reverses the list.
  result.push_back(i);
}

// Where nothing relates two paragraphs, the later root comes out first: unrelated 0 and 1 finish
// as 0, 1 and are reversed to 1, 0.
inline std::vector<int> topoOrder(const paraList& paras) {
  const std::vector<int> ordering = paras.llyOrdering();
  std::vector<bool> visited(paras.size(), false);
  std::vector<int> result;
  for (int i = 0; i < static_cast<int>(paras.size()); ++i) {
    if (!visited[static_cast<std::size_t>(i)]) visit(paras, ordering, i, visited, result);
  }
  std::reverse(result.begin(), result.end());
  return result;
}

}  // namespace paglex::extractor::reference
