// The read-before relation of a page's paragraphs, answered for one
// paragraph A against many B in logarithmic time each.
#pragma once

#include <vector>

#include "paglex/extractor/layout/column_gutters.h"
#include "paglex/extractor/layout/para.h"

namespace paglex::extractor {

// The white bands that run through the whole page (the heights no
// paragraph covers) where the page parts into sections: it drew every
// paragraph of the stretch just above the band before any of the stretch
// just below it, drew nothing below the band while it drew that stretch
// (a short right column drawn first, then the left column from its foot,
// is no section; a page number drawn first of all parts nothing), and the
// band lies in no column: no column gutter runs
// across it, and none ends in the stretch above it with one column running
// on below the other's end. Between the columns of a page drawn column by
// column no band parts it so.
class whiteBands {
 public:
  whiteBands(const paraList& paras, const std::vector<columnGutter>* gutters);
  // Does such a band lie above `low` (a height some paragraph covers) and
  // below `high` (another)?
  bool between(double low, double high) const;
  // Is there a white band right above the stretch that holds `y`, no
  // higher than `high`, where the page drew all below the band before all
  // above it, or the other way round (sections drawn one after the other)?
  bool bandAbove(double y, double high) const;

 private:
  // The stretch of covered heights that holds y; covered_.size() for none.
  std::size_t stretchOf(double y) const;
  struct stretch {
    double low, high;            // disjoint, ascending
    std::size_t sectionsBelow;   // bands below it that part the page
    bool drawnApartBelow;        // the band below it: drawn all below, then all above, or the reverse
  };
  std::vector<stretch> covered_;
};

// Is the paragraph at a read before the one at b? Yes when their extended
// boxes overlap horizontally and a's bottom is higher, or when a lies wholly
// left of b and no third paragraph with its bottom between theirs spans the
// gap. Built over `llyOrdering`; the extended boxes must be set. With white
// bands, a paragraph left of another but wholly below it across a band is
// read first only when the page drew it first. With the column gutters of
// a page drawn coherently, a paragraph of a gutter's right column is not
// read before one of its left column, whichever the page drew first (a
// heading a line above the left column's top, frames drawn right first),
// unless it heads the next section's columns under a band that parts the
// page into sections drawn one after the other; nor is a line across the
// gutter under its columns (a footer) read before one of its right column.
class readBeforeIndex {
 public:
  readBeforeIndex(const paraList& paras, const std::vector<int>& ordering, const whiteBands* bands = nullptr,
                  const std::vector<columnGutter>* drawnColumns = nullptr);
  bool readBefore(int a, int b);

 private:
  // The largest eUrx over the ordering positions [from, to) among the
  // paragraphs with eLlx <= the eUrx of `a_`.
  double spanMax(std::size_t from, std::size_t to) const;
  void buildFor(int a);
  bool plainRule3(int a, int b) const;
  // Does a reach down to the first line across a gutter under its columns,
  // and b stand above that line in the gutter's right column?
  bool pastTheColumns(const textPara& a, const textPara& b) const;
  // Is b, in a gutter's left column below a, a heading over the next
  // section's columns (its extended box reaches under a) right under a
  // white band across the page that lies below a and parts sections the
  // page drew one after the other?
  bool sectionHeadingUnder(const textPara& a, const textPara& b) const;

  const paraList& paras_;
  const std::vector<int>& ordering_;
  const whiteBands* bands_;
  const std::vector<columnGutter>* drawnColumns_;
  std::vector<double> columnsDown_;  // per gutter: see columnsReachDown
  int a_ = -1;                 // the paragraph the tree is built for
  std::vector<double> tree_;   // bottom-up maximum tree over ordering positions
};

}  // namespace paglex::extractor
