// Resolution, tracing and typed access.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "paglex/core/access.h"
#include "paglex/core/arena.h"
#include "paglex/core/errors.h"
#include "test_resolver.h"

namespace paglex::core {
namespace {

using testing::MapResolver;

// io(1) holds io(2) ... holds io(n) holds the integer 42.
PdfObject* nestIndirect(PdfArena& arena, int n) {
  // Wraps from the inside out, so object 1 is the outermost. With n = 0 the integer itself comes
  // back. The ids have no resolver because nothing here needs a lookup.
  PdfObject* obj = arena.MakeInteger(42);
  for (int i = n; i >= 1; --i) obj = arena.MakeIndirectObject({nullptr, i, 0}, obj);
  return obj;
}

TEST(TraceToDirectObject, UnwrapsAtMostTenIndirectObjects) {
  PdfArena arena;
  auto* ten = As<PdfObjectInteger>(TraceToDirectObject(nestIndirect(arena, 10)));
  ASSERT_NE(ten, nullptr);
  EXPECT_EQ(ten->Value(), 42);
  // One level past the bound gives null, not the object reached so far, so a caller must treat
  // null as "no value" even for a non-null argument.
  EXPECT_EQ(TraceToDirectObject(nestIndirect(arena, 11)), nullptr);
  EXPECT_EQ(TraceToDirectObject(nullptr), nullptr);
  PdfObject* direct = arena.MakeName("N");
  // A direct object comes back as the same pointer, not as a copy.
  EXPECT_EQ(TraceToDirectObject(direct), direct);
}

TEST(TraceToDirectObject, ReferencesAreFollowed) {
  PdfArena arena;
  MapResolver resolver;
  auto* target = arena.MakeInteger(4);
  resolver.objects[5] = arena.MakeIndirectObject({&resolver, 5, 0}, target);
  // 6 holds a reference to 5: it leads to another indirect object.
  resolver.objects[6] = arena.MakeIndirectObject({&resolver, 6, 0}, arena.MakeReference({&resolver, 5, 0}));
  // 7 holds a reference to a missing object: the reference itself comes back.
  auto* dangling = arena.MakeReference({&resolver, 99, 0});
  resolver.objects[7] = arena.MakeIndirectObject({&resolver, 7, 0}, dangling);

  EXPECT_EQ(TraceToDirectObject(arena.MakeReference({&resolver, 5, 0})), target);
  // The path is reference 6, object 6, reference 5, object 5, integer 4.
  EXPECT_EQ(TraceToDirectObject(arena.MakeReference({&resolver, 6, 0})), target);
  // Unlike a reference to a missing object passed in directly, one found inside an indirect object
  // is returned as it stands, so the result may still be a Reference.
  EXPECT_EQ(TraceToDirectObject(arena.MakeReference({&resolver, 7, 0})), dangling);
  EXPECT_EQ(TraceToDirectObject(arena.MakeReference({&resolver, 8, 0})), MakeNull());
  // A reference without a resolver counts as missing and gives the null object. Comparing pointers
  // works because MakeNull() returns one shared object.
  EXPECT_EQ(TraceToDirectObject(arena.MakeReference({nullptr, 5, 0})), MakeNull());
  EXPECT_TRUE(IsNullObject(arena.MakeReference({&resolver, 8, 0})));
  // An absent pointer and the PDF null object are different things: only the second is a null
  // object.
  EXPECT_FALSE(IsNullObject(nullptr));
  // 10 and 11 hold references to each other: the cycle ends at the
  // unwrapping bound.
  resolver.objects[10] = arena.MakeIndirectObject({&resolver, 10, 0}, arena.MakeReference({&resolver, 11, 0}));
  resolver.objects[11] = arena.MakeIndirectObject({&resolver, 11, 0}, arena.MakeReference({&resolver, 10, 0}));
  EXPECT_EQ(TraceToDirectObject(arena.MakeReference({&resolver, 10, 0})), nullptr);
  // Tracing this cycle gives a null pointer, which again is not the null object.
  EXPECT_FALSE(IsNullObject(resolver.objects[11]));
}

TEST(TypedAccess, GettersTraceAndCheckKinds) {
  PdfArena arena;
  MapResolver resolver;
  // 0x1'0000'0005 is 4294967301, which does not fit an int.
  resolver.objects[1] = arena.MakeIndirectObject({&resolver, 1, 0}, arena.MakeInteger(0x1'0000'0005));
  resolver.objects[2] = arena.MakeStreamObject({&resolver, 2, 0}, nullptr, "x");
  PdfObject* ref1 = arena.MakeReference({&resolver, 1, 0});
  PdfObject* ref2 = arena.MakeReference({&resolver, 2, 0});

  // Large values are cut, not rejected: 4294967301 becomes 5. Code that needs the full value must
  // take it from the object given by GetInt().
  EXPECT_EQ(GetIntVal(ref1), 5);  // low 32 bits
  EXPECT_NE(GetInt(ref1), nullptr);
  EXPECT_EQ(GetDict(ref1), nullptr);
  EXPECT_EQ(GetBoolVal(arena.MakeBool(true)), true);
  // There is no conversion between kinds: the integer 1 is not true, and a string is not a name.
  EXPECT_FALSE(GetBoolVal(arena.MakeInteger(1)).has_value());
  EXPECT_EQ(GetNameVal(arena.MakeName("Page")), "Page");
  EXPECT_FALSE(GetNameVal(arena.MakeString("Page")).has_value());
  // The value is the string's bytes themselves; the hex form affects only how they are written.
  EXPECT_EQ(GetStringVal(arena.MakeHexString("ab")), "ab");
  EXPECT_EQ(GetStringBytes(arena.MakeString("xy")), "xy");
  EXPECT_NE(GetIndirect(ref1), nullptr);
  // Tracing stops early for this getter, at the indirect object itself. A stream object has an id
  // too, but is a kind of its own and does not count as one.
  EXPECT_EQ(GetIndirect(ref2), nullptr);
  EXPECT_NE(GetStream(ref2), nullptr);
  EXPECT_EQ(GetStream(ref1), nullptr);
  EXPECT_EQ(GetArray(nullptr), nullptr);
}

TEST(NumberConversions, Table) {
  PdfArena arena;
  struct row {
    PdfObject* obj;
    bool ok;
    double asFloat;
    std::int64_t asInt;
  } rows[] = {
      {arena.MakeInteger(7), true, 7.0, 7},
      {arena.MakeFloat(3.9), true, 3.9, 3},
      {arena.MakeFloat(-3.9), true, -3.9, -3},
      {arena.MakeFloat(1e300), true, 1e300, std::numeric_limits<std::int64_t>::max()},
      {arena.MakeFloat(-1e300), true, -1e300, std::numeric_limits<std::int64_t>::min()},
      {arena.MakeName("A"), false, 0, 0},
      {arena.MakeReference({nullptr, 1, 0}), false, 0, 0},
      {nullptr, false, 0, 0},
  };
  for (const row& r : rows) {
    auto f = GetNumberAsFloat(r.obj);
    auto i = GetNumberAsInt64(r.obj);
    // Checked with ASSERT because the results are dereferenced below, which is valid only on
    // success.
    ASSERT_EQ(f.ok(), r.ok);
    ASSERT_EQ(i.ok(), r.ok);
    if (r.ok) {
      EXPECT_EQ(*f, r.asFloat);
      EXPECT_EQ(*i, r.asInt);
    } else {
      EXPECT_TRUE(common::Is(f.error(), errNotANumber));
      EXPECT_TRUE(common::Is(i.error(), errNotANumber));
    }
  }
  // NaN has no nearest integer; it gives 0 and still counts as success.
  EXPECT_EQ(*GetNumberAsInt64(arena.MakeFloat(std::nan(""))), 0);

  std::vector<PdfObject*> good{arena.MakeInteger(1), arena.MakeFloat(2.5)};
  EXPECT_EQ(*GetNumbersAsFloat(good), (std::vector<double>{1, 2.5}));
  // One element that is not a number fails the whole list, and no partial result is returned.
  good.push_back(arena.MakeName("x"));
  EXPECT_TRUE(common::Is(GetNumbersAsFloat(good).error(), errNotANumber));
}

TEST(ArrayConversions, Table) {
  PdfArena arena;
  MapResolver resolver;
  resolver.objects[5] = arena.MakeIndirectObject({&resolver, 5, 0}, arena.MakeInteger(4));

  auto* mixed = arena.MakeArray({arena.MakeInteger(1), arena.MakeFloat(2.5), arena.MakeName("A")});
  EXPECT_TRUE(common::Is(ToFloat64Array(mixed).error(), errTypeCheck));
  // The two float conversions report the same bad array with different errors, so callers cannot
  // test both the same way.
  EXPECT_EQ(GetAsFloat64Slice(mixed).error().Text(), "array element not a number");
  EXPECT_TRUE(common::Is(ToIntegerArray(mixed).error(), errTypeCheck));

  auto* withRef = arena.MakeArray({arena.MakeInteger(1), arena.MakeReference({&resolver, 5, 0})});
  // GetAsFloat64Slice follows a reference in the array, here to the integer 4, while
  // ToFloat64Array takes direct numbers only and fails on the same array.
  EXPECT_EQ(*GetAsFloat64Slice(withRef), (std::vector<double>{1, 4}));
  EXPECT_TRUE(common::Is(ToFloat64Array(withRef).error(), errTypeCheck));

  // An absent element is an error; it is neither skipped nor read as 0.
  auto* withAbsent = arena.MakeArray({arena.MakeInteger(1), nullptr});
  EXPECT_FALSE(ToFloat64Array(withAbsent).ok());

  // The second value is 4294967298. As an int it keeps the low 32 bits, 2, while a double holds it
  // exactly.
  auto* ints = arena.MakeArray({arena.MakeInteger(-1), arena.MakeInteger(0x1'0000'0002)});
  EXPECT_EQ(*ToIntegerArray(ints), (std::vector<int>{-1, 2}));
  EXPECT_EQ(*ToFloat64Array(ints), (std::vector<double>{-1, 4294967298.0}));
  // A null array is a success with no elements, so a caller that must tell "absent" from "empty"
  // has to check the pointer itself.
  EXPECT_TRUE(ToFloat64Array(nullptr)->empty());
}

TEST(ResolveReferencesDeep, ReplacesReferencesInPlaceAndEndsCycles) {
  PdfArena arena;
  MapResolver resolver;
  auto* page = arena.MakeDict();
  auto* pageObj = arena.MakeIndirectObject({&resolver, 3, 0}, page);
  resolver.objects[3] = pageObj;
  // The page and its parent refer to each other, and the second kid leads to object 404, which
  // does not exist.
  auto* kids = arena.MakeArray({arena.MakeReference({&resolver, 3, 0}), arena.MakeReference({&resolver, 404, 0})});
  auto* pages = arena.MakeDict();
  pages->Set("Kids", kids);
  resolver.objects[2] = arena.MakeIndirectObject({&resolver, 2, 0}, pages);
  page->Set("Parent", arena.MakeReference({&resolver, 2, 0}));
  page->Set("Self", arena.MakeReference({&resolver, 3, 0}));

  ASSERT_TRUE(ResolveReferencesDeep(pageObj).ok());
  // References are replaced by the indirect objects, not by what those hold. Afterwards the
  // containers form a real pointer cycle, so code that walks the result needs its own guard
  // against endless loops.
  EXPECT_EQ(page->Get("Parent"), resolver.objects[2]);
  EXPECT_EQ(page->Get("Self"), pageObj);
  EXPECT_EQ(kids->Get(0), pageObj);
  EXPECT_EQ(kids->Get(1), MakeNull());
  // Replacing values while walking keeps the dictionary's keys and their order.
  EXPECT_EQ(page->Keys(), (std::vector<std::string_view>{"Parent", "Self"}));
}

TEST(ResolveReferencesDeep, VisitedSetPersistsAcrossCalls) {
  PdfArena arena;
  MapResolver resolver;
  resolver.objects[1] = arena.MakeIndirectObject({&resolver, 1, 0}, arena.MakeInteger(1));
  auto* a = arena.MakeArray({arena.MakeReference({&resolver, 1, 0})});
  auto* b = arena.MakeArray({a});
  // Passing the same set to several calls makes them share one record of finished containers,
  // which saves lookups but hides later changes to those containers.
  PdfVisitedSet visited;
  ASSERT_TRUE(ResolveReferencesDeep(a, &visited).ok());
  EXPECT_EQ(resolver.calls, 1);
  // Containers only: the array and the indirect object, not its integer.
  EXPECT_EQ(visited, (PdfVisitedSet{a, resolver.objects[1]}));
  auto* late = arena.MakeReference({&resolver, 1, 0});
  a->Append(late);  // a is already visited: the second walk skips it
  ASSERT_TRUE(ResolveReferencesDeep(b, &visited).ok());
  EXPECT_EQ(a->Get(1), late);
  // The reference added after the first walk was not looked up, so the resolver has still been
  // asked only once.
  EXPECT_EQ(resolver.calls, 1);
  ASSERT_TRUE(ResolveReferencesDeep(b).ok());  // a fresh set walks a again
  EXPECT_EQ(a->Get(1), resolver.objects[1]);
}

TEST(ResolveReferencesDeep, DirectReferenceFails) {
  PdfArena arena;
  MapResolver resolver;
  resolver.objects[1] = arena.MakeInteger(1);
  // Replacement happens in the slot of a container. A reference passed in directly has no such
  // slot, so it is an error even though its target exists.
  EXPECT_EQ(ResolveReferencesDeep(arena.MakeReference({&resolver, 1, 0})).error().Text(), "error tracing a reference");
  // An indirect object holding a reference fails too; references replaced
  // before the failure stay replaced.
  auto* bad = arena.MakeIndirectObject({&resolver, 2, 0}, arena.MakeReference({&resolver, 1, 0}));
  resolver.objects[2] = bad;
  auto* arr = arena.MakeArray({arena.MakeReference({&resolver, 1, 0}), arena.MakeReference({&resolver, 2, 0}),
                               arena.MakeReference({&resolver, 1, 0})});
  // Element 0 is replaced by the integer, then element 1 by object 2. Walking into object 2 fails,
  // so element 2 is never reached. After an error the array is partly resolved and cannot be taken
  // as unchanged.
  EXPECT_FALSE(ResolveReferencesDeep(arr).ok());
  EXPECT_EQ(arr->Get(0), resolver.objects[1]);
  EXPECT_EQ(arr->Get(1), bad);
  EXPECT_EQ(arr->Get(2)->Kind(), PdfKind::Reference);
  EXPECT_TRUE(ResolveReferencesDeep(nullptr).ok());
}

// A long chain walks with an explicit stack, not recursion.
TEST(ResolveReferencesDeep, DeepGraphNeedsNoRecursion) {
  PdfArena arena;
  MapResolver resolver;
  PdfObject* obj = arena.MakeInteger(0);
  // Each pass registers the previous object under i - 1 and wraps a dictionary that refers to it,
  // so the lookup works once the walk starts. The last object, 50000, is passed in directly and
  // needs no entry.
  for (int i = 1; i <= 50000; ++i) {
    auto* d = arena.MakeDict();
    d->Set("Next", arena.MakeReference({&resolver, i - 1, 0}));
    resolver.objects[i - 1] = obj;
    obj = arena.MakeIndirectObject({&resolver, i, 0}, d);
  }
  // One call frame per link would mean 50000 nested calls or more, enough to risk running out of
  // stack.
  EXPECT_TRUE(ResolveReferencesDeep(obj).ok());
}

}  // namespace
}  // namespace paglex::core
