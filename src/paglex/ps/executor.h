// PSExecutor: runs one program again and again, each evaluation on an empty
// stack with its own inputs.
#pragma once

#include <span>
#include <vector>

#include "common/result.h"
#include "paglex/ps/object.h"
#include "paglex/ps/stack.h"

namespace paglex::ps {

class PSExecutor {
 public:
  // A null program runs as an empty one.
  explicit PSExecutor(PSProgramRef program);

  // Pushes the inputs (the first ends deepest), runs the program and returns
  // every entry of the stack, bottom first. The stack is empty afterwards,
  // whatever the outcome. More than 101 inputs fail with "stack overflow";
  // so do procedures run more than common::limits::kMaxPsNesting deep. A run
  // longer than the program's elements plus common::limits::kMaxPsExtraSteps
  // fails with errStepLimit. Allocates nothing but the returned list.
  common::Result<std::vector<PSObject>> Execute(std::span<const PSObject> inputs);

  PSStack& Stack() { return stack_; }
  const PSProgram& Program() const { return *program_; }

 private:
  PSStack stack_;
  PSProgramRef program_;
  std::uint64_t stepBudget_;
};

inline PSExecutor NewPSExecutor(PSProgramRef program) { return PSExecutor(std::move(program)); }

// One double per object, in order: a PSInteger's value converted, a
// PSReal's value; any other kind fails with "type check error".
common::Result<std::vector<double>> PSObjectArrayToFloat64Array(std::span<const PSObject> objects);

}  // namespace paglex::ps
