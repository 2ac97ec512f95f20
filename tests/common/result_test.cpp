/*
 * Checks that TRY hands on a value or leaves the calling function with the error, and that an
 * error keeps its identity when wrapped. The small functions at the top exist to give TRY a chain
 * of calls that can fail at either step.
 */
#include "common/result.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using common::Error;
using common::ErrorId;
using common::Result;
using common::Status;

// Is compares against this object, not against its text.
const ErrorId errSample{"sample error"};

Result<int> Half(int v) {
  if (v % 2 != 0) return Error("odd");
  return v / 2;
}

Result<int> Quarter(int v) {
  int h = TRY(Half(v));
  return TRY(Half(h));
}

Status Check(bool good) {
  if (!good) return errSample;
  return common::Ok();
}

Status CheckTwice(bool a, bool b) {
  TRY(Check(a));
  TRY(Check(b));
  return common::Ok();
}

Result<std::unique_ptr<int>> MoveOnly() { return std::make_unique<int>(7); }
Result<int> UseMoveOnly() {
  // A unique_ptr cannot be copied, so this compiles only if TRY moves the value out.
  auto p = TRY(MoveOnly());
  return *p;
}

TEST(Result, TryUnwrapsOrReturnsTheError) {
  EXPECT_EQ(*Quarter(8), 2);
  // Half(6) gives 3, then Half(3) fails, so the error comes from the second TRY.
  auto r = Quarter(6);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().Text(), "odd");
  EXPECT_TRUE(CheckTwice(true, true).ok());
  EXPECT_FALSE(CheckTwice(true, false).ok());
  EXPECT_EQ(*UseMoveOnly(), 7);
}

TEST(Error, IsFollowsWrappedCauses) {
  Error base(errSample);
  EXPECT_EQ(base.Text(), "sample error");
  Error wrapped = Error::Prefix(base, "reading stream");
  EXPECT_EQ(wrapped.Text(), "reading stream: sample error");
  EXPECT_TRUE(common::Is(wrapped, errSample));
  EXPECT_FALSE(common::Is(Error("sample error"), errSample));  // same text, other identity
}

}  // namespace
