// Sets of the numbers 0 to n - 1 joined pair by pair (paragraphs, rows or
// rulings a search found linked), each named by its smallest member: the
// names, and lists built in their order, do not depend on the joins' order.
#pragma once

#include <algorithm>
#include <cstddef>
#include <numeric>
#include <vector>

namespace paglex::extractor {

class unionFind {
 public:
  explicit unionFind(std::size_t n) : parent_(n) { std::iota(parent_.begin(), parent_.end(), std::size_t{0}); }

  std::size_t size() const { return parent_.size(); }

  // The smallest member of i's set. Each step up also halves the path.
  std::size_t root(std::size_t i) {
    while (parent_[i] != i) {
      parent_[i] = parent_[parent_[i]];
      i = parent_[i];
    }
    return i;
  }

  // Makes the sets of a and b one; false when they were one already.
  bool join(std::size_t a, std::size_t b) {
    a = root(a);
    b = root(b);
    if (a == b) return false;
    parent_[std::max(a, b)] = std::min(a, b);
    return true;
  }

 private:
  std::vector<std::size_t> parent_;
};

}  // namespace paglex::extractor
