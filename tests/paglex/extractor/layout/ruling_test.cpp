// Ruling lists: order, duplicates, snapping, merging and the small queries.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "paglex/extractor/layout/ruling.h"
#include "paglex/extractor/ruling_builders.h"
#include "paglex/extractor/tables/tiling.h"

namespace paglex::extractor {
namespace {

using testing::describe;
using testing::H;
using testing::V;

struct span3 {
  double primary, secMin, secMax;
};

void expectRulings(const rulingList& got, rulingKind kind, const std::vector<span3>& want, const std::string& what) {
  ASSERT_EQ(got.size(), want.size()) << what << describe(got);
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_TRUE(got[i]->kind == kind && std::fabs(got[i]->primary - want[i].primary) < 1e-9 &&
                got[i]->secMin == want[i].secMin && got[i]->secMax == want[i].secMax)
        << what << ": ruling " << i << describe(got);
  }
}

TEST(RulingList, TidiedTable) {
  struct row {
    const char* name;
    rulingList in;
    rulingKind kind;
    std::vector<span3> want;
  };
  const std::vector<row> rows = {
      {"1.5 apart with the same extent are duplicates", {H(100, 0, 50), H(101.5, 0, 50)}, rulingKind::horizontal,
       {{101.5, 0, 50}}},  // comp puts the higher one first and keeps it
      {"groups are led by their first ruling",
       {H(100, 0, 50), H(101.9, 60, 90), H(103, 0, 50)},
       rulingKind::horizontal,
       {{103, 0, 50}, {100.95, 0, 50}, {100.95, 60, 90}}},
      {"pieces 2 apart merge", {H(200, 0, 100), H(200, 102, 300)}, rulingKind::horizontal, {{200, 0, 300}}},
      {"pieces 4 apart stay two", {H(200, 0, 100), H(200, 104, 300)}, rulingKind::horizontal,
       {{200, 0, 100}, {200, 104, 300}}},
      {"a chain of overlapping dashes is one rule",
       {V(10, 0, 5), V(10, 30, 40), V(10, 7, 12), V(10, 14, 28)},
       rulingKind::vertical,
       {{10, 0, 40}}},
      {"verticals left to right", {V(30, 0, 10), V(10, 0, 10), V(20, 0, 10)}, rulingKind::vertical,
       {{10, 0, 10}, {20, 0, 10}, {30, 0, 10}}},
  };
  for (const row& r : rows) {
    rulingList in = testing::deepCopy(r.in);
    expectRulings(in.tidied(), r.kind, r.want, r.name);
  }
  rulingList none;
  EXPECT_TRUE(none.tidied().empty());
}

TEST(RulingList, PatternRulesAreNoWalls) {
  // A rule with a parallel one closer than a line of text on each side,
  // their extents overlapping, that crosses such a rule of the other
  // direction is a middle rule of squared paper under the text and is
  // dropped; the paper's outer rules stay, and so do a double rule, rules
  // a tiny row apart, staggered pieces and a row of ticks dense one way.
  // Each row's input is its verticals under five horizontals 2.83 apart
  // across 0..100 (squared paper's other direction); what is checked is
  // the verticals kept.
  struct row {
    const char* name;
    rulingList in;
    std::vector<span3> want;
  };
  const std::vector<row> rows = {
      {"1 mm squared paper keeps its outer rules",
       {V(0, 0, 100), V(2.83, 0, 100), V(5.67, 0, 100), V(8.5, 0, 100), V(11.34, 0, 100)},
       {{0, 0, 100}, {11.34, 0, 100}}},
      {"a double rule stays", {V(10, 0, 100), V(12.8, 0, 100)}, {{10, 0, 100}, {12.8, 0, 100}}},
      {"rules a tiny row apart stay", {V(10, 0, 100), V(13.5, 0, 100), V(17, 0, 100)},
       {{10, 0, 100}, {13.5, 0, 100}, {17, 0, 100}}},
      {"staggered pieces stay", {V(0, 0, 10), V(2.8, 20, 30), V(5.6, 0, 10)},
       {{0, 0, 10}, {2.8, 20, 30}, {5.6, 0, 10}}},
      {"ticks dense one way, crossing no pattern, stay",
       {V(0, 200, 202), V(2.8, 200, 202), V(5.6, 200, 202), V(8.4, 200, 202)},
       {{0, 200, 202}, {2.8, 200, 202}, {5.6, 200, 202}, {8.4, 200, 202}}},
  };
  for (const row& r : rows) {
    rulingList in = testing::deepCopy(r.in);
    for (int i = 0; i < 5; ++i) in.push_back(H(20 + 2.83 * i, -5, 120));
    expectRulings(in.tidied().vertsHorzs().first, rulingKind::vertical, r.want, r.name);
  }
  // Without the other direction's pattern the same paper's verticals are
  // hatching and all stay.
  rulingList hatching = {V(0, 0, 100), V(2.83, 0, 100), V(5.67, 0, 100)};
  EXPECT_EQ(hatching.tidied().size(), 3U);
}

TEST(RulingList, PatternSearchOfManyPiecesAtOnePlace) {
  // Hostile: a page of short dashes, most at one place and the rest at its
  // two sides, none overlapping. Every piece stays, asked of only the
  // neighbouring places, in n log n.
  rulingList in;
  constexpr int kPieces = 60000;
  for (int i = 0; i < kPieces; ++i) {
    const double at = i % 3 == 0 ? 10 : i % 3 == 1 ? 12.5 : 15;
    in.push_back(V(at, 10.0 * i, 10.0 * i + 1));
  }
  EXPECT_EQ(in.withoutPatterns().size(), static_cast<std::size_t>(kPieces));
  // Each middle piece meeting pieces on both sides and a pattern across:
  // all but the two outer places' go, across and down.
  rulingList met;
  for (int i = 0; i < kPieces; ++i) {
    met.push_back(V(2.5 * (i % 5), 0, 100));
    met.push_back(H(2.5 * (i % 5), 0, 100));
  }
  EXPECT_EQ(met.withoutPatterns().size(), static_cast<std::size_t>(2 * (2 * kPieces / 5)));
}

TEST(RulingList, SnappingChangesSharedRecords) {
  rulingPtr a = H(100, 0, 50), b = H(101.9, 60, 90), c = H(103, 0, 50);
  rulingList page{a, b, c};
  rulingList other{b};
  rulingList tidy = page.tidied();
  EXPECT_DOUBLE_EQ(a->primary, 100.95);
  EXPECT_DOUBLE_EQ(other[0]->primary, 100.95);  // another list holding the record sees it
  EXPECT_EQ(c->primary, 103);
  // The merged rulings are new records: no mark of width, the first one's colour.
  for (const rulingPtr& r : tidy) {
    EXPECT_NE(r, a);
    EXPECT_EQ(r->width, 0);
  }
}

TEST(RulingList, Equality) {
  EXPECT_TRUE(H(100, 0, 50)->equals(*H(102, 2, 48)));
  EXPECT_FALSE(H(100, 0, 50)->equals(*H(102.01, 0, 50)));
  EXPECT_FALSE(H(100, 0, 50)->equals(*V(100, 0, 50)));
}

TEST(RulingList, Orders) {
  // comp: verticals first, left to right, longer reach first; then
  // horizontals top to bottom, left to right; exact ties keep list order.
  rulingPtr tie1 = V(10, 0, 50), tie2 = V(10, 0, 50);
  rulingList list{H(5, 0, 10), H(50, 0, 10), V(10, 0, 40), tie1, V(10, -5, 20), tie2, V(5, 0, 1), H(50, -1, 10)};
  list.sortByComp();
  rulingList want{list[0], list[1], list[2], list[3], list[4], list[5], list[6], list[7]};
  EXPECT_EQ(list[0]->primary, 5);
  EXPECT_EQ(list[1], tie1);
  EXPECT_EQ(list[2], tie2);
  EXPECT_EQ(list[3]->secMax, 40);
  EXPECT_EQ(list[4]->secMin, -5);
  EXPECT_EQ(list[5]->secMin, -1);
  EXPECT_EQ(list[6]->secMin, 0);
  EXPECT_EQ(list[7]->primary, 5);
  EXPECT_FALSE(compLess(*tie1, *tie2));
  EXPECT_FALSE(compLess(*tie2, *tie1));

  // sortStrict: verticals, then horizontals bottom up; primaries within 1e-6
  // are equal and order by extent.
  rulingList strict{H(10, 5, 6), H(10 + 5e-7, 1, 2), V(3, 0, 1), H(2, 0, 1)};
  strict.sortStrict();
  EXPECT_EQ(strict[0]->kind, rulingKind::vertical);
  EXPECT_EQ(strict[1]->primary, 2);
  EXPECT_EQ(strict[2]->secMin, 1);
  EXPECT_EQ(strict[3]->secMin, 5);
}

TEST(RulingList, StableSortsOfManyTies) {
  // Tie-ridden rulings within the 1e-6 tolerance of each other: the strict
  // order is not transitive, and the sorts must stay inside the list.
  std::mt19937 rng(11);
  rulingList list;
  for (int i = 0; i < 10000; ++i) {
    double p = 100 + static_cast<double>(rng() % 5) * 4e-7;
    list.push_back(rng() % 2 ? H(p, rng() % 3, 10) : V(p, rng() % 3, 10));
  }
  rulingList strict = list;
  strict.sortStrict();
  rulingList byComp = list;
  byComp.sortByComp();
  for (rulingList* sorted : {&strict, &byComp}) {
    rulingList a = *sorted, b = list;
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    EXPECT_EQ(a, b);  // a permutation of the same records
  }
  for (std::size_t i = 1; i < byComp.size(); ++i) ASSERT_FALSE(compLess(*byComp[i], *byComp[i - 1])) << i;
}

TEST(RulingList, Queries) {
  rulingList list{H(100, 10, 50), H(100, 60, 90), H(200, 0, 10), H(100, 60, 95)};
  const primSecLookup lookup(list);
  EXPECT_EQ(lookup.find(100, 52), list[0].get());    // 2 beyond the end
  EXPECT_EQ(lookup.find(100, 52.1), nullptr);        // 2.1 beyond
  EXPECT_EQ(lookup.find(100 + 1e-7, 70), list[1].get());  // the first in list order
  EXPECT_EQ(lookup.find(100.1, 20), nullptr);
  EXPECT_EQ(list.primaries(), (std::vector<double>{100, 200}));
  EXPECT_EQ(list.secMinMax(), (std::pair<double, double>{0, 95}));
  EXPECT_EQ(list.primMinMax(), (std::pair<double, double>{100, 200}));
  EXPECT_EQ(list.bbox(), (model::PdfRectangle{0, 100, 95, 200}));
  // The first ruling's kind decides for the whole list.
  rulingList mixed{V(5, 0, 30), H(100, 10, 50)};
  EXPECT_EQ(mixed.bbox(), (model::PdfRectangle{5, 0, 100, 50}));
  EXPECT_EQ(rulingList{}.bbox(), model::PdfRectangle{});

  rulingList part{H(100, 10, 50), H(101, 0, 20)};
  rulingPtr m = part.merge();
  EXPECT_EQ(m->primary, 100.5);
  EXPECT_EQ(m->secMin, 0);
  EXPECT_EQ(m->secMax, 50);
}

TEST(RulingList, SplitSec) {
  rulingList group{H(5, 200, 210), H(5, 0, 10), H(5, 13, 20), H(5, 15, 100), H(5, 104, 150), H(5, 103.5, 103.6)};
  std::vector<rulingList> parts = group.splitSec();
  ASSERT_EQ(parts.size(), 3u);
  EXPECT_EQ(parts[0].size(), 3u);  // 0-10, 13-20, 15-100
  EXPECT_EQ(parts[1].size(), 2u);  // 103.5-103.6 (3.5 past 100), 104-150
  EXPECT_EQ(parts[1][0]->secMin, 103.5);
  EXPECT_EQ(parts[2].size(), 1u);
}

TEST(RulingList, Blocks) {
  // Vertical edges at x 100 and 200 with facing extents; rulings between.
  sortedRulings between(rulingList{V(150, 0, 10), V(202, 40, 60), V(90, 0, 100)});
  EXPECT_TRUE(between.blocks(*V(100, 0, 20), *V(200, 5, 30)));   // x 150 over 5..10
  EXPECT_FALSE(between.blocks(*V(100, 20, 30), *V(200, 20, 30)));  // 202 not over 20..30, 90 too far left
  EXPECT_TRUE(between.blocks(*V(200, 45, 50), *V(100, 45, 50)));   // 202 within 200 + 2, either order
  EXPECT_FALSE(between.blocks(*V(100, 0, 10), *V(200, 11, 30)));   // edges do not face each other
  EXPECT_FALSE(sortedRulings(rulingList{}).blocks(*V(100, 0, 10), *V(200, 0, 10)));
}

TEST(RulingStrings, DiagnosticForms) {
  EXPECT_EQ(String(rulingKind::vertical), "vertical");
  EXPECT_EQ(String(static_cast<rulingKind>(7)), "Not a ruling: 7");
  EXPECT_EQ(String(markKind::augment), "augment");
  EXPECT_EQ(String(static_cast<markKind>(0)), "Not a mark: 0");
  rulingPtr h = H(100, 0, 50.5);
  h->color = Color::FromRGBA(255, 0, 10, 255);
  h->mark = markKind::fill;
  h->width = 1;
  EXPECT_EQ(h->String(), "horizontal y=100.00 x=  0.00 -  50.50 ( 50.50) fill {255 0 10 255} width=1.00");
  rulingPtr v = V(3, 1, 2);
  v->mark = markKind::augment;
  v->color = Color();
  EXPECT_EQ(v->String(), "  vertical x=  3.00 y=  1.00 -   2.00 (  1.00) augment none");
  EXPECT_EQ(ruling{}.String(), "NOT RULING");
  EXPECT_EQ(V(3, 1, 2)->String(), "  vertical x=  3.00 y=  1.00 -   2.00 (  1.00) stroke {0}");

  EXPECT_EQ(rulingList{}.String(), "{ EMPTY }");
  EXPECT_EQ((rulingList{V(1, 0, 1), V(2, 0, 1)}).String(), "{2 x 0}");
  EXPECT_EQ((rulingList{V(1, 0, 1), V(9, 0, 1), H(20, 0, 1), H(5, 0, 1)}).String(),
            "{2 x 2: {  1.00   5.00   9.00  20.00}}");
}

}  // namespace
}  // namespace paglex::extractor
