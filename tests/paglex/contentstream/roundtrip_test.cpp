// Generated operation lists written out (operands in PDF syntax, then the
// operator; an inline image after its "BI") parse back equal.
#include <gtest/gtest.h>

#include <random>

#include "content_fixture.h"
#include "paglex/contentstream/operators.h"
#include "paglex/core/arena.h"

namespace paglex::contentstream {
namespace {

using core::PdfKind;
using core::PdfObject;

// Deep equality, stricter than equal meaning: Integer 1 and Float 1.0 differ by kind. Both
// pointers must be non-null, since Kind() is called on them at once.
bool sameObject(const PdfObject* a, const PdfObject* b) {
  if (a->Kind() != b->Kind()) return false;
  switch (a->Kind()) {
    case PdfKind::Bool: return core::As<core::PdfObjectBool>(a)->Value() == core::As<core::PdfObjectBool>(b)->Value();
    case PdfKind::Integer:
      return core::As<core::PdfObjectInteger>(a)->Value() == core::As<core::PdfObjectInteger>(b)->Value();
    // Compared exactly, with no tolerance, so writing a float and reading it back must not lose
    // digits.
    case PdfKind::Float: return core::As<core::PdfObjectFloat>(a)->Value() == core::As<core::PdfObjectFloat>(b)->Value();
    case PdfKind::Name: return core::As<core::PdfObjectName>(a)->Text() == core::As<core::PdfObjectName>(b)->Text();
    case PdfKind::String: {
      auto *x = core::As<core::PdfObjectString>(a), *y = core::As<core::PdfObjectString>(b);
      // The hex flag counts as well as the bytes, so a string must also come back in the form it
      // was written in.
      return x->Str() == y->Str() && x->IsHex() == y->IsHex();
    }
    case PdfKind::Null: return true;
    case PdfKind::Array: {
      auto *x = core::As<core::PdfObjectArray>(a), *y = core::As<core::PdfObjectArray>(b);
      if (x->Len() != y->Len()) return false;
      for (std::size_t i = 0; i < x->Len(); ++i) {
        if (!sameObject(x->Get(i), y->Get(i))) return false;
      }
      return true;
    }
    case PdfKind::Dictionary: {
      auto *x = core::As<core::PdfObjectDictionary>(a), *y = core::As<core::PdfObjectDictionary>(b);
      // Compares the key lists including their order, which also makes sure that y has every key
      // looked up below.
      if (x->Keys() != y->Keys()) return false;
      for (const auto& e : x->Entries()) {
        if (!sameObject(e.value, y->Get(e.key))) return false;
      }
      return true;
    }
    case PdfKind::Other: {
      // An inline image is compared by its written form. From() gives null for an object that is
      // not one, and two such objects count as unequal.
      auto *x = ContentStreamInlineImage::From(a), *y = ContentStreamInlineImage::From(b);
      return x != nullptr && y != nullptr && x->WriteString() == y->WriteString();
    }
    // References, streams and indirect objects are never equal here; the generator makes none of
    // them.
    default: return false;
  }
}

// Draws everything from one seeded engine, so a seed printed in a failure rebuilds the same list.
// Adding, removing or reordering a draw changes all later output for that seed.
class generator {
 public:
  explicit generator(unsigned seed) : rng_(seed) {}

  // Gives 0 to n - 1; n must be above 0, because the remainder by 0 is undefined.
  int below(int n) { return static_cast<int>(rng_() % static_cast<unsigned>(n)); }

  // The length is 0 to maxLen, and the bytes take any value, including zero bytes, delimiters and
  // white space, so the writer has to escape them.
  std::string bytes(int maxLen) {
    std::string s(static_cast<std::size_t>(below(maxLen + 1)), '\0');
    for (char& c : s) c = static_cast<char>(below(256));
    return s;
  }

  PdfObject* object(int depth) {
    // Cases 8 and 9 are the containers. From depth 3 on only the eight simple kinds can be drawn,
    // which bounds the recursion to three nested containers.
    switch (below(depth < 3 ? 10 : 8)) {
      // The engine yields 0 to 2^32 - 1, so subtracting 2^31 covers the full signed 32-bit range.
      case 0: return arena_.MakeInteger(static_cast<std::int64_t>(rng_()) - (1ll << 31));
      // Runs from -999.9375 to 1000.0615. Adding 0.0625 to a multiple of 0.001 never gives a whole
      // number, which could be written without a fraction and read back as an Integer.
      case 1: return arena_.MakeFloat(below(2000000) / 1000.0 - 1000.0 + 0.0625);
      case 2: {
        std::string name = bytes(8);
        // Random bytes can end in "null"; such a name gets an extra letter, so names with that
        // ending are not covered by this test.
        if (name.ends_with("null")) name += 'x';
        return arena_.MakeName(name);
      }
      case 3: return arena_.MakeString(bytes(12));
      case 4: return arena_.MakeHexString(bytes(6));
      case 5: return arena_.MakeBool(below(2) == 1);
      // The null object is shared and does not come from the arena.
      case 6: return core::MakeNull();
      case 7: return arena_.MakeInteger(below(100));
      case 8: {
        auto* arr = arena_.MakeArray();
        for (int n = below(4); n > 0; --n) arr->Append(object(depth + 1));
        return arr;
      }
      default: {
        auto* dict = arena_.MakeDict();
        for (int n = below(4); n > 0; --n) {
          // The fixed first letter keeps a key from being empty.
          std::string key = "K" + bytes(4);
          if (key.ends_with("null")) key += 'x';
          dict->Set(key, object(depth + 1));
        }
        return dict;
      }
    }
  }

  // Image bytes that hold no "E" and do not end in white space, so the only
  // end marker is the written one.
  ContentStreamInlineImage* image() {
    auto* img = arena_.New<ContentStreamInlineImage>();
    img->Width = arena_.MakeInteger(below(50));
    if (below(2)) img->ColorSpace = arena_.MakeName("DeviceGray");
    if (below(2)) img->Decode = arena_.MakeArray({arena_.MakeInteger(1), arena_.MakeInteger(0)});
    std::string data = bytes(40);
    // With "E" replaced, the data cannot contain "EI". The "z" added below also makes it at least
    // one byte long.
    for (char& c : data) {
      if (c == 'E') c = 'e';
    }
    data += 'z';
    // The bytes are copied into the arena because the local string ends with this function.
    img->SetStream(arena_.CopyBytes(data));
    return img;
  }

  std::string_view op(bool custom) {
    static constexpr std::string_view kCustom[] = {"xyz", "Foo", "d2", "a.b"};
    // One draw in eight gives an operator outside the standard set, and only when the caller
    // allows it.
    if (custom && below(8) == 0) return kCustom[below(4)];
    for (;;) {
      // Reads entries 0 to 72, so the table must have at least 73. The three inline-image
      // operators are drawn again: alone, they would not form a valid image.
      std::string_view name = standardOperators[static_cast<std::size_t>(below(73))];
      if (name != "BI" && name != "ID" && name != "EI") return name;
    }
  }

  // Owns the generated objects, so pointers to them are good only while this generator lives, here
  // one pass of the seed loop.
  core::PdfArena arena_;

 private:
  std::mt19937 rng_;
};

TEST(ContentStreamRoundTrip, GeneratedOperationsParseBackEqual) {
  for (unsigned seed = 1; seed <= 300; ++seed) {
    generator gen(seed);
    // Operators outside the standard set fail an image's end-marker test:
    // lists have one or the other.
    const bool images = seed % 2 == 0;
    struct expected {
      std::vector<PdfObject*> params;
      std::string_view op;
    };
    std::vector<expected> want;
    std::string text;
    for (int n = gen.below(12); n > 0; --n) {
      expected e;
      for (int k = gen.below(4); k > 0; --k) e.params.push_back(gen.object(0));
      // On odd seeds the draw is skipped altogether, because the left side is already false.
      bool inlineImage = images && gen.below(5) == 0;
      // The operands must be written before the image joins the list below, or the image would
      // also be written ahead of its "BI".
      for (PdfObject* p : e.params) text += p->WriteString() + " ";
      if (inlineImage) {
        ContentStreamInlineImage* img = gen.image();
        e.params.push_back(img);
        e.op = "BI";
        text += "BI " + img->WriteString();
        // The end-marker test reads three objects within 20 bytes: an
        // operand cut there would read as an unknown operator.
        want.push_back(std::move(e));
        want.push_back(expected{{}, "q"});
        want.push_back(expected{{}, "Q"});
        // e was moved from above, so it is filled again with the last "Q", which the shared
        // push_back after the branches adds to the list.
        e = expected{{}, "Q"};
        text += "q Q Q\n";
      } else {
        e.op = gen.op(!images);
        text += std::string(e.op) + "\n";
      }
      want.push_back(std::move(e));
    }
    auto got = testing::ParseText(text);
    ASSERT_EQ(got.error, "") << "seed " << seed << ": " << text;
        // A wrong count has to stop the test here, since the loop below indexes got.ops by the
        // positions of want.
        ASSERT_EQ(got.ops.size(), want.size()) << "seed " << seed << ": " << text;
    for (std::size_t i = 0; i < want.size(); ++i) {
      EXPECT_EQ(got.ops[i].Operand, want[i].op) << "seed " << seed;
      ASSERT_EQ(got.ops[i].Params.size(), want[i].params.size()) << "seed " << seed << " op " << i << ": " << text;
      for (std::size_t k = 0; k < want[i].params.size(); ++k) {
        EXPECT_TRUE(sameObject(got.ops[i].Params[k], want[i].params[k]))
            << "seed " << seed << " op " << i << " operand " << k << ": " << want[i].params[k]->WriteString()
            << " read as " << got.ops[i].Params[k]->WriteString();
      }
    }
  }
}

}  // namespace
}  // namespace paglex::contentstream
