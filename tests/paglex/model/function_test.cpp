/*
 * Builds PDF functions of types 0, 2, 3 and 4 from dictionary text, reads them through the common
 * factory or a type's own reader, and checks either the error text or the numbers they compute.
 * ModelObjects makes the objects and keeps the numbered ones that references lead to, so a test
 * defines those before reading. Reading and evaluating are checked apart, because some bad tables
 * are accepted by the reader and fail only when the function runs. The last tests make sure that
 * cyclic or heavily shared parts end in an error.
 */
#include "paglex/model/function.h"

#include <cmath>

#include <gtest/gtest.h>

#include "model_objects.h"
#include "paglex/core/object.h"

namespace paglex::model {
namespace {

using testing::ModelObjects;

// Success gives "ok", so a table can hold good and bad rows with one expected string each.
std::string errorText(const common::Result<PdfFunctionPtr>& r) { return r.ok() ? "ok" : r.error().Text(); }

// A failed evaluation is reported but does not stop the test. The outputs gathered so far are
// still returned and then usually fail the caller's comparison too.
std::vector<double> eval(PdfFunction& fn, std::vector<double> in) {
  std::vector<double> out;
  auto st = fn.Evaluate(in, out);
  EXPECT_TRUE(st.ok()) << (st.ok() ? "" : st.error().Text());
  return out;
}

// Drops the outputs and returns only the outcome, for cases that are meant to fail.
std::string evalError(PdfFunction& fn, std::vector<double> in) {
  std::vector<double> out;
  auto st = fn.Evaluate(in, out);
  return st.ok() ? "ok" : st.error().Text();
}

TEST(FunctionFactory, ErrorsAndKinds) {
  ModelObjects o;
  const std::string t0 = "<< /FunctionType 0 /Domain [0 1] /Range [0 1] /Size [2] /BitsPerSample 8 >>";
  EXPECT_NE(dynamic_cast<PdfFunctionType0*>(newPdfFunctionFromObject(o.Stream(t0, "\x00\xFF")).value().get()), nullptr);
  EXPECT_NE(dynamic_cast<PdfFunctionType4*>(
                newPdfFunctionFromObject(o.Stream("<< /FunctionType 4 /Domain [0 1] >>", "{ 2 mul }")).value().get()),
            nullptr);
  // The kind of object must suit the type: type 2 in a stream is refused here, and type 0 in a
  // plain dictionary gets the same error on the next check.
  EXPECT_EQ(errorText(newPdfFunctionFromObject(o.Stream("<< /FunctionType 2 /Domain [0 1] /N 1 >>", ""))),
            "invalid function type");
  EXPECT_EQ(errorText(newPdfFunctionFromObject(o.Obj("<< /FunctionType 0 >>"))), "invalid function type");
  // The type has to be a direct integer. The real 2.0 is refused, and so is the reference to an
  // integer 2 below, although the function as a whole may be given by reference.
  EXPECT_EQ(errorText(newPdfFunctionFromObject(o.Obj("<< /FunctionType 2.0 /Domain [0 1] /N 1 >>"))),
            "invalid parameter or missing");
  o.Define(9, "2");
  EXPECT_EQ(errorText(newPdfFunctionFromObject(o.Obj("<< /FunctionType 9 0 R /Domain [0 1] /N 1 >>"))),
            "invalid parameter or missing");
  EXPECT_EQ(errorText(newPdfFunctionFromObject(o.Obj("[1 2]"))), "type error");
  o.Define(5, "<< /FunctionType 2 /Domain [0 1] /N 1 >>");
  auto byRef = newPdfFunctionFromObject(o.Obj("5 0 R"));
  ASSERT_TRUE(byRef.ok());
  // A function read through a reference keeps the indirect object it came from. The cast relies on
  // the dictionary saying type 2.
  EXPECT_NE(static_cast<PdfFunctionType2*>(byRef->get())->container, nullptr);
}

TEST(FunctionType0, ReaderErrors) {
  ModelObjects o;
  struct Row {
    std::string dict, want;
  };
  // Size needs one positive entry per input, so [2 2] fails with a single Domain pair. An integer
  // Order of 2 is refused while the real 2.0 passes.
  const Row rows[] = {
      {"/Domain [0 1] /Range [0 1 0 1 0 1] /Size [16] /BitsPerSample 8", "ok"},
      {"/Domain [0 1] /Range [0 1] /Size [16] /BitsPerSample 3", "range check"},
      {"/Domain [0 1] /Range [0 1] /Size [2 2] /BitsPerSample 8", "range check"},
      {"/Domain [0 1] /Range [0 1] /Size [0] /BitsPerSample 8", "range check"},
      {"/Domain [0 1] /Range [0 1] /Size [-3] /BitsPerSample 8", "range check"},
      {"/Domain [0 1] /Range [0 1] /Size [2] /BitsPerSample 8 /Order 2", "range check"},
      {"/Domain [0 1] /Range [0 1] /Size [2] /BitsPerSample 8 /Order 2.0", "ok"},
      {"/Domain [0 1] /Size [2] /BitsPerSample 8", "required attribute missing or invalid"},
      {"/Domain [0 1 0] /Range [0 1] /Size [2] /BitsPerSample 8", "invalid domain range"},
      {"/Domain [0 1] /Range [0 1 0] /Size [2] /BitsPerSample 8", "invalid range"},
      {"/Domain [0 1] /Range [0 1] /BitsPerSample 8", "required attribute missing or invalid"},
  };
  for (const Row& row : rows) {
    // 48 bytes are exactly what the first row needs: 16 samples of 3 outputs at 8 bits each.
    auto fn = newPdfFunctionType0FromStream(o.Stream("<< /FunctionType 0 " + row.dict + " >>", std::string(48, 'x')));
    EXPECT_EQ(fn.ok() ? "ok" : fn.error().Text(), row.want) << row.dict;
  }
  // Reading succeeds without a single sample byte, so the amount of data is not checked here. The
  // counts come from the pairs in Domain and Range, and Order is 1 when not given.
  auto fn = newPdfFunctionType0FromStream(
      o.Stream("<< /Domain [0 1] /Range [0 1 0 1 0 1] /Size [16] /BitsPerSample 8 >>", ""));
  ASSERT_TRUE(fn.ok());
  EXPECT_EQ((*fn)->NumInputs, 1);
  EXPECT_EQ((*fn)->NumOutputs, 3);
  EXPECT_EQ((*fn)->Order, 1);
}

TEST(FunctionType0, NearestSampleEvaluation) {
  ModelObjects o;
  // The length is given explicitly because the first sample is a zero byte, at which a plain
  // literal would end.
  auto fn = newPdfFunctionType0FromStream(
                o.Stream("<< /Domain [0 1] /Range [0 1] /Size [2] /BitsPerSample 8 >>", std::string("\x00\xFF", 2)))
                .value();
  // Two samples lie at 0 and 1. The input 0.4 rounds to the first and 0.5 to the second, 7 is
  // clipped to 1, and a NaN input lands on the first sample.
  const std::pair<double, double> rows[] = {{0, 0}, {1, 1}, {0.4, 0}, {0.5, 1}, {7, 1}, {NAN, 0}};
  for (auto [in, want] : rows) EXPECT_EQ(eval(*fn, {in}), std::vector<double>{want}) << in;
  EXPECT_EQ(evalError(*fn, {0, 1}), "range check error");

  // Two inputs, the first varying fastest: indices 1 and 2 read position 5.
  auto grid = newPdfFunctionType0FromStream(
                  o.Stream("<< /Domain [0 1 0 2] /Range [0 255] /Size [2 3] /BitsPerSample 8 >>",
                           std::string("\x00\x01\x02\x03\x04\x05", 6)))
                  .value();
  // Position 1 + 2 * 2 = 5 holds the byte 5, and decoding 0 to 255 onto Range [0 255] leaves it at
  // 5.
  EXPECT_EQ(eval(*grid, {1, 2}), std::vector<double>{5});

  // Too few samples: the missing outputs are left out.
  auto shortData = newPdfFunctionType0FromStream(
                       o.Stream("<< /Domain [0 1] /Range [0 1 0 1] /Size [1] /BitsPerSample 8 >>", "\xFF"))
                       .value();
  // The only byte serves the first output as 255 / 255 = 1. Nothing is left for the second, and
  // the result is one number shorter, not padded with a zero.
  EXPECT_EQ(eval(*shortData, {0}), std::vector<double>{1});

  // Huge sizes against little data: positions overflow nothing and find no sample.
  auto huge = newPdfFunctionType0FromStream(
                  o.Stream("<< /Domain [0 1 0 1 0 1] /Range [0 1] /Size [2147483647 2147483647 2147483647] "
                           "/BitsPerSample 32 >>",
                           "abcd"))
                  .value();
  // The product of the three sizes is close to 2^93, far beyond 64 bits. Evaluation must still
  // succeed, with an empty result.
  EXPECT_TRUE(eval(*huge, {1, 1, 1}).empty());

  // 32-bit samples decode through 2^32 - 1 as a real.
  auto wide = newPdfFunctionType0FromStream(
                  o.Stream("<< /Domain [0 1] /Range [0 1] /Size [1] /BitsPerSample 32 >>", "\xFF\xFF\xFF\xFF"))
                  .value();
  // The sample is 4294967295 and is divided by the same number. That divisor does not fit a signed
  // 32-bit integer.
  EXPECT_EQ(eval(*wide, {0}), std::vector<double>{1});
}

TEST(FunctionType0, ShortTablesFailWhenEvaluated) {
  ModelObjects o;
  // Encode needs two numbers per input and Decode two per output, so one number is short in the
  // first row and two in the second. The third has no inputs at all.
  const std::string rows[] = {
      "/Domain [0 1] /Range [0 1] /Size [2] /BitsPerSample 8 /Encode [0]",
      "/Domain [0 1] /Range [0 1 0 1] /Size [2] /BitsPerSample 8 /Decode [0 1]",
      "/Domain [] /Range [0 1] /Size [] /BitsPerSample 8",
  };
  for (const std::string& dict : rows) {
    auto fn = newPdfFunctionType0FromStream(o.Stream("<< " + dict + " >>", "\x00\xFF\x00\xFF")).value();
    // Passes as many inputs as the function asks for, none in the last row, so that the error
    // cannot come from a wrong number of inputs.
    std::vector<double> in(fn->NumInputs, 0.5);
    EXPECT_EQ(evalError(*fn, in), "range check error") << dict;
  }
}

TEST(FunctionType2, ReaderAndEvaluation) {
  ModelObjects o;
  auto make = [&](const std::string& d) { return newPdfFunctionType2FromPdfObject(o.Obj("<< " + d + " >>")); };
  struct ErrRow {
    std::string dict, want;
  };
  // In the first row three C0 numbers meet the single number that stands in for a missing C1. N
  // has no default, so leaving it out is an error.
  const ErrRow errs[] = {
      {"/Domain [0 1] /C0 [0 0 0] /N 1", "range check error"},
      {"/Domain [0 1]", "not a number"},
      {"/Domain [0] /N 1", "invalid domain range"},
      {"/N 1", "required attribute missing or invalid"},
      {"/Domain [0 1] /Range [0] /N 1", "invalid range"},
  };
  for (const ErrRow& row : errs) {
    auto fn = make(row.dict);
    EXPECT_EQ(fn.ok() ? "ok" : fn.error().Text(), row.want) << row.dict;
  }
  EXPECT_EQ(newPdfFunctionType2FromPdfObject(o.Obj("[1]")).error().Text(), "type check error");

  auto square = make("/Domain [0 1] /C0 [0] /C1 [1] /N 2").value();
  EXPECT_EQ(eval(*square, {0.5}), std::vector<double>{0.25});
  // The input is not clipped to Domain: 2 squared gives 4, although Domain ends at 1.
  EXPECT_EQ(eval(*square, {2}), std::vector<double>{4});
  auto identity = make("/Domain [0 1] /N 1").value();
  EXPECT_EQ(identity->N, 1.0);
  // Without C0 and C1 the output runs from 0 to 1, so an exponent of 1 returns the input.
  EXPECT_EQ(eval(*identity, {0.3}), std::vector<double>{0.3});
  EXPECT_EQ(evalError(*identity, {0.3, 0.4}), "range check");
  auto inverse = make("/Domain [0 1] /C0 [1 1 1] /C1 [0 0 0] /N 1").value();
  // Each output is 1 + 0.25 * (0 - 1) = 0.75, and there are as many outputs as C0 has numbers.
  EXPECT_EQ(eval(*inverse, {0.25}), (std::vector<double>{0.75, 0.75, 0.75}));
}

TEST(FunctionType3, StitchingEvaluates) {
  ModelObjects o;
  // The first part returns x and the second 1 - x, so the result shows which part was used and
  // what input it got.
  const std::string parts = "/Functions [<< /FunctionType 2 /Domain [0 1] /N 1 >> "
                            "<< /FunctionType 2 /Domain [0 1] /C0 [1] /C1 [0] /N 1 >>]";
  auto fn = newPdfFunctionFromObject(o.Obj("<< /FunctionType 3 /Domain [0 1] /Bounds [0.5] /Encode [0 1 0 1] " +
                                           parts + " >>"))
                .value();
  // A bound belongs to the part on its right: 0.5 goes to the second part as 0 and gives 1. The
  // input 0.25 is stretched to 0.5 by Encode. Inputs outside Domain are clipped, so 2 becomes 1
  // and gives 0, and -1 becomes 0 and gives 0.
  const std::pair<double, double> rows[] = {{0.25, 0.5}, {0.5, 1}, {0.75, 0.5}, {2, 0}, {-1, 0}};
  for (auto [in, want] : rows) EXPECT_EQ(eval(*fn, {in}), std::vector<double>{want}) << in;
  EXPECT_EQ(evalError(*fn, {0.1, 0.2}), "range check");

  // Nested: a stitching function as a part, outputs clipped to Range.
  auto nested = newPdfFunctionFromObject(
                    o.Obj("<< /FunctionType 3 /Domain [0 2] /Range [0 0.8] /Bounds [1] /Encode [0 1 0 1] "
                          "/Functions [<< /FunctionType 2 /Domain [0 1] /N 1 >> << /FunctionType 3 /Domain [0 1] "
                          "/Bounds [0.5] /Encode [0 1 0 1] " +
                          parts + " >>] >>"))
                    .value();
  EXPECT_EQ(eval(*nested, {0.5}), std::vector<double>{0.5});
  // 1.25 lies in the second part and reaches the inner function as 0.25. That one's first part
  // receives 0.5 and returns it.
  EXPECT_EQ(eval(*nested, {1.25}), std::vector<double>{0.5});
  EXPECT_EQ(eval(*nested, {1.5}), std::vector<double>{0.8});  // 1, clipped

  struct ErrRow {
    std::string dict, want;
  };
  // For two parts there must be one bound and four Encode numbers, and only one input is allowed.
  // Each row breaks one of these rules.
  const ErrRow errs[] = {
      {"/Domain [0 1 0 1] /Bounds [0.5] /Encode [0 1 0 1] " + parts, "invalid domain range"},
      {"/Domain [0 1] /Bounds [0.5 0.7] /Encode [0 1 0 1] " + parts, "range check"},
      {"/Domain [0 1] /Bounds [0.5] " + parts, "required attribute missing or invalid"},
      {"/Domain [0 1] /Bounds [0.5] /Encode [0 1] " + parts, "range check"},
  };
  for (const ErrRow& row : errs) {
    auto r = newPdfFunctionFromObject(o.Obj("<< /FunctionType 3 " + row.dict + " >>"));
    EXPECT_EQ(errorText(r), row.want) << row.dict;
  }
}

TEST(FunctionType3, SelfReferenceEndsInNestingError) {
  ModelObjects o;
  // With a single part, empty Bounds and one Encode pair are correct, so the reference to itself
  // is the only thing that can stop the reading.
  o.Define(7, "<< /FunctionType 3 /Domain [0 1] /Bounds [] /Encode [0 1] /Functions [7 0 R] >>");
  EXPECT_EQ(errorText(newPdfFunctionFromObject(o.Obj("7 0 R"))), "function nesting too deep");
}

TEST(FunctionType4, CalculatorEvaluation) {
  ModelObjects o;
  auto make = [&](const std::string& program) {
    return newPdfFunctionFromObject(o.Stream("<< /FunctionType 4 /Domain [0 1] /Range [0 1] >>", program));
  };
  auto doubler = make("{ 2 mul }").value();
  EXPECT_EQ(eval(*doubler, {0.25}), std::vector<double>{0.5});
  // Range ends at 1, yet the program's 1.5 comes back as it is.
  EXPECT_EQ(eval(*doubler, {0.75}), std::vector<double>{1.5});  // not clipped
  auto two = make("{ dup 1 exch sub }").value();
  // The stack goes from x to x x, x x 1, x 1 x and then x and 1 - x. Both numbers are returned,
  // though Range describes a single output.
  EXPECT_EQ(eval(*two, {0.25}), (std::vector<double>{0.25, 0.75}));
  auto boolean = make("{ 0.5 gt }").value();
  // The program leaves a boolean on the stack, which is not accepted as an output number.
  EXPECT_EQ(evalError(*boolean, {0.75}), "type check error");
  // A failed run leaves nothing behind for the next one.
  auto failing = make("{ dup 0.5 gt { pop 1 0 div } if }").value();
  EXPECT_NE(evalError(*failing, {0.75}), "ok");
  // With 0.25 the branch is not taken and the input is the only value left. Operands remaining
  // from the failed run would show up here as extra outputs.
  EXPECT_EQ(eval(*failing, {0.25}), std::vector<double>{0.25});

  EXPECT_EQ(errorText(newPdfFunctionFromObject(o.Stream("<< /FunctionType 4 /Domain [0 1 0] >>", "{ }"))),
            "invalid domain range");
  EXPECT_EQ(errorText(newPdfFunctionFromObject(
                o.Stream("<< /FunctionType 4 /Domain [0 1] /Range [0 1 0] >>", "{ }"))),
            "invalid range");
}

}  // namespace
}  // namespace paglex::model

namespace paglex::model {
namespace {

// Ten levels of stitching functions, each naming the next ten times: no
// cycle, but 10^10 reads without a budget.
TEST(FunctionType3, SharedPartsAreBudgeted) {
  testing::ModelObjects o;
  o.Define(20, "<< /FunctionType 2 /Domain [0 1] /N 1 >>");
  // Built from the bottom up: 19 names the leaf 20 ten times, 18 names 19 ten times, and so on up
  // to 10.
  for (int level = 19; level >= 10; --level) {
    std::string parts, bounds, encode;
    for (int i = 0; i < 10; ++i) {
      parts += std::to_string(level + 1) + " 0 R ";
      // Ten parts need nine bounds, 0.1 to 0.9, but ten Encode pairs. Each level is thus valid by
      // itself, and only the amount of reading can make it fail.
      if (i > 0) bounds += std::to_string(i / 10.0) + " ";
      encode += "0 1 ";
    }
    o.Define(level, "<< /FunctionType 3 /Domain [0 1] /Functions [" + parts + "] /Bounds [" + bounds +
                        "] /Encode [" + encode + "] >>");
  }
  auto fn = newPdfFunctionFromObject(o.Obj("10 0 R"));
  // A spent budget gives the same error as nesting that is too deep. Object 18, by contrast, takes
  // 1 + 10 + 100 reads, which must fit.
  EXPECT_EQ(fn.ok() ? "ok" : fn.error().Text(), "function nesting too deep");
  // A fresh read has its own budget.
  EXPECT_TRUE(newPdfFunctionFromObject(o.Obj("18 0 R")).ok());
}

}  // namespace
}  // namespace paglex::model
