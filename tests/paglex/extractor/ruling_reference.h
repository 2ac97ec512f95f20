// The plain forms of the ruling algorithms, kept to check the fast ones
// against: splitting by extent with repeated passes, crossings followed by
// recursive rescans, grouping by connection sets and `blocks` as a scan of
// the whole list.
#pragma once

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <vector>

#include "paglex/extractor/layout/ruling.h"
#include "paglex/extractor/tables/tiling.h"

namespace paglex::extractor::reference {

// Splits a group into runs whose extents overlap or lie at most 3 apart, reordering `group`
// itself. Extents 0-10, 12-20 and 24-30 give two parts: 10 >= 12 - 3 joins the first two, but 20 <
// 24 - 3.
inline std::vector<rulingList> splitSec(rulingList& group) {
  std::stable_sort(group.begin(), group.end(), [](const rulingPtr& a, const rulingPtr& b) {
    if (a->secMin != b->secMin) return a->secMin < b->secMin;
    return a->secMax < b->secMax;
  });
  std::vector<bool> taken(group.size(), false);
  std::vector<rulingList> parts;
  for (;;) {
    auto first = std::find(taken.begin(), taken.end(), false);
    if (first == taken.end()) break;
    std::size_t start = static_cast<std::size_t>(first - taken.begin());
    rulingList part{group[start]};
    taken[start] = true;
    // One pass per part is enough when secMin <= secMax: the order by secMin means that whatever
    // follows a skipped ruling starts no nearer to the part.
    for (std::size_t j = 0; j < group.size(); ++j) {
      if (taken[j]) continue;
      const ruling& c = *group[j];
      for (const rulingPtr& m : part) {
        if (m->secMax >= c.secMin - 3 && c.secMax >= m->secMin - 3) {
          // The push may reallocate `part` while the loop iterates over it, so the break must
          // follow before the iterator is used again.
          part.push_back(group[j]);
          taken[j] = true;
          break;
        }
      }
    }
    parts.push_back(part);
  }
  return parts;
}

inline rulingList snapToGroupsDirection(rulingList& list) {
  list.sortStrict();
  std::vector<rulingList> groups;
  for (const rulingPtr& r : list) {
    // Measured from the group's first ruling, not the previous one, so a chain of small steps
    // can't stretch a group: 10, 11.5 and 12.5 split before 12.5.
    if (groups.empty() || r->primary > groups.back().front()->primary + 2) groups.emplace_back();
    groups.back().push_back(r);
  }
  for (rulingList& g : groups) {
    double mean = g.mergePrimary();
    // Written through the shared pointers, so other lists holding these records see the new
    // position too.
    for (const rulingPtr& r : g) r->primary = mean;
  }
  rulingList out;
  for (rulingList& g : groups) {
    for (rulingList& part : splitSec(g)) {
      rulingPtr merged = part.merge();
      if (!out.empty()) {
        const ruling& prev = *out.back();
        if (prev.kind == merged->kind && std::fabs(prev.primary - merged->primary) < 1 &&
            merged->secMax >= prev.secMin - 3 && prev.secMax >= merged->secMin - 3) {
          // The piece is dropped, not merged: the previous ruling keeps its extent. Only the last
          // kept ruling is compared.
          continue;
        }
      }
      out.push_back(merged);
    }
  }
  out.sortStrict();
  return out;
}

// Directions are snapped apart because the grouping compares positions without looking at the
// kind.
inline rulingList tidied(rulingList& list) {
  rulingList deduped = list.removeDuplicates();
  auto [verts, horzs] = deduped.vertsHorzs();
  rulingList out;
  if (!verts.empty()) out = snapToGroupsDirection(verts);
  if (!horzs.empty()) {
    rulingList h = snapToGroupsDirection(horzs);
    out.insert(out.end(), h.begin(), h.end());
  }
  if (!out.empty()) out.sortByComp();
  return out;
}

// Depth first from i: every ruling whose crossing set holds the visited one
// joins, then each member is visited.
inline void visit(const std::map<int, std::set<int>>& crossings, int a, std::set<int>& visited,
                  std::set<int>& result) {
  if (!visited.insert(a).second) return;
  for (const auto& [k, set] : crossings) {
    if (set.count(a) != 0) result.insert(k);
  }
  // A copy, because the recursive calls add to `result`.
  const std::set<int> members = result;
  for (int m : members) visit(crossings, m, visited, result);
}

// With 0 crossing 1 and 1 crossing 2, starting at 0 gives {0, 1, 2}. A ruling in no crossing set
// gives an empty set, without even itself.
inline std::set<int> connections(const std::map<int, std::set<int>>& crossings, int i) {
  std::set<int> visited, result;
  visit(crossings, i, visited, result);
  return result;
}

// Rulings with the most connections are placed first, ties going by comp, and each joins the first
// group with a member connected to it. A ruling without crossings forms its own group. Groups
// failing isActualGrid are left out, and larger groups come first.
inline std::vector<rulingList> toGrids(const rulingList& rulings) {
  std::map<int, std::set<int>> crossings;
  if (auto fast = intersections(rulings)) {
    for (std::size_t i = 0; i < fast->size(); ++i) {
      if (!(*fast)[i].empty()) crossings[static_cast<int>(i)] = std::set<int>((*fast)[i].begin(), (*fast)[i].end());
    }
  }
  const int n = static_cast<int>(rulings.size());
  std::map<int, std::set<int>> connected;
  for (int i = 0; i < n; ++i) {
    std::set<int> c = connections(crossings, i);
    if (!c.empty()) connected[i] = c;
  }
  auto size = [&](int i) {
    auto it = connected.find(i);
    return it == connected.end() ? std::size_t{0} : it->second.size();
  };
  std::vector<int> order(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) order[static_cast<std::size_t>(i)] = i;
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    if (size(a) != size(b)) return size(a) > size(b);
    return rulings.comp(static_cast<std::size_t>(a), static_cast<std::size_t>(b));
  });
  std::vector<std::vector<int>> groups;
  for (int i : order) {
    bool joined = false;
    for (std::vector<int>& g : groups) {
      for (int m : g) {
        auto it = connected.find(m);
        if (it != connected.end() && it->second.count(i) != 0) {
          g.push_back(i);
          joined = true;
          break;
        }
      }
      if (joined) break;
    }
    if (!joined) groups.push_back({i});
  }
  std::stable_sort(groups.begin(), groups.end(),
                   [](const std::vector<int>& a, const std::vector<int>& b) { return a.size() > b.size(); });
  std::vector<rulingList> grids;
  for (std::vector<int>& g : groups) {
    std::stable_sort(g.begin(), g.end(), [&](int a, int b) {
      return rulings.comp(static_cast<std::size_t>(a), static_cast<std::size_t>(b));
    });
    rulingList members;
    for (int i : g) members.push_back(rulings[static_cast<std::size_t>(i)]);
    if (auto grid = isActualGrid(members)) grids.push_back(grid->snapToGroups());
  }
  return grids;
}

// primSecLookup::find as a scan of the whole list.
inline ruling* findPrimSec(const rulingList& list, double p, double s) {
  for (const rulingPtr& r : list) {
    if (std::fabs(r->primary - p) <= kEqualPositionTolerance && r->secMin - kRulingTolerance <= s &&
        s <= r->secMax + kRulingTolerance) {
      return r.get();
    }
  }
  return nullptr;
}

// Tells whether some ruling lies between a and b, or within 2 outside them, and touches the extent
// they share. For extents 0-50 and 30-80 that is 30-50, so one starting at 50 blocks and one
// starting at 51 doesn't. Without a shared extent nothing blocks. Kinds aren't compared, and a or
// b would count if it were in the list.
inline bool blocks(const rulingList& list, const ruling& a, const ruling& b) {
  if (a.secMin > b.secMax || b.secMin > a.secMax) return false;
  double lo = std::max(a.secMin, b.secMin), hi = std::min(a.secMax, b.secMax);
  const ruling& low = a.primary <= b.primary ? a : b;
  const ruling& high = a.primary <= b.primary ? b : a;
  for (const rulingPtr& r : list) {
    if (low.primary - 2 <= r->primary && r->primary <= high.primary + 2 && r->secMin <= hi && r->secMax >= lo) {
      return true;
    }
  }
  return false;
}

}  // namespace paglex::extractor::reference
