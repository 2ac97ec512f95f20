// The executor's inner loop and the 40 operators (internal to the package).
// A run reports a failure as the identity of its error, so that the loop
// builds no Error object unless an evaluation fails.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "common/error.h"
#include "paglex/ps/object.h"
#include "paglex/ps/stack.h"

namespace paglex::ps::detail {

// nullptr: no failure.
using Fault = const common::ErrorId*;

// The bounds of one run: procedures being run, elements left to execute.
struct runState {
  int depth = 0;
  std::uint64_t stepsLeft = 0;
};

// The budget of a run of `program`.
std::uint64_t StepBudget(const PSProgram& program);

struct stackAccess {
  static std::vector<PSObject>& Entries(PSStack& stack) { return stack.entries_; }
};

PSOp LookupOperator(std::string_view name);
Fault RunProgram(const PSProgram& program, std::vector<PSObject>& stack, runState& run);
Fault RunOperator(PSOp op, std::vector<PSObject>& stack, runState& run);

}  // namespace paglex::ps::detail
