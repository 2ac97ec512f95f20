// PSStack: the calculator's operand stack, at most 101 entries.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "common/result.h"
#include "paglex/ps/object.h"

namespace paglex::ps {

namespace detail {
struct stackAccess;
}

class PSStack {
 public:
  // A push is refused while the stack holds more than 100 entries.
  static constexpr std::size_t kMaxEntries = 101;

  // Room for kMaxEntries is taken once; pushes never allocate.
  PSStack() { entries_.reserve(kMaxEntries); }
  PSStack(const PSStack&) = delete;
  PSStack& operator=(const PSStack&) = delete;
  PSStack(PSStack&&) = default;
  PSStack& operator=(PSStack&&) = default;

  // "stack overflow" when full.
  common::Status Push(PSObject obj);
  // The top entry, removed; "stack underflow" when empty.
  common::Result<PSObject> Pop();
  // Pop, then the entry must be a PSInteger ("type check error" otherwise;
  // the entry stays removed either way).
  common::Result<std::int32_t> PopInteger();
  // Pop, then a PSReal's or PSInteger's value as a double ("type check
  // error" for other kinds; the entry stays removed).
  common::Result<double> PopNumberAsFloat64();
  // Drops every entry (a list handed out before is a copy and not touched).
  void Empty() { entries_.clear(); }

  std::size_t Size() const { return entries_.size(); }
  // Bottom first.
  std::span<const PSObject> Entries() const { return entries_; }

  // "[ ", each entry's text and a space, bottom first, then "]".
  std::string String() const;
  std::string DebugString() const;

 private:
  friend struct detail::stackAccess;
  std::vector<PSObject> entries_;
};

}  // namespace paglex::ps
