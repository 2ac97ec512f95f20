// Neighbour links of the paragraphs of a page: the nearest paragraph on
// each side, when it is alone in its lane and links back.
#include "paglex/extractor/layout/neighbours.h"

#include <algorithm>

#include "common/limits.h"
#include "paglex/extractor/layout/layout_notes.h"

namespace paglex::extractor {
namespace {

// Paragraphs share a band within this share of their font size...
constexpr double kBandMargin = 0.02;
// ...and a lane within this share. Pinned from above: the band's 0.02
// lowers tkz-base.pdf p.4 (0.995 to 0.924 against mutool, a contents
// entry's number read apart), lb2.pdf p.4, hvextern.pdf p.11,
// MakeCirc.pdf p.7, pst-node-doc.pdf p.46 and newtxdoc.pdf p.28, raising
// minitoc's mtc-hi1/mtc-hi2 pp.3-7 (0.962 to 1.000) and mtc-tsf.pdf p.3.
constexpr double kLaneMargin = 0.01;

// The nearest candidate on one side of a paragraph, kept as the largest key
// (ties: the larger index), and the largest key of every other candidate:
// all that the rejection test reads. Keys are the facing edges, negated on
// the sides where the nearest has the smallest edge.
struct side {
  int best = -1;
  double bestKey = 0;
  double runnerUp = -kInfinity;

  void offer(int index, double key) {
    if (best < 0) {
      best = index;
      bestKey = key;
    } else if (key > bestKey || (key == bestKey && index > best)) {
      runnerUp = std::max(runnerUp, bestKey);
      best = index;
      bestKey = key;
    } else {
      runnerUp = std::max(runnerUp, key);
    }
  }
  // The nearest, unless another candidate reaches past its near edge;
  // nearKey gives that edge of a paragraph as a key.
  template <typename NearKey>
  textPara* link(const paraList& paras, NearKey nearKey) const {
    if (best < 0) return nullptr;
    textPara* c = paras[static_cast<std::size_t>(best)];
    return runnerUp > nearKey(*c) ? nullptr : c;
  }
};

struct sides {
  side first, second;  // left and right, or below and above
};

bool overlapsVertically(const textPara& p, const textPara& c) { return p.Lly <= c.Ury && c.Lly <= p.Ury; }
bool overlapsHorizontally(const textPara& p, const textPara& c) { return c.Llx <= p.Urx && p.Llx <= c.Urx; }

// The candidates of every paragraph on the axis, sorted into its two sides;
// false when the page has too many overlapping pairs.
bool collectSides(const paraList& paras, sweepAxis axis, double margin, std::vector<sides>& out) {
  const std::vector<event> events = sweepEvents(paras, axis, margin);
  const std::uint64_t pairs = countOverlaps(events, paras.size());
  if (pairs > common::limits::kMaxNeighbourPairs) {
    layoutNote("addNeighbours: too many overlapping pairs, no links");
    return false;
  }
  out.assign(paras.size(), sides{});
  auto offer = [&](int pi, int ci) {
    const textPara& p = *paras[static_cast<std::size_t>(pi)];
    const textPara& c = *paras[static_cast<std::size_t>(ci)];
    sides& s = out[static_cast<std::size_t>(pi)];
    if (axis == sweepAxis::vertical) {
      if (c.Urx <= p.Llx) s.first.offer(ci, c.Urx);
      if (c.Llx >= p.Urx) s.second.offer(ci, -c.Llx);
    } else {
      if (c.Ury <= p.Lly) s.first.offer(ci, c.Ury);
      if (c.Lly >= p.Ury) s.second.offer(ci, -c.Lly);
    }
  };
  eventNeighbours(events, paras.size(), [&](int i, int a) {
    offer(i, a);
    offer(a, i);
  });
  return true;
}

}  // namespace

std::vector<event> sweepEvents(const paraList& paras, sweepAxis axis, double margin) {
  std::vector<event> events;
  events.reserve(2 * paras.size());
  for (std::size_t i = 0; i < paras.size(); ++i) {
    const textPara& p = *paras[i];
    const double widen = margin == 0 ? 0 : margin * p.fontsize();
    const double lo = axis == sweepAxis::vertical ? p.Lly : p.Llx;
    const double hi = axis == sweepAxis::vertical ? p.Ury : p.Urx;
    events.push_back(event{lo - widen, true, static_cast<int>(i)});
    events.push_back(event{hi + widen, false, static_cast<int>(i)});
  }
  // Stable: equal events keep list order. (NaN coordinates make this no
  // order at all, which a stable sort survives.)
  std::stable_sort(events.begin(), events.end(), [](const event& a, const event& b) {
    if (a.coord != b.coord) return a.coord < b.coord;
    return a.enter && !b.enter;
  });
  return events;
}

std::uint64_t countOverlaps(const std::vector<event>& events, std::size_t n) {
  std::vector<bool> active(n, false);
  std::uint64_t live = 0, pairs = 0;
  for (const event& e : events) {
    const auto i = static_cast<std::size_t>(e.index);
    if (!e.enter) {
      if (active[i]) {
        active[i] = false;
        --live;
      }
      continue;
    }
    pairs += live;
    if (!active[i]) {
      active[i] = true;
      ++live;
    }
  }
  return pairs;
}

void paraList::addNeighbours() {
  std::vector<sides> band, lane;
  if (!collectSides(*this, sweepAxis::vertical, kBandMargin, band) ||
      !collectSides(*this, sweepAxis::horizontal, kLaneMargin, lane)) {
    return;
  }
  for (std::size_t i = 0; i < size(); ++i) {
    textPara& p = *(*this)[i];
    const sides& b = band[i];
    const sides& l = lane[i];
    textPara* c = b.first.link(*this, [](const textPara& q) { return q.Llx; });
    if (c != nullptr && overlapsVertically(p, *c)) p.left = c;
    c = b.second.link(*this, [](const textPara& q) { return -q.Urx; });
    if (c != nullptr && overlapsVertically(p, *c)) p.right = c;
    c = l.first.link(*this, [](const textPara& q) { return q.Lly; });
    if (c != nullptr && overlapsHorizontally(p, *c)) p.below = c;
    c = l.second.link(*this, [](const textPara& q) { return -q.Ury; });
    if (c != nullptr && overlapsHorizontally(p, *c)) p.above = c;
  }
  for (textPara* p : *this) {
    if (p->left != nullptr && p->left->right != p) p->left = nullptr;
    if (p->above != nullptr && p->above->below != p) p->above = nullptr;
    if (p->right != nullptr && p->right->left != p) p->right = nullptr;
    if (p->below != nullptr && p->below->above != p) p->below = nullptr;
  }
}

}  // namespace paglex::extractor
