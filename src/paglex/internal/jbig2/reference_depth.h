// A bound on chains of referred segments decoded one inside another (a
// dictionary importing a dictionary that imports another, a refinement of
// a refinement): each link is a nested call, so a long chain in a hostile
// stream would otherwise exhaust the stack.
#pragma once

#include "common/limits.h"
#include "common/result.h"

namespace paglex::internal::jbig2 {

class ReferenceDepth {
 public:
  ReferenceDepth() { ++depth(); }
  ~ReferenceDepth() { --depth(); }
  ReferenceDepth(const ReferenceDepth&) = delete;
  ReferenceDepth& operator=(const ReferenceDepth&) = delete;

  common::Status Check() const {
    if (depth() > common::limits::kMaxJbig2ReferenceDepth) return common::Error("segments refer to each other too deeply");
    return common::Ok();
  }

 private:
  static int& depth() {
    thread_local int d = 0;
    return d;
  }
};

}  // namespace paglex::internal::jbig2
