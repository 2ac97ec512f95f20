// Reading order of a page's paragraphs: extended boxes, the read-before
// relation and a depth-first search of it.
#include "paglex/extractor/layout/reading_order.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numeric>
#include <optional>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "common/limits.h"
#include "paglex/extractor/layout/drawing/page_drawing.h"
#include "paglex/extractor/layout/gutter_run.h"
#include "paglex/extractor/layout/gutter_search.h"
#include "paglex/extractor/layout/layout_limits.h"
#include "paglex/extractor/layout/layout_notes.h"
#include "paglex/extractor/layout/pull_quotes.h"
#include "paglex/extractor/layout/text_line.h"

namespace paglex::extractor {
namespace {

constexpr double kNoLimit = 1e9;
// Pairs of paragraphs level with each other that the sweep for the extended
// boxes lists, a paragraph on average, before it gives way to the test of
// every pair (the same pairs either way, so no page reads otherwise): more
// only take memory on pages whose paragraphs all stand level (a row of
// thousands of cells), fewer only cost time on pages of many rows.
constexpr std::size_t kMaxSweptBandPairs = 64;

// Does the reading order weigh the page's gutters? At most
// kMaxGuttersInReadingOrder, a gutter a band cut in two counting once:
// counted twice, grid-system.pdf p.3 (a row of three cells over one of two
// whose right cell stands further left) weighs none and its left cell's
// tail reads after the right cell, 1.000 -> 0.907 against mutool.
bool weighsGutters(const std::vector<columnGutter>* gutters) {
  if (gutters == nullptr || gutters->size() <= kMaxGuttersInReadingOrder) return gutters != nullptr;
  // Each lower part follows its upper one: more than twice as many are too many.
  if (gutters->size() > 2 * kMaxGuttersInReadingOrder) return false;
  const auto counted = std::ranges::count(*gutters, false, &columnGutter::underBand);
  return static_cast<std::size_t>(counted) <= kMaxGuttersInReadingOrder;
}

// A box whose x extent is an interval (no NaN, Llx <= Urx).
bool properX(const PdfRectangle& r) { return r.Llx <= r.Urx; }

// Would the margin-0 sweep over the paragraphs' heights pair i and j? When
// one starts first (ties: the lower index) and has not ended when the other
// starts; an interval whose top lies below its bottom never ends.
bool bandCandidates(const paraList& paras, std::size_t i, std::size_t j) {
  const textPara& p = *paras[i];
  const textPara& q = *paras[j];
  auto startsFirst = [](const textPara& a, std::size_t ai, const textPara& b, std::size_t bi) {
    return a.Lly < b.Lly || (a.Lly == b.Lly && ai < bi);
  };
  auto activeAt = [](const textPara& a, double at) { return a.Ury >= at || a.Ury < a.Lly; };
  return (startsFirst(q, j, p, i) && activeAt(q, p.Lly)) || (startsFirst(p, i, q, j) && activeAt(p, q.Lly));
}

// The pairs `bandCandidates` makes, each paragraph's in index order, from a
// sweep up the page in place of a test of every pair: sorted by bottom,
// each pairs with those still open at its bottom and with those starting
// before its top. Empty where a height is not finite (the test of every
// pair takes those) or where the pairs pass kMaxSweptBandPairs a paragraph.
std::vector<std::vector<std::size_t>> sweptBandCandidates(const paraList& paras) {
  const std::size_t n = paras.size();
  for (const textPara* p : paras) {
    if (!std::isfinite(p->Lly) || !std::isfinite(p->Ury)) return {};
  }
  std::vector<std::size_t> byStart(n);
  std::iota(byStart.begin(), byStart.end(), 0);
  // Ties by index: the order `bandCandidates` says starts first.
  std::stable_sort(byStart.begin(), byStart.end(),
                   [&](std::size_t a, std::size_t b) { return paras[a]->Lly < paras[b]->Lly; });
  // Open up to its top; a top below the bottom never closes.
  auto reach = [&](std::size_t i) { return paras[i]->Ury < paras[i]->Lly ? kInfinity : paras[i]->Ury; };
  std::vector<std::vector<std::size_t>> pairs(n);
  std::vector<std::size_t> open;
  std::size_t made = 0;
  for (std::size_t k = 0; k < n; ++k) {
    const std::size_t i = byStart[k];
    const double at = paras[i]->Lly;
    std::erase_if(open, [&](std::size_t j) { return reach(j) < at; });
    for (std::size_t j : open) {
      pairs[i].push_back(j);
      pairs[j].push_back(i);
    }
    made += open.size();
    if (made > kMaxSweptBandPairs * n) return {};
    open.push_back(i);
  }
  for (std::vector<std::size_t>& p : pairs) std::sort(p.begin(), p.end());
  return pairs;
}

// The top of the highest paragraph under a gutter's left column, wholly
// below the gutter's end, drawn after everything above it along the gutter
// and right after a paragraph of the right column: the page left the left
// column for the right one and came back under both (a footer too short to
// reach across the gutter); -inf for none. n log n.
double drawnUnderBoth(const paraList& paras, const columnGutter& g) {
  if (std::any_of(paras.begin(), paras.end(), [](const textPara* p) { return p->drawOrder == kNone; })) {
    return -kInfinity;
  }
  // Headings over the columns aside: a page may draw its title late.
  std::vector<const textPara*> byTop;
  for (const textPara* q : paras) {
    if (q->Lly <= g.top) byTop.push_back(q);
  }
  std::vector<const textPara*> byDrawing = byTop;
  std::ranges::stable_sort(byDrawing, {}, &textPara::drawOrder);
  std::stable_sort(byTop.begin(), byTop.end(), [](const textPara* a, const textPara* b) { return a->Lly > b->Lly; });
  // The last drawn among the paragraphs whose bottoms are the k highest.
  std::vector<std::size_t> lastDrawnAbove(byTop.size());
  for (std::size_t k = 0; k < byTop.size(); ++k) {
    lastDrawnAbove[k] = k == 0 ? byTop[k]->drawOrder : std::max(lastDrawnAbove[k - 1], byTop[k]->drawOrder);
  }
  const double edge = g.rightColumnEdge();
  double top = -kInfinity;
  for (std::size_t k = 1; k < byDrawing.size(); ++k) {
    const textPara& p = *byDrawing[k];
    const textPara& before = *byDrawing[k - 1];
    if (p.pullQuote || !(p.Ury < g.bottom && p.Llx < g.left && p.Urx <= g.right)) continue;
    if (!(before.Llx >= edge && before.Lly <= g.top && before.Ury >= g.bottom)) continue;
    const auto above = std::partition_point(byTop.begin(), byTop.end(), [&](const textPara* q) { return q->Lly > p.Ury; });
    if (above == byTop.begin() || lastDrawnAbove[static_cast<std::size_t>(above - byTop.begin()) - 1] > p.drawOrder) continue;
    top = std::max(top, p.Ury);
  }
  return top;
}

// How far down a gutter's columns reach below its end, where one column
// runs on past the other's: to the top of the first paragraph across the
// gutter, pull quotes aside, or `drawnUnderBoth`, never past a white band
// that ended the gutter; -inf for none.
double columnsReachDown(const paraList& paras, const columnGutter& g) {
  double across = -kInfinity;
  for (const textPara* p : paras) {
    if (!p->pullQuote && p->Llx < g.left && p->Urx > g.right && p->Ury < g.bottom) across = std::max(across, p->Ury);
  }
  return std::max({across, drawnUnderBoth(paras, g), g.bandBelow});
}

struct drawnSpan {
  double low, high;
  std::size_t drawOrder;
  double size;
};

// Is paragraph i a line of its own ending the row of the one line c left of
// it (a date flush right on a job title's line, drawn after the lines under
// the title)? The two alone on their row, c from the text's left edge, i to
// its right edge; nothing below i across its width, only lines of their own
// above it, and between the nearest of those and its row the lines on its
// left run on a line or more with nothing beside them. A glyph table's rows
// hold more than two and its cells stand off the edges: either guard alone
// keeps it (EBGaramond-Regular-Glyphs.pdf p.14 fell from 1.000 to 0.122
// against mutool with neither); without the edges twelve corpus files change
// (forms beside text, erewhon-doc.pdf, bibleref-german). A column of such
// lines row for row beside another (kotex fntexp.pdf p.1) is none: its last
// line's neighbour above stands level with the line above c. Linear.
bool endsRowOnItsLeft(const paraList& paras, std::size_t i, const textPara& c, double textLeft, double textRight) {
  const textPara& p = *paras[i];
  const double flush = kFlushTolerance * p.fontsize();
  if (!(c.Llx <= textLeft + flush && p.Urx >= textRight - flush)) return false;
  double nearestAbove = kNoLimit;
  for (std::size_t j = 0; j < paras.size(); ++j) {
    const textPara* q = paras[j];
    if (q == &p) continue;
    if (q != &c && bandCandidates(paras, i, j)) return false;
    if (!(q->Llx < p.Urx && q->Urx > p.Llx)) continue;
    if (q->Ury <= p.Lly) return false;
    if (q->Lly >= p.Ury) {
      if (q->lines.size() != 1) return false;
      nearestAbove = std::min(nearestAbove, q->Lly);
    }
  }
  if (nearestAbove == kNoLimit) return true;
  return std::any_of(paras.begin(), paras.end(), [&](const textPara* q) {
    return q->Urx < p.Llx && q->Lly >= p.Ury && q->Ury < nearestAbove;
  });
}

// For each of the first `count` gutters: does the paragraph right under p
// (the highest wholly under it that overlaps it sideways) hold lines within
// the gutter's left column with nothing level with it right of the gutter's
// white? Then p heads that column's tail. Linear.
std::vector<bool> headsColumnTails(const paraList& paras, const textPara& p, const columnGutters& gutters,
                                   std::size_t count) {
  std::vector<bool> heads(count, false);
  const textPara* r = nullptr;
  for (const textPara* q : paras) {
    if (q == &p || !(q->Ury <= p.Lly && q->Llx < p.Urx && q->Urx > p.Llx)) continue;
    if (r == nullptr || q->Ury > r->Ury) r = q;
  }
  if (r == nullptr || r->lines.size() < 2) return heads;
  for (std::size_t k = 0; k < count; ++k) {
    const columnGutter& g = gutters[k];
    heads[k] = r->Llx < g.left && r->Urx <= g.right && std::none_of(paras.begin(), paras.end(), [&](const textPara* q) {
                 return q->Lly < r->Ury && q->Ury > r->Lly && q->Llx > g.left;
               });
  }
  return heads;
}

// Are p and c lines of their own on one baseline?
bool lineLevelWith(const textPara& p, const textPara& c) {
  if (p.lines.size() != 1 || c.lines.size() != 1) return false;
  return onOneBaseline(*p.lines.front(), *c.lines.front());
}

}  // namespace

double textPara::fontsize() const { return lines.empty() ? 0 : lines.front()->fontsize; }

void paraList::sortReadingOrder(const pageDrawing* drawing, const std::vector<columnGutter>* gutters,
                                const rulingList* rulings) {
  if (size() <= 1) return;
  if (size() > common::limits::kMaxReadingOrderParas) {
    layoutNote("sortReadingOrder: too many paragraphs, top to bottom only");
    sortByDepthThenReading(*this);
    return;
  }
  const bool decides = drawing != nullptr && drawing->decides();
  if (decides && gutters != nullptr && !weighsGutters(gutters)) {
    layoutNote("sortReadingOrder: more column gutters than weighed, none weighed");
  }
  computeEBBoxes(decides ? gutters : nullptr);
  sortByDepthThenReading(*this);
  if (decides) {
    // The search lists what it finished last first: visiting the paragraphs
    // drawn last first, it lists those the relation leaves free as drawn.
    std::stable_sort(begin(), end(), [](const textPara* a, const textPara* b) { return a->drawOrder > b->drawOrder; });
  }
  const std::vector<int> order = topoOrder(drawing, gutters, rulings);
  const paraList old = *this;
  for (std::size_t k = 0; k < order.size() && k < size(); ++k) (*this)[k] = old[static_cast<std::size_t>(order[k])];
  placeMarginNotes();
}

void paraList::placeMarginNotes() {
  if (std::none_of(begin(), end(), [](const textPara* p) { return p->noteOf != nullptr; })) return;
  std::unordered_map<const textPara*, std::vector<textPara*>> notesOf;
  std::unordered_set<const textPara*> members(begin(), end());
  auto notes = [&](const textPara* p) { return p->noteOf != nullptr && p->noteOf != p && members.count(p->noteOf) != 0; };
  // A note of a paragraph that is itself a note stays in place: moved
  // before a paragraph that is never reached in the walk below, it would
  // be lost.
  auto moves = [&](const textPara* p) { return notes(p) && !notes(p->noteOf); };
  for (textPara* p : *this) {
    if (moves(p)) notesOf[p->noteOf].push_back(p);
  }
  if (notesOf.empty()) return;
  paraList placed;
  placed.reserve(size());
  for (textPara* p : *this) {
    if (moves(p)) continue;
    if (const auto it = notesOf.find(p); it != notesOf.end()) placed.insert(placed.end(), it->second.begin(), it->second.end());
    placed.push_back(p);
  }
  static_cast<std::vector<textPara*>&>(*this) = std::move(placed);
}

void paraList::computeEBBoxes(const std::vector<columnGutter>* gutters) {
  const std::size_t n = size();
  for (textPara* p : *this) p->eBBox = p->bbox();
  std::vector<double> columnsDown;
  if (weighsGutters(gutters)) {
    // A pull quote takes the box of the column it stands in the middle of:
    // it neither stretches over the columns beside it nor parts them. A
    // block over a gutter belongs to neither column: it keeps its box.
    std::size_t budget = kMaxPullQuoteCandidates;
    for (textPara* p : *this) {
      if (const auto column = pullQuoteColumn(*p, *this, *gutters, budget)) {
        p->pullQuote = true;
        p->eBBox.Llx = column->first;
        p->eBBox.Urx = column->second;
      } else if (const auto heights = overGutterColumns(*p, *this, *gutters, budget)) {
        p->pullQuote = true;
        p->overGutter = heights;
      }
    }
    for (const columnGutter& g : *gutters) columnsDown.push_back(columnsReachDown(*this, g));
  }
  // Does test(gutter, how far its columns reach down) hold for a weighed gutter?
  auto anyGutter = [&](auto test) {
    for (std::size_t k = 0; k < columnsDown.size(); ++k) {
      if (test((*gutters)[k], columnsDown[k])) return true;
    }
    return false;
  };
  // Is q in the left column of a gutter whose right column holds p, beside
  // it? Then p (a heading a line above the left column's top) does not
  // stretch over q to come first.
  auto rightOverLeft = [&](const textPara& p, const textPara& q) {
    return anyGutter([&](const columnGutter& g, double down) {
      return p.Llx >= g.rightColumnEdge() && p.Lly <= g.top && p.Ury >= g.bottom && q.Llx < g.left &&
             q.Urx <= g.right && q.Lly <= g.top && q.Ury >= down;
    });
  };
  // Is p the tail of a gutter's left column, running on below the right
  // column's end, and q under it reaching past the gutter (a footer, the
  // right-hand piece of a slide's footline)? The tail reads with its column:
  // q does not stretch it over the right column, which would come first. A
  // line of its own is a heading over what follows (l2tabu page 21,
  // poetrytex page 18), no tail, unless what follows is the column's tail:
  // the nearest paragraph under it is one of lines within the column with
  // nothing beside it across the gutter (a new section's columns under a
  // heading have: physconst page 90's index under its change history).
  auto tailOverFooter = [&](const textPara& p, const PdfRectangle& q, std::optional<std::vector<bool>>& heads) {
    for (std::size_t k = 0; k < columnsDown.size(); ++k) {
      const columnGutter& g = (*gutters)[k];
      if (!(p.Llx < g.left && p.Urx <= g.right && p.Lly < g.bottom && p.Ury >= columnsDown[k] && q.Urx > g.right)) {
        continue;
      }
      if (p.lines.size() >= 2) return true;
      if (!heads) heads = headsColumnTails(*this, p, *gutters, columnsDown.size());
      if ((*heads)[k]) return true;
    }
    return false;
  };
  // Is p in a gutter's right column, or under it as far as the columns
  // reach down? Set as a column, not at the end of a row.
  auto inRightColumn = [&](const textPara& p) {
    return anyGutter([&](const columnGutter& g, double down) {
      return p.Llx >= g.rightColumnEdge() && p.Lly <= g.top && p.Ury >= down;
    });
  };
  double textLeft = kNoLimit, textRight = -kNoLimit;
  for (const textPara* p : *this) {
    textLeft = std::min(textLeft, p->Llx);
    textRight = std::max(textRight, p->Urx);
  }
  const std::vector<std::vector<std::size_t>> swept = sweptBandCandidates(*this);
  std::vector<std::size_t> everyOther;  // where no sweep was made
  // The extension below moves only left and right edges: the tops stay.
  std::vector<double> tops(n);
  for (std::size_t j = 0; j < n; ++j) tops[j] = (*this)[j]->eBBox.Ury;
  for (std::size_t i = 0; i < n; ++i) {
    if ((*this)[i]->overGutter) continue;  // keeps its box
    PdfRectangle e = (*this)[i]->eBBox;
    double leftLimit = -kNoLimit, rightLimit = kNoLimit;
    std::optional<bool> endsRow;  // asked once, only of a line level with one on its left
    if (swept.empty()) {
      everyOther.clear();
      for (std::size_t j = 0; j < n; ++j) {
        if (j != i && bandCandidates(*this, i, j)) everyOther.push_back(j);
      }
    }
    for (std::size_t j : swept.empty() ? everyOther : swept[i]) {
      const PdfRectangle& c = (*this)[j]->eBBox;
      if (c.Urx < e.Llx) {
        // A line ending the row of the line on its left reads right after
        // it: no left limit from it, it stretches over what stands under it.
        if (lineLevelWith(*(*this)[i], *(*this)[j])) {
          if (!endsRow) {
            endsRow = !inRightColumn(*(*this)[i]) && endsRowOnItsLeft(*this, i, *(*this)[j], textLeft, textRight);
          }
          if (*endsRow) continue;
        }
        leftLimit = std::max(leftLimit, c.Urx);
      } else if (e.Urx < c.Llx) {
        rightLimit = std::min(rightLimit, c.Llx);
      }
    }
    std::optional<std::vector<bool>> heads;  // asked once, only of a line of its own over a footer
    for (std::size_t j = 0; j < n; ++j) {
      if (!(tops[j] <= e.Lly) || j == i || (*this)[j]->overGutter) continue;
      const PdfRectangle& q = (*this)[j]->eBBox;
      if (leftLimit <= q.Llx && q.Llx < e.Llx) {
        if (rightOverLeft(*(*this)[i], *(*this)[j])) continue;
        e.Llx = q.Llx;
      } else if (q.Urx <= rightLimit && q.Urx > e.Urx) {
        if (tailOverFooter(*(*this)[i], q, heads)) continue;
        e.Urx = q.Urx;
      }
    }
    (*this)[i]->eBBox = e;
  }
}

std::vector<int> paraList::topoOrder(const pageDrawing* drawing, const std::vector<columnGutter>* gutters,
                                     const rulingList* rulings) const {
  const std::vector<int> ordering = llyOrdering();
  std::vector<std::optional<columnFloat>> floats;
  if (rulings != nullptr && weighsGutters(gutters)) {
    floats = findColumnFloats(*this, *gutters, *rulings);
  }
  const bool decides = drawing != nullptr && drawing->decides();
  // Where the page's drawing was measured but cannot tell, the bands come
  // from the geometry alone.
  std::optional<whiteBands> bands;
  if (drawing != nullptr) bands.emplace(*this, decides ? gutters : nullptr, decides, rulings);
  const bool weighColumns = decides && weighsGutters(gutters);
  readBeforeIndex before(*this, ordering, bands ? &*bands : nullptr, weighColumns ? gutters : nullptr, &floats);
  const int n = static_cast<int>(size());
  // The paragraphs not yet visited, walked in index order: each index leads
  // to the first unvisited one at or after it (n past the last), paths
  // halved as they are walked, so that no scan steps over visited ones.
  std::vector<int> unvisited(size() + 1);
  std::iota(unvisited.begin(), unvisited.end(), 0);
  auto firstUnvisited = [&](int j) {
    while (unvisited[static_cast<std::size_t>(j)] != j) {
      int& up = unvisited[static_cast<std::size_t>(j)];
      up = unvisited[static_cast<std::size_t>(up)];
      j = up;
    }
    return j;
  };
  auto visit = [&](int j) { unvisited[static_cast<std::size_t>(j)] = j + 1; };
  std::vector<int> result;
  result.reserve(size());
  // Depth-first search on an explicit stack.
  struct frame {
    int i;
    int next;
  };
  std::vector<frame> stack;
  // The relation asked of most pairs: framed boxes in columns weighed only
  // on a page that has one.
  auto search = [&](auto askerOf, auto readBefore) {
    for (int root = firstUnvisited(0); root < n; root = firstUnvisited(root)) {
      visit(root);
      stack.push_back(frame{root, 0});
      while (!stack.empty()) {
        frame& f = stack.back();
        const auto from = askerOf(f.i);
        int j = firstUnvisited(f.next);
        while (j < n && !readBefore(from, j)) j = firstUnvisited(j + 1);
        if (j < n) {
          f.next = j + 1;
          visit(j);
          stack.push_back(frame{j, 0});
        } else {
          result.push_back(f.i);
          stack.pop_back();
        }
      }
    }
  };
  if (floats.empty()) {
    search([&](int a) { return before.askerFor(a); },
           [&](const readBeforeIndex::asker& q, int b) { return before.readBefore(q, b); });
  } else {
    search([](int a) { return a; }, [&](int a, int b) { return before.readBeforeAmongFloats(a, b); });
  }
  std::reverse(result.begin(), result.end());
  return result;
}

std::vector<int> paraList::llyOrdering() const {
  std::vector<int> ordering(size());
  std::iota(ordering.begin(), ordering.end(), 0);
  std::stable_sort(ordering.begin(), ordering.end(), [&](int a, int b) {
    return (*this)[static_cast<std::size_t>(a)]->Lly < (*this)[static_cast<std::size_t>(b)]->Lly;
  });
  return ordering;
}

std::pair<std::size_t, std::size_t> paraList::llyRange(const std::vector<int>& ordering, double lo,
                                                       double hi) const {
  if (ordering.empty()) return {0, 0};
  auto lly = [&](int i) { return (*this)[static_cast<std::size_t>(i)]->Lly; };
  if (hi < lly(ordering.front()) || lo > lly(ordering.back())) return {0, 0};
  const auto first = std::partition_point(ordering.begin(), ordering.end(), [&](int i) { return lly(i) < lo; });
  const auto last = std::partition_point(first, ordering.end(), [&](int i) { return lly(i) <= hi; });
  return {static_cast<std::size_t>(first - ordering.begin()), static_cast<std::size_t>(last - ordering.begin())};
}

std::vector<textLine*> paraList::lines() const {
  std::vector<textLine*> all;
  for (const textPara* p : *this) all.insert(all.end(), p->lines.begin(), p->lines.end());
  return all;
}

namespace {

// The heights the vertical rules drawn between the paragraphs' left and
// right edges reach over, for `crosses`: sorted by their low ends, each
// with the highest end of those up to it. n log n.
struct rulesDown {
  std::vector<std::pair<double, double>> reach;  // (low end, highest end so far)
  rulesDown(const paraList& paras, const rulingList* rulings) {
    if (rulings == nullptr) return;
    double left = kInfinity, right = -kInfinity;
    for (const textPara* p : paras) {
      left = std::min(left, p->Llx);
      right = std::max(right, p->Urx);
    }
    for (const rulingPtr& r : *rulings) {
      if (r && r->kind == rulingKind::vertical && r->primary > left && r->primary < right && r->secMin < r->secMax) {
        reach.emplace_back(r->secMin, r->secMax);
      }
    }
    std::sort(reach.begin(), reach.end());
    for (std::size_t k = 1; k < reach.size(); ++k) reach[k].second = std::max(reach[k].second, reach[k - 1].second);
  }
  // Does one of them reach from low or lower to high or higher?
  bool crosses(double low, double high) const {
    const auto upTo = std::upper_bound(reach.begin(), reach.end(), low,
                                       [](double v, const std::pair<double, double>& r) { return v < r.first; });
    return upTo != reach.begin() && std::prev(upTo)->second >= high;
  }
};

}  // namespace

whiteBands::whiteBands(const paraList& paras, const std::vector<columnGutter>* gutters, bool drawingDecides,
                       const rulingList* rulings) {
  std::vector<drawnSpan> spans;
  spans.reserve(paras.size());
  for (const textPara* p : paras) {
    // NaN heights cover nothing.
    if (p->Lly == p->Lly && p->Ury == p->Ury) {
      if (drawingDecides) {
        spans.push_back(drawnSpan{std::min(p->Lly, p->Ury), std::max(p->Lly, p->Ury), p->drawOrder, 0});
        continue;
      }
      // Where the drawing does not decide, no paragraph has learnt where
      // the page drew it: its first line's words tell.
      const std::size_t drawOrder =
          p->drawOrder != kNone || p->lines.empty() ? p->drawOrder : p->lines.front()->firstDrawn();
      spans.push_back(drawnSpan{std::min(p->Lly, p->Ury), std::max(p->Lly, p->Ury), drawOrder, p->fontsize()});
    }
  }
  std::sort(spans.begin(), spans.end(), [](const drawnSpan& a, const drawnSpan& b) { return a.low < b.low; });
  // The first and last drawn paragraph of each stretch.
  using drawnRange = std::pair<std::size_t, std::size_t>;
  auto joined = [](drawnRange a, drawnRange b) {
    return drawnRange{std::min(a.first, b.first), std::max(a.second, b.second)};
  };
  std::vector<drawnRange> drawn;
  for (const drawnSpan& s : spans) {
    if (!covered_.empty() && s.low <= covered_.back().high) {
      covered_.back().high = std::max(covered_.back().high, s.high);
      covered_.back().size = std::max(covered_.back().size, s.size);
      drawn.back() = joined(drawn.back(), {s.drawOrder, s.drawOrder});
    } else {
      covered_.push_back(stretch{s.low, s.high, s.size, 0, 0, false});
      drawn.emplace_back(s.drawOrder, s.drawOrder);
    }
  }
  // The heights that lie in a column: along a gutter, and below its end as
  // far as its columns reach down. And the white bands that ended a gutter,
  // by height.
  std::vector<std::pair<double, double>> inColumns;
  std::vector<double> gutterBands;
  if (gutters != nullptr) {
    for (const columnGutter& g : *gutters) {
      if (std::isfinite(g.bandBelow)) gutterBands.push_back(g.bandBelow);
      inColumns.emplace_back(g.bottom, g.top);
      const std::size_t k = stretchOf(g.bottom);
      if (k >= covered_.size() || !(covered_[k].low < g.bottom - g.fontsize)) continue;
      inColumns.emplace_back(columnsReachDown(paras, g), g.bottom);
    }
  }
  std::sort(gutterBands.begin(), gutterBands.end());
  // Where the drawing cannot tell, only a white high enough parts the page
  // (most such pages have none: nothing more to weigh).
  auto highWhite = [&](std::size_t k) {
    const stretch &under = covered_[k - 1], &over = covered_[k];
    const double white = over.low - under.high;
    return white >= columnSearch::kMinBandWhite * std::max(under.size, over.size) &&
           white > std::max(under.high - under.low, over.high - over.low);
  };
  if (!drawingDecides) {
    std::size_t k = 1;
    while (k < covered_.size() && !highWhite(k)) ++k;
    if (k >= covered_.size()) return;
  }
  const rulesDown rules(paras, drawingDecides ? nullptr : rulings);
  std::set<std::size_t> drawnBelow;  // of the paragraphs below the band
  std::size_t s = 0;
  for (std::size_t k = 1; k < covered_.size(); ++k) {
    // The band between stretch k - 1 and stretch k above it.
    const double low = covered_[k - 1].high, high = covered_[k].low;
    for (; s < spans.size() && spans[s].low <= low; ++s) drawnBelow.insert(spans[s].drawOrder);
    // Was some paragraph below drawn while the stretch above was?
    const auto next = drawnBelow.upper_bound(drawn[k].first);
    const bool interleaved = next != drawnBelow.end() && *next < drawn[k].second;
    const bool inColumn = std::any_of(inColumns.begin(), inColumns.end(),
                                      [&](const auto& c) { return c.first <= low && high <= c.second; });
    // A band that ended a gutter parts the page whatever the drawing.
    const auto firstAbove = std::upper_bound(gutterBands.begin(), gutterBands.end(), low);
    const bool tall = !drawingDecides && highWhite(k) && !rules.crosses(low, high);
    const bool drawnApart = drawn[k].second < drawn[k - 1].first && !interleaved;
    const bool cut = drawingDecides ? !inColumn && firstAbove != gutterBands.end() && *firstAbove < high : tall && drawnApart;
    const bool parts = cut || (drawingDecides && drawnApart && !inColumn);
    covered_[k].sectionsBelow = covered_[k - 1].sectionsBelow + (parts ? 1 : 0);
    covered_[k].cutsBelow = covered_[k - 1].cutsBelow + (cut ? 1 : 0);
  }
  // Did the page draw everything below each band before everything above
  // it, or the reverse?
  const std::size_t n = covered_.size();
  std::vector<drawnRange> above(n);  // over stretches k..
  for (std::size_t k = n; k-- > 0;) above[k] = k + 1 < n ? joined(drawn[k], above[k + 1]) : drawn[k];
  drawnRange below{kNone, 0};
  for (std::size_t k = 1; k < n; ++k) {
    below = joined(below, drawn[k - 1]);
    covered_[k].drawnApartBelow = below.second < above[k].first || above[k].second < below.first;
  }
}

std::size_t whiteBands::stretchOf(double y) const {
  auto after = std::upper_bound(covered_.begin(), covered_.end(), y,
                                [](double v, const stretch& c) { return v < c.low; });
  if (after == covered_.begin() || !(y <= std::prev(after)->high)) return covered_.size();
  return static_cast<std::size_t>(std::prev(after) - covered_.begin());
}

bool whiteBands::bandAbove(double y, double high) const {
  const std::size_t k = stretchOf(y);
  return k + 1 < covered_.size() && covered_[k + 1].drawnApartBelow && covered_[k + 1].low <= high;
}

std::size_t whiteBands::bandsCutBelow(double y) const {
  const std::size_t k = stretchOf(y);
  return k < covered_.size() ? covered_[k].cutsBelow : 0;
}

bool whiteBands::anyCut() const { return !covered_.empty() && covered_.back().cutsBelow > 0; }

bool whiteBands::between(double low, double high) const {
  if (!(low < high)) return false;
  const std::size_t lo = stretchOf(low), hi = stretchOf(high);
  if (lo >= covered_.size() || hi >= covered_.size() || hi <= lo) return false;
  return covered_[hi].sectionsBelow > covered_[lo].sectionsBelow;
}

readBeforeIndex::readBeforeIndex(const paraList& paras, const std::vector<int>& ordering, const whiteBands* bands,
                                 const std::vector<columnGutter>* drawnColumns,
                                 const std::vector<std::optional<columnFloat>>* floats)
    : paras_(paras), ordering_(ordering), bands_(bands), drawnColumns_(drawnColumns), floats_(floats) {
  if (bands_ != nullptr && bands_->anyCut()) {
    for (const textPara* p : paras_) bandOf_.push_back(bands_->bandsCutBelow(p->Lly));
  }
  if (drawnColumns_ == nullptr) return;
  blocksSideBySide_ = std::any_of(drawnColumns_->begin(), drawnColumns_->end(),
                                  [](const columnGutter& g) { return g.betweenBlocks; });
  for (const columnGutter& g : *drawnColumns_) columnsDown_.push_back(columnsReachDown(paras_, g));
  // The page's lowest paragraph, wholly under all the others.
  std::size_t lowest = paras_.size();
  double nextLowest = kInfinity;
  for (std::size_t k = 0; k < paras_.size(); ++k) {
    if (lowest == paras_.size() || paras_[k]->Lly < paras_[lowest]->Lly) {
      if (lowest != paras_.size()) nextLowest = paras_[lowest]->Lly;
      lowest = k;
    } else {
      nextLowest = std::min(nextLowest, paras_[k]->Lly);
    }
  }
  if (lowest == paras_.size() || paras_[lowest]->pullQuote || !(paras_[lowest]->Ury < nextLowest)) return;
  const textPara& p = *paras_[lowest];
  for (const columnGutter& g : *drawnColumns_) {
    if (p.Ury < g.bottom && p.Llx >= g.left && p.Llx < g.right) pageFoot_ = static_cast<int>(lowest);
  }
}

bool readBeforeIndex::pastTheColumns(const textPara& a, const textPara& b) const {
  for (std::size_t k = 0; k < columnsDown_.size(); ++k) {
    const columnGutter& g = (*drawnColumns_)[k];
    const double down = columnsDown_[k];
    if (a.Lly < down && b.Lly >= down && b.Llx >= g.rightColumnEdge() && b.Lly <= g.top) return true;
  }
  return false;
}

bool readBeforeIndex::sectionHeadingUnder(const textPara& a, const textPara& b) const {
  return bands_ != nullptr && b.eBBox.Urx >= a.Llx && bands_->bandAbove(b.Ury, a.Lly);
}

bool readBeforeIndex::weigh(int a, int b) {
  const textPara& A = *paras_[static_cast<std::size_t>(a)];
  const textPara& B = *paras_[static_cast<std::size_t>(b)];
  const PdfRectangle& ea = A.eBBox;
  const PdfRectangle& eb = B.eBBox;
  if (a == pageFoot_ || b == pageFoot_) return b == pageFoot_;
  const bool overlapX = eb.Llx <= ea.Urx && ea.Llx <= eb.Urx;
  // A gutter's left column reads before its right one, whichever the page
  // drew first, but for a heading over the next section's columns.
  if (drawnColumns_ != nullptr && B.Urx < A.Llx && inOppositeColumns(*drawnColumns_, B, A) &&
      !sectionHeadingUnder(A, B)) {
    return false;
  }
  // Blocks read whole side by side: the left one's lines all come first,
  // its last line too, though it stands lower than the right one's top.
  if (blocksSideBySide_ && leftBlockOf(*drawnColumns_, A, B)) return true;
  // Of two lines on one baseline whose extended boxes meet (one ends the
  // other's row, see `endsRowOnItsLeft`), the left one reads first.
  if (overlapX && (A.Urx < B.Llx || B.Urx < A.Llx) && lineLevelWith(A, B)) return A.Urx < B.Llx;
  // Boxes one over the other (see `byBoxes`); extended boxes overlapping
  // alone go by the bottoms.
  if (overlapX && (A.Urx < B.Llx || B.Urx < A.Llx ? A.Lly > B.Lly : readsHigher(A, oneLineSize(A), B))) return true;
  if (!(ea.Urx < eb.Llx)) return false;
  // A line across a gutter under its columns (a footer, the pieces of a
  // slide's footline) reads after the right column though it starts left.
  if (pastTheColumns(A, B)) return false;
  if (bands_ != nullptr && B.drawOrder < A.drawOrder && bands_->between(A.Ury, B.Lly)) return false;
  // A lies wholly left of B; with both extended boxes proper neither spans
  // the gap [A.eUrx, B.eLlx] between them.
  const auto [from, to] = paras_.llyRange(ordering_, std::min(A.Lly, B.Lly), std::max(A.Lly, B.Lly));
  if (!properX(ea) || !properX(eb)) return plainRule3(a, b, from, to);
  if (from >= to) return true;
  if (!(treeLimit_ == ea.Urx)) buildFor(ea.Urx);
  return !(spanMax(from, to) >= eb.Llx);
}

bool readBeforeIndex::plainRule3(int a, int b, std::size_t from, std::size_t to) const {
  const textPara& A = *paras_[static_cast<std::size_t>(a)];
  const textPara& B = *paras_[static_cast<std::size_t>(b)];
  const double x0 = std::max(A.eBBox.Llx, B.eBBox.Llx), x1 = std::min(A.eBBox.Urx, B.eBBox.Urx);
  for (std::size_t k = from; k < to; ++k) {
    const int q = ordering_[k];
    if (q == a || q == b || paras_[static_cast<std::size_t>(q)]->overGutter) continue;
    const PdfRectangle& e = paras_[static_cast<std::size_t>(q)]->eBBox;
    if (e.Llx <= x1 && x0 <= e.Urx) return false;
  }
  return true;
}

void readBeforeIndex::buildFor(double limit) {
  treeLimit_ = limit;
  const std::size_t n = ordering_.size();
  tree_.assign(2 * n, -kInfinity);  // no paragraph: below every edge
  for (std::size_t k = 0; k < n; ++k) {
    const PdfRectangle& e = paras_[static_cast<std::size_t>(ordering_[k])]->eBBox;
    // NaN right edges span nothing.
    // A block over a gutter spans no gap between its columns' paragraphs.
    if (e.Llx <= limit && e.Urx == e.Urx && !paras_[static_cast<std::size_t>(ordering_[k])]->overGutter) {
      tree_[n + k] = e.Urx;
    }
  }
  for (std::size_t k = n; k-- > 1;) tree_[k] = std::max(tree_[2 * k], tree_[2 * k + 1]);
}

double readBeforeIndex::spanMax(std::size_t from, std::size_t to) const {
  const std::size_t n = ordering_.size();
  double best = -kInfinity;
  for (std::size_t l = from + n, r = to + n; l < r; l /= 2, r /= 2) {
    if (l & 1) best = std::max(best, tree_[l++]);
    if (r & 1) best = std::max(best, tree_[--r]);
  }
  return best;
}

}  // namespace paglex::extractor
