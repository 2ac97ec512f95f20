// The 40 operators and the run of a program's elements. Operators work on
// the top entries in place: what a failing operator leaves on the stack
// does not matter (Execute empties it), only which error it reports, so the
// checks follow the order in which each operator takes its operands.
#include "paglex/ps/operators.h"

#include <algorithm>
#include <cmath>

#include "common/limits.h"
#include "paglex/ps/errors.h"

namespace paglex::ps::detail {
namespace {

using Entries = std::vector<PSObject>;

// Turns degrees into radians for sin and cos, and radians back into degrees for atan.
constexpr double kPi = 3.141592653589793;
// Numbers closer than this are equal, integers too.
constexpr double kEqualTolerance = 1e-6;
// Turns a natural logarithm into a decimal one: ln 100 is about 4.60517, and times this factor it
// gives 2.
constexpr double kLog10OfE = 0.4342944819032518;

struct namedOp {
  std::string_view name;
  PSOp op;
};
// The order carries no meaning, as LookupOperator scans from the front. "true" and "false" are
// absent because the parser turns them into booleans before it reads a name.
constexpr namedOp kOperators[] = {
    {"abs", PSOp::Abs},         {"add", PSOp::Add},       {"and", PSOp::And},       {"atan", PSOp::Atan},
    {"bitshift", PSOp::Bitshift}, {"ceiling", PSOp::Ceiling}, {"copy", PSOp::Copy},   {"cos", PSOp::Cos},
    {"cvi", PSOp::Cvi},         {"cvr", PSOp::Cvr},       {"div", PSOp::Div},       {"dup", PSOp::Dup},
    {"eq", PSOp::Eq},           {"exp", PSOp::Exp},       {"exch", PSOp::Exch},     {"floor", PSOp::Floor},
    {"ge", PSOp::Ge},           {"gt", PSOp::Gt},         {"idiv", PSOp::Idiv},     {"if", PSOp::If},
    {"ifelse", PSOp::Ifelse},   {"index", PSOp::Index},   {"le", PSOp::Le},         {"ln", PSOp::Ln},
    {"log", PSOp::Log},         {"lt", PSOp::Lt},         {"mod", PSOp::Mod},       {"mul", PSOp::Mul},
    {"ne", PSOp::Ne},           {"neg", PSOp::Neg},       {"not", PSOp::Not},       {"or", PSOp::Or},
    {"pop", PSOp::Pop},         {"roll", PSOp::Roll},     {"round", PSOp::Round},   {"sin", PSOp::Sin},
    {"sqrt", PSOp::Sqrt},       {"sub", PSOp::Sub},       {"truncate", PSOp::Truncate}, {"xor", PSOp::Xor},
};

// Integer arithmetic wraps on 32 bits: it is done unsigned, where overflow
// is defined, and converted back (modular since C++20).
std::uint32_t bits(std::int32_t v) { return static_cast<std::uint32_t>(v); }
std::int32_t fromBits(std::uint32_t v) { return static_cast<std::int32_t>(v); }

// Widens an integer to double, which is exact for 32 bits. For other kinds it returns false and
// leaves out unset, so callers must test the result before using the value.
bool numberOf(const PSObject& obj, double& out) {
  if (const auto* i = obj.As<PSInteger>()) {
    out = static_cast<double>(i->Val);
    return true;
  }
  if (const auto* r = obj.As<PSReal>()) {
    out = r->Val;
    return true;
  }
  return false;
}

// The bound is strict, and a NaN on either side makes the test false. 0.1 + 0.2 equals 0.3 here
// although the two doubles differ.
bool numbersEqual(double a, double b) { return std::fabs(a - b) < kEqualTolerance; }

// Truncation toward zero; NaN and values out of the 32-bit range give the
// smallest integer (the real is compared, never cast out of range).
std::int32_t realToInteger(double v) {
  // NaN has to go first: both range tests below are false for it, and casting it to an integer is
  // undefined.
  if (std::isnan(v)) return INT32_MIN;
  double t = std::trunc(v);
  // Compared after truncation, so 2147483647.9 still fits and gives 2147483647. Both limits are
  // exact as doubles.
  if (t < -2147483648.0 || t > 2147483647.0) return INT32_MIN;
  return static_cast<std::int32_t>(t);
}

// The capacity check for single pushes. obj may refer to an entry of s itself, as in dup and
// index, which vector's push_back allows.
Fault push(Entries& s, const PSObject& obj) {
  if (s.size() >= PSStack::kMaxEntries) return &errStackOverflow;
  s.push_back(obj);
  return nullptr;
}

// Two operands replaced by one result.
void replaceTwo(Entries& s, PSObject result) {
  // Needs at least two entries. The result comes by value, so it is complete before the operands
  // it was computed from are dropped.
  s.pop_back();
  s.back() = std::move(result);
}

// num → num: the integer and the real case each give a result object.
template <typename OnInteger, typename OnReal>
Fault unaryNumber(Entries& s, OnInteger onInteger, OnReal onReal) {
  if (s.empty()) return &errStackUnderflow;
  PSObject& top = s.back();
  if (const auto* i = top.As<PSInteger>()) {
    // The pointer i looks into the entry being overwritten, so the value is handed over and the
    // result built before the assignment.
    top = onInteger(i->Val);
  } else if (const auto* r = top.As<PSReal>()) {
    top = onReal(r->Val);
  } else {
    return &errTypeCheck;
  }
  return nullptr;
}

// num → real.
template <typename Fn>
Fault realFunction(Entries& s, Fn fn) {
  // An integer operand also ends as a real, which is all that cvr needs: 4 becomes 4.0.
  if (s.empty()) return &errStackUnderflow;
  double x;
  if (!numberOf(s.back(), x)) return &errTypeCheck;
  s.back() = PSReal{fn(x)};
  return nullptr;
}

// num1 num2 → num: integers when both are, else reals.
template <typename OnIntegers, typename OnReals>
Fault arithmetic(Entries& s, OnIntegers onIntegers, OnReals onReals) {
  // The depth is checked before either kind, so a lone boolean reports underflow here, while
  // comparison reports a type error for it.
  if (s.size() < 2) return &errStackUnderflow;
  const PSObject& a = s[s.size() - 2];
  const PSObject& b = s.back();
  const auto* ai = a.As<PSInteger>();
  const auto* bi = b.As<PSInteger>();
  if (ai != nullptr && bi != nullptr) {
    // The low 32 bits of a sum, difference or product are the same signed or unsigned, so one
    // unsigned function serves: 2147483647 1 add gives 0x80000000, which is -2147483648.
    replaceTwo(s, PSInteger{fromBits(onIntegers(bits(ai->Val), bits(bi->Val)))});
    return nullptr;
  }
  // One real is enough to leave the wrapping path: 2147483647 1.0 add gives 2147483648.0.
  double x, y;
  if (!numberOf(a, x) || !numberOf(b, y)) return &errTypeCheck;
  replaceTwo(s, PSReal{onReals(x, y)});
  return nullptr;
}

// num1 num2 → bool; num2 is checked before num1 is taken.
template <typename Cmp>
Fault comparison(Entries& s, Cmp cmp) {
  // The two depth checks are split on purpose: a lone boolean must fail on its type before the
  // missing second operand is noticed.
  if (s.empty()) return &errStackUnderflow;
  double y;
  if (!numberOf(s.back(), y)) return &errTypeCheck;
  if (s.size() < 2) return &errStackUnderflow;
  double x;
  if (!numberOf(s[s.size() - 2], x)) return &errTypeCheck;
  replaceTwo(s, PSBoolean{cmp(x, y)});
  return nullptr;
}

// any1 any2 → bool.
Fault equality(Entries& s, bool negate) {
  // A boolean beside anything else is unequal, not an error: true 1 eq gives false. Without a
  // boolean both operands must be numbers, so two procedures fail the type check.
  if (s.size() < 2) return &errStackUnderflow;
  const PSObject& a = s[s.size() - 2];
  const PSObject& b = s.back();
  const auto* ab = a.As<PSBoolean>();
  const auto* bb = b.As<PSBoolean>();
  bool equal;
  if (ab != nullptr && bb != nullptr) {
    equal = ab->Val == bb->Val;
  } else if (ab != nullptr || bb != nullptr) {
    equal = false;
  } else {
    double x, y;
    if (!numberOf(a, x) || !numberOf(b, y)) return &errTypeCheck;
    equal = numbersEqual(x, y);
  }
  // With negate set the comparison flips the answer, which lets eq and ne share one body.
  replaceTwo(s, PSBoolean{equal != negate});
  return nullptr;
}

// a b → result for two booleans or two integers.
template <typename OnBools, typename OnIntegers>
Fault logical(Entries& s, OnBools onBools, OnIntegers onIntegers) {
  // Both operands must be of one kind. A boolean paired with an integer matches neither inner test
  // and falls through to the type error at the end.
  if (s.size() < 2) return &errStackUnderflow;
  const PSObject& a = s[s.size() - 2];
  const PSObject& b = s.back();
  if (const auto* ab = a.As<PSBoolean>()) {
    if (const auto* bb = b.As<PSBoolean>()) {
      replaceTwo(s, PSBoolean{onBools(ab->Val, bb->Val)});
      return nullptr;
    }
  } else if (const auto* ai = a.As<PSInteger>()) {
    if (const auto* bi = b.As<PSInteger>()) {
      // Works bit by bit on the 32-bit pattern: 12 10 and gives 8, 12 10 xor gives 6.
      replaceTwo(s, PSInteger{fromBits(onIntegers(bits(ai->Val), bits(bi->Val)))});
      return nullptr;
    }
  }
  return &errTypeCheck;
}

// The top entry as an integer operand, checked before the one below it is.
Fault topInteger(const Entries& s, std::size_t below, std::int32_t& out) {
  // below counts down from the top, 0 being the top itself. Callers ask for 0 first and then 1, so
  // a wrong top operand is reported before a missing one beneath it.
  if (s.size() <= below) return &errStackUnderflow;
  const auto* i = s[s.size() - 1 - below].As<PSInteger>();
  if (i == nullptr) return &errTypeCheck;
  out = i->Val;
  return nullptr;
}

// The top entry as a number operand, checked before the one below it is.
Fault topNumber(const Entries& s, std::size_t below, double& out) {
  // Same order of checks as topInteger, but it takes reals too.
  if (s.size() <= below) return &errStackUnderflow;
  if (!numberOf(s[s.size() - 1 - below], out)) return &errTypeCheck;
  return nullptr;
}

// int1 int2 → integer (idiv, mod).
template <typename Fn>
Fault integerDivision(Entries& s, Fn fn) {
  // The divisor is settled completely before the dividend's kind is looked at, so true 0 idiv
  // reports an undefined result and not a type error.
  if (s.size() < 2) return &errStackUnderflow;
  const auto* b = s.back().As<PSInteger>();
  if (b == nullptr) return &errTypeCheck;
  if (b->Val == 0) return &errUndefinedResult;
  const auto* a = s[s.size() - 2].As<PSInteger>();
  if (a == nullptr) return &errTypeCheck;
  // Both functions passed in follow C++ division, which truncates toward zero: -7 2 idiv gives -3
  // and -7 2 mod gives -1. They must handle a divisor of -1 themselves.
  replaceTwo(s, PSInteger{fn(a->Val, b->Val)});
  return nullptr;
}

// The result is real even for two integers: 6 3 div gives 2.0. A zero divisor is reported before
// the kind of the dividend is checked.
Fault opDiv(Entries& s) {
  if (s.size() < 2) return &errStackUnderflow;
  double y, x;
  if (!numberOf(s.back(), y)) return &errTypeCheck;
  if (y == 0) return &errUndefinedResult;  // the integer 0 and both real zeros
  if (!numberOf(s[s.size() - 2], x)) return &errTypeCheck;
  replaceTwo(s, PSReal{x / y});
  return nullptr;
}

// The angle of the vector (den, num) in degrees, in [0, 360).
Fault opAtan(Entries& s) {
  // The denominator is on top: 1 -1 atan takes den = -1 and num = 1 and gives 135.
  double den, num;
  if (Fault f = topNumber(s, 0, den)) return f;
  if (Fault f = topNumber(s, 1, num)) return f;
  double degrees;
  if (den == 0) {
    // Answered without atan2, so the result is exactly 90 or 270. 0 0 atan also gives 90.
    degrees = num < 0 ? 270.0 : 90.0;
  } else {
    degrees = std::atan2(num, den) * 180.0 / kPi;
    // atan2 yields -180 to 180, so the lower half is moved up: -1 1 atan is -45 and becomes 315.
    if (degrees < 0) degrees += 360.0;
    // A tiny negative angle rounds up to 360; -0 becomes 0.
    if (degrees >= 360.0 || degrees == 0) degrees = 0.0;
  }
  replaceTwo(s, PSReal{degrees});
  return nullptr;
}

Fault opExp(Entries& s) {
  // The exponent is on top: 2 3 exp gives 8.0. A negative base with a fractional exponent between
  // -1 and 1, such as -4 0.5 exp, is an undefined result.
  double exponent, base;
  if (Fault f = topNumber(s, 0, exponent)) return f;
  if (Fault f = topNumber(s, 1, base)) return f;
  // Any base to the power 0 is 1.
  if (exponent != 0 && base < 0 && std::fabs(exponent) < 1) return &errUndefinedResult;
  replaceTwo(s, PSReal{std::pow(base, exponent)});
  return nullptr;
}

Fault opBitshift(Entries& s) {
  std::int32_t shift, value;
  if (Fault f = topInteger(s, 0, shift)) return f;
  if (Fault f = topInteger(s, 1, value)) return f;
  std::int32_t result;
  // C++ leaves shifts by the full width or more undefined, so they are answered here and below
  // without shifting.
  if (shift >= 32) {
    result = 0;
  } else if (shift >= 0) {
    // Shifted as unsigned so that bits leaving at the top are dropped: 1 31 bitshift gives
    // -2147483648.
    result = fromBits(bits(value) << shift);
  } else if (shift > -32) {
    // Here -shift lies between 1 and 31. The sign bit is copied in from the left: -8 -1 bitshift
    // gives -4.
    result = value >> -shift;  // arithmetic since C++20
  } else {
    // The limit of an ever longer right shift, where only copies of the sign bit remain.
    result = value < 0 ? -1 : 0;
  }
  replaceTwo(s, PSInteger{result});
  return nullptr;
}

// Does not go through realFunction because a negative operand has an error of its own. An integer
// gives a real: 9 sqrt is 3.0.
Fault opSqrt(Entries& s) {
  if (s.empty()) return &errStackUnderflow;
  double x;
  if (!numberOf(s.back(), x)) return &errTypeCheck;
  if (x < 0) return &errRangeCheck;
  s.back() = PSReal{std::sqrt(x)};
  return nullptr;
}

Fault opNot(Entries& s) {
  if (s.empty()) return &errStackUnderflow;
  PSObject& top = s.back();
  if (const auto* b = top.As<PSBoolean>()) {
    top = PSBoolean{!b->Val};
  } else if (const auto* i = top.As<PSInteger>()) {
    // All 32 bits are inverted, so 0 not gives -1 and 5 not gives -6. Only a boolean gets the
    // logical negation.
    top = PSInteger{fromBits(~bits(i->Val))};
  } else {
    return &errTypeCheck;
  }
  return nullptr;
}

Fault opDup(Entries& s) {
  if (s.empty()) return &errStackUnderflow;
  return push(s, s.back());
}

Fault opExch(Entries& s) {
  if (s.size() < 2) return &errStackUnderflow;
  std::swap(s[s.size() - 1], s[s.size() - 2]);
  return nullptr;
}

Fault opPop(Entries& s) {
  if (s.empty()) return &errStackUnderflow;
  s.pop_back();
  return nullptr;
}

// 1 2 2 copy leaves 1 2 1 2. The count is popped before it is compared with the size, so it
// measures only the entries beneath it.
Fault opCopy(Entries& s) {
  std::int32_t n;
  if (Fault f = topInteger(s, 0, n)) return f;
  s.pop_back();
  // The sign is tested first, since a negative count cast to size_t would be huge. A count of 0 is
  // valid and copies nothing.
  if (n < 0 || static_cast<std::size_t>(n) > s.size()) return &errRangeCheck;
  auto count = static_cast<std::size_t>(n);
  // Checked for the whole group, so nothing is copied unless everything fits.
  if (s.size() + count > PSStack::kMaxEntries) return &errStackOverflow;
  // end is fixed before the first push; testing against s.size() would chase the growing stack.
  for (std::size_t i = s.size() - count, end = s.size(); i < end; ++i) s.push_back(s[i]);
  return nullptr;
}

// 10 20 30 1 index pushes 20, and 0 index acts as dup. Popping n has just freed a slot, so the
// push finds room.
Fault opIndex(Entries& s) {
  std::int32_t n;
  if (Fault f = topInteger(s, 0, n)) return f;
  s.pop_back();
  if (n < 0) return &errRangeCheck;
  // Reaching below the bottom is an underflow here, whereas copy reports a range error for too
  // large a count.
  if (static_cast<std::size_t>(n) >= s.size()) return &errStackUnderflow;
  return push(s, s[s.size() - 1 - static_cast<std::size_t>(n)]);
}

Fault opRoll(Entries& s) {
  if (s.size() < 2) return &errStackUnderflow;
  const auto* jObj = s.back().As<PSInteger>();
  const auto* nObj = s[s.size() - 2].As<PSInteger>();
  if (jObj == nullptr || nObj == nullptr) return &errTypeCheck;
  // Copied out because the erase below invalidates both pointers.
  std::int32_t j = jObj->Val, n = nObj->Val;
  s.erase(s.end() - 2, s.end());
  if (n < 0) return &errRangeCheck;
  // Rolling zero or one entry changes nothing, so this returns before the depth is compared with
  // n.
  if (n <= 1) return nullptr;
  auto count = static_cast<std::size_t>(n);
  if (count > s.size()) return &errStackUnderflow;
  if (j == INT32_MIN) return nullptr;  // moves nothing, whatever n is
  // Must be taken after the erase, so that the group ends at the new top.
  auto first = s.end() - n;
  if (j > 0) {
    // a b c 3 1 roll gives c a b. The remainder removes full turns, and when it is 0 the rotation
    // moves nothing.
    std::rotate(first, s.end() - j % n, s.end());  // toward the top
  } else if (j < 0) {
    // a b c 3 -1 roll gives b c a: the lowest entry of the group goes to the top.
    std::rotate(first, first + (-j) % n, s.end());
  }
  return nullptr;
}

// bool proc if; bool proc1 proc2 ifelse. The chosen procedure is moved off
// the stack (so it stays alive) before it runs one level deeper.
Fault opIf(Entries& s, runState& run) {
  if (s.size() < 2) return &errStackUnderflow;
  const auto* cond = s[s.size() - 2].As<PSBoolean>();
  if (s.back().AsProgram() == nullptr || cond == nullptr) return &errTypeCheck;
  // Read before the erase, which destroys the entry that cond points into.
  bool run1 = cond->Val;
  PSObject proc = std::move(s.back());
  s.erase(s.end() - 2, s.end());
  // The procedure starts on a stack without the operands of if, and shares run, so its elements
  // count against the same step budget.
  return run1 ? RunProgram(*proc.AsProgram(), s, run) : nullptr;
}

Fault opIfelse(Entries& s, runState& run) {
  if (s.size() < 3) return &errStackUnderflow;
  const auto* cond = s[s.size() - 3].As<PSBoolean>();
  // Both branches must be procedures, even the one that will not run.
  if (s.back().AsProgram() == nullptr || s[s.size() - 2].AsProgram() == nullptr || cond == nullptr) {
    return &errTypeCheck;
  }
  // The top entry is the false branch and the one below it the true branch. cond is still valid
  // here, as the erase follows.
  PSObject proc = std::move(cond->Val ? s[s.size() - 2] : s.back());
  s.erase(s.end() - 3, s.end());
  return RunProgram(*proc.AsProgram(), s, run);
}

// An integer is already whole, so the rounding operators and cvi hand it back unchanged.
PSObject sameInteger(std::int32_t v) { return PSInteger{v}; }

}  // namespace

// Exact and case-sensitive. An unlisted name is no error here: Unknown fails only when RunOperator
// receives it, so such a name in a branch not taken does no harm.
PSOp LookupOperator(std::string_view name) {
  for (const namedOp& entry : kOperators) {
    if (entry.name == name) return entry.op;
  }
  return PSOp::Unknown;
}

std::uint64_t StepBudget(const PSProgram& program) {
  std::uint64_t total = program.TotalElements();
  // The limit is subtracted instead of added so that the test cannot wrap; an oversized total
  // gives the largest budget and not a small one.
  return total > UINT64_MAX - common::limits::kMaxPsExtraSteps ? UINT64_MAX
                                                              : total + common::limits::kMaxPsExtraSteps;
}

// Called again by if and ifelse for each procedure, so depth also bounds the C++ recursion. It is
// lowered only on a normal end: a fault goes straight up through the enclosing calls, and the run
// state is not to be reused after it.
Fault RunProgram(const PSProgram& program, Entries& s, runState& run) {
  if (run.depth >= common::limits::kMaxPsNesting) return &errStackOverflow;
  ++run.depth;
  for (const PSObject& element : program.Elements()) {
    // Tested per element, before it acts, so an empty program succeeds even with no steps left.
    // Elements of nested procedures draw on the same counter.
    if (run.stepsLeft == 0) return &errStepLimit;
    --run.stepsLeft;
    // Only operators act. A nested procedure is pushed like a number and runs when if or ifelse
    // picks it.
    if (const auto* op = element.As<PSOperand>()) {
      if (Fault f = RunOperator(op->Op(), s, run)) return f;
    } else if (Fault f = push(s, element)) {
      return f;
    }
  }
  --run.depth;
  return nullptr;
}

// Each case ends in a return, and a fault is passed on as it is. run matters only to if and
// ifelse, which start procedures.
Fault RunOperator(PSOp op, Entries& s, runState& run) {
  switch (op) {
    case PSOp::Unknown:
      return &errUnsupportedOperand;
    // The negation is done unsigned, so the smallest integer, which has no positive counterpart,
    // stays as it is instead of overflowing.
    case PSOp::Abs:
      return unaryNumber(
          s, [](std::int32_t v) { return PSObject(PSInteger{v < 0 ? fromBits(0u - bits(v)) : v}); },
          [](double v) { return PSObject(PSReal{v < 0 ? -v : v}); });
    case PSOp::Neg:
      return unaryNumber(
          s, [](std::int32_t v) { return PSObject(PSInteger{fromBits(0u - bits(v))}); },
          [](double v) { return PSObject(PSReal{-v}); });
    case PSOp::Ceiling:
      return unaryNumber(s, sameInteger, [](double v) { return PSObject(PSReal{std::ceil(v)}); });
    case PSOp::Floor:
      return unaryNumber(s, sameInteger, [](double v) { return PSObject(PSReal{std::floor(v)}); });
    // Halves go up, not away from zero: 2.5 gives 3.0 and -2.5 gives -2.0.
    case PSOp::Round:
      return unaryNumber(s, sameInteger, [](double v) { return PSObject(PSReal{std::floor(v + 0.5)}); });
    // Stays real, so -3.7 gives -3.0, but it passes through realToInteger and shares the 32-bit
    // range of cvi.
    case PSOp::Truncate:
      return unaryNumber(s, sameInteger,
                         [](double v) { return PSObject(PSReal{static_cast<double>(realToInteger(v))}); });
    case PSOp::Cvi:
      return unaryNumber(s, sameInteger, [](double v) { return PSObject(PSInteger{realToInteger(v)}); });
    case PSOp::Cvr:
      return realFunction(s, [](double v) { return v; });
    // Operands are in degrees: 30 sin gives about 0.5.
    case PSOp::Sin:
      return realFunction(s, [](double v) { return std::sin(v * kPi / 180.0); });
    case PSOp::Cos:
      return realFunction(s, [](double v) { return std::cos(v * kPi / 180.0); });
    case PSOp::Ln:
      return realFunction(s, [](double v) { return std::log(v); });
    case PSOp::Log:
      return realFunction(s, [](double v) { return std::log(v) * kLog10OfE; });
    case PSOp::Sqrt:
      return opSqrt(s);
    case PSOp::Add:
      return arithmetic(
          s, [](std::uint32_t a, std::uint32_t b) { return a + b; }, [](double a, double b) { return a + b; });
    case PSOp::Sub:
      return arithmetic(
          s, [](std::uint32_t a, std::uint32_t b) { return a - b; }, [](double a, double b) { return a - b; });
    case PSOp::Mul:
      return arithmetic(
          s, [](std::uint32_t a, std::uint32_t b) { return a * b; }, [](double a, double b) { return a * b; });
    case PSOp::Div:
      return opDiv(s);
    case PSOp::Idiv:
      return integerDivision(s, [](std::int32_t a, std::int32_t b) {
        return b == -1 ? fromBits(0u - bits(a)) : a / b;  // INT32_MIN / -1 traps
      });
    // Any integer is divisible by -1, so 0 is returned directly; INT32_MIN % -1 would overflow
    // like the division.
    case PSOp::Mod:
      return integerDivision(s, [](std::int32_t a, std::int32_t b) { return b == -1 ? 0 : a % b; });
    case PSOp::Atan:
      return opAtan(s);
    case PSOp::Exp:
      return opExp(s);
    case PSOp::Bitshift:
      return opBitshift(s);
    case PSOp::And:
      return logical(
          s, [](bool a, bool b) { return a && b; }, [](std::uint32_t a, std::uint32_t b) { return a & b; });
    case PSOp::Or:
      return logical(
          s, [](bool a, bool b) { return a || b; }, [](std::uint32_t a, std::uint32_t b) { return a | b; });
    case PSOp::Xor:
      return logical(
          s, [](bool a, bool b) { return a != b; }, [](std::uint32_t a, std::uint32_t b) { return a ^ b; });
    case PSOp::Not:
      return opNot(s);
    case PSOp::Eq:
      return equality(s, false);
    case PSOp::Ne:
      return equality(s, true);
    // The four orderings use the same tolerance as eq, so numbers that count as equal satisfy ge
    // and le but neither gt nor lt: 1.0000001 1 gt is false.
    case PSOp::Ge:
      return comparison(s, [](double a, double b) { return numbersEqual(a, b) || a > b; });
    case PSOp::Gt:
      return comparison(s, [](double a, double b) { return !numbersEqual(a, b) && a > b; });
    case PSOp::Le:
      return comparison(s, [](double a, double b) { return numbersEqual(a, b) || a < b; });
    case PSOp::Lt:
      return comparison(s, [](double a, double b) { return !numbersEqual(a, b) && a < b; });
    case PSOp::Dup:
      return opDup(s);
    case PSOp::Exch:
      return opExch(s);
    case PSOp::Pop:
      return opPop(s);
    case PSOp::Copy:
      return opCopy(s);
    case PSOp::Index:
      return opIndex(s);
    case PSOp::Roll:
      return opRoll(s);
    case PSOp::If:
      return opIf(s, run);
    case PSOp::Ifelse:
      return opIfelse(s, run);
  }
  // Reached only by a value that matches none of the cases.
  return &errUnsupportedOperand;
}

}  // namespace paglex::ps::detail
