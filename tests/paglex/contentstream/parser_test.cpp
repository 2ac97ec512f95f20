// The content-stream parser: operators, operand kinds and values, and the
// error that ends a parse, over the readers' main paths and edge cases.
#include <gtest/gtest.h>

#include <bit>
#include <random>
#include <set>

#include "common/limits.h"
#include "content_fixture.h"
#include "paglex/contentstream/operators.h"
#include "paglex/core/lexer.h"

namespace paglex::contentstream {
namespace {

using testing::Describe;
using testing::ParseText;

TEST(ContentStreamParser, OperationsTable) {
  struct row {
    std::string in;
    std::string ops;
    std::string error;
  } rows[] = {
      {"", "", ""},
      {" \r\n ", "", ""},
      {"1 0 0 1 50 700 cm", "1 0 0 1 50 700 cm", ""},
      {"BT /F1 12 Tf (Hello) Tj ET", "BT; /F1 12 Tf; (Hello) Tj; ET", ""},
      {"q 1 2 3", "q", ""},
      {"[(a) -250 (b)] TJ", "[(a) -250 (b)] TJ", ""},
      {"0.5 -.25 3. x", "0.5f -0.25f 3f x", ""},
      {"5-3 1e2 x", "0 100f x", ""},
      // Literal strings: escapes, octal, nesting, line continuations.
      // A backslash before a byte that names no escape is dropped alone.
      {"(a\\qb) Tj", "(aqb) Tj", ""},
      {"(9\\/30\\/2011) Tj", "(9/30/2011) Tj", ""},
      {"(\\\xE9\\8\\ ) Tj", "(\xE9\x38 ) Tj", ""},
      {"(\\053) Tj", "(+) Tj", ""},
      {"(\\777\\0053) Tj", "(\xff\x05\x33) Tj", ""},
      {"(a(b)c) Tj", "(a\\(b\\)c) Tj", ""},
      {"(a\\\r\nb) Tj", "(ab) Tj", ""},
      {"(a\\\nb) Tj", "(ab) Tj", ""},
      {"(a\\\rb) Tj", "(ab) Tj", ""},
      {"(line\r\nend) Tj", "(line\\r\\nend) Tj", ""},
      // Hex strings: white space and non-hex bytes dropped, odd count padded.
      {"<48 65 6C 6C 6F> Tj", "<48656c6c6f> Tj", ""},
      {"<ABC> Tj", "<abc0> Tj", ""},
      {"<4x1> Tj", "<41> Tj", ""},
      // Names keep their raw bytes; "#" before a non-hex pair stays "#".
      {"/A#42 x", "/AB x", ""},
      {"/A) x", "/A#29 x", ""},
      {"/A{b}% x", "/A#7bb#7d#25 x", ""},
      {"/\xE9 x", "/#e9 x", ""},
      {"/A#e9 x", "/A#e9 x", ""},
      {"/A#4 x", "/A#234 x", ""},
      {"/A#zz x", "/A#23zz x", ""},
      {"q /A#", "q", ""},
      {"/A/B[/C]x", "/A /B [/C] x", ""},
      // Comments, also inside arrays and dictionaries.
      {"%comment\nq", "q", ""},
      {"q % to the end", "q", ""},
      {"[1 %c\n] x", "[1] x", ""},
      {"<</A 1 %c\n/B 2>> x", "<</A 1/B 2>> x", ""},
      // Numbers: "-" or "+" before a digit or "." starts one.
      {"+5 0 Td", "5 0 Td", ""},
      {"+.5 Tz", "0.5f Tz", ""},
      {"1 + 2 x", "1 +; 2 x", ""},
      {"--5 x", "--5; x", ""},
      // Words without a delimiter after them.
      {"nullx", "null x", ""},
      {"truefalse x", "true false x", ""},
      // Dictionaries.
      {"<</Anull/B 1>> BDC", "<</A null/B 1>> BDC", ""},
      {"<</Anull 5>> x", "<</Anull 5>> x", ""},
      {"<</A 1/B 2/A 3>> x", "<</A 3/B 2>> x", ""},
      {"<</A b>> x", "<</A (b)>> x", ""},
      // A stray operator token inside an array is no element; as a
      // dictionary value it is kept as a string.
      {"[a [b]] x", "[[]] x", ""},
      {"[(a) - (b)] TJ", "[(a) (b)] TJ", ""},
      {"<</K v>> x", "<</K (v)>> x", ""},
      {"<</P <</Q [1 2]>>>> BDC", "<</P <</Q [1 2]>>>> BDC", ""},
      // The end of the data inside an object ends the parse quietly.
      {"q (abc", "q", ""},
      {"q [1 2", "q", ""},
      {"q <</A 1", "q", ""},
      {"q <414", "q", ""},
      {"q <</Anull", "q", ""},
      {"q (\\1", "q", ""},
      {"q (a\\", "q", ""},
      // Errors come with the operations before them.
      {") Tj", "", "invalid operand"},
      {"q 1 ] x", "q", "invalid operand"},
      {"q { x", "q", "invalid operand"},
      {"q <</A 1 2 3>> x", "q", "invalid name: (2)"},
      {"q <</A 1> x", "q", "invalid name: (>)"},
      {"q <<\xE9 1>> x", "q", "invalid name: (\xC3\xA9)"},
  };
  for (const row& r : rows) {
    auto p = ParseText(r.in);
    EXPECT_EQ(Describe(p.ops), r.ops) << r.in;
    EXPECT_EQ(p.error, r.error) << r.in;
  }
}

TEST(ContentStreamParser, OperandKindsAndValues) {
  auto p = ParseText("BT /F1 12 Tf 1.5 (x) <41> true null [1] <</K 2>> op ET");
  ASSERT_EQ(p.error, "");
  ASSERT_EQ(p.ops.size(), 4u);
  const ContentStreamOperation& tf = p.ops[1];
  EXPECT_EQ(tf.Operand, "Tf");
  ASSERT_EQ(tf.Params.size(), 2u);
  ASSERT_NE(core::As<core::PdfObjectName>(tf.Params[0]), nullptr);
  EXPECT_EQ(core::As<core::PdfObjectName>(tf.Params[0])->Text(), "F1");
  EXPECT_EQ(core::As<core::PdfObjectInteger>(tf.Params[1])->Value(), 12);
  std::vector<core::PdfKind> kinds;
  for (const core::PdfObject* o : p.ops[2].Params) kinds.push_back(o->Kind());
  using K = core::PdfKind;
  EXPECT_EQ(kinds, (std::vector<K>{K::Float, K::String, K::String, K::Bool, K::Null, K::Array, K::Dictionary}));
  EXPECT_FALSE(core::As<core::PdfObjectString>(p.ops[2].Params[1])->IsHex());
  EXPECT_TRUE(core::As<core::PdfObjectString>(p.ops[2].Params[2])->IsHex());
  EXPECT_EQ(p.ops[2].Operand, "op");
}

TEST(ContentStreamParser, OperationsOutliveTheContentText) {
  ContentStreamOperations ops;
  {
    auto text = std::make_unique<std::string>("/Name 1 Tf (str) Tj [(a)] TJ custom");
    auto parser = NewContentStreamParser(*text);
    ASSERT_TRUE(parser->Parse(ops).ok());
  }
  EXPECT_EQ(Describe(ops), "/Name 1 Tf; (str) Tj; [(a)] TJ; custom");
}

TEST(ContentStreamParser, NestingLimit) {
  const int limit = common::limits::kMaxObjectNesting;
  std::string deepest = std::string(limit, '[') + std::string(limit, ']') + " x";
  auto ok = ParseText(deepest);
  EXPECT_EQ(ok.error, "");
  EXPECT_EQ(ok.ops.size(), 1u);

  for (const std::string& open : {std::string("["), std::string("<</K ")}) {
    std::string text = "q ";
    for (int i = 0; i <= limit; ++i) text += open;
    auto p = ParseText(text);
    EXPECT_EQ(p.error, "object nesting too deep") << open;
    EXPECT_EQ(Describe(p.ops), "q") << open;
  }
  auto million = ParseText("q " + std::string(1'000'000, '['));
  EXPECT_EQ(million.error, "object nesting too deep");
  EXPECT_EQ(Describe(million.ops), "q");
}

TEST(ContentStreamParser, MemoryLimit) {
  std::string text;
  for (int i = 0; i < 20000; ++i) text += "1 2 3 4 5 6 cm\n";
  ContentStreamParser parser(text);
  parser.SetMemoryLimit(64 * 1024);
  ContentStreamOperations ops;
  auto st = parser.Parse(ops);
  ASSERT_FALSE(st.ok());
  EXPECT_TRUE(common::Is(st.error(), errContentStreamMemory));
  EXPECT_GT(ops.size(), 0u);
  EXPECT_LT(ops.size(), 20000u);

  // Inside a single array too.
  std::string array = "q [";
  for (int i = 0; i < 20000; ++i) array += "0 ";
  array += "] x";
  ContentStreamParser arrayParser(array);
  arrayParser.SetMemoryLimit(64 * 1024);
  st = arrayParser.Parse(ops);
  ASSERT_FALSE(st.ok());
  EXPECT_TRUE(common::Is(st.error(), errContentStreamMemory));
  EXPECT_EQ(testing::Describe(ops), "q");
}

// Numbers read in place must equal the shared number reader's value bit for
// bit (kind too), over plain numbers and the odd forms it reads its own way.
TEST(ContentStreamParser, NumbersAsTheSharedReaderReadsThem) {
  std::vector<std::string> numbers = {
      "0", "-0", "+0", "0.0", "-0.0", ".5", "-.5", "+.5", "5.", "-5.", "612.04", "0.1", "0.3", "2.675",
      "123456789012345", "1234567890123456", "12345678.9012345", "0.000000000000001", "999999999999999.",
      "-922337203685477580", "9223372036854775807", "9223372036854775808", "1e2", "1.5E-3", "5-3", "1.2.3",
      "1..2", "--1", "+-1", "0000000000000000012", "3.14159265358979"};
  std::mt19937 rng(36);
  const std::string alphabet = "0123456789012345678901234567890123456789.-+e";
  for (int i = 0; i < 20000; ++i) {
    std::string n(1 + rng() % 20, '0');
    for (char& c : n) c = alphabet[rng() % alphabet.size()];
    n[0] = "0123456789.-+"[rng() % 13];
    numbers.push_back(n);
  }
  for (const std::string& n : numbers) {
    std::size_t length = 0;
    core::NumberValue want = core::ScanNumber(n + " x", length);
    auto p = ParseText(n + " x");
    if (length == 0 || p.ops.empty() || p.ops[p.ops.size() - 1].Params.size() != 1) continue;  // not read as a number
    const core::PdfObject* got = p.ops[p.ops.size() - 1].Params[0];
    if (want.isFloat) {
      auto* f = core::As<core::PdfObjectFloat>(got);
      ASSERT_NE(f, nullptr) << n;
      EXPECT_EQ(std::bit_cast<std::uint64_t>(f->Value()), std::bit_cast<std::uint64_t>(want.real)) << n;
    } else {
      auto* v = core::As<core::PdfObjectInteger>(got);
      ASSERT_NE(v, nullptr) << n;
      EXPECT_EQ(v->Value(), want.integer) << n;
    }
  }
}

// Parsed piece by piece, a content gives the operations and the error one
// Parse gives, whatever the piece size.
TEST(ContentStreamParser, PiecesMatchOneParse) {
  const std::string texts[] = {
      "",
      "q 1 0 0 1 50 700 cm BT /F1 12 Tf (Hello) Tj ET Q",
      "[(a) -250 (b)] TJ <</K [1 2]>> x 1 2 3",
      "q BI /W 2 /H 1 /BPC 8 /CS /G ID \x01\x02 EI Q (after) Tj",
      "q 1 2 m ) (unclosed",
      "q q " + std::string(200, '[') + " x",
  };
  for (const std::string& text : texts) {
    ContentStreamOperations whole;
    ContentStreamParser wholeParser(text);
    common::Status wholeStatus = wholeParser.Parse(whole);
    for (std::size_t piece : {1u, 2u, 3u, 1000u}) {
      ContentStreamParser parser(text);
      ContentStreamOperations ops;
      std::string described;
      std::string error;
      for (;;) {
        auto more = parser.ParseSome(ops, piece);
        EXPECT_LE(ops.size(), piece);
        std::string part = Describe(ops);
        if (!part.empty()) described += (described.empty() ? "" : "; ") + part;
        if (!more.ok()) {
          error = more.error().Text();
          break;
        }
        if (!*more) break;
      }
      EXPECT_EQ(described, Describe(whole)) << text << " in pieces of " << piece;
      EXPECT_EQ(error, wholeStatus.ok() ? "" : wholeStatus.error().Text()) << text << " in pieces of " << piece;
    }
  }
}

// The memory limit holds over all the pieces together.
TEST(ContentStreamParser, MemoryLimitOverPieces) {
  std::string text;
  for (int i = 0; i < 20000; ++i) text += "1 2 3 4 5 6 cm\n";
  ContentStreamParser parser(text);
  parser.SetMemoryLimit(64 * 1024);
  ContentStreamOperations ops;
  std::size_t parsed = 0;
  common::Result<bool> more = true;
  while (more.ok() && *more) {
    more = parser.ParseSome(ops, 100);
    parsed += ops.size();
  }
  ASSERT_FALSE(more.ok());
  EXPECT_TRUE(common::Is(more.error(), errContentStreamMemory));
  EXPECT_GT(parsed, 0u);
  EXPECT_LT(parsed, 20000u);
}

TEST(StandardOperators, SeventyThreeNamesAllFound) {
  std::set<std::string_view> names(standardOperators.begin(), standardOperators.end());
  EXPECT_EQ(names.size(), 73u);
  for (std::string_view name : standardOperators) EXPECT_EQ(StandardOperatorName(std::string(name)), name);
  for (std::string_view other : {"", "Tx", "BIx", "bdc", "SCNX", "+5", "E"}) EXPECT_FALSE(IsStandardOperator(other)) << other;
}

}  // namespace
}  // namespace paglex::contentstream
