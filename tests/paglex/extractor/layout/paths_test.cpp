// Path collection in device space and the rulings of stroked and filled
// paths.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "common/limits.h"

#include "paglex/extractor/interpret/shapes.h"
#include "paglex/extractor/layout/path_rulings.h"
#include "paglex/extractor/ruling_builders.h"

namespace paglex::extractor {
namespace {

using testing::describe;

// Paths are drawn through shapesState, recorded as stroke or fill sections, and turned into
// horizontal and vertical rulings that are compared with tables of expected ones. The order of
// calls matters: a path is built, painted into a section, then cleared, and rulings are read from
// the sections afterwards. Further tests cover the path state itself, meaning closing, sharing,
// copying and device coordinates, then rounding and the slope limits. The last two cut rules where
// a later fill covers them, which depends on the painting position stored in each section.
const Color kRed = Color::FromRGBA(255, 0, 0, 255);

// draw receives the state, the stroke sections and the fill sections, in that order, and paints
// into whichever the case is about. Rulings from strokes come before those from fills in want,
// whatever order they were painted in.
struct paintCase {
  const char* name;
  std::function<void(shapesState&, std::vector<pathSection>&, std::vector<pathSection>&)> draw;
  // Expected rulings: stroke rulings then fill rulings, as "kind primary secMin secMax width mark".
  std::vector<ruling> want;
};

// For a horizontal ruling p is its y and lo to hi its x range; for a vertical one p is its x and
// lo to hi its y range. The colour is fixed to kRed because both paint helpers below paint in it.
ruling R(rulingKind k, double p, double lo, double hi, double width, markKind mark) {
  ruling r;
  r.kind = k;
  r.mark = mark;
  r.color = kRed;
  r.primary = p;
  r.secMin = lo;
  r.secMax = hi;
  r.width = width;
  return r;
}

constexpr auto kH = rulingKind::horizontal;
constexpr auto kV = rulingKind::vertical;
constexpr auto kS = markKind::stroke;
constexpr auto kF = markKind::fill;

// Without the clear, the next path of the same case would be added to this one and painted again
// with it.
void strokeAndClear(shapesState& s, std::vector<pathSection>& strokes) {
  s.stroke(strokes, kRed);
  s.clearPath();
}
// The close comes before the fill so that a shape left open, such as the four-point diamond below,
// is recorded as a closed subpath.
void fillAndClear(shapesState& s, std::vector<pathSection>& fills) {
  s.closePath();
  s.fill(fills, kRed);
  s.clearPath();
}

TEST(PathRulings, PaintedPathsGiveRulings) {
  const std::vector<paintCase> cases = {
      {"slope 0.04 is horizontal",
       [](shapesState& s, auto& st, auto&) {
         // The rise is 4 over 100, a slope of 0.04, below the limit of 0.05. The ruling is
         // levelled to the middle of its ends, (0 + 4) / 2 = 2.
         s.moveTo(0, 0);
         s.lineTo(100, 4);
         strokeAndClear(s, st);
       },
       {R(kH, 2, 0, 100, 0, kS)}},
      {"slope 0.05 is not",
       [](shapesState& s, auto& st, auto&) {
         // 5 / 100 is exactly 0.05, and the limit itself is already too steep.
         s.moveTo(0, 0);
         s.lineTo(100, 5);
         strokeAndClear(s, st);
       },
       {}},
      {"length 3.9 is too short, 4 is enough",
       [](shapesState& s, auto& st, auto&) {
         // The moveTo between the two segments starts a second subpath, so one stroke tests both
         // sides of the least length of 4.
         s.moveTo(0, 0);
         s.lineTo(3.9, 0);
         s.moveTo(0, 10);
         s.lineTo(0, 14);
         strokeAndClear(s, st);
       },
       {R(kV, 0, 10, 14, 0, kS)}},
      {"stroked rectangle gives its four sides in order",
       [](shapesState& s, auto& st, auto&) {
         // The corners are (10, 20) and (110, 70). The sides come out bottom, right, top, left,
         // and the expected list depends on that order.
         s.drawRectangle(10, 20, 100, 50);
         s.closePath();
         strokeAndClear(s, st);
       },
       {R(kH, 20, 10, 110, 0, kS), R(kV, 110, 20, 70, 0, kS), R(kH, 70, 10, 110, 0, kS), R(kV, 10, 20, 70, 0, kS)}},
      {"thin filled bar",
       [](shapesState& s, auto&, auto& fi) {
         // A filled bar becomes one ruling along its middle, not one for each long edge: edges at
         // 20 and 21 give 20.5, and their distance gives the width of 1.
         s.drawRectangle(10, 20, 100, 1);
         fillAndClear(s, fi);
       },
       {R(kH, 20.5, 10, 110, 1, kF)}},
      {"filled bar 3 high is too thick",
       [](shapesState& s, auto&, auto& fi) {
         s.drawRectangle(10, 20, 100, 3);
         fillAndClear(s, fi);
       },
       {}},
      {"filled bar 3 long is too short",
       [](shapesState& s, auto&, auto& fi) {
         s.drawRectangle(10, 20, 3, 1);
         fillAndClear(s, fi);
       },
       {}},
      {"vertical filled bar",
       [](shapesState& s, auto&, auto& fi) {
         // A thickness of 2 still counts as a bar, where 3 in the case above did not. The middle
         // of x = 50 and x = 52 is 51.
         s.drawRectangle(50, 0, 2, 30);
         fillAndClear(s, fi);
       },
       {R(kV, 51, 0, 30, 2, kF)}},
      {"hairline bar whose short edges are not classified",
       [](shapesState& s, auto&, auto& fi) {
         s.drawRectangle(10, 20, 100, 0.01);
         fillAndClear(s, fi);
       },
       {R(kH, 20.005, 10, 110, 0.01, kF)}},
      {"two re then one f",
       [](shapesState& s, auto&, auto& fi) {
         // One fill holds both rectangles, and each subpath is judged by itself. Taken together
         // their points would not make a thin bar.
         s.drawRectangle(0, 0, 50, 1);
         s.closePath();
         s.drawRectangle(0, 10, 1, 50);
         fillAndClear(s, fi);
       },
       {R(kH, 0.5, 0, 50, 1, kF), R(kV, 0.5, 10, 60, 1, kF)}},
      {"a line without a current point only sets the cursor",
       [](shapesState& s, auto& st, auto&) {
         // The first lineTo has nowhere to start from, so it acts as a moveTo to (0, 0), and the
         // second one draws the segment.
         s.lineTo(0, 0);
         s.lineTo(0, 50);
         strokeAndClear(s, st);
       },
       {R(kV, 0, 0, 50, 0, kS)}},
      {"curves count by their end points",
       [](shapesState& s, auto& st, auto&) {
         // The control points at y = 80 and y = -80 are ignored. The first curve counts as the
         // segment (0, 0) to (30, 0) and the second as (30, 0) to (30, 40).
         s.moveTo(0, 0);
         s.cubicTo(10, 80, 20, -80, 30, 0);
         s.quadraticTo(35, 50, 30, 40);
         strokeAndClear(s, st);
       },
       {R(kH, 0, 0, 30, 0, kS), R(kV, 30, 0, 40, 0, kS)}},
      {"consecutive moves keep the last",
       [](shapesState& s, auto& st, auto&) {
         s.moveTo(0, 0);
         s.moveTo(0, 100);
         s.lineTo(50, 100);
         strokeAndClear(s, st);
       },
       {R(kH, 100, 0, 50, 0, kS)}},
      {"drawing after a close starts at the closed subpath's end",
       [](shapesState& s, auto& st, auto&) {
         // The close returns the current point to (0, 0), so the next line runs from there to (0,
         // 20). Had it started at (10, 10), its slope would give no ruling.
         s.moveTo(0, 0);
         s.lineTo(10, 10);
         s.closePath();
         s.lineTo(0, 20);
         strokeAndClear(s, st);
       },
       {R(kV, 0, 0, 20, 0, kS)}},
      {"diagonal and curved quadrilateral gives nothing",
       [](shapesState& s, auto& st, auto& fi) {
         // Four corners are not enough for a bar: these sides all have a slope of 1 or -1, so none
         // is near horizontal or vertical.
         s.moveTo(0, 0);
         s.lineTo(10, 10);
         s.lineTo(20, 0);
         s.lineTo(10, -10);
         fillAndClear(s, fi);
         s.moveTo(0, 0);
         s.lineTo(30, 30);
         strokeAndClear(s, st);
       },
       {}},
  };
  for (const paintCase& c : cases) {
    shapesState s;
    std::vector<pathSection> strokes, fills;
    c.draw(s, strokes, fills);
    rulingList got = rulingsFromStrokes(strokes);
    rulingList fromFills = rulingsFromFills(fills);
    got.insert(got.end(), fromFills.begin(), fromFills.end());
    std::string gotText = describe(got);
    // The sizes are asserted first because the loop below indexes want by the positions in got.
    ASSERT_EQ(got.size(), c.want.size()) << c.name << gotText;
    for (std::size_t i = 0; i < got.size(); ++i) {
      const ruling& g = *got[i];
      const ruling& w = c.want[i];
      // Positions are compared within 1e-9 because middles such as 20.005 are not exact in binary.
      EXPECT_TRUE(g.kind == w.kind && g.mark == w.mark && g.color == w.color && std::fabs(g.primary - w.primary) < 1e-9 &&
                  std::fabs(g.secMin - w.secMin) < 1e-9 && std::fabs(g.secMax - w.secMax) < 1e-9 &&
                  std::fabs(g.width - w.width) < 1e-9)
          << c.name << ": ruling " << i << " is " << g.String() << ", want " << w.String();
    }
  }
}

TEST(PathState, SubpathsAndSections) {
  shapesState s;
  std::vector<pathSection> strokes, fills;
  // "m h S": one closed subpath of one point, no ruling.
  s.moveTo(5, 5);
  // Closing a lone point adds no second copy of it, as the point already equals the start.
  s.closePath();
  s.stroke(strokes, kRed);
  ASSERT_EQ(strokes.size(), 1u);
  ASSERT_EQ(strokes[0].subpaths.size(), 1u);
  EXPECT_TRUE(strokes[0].subpaths[0]->closed);
  EXPECT_EQ(strokes[0].subpaths[0]->points.size(), 1u);
  s.clearPath();
  // An empty path still records a section; the earlier one keeps its path.
  s.stroke(strokes, kRed);
  ASSERT_EQ(strokes.size(), 2u);
  EXPECT_TRUE(strokes[1].subpaths.empty());
  EXPECT_EQ(strokes[0].subpaths.size(), 1u);
  EXPECT_TRUE(rulingsFromStrokes(strokes).empty());

  // "re" adds a closed subpath after those already there; fill and stroke
  // of one path share its subpaths.
  s.moveTo(0, 0);
  s.lineTo(0, 10);
  s.drawRectangle(0, 0, 10, 10);
  s.closePath();
  ASSERT_EQ(s.subpaths().size(), 2u);
  EXPECT_FALSE(s.subpaths()[0]->closed);
  EXPECT_TRUE(s.subpaths()[1]->closed);
  // The five points are the four corners and the start again. The closePath after the rectangle
  // finds it already closed and adds no sixth.
  EXPECT_EQ(s.subpaths()[1]->points.size(), 5u);
  EXPECT_TRUE(s.subpaths()[1]->isQuadrilateral());
  s.fill(fills, kRed);
  s.stroke(strokes, kRed);
  // These are shared pointers, so equality means the same subpath object. Changing its points in
  // place through one section shows in the other.
  EXPECT_EQ(fills.back().subpaths[1], strokes.back().subpaths[1]);
  EXPECT_EQ(fills.back().color, kRed);
}

// A section's subpath list keeps its subpaths in order through copies,
// moves and growth past the one it holds in place.
TEST(PathState, SubpathListCopiesAndMoves) {
  // The sizes cover an empty list, the one element held in place, the first step past it, and
  // further growth.
  for (std::size_t n : {0u, 1u, 2u, 5u}) {
    std::vector<subpathPtr> made;
    subpathList list;
    for (std::size_t i = 0; i < n; ++i) {
      made.push_back(std::make_shared<subpath>());
      list.push_back(made.back());
    }
    // The elements compared are pointers, so a copied list must share the same subpaths, not hold
    // equal ones. The four-iterator form of std::equal also checks the length.
    auto same = [&](const subpathList& l) {
      return l.size() == made.size() && std::equal(l.begin(), l.end(), made.begin(), made.end());
    };
    EXPECT_TRUE(same(list)) << n;
    subpathList copy = list;
    EXPECT_TRUE(same(copy) && same(list)) << n;
    subpathList moved = std::move(copy);
    EXPECT_TRUE(same(moved)) << n;
    EXPECT_TRUE(copy.empty()) << n;  // NOLINT(bugprone-use-after-move): moved-from lists are empty
    // Assigning into the moved-from list checks that it is usable again, not just empty.
    copy = moved;
    EXPECT_TRUE(same(copy)) << n;
    if (n > 0) {
      EXPECT_EQ(moved.back(), made.back()) << n;
    }
    // Clearing the source after the copy shows that the two lists do not share storage.
    moved.clear();
    EXPECT_TRUE(moved.empty() && moved.begin() == moved.end()) << n;
    EXPECT_TRUE(same(copy)) << n;
  }
}

TEST(PathState, CloseAndDuplicates) {
  subpath sp;
  // Neighbouring repeats collapse, leaving (0, 0), (1, 0), (1, 1), (0, 0). The equal first and
  // last points both stay, since they are not next to each other.
  for (Point p : {Point{0, 0}, Point{0, 0}, Point{1, 0}, Point{1, 0}, Point{1, 1}, Point{0, 0}}) sp.add(p);
  sp.close();
  EXPECT_TRUE(sp.closed);
  ASSERT_EQ(sp.points.size(), 4u);  // the last point equals the first: no copy added
  EXPECT_EQ(sp.points[3].X, 0);
  // Closing again changes nothing; later points are deduplicated too.
  sp.close();
  EXPECT_EQ(sp.points.size(), 4u);
  // The added (0, 0) repeats the closing point and the second (2, 2) repeats the first, so of
  // these three points one survives: 4 + 1 = 5.
  sp.add(Point{0, 0});
  sp.add(Point{2, 2});
  sp.add(Point{2, 2});
  sp.removeDuplicates();
  ASSERT_EQ(sp.points.size(), 5u);
  EXPECT_EQ(sp.points[4].X, 2);
}

TEST(PathState, DevicePointsThroughBothMatrices) {
  using internal::transform::NewMatrix;
  shapesState s(NewMatrix(2, 0, 0, 2, 100, 0));  // a form drawn scaled and moved
  s.setCTM(NewMatrix(1, 0, 0, 1, 10, 20));
  // The CTM applies first and the form's matrix second. The other order would give x = 1 * 2 + 100
  // + 10 = 112. For y the sum is (1 + 20) * 2 = 42.
  Point p = s.devicePoint(1, 1);
  EXPECT_EQ(p.X, 122);  // (1 + 10) * 2 + 100
  EXPECT_EQ(p.Y, 42);
  // Huge operands and matrices stay finite.
  s.setCTM(NewMatrix(1e9, 0, -1e9, 1e9, 0, 0));
  // Infinity and NaN are tried as well as large finite values. NaN fails ordinary comparisons, so
  // a clamp built on them alone could let it through.
  for (double v : {1e300, -1e300, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()}) {
    Point q = s.devicePoint(v, v);
    EXPECT_TRUE(std::isfinite(q.X) && std::isfinite(q.Y)) << v;
    EXPECT_LE(std::fabs(q.X), 1e9);
    EXPECT_LE(std::fabs(q.Y), 1e9);
  }
  std::vector<pathSection> strokes;
  // The oversized matrix is still set here, so the path is built from points that have been
  // limited, and the rulings derived from them must be finite too.
  s.moveTo(0, 1e300);
  s.lineTo(1e300, 1e300);
  s.stroke(strokes, kRed);
  for (const rulingPtr& r : rulingsFromStrokes(strokes)) {
    EXPECT_TRUE(std::isfinite(r->primary) && std::isfinite(r->secMin) && std::isfinite(r->secMax)) << r->String();
  }
}

TEST(PathRulings, RoundingToTheGrid) {
  shapesState s;
  std::vector<pathSection> strokes;
  // The grid step is 0.0001: 2.00003 is 20000.3 steps and goes down to 20000, while 2.00007 is
  // 20000.7 steps and goes up to 20001.
  s.moveTo(2.00003, 2.00007);
  s.lineTo(-1.00025, 10);
  s.stroke(strokes, kRed);
  roundPathPoints(strokes);
  const auto& pts = strokes[0].subpaths[0]->points;
  EXPECT_DOUBLE_EQ(pts[0].X, 2);
  EXPECT_DOUBLE_EQ(pts[0].Y, 2.0001);
  EXPECT_DOUBLE_EQ(pts[1].X, -1.0003);  // -10002.5 steps: halves away from zero
  // pts refers to the live points, so the value is copied before the second rounding. Rounding
  // points already on the grid must not move them.
  const Point once = pts[0];
  roundPathPoints(strokes);
  EXPECT_EQ(pts[0].X, once.X);
  EXPECT_EQ(pts[0].Y, once.Y);
}

TEST(PathRulings, Classifiers) {
  // least is the shortest length accepted, and a length equal to it passes. The slope is the
  // smaller extent over the larger, with 0.1 as the smallest divisor. That floor matters for tiny
  // segments: 0.004 / 0.05 would be 0.08 and too steep, while 0.004 / 0.1 is 0.04 and passes.
  struct row {
    double dx, dy, least;
    rulingKind want;
  };
  for (const row& r : std::vector<row>{{4, 0, 4, kH},
                                       {3.99, 0, 4, rulingKind::none},
                                       {0, 4, 4, kV},
                                       {100, 4.99, 4, kH},
                                       {100, 5, 4, rulingKind::none},
                                       {0.05, 0.004, 0.05, kH},   // divisor 0.1: 0.04
                                       {0.05, 0.006, 0.05, rulingKind::none},
                                       {0, 0, 0, kH}}) {  // a least length of 0 takes a point
    EXPECT_EQ(classifySegment(r.dx, r.dy, r.least), r.want) << r.dx << " " << r.dy;
  }
  EXPECT_TRUE(isNearlyHorizontal(Point{0, 0}, Point{100, 4.9}));
  EXPECT_FALSE(isNearlyVertical(Point{0, 0}, Point{100, 4.9}));
}

TEST(PathState, RepeatedClosesOfALongSubpath) {
  shapesState s;
  s.moveTo(0, 0);
  // The y values alternate between 0 and 1, so no point repeats its neighbour and none is dropped.
  for (int i = 1; i <= 1000; ++i) s.lineTo(i, i % 2);
  // The first close adds the start point, giving 1001 + 1 = 1002 points, and the rest must change
  // nothing. If every close went through all the points again, this loop would make about 100
  // million visits.
  for (int i = 0; i < 100000; ++i) s.closePath();
  ASSERT_EQ(s.subpaths().size(), 1u);
  EXPECT_EQ(s.subpaths()[0]->points.size(), 1002u);
}

// A white box filled after a rule hides the rule where it crosses the
// box's inside, its edges widened by the rulings' slack; one painted before
// it, a rule along its edge, a coloured box or a thin bar hides nothing.
TEST(PathRulings, RulesUnderALaterFillAreHiddenThere) {
  struct paint {
    bool fill;
    double x, y, w, h;  // a rectangle, or for a stroke the segment from (x, y) by (w, h)
    Color color = Color::White();
  };
  struct hideCase {
    const char* name;
    std::vector<paint> paints;  // in painting order
    std::vector<ruling> want;   // the rules left, strokes then fills, pieces last
  };
  // The usual box spans x 30 to 70 and y 40 to 60. Along a rule the hidden stretch reaches 2 past
  // the box, so an upright rule from 0 to 100 keeps 0 to 38 and 62 to 100. Across, the rule at
  // 31.5 lies just 1.5 inside the left edge and counts as part of that edge. The rule from 35 to
  // 65 would leave two pieces of 3, both under the least length of 4.
  const std::vector<hideCase> cases = {
      {"a box over the middle of a rule cuts it in two",
       {{false, 50, 0, 0, 100}, {true, 30, 40, 40, 20}},
       {R(kV, 50, 0, 38, 0, kS), R(kV, 50, 62, 100, 0, kS)}},
      {"a box under the rule hides nothing", {{true, 30, 40, 40, 20}, {false, 50, 0, 0, 100}}, {R(kV, 50, 0, 100, 0, kS)}},
      {"a rule along the box's edge stays",
       {{false, 31.5, 0, 0, 100}, {true, 30, 40, 40, 20}},
       {R(kV, 31.5, 0, 100, 0, kS)}},
      {"a rule ending inside the box is shortened, one inside it goes",
       {{false, 0, 50, 50, 0}, {false, 40, 45, 20, 0}, {true, 30, 40, 40, 20}},
       {R(kH, 50, 0, 28, 0, kS)}},
      {"a piece too short for a rule goes", {{false, 50, 35, 0, 30}, {true, 30, 40, 40, 20}}, {}},
      {"a coloured box hides nothing",
       {{false, 50, 0, 0, 100}, {true, 30, 40, 40, 20, kRed}},
       {R(kV, 50, 0, 100, 0, kS)}},
      {"a thin bar is no box",
       {{false, 50, 0, 0, 100}, {true, 30, 40, 40, 1, kRed}},
       {R(kV, 50, 0, 100, 0, kS), R(kH, 40.5, 30, 70, 1, kF)}},
      {"a thin bar under a later box is hidden too",
       {{true, 49, 0, 2, 100, kRed}, {true, 30, 40, 40, 20}},
       {R(kV, 50, 0, 38, 2, kF), R(kV, 50, 62, 100, 2, kF)}},
  };
  for (const hideCase& c : cases) {
    shapesState s;
    std::vector<pathSection> strokes, fills;
    for (std::size_t i = 0; i < c.paints.size(); ++i) {
      const paint& p = c.paints[i];
      if (p.fill) {
        s.drawRectangle(p.x, p.y, p.w, p.h);
        fillAndClear(s, fills);
        // fillAndClear records kRed, so the case's own colour is written over it here, before the
        // rulings are built from the sections.
        fills.back().color = p.color;
        // Strokes and fills go into separate lists, which loses their order relative to each
        // other. The index in paints restores it, so that a fill can hide just what came before
        // it.
        fills.back().painted = i;
      } else {
        s.moveTo(p.x, p.y);
        s.lineTo(p.x + p.w, p.y + p.h);
        strokeAndClear(s, strokes);
        strokes.back().painted = i;
      }
    }
    rulingList rulings = rulingsFromStrokes(strokes);
    rulingList fromFills = rulingsFromFills(fills);
    rulings.insert(rulings.end(), fromFills.begin(), fromFills.end());
    hideUnderFills(rulings, fills);
    rulingList want;
    for (const ruling& r : c.want) want.push_back(std::make_shared<ruling>(r));
    EXPECT_EQ(describe(rulings), describe(want)) << c.name;
  }
}

// Many rules under many later boxes: the tests stop at the page's cap and
// the pieces made never outnumber the tests, so the work stays a bounded
// multiple of what the page painted.
TEST(PathRulings, HidingUnderManyBoxesStopsAtItsCap) {
  shapesState s;
  std::vector<pathSection> strokes, fills;
  // That makes 9 million pairs of rule and box. Each box is wide enough to cross every rule, so
  // cutting, not missing, is the usual outcome.
  constexpr int kRules = 3000, kBoxes = 3000;
  for (int i = 0; i < kRules; ++i) {
    s.moveTo(i * 0.1, 0);
    s.lineTo(i * 0.1, 1000);
    strokeAndClear(s, strokes);
    strokes.back().painted = static_cast<std::size_t>(i);
  }
  for (int i = 0; i < kBoxes; ++i) {
    // A height of 3.25 is too thick for a bar, so these fills count as boxes. Starting 0.3 apart,
    // they overlap their neighbours.
    s.drawRectangle(-10, i * 0.3, 400, 0.25 + 3);
    fillAndClear(s, fills);
    fills.back().color = Color::White();
    // Numbering the boxes after the last rule makes each of them later than all the rules.
    fills.back().painted = static_cast<std::size_t>(kRules + i);
  }
  rulingList rulings = rulingsFromStrokes(strokes);
  const std::uint64_t tests = hideUnderFills(rulings, fills);
  EXPECT_LE(tests, common::limits::kMaxHiddenRulingTests);
  EXPECT_GT(tests, 0u);
  // A cut turns one rule into at most two pieces, so a test can add at most one entry to the list.
  EXPECT_LE(rulings.size(), kRules + tests);
}

}  // namespace
}  // namespace paglex::extractor
