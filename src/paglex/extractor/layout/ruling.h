// Rulings: horizontal and vertical rules drawn on a page (stroked segments
// and thin filled rectangles) and lists of them. A ruling is shared: every
// list holding it sees what snapping changes.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "paglex/extractor/interpret/color.h"
#include "paglex/extractor/layout/layout.h"
#include "paglex/model/rectangle.h"

namespace paglex::extractor {

enum class rulingKind : int { none = 0, horizontal = 1, vertical = 2 };
enum class markKind : int { stroke = 1, fill = 2, augment = 3 };

// The name, or "Not a ruling: " / "Not a mark: " and the number in decimal.
std::string String(rulingKind kind);
std::string String(markKind mark);

// Rulings this close (primary and both ends) are equal; also the slack of
// every "within a ruling" test.
inline constexpr double kRulingTolerance = 2;
// Pieces of one rule whose extents come this close are one rule. Pinned
// both ways by RulingList.SplitSec: below 3 a piece 3 past the last parts
// from it, at 3.5 one 3.5 past joins it.
inline constexpr double kRulingGapTolerance = 3;
// How far a line's capitals and ascenders reach over its baseline, in font
// sizes (0.68 to 0.76 in text faces; a box reaches a whole size). A rule
// this far over a baseline or further stands over the line's letters: a
// tile's top holding the line, a wall to growth though it runs through the
// box (a paragraph right under a ruled table); one closer is a box drawn
// round the line (a debug view). Pinned by
// GridTables.ALineCloseUnderItsRuleIsInItsTile (0.85 drops a line 0.84
// under its rule from its tile, 0.65 takes in one boxed at 0.7),
// TableRows.RuledCellsHoldTheirFirstLines (0.8 drops a list 0.76 under its
// rule in 8 points) and TablesInText.RuledTablesEndAtTheirLastRule (at 1
// the text under a table's last rule grows into its last row, at 0.95 a
// row's first line falls out of its tile).
inline constexpr double kLetterHeight = 0.75;

// The thinnest row or column a line of text can sit in. Empty grid rows
// and columns thinner are dropped (below 1.5 GridTables.ThinRowDroppedTextKept
// fails; 6 changes 35 real files: tug2005.pdf, countriesofeurope.pdf,
// lecturer-doc.pdf), and a rule with a parallel one closer than this on each
// side, in a pattern dense both ways, is part of squared paper under the
// text and parts nothing (at 2.5 a slide over 1 mm squared paper reads each line
// cut into pieces, RulingList.PatternRulesAreNoWalls).
inline constexpr double kMinRowSize = 3;

struct ruling {
  rulingKind kind = rulingKind::none;
  markKind mark = markKind::stroke;
  Color color;           // none for augment rulings
  double primary = 0;    // y of a horizontal ruling, x of a vertical one
  double secMin = 0;     // low end along the rule
  double secMax = 0;     // high end along the rule
  double width = 0;      // thickness of a fill ruling; 0 otherwise
  std::size_t painted = 0;  // the paths the page painted before this one's

  bool equals(const ruling& other) const;
  // One vertical, one horizontal, each primary within the other's extent widened by 2.
  bool intersects(const ruling& other) const;
  std::string String() const;
};

using rulingPtr = std::shared_ptr<ruling>;

// A ruling the layout adds where none is drawn: a grid's missing border, a
// wall over a row of cells, a word's side weighed against the rulings.
inline ruling augmentRuling(rulingKind kind, double primary, double secMin, double secMax) {
  return ruling{
      .kind = kind, .mark = markKind::augment, .color = Color(), .primary = primary, .secMin = secMin, .secMax = secMax};
}

// The reading order of rulings: verticals left to right (longer reach
// first), then horizontals top to bottom, then rulings of no kind; a strict
// weak order (exactly equal keys are equal).
bool compLess(const ruling& a, const ruling& b);

class rulingList : public std::vector<rulingPtr> {
 public:
  using std::vector<rulingPtr>::vector;

  // (verticals, horizontals) in list order; rulings of no kind are dropped.
  std::pair<rulingList, rulingList> vertsHorzs() const;
  bool comp(std::size_t i, std::size_t j) const;  // compLess of rulings i and j
  // Stable sorts by `comp` and by the strict order (kind descending, primary
  // ascending unless within kEqualPositionTolerance, secMin, secMax), whose
  // tolerance is not transitive: only ever used with a stable sort.
  void sortByComp();
  void sortStrict();

  rulingList removeDuplicates();
  // The rulings less the middle rules of a pattern dense both ways: those
  // with a parallel ruling closer than kMinRowSize on each side, extents
  // overlapping, that cross such a middle rule of the other direction.
  rulingList withoutPatterns() const;
  // The page's cleaned rulings: duplicates removed, snapped, patterns
  // dropped, in `comp` order.
  rulingList tidied();
  rulingList snapToGroups() const;
  // Parts of one group whose extents overlap or come within 3, in order of
  // their lowest secMin; sorts the group by (secMin, secMax).
  std::vector<rulingList> splitSec();
  // A new ruling of a non-empty list: kind, mark and colour of the first,
  // mean primary, the whole extent, width 0.
  rulingPtr merge() const;
  double mergePrimary() const;

  // Distinct primaries (exact), ascending.
  std::vector<double> primaries() const;
  std::pair<double, double> secMinMax() const;
  std::pair<double, double> primMinMax() const;
  // The box of the list, read as if every ruling had the first one's kind.
  model::PdfRectangle bbox() const;

  std::string String() const;
};

// One direction's rulings copied and ordered by primary, to answer `blocks`
// in log time per distinct primary inside the window.
class sortedRulings {
 public:
  sortedRulings() = default;
  explicit sortedRulings(const rulingList& rulings);

  // Does a ruling lie between the facing edges a and b (rulings of the
  // list's direction)? When their extents overlap, one whose primary lies
  // within [low - 2, high + 2] of theirs and whose extent meets their common one.
  bool blocks(const ruling& a, const ruling& b) const;

 private:
  struct entry {
    double primary;
    double secMin;
    double maxSecMax;  // largest secMax of the run's entries up to this one
  };
  std::vector<entry> entries_;     // by (primary, secMin)
  std::vector<std::size_t> runEnd_;  // for each entry, the end of its run of equal primaries
};

}  // namespace paglex::extractor
