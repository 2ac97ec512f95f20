// Ordering, duplicate removal, snapping and merging of rulings.
#include "paglex/extractor/layout/ruling.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

#include "paglex/extractor/interpret/format_text.h"
#include "paglex/extractor/layout/layout_notes.h"

namespace paglex::extractor {
namespace {

// Merged pieces closer than this in primary are the same rule. Pinned by
// RulingProperties.TidiedAndGridsMatchPlainForms, whose plain form drops
// them at 1.
constexpr double kDuplicatePrimary = 1;

// Extents that overlap or come within the gap tolerance.
bool extentsNear(const ruling& a, const ruling& b) {
  return a.secMax >= b.secMin - kRulingGapTolerance && b.secMax >= a.secMin - kRulingGapTolerance;
}

// One direction's rulings snapped: grouped by primary (each group led by
// its first ruling) at the group's mean, then each part of a group by
// extent merged into one ruling, less those a merged ruling repeats.
rulingList snapDirection(rulingList& list) {
  list.sortStrict();
  std::vector<rulingList> groups;
  for (const rulingPtr& r : list) {
    if (groups.empty() || r->primary > groups.back().front()->primary + kRulingTolerance) groups.emplace_back();
    groups.back().push_back(r);
  }
  for (rulingList& g : groups) {
    const double mean = g.mergePrimary();
    for (const rulingPtr& r : g) r->primary = mean;
  }
  rulingList out;
  for (rulingList& g : groups) {
    for (rulingList& part : g.splitSec()) {
      rulingPtr merged = part.merge();
      if (!out.empty() && out.back()->kind == merged->kind &&
          std::fabs(out.back()->primary - merged->primary) < kDuplicatePrimary && extentsNear(*out.back(), *merged)) {
        layoutNote("snapToGroupsDirection: duplicate ruling");
        continue;
      }
      out.push_back(std::move(merged));
    }
  }
  out.sortStrict();
  return out;
}

// The least `low` and the largest `high` of a non-empty list's rulings.
std::pair<double, double> bounds(const rulingList& list, double ruling::*low, double ruling::*high) {
  double lo = (*list.front()).*low, hi = (*list.front()).*high;
  for (const rulingPtr& r : list) {
    lo = std::min(lo, (*r).*low);
    hi = std::max(hi, (*r).*high);
  }
  return {lo, hi};
}

// One direction's rulings grouped by equal primary, ascending, each group
// by secMin with the running largest secMax, so that whether a group holds
// a ruling overlapping an extent is a binary search.
struct primaryGroup {
  double primary;
  std::vector<std::pair<double, double>> extents;  // (secMin, running max secMax)
  bool overlaps(double lo, double hi) const {
    const auto it = std::upper_bound(extents.begin(), extents.end(), std::make_pair(hi, std::numeric_limits<double>::infinity()));
    return it != extents.begin() && std::prev(it)->second >= lo;
  }
};

// One direction's rulings parted into those that sit between two parallel
// ones closer than kMinRowSize (the middles, by primary) and the rest:
// only the neighbouring groups of primaries are asked, so the work is
// n log n however the rules are spread.
std::pair<rulingList, rulingList> patternMiddles(const rulingList& direction) {
  rulingList sorted = direction;
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const rulingPtr& a, const rulingPtr& b) { return a->primary < b->primary; });
  std::vector<primaryGroup> groups;
  std::vector<std::size_t> groupOf;
  for (const rulingPtr& r : sorted) {
    if (groups.empty() || groups.back().primary != r->primary) groups.push_back({r->primary, {}});
    groups.back().extents.emplace_back(r->secMin, r->secMax);
    groupOf.push_back(groups.size() - 1);
  }
  for (primaryGroup& g : groups) {
    std::sort(g.extents.begin(), g.extents.end());
    for (std::size_t i = 1; i < g.extents.size(); ++i) {
      g.extents[i].second = std::max(g.extents[i].second, g.extents[i - 1].second);
    }
  }
  const auto near = [&](std::size_t g, std::size_t other, const ruling& r) {
    return std::fabs(groups[other].primary - groups[g].primary) < kMinRowSize &&
           groups[other].overlaps(r.secMin, r.secMax);
  };
  std::pair<rulingList, rulingList> out;
  for (std::size_t i = 0; i < sorted.size(); ++i) {
    const std::size_t g = groupOf[i];
    const bool below = g > 0 && near(g, g - 1, *sorted[i]);
    const bool above = g + 1 < groups.size() && near(g, g + 1, *sorted[i]);
    (below && above ? out.first : out.second).push_back(sorted[i]);
  }
  return out;
}

// Keeps to `out` the middles that cross no middle of the other direction:
// squared paper is dense both ways, while a row of ticks on an axis or a
// hatching is dense one way only and its rules still part what they part.
// Asks only the first crossing middle within a rule's extent (by primary).
void keepUncrossed(const rulingList& middles, const rulingList& otherMiddles, rulingList& out) {
  for (const rulingPtr& r : middles) {
    const auto it = std::lower_bound(otherMiddles.begin(), otherMiddles.end(), r->secMin,
                                     [](const rulingPtr& o, double v) { return o->primary < v; });
    const bool crossed = it != otherMiddles.end() && (*it)->primary <= r->secMax && (*it)->secMin <= r->primary &&
                         r->primary <= (*it)->secMax;
    if (!crossed) out.push_back(r);
  }
}

int kindRank(rulingKind k) { return k == rulingKind::vertical ? 0 : k == rulingKind::horizontal ? 1 : 2; }

}  // namespace

std::string String(rulingKind kind) {
  static constexpr const char* kNames[] = {"none", "horizontal", "vertical"};
  const int i = static_cast<int>(kind);
  return i >= 0 && i < 3 ? kNames[i] : formatText("Not a ruling: %d", i);
}

std::string String(markKind mark) {
  static constexpr const char* kNames[] = {"stroke", "fill", "augment"};
  const int i = static_cast<int>(mark);
  return i >= 1 && i <= 3 ? kNames[i - 1] : formatText("Not a mark: %d", i);
}

bool ruling::equals(const ruling& o) const {
  return kind == o.kind && std::fabs(primary - o.primary) <= kRulingTolerance &&
         std::fabs(secMin - o.secMin) <= kRulingTolerance && std::fabs(secMax - o.secMax) <= kRulingTolerance;
}

bool ruling::intersects(const ruling& o) const {
  const bool thisVertical = kind == rulingKind::vertical && o.kind == rulingKind::horizontal;
  if (!thisVertical && !(kind == rulingKind::horizontal && o.kind == rulingKind::vertical)) return false;
  const ruling& v = thisVertical ? *this : o;
  const ruling& h = thisVertical ? o : *this;
  return v.secMin - kRulingTolerance <= h.primary && h.primary <= v.secMax + kRulingTolerance &&
         h.secMin - kRulingTolerance <= v.primary && v.primary <= h.secMax + kRulingTolerance;
}

std::string ruling::String() const {
  if (kind == rulingKind::none) return "NOT RULING";
  const char* p = kind == rulingKind::horizontal ? "y" : "x";
  const char* s = kind == rulingKind::horizontal ? "x" : "y";
  std::string w = width != 0 ? formatText(" width=%.2f", width) : std::string();
  return formatText("%10s %s=%6.2f %s=%6.2f - %6.2f (%6.2f) %s ", extractor::String(kind).c_str(), p, primary, s, secMin,
                secMax, secMax - secMin, extractor::String(mark).c_str()) +
         color.String() + w;
}

bool compLess(const ruling& a, const ruling& b) {
  const int ka = kindRank(a.kind), kb = kindRank(b.kind);
  if (ka != kb || ka == 2) return ka < kb;
  // Horizontals take the verticals' order turned round.
  const ruling& x = ka == 0 ? a : b;
  const ruling& y = ka == 0 ? b : a;
  if (x.primary != y.primary) return x.primary < y.primary;
  if (x.secMin != y.secMin) return x.secMin > y.secMin;
  return x.secMax > y.secMax;
}

std::pair<rulingList, rulingList> rulingList::vertsHorzs() const {
  std::pair<rulingList, rulingList> vh;
  for (const rulingPtr& r : *this) {
    if (r->kind == rulingKind::vertical) {
      vh.first.push_back(r);
    } else if (r->kind == rulingKind::horizontal) {
      vh.second.push_back(r);
    }
  }
  return vh;
}

bool rulingList::comp(std::size_t i, std::size_t j) const { return compLess(*(*this)[i], *(*this)[j]); }

void rulingList::sortByComp() {
  std::stable_sort(begin(), end(), [](const rulingPtr& a, const rulingPtr& b) { return compLess(*a, *b); });
}

void rulingList::sortStrict() {
  std::stable_sort(begin(), end(), [](const rulingPtr& a, const rulingPtr& b) {
    if (a->kind != b->kind) return static_cast<int>(a->kind) > static_cast<int>(b->kind);
    if (std::fabs(a->primary - b->primary) >= kEqualPositionTolerance) return a->primary < b->primary;
    if (a->secMin != b->secMin) return a->secMin < b->secMin;
    return a->secMax < b->secMax;
  });
}

rulingList rulingList::removeDuplicates() {
  sortByComp();
  rulingList out;
  for (const rulingPtr& r : *this) {
    if (out.empty() || !r->equals(*out.back())) out.push_back(r);
  }
  return out;
}

rulingList rulingList::tidied() {
  rulingList snapped = removeDuplicates().snapToGroups().withoutPatterns();
  snapped.sortByComp();
  return snapped;
}

rulingList rulingList::withoutPatterns() const {
  const auto [verts, horzs] = vertsHorzs();
  auto [vMiddles, out] = patternMiddles(verts);
  auto [hMiddles, hKept] = patternMiddles(horzs);
  out.insert(out.end(), hKept.begin(), hKept.end());
  keepUncrossed(vMiddles, hMiddles, out);
  keepUncrossed(hMiddles, vMiddles, out);
  return out;
}

rulingList rulingList::snapToGroups() const {
  auto [verts, horzs] = vertsHorzs();
  rulingList out = snapDirection(verts);
  rulingList h = snapDirection(horzs);
  out.insert(out.end(), h.begin(), h.end());
  return out;
}

std::vector<rulingList> rulingList::splitSec() {
  std::stable_sort(begin(), end(), [](const rulingPtr& a, const rulingPtr& b) {
    if (a->secMin != b->secMin) return a->secMin < b->secMin;
    return a->secMax < b->secMax;
  });
  // In this order (and with secMin <= secMax) a ruling comes within 3 of a
  // part's member when the part's largest secMax reaches its secMin, and
  // one that does not leaves every later one out too: parts are runs.
  std::vector<rulingList> parts;
  double reach = 0;
  for (const rulingPtr& r : *this) {
    if (parts.empty() || reach < r->secMin - kRulingGapTolerance) {
      parts.emplace_back();
      reach = r->secMax;
    }
    parts.back().push_back(r);
    reach = std::max(reach, r->secMax);
  }
  return parts;
}

rulingPtr rulingList::merge() const {
  const ruling& first = *front();
  auto [lo, hi] = secMinMax();
  return std::make_shared<ruling>(ruling{.kind = first.kind, .mark = first.mark, .color = first.color,
                                         .primary = mergePrimary(), .secMin = lo, .secMax = hi});
}

double rulingList::mergePrimary() const {
  const auto add = [](double sum, const rulingPtr& r) { return sum + r->primary; };
  return std::accumulate(begin(), end(), 0.0, add) / static_cast<double>(size());
}

std::vector<double> rulingList::primaries() const {
  std::vector<double> p;
  p.reserve(size());
  for (const rulingPtr& r : *this) p.push_back(r->primary);
  std::stable_sort(p.begin(), p.end());
  p.erase(std::unique(p.begin(), p.end()), p.end());
  return p;
}

std::pair<double, double> rulingList::secMinMax() const { return bounds(*this, &ruling::secMin, &ruling::secMax); }

std::pair<double, double> rulingList::primMinMax() const { return bounds(*this, &ruling::primary, &ruling::primary); }

model::PdfRectangle rulingList::bbox() const {
  if (empty()) {
    layoutNote("rulingList.bbox: no rulings");
    return model::PdfRectangle{};
  }
  auto [pMin, pMax] = primMinMax();
  auto [sMin, sMax] = secMinMax();
  if (front()->kind == rulingKind::horizontal) return model::PdfRectangle{sMin, pMin, sMax, pMax};
  return model::PdfRectangle{pMin, sMin, pMax, sMax};
}

std::string rulingList::String() const {
  if (empty()) return "{ EMPTY }";
  auto [verts, horzs] = vertsHorzs();
  if (!verts.empty() && !horzs.empty()) {
    return formatText("{%d x %d: {%6.2f %6.2f %6.2f %6.2f}}", static_cast<int>(verts.size()),
                  static_cast<int>(horzs.size()), verts.front()->primary, horzs.back()->primary,
                  verts.back()->primary, horzs.front()->primary);
  }
  return formatText("{%d x %d}", static_cast<int>(verts.size()), static_cast<int>(horzs.size()));
}

sortedRulings::sortedRulings(const rulingList& rulings) {
  entries_.reserve(rulings.size());
  for (const auto& r : rulings) entries_.push_back(entry{r->primary, r->secMin, r->secMax});
  std::stable_sort(entries_.begin(), entries_.end(), [](const entry& a, const entry& b) {
    return a.primary != b.primary ? a.primary < b.primary : a.secMin < b.secMin;
  });
  runEnd_.resize(entries_.size());
  for (std::size_t start = 0; start < entries_.size();) {
    std::size_t end = start + 1;
    while (end < entries_.size() && entries_[end].primary == entries_[start].primary) {
      entries_[end].maxSecMax = std::max(entries_[end].maxSecMax, entries_[end - 1].maxSecMax);
      ++end;
    }
    for (std::size_t i = start; i < end; ++i) runEnd_[i] = end;
    start = end;
  }
}

bool sortedRulings::blocks(const ruling& a, const ruling& b) const {
  if (a.secMin > b.secMax || b.secMin > a.secMax) return false;
  const double lo = std::max(a.secMin, b.secMin);
  const double hi = std::min(a.secMax, b.secMax);
  const ruling& low = a.primary <= b.primary ? a : b;
  const ruling& high = a.primary <= b.primary ? b : a;
  const double from = low.primary - kRulingTolerance;
  const double to = high.primary + kRulingTolerance;
  auto it = std::lower_bound(entries_.begin(), entries_.end(), from,
                             [](const entry& e, double v) { return e.primary < v; });
  for (std::size_t i = static_cast<std::size_t>(it - entries_.begin()); i < entries_.size() && entries_[i].primary <= to;
       i = runEnd_[i]) {
    // Within a run the entries ascend by secMin: those starting at or below
    // hi form a prefix, and the prefix's largest secMax decides.
    auto runBegin = entries_.begin() + static_cast<std::ptrdiff_t>(i);
    auto runEnd = entries_.begin() + static_cast<std::ptrdiff_t>(runEnd_[i]);
    auto past = std::upper_bound(runBegin, runEnd, hi, [](double v, const entry& e) { return v < e.secMin; });
    if (past != runBegin && std::prev(past)->maxSecMax >= lo) return true;
  }
  return false;
}

}  // namespace paglex::extractor
