// The fast ruling algorithms against their plain forms on random ruling
// sets: dashed pieces, duplicates within 2, near ties and crossings at the
// plus-or-minus-2 bounds.
#include <gtest/gtest.h>

#include <random>

#include "paglex/extractor/ruling_builders.h"
#include "paglex/extractor/ruling_reference.h"
#include "paglex/extractor/tables/tiling.h"

namespace paglex::extractor {
namespace {

using testing::deepCopy;
using testing::describe;
using testing::sameValues;

// Draws random rulings for the property tests below, each of which compares a fast algorithm with
// its plain form on the same input. All draws come from the one generator, so a test's seed fixes
// its run of pages within a build, and adding or dropping a draw anywhere changes every page after
// it.
class rulingMaker {
 public:
  explicit rulingMaker(unsigned seed) : rng_(seed) {}

  // A value listed more than once is drawn more often, which is how callers weight the exact case:
  // jitter() lists 0 three times in fifteen. The list must not be empty, as its size is the
  // divisor.
  double pick(std::initializer_list<double> values) {
    return values.begin()[rng_() % values.size()];
  }
  // Positions on a coarse grid, moved by amounts around the tolerances.
  double position() { return pick({0, 10, 20, 30, 50, 100}) + jitter(); }
  double jitter() { return pick({0, 0, 0, 0.5, 1, 1.9, 2, 2.1, 3, 3.1, -2, -2.1, 1e-7, -4e-7, 1e-6}); }

  // The ends are swapped where a negative jitter outweighs the length, so secMin never exceeds
  // secMax: from 10, length 0 and jitter -2 give 8 to 10. Rulings of no length do occur.
  rulingPtr ruling() {
    double lo = position();
    double hi = lo + pick({0, 1, 5, 10, 20, 30, 50, 100}) + jitter();
    if (hi < lo) std::swap(lo, hi);
    auto r = testing::makeRuling(rng_() % 2 ? rulingKind::horizontal : rulingKind::vertical, position(), lo, hi,
                                 rng_() % 2 ? markKind::stroke : markKind::fill);
    return r;
  }

  // `n` counts the starting rulings, not the result: each is followed by another piece one time in
  // three, and so on, about half a piece more per ruling on average.
  rulingList rulings(std::size_t n) {
    rulingList list;
    for (std::size_t i = 0; i < n; ++i) {
      rulingPtr r = ruling();
      list.push_back(r);
      // Dashes of one line and near copies.
      while (rng_() % 3 == 0) {
        // A copy of the record, so moving the piece leaves the ruling already listed as it was;
        // kind and mark carry over.
        rulingPtr piece = std::make_shared<extractor::ruling>(*r);
        double step = pick({0, 1, 2, 3, 3.5, 10});
        piece->secMin = r->secMax + step;
        piece->secMax = piece->secMin + pick({1, 5, 20});
        piece->primary += pick({0, 0, 1e-7, 1.5, 2, 2.5});
        list.push_back(piece);
        // The next piece starts from this one, so dashes run on in a chain and their shifts in
        // primary add up: two of 1.5 leave the third piece 3 off the first.
        r = piece;
      }
    }
    return list;
  }

  // A ruled grid of 3 to 5 lines each way, somewhere on the page.
  rulingList grid() {
    rulingList list;
    double x0 = position(), y0 = position();
    std::size_t nx = 3 + rng_() % 3, ny = 3 + rng_() % 3;
    double w = 10.0 * static_cast<double>(nx - 1), h = 8.0 * static_cast<double>(ny - 1);
    for (std::size_t i = 0; i < nx; ++i) {
      list.push_back(testing::V(x0 + 10.0 * static_cast<double>(i) + jitter() / 4, y0 + jitter(), y0 + h + jitter()));
    }
    for (std::size_t j = 0; j < ny; ++j) {
      list.push_back(testing::H(y0 + 8.0 * static_cast<double>(j) + jitter() / 4, x0 + jitter(), x0 + w + jitter()));
    }
    return list;
  }

  std::mt19937& rng() { return rng_; }

 private:
  std::mt19937 rng_;
};

TEST(RulingProperties, SplitSecMatchesRepeatedPasses) {
  rulingMaker make(1);
  for (int round = 0; round < 3000; ++round) {
    rulingList group = make.rulings(1 + round % 12);
    rulingList copy = group;  // the same records
    std::vector<rulingList> fast = group.splitSec();
    std::vector<rulingList> plain = reference::splitSec(copy);
    ASSERT_EQ(fast, plain) << "round " << round << describe(group);
  }
}

TEST(RulingProperties, TidiedAndGridsMatchPlainForms) {
  rulingMaker make(2);
  int withGrids = 0;
  for (int round = 0; round < 800; ++round) {
    rulingList page = make.rulings(2 + round % 20);
    if (round % 2 == 0) {
      rulingList g = make.grid();
      page.insert(page.end(), g.begin(), g.end());
    }
    // Each form gets records of its own, so neither can see changes the other makes to them.
    rulingList a = deepCopy(page), b = deepCopy(page);
    rulingList fast = a.tidied();
    rulingList plain = reference::tidied(b);
    ASSERT_TRUE(sameValues(fast, plain)) << "round " << round << describe(page) << "\nfast" << describe(fast)
                                         << "\nplain" << describe(plain);

    // Both grid searches start from the fast result, so a difference here comes from the search
    // and not from the tidying. The copies are compared again afterwards, because the search may
    // move the rulings it is given.
    rulingList c = deepCopy(fast), d = deepCopy(fast);
    std::vector<rulingList> fastGrids = toGrids(c);
    std::vector<rulingList> plainGrids = reference::toGrids(d);
    ASSERT_EQ(fastGrids.size(), plainGrids.size()) << "round " << round << describe(fast);
    for (std::size_t i = 0; i < fastGrids.size(); ++i) {
      ASSERT_TRUE(sameValues(fastGrids[i], plainGrids[i])) << "round " << round << " grid " << i;
    }
    ASSERT_TRUE(sameValues(c, d)) << "grid snapping moved the cleaned rulings alike, round " << round;
    withGrids += fastGrids.empty() ? 0 : 1;
  }
  EXPECT_GT(withGrids, 100);  // the generator does make grids
}

TEST(RulingProperties, ConnectionsAreComponents) {
  rulingMaker make(3);
  for (int round = 0; round < 300; ++round) {
    rulingList page = make.rulings(6 + round % 30);
    auto crossings = intersections(page);
    if (!crossings) continue;
    std::map<int, std::set<int>> sets;
    for (std::size_t i = 0; i < crossings->size(); ++i) {
      // Rulings that cross nothing are left out of the map.
      if (!(*crossings)[i].empty()) sets[static_cast<int>(i)] = std::set<int>((*crossings)[i].begin(), (*crossings)[i].end());
    }
    connectionSets fast = connections(*crossings);
    for (std::size_t i = 0; i < page.size(); ++i) {
      std::set<int> plain = reference::connections(sets, static_cast<int>(i));
      ASSERT_EQ(static_cast<std::size_t>(fast.size[i]), plain.size()) << "round " << round << " ruling " << i;
      // Equal sizes and one shared component number for all of the plain set's members together
      // show that the two sets are the same.
      for (int j : plain) ASSERT_EQ(fast.component[static_cast<std::size_t>(j)], fast.component[i]);
    }
  }
}

TEST(RulingProperties, LookupMatchesFindPrimSec) {
  rulingMaker make(4);
  for (int round = 0; round < 1000; ++round) {
    rulingList list = make.rulings(1 + round % 25);
    list.sortStrict();
    primSecLookup lookup(list);
    for (int probe = 0; probe < 50; ++probe) {
      const ruling& r = *list[make.rng()() % list.size()];
      double p = r.primary + make.pick({0, 0, 1e-7, -1e-6, 1e-6, 2e-6, 1});
      // Probes stand at an end of a listed ruling or off it by just under, at or over the
      // tolerance of 2, where the two lookups are likeliest to part.
      double s = make.pick({r.secMin, r.secMax}) + make.pick({0, 2, -2, 2.1, -2.1, 1});
      ASSERT_EQ(lookup.find(p, s), reference::findPrimSec(list, p, s)) << "round " << round << " p " << p << " s " << s;
    }
  }
}

TEST(RulingProperties, BlocksMatchesScan) {
  rulingMaker make(5);
  int blocked = 0, open = 0;
  for (int round = 0; round < 500; ++round) {
    rulingList page = make.rulings(4 + round % 30);
    rulingList g = make.grid();
    page.insert(page.end(), g.begin(), g.end());
    auto [cleaned, tilings] = toTilings(page);
    auto [verts, horzs] = cleaned.vertsHorzs();
    const sortedRulings sortedV(verts), sortedH(horzs);
    for (int q = 0; q < 100; ++q) {
      bool vertical = q % 2 == 0;
      rulingPtr a = make.ruling(), b = make.ruling();
      // Both rulings get the kind of the list they are tested against, whatever kind they were
      // drawn with.
      a->kind = b->kind = vertical ? rulingKind::vertical : rulingKind::horizontal;
      const rulingList& list = vertical ? verts : horzs;
      bool fast = (vertical ? sortedV : sortedH).blocks(*a, *b);
      (fast ? blocked : open)++;
      ASSERT_EQ(fast, reference::blocks(list, *a, *b))
          << "round " << round << "\n a " << a->String() << "\n b " << b->String() << describe(list);
    }
  }
  // Of 50,000 queries at least a tenth must give each answer, or the agreement above would say
  // little.
  EXPECT_GT(blocked, 5000);
  EXPECT_GT(open, 5000);
}

}  // namespace
}  // namespace paglex::extractor
