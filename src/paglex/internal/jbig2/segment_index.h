// Finds a segment header by number in a list that only grows at its end,
// in constant time: referral lookups run once per referred-to number, and
// a scan of the list for each of them would make one header cost as much
// as the whole stream.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "paglex/internal/jbig2/segments.h"

namespace paglex::internal::jbig2 {

class SegmentIndex {
 public:
  // The first header of `list` numbered `number`, or null. Headers appended
  // since the last call are indexed first; a list that shrank is indexed
  // afresh.
  std::shared_ptr<Header> Find(const std::vector<std::shared_ptr<Header>>& list, std::int64_t number) {
    if (list.size() < indexed_) {
      byNumber_.clear();
      indexed_ = 0;
    }
    steps_ += list.size() - indexed_ + 1;
    for (; indexed_ < list.size(); ++indexed_)
      if (list[indexed_]) byNumber_.try_emplace(list[indexed_]->SegmentNumber, list[indexed_]);
    auto it = byNumber_.find(number);
    return it == byNumber_.end() ? nullptr : it->second;
  }

  // The work done so far: one step per lookup and per header indexed.
  std::uint64_t Steps() const { return steps_; }

 private:
  std::unordered_map<std::int64_t, std::shared_ptr<Header>> byNumber_;
  std::size_t indexed_ = 0;
  std::uint64_t steps_ = 0;
};

}  // namespace paglex::internal::jbig2
