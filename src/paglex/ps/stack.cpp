// The stack operations as separate, checked calls.
#include "paglex/ps/stack.h"

#include "paglex/ps/errors.h"

namespace paglex::ps {

// A refused push leaves the stack as it was.
common::Status PSStack::Push(PSObject obj) {
  if (entries_.size() >= kMaxEntries) return errStackOverflow;
  entries_.push_back(std::move(obj));
  return common::Ok();
}

// The entry is moved out first because pop_back destroys the slot.
common::Result<PSObject> PSStack::Pop() {
  if (entries_.empty()) return errStackUnderflow;
  PSObject top = std::move(entries_.back());
  entries_.pop_back();
  return top;
}

// An underflow from Pop is passed on by TRY. Reals are not converted, so even 2.0 fails the type
// check.
common::Result<std::int32_t> PSStack::PopInteger() {
  PSObject top = TRY(Pop());
  if (const auto* i = top.As<PSInteger>()) return i->Val;
  return errTypeCheck;
}

// Integers up to the full 32 bits convert exactly.
common::Result<double> PSStack::PopNumberAsFloat64() {
  PSObject top = TRY(Pop());
  if (const auto* i = top.As<PSInteger>()) return static_cast<double>(i->Val);
  if (const auto* r = top.As<PSReal>()) return r->Val;
  return errTypeCheck;
}

// An empty stack gives "[ ]".
std::string PSStack::String() const {
  std::string out = "[ ";
  for (const PSObject& e : entries_) {
    e.AppendString(out);
    out += ' ';
  }
  out += ']';
  return out;
}

// Here the space comes before each entry, so an empty stack gives "stack[ ]".
std::string PSStack::DebugString() const {
  std::string out = "stack[";
  for (const PSObject& e : entries_) {
    out += ' ';
    out += e.DebugString();
  }
  out += " ]";
  return out;
}

}  // namespace paglex::ps
