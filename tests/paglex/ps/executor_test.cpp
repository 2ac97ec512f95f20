// Evaluations: every operator's results and errors, the stack limits and
// the bounds on hostile programs.
#include "paglex/ps/executor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/limits.h"
#include "paglex/ps/errors.h"
#include "paglex/ps/parser.h"
#include "paglex/ps/describe.h"

namespace paglex::ps {
namespace {

using testing::Describe;

// A value-returning function cannot use ASSERT, so a failed parse is recorded with EXPECT and the
// executor is then built from a null program.
PSExecutor executorFor(std::string_view text) {
  auto program = NewPSParser(text).Parse();
  EXPECT_TRUE(program.ok()) << text;
  return NewPSExecutor(program.ok() ? *program : nullptr);
}

// Inputs are reals even when they are whole: 1 and 2 passed to "{ add }" give real:3, while the
// literals in "{ 2 3 add }" give int:5.
std::vector<PSObject> reals(std::initializer_list<double> values) {
  std::vector<PSObject> out;
  for (double v : values) out.push_back(MakeReal(v));
  return out;
}

// Describe of the results, or "error: " and the error text.
std::string run(PSExecutor& executor, const std::vector<PSObject>& inputs) {
  // Each evaluation that goes through here, failed or not, must also leave the executor's own
  // stack empty, so the tables check the cleanup along with the results.
  auto results = executor.Execute(inputs);
  EXPECT_EQ(executor.Stack().Size(), 0u);
  if (!results.ok()) return "error: " + results.error().Text();
  return Describe(*results);
}

// Builds a new executor per call, so no table row can depend on the row before it.
std::string run(std::string_view text, std::initializer_list<double> inputs = {}) {
  PSExecutor executor = executorFor(text);
  return run(executor, reals(inputs));
}

// The initializer_list only refers to its numbers. Rows are therefore written directly in the
// checkRows call, which is done with them before the arrays behind them go away.
struct row {
  std::string_view program;
  std::initializer_list<double> inputs;
  std::string_view out;
};

// EXPECT lets the remaining rows run after a mismatch, and the program text tells which row
// failed.
void checkRows(std::initializer_list<row> rows) {
  for (const row& r : rows) EXPECT_EQ(run(r.program, r.inputs), r.out) << r.program;
}

// Two integers stay an integer and one real operand makes the result real, but div gives a real
// even for 4 2. idiv cuts toward zero and mod takes the sign of the dividend: -7 by 2 gives -3 and
// -1. The error rows fix the order of checks: "true 0 div" reports the zero divisor, not the
// boolean below it. Halves round upward, so -2.5 gives -2. atan takes y and then x and answers in
// degrees from 0 up to 360, with 90 for 0 0.
TEST(PSExecutor, ArithmeticTable) {
  checkRows({
      {"{ }", {0.25, 0.75}, "real:0.25 real:0.75"},
      {"{ add }", {1, 2}, "real:3"},
      {"{ 2 3 add }", {}, "int:5"},
      {"{ 2 0.5 sub 3 2 sub 3 -4 mul 0.5 4 mul }", {}, "real:1.5 int:1 int:-12 real:2"},
      {"{ 4 2 div }", {}, "real:2"},
      {"{ 7 2 idiv -7 2 idiv -7 2 mod 7 -2 mod }", {}, "int:3 int:-3 int:-1 int:1"},
      {"{ 1 0 div }", {}, "error: undefined result error"},
      {"{ 1 -0.0 div }", {}, "error: undefined result error"},
      {"{ 1.5 0 idiv }", {}, "error: undefined result error"},
      {"{ 1.5 0 mod }", {}, "error: undefined result error"},
      {"{ 1 0.0 idiv }", {}, "error: type check error"},
      {"{ 1 true div }", {}, "error: type check error"},
      {"{ true 0 div }", {}, "error: undefined result error"},
      {"{ true 2 div }", {}, "error: type check error"},
      {"{ true add }", {}, "error: stack underflow"},
      {"{ 1 true add }", {}, "error: type check error"},
      {"{ -0.5 abs 3 abs -3 abs 0.0 neg 2 neg }", {}, "real:0.5 int:3 int:3 real:-0 int:-2"},
      {"{ -1.5 floor -1.5 ceiling 2 ceiling 2 floor }", {}, "real:-2 real:-1 int:2 int:2"},
      {"{ 2.5 round -2.5 round 3 round }", {}, "real:3 real:-2 int:3"},
      {"{ 3.7 truncate -3.7 truncate -3.7 cvi 3 cvr 5 cvi }", {}, "real:3 real:-3 int:-3 real:3 int:5"},
      {"{ true cvr }", {}, "error: type check error"},
      {"{ -1 sqrt }", {}, "error: range check error"},
      {"{ 4 sqrt }", {}, "real:2"},
      {"{ -2 0 exp -2 2 exp 2 -1 exp -8 -1 exp }", {}, "real:1 real:4 real:0.5 real:-0.125"},
      {"{ -8 0.5 exp }", {}, "error: undefined result error"},
      {"{ -2 -0.5 exp }", {}, "error: undefined result error"},
      {"{ 2 true exp }", {}, "error: type check error"},
      {"{ true 2 exp }", {}, "error: type check error"},
      {"{ 1 1 atan 1 -1 atan -1 -1 atan -1 1 atan }", {}, "real:45 real:135 real:225 real:315"},
      {"{ -1 0 atan 0 0 atan 1 0 atan 0 -1 atan -0.0 1 atan }", {}, "real:270 real:90 real:90 real:180 real:0"},
      {"{ 1 atan }", {}, "error: stack underflow"},
      {"{ true 1 atan }", {}, "error: type check error"},
      {"{ 90 sin 0 cos }", {}, "real:1 real:1"},
      {"{ 1000 log 1 ln }", {}, "real:3 real:0"},
      {"{ 0 ln -1 ln }", {}, "real:-inf real:nan"},
      {"{ 12 10 and 12 10 or 12 10 xor 0 not }", {}, "int:8 int:14 int:6 int:-1"},
      {"{ true false and true false or true true xor true not }", {}, "bool:false bool:true bool:false bool:false"},
      {"{ true 1 and }", {}, "error: type check error"},
      {"{ 1.0 not }", {}, "error: type check error"},
      {"{ 1 2 ADD }", {}, "error: unsupported operand"},
      {"{ 1 foo }", {}, "error: unsupported operand"},
  });
}

// Numbers compare with a small tolerance: 1 and 1.0000005 are equal, 1 and 1.00001 are not. lt
// honours it too, so "1 1.0000005 lt" is false. An integer and a real compare by value, but a
// boolean is not converted: true and 1 are unequal rather than an error. A procedure fails the
// type check against a number or another procedure, yet compares as unequal to a boolean below it.
TEST(PSExecutor, ComparisonTable) {
  checkRows({
      {"{ 1 1.0000005 eq 1 1.00001 eq 1 1 gt 1 1 ge }", {}, "bool:true bool:false bool:false bool:true"},
      {"{ 1 2 lt 2 1 lt 1 1 le 1 2 le 2 1 gt 1 1.0000005 lt }", {},
       "bool:true bool:false bool:true bool:true bool:true bool:false"},
      {"{ true 1 eq true 1 ne true true eq true false ne 2 2.0 ne }", {},
       "bool:false bool:true bool:true bool:true bool:false"},
      {"{ true { 1 } eq }", {}, "bool:false"},
      {"{ { 1 } { 1 } eq }", {}, "error: type check error"},
      {"{ 1 { 1 } ne }", {}, "error: type check error"},
      // The top operand is checked before the one below it is taken.
      {"{ true gt }", {}, "error: type check error"},
      {"{ 1 gt }", {}, "error: stack underflow"},
      {"{ true 1 le }", {}, "error: type check error"},
      {"{ 1 eq }", {}, "error: stack underflow"},
  });
}

// For roll the top value is the distance and the one below it the number of values moved. A
// distance of 1 brings the top value to the bottom of the group: 1 2 3 becomes 3 1 2. Distances go
// round the group, so 4 on three values acts as 1, and so does 2147483647, which is 3 * 715827882
// + 1. The leading 0 in some rows shows that values below the group stay put. Asking for more
// values than there are is an underflow for roll and index but a range check error for copy.
TEST(PSExecutor, StackOperatorsTable) {
  checkRows({
      {"{ 1 2 3 3 1 roll }", {}, "int:3 int:1 int:2"},
      {"{ 1 2 3 3 -1 roll }", {}, "int:2 int:3 int:1"},
      {"{ 1 2 3 3 4 roll }", {}, "int:3 int:1 int:2"},
      {"{ 0 1 2 3 3 2147483647 roll }", {}, "int:0 int:3 int:1 int:2"},
      {"{ 0 1 2 3 3 -2147483647 roll }", {}, "int:0 int:2 int:3 int:1"},
      {"{ 1 2 3 3 -2147483648 roll }", {}, "int:1 int:2 int:3"},
      {"{ 1 0 roll }", {}, ""},
      {"{ 5 0 7 roll }", {}, "int:5"},
      {"{ 1 2 3 -1 1 roll }", {}, "error: range check error"},
      {"{ 1 2 3 4 1 roll }", {}, "error: stack underflow"},
      {"{ 1 2 3 3 1.0 roll }", {}, "error: type check error"},
      {"{ 1 roll }", {}, "error: stack underflow"},
      {"{ 1 2 2 copy }", {}, "int:1 int:2 int:1 int:2"},
      {"{ 1 0 copy }", {}, "int:1"},
      {"{ 1 2 3 copy }", {}, "error: range check error"},
      {"{ 1 -1 copy }", {}, "error: range check error"},
      {"{ 1 true copy }", {}, "error: type check error"},
      {"{ copy }", {}, "error: stack underflow"},
      {"{ 1 2 3 1 index 0 index }", {}, "int:1 int:2 int:3 int:2 int:2"},
      {"{ 1 3 index }", {}, "error: stack underflow"},
      {"{ 1 -1 index }", {}, "error: range check error"},
      {"{ 1 0.0 index }", {}, "error: type check error"},
      {"{ 1 2 exch 3 dup 4 5 pop }", {}, "int:2 int:1 int:3 int:3 int:4"},
      {"{ 1 exch }", {}, "error: stack underflow"},
      {"{ dup }", {}, "error: stack underflow"},
      {"{ pop }", {}, "error: stack underflow"},
      {"{ { 1 } dup }", {}, "{int:1} {int:1}"},
  });
}

// The condition must be a boolean, so 1 does not count as true, and an error inside a chosen
// procedure ends the whole program. In the tint rows 0.75 is above 0.5 and becomes 1 - 0.75 =
// 0.25, while 0.25 takes the other branch and is doubled to 0.5. The pushed zeros stay integers
// beside the real.
TEST(PSExecutor, ConditionalsTable) {
  checkRows({
      {"{ true { 1 } if }", {}, "int:1"},
      {"{ false { 1 } if }", {}, ""},
      {"{ 1 { 2 } if }", {}, "error: type check error"},
      {"{ true 2 if }", {}, "error: type check error"},
      {"{ { 1 } if }", {}, "error: stack underflow"},
      {"{ false { 1 } { 2 } ifelse true { 1 } { 2 } ifelse }", {}, "int:2 int:1"},
      {"{ true { 1 } 3 ifelse }", {}, "error: type check error"},
      {"{ { 1 } { 2 } ifelse }", {}, "error: stack underflow"},
      {"{ true { 1 0 div } if }", {}, "error: undefined result error"},
      // A typical tint transform: one input in, four out.
      {"{ dup 0.5 gt { 1 exch sub 0 0 0 } { 2 mul 0 0 0 } ifelse }", {0.75}, "real:0.25 int:0 int:0 int:0"},
      {"{ dup 0.5 gt { 1 exch sub 0 0 0 } { 2 mul 0 0 0 } ifelse }", {0.25}, "real:0.5 int:0 int:0 int:0"},
      {"{ true }", {}, "bool:true"},
  });
}

// add, sub, mul, neg, abs, idiv, mod, bitshift, cvi and truncate where C++
// leaves the result undefined or traps; the sanitizer build checks that no
// such operation runs.
TEST(PSExecutor, IntegerEdgesTable) {
  // Arithmetic wraps at 32 bits: 2147483647 * 2 is 4294967294, which reads as -2. cvi drops the
  // fraction before the range matters, so 2147483647.9 still gives 2147483647, while 3e10, NaN and
  // both infinities give -2147483648. truncate shows the same substitute value, but as a real.
  checkRows({
      {"{ 2147483647 1 add -2147483648 1 sub }", {}, "int:-2147483648 int:2147483647"},
      {"{ 65536 65536 mul 2147483647 2 mul -2147483648 -1 mul }", {}, "int:0 int:-2 int:-2147483648"},
      {"{ -2147483648 neg -2147483648 abs }", {}, "int:-2147483648 int:-2147483648"},
      {"{ -2147483648 -1 idiv -2147483648 -1 mod 5 -1 idiv }", {}, "int:-2147483648 int:0 int:-5"},
      {"{ 1 31 bitshift 1 32 bitshift 1 2147483647 bitshift -1 1 bitshift }", {},
       "int:-2147483648 int:0 int:0 int:-2"},
      {"{ -8 -1 bitshift -1 -40 bitshift 8 -2147483648 bitshift -8 -2147483648 bitshift 1 -31 bitshift }", {},
       "int:-4 int:-1 int:0 int:-1 int:0"},
      {"{ 3e10 cvi -3e10 cvi 2147483647.9 cvi -2147483648.9 cvi }", {},
       "int:-2147483648 int:-2147483648 int:2147483647 int:-2147483648"},
      {"{ -1 ln cvi 0 ln cvi 0 ln neg cvi }", {}, "int:-2147483648 int:-2147483648 int:-2147483648"},
      {"{ 3e10 truncate -1 ln truncate }", {}, "real:-2147483648 real:-2147483648"},
  });
}

TEST(PSExecutor, InputLimit) {
  PSExecutor empty = executorFor("{ }");
  // Inputs count against the stack limit like pushed values: 101 fit, and the 102nd is refused
  // before any operator could run, since this program is empty.
  std::vector<PSObject> inputs(101, MakeReal(1));
  auto all = empty.Execute(inputs);
  ASSERT_TRUE(all.ok());
  EXPECT_EQ(all->size(), 101u);
  inputs.push_back(MakeReal(1));
  auto tooMany = empty.Execute(inputs);
  ASSERT_FALSE(tooMany.ok());
  EXPECT_TRUE(common::Is(tooMany.error(), errStackOverflow));
  EXPECT_EQ(empty.Stack().Size(), 0u);

  // Back to exactly 101 inputs, so the stack starts full and a single push, by an operator or a
  // literal, must fail.
  inputs.pop_back();
  for (std::string_view text : {"{ dup }", "{ 1 }"}) {
    PSExecutor full = executorFor(text);
    EXPECT_EQ(run(full, inputs), "error: stack overflow") << text;
  }
  // copy refuses as a whole.
  inputs.erase(inputs.begin() + 60, inputs.end());
  // 60 inputs remain. The count is itself pushed and taken off again, then 60 + 41 = 101 just
  // fits; 42 would make 102.
  PSExecutor copyToLimit = executorFor("{ 41 copy }");
  auto copied = copyToLimit.Execute(inputs);
  ASSERT_TRUE(copied.ok());
  EXPECT_EQ(copied->size(), 101u);
  PSExecutor copyBeyond = executorFor("{ 42 copy }");
  EXPECT_EQ(run(copyBeyond, inputs), "error: stack overflow");
}

// One executor is reused on purpose, and the failing run comes first. With -1 the program stops in
// "1 0 div" while the input is still on the stack; if that were left behind, the next result would
// begin with it instead of with real:4.
TEST(PSExecutor, EachEvaluationSeesOnlyItsOwnInputs) {
  PSExecutor executor = executorFor("{ dup 0 gt { 1 2 3 } { 1 0 div } ifelse }");
  EXPECT_EQ(run(executor, reals({-1})), "error: undefined result error");
  EXPECT_EQ(run(executor, reals({4})), "real:4 int:1 int:2 int:3");
  EXPECT_EQ(run(executor, reals({5})), "real:5 int:1 int:2 int:3");

  // Handed-out results are the caller's: later evaluations leave them alone.
  auto first = executor.Execute(reals({6}));
  ASSERT_TRUE(first.ok());
  ASSERT_TRUE(executor.Execute(reals({7})).ok());
  EXPECT_EQ(Describe(*first), "real:6 int:1 int:2 int:3");
}

// In the first program each run duplicates the procedure and hands the copy to "if", which takes
// it off again. The operand stack therefore does not grow from run to run, and the overflow
// reported is that of the nesting.
TEST(PSExecutor, HostileProgramsAreBounded) {
  // A procedure that runs a copy of itself: the run nesting is bounded.
  EXPECT_EQ(run("{ { dup true exch if } dup true exch if }"), "error: stack overflow");

  // A procedure that runs itself twice, n levels deep: 2^n runs.
  auto twice = [](int n) {
    // Each run expects a counter with the procedure above it. While the counter is above 0 it is
    // lowered, the pair is copied and the procedure runs once for each pair; at 0 the pair is
    // popped. Every run thus consumes its own pair, and a finished program leaves nothing on the
    // stack.
    return "{ " + std::to_string(n) +
           " { 1 index 0 gt { exch 1 sub exch 2 copy dup true exch if dup true exch if } { pop pop } ifelse }"
           " dup true exch if }";
  };
  // Depth 4 means 1 + 2 + 4 + 8 + 16 = 31 runs and ends normally. Depth 40 would need over 2^40
  // runs at modest nesting, so here the step limit has to stop it.
  EXPECT_EQ(run(twice(4)), "");
  EXPECT_EQ(run(twice(40)), "error: execution step limit exceeded");

  // As deep as the reader allows still runs.
  std::string deep;
  // The wrappers number one less than the limit because "{ 7 }" is the last level. With a limit of
  // 3 the text would be "{ true { true { 7 } if } if }".
  for (int i = 1; i < common::limits::kMaxPsNesting; ++i) deep += "{ true ";
  deep += "{ 7 }";
  for (int i = 1; i < common::limits::kMaxPsNesting; ++i) deep += " if }";
  EXPECT_EQ(run(deep), "int:7");
}

TEST(PSExecutor, ConversionToNumbers) {
  std::vector<PSObject> numbers{MakeInteger(-3), MakeReal(0.25)};
  auto converted = PSObjectArrayToFloat64Array(numbers);
  ASSERT_TRUE(converted.ok());
  EXPECT_EQ(*converted, (std::vector<double>{-3.0, 0.25}));
  EXPECT_TRUE(PSObjectArrayToFloat64Array({})->empty());
  // Each wrong object follows a valid number, so one bad element must fail the whole conversion.
  // Booleans are refused too, not read as 0 or 1.
  for (const PSObject& wrong : {MakeBool(true), MakeOperand("add"), PSObject(NewPSProgram())}) {
    std::vector<PSObject> objects{MakeReal(1), wrong};
    auto failed = PSObjectArrayToFloat64Array(objects);
    ASSERT_FALSE(failed.ok());
    EXPECT_TRUE(common::Is(failed.error(), errTypeCheck));
  }
}

TEST(PSOperand, ExecOnAStack) {
  PSStack stack;
  ASSERT_TRUE(stack.Push(MakeInteger(1)).ok());
  ASSERT_TRUE(stack.Push(MakeInteger(2)).ok());
  // An operand can be made with any name; the name is judged only when it is executed. An unknown
  // one must fail without taking anything off the stack, which the text form confirms.
  auto unknown = MakeOperand("foo").As<PSOperand>()->Exec(stack);
  ASSERT_FALSE(unknown.ok());
  EXPECT_TRUE(common::Is(unknown.error(), errUnsupportedOperand));
  EXPECT_EQ(stack.String(), "[ 1 2 ]");
  ASSERT_TRUE(PSOperand("add").Exec(stack).ok());
  EXPECT_EQ(stack.String(), "[ 3 ]");
}

}  // namespace
}  // namespace paglex::ps
