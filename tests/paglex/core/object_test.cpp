// The object model: dictionaries, arrays and the two text forms.
#include <gtest/gtest.h>

#include "paglex/core/arena.h"
#include "paglex/core/byte_class.h"

namespace paglex::core {
namespace {

// Setting an existing key replaces its value in place: "Type" stays ahead of "Pages" although it
// was written last.
TEST(PdfDictionary, KeysKeepTheirFirstPlace) {
  PdfArena arena;
  auto* d = arena.MakeDict();
  d->Set("Type", arena.MakeName("Page"));
  d->Set("Pages", arena.MakeInteger(1));
  d->Set("Type", arena.MakeName("Pages"));
  EXPECT_EQ(d->Keys(), (std::vector<std::string_view>{"Type", "Pages"}));
  EXPECT_EQ(d->WriteString(), "<</Type /Pages/Pages 1>>");
  d->Set("Missing", nullptr);  // values are never absent
  EXPECT_EQ(d->Len(), 2u);
}

// Removal closes the gap and forgets the key's place, so "B" set again goes to the end. Removing
// an unknown key changes nothing.
TEST(PdfDictionary, RemoveAndClear) {
  PdfArena arena;
  auto* d = arena.MakeDict();
  d->Set("A", arena.MakeInteger(1));
  d->Set("B", arena.MakeInteger(2));
  d->Set("C", arena.MakeInteger(3));
  d->Remove("Z");
  EXPECT_EQ(d->Len(), 3u);
  d->Remove("B");
  EXPECT_EQ(d->Keys(), (std::vector<std::string_view>{"A", "C"}));
  EXPECT_EQ(d->Get("B"), nullptr);
  d->Set("B", arena.MakeInteger(4));
  EXPECT_EQ(d->WriteString(), "<</A 1/C 3/B 4>>");
  d->Clear();
  EXPECT_EQ(d->Len(), 0u);
  EXPECT_EQ(d->Get("A"), nullptr);
}

// Past the index threshold lookups, replacement and removal still agree with
// the key order.
TEST(PdfDictionary, LargeDictionaryStaysConsistent) {
  PdfArena arena;
  auto* d = arena.MakeDict();
  for (int i = 0; i < 100; ++i) d->Set("K" + std::to_string(i), arena.MakeInteger(i));
  // A replacement adds no key, so 100 keys less the two removed below leave 98.
  d->Set("K7", arena.MakeInteger(700));
  d->Remove("K3");
  d->Remove("K50");
  ASSERT_EQ(d->Len(), 98u);
  // With K3 gone each later key moves down one place, so index 3 holds K4. Lookups by key must
  // still find their values after that shift, which the K7 and K99 checks cover on both sides of
  // K50.
  EXPECT_EQ(d->Keys()[3], "K4");
  EXPECT_EQ(As<PdfObjectInteger>(d->Get("K7"))->Value(), 700);
  EXPECT_EQ(As<PdfObjectInteger>(d->Get("K99"))->Value(), 99);
  EXPECT_EQ(d->Get("K3"), nullptr);
  // A removed key must be gone from the lookup as well as from the order. A stale entry would make
  // this a replacement and K3 would not turn up at the end.
  d->Set("K3", arena.MakeInteger(3));
  EXPECT_EQ(d->Keys().back(), "K3");
  EXPECT_EQ(As<PdfObjectInteger>(d->Get("K3"))->Value(), 3);
}

TEST(PdfDictionary, SetIfNotNilStoresOnlyPresentObjectKinds) {
  // A non-null object whose kind is Other, to show that SetIfNotNil looks at the kind as well as
  // the pointer.
  struct foreign final : PdfObject {
    foreign() : PdfObject(PdfKind::Other) {}
  };
  PdfArena arena;
  auto* d = arena.MakeDict();
  d->SetIfNotNil("A", nullptr);
  d->SetIfNotNil("B", arena.New<foreign>());
  EXPECT_EQ(d->Len(), 0u);
  // The null object is a present value and is stored, unlike the null pointer above.
  d->SetIfNotNil("C", MakeNull());
  d->SetIfNotNil("D", arena.MakeInteger(1));
  EXPECT_EQ(d->Keys(), (std::vector<std::string_view>{"C", "D"}));
}

TEST(PdfDictionary, GetStringDoesNotResolve) {
  PdfArena arena;
  auto* d = arena.MakeDict();
  d->Set("S", arena.MakeString("abc"));
  d->Set("N", arena.MakeName("abc"));
  EXPECT_EQ(d->GetString("S"), "abc");
  // A name holding the same bytes is not a string. A value of the wrong kind and a missing key
  // both give an empty optional.
  EXPECT_FALSE(d->GetString("N").has_value());
  EXPECT_FALSE(d->GetString("X").has_value());
}

TEST(PdfArray, BoundsAndAppend) {
  PdfArena arena;
  auto* a = arena.MakeArray({arena.MakeInteger(1), arena.MakeInteger(2)});
  // The array holds two elements, so 2 is the first index outside. Reading there gives a null
  // pointer rather than the null object.
  EXPECT_EQ(a->Get(2), nullptr);
  a->Set(5, arena.MakeInteger(9));  // outside: nothing
  a->Set(1, arena.MakeInteger(3));
  a->Append(arena.MakeBool(true));
  EXPECT_EQ(a->WriteString(), "[1 3 true]");
  // A whole float is written without a decimal point, so 2.0 comes out as 2.
  EXPECT_EQ(arena.MakeArrayFromFloats(std::vector<double>{1.5, 2})->WriteString(), "[1.5 2]");
}

// The text forms, both of them, for each kind.
TEST(PdfObjectText, Table) {
  PdfArena arena;
  auto* catalog = arena.MakeDict();
  catalog->Set("Type", arena.MakeName("Catalog"));
  catalog->Set("Pages", arena.MakeReference({nullptr, 2, 0}));
  // Six bytes: a, (, b, ), backslash and newline. The literal form must escape four of them, while
  // the hex form writes two digits for each: 61 28 62 29 5c 0a.
  auto* hex = arena.MakeHexString(std::string_view("a(b)\\\n", 6));
  auto* io = arena.MakeIndirectObject({nullptr, 7, 3}, arena.MakeInteger(1));
  // Made with a null dictionary, yet Set below must find one to store Length in, as the stream's
  // row shows.
  auto* stream = arena.MakeStreamObject({nullptr, 9, 2}, nullptr, "data");
  stream->Set("Length", arena.MakeInteger(4));
  // str is what String() gives, a form for people, and write is what WriteString() gives, the PDF
  // syntax. They part most clearly for an indirect object and a stream: WriteString() puts only
  // the reference, such as "7 0 R", and not the content.
  struct row {
    PdfObject* obj;
    std::string str;
    std::string write;
  } rows[] = {
      {arena.MakeBool(false), "false", "false"},
      {arena.MakeInteger(-42), "-42", "-42"},
      {arena.MakeFloat(2.0), "2.000000", "2"},
      {arena.MakeFloat(-0.5), "-0.500000", "-0.5"},
      {arena.MakeFloat(1.5), "1.500000", "1.5"},
      {arena.MakeFloat(0.0000001), "0.000000", "0.0000001"},
      {arena.MakeFloat(-0x1p63), "-9223372036854775808.000000", "-9223372036854775808"},
      {arena.MakeFloat(1e20), "100000000000000000000.000000", "100000000000000000000.0"},
      {arena.MakeName(std::string_view("a #)", 4)), "a #)", "/a#20#23#29"},
      {arena.MakeName("A B"), "A B", "/A#20B"},
      {arena.MakeName("\xe9"), "\xe9", "/#e9"},
      {arena.MakeString(std::string_view("a(b)\\\n", 6)), "a(b)\\\n", "(a\\(b\\)\\\\\\n)"},
      {arena.MakeString("\r\t\b\f\x80"), "\r\t\b\f\x80", "(\\r\\t\\b\\f\x80)"},
      {hex, "a(b)\\\n", "<612862295c0a>"},
      {MakeNull(), "null", "null"},
      {arena.MakeArray(), "[]", "[]"},
      {arena.MakeDict(), "Dict()", "<<>>"},
      {arena.MakeArray({arena.MakeInteger(1), arena.MakeName("N"), nullptr}), "[1, N, null]", "[1 /N null]"},
      {catalog, "Dict(\"Type\": Catalog, \"Pages\": Ref(2 0), )", "<</Type /Catalog/Pages 2 0 R>>"},
      {io, "IObject:7", "7 0 R"},
      {stream, "Object stream 9: Dict(\"Length\": 4, )", "9 0 R"},
  };
  for (const row& r : rows) {
    // Each message carries the row's other expected text, which is enough to tell which row
    // failed.
    EXPECT_EQ(r.obj->String(), r.str) << r.write;
    EXPECT_EQ(r.obj->WriteString(), r.write) << r.str;
  }
}

// Error texts name a value's kind in the words of PDF, never by a type of
// ours, and nothing as "null".
TEST(PdfObjectText, KindWords) {
  PdfArena arena;
  // Literal and hex strings share one word, and so do the null pointer and the null object.
  struct row {
    const PdfObject* obj;
    const char* word;
  } rows[] = {
      {arena.MakeBool(true), "boolean"},
      {arena.MakeInteger(1), "integer"},
      {arena.MakeFloat(1.5), "real"},
      {arena.MakeName("N"), "name"},
      {arena.MakeString("s"), "string"},
      {arena.MakeHexString("s"), "string"},
      {arena.MakeArray(), "array"},
      {arena.MakeDict(), "dictionary"},
      {MakeNull(), "null"},
      {arena.MakeReference({nullptr, 2, 0}), "reference"},
      {arena.MakeIndirectObject({nullptr, 7, 0}, arena.MakeInteger(1)), "indirect object"},
      {arena.MakeStreamObject({nullptr, 9, 0}, nullptr, "data"), "stream"},
      {nullptr, "null"},
  };
  // The last row is a null pointer, so the message must not call WriteString() on it.
  for (const row& r : rows) EXPECT_EQ(TypeName(r.obj), r.word) << (r.obj != nullptr ? r.obj->WriteString() : "");
}

// A container holding itself (only possible for graphs built in memory)
// writes the inner occurrence as null instead of looping.
TEST(PdfObjectText, SelfContainingContainerTerminates) {
  PdfArena arena;
  auto* d = arena.MakeDict();
  auto* a = arena.MakeArray();
  // Both cycles are covered: d holds itself directly, and a holds itself and also d, which is
  // still being written around it. All three inner occurrences become null.
  d->Set("Self", d);
  d->Set("Arr", a);
  a->Append(a);
  a->Append(d);
  EXPECT_EQ(d->WriteString(), "<</Self null/Arr [null null]>>");
}

TEST(PdfObjectText, DeepNestingNeedsNoRecursion) {
  PdfArena arena;
  PdfObject* obj = arena.MakeInteger(1);
  // Each turn wraps the previous object in a one-element array. With 100000 levels, a writer that
  // called itself once per level would risk running out of stack.
  for (int i = 0; i < 100000; ++i) obj = arena.MakeArray({obj});
  std::string text = obj->WriteString();
  // 100000 opening brackets, one digit and 100000 closing brackets make 200001. The digit stands
  // at index 100000, so the five characters from 99998 are "[[1]]".
  EXPECT_EQ(text.size(), 200001u);
  EXPECT_EQ(text.substr(99998, 5), "[[1]]");
}

TEST(PdfArena, ObjectsOwningHeapMemoryAreDestroyed) {
  // Under the sanitizers a missing destructor shows as a leak.
  PdfArena arena;
  // Both lengths are far beyond what a std::string keeps inside itself, so the first data and its
  // replacement each own heap memory that has to be freed.
  for (int i = 0; i < 100; ++i) arena.MakeStreamObject({}, nullptr, std::string(1000, 'x'))->SetStream(std::string(2000, 'y'));
  auto* s = arena.MakeString("old");
  s->SetBytes("new bytes");
  EXPECT_EQ(s->Str(), "new bytes");
  EXPECT_GT(arena.BytesAllocated(), 0u);
}

// The same pointer comes from two arenas and from the free function, so the null object is tied to
// no arena's lifetime.
TEST(PdfNull, OneSharedInstance) {
  PdfArena a, b;
  EXPECT_EQ(a.MakeNull(), b.MakeNull());
  EXPECT_EQ(a.MakeNull(), MakeNull());
}

TEST(ByteClasses, Table) {
  std::string white, delim, printable;
  int dec = 0, oct = 0, flt = 0;
  for (int c = 0; c < 256; ++c) {
    auto b = static_cast<std::uint8_t>(c);
    if (IsWhiteSpace(b)) white += static_cast<char>(c);
    if (IsDelimiter(b)) delim += static_cast<char>(c);
    if (IsPrintable(b)) printable += static_cast<char>(c);
    // The predicates' bool results add as 0 or 1, which makes these counts over all 256 byte
    // values.
    dec += IsDecimalDigit(b);
    oct += IsOctalDigit(b);
    flt += IsFloatDigit(b);
  }
  // The explicit length keeps the leading NUL. Built from the bare literal, the string would end
  // there and be empty.
  EXPECT_EQ(white, std::string("\0\t\n\f\r ", 6));
  EXPECT_EQ(delim, "%()/<>[]{}");
  // The bytes were gathered in ascending order, so 94 of them from '!' (0x21) to '~' (0x7e) can
  // only be the whole range without a gap: 0x7e - 0x21 + 1 = 94.
  EXPECT_EQ(printable.size(), 94u);
  EXPECT_EQ(printable.front(), '!');
  EXPECT_EQ(printable.back(), '~');
  EXPECT_EQ(dec, 10);
  EXPECT_EQ(oct, 8);
  // The ten decimal digits and the point. Signs and exponent letters are not in this class.
  EXPECT_EQ(flt, 11);
  EXPECT_TRUE(IsFloatDigit('.'));
}

}  // namespace
}  // namespace paglex::core
