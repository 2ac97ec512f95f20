// The program reader, the text forms and the stack operations.
#include "paglex/ps/parser.h"

#include <gtest/gtest.h>

#include <string>

#include "common/limits.h"
#include "paglex/core/errors.h"
#include "paglex/ps/errors.h"
#include "paglex/ps/stack.h"
#include "paglex/ps/describe.h"

namespace paglex::ps {
namespace {

using testing::Describe;

// Each program is checked in two forms because they differ in precision: Describe shows kinds and
// exact values, while String writes reals with five decimals, so 0.5 becomes 0.50000. Names and
// numbers need no space between them: "trueX" splits after the keyword and "2add" after the digit.
// "5-3" is taken as one malformed number, not as two. Integer wrapping follows from the low 32
// bits: 4294967297 is 2^32 + 1 and reads as 1.
TEST(PSParser, ReadsProgramsTable) {
  struct row {
    std::string_view text;
    std::string_view elements;  // Describe of the program's elements
    std::string_view written;   // String of the program
  } rows[] = {
      {"{ }", "", "{ }"},
      {"{}", "", "{ }"},
      {"{1 2 add}", "int:1 int:2 op:add", "{ 1 2 add }"},
      {"{ 0.5 -3 }", "real:0.5 int:-3", "{ 0.50000 -3 }"},
      {"{ true false }", "bool:true bool:false", "{ true false }"},
      {"{ trueX falsetrue }", "bool:true op:X bool:false bool:true", "{ true X false true }"},
      {"{ 1 { 2 } if }", "int:1 {int:2} op:if", "{ 1 { 2 } if }"},
      {"{{1}{}ifelse}", "{int:1} {} op:ifelse", "{ { 1 } { } ifelse }"},
      {" \t\r\n\f{ 1 } 2 ( junk", "int:1", "{ 1 }"},
      // The end of the text closes every procedure; a last lone byte is not read.
      {"{ 1 2 add", "int:1 int:2 op:add", "{ 1 2 add }"},
      {"{ 1 2", "int:1", "{ 1 }"},
      {"{ { 1 ", "{int:1}", "{ { 1 } }"},
      {"{ 7}", "int:7", "{ 7 }"},
      // Integer literals keep their low 32 bits; malformed numbers read as 0.
      {"{ 2147483648 }", "int:-2147483648", "{ -2147483648 }"},
      {"{ 4294967297 }", "int:1", "{ 1 }"},
      {"{ -2147483648 }", "int:-2147483648", "{ -2147483648 }"},
      {"{ 5-3 }", "int:0", "{ 0 }"},
      {"{ 1e3 -2.5 }", "real:1000 real:-2.5", "{ 1000.00000 -2.50000 }"},
      {"{ 2add }", "int:2 op:add", "{ 2 add }"},
      // A number starts with a digit or "-" and a digit.
      {"{ +1 .5 -.5 - }", "op:+1 op:.5 op:-.5 op:-", "{ +1 .5 -.5 - }"},
      {"{ ADD foo }", "op:ADD op:foo", "{ ADD foo }"},
  };
  for (const row& r : rows) {
    auto program = NewPSParser(r.text).Parse();
    ASSERT_TRUE(program.ok()) << r.text << ": " << program.error().Text();
    EXPECT_EQ(Describe((*program)->Elements()), r.elements) << r.text;
    EXPECT_EQ((*program)->String(), r.written) << r.text;
  }
}

// Text that ends before a program has been opened is an end-of-file error, and so is a lone "{" as
// the last byte, although an unclosed program with more text after the brace is accepted. Any
// other first character after white space means it is not a program. Inside one, characters such
// as "%", "[", "/" and ")" cannot begin an element, so comments and arrays are errors.
TEST(PSParser, FailuresTable) {
  struct row {
    std::string_view text;
    const common::ErrorId& err;
  } rows[] = {
      {"", core::errEOF},
      {"   ", core::errEOF},
      {"{", core::errEOF},
      {"  {", core::errEOF},
      {"xy", errNotAProgram},
      {"1 {", errNotAProgram},
      {"{ 1 % note }", errEmptyOperand},
      {"{ [1] }", errEmptyOperand},
      {"{ 1 /x }", errEmptyOperand},
      {"{ { 1 ) } }", errEmptyOperand},
  };
  for (const row& r : rows) {
    auto program = NewPSParser(r.text).Parse();
    ASSERT_FALSE(program.ok()) << r.text;
    EXPECT_TRUE(common::Is(program.error(), r.err)) << r.text << ": " << program.error().Text();
    // The text must match exactly, so the parser may not add a position or other context to these
    // errors.
    EXPECT_EQ(program.error().Text(), r.err.text);
  }
}

TEST(PSParser, NestingLimit) {
  const int limit = common::limits::kMaxPsNesting;
  // The outermost brace counts as a level too. The unclosed variant shows that the limit is
  // enforced as braces open, without waiting for the closing ones.
  auto nested = [](int levels, bool closed) {
    std::string text(static_cast<std::size_t>(levels), '{');
    text += " 1 ";
    if (closed) text += std::string(static_cast<std::size_t>(levels), '}');
    return text;
  };
  for (bool closed : {true, false}) {
    auto deepest = NewPSParser(nested(limit, closed)).Parse();
    ASSERT_TRUE(deepest.ok()) << deepest.error().Text();
    auto deeper = NewPSParser(nested(limit + 1, closed)).Parse();
    ASSERT_FALSE(deeper.ok());
    EXPECT_TRUE(common::Is(deeper.error(), errStackOverflow));
  }
  // A long flat program is fine.
  std::string flat = "{";
  for (int i = 0; i < 5000; ++i) flat += " { 1 } pop";
  flat += " }";
  auto program = NewPSParser(flat).Parse();
  ASSERT_TRUE(program.ok());
  // Elements counts the top level only: 5000 procedures and 5000 pops. TotalElements also goes
  // into the procedures and adds the 5000 ones inside them.
  EXPECT_EQ((*program)->Elements().size(), 10000u);
  EXPECT_EQ((*program)->TotalElements(), 15000u);
}

// Callers must compare against the error of this namespace: common::Is tells the two type check
// errors apart although their texts are equal, so a match on the text alone would confuse them.
TEST(PSParser, ErrorsAreTheCalculatorsOwn) {
  // Same texts as the object layer's values, other identities.
  auto program = NewPSParser("{ true 1 add }").Parse();
  ASSERT_TRUE(program.ok());
  PSStack stack;
  auto status = (*program)->Exec(stack);
  ASSERT_FALSE(status.ok());
  EXPECT_TRUE(common::Is(status.error(), errTypeCheck));
  EXPECT_FALSE(common::Is(status.error(), core::errTypeCheck));
  EXPECT_EQ(status.error().Text(), core::errTypeCheck.text);
}

// Programs are put together with Append here, without the parser, so the text forms are tested on
// their own. 1e20 checks that a large real is written out in full rather than with an exponent.
TEST(PSObject, TextForms) {
  PSProgram inner;
  inner.Append(MakeInteger(2));
  PSProgram program;
  program.Append(MakeReal(-0.5));
  program.Append(MakeBool(false));
  program.Append(PSObject(inner));
  program.Append(MakeOperand("if"));
  EXPECT_EQ(program.String(), "{ -0.50000 false { 2 } if }");
  EXPECT_EQ(program.Duplicate().String(), program.String());
  EXPECT_EQ(PSObject(NewPSProgram()).String(), "{ }");
  EXPECT_EQ(MakeReal(1e20).String(), "100000000000000000000.00000");
  EXPECT_EQ(MakeInteger(-2147483647 - 1).String(), "-2147483648");

  // Programs built by hand may nest deeper than the reader allows.
  PSProgram deep;
  // Wraps the program so far as the only element of a new one, 2000 times. The moved-from variable
  // is given its new value before it is used again.
  for (int i = 0; i < 2000; ++i) {
    PSProgram outer;
    outer.Append(PSObject(std::move(deep)));
    deep = std::move(outer);
  }
  std::string text = deep.String();
  // The innermost program is "{ }", 3 characters, and each level around it adds "{ " and " }", 4
  // more. Each level also adds one element, hence the total of 2000.
  EXPECT_EQ(text.size(), 3u + 4 * 2000);
  EXPECT_EQ(deep.TotalElements(), 2000u);
}

TEST(PSStack, LimitAndPops) {
  PSStack stack;
  EXPECT_EQ(stack.String(), "[ ]");
  // The limit is 101 entries, the same number that an evaluation accepts as inputs. The refused
  // push must leave those already there in place.
  for (std::size_t i = 0; i < 101; ++i) ASSERT_TRUE(stack.Push(MakeInteger(static_cast<std::int32_t>(i))).ok()) << i;
  auto refused = stack.Push(MakeInteger(0));
  ASSERT_FALSE(refused.ok());
  EXPECT_TRUE(common::Is(refused.error(), errStackOverflow));
  EXPECT_EQ(stack.Size(), 101u);
  stack.Empty();

  auto empty = stack.Pop();
  ASSERT_FALSE(empty.ok());
  EXPECT_TRUE(common::Is(empty.error(), errStackUnderflow));

  // One value of each kind, written bottom first. The two pops that follow remove the procedure
  // and the boolean, so PopInteger meets 0.5.
  ASSERT_TRUE(stack.Push(MakeInteger(1)).ok());
  ASSERT_TRUE(stack.Push(MakeReal(0.5)).ok());
  ASSERT_TRUE(stack.Push(MakeBool(true)).ok());
  ASSERT_TRUE(stack.Push(PSObject(*NewPSParser("{ 2 }").Parse())).ok());
  EXPECT_EQ(stack.String(), "[ 1 0.50000 true { 2 } ]");
  (void)stack.Pop();
  (void)stack.Pop();
  // A wrong kind fails and is gone.
  auto notInteger = stack.PopInteger();
  ASSERT_FALSE(notInteger.ok());
  EXPECT_TRUE(common::Is(notInteger.error(), errTypeCheck));
  EXPECT_EQ(stack.Size(), 1u);
  // Unlike PopInteger, this accepts both number kinds, so the remaining integer 1 comes back as
  // 1.0.
  auto one = stack.PopNumberAsFloat64();
  ASSERT_TRUE(one.ok());
  EXPECT_EQ(*one, 1.0);
  EXPECT_EQ(stack.Size(), 0u);
}

}  // namespace
}  // namespace paglex::ps
