// Rectangles from and to PDF arrays.
#include <gtest/gtest.h>

#include "paglex/core/arena.h"
#include "paglex/core/errors.h"
#include "paglex/core/object.h"
#include "paglex/model/rectangle.h"

namespace paglex::model {
namespace {

// The corners stay in the order given, even though the second lies left of and below the first.
// Integers and floats may be mixed.
TEST(PdfRectangle, FromArrayKeepsCornersAsWritten) {
  core::PdfArena arena;
  core::PdfObject* elems[] = {arena.MakeInteger(10), arena.MakeFloat(20.5), arena.MakeInteger(-5), arena.MakeFloat(2)};
  auto r = NewPdfRectangle(elems);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(*r, (PdfRectangle{10, 20.5, -5, 2}));
  // Sizes are absolute differences, so swapped corners do not make them negative: -5 - 10 gives
  // 15, and 2 - 20.5 gives 18.5.
  EXPECT_EQ(r->Width(), 15);
  EXPECT_EQ(r->Height(), 18.5);

  core::PdfObjectArray* arr = r->ToPdfObject(arena);
  ASSERT_EQ(arr->Len(), 4u);
  // Writing and reading back has to keep the unsorted corners too.
  auto back = NewPdfRectangle(arr->Elements());
  ASSERT_TRUE(back.ok());
  EXPECT_EQ(*back, *r);
}

// A wrong length and a wrong element type give different errors, and callers can tell them apart
// with common::Is.
TEST(PdfRectangle, BadArrays) {
  core::PdfArena arena;
  core::PdfObject* three[] = {arena.MakeInteger(1), arena.MakeInteger(2), arena.MakeInteger(3)};
  auto r = NewPdfRectangle(three);
  ASSERT_FALSE(r.ok());
  EXPECT_TRUE(common::Is(r.error(), errRectangleLength));
  EXPECT_EQ(r.error().Text(), "invalid rectangle array, len != 4");

  core::PdfObject* named[] = {arena.MakeInteger(1), arena.MakeName("x"), arena.MakeInteger(3), arena.MakeInteger(4)};
  r = NewPdfRectangle(named);
  ASSERT_FALSE(r.ok());
  EXPECT_TRUE(common::Is(r.error(), core::errNotANumber));
  // A reference is not followed.
  core::PdfObject* ref[] = {arena.MakeInteger(1), arena.MakeReference({nullptr, 1, 0}), arena.MakeInteger(3),
                            arena.MakeInteger(4)};
  r = NewPdfRectangle(ref);
  ASSERT_FALSE(r.ok());
  EXPECT_TRUE(common::Is(r.error(), core::errNotANumber));
}

}  // namespace
}  // namespace paglex::model
