// Random integer programs against a reference evaluation in 64-bit
// arithmetic, reduced to 32 bits at every step.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "paglex/ps/executor.h"
#include "paglex/ps/parser.h"
#include "paglex/ps/describe.h"

namespace paglex::ps {
namespace {

// Keeps the low 32 bits and reads them as a signed number, so 2147483648 becomes -2147483648 and
// 4294967296 becomes 0.
std::int64_t reduce(std::int64_t v) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v)); }

// Positive counts shift left, negative ones right. The left shift runs on an unsigned value, so a
// negative operand is well defined; 1 by 31 reduces to -2147483648. From 32 places on only the
// sign can matter: a right shift leaves -1 for a negative value, everything else is 0. The count
// is 64 bits wide, so even -2147483648 can be negated.
std::int64_t referenceShift(std::int64_t value, std::int64_t shift) {
  if (shift >= 0) return shift >= 32 ? 0 : reduce(static_cast<std::int64_t>(static_cast<std::uint64_t>(value) << shift));
  return -shift >= 32 ? (value < 0 ? -1 : 0) : reduce(value >> -shift);
}

TEST(PSArithmetic, RandomIntegerProgramsMatchAReference) {
  const std::int64_t specials[] = {0,  1,  -1, 2,          -2,         7,           -7,         31,   32,
                                   33, -31, -32, -33,      65536,      46341,       2147483647, -2147483647 - 1,
                                   -2147483647};
  const char* binary[] = {"add", "sub", "mul", "idiv", "mod", "bitshift"};
  const char* unary[] = {"neg", "abs"};
  // The fixed seed produces the same programs on every run, so a failure can be repeated.
  std::mt19937_64 rng(29);
  for (int round = 0; round < 2000; ++round) {
    std::string text = "{";
    // Mirrors the operand stack. Values are stored reduced, so the next operation cannot overflow
    // 64 bits: the largest product, -2147483648 squared, is 2^62.
    std::vector<std::int64_t> ref;
    int length = 1 + static_cast<int>(rng() % 40);
    for (int k = 0; k < length; ++k) {
      // Literals stop at 30 values, well below the stack's limit of 101. With a single value, a
      // step not chosen as a literal becomes a unary operator or a literal after all, so a binary
      // operator finds two operands.
      bool literal = ref.empty() || (ref.size() < 30 && rng() % 3 == 0);
      if (literal || ref.size() < 2) {
        if (!literal && rng() % 2 == 0) {
          const char* op = unary[rng() % 2];
          ref.back() = reduce(op[0] == 'n' ? -ref.back() : (ref.back() < 0 ? -ref.back() : ref.back()));
          text += ' ';
          text += op;
          continue;
        }
        std::int64_t v = rng() % 2 == 0 ? specials[rng() % std::size(specials)]
                                        : static_cast<std::int32_t>(static_cast<std::uint32_t>(rng()));
        ref.push_back(v);
        text += ' ' + std::to_string(v);
        continue;
      }
      std::string op = rng() % 4 == 0 ? unary[rng() % 2] : binary[rng() % 6];
      std::int64_t b = ref.back();
      if ((op == "idiv" || op == "mod") && b == 0) op = "sub";  // division by zero is in the tables
      if (op == "neg" || op == "abs") {
        ref.back() = reduce(op == "neg" ? -b : (b < 0 ? -b : b));
      } else {
        ref.pop_back();
        std::int64_t a = ref.back();
        std::int64_t r = op == "add"    ? a + b
                         : op == "sub"  ? a - b
                         : op == "mul"  ? a * b
                         : op == "idiv" ? a / b
                         : op == "mod"  ? a % b
                                        : referenceShift(a, b);
        ref.back() = reduce(r);
      }
      text += ' ' + op;
    }
    text += " }";

    std::string expected;
    for (std::int64_t v : ref) expected += (expected.empty() ? "int:" : " int:") + std::to_string(v);
    auto program = NewPSParser(text).Parse();
    ASSERT_TRUE(program.ok()) << text;
    PSExecutor executor = NewPSExecutor(*program);
    auto results = executor.Execute({});
    ASSERT_TRUE(results.ok()) << text << ": " << results.error().Text();
    ASSERT_EQ(testing::Describe(*results), expected) << text;
  }
}

}  // namespace
}  // namespace paglex::ps
