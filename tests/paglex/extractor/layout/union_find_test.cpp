// The union-find: each set named by its smallest member whatever the order
// of the joins, and a join of one set with itself said so.
#include "paglex/extractor/layout/union_find.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <utility>
#include <vector>

namespace paglex::extractor {
namespace {

TEST(UnionFind, EachSetIsNamedByItsSmallestMember) {
  struct joinCase {
    const char* name;
    std::size_t n;
    std::vector<std::pair<std::size_t, std::size_t>> joins;
    std::vector<bool> joined;        // what each join returns
    std::vector<std::size_t> roots;  // of 0 .. n - 1 after the joins
  };
  const joinCase cases[] = {
      {"none joined", 3, {}, {}, {0, 1, 2}},
      {"a chain joined from its far end", 5, {{4, 3}, {3, 2}, {2, 1}}, {true, true, true}, {0, 1, 1, 1, 1}},
      {"the larger member first", 4, {{3, 0}, {2, 1}}, {true, true}, {0, 1, 1, 0}},
      {"a join within one set", 4, {{0, 1}, {1, 2}, {2, 0}, {1, 1}}, {true, true, false, false}, {0, 0, 0, 3}},
      // Two sets grown apart, then one join of two members far from their
      // roots: every member of both names the smaller root.
      {"two sets made one", 7, {{6, 5}, {5, 3}, {4, 2}, {2, 1}, {6, 4}}, {true, true, true, true, true},
       {0, 1, 1, 1, 1, 1, 1}},
      {"interleaved sets", 6, {{0, 2}, {1, 3}, {2, 4}, {3, 5}, {4, 0}}, {true, true, true, true, false},
       {0, 1, 0, 1, 0, 1}},
  };
  for (const joinCase& c : cases) {
    unionFind sets(c.n);
    ASSERT_EQ(sets.size(), c.n) << c.name;
    std::vector<bool> joined;
    for (const auto& [a, b] : c.joins) joined.push_back(sets.join(a, b));
    EXPECT_EQ(joined, c.joined) << c.name;
    std::vector<std::size_t> roots;
    for (std::size_t i = 0; i < c.n; ++i) roots.push_back(sets.root(i));
    EXPECT_EQ(roots, c.roots) << c.name;
    // Asking again (the paths now halved) names the same roots.
    for (std::size_t i = 0; i < c.n; ++i) EXPECT_EQ(sets.root(i), c.roots[i]) << c.name << " " << i;
  }
}

}  // namespace
}  // namespace paglex::extractor
