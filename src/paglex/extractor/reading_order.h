// The read-before relation of a page's paragraphs, answered for one
// paragraph A against many B in logarithmic time each.
#pragma once

#include <vector>

#include "paglex/extractor/para.h"

namespace paglex::extractor {

// Is the paragraph at a read before the one at b? Yes when their extended
// boxes overlap horizontally and a's bottom is higher, or when a lies wholly
// left of b and no third paragraph with its bottom between theirs spans the
// gap. Built over `llyOrdering`; the extended boxes must be set.
class readBeforeIndex {
 public:
  readBeforeIndex(const paraList& paras, const std::vector<int>& ordering);
  bool readBefore(int a, int b);

 private:
  // The largest eUrx over the ordering positions [from, to) among the
  // paragraphs with eLlx <= the eUrx of `a_`.
  double spanMax(std::size_t from, std::size_t to) const;
  void buildFor(int a);
  bool plainRule3(int a, int b) const;

  const paraList& paras_;
  const std::vector<int>& ordering_;
  int a_ = -1;                 // the paragraph the tree is built for
  std::vector<double> tree_;   // bottom-up maximum tree over ordering positions
};

}  // namespace paglex::extractor
