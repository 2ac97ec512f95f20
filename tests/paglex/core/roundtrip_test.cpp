// Round trip: reading back the PDF syntax written for an object gives an
// equal object, over a seeded set of generated objects.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <random>

#include "lexer_fixture.h"
#include "paglex/core/access.h"

namespace paglex::core {
namespace {

// Checks that writing and parsing are inverse on random PDF objects. A generator fills an arena
// with object trees, WriteString turns them into text, a lexer over that text parses it, and a
// recursive comparison holds the result against the tree it came from. Trees are read one per text
// and then in sequence from one long text; a last test feeds hand-picked floats. Fixed seeds make
// the same build generate the same trees on each run.
class objectGenerator {
 public:
  objectGenerator(PdfArena& arena, std::uint64_t seed) : arena_(arena), rng_(seed) {}

  // Depth bounds the recursion: at 0 only the eight scalar cases can be picked, and each container
  // passes on depth - 1. Above 0, pick(10) gives 0 to 9, so 8 makes an array and 9 falls to the
  // dictionary.
  PdfObject* Make(int depth) {
    int kinds = depth > 0 ? 10 : 8;
    switch (pick(kinds)) {
      case 0: return arena_.MakeBool(pick(2) == 1);
      case 1: return arena_.MakeInteger(integer());
      case 2: return arena_.MakeFloat(real());
      case 3: return arena_.MakeName(bytes(12));
      case 4: return pick(2) ? arena_.MakeHexString(bytes(20)) : arena_.MakeString(bytes(20));
      case 5: return MakeNull();
      case 6: return arena_.MakeReference({nullptr, pick(1000000), pick(100)});
      case 7: return arena_.MakeInteger(pick(100));
      case 8: {
        auto* arr = arena_.MakeArray();
        for (int i = pick(6); i > 0; --i) arr->Append(Make(depth - 1));
        return arr;
      }
      default: {
        auto* dict = arena_.MakeDict();
        for (int i = pick(6); i > 0; --i) {
          std::string key = bytes(8);
          // A key longer than 4 bytes ending in "null" before a name reads as
          // "key null": the tolerance for a value run into its key.
          if (key.size() > 4 && key.ends_with("null")) key += 'x';
          dict->Set(key, Make(depth - 1));
        }
        return dict;
      }
    }
  }

 private:
  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
  std::int64_t integer() {
    switch (pick(3)) {
      case 0: return static_cast<std::int64_t>(rng_());
      // INT64_MIN has a magnitude one larger than INT64_MAX, so a reader that collects the digits
      // first and negates afterwards would overflow on it.
      case 1: return pick(2) ? INT64_MIN : INT64_MAX;
      default: return pick(2001) - 1000;
    }
  }
  double real() {
    switch (pick(4)) {
      case 0: {  // any finite double, subnormals included
        double d;
        // Random bits also form infinities and NaN. PDF has no syntax for them, and a NaN would
        // not equal itself in the comparison, so those are drawn again.
        do d = std::bit_cast<double>(rng_()); while (!std::isfinite(d));
        return d;
      }
      case 1: return (pick(2000001) - 1000000) / 1024.0;
      case 2: return std::ldexp(1.0 + pick(1000), pick(200) - 100);
      default: return (pick(200001) - 100000) / 1000.0;
    }
  }
  std::string bytes(int maxLen) {
    std::string s(static_cast<std::size_t>(pick(maxLen + 1)), '\0');
    for (char& c : s) {
      // Mostly letters, with every byte value possible.
      c = pick(3) ? static_cast<char>('a' + pick(26)) : static_cast<char>(pick(256));
    }
    return s;
  }

  PdfArena& arena_;
  std::mt19937_64 rng_;
};

// Structural equality; a float with an integral value is written without a
// point and so reads back as an integer of the same value.
bool sameObject(const PdfObject* a, const PdfObject* b, std::string& why) {
  if (a == nullptr || b == nullptr) return a == b;
  if (a->Kind() == PdfKind::Float) {
    double va = static_cast<const PdfObjectFloat*>(a)->Value();
    if (auto* fb = As<PdfObjectFloat>(b)) return fb->Value() == va || (why = "float " + a->WriteString(), false);
    // The comparison is made in double, where integers past 2^53 round: 9007199254740993 would
    // match a float of 9007199254740992.
    if (auto* ib = As<PdfObjectInteger>(b)) return static_cast<double>(ib->Value()) == va;
    return false;
  }
  // From here on both objects have the same kind, which the casts below rely on: their results are
  // used without a null check.
  if (a->Kind() != b->Kind()) return (why = "kind of " + a->WriteString(), false);
  switch (a->Kind()) {
    case PdfKind::Bool: return As<PdfObjectBool>(a)->Value() == As<PdfObjectBool>(b)->Value();
    case PdfKind::Integer: return As<PdfObjectInteger>(a)->Value() == As<PdfObjectInteger>(b)->Value();
    case PdfKind::Name: return As<PdfObjectName>(a)->Text() == As<PdfObjectName>(b)->Text();
    case PdfKind::String:
      return As<PdfObjectString>(a)->Str() == As<PdfObjectString>(b)->Str() &&
             As<PdfObjectString>(a)->IsHex() == As<PdfObjectString>(b)->IsHex();
    case PdfKind::Null: return true;
    case PdfKind::Reference:
      return As<PdfObjectReference>(a)->ObjectNumber() == As<PdfObjectReference>(b)->ObjectNumber() &&
             As<PdfObjectReference>(a)->GenerationNumber() == As<PdfObjectReference>(b)->GenerationNumber();
    case PdfKind::Array: {
      auto *x = As<PdfObjectArray>(a), *y = As<PdfObjectArray>(b);
      if (x->Len() != y->Len()) return false;
      for (std::size_t i = 0; i < x->Len(); ++i) {
        if (!sameObject(x->Get(i), y->Get(i), why)) return false;
      }
      return true;
    }
    case PdfKind::Dictionary: {
      auto *x = As<PdfObjectDictionary>(a), *y = As<PdfObjectDictionary>(b);
      if (x->Keys() != y->Keys()) return (why = "keys of " + a->WriteString(), false);
      for (const auto& e : x->Entries()) {
        if (!sameObject(e.value, y->Get(e.key), why)) return false;
      }
      return true;
    }
    default: return false;
  }
}

TEST(RoundTrip, WrittenObjectsReadBackEqual) {
  PdfArena arena;
  objectGenerator gen(arena, 20261214);
  for (int i = 0; i < 3000; ++i) {
    PdfObject* obj = gen.Make(4);
    std::string text = obj->WriteString();
    testing::LexerOver l(text);
    auto back = l.lexer.parseObject();
    ASSERT_TRUE(back.ok()) << text << ": " << back.error().Text();
    std::string why;
    ASSERT_TRUE(sameObject(obj, *back, why)) << text << " read back as " << (*back)->WriteString() << " (" << why << ")";
    // Nothing but what a bare number or keyword leaves may stay unread.
    EXPECT_EQ(l.Rest(), "") << text;
  }
}

// The same objects one after another in one text: tokens straddle the
// reader's buffer refills at every kind of place.
TEST(RoundTrip, ConcatenatedObjectsAcrossBufferRefills) {
  PdfArena arena;
  objectGenerator gen(arena, 42);
  std::vector<PdfObject*> objs;
  std::string text;
  while (text.size() < 200000) {
    objs.push_back(gen.Make(3));
    text += objs.back()->WriteString();
    // The separator keeps neighbours apart, since 12 and 34 would otherwise read as 1234. An
    // integer before a reference gives text like "5 12 0 R", which has to come back as 5 and then
    // the reference.
    text += objs.size() % 2 ? " " : "\r\n";
  }
  testing::LexerOver l(text);
  for (PdfObject* obj : objs) {
    auto back = l.lexer.parseObject();
    ASSERT_TRUE(back.ok()) << obj->WriteString() << ": " << back.error().Text();
    std::string why;
    ASSERT_TRUE(sameObject(obj, *back, why)) << obj->WriteString() << " read back as " << (*back)->WriteString();
  }
  // Only the last separator is left by now, so a further read has to fail, with the end of input
  // as its error.
  EXPECT_EQ(l.lexer.parseObject().error().Text(), "EOF");
}

TEST(RoundTrip, FloatEdgeValues) {
  PdfArena arena;
  // The list holds the smallest subnormal, the smallest normal and the largest finite double. For
  // -0.0 the final comparison passes with either sign, because -0.0 == 0.0.
  for (double v : {5e-324, 2.2250738585072014e-308, 1.7976931348623157e308, 0.1, 1e-7, 123456789.125, -0.0}) {
    std::string text = arena.MakeFloat(v)->WriteString();
    EXPECT_EQ(text.find('e'), std::string::npos) << text;
    testing::LexerOver l(text);
    auto back = l.lexer.parseObject();
    ASSERT_TRUE(back.ok());
    auto num = GetNumberAsFloat(*back);
    ASSERT_TRUE(num.ok());
    EXPECT_EQ(*num, v) << text;
  }
}

}  // namespace
}  // namespace paglex::core
