// Ordering, duplicate removal, snapping and merging of rulings.
#include "paglex/extractor/layout/ruling.h"

#include <algorithm>
#include <cmath>

#include "paglex/extractor/interpret/format_text.h"
#include "paglex/extractor/layout/layout_notes.h"

namespace paglex::extractor {
namespace {

// Merged pieces closer than this in primary are the same rule.
constexpr double kDuplicatePrimary = 1;

// Extents that overlap or come within the gap tolerance.
bool extentsNear(const ruling& a, const ruling& b) {
  return a.secMax >= b.secMin - kRulingGapTolerance && b.secMax >= a.secMin - kRulingGapTolerance;
}

int kindRank(rulingKind k) {
  switch (k) {
    case rulingKind::vertical:
      return 0;
    case rulingKind::horizontal:
      return 1;
    default:
      return 2;
  }
}

}  // namespace

std::string String(rulingKind kind) {
  switch (kind) {
    case rulingKind::none:
      return "none";
    case rulingKind::horizontal:
      return "horizontal";
    case rulingKind::vertical:
      return "vertical";
  }
  return formatText("Not a ruling: %d", static_cast<int>(kind));
}

std::string String(markKind mark) {
  switch (mark) {
    case markKind::stroke:
      return "stroke";
    case markKind::fill:
      return "fill";
    case markKind::augment:
      return "augment";
  }
  return formatText("Not a mark: %d", static_cast<int>(mark));
}

bool ruling::equals(const ruling& o) const {
  return kind == o.kind && std::fabs(primary - o.primary) <= kRulingTolerance &&
         std::fabs(secMin - o.secMin) <= kRulingTolerance && std::fabs(secMax - o.secMax) <= kRulingTolerance;
}

bool ruling::intersects(const ruling& o) const {
  const ruling* v = nullptr;
  const ruling* h = nullptr;
  if (kind == rulingKind::vertical && o.kind == rulingKind::horizontal) {
    v = this, h = &o;
  } else if (kind == rulingKind::horizontal && o.kind == rulingKind::vertical) {
    v = &o, h = this;
  } else {
    return false;
  }
  return v->secMin - kRulingTolerance <= h->primary && h->primary <= v->secMax + kRulingTolerance &&
         h->secMin - kRulingTolerance <= v->primary && v->primary <= h->secMax + kRulingTolerance;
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
  int ka = kindRank(a.kind), kb = kindRank(b.kind);
  if (ka != kb) return ka < kb;
  switch (a.kind) {
    case rulingKind::vertical:
      if (a.primary != b.primary) return a.primary < b.primary;
      if (a.secMin != b.secMin) return a.secMin > b.secMin;
      return a.secMax > b.secMax;
    case rulingKind::horizontal:
      if (a.primary != b.primary) return a.primary > b.primary;
      if (a.secMin != b.secMin) return a.secMin < b.secMin;
      return a.secMax < b.secMax;
    default:
      return false;
  }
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
  rulingList out;
  if (empty()) return out;
  sortByComp();
  out.push_back(front());
  for (std::size_t i = 1; i < size(); ++i) {
    if (!(*this)[i]->equals(*out.back())) out.push_back((*this)[i]);
  }
  return out;
}

rulingList rulingList::tidied() {
  rulingList snapped = removeDuplicates().snapToGroups();
  snapped.sortByComp();
  return snapped;
}

rulingList rulingList::snapToGroups() const {
  auto [verts, horzs] = vertsHorzs();
  rulingList out = verts.snapToGroupsDirection();
  rulingList h = horzs.snapToGroupsDirection();
  out.insert(out.end(), h.begin(), h.end());
  return out;
}

rulingList rulingList::snapToGroupsDirection() {
  sortStrict();
  // Groups by position, each led by its first ruling.
  std::vector<rulingList> groups;
  for (const rulingPtr& r : *this) {
    if (groups.empty() || r->primary > groups.back().front()->primary + kRulingTolerance) groups.emplace_back();
    groups.back().push_back(r);
  }
  for (rulingList& g : groups) {
    double mean = g.mergePrimary();
    for (const rulingPtr& r : g) r->primary = mean;
  }
  rulingList out;
  for (rulingList& g : groups) {
    std::vector<rulingList> parts = g.splitSec();
    for (std::size_t i = 0; i < parts.size(); ++i) {
      rulingPtr merged = parts[i].merge();
      if (!out.empty()) {
        const ruling& prev = *out.back();
        if (prev.kind == merged->kind && std::fabs(prev.primary - merged->primary) < kDuplicatePrimary &&
            extentsNear(prev, *merged)) {
          layoutNote("snapToGroupsDirection: duplicate ruling");
          continue;
        }
      }
      out.push_back(std::move(merged));
    }
  }
  out.sortStrict();
  return out;
}

std::vector<rulingList> rulingList::splitSec() {
  std::stable_sort(begin(), end(), [](const rulingPtr& a, const rulingPtr& b) {
    if (a->secMin != b->secMin) return a->secMin < b->secMin;
    return a->secMax < b->secMax;
  });
  // A ruling joins a part when some member's extent comes within 3 of its
  // own. In this order (and with secMin <= secMax, as every ruling has) that
  // is the part's largest secMax reaching its secMin; a ruling that does not
  // join leaves every later one out as well (their secMin is no smaller), so
  // the parts are runs of the sorted group.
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
  double sum = 0;
  for (const rulingPtr& r : *this) sum += r->primary;
  return sum / static_cast<double>(size());
}

std::vector<double> rulingList::primaries() const {
  std::vector<double> p;
  p.reserve(size());
  for (const rulingPtr& r : *this) p.push_back(r->primary);
  std::stable_sort(p.begin(), p.end());
  p.erase(std::unique(p.begin(), p.end()), p.end());
  return p;
}

ruling* rulingList::findPrimSec(double p, double s) const {
  for (const rulingPtr& r : *this) {
    if (std::fabs(r->primary - p) <= kEqualPositionTolerance && r->secMin - kRulingTolerance <= s &&
        s <= r->secMax + kRulingTolerance) {
      return r.get();
    }
  }
  return nullptr;
}

std::pair<double, double> rulingList::secMinMax() const {
  double lo = front()->secMin, hi = front()->secMax;
  for (const rulingPtr& r : *this) {
    lo = std::min(lo, r->secMin);
    hi = std::max(hi, r->secMax);
  }
  return {lo, hi};
}

std::pair<double, double> rulingList::primMinMax() const {
  double lo = front()->primary, hi = front()->primary;
  for (const rulingPtr& r : *this) {
    lo = std::min(lo, r->primary);
    hi = std::max(hi, r->primary);
  }
  return {lo, hi};
}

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
