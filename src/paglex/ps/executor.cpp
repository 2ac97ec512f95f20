// Execute, the public run entry points and the conversion of results.
#include "paglex/ps/executor.h"

#include <iterator>

#include "common/limits.h"
#include "paglex/common/logger.h"
#include "paglex/ps/errors.h"
#include "paglex/ps/operators.h"

namespace paglex::ps {

using detail::Fault;

// `program_` is declared before `stepBudget_`, so it is already set, and never null, when the
// budget is worked out from it.
PSExecutor::PSExecutor(PSProgramRef program)
    : program_(program != nullptr ? std::move(program) : std::make_shared<const PSProgram>()),
      stepBudget_(detail::StepBudget(*program_)) {}

common::Result<std::vector<PSObject>> PSExecutor::Execute(std::span<const PSObject> inputs) {
  std::vector<PSObject>& entries = detail::stackAccess::Entries(stack_);
  // Cleared before the size check so that too many inputs also leave the stack empty.
  entries.clear();
  if (inputs.size() > PSStack::kMaxEntries) return errStackOverflow;
  entries.insert(entries.end(), inputs.begin(), inputs.end());
  detail::runState run{0, stepBudget_};
  if (Fault f = detail::RunProgram(*program_, entries, run)) {
    logging::Log().Debug("Exec failed");
    entries.clear();
    return *f;
  }
  // Moves the entries one by one instead of the whole vector, so the stack keeps its capacity for
  // the next evaluation.
  std::vector<PSObject> results(std::make_move_iterator(entries.begin()), std::make_move_iterator(entries.end()));
  entries.clear();
  return results;
}

// Works on the caller's stack as it stands and, unlike Execute, does not clear it on failure.
common::Status PSProgram::Exec(PSStack& stack) const {
  detail::runState run{0, detail::StepBudget(*this)};
  if (Fault f = detail::RunProgram(*this, detail::stackAccess::Entries(stack), run)) return *f;
  return common::Ok();
}

common::Status PSOperand::Exec(PSStack& stack) const {
  // With no program to count, the budget is the extra steps alone.
  detail::runState run{0, common::limits::kMaxPsExtraSteps};
  if (Fault f = detail::RunOperator(op_, detail::stackAccess::Entries(stack), run)) return *f;
  return common::Ok();
}

common::Result<std::vector<double>> PSObjectArrayToFloat64Array(std::span<const PSObject> objects) {
  std::vector<double> out;
  out.reserve(objects.size());
  for (const PSObject& obj : objects) {
    if (const auto* i = obj.As<PSInteger>()) {
      out.push_back(static_cast<double>(i->Val));
    } else if (const auto* r = obj.As<PSReal>()) {
      out.push_back(r->Val);
    } else {
      // One object of another kind fails the whole call; the numbers gathered so far are dropped.
      return errTypeCheck;
    }
  }
  return out;
}

}  // namespace paglex::ps
