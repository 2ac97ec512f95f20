// The read-before relation of a page's paragraphs and the white bands
// that part a page into sections.
#pragma once

#include <limits>
#include <optional>
#include <vector>

#include "paglex/extractor/layout/column_gutters.h"
#include "paglex/extractor/layout/para.h"
#include "paglex/extractor/layout/pull_quotes.h"

namespace paglex::extractor {

// The white bands across the whole page (heights no paragraph covers) where
// it parts into sections: the page drew every paragraph of the stretch just
// above the band before any of the stretch just below, and nothing below
// the band meanwhile (a short right column drawn first, then the left one
// from its foot, is no section; nor is a page number drawn first of all);
// and the band lies in no column (along a gutter, or below it as far as its
// columns reach down). Where the drawing cannot tell (too few words, or
// drawn out of order), a band parts the page as one that ended a gutter
// does where it is as high as a white that ends a gutter
// (`columnSearch::kMinBandWhite` font sizes) and higher than the stretch
// above it and the one below, the page drew the stretch above it before
// the one below (as for a section), and no rule drawn down between the
// text's edges crosses it: rows of a few lines set far apart (a header and
// a footer round a picture, captions under a grid of pictures drawn row by
// row), not lists set in columns at a pitch of their own, nor the whites
// where two columns' paragraphs happen to end level, nor a grid of
// pictures drawn column by column, nor a ruled box's two cells.
class whiteBands {
 public:
  whiteBands(const paraList& paras, const std::vector<columnGutter>* gutters, bool drawingDecides = true,
             const rulingList* rulings = nullptr);
  // Does such a band lie above `low` and below `high` (covered heights)?
  bool between(double low, double high) const;
  // Is there a white band right above the stretch that holds `y`, no higher
  // than `high`, with all below it drawn before all above, or the reverse?
  bool bandAbove(double y, double high) const;
  // How many bands that ended a gutter (`columnGutter::bandBelow`) lie
  // below the stretch holding y; such a band parts the page whatever the
  // drawing: all above it reads before all below.
  std::size_t bandsCutBelow(double y) const;
  bool anyCut() const;

 private:
  std::size_t stretchOf(double y) const;  // covered_.size() for none
  struct stretch {
    double low, high;           // disjoint, ascending
    double size;                // the largest font size of its paragraphs
    std::size_t sectionsBelow;  // bands below it that part the page
    std::size_t cutsBelow;      // of them, bands that ended a gutter
    bool drawnApartBelow;       // the band below: all below drawn before all above, or the reverse
  };
  std::vector<stretch> covered_;
};

// Is the paragraph at a read before the one at b? Yes when their extended
// boxes overlap horizontally and a's bottom is higher, or when a lies wholly
// left of b and no third paragraph with its bottom between theirs spans the
// gap (logarithmic, over `llyOrdering`; the extended boxes must be set).
// With white bands, one left of another but wholly below it across a band
// reads first only when drawn first. With the column gutters of a page
// drawn coherently, a gutter's right column never reads before its left
// (a heading a line above the left column's top, frames drawn right
// first), but for a heading of the next section's columns under a band
// parting sections drawn one after the other; nor does a line across the
// gutter under its columns (a footer) read before its right column, and
// the page's last line under a gutter, starting in its white, reads last.
// A block over a gutter (`overGutterColumns`) and its columns' paragraphs
// read as the page drew them, and it spans no gap between those.
class readBeforeIndex {
 public:
  readBeforeIndex(const paraList& paras, const std::vector<int>& ordering, const whiteBands* bands = nullptr,
                  const std::vector<columnGutter>* drawnColumns = nullptr,
                  const std::vector<std::optional<columnFloat>>* floats = nullptr);
  // What readBefore asks of its first paragraph, worked out once: the
  // search asks it of one paragraph against every one not yet listed.
  struct asker {
    int a;
    PdfRectangle box, extended;
    bool plain;  // no band cut, no block over a gutter or beside blocks, not the page's foot
    double lineSize;  // its font size when it is one line, else 0
  };
  asker askerFor(int a) const {
    const textPara& A = *paras_[static_cast<std::size_t>(a)];
    return asker{a, A.bbox(), A.eBBox, bandOf_.empty() && !A.overGutter && !blocksSideBySide_ && a != pageFoot_,
                 oneLineSize(A)};
  }
  // The same on a page with framed boxes set in its columns
  // (`findColumnFloats`, one a paragraph): a box reads after the column's
  // paragraphs under it.
  bool readBeforeAmongFloats(int a, int b) {
    const std::optional<columnFloat>& fa = (*floats_)[static_cast<std::size_t>(a)];
    const std::optional<columnFloat>& fb = (*floats_)[static_cast<std::size_t>(b)];
    if (fa && underColumnFloat(*fa, *paras_[static_cast<std::size_t>(b)])) return false;
    if (fb && underColumnFloat(*fb, *paras_[static_cast<std::size_t>(a)])) return true;
    return readBefore(a, b);
  }
  bool readBefore(int a, int b) { return readBefore(askerFor(a), b); }
  bool readBefore(const asker& q, int b) {
    // The search asks it of most pairs of the page (every paragraph not yet
    // listed of each it lists), and most stand the other way round (b
    // wholly left of a) or in one column, where `weigh`'s rules come down
    // to `byBoxes`, but for blocks read whole side by side and the page's foot.
    const textPara& B = *paras_[static_cast<std::size_t>(b)];
    if (q.plain && !B.overGutter && b != pageFoot_) {
      if (const int byBox = byBoxes(q, B); byBox >= 0) return byBox == 1;
      return weigh(q.a, b);
    }
    const int a = q.a;
    const textPara& A = *paras_[static_cast<std::size_t>(a)];
    // Bands of blocks parted by a white band across the page: each reads
    // whole, the upper first (the page's foot still last).
    if (!bandOf_.empty() && a != pageFoot_ && b != pageFoot_) {
      const std::size_t bandA = bandOf_[static_cast<std::size_t>(a)], bandB = bandOf_[static_cast<std::size_t>(b)];
      if (bandA != bandB) return bandA > bandB;
    }
    if ((A.overGutter || B.overGutter) && apartOverGutter(A, B)) return false;
    if (!blocksSideBySide_ && a != pageFoot_ && b != pageFoot_) {
      if (const int byBox = byBoxes(q, B); byBox >= 0) return byBox == 1;
    }
    return weigh(a, b);
  }

 private:
  bool weigh(int a, int b);
  // Apart sideways with b not wholly right of a: no (0); within one column
  // with neither wholly beside the other: yes (1) when a's bottom is
  // higher; else -1, for `weigh`.
  static int byBoxes(const asker& q, const textPara& B) {
    const PdfRectangle& ea = q.extended;
    const PdfRectangle& eb = B.eBBox;
    const bool overlapX = eb.Llx <= ea.Urx && ea.Llx <= eb.Urx;
    if (!overlapX && !(ea.Urx < eb.Llx)) return 0;
    if (overlapX && !(q.box.Urx < B.Llx || B.Urx < q.box.Llx)) return readsHigher(q.box, q.lineSize, B) ? 1 : 0;
    return -1;
  }
  // Of two paragraphs whose boxes stand one over the other, the one whose
  // bottom is higher reads first; but a line whose height holds the other
  // paragraph in its middle, clear of its top and bottom by that
  // paragraph's height each (a chapter's numeral set hundreds of points
  // high behind its title, hu-berlin-bundle.pdf p.7), stands by its top:
  // it reads first. Not a glyph sample whose box's foot holds its label
  // (TechnicalReportFiraSans.pdf's tables), nor a line of text at its
  // size whose box some tall mark stretches (pst-geo-doc.pdf p.37): the
  // line's own size spans the three heights
  // (one height lets pst-geo-doc.pdf p.37 fall from 0.91 to 0.88 against
  // mutool; twenty fails BlockOrder's numeral behind its title).
  static double oneLineSize(const textPara& p) { return p.lines.size() == 1 ? p.fontsize() : 0; }
  static bool readsHigher(const PdfRectangle& a, double aLineSize, const textPara& b) {
    auto holds = [](const PdfRectangle& line, double lineSize, const PdfRectangle& q) {
      const double h = q.Ury - q.Lly;
      return lineSize >= 3 * h && line.Ury - q.Ury >= h && q.Lly - line.Lly >= h;
    };
    const bool aHolds = holds(a, aLineSize, b);
    const bool bHolds = holds(b, oneLineSize(b), a);
    if (aHolds != bHolds) return aHolds;
    return a.Lly > b.Lly;
  }
  // Is one a block over a gutter and the other a paragraph of the columns
  // it stands over? The page's drawing places the block among them.
  static bool apartOverGutter(const textPara& a, const textPara& b) {
    auto among = [](const textPara& block, const textPara& q) {
      return block.overGutter && !q.overGutter && q.Lly < block.overGutter->second && q.Ury > block.overGutter->first;
    };
    return among(a, b) || among(b, a);
  }
  // The largest eUrx over the ordering positions [from, to) among the
  // paragraphs with eLlx <= `treeLimit_`.
  double spanMax(std::size_t from, std::size_t to) const;
  // Builds the tree for paragraphs asked from an extended box ending at
  // `limit` (a column's paragraphs share theirs: one build serves them all).
  void buildFor(double limit);
  // The gap test walked over ordering positions [from, to), for boxes that are no intervals.
  bool plainRule3(int a, int b, std::size_t from, std::size_t to) const;
  // Does a reach down to the first line across a gutter under its columns,
  // and b stand above that line in the gutter's right column?
  bool pastTheColumns(const textPara& a, const textPara& b) const;
  // Is b, in a gutter's left column below a, a heading over the next
  // section's columns (its extended box reaches under a) right under a band
  // below a parting sections drawn one after the other?
  bool sectionHeadingUnder(const textPara& a, const textPara& b) const;

  const paraList& paras_;
  const std::vector<int>& ordering_;
  const whiteBands* bands_;
  const std::vector<columnGutter>* drawnColumns_;
  // Per paragraph, the framed box set in a column it stands in
  // (`findColumnFloats`); read by `readBeforeAmongFloats` only.
  const std::vector<std::optional<columnFloat>>* floats_;
  std::vector<double> columnsDown_;  // per gutter: see columnsReachDown
  std::vector<std::size_t> bandOf_;  // per paragraph: bands cut below it; empty for no cut
  bool blocksSideBySide_ = false;    // a gutter between blocks read whole (see leftBlockOf)
  // The page's last line, wholly under all else, starting in a gutter's
  // white under its columns (a page number centred under blocks of two
  // columns whose left ones end short of the middle): it reads after all.
  int pageFoot_ = -1;
  double treeLimit_ = std::numeric_limits<double>::quiet_NaN();  // the eUrx the tree is built for, NaN for none
  std::vector<double> tree_;  // bottom-up maximum tree over ordering positions
};

}  // namespace paglex::extractor
