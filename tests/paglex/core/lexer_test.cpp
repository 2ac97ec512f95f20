// The object lexer: each reader, the error texts and the nesting limit.
#include <gtest/gtest.h>

#include "common/limits.h"
#include "paglex/core/errors.h"
#include "lexer_fixture.h"
#include "test_resolver.h"

namespace paglex::core {
namespace {

using testing::LexerOver;

// One object per row: its written form as read back, and what stays unread.
TEST(PdfLexer, ObjectsTable) {
  // The three columns are checked together because a reader can return the right object and still
  // consume too much; the unread tail catches that, as with "56endobj", which has to leave
  // "endobj" behind.
  struct row {
    std::string in;
    // Writing escapes again, so the text can differ from the input. In "/A#2 " the # lacks two hex
    // digits and stays an ordinary character, written as #23 and followed by the 2, giving /A#232.
    // In "(\\101\\1012)" an octal escape ends after three digits, so the last 2 is plain text and
    // the result is AA2.
    std::string written;  // WriteString of the object read
    std::string rest;
  } rows[] = {
      {"[1 2 0 R /Name (a) <41> true null]", "[1 2 0 R /Name (a) <41> true null]", ""},
      {"<</Type/Page\n%comment line\n/Count 3>>", "<</Type /Page/Count 3>>", ""},
      {"<</Type/Page%c\n/Count 3>>", "<</Type /Page#25c/Count 3>>", ""},
      {"<</Keynull/Next 1>>", "<</Key null/Next 1>>", ""},
      {"<</Keynull 5>>", "<</Keynull 5>>", ""},
      {"<</A 1/A 2/B 3>>", "<</A 2/B 3>>", ""},
      {"/A#20B ", "/A#20B", " "},
      {"/A#2 ", "/A#232", " "},
      {"/A#zz", "/A#23zz", ""},
      {"/a)b", "/a#29b", ""},
      {"/a{b}%", "/a#7bb#7d#25", ""},
      {"/a[1]", "/a", "[1]"},
      {"/", "/", ""},
      {"%c\n/n", "/n", ""},
      {"(a(b)c)", "(a\\(b\\)c)", ""},
      {"(a\\)b)", "(a\\)b)", ""},
      {"(\\101\\1012)", "(AA2)", ""},
      {"(\\0053)", "(\x05\x33)", ""},
      {"(\\777)", "(\xff)", ""},
      {"(a\\qb)", "(aqb)", ""},  // a backslash naming no escape drops alone
      {"(9\\/30\\/2011)", "(9/30/2011)", ""},
      {"(\\\xE9\\8\\ )", "(\xE9\x38 )", ""},
      {"(a\\\r\nb)", "(ab)", ""},
      {"(a\\\rb)", "(ab)", ""},
      {"(a\\\nb)", "(ab)", ""},
      {"(\\n\\r\\t\\b\\f\\(\\)\\\\)", "(\\n\\r\\t\\b\\f\\(\\)\\\\)", ""},
      {"(line\r\nend)", "(line\\r\\nend)", ""},
      {"<414>", "<4140>", ""},
      {"<41 4 2>", "<4142>", ""},
      {"<41zz42>", "<41>", ""},
      {"<>", "<>", ""},
      {"nulls", "null", "s"},
      {"truex", "true", "x"},
      {"false]", "false", "]"},
      {"12 0 R]", "12 0 R", "]"},
      {"-5 0 R", "5 0 R", ""},
      {"123456789 12345 R", "123456789", " 12345 R"},
      {"99999999999 0 R", "2147483647 0 R", ""},
      {"[1 %c\n 2]", "[1 2]", ""},
      {"[1 2 %c\n]", "[1 2]", ""},  // a comment just before the "]"
      {"[1 %a\n%b\r\n]", "[1]", ""},
      {"<</K [/A %c\n] %d\n>>", "<</K [/A]>>", ""},
      {"[[]()<<>>]", "[[] () <<>>]", ""},
      {" \t\r\n\f7", "7", ""},
      {"1-2 ", "0", " "},
      {"56endobj", "56", "endobj"},  // a touching keyword ends the number
      {"1.5endstream", "1.5", "endstream"},
      {"1e3 ", "1000", " "},
      {"--5", "0", "-5"},
  };
  // A fresh lexer per row keeps unread bytes of one case out of the next.
  for (const row& r : rows) {
    LexerOver l(r.in);
    auto obj = l.lexer.parseObject();
    // Stops the test on failure, since the next check dereferences the result; the two checks
    // after it only record a mismatch and let later rows run.
    ASSERT_TRUE(obj.ok()) << r.in << ": " << obj.error().Text();
    EXPECT_EQ((*obj)->WriteString(), r.written) << r.in;
    // Rest() drains the lexer's reader to its end, so it has to come after the parse.
    EXPECT_EQ(l.Rest(), r.rest) << r.in;
  }
}

// Nine written tokens become seven elements: "2 0 R" folds into one reference at index 1 although
// the 1 before it is also an integer, so the name sits at index 2. The index checks below depend
// on this.
TEST(PdfLexer, KindsOfMixedArray) {
  testing::MapResolver resolver;
  LexerOver l("[1 2 0 R /Name (a) <41> true null]", &resolver);
  auto* arr = As<PdfObjectArray>(*l.lexer.parseObject());
  ASSERT_NE(arr, nullptr);
  std::vector<PdfKind> kinds;
  for (PdfObject* o : arr->Elements()) kinds.push_back(o->Kind());
  EXPECT_EQ(kinds, (std::vector<PdfKind>{PdfKind::Integer, PdfKind::Reference, PdfKind::Name, PdfKind::String,
                                         PdfKind::String, PdfKind::Bool, PdfKind::Null}));
  auto* ref = As<PdfObjectReference>(arr->Get(1));
  // The reference has to carry the very resolver given to the lexer's constructor, so addresses
  // are compared.
  EXPECT_EQ(ref->Resolver(), &resolver);
  EXPECT_EQ(ref->ObjectNumber(), 2);
  EXPECT_EQ(ref->GenerationNumber(), 0);
  // Literal and hex strings share one kind and differ only in this flag; <41> is already decoded
  // to the byte 0x41, "A".
  EXPECT_FALSE(As<PdfObjectString>(arr->Get(3))->IsHex());
  EXPECT_TRUE(As<PdfObjectString>(arr->Get(4))->IsHex());
  EXPECT_EQ(As<PdfObjectString>(arr->Get(4))->Str(), "A");
  // Compares pointers, not contents: a parsed null has to be the same object that MakeNull()
  // returns.
  EXPECT_EQ(arr->Get(6), MakeNull());
}

TEST(PdfLexer, ErrorsTable) {
  struct row {
    std::string in;
    // Compared as the exact text, so rewording a message breaks these rows. Input that stops
    // inside an open string, array or dictionary gives "EOF", while a byte that can't start an
    // object gives the pattern error.
    std::string error;
  } rows[] = {
      {"[1,2]", "object parsing error - unexpected pattern"},
      {",", "object parsing error - unexpected pattern"},
      {"R", "object parsing error - unexpected pattern"},
      {")", "object parsing error - unexpected pattern"},
      {"tru", "object parsing error - unexpected pattern"},
      {"", "EOF"},
      {"   ", "EOF"},
      {"(abc", "EOF"},
      {"(\\", "EOF"},
      {"(\\5)", "EOF"},  // an octal escape peeks two bytes
      {"<41", "EOF"},
      {"[1 2", "EOF"},
      {"<</A 1", "EOF"},
      {"<</Anull", "EOF"},
      {"<</A#4", "EOF"},
      {"<<1 2>>", "invalid name: (1)"},
      {"<</A >>", "object parsing error - unexpected pattern"},
      {"%only a comment", "EOF"},
  };
  for (const row& r : rows) {
    LexerOver l(r.in);
    auto obj = l.lexer.parseObject();
    ASSERT_FALSE(obj.ok()) << r.in;
    EXPECT_EQ(obj.error().Text(), r.error) << r.in;
  }
}

// Calls the readers directly, without parseObject choosing one by the first byte, so they meet
// input it would not pass on. The results can differ: "tru" is an unexpected pattern there but
// "EOF" from parseBool.
TEST(PdfLexer, SingleReadersErrors) {
  EXPECT_EQ(LexerOver("x").lexer.parseName().error().Text(), "invalid name: (x)");
  // The offending byte is reported as a code point in UTF-8, so the single byte E9 appears as the
  // two bytes C3 A9.
  EXPECT_EQ(LexerOver("\xe9").lexer.parseName().error().Text(), "invalid name: (\xc3\xa9)");
  // The two dictionary cases put the wrong byte first and then second, so both halves of the
  // opening "<<" are checked.
  EXPECT_EQ(LexerOver("(<").lexer.ParseDict().error().Text(), "invalid dict");
  EXPECT_EQ(LexerOver("<[").lexer.ParseDict().error().Text(), "invalid dict");
  EXPECT_EQ(LexerOver("trux ").lexer.parseBool().error().Text(), "unexpected boolean string");
  EXPECT_EQ(LexerOver("tru").lexer.parseBool().error().Text(), "EOF");
  EXPECT_EQ(LexerOver("x").lexer.readComment().error().Text(), "comment should start with %");
  EXPECT_EQ(parseReference("1 0 X").error().Text(), "unable to parse reference");
  // Minus signs before the object number are dropped, in line with "-5 0 R" reading as 5 0 R in
  // the table above; a plain number "--5" instead reads as 0.
  EXPECT_EQ(*parseReference("--7 3 R"), (std::pair<std::int64_t, std::int64_t>{7, 3}));
}

TEST(PdfLexer, NulIsWhiteSpace) {
  // The explicit length is needed: built from the literal alone, the string would end at the first
  // NUL and be empty.
  LexerOver l(std::string("\0\0 7", 4));
  EXPECT_EQ((*l.lexer.parseObject())->WriteString(), "7");
}

TEST(PdfLexer, NullInsideNameEndsItButOtherDelimitersDoNot) {
  LexerOver l(std::string("/a\0b", 4));
  EXPECT_EQ((*l.lexer.parseName())->Text(), "a");
  // The NUL ends the name but is not consumed.
  EXPECT_EQ(l.Rest(), std::string("\0b", 2));
}

TEST(PdfLexer, LinesAndComments) {
  LexerOver l("  %first\r\n%second\n  trailer\r\n<<>>");
  auto comment = l.lexer.readComment();
  ASSERT_TRUE(comment.ok());
  EXPECT_EQ(*comment, "%first");
  // Passes the second comment; the indentation before "trailer" is gone by the time the line is
  // returned, and its line ending stays unread.
  ASSERT_TRUE(l.lexer.skipComments().ok());
  auto line = l.lexer.readTextLine();
  ASSERT_TRUE(line.ok());
  EXPECT_EQ(*line, "trailer");
  EXPECT_EQ(l.Rest(), "\r\n<<>>");

  LexerOver eof("abc");
  // Text that runs out before a line ending is an error, not a last line.
  EXPECT_EQ(eof.lexer.readTextLine().error().Text(), "EOF");
  LexerOver spaces("   ");
  // Reaching the end while skipping is a failure too; the count of skipped bytes comes back only
  // when something follows them.
  EXPECT_FALSE(spaces.lexer.skipSpaces().ok());
  LexerOver counted("   x");
  EXPECT_EQ(*counted.lexer.skipSpaces(), 3u);
}

TEST(PdfLexer, FileOffsets) {
  // The 12-byte marker at offset 100 makes a misplaced read visible among the spaces.
  std::string text(10000, ' ');
  text.replace(100, 12, "hello world!");
  LexerOver l(text);
  l.lexer.SetFileOffset(100);
  EXPECT_EQ(l.lexer.GetFileOffset(), 100);
  std::uint8_t buf[5];
  ASSERT_EQ(*l.lexer.ReadAtLeast(buf, 5), 5u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), 5), "hello");
  EXPECT_EQ(l.lexer.GetFileOffset(), 105);
  // A read larger than the buffer, from an empty buffer, bypasses it.
  std::vector<std::uint8_t> large(5000);
  // Starting one byte before the marker puts a space in front of "hello". The offset must then be
  // 99 + 5000 = 5099, and the small read after it shows that buffered reading resumes from there
  // with the position still right.
  l.lexer.SetFileOffset(99);
  ASSERT_EQ(*l.lexer.ReadAtLeast(large, 5000), 5000u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(large.data()), 7), " hello ");
  EXPECT_EQ(l.lexer.GetFileOffset(), 5099);
  std::uint8_t after[2];
  ASSERT_EQ(*l.lexer.ReadAtLeast(after, 2), 2u);
  EXPECT_EQ(l.lexer.GetFileOffset(), 5101);
  // A negative offset is clamped to the start.
  l.lexer.SetFileOffset(-5);
  EXPECT_EQ(l.lexer.GetFileOffset(), 0);
  // Only 2 of the 10000 bytes remain, so asking for at least 8 has to fail instead of returning a
  // short count.
  l.lexer.SetFileOffset(9998);
  std::uint8_t big[8];
  EXPECT_EQ(l.lexer.ReadAtLeast(big, 8).error().Text(), "failed reading");
}

// Objects spanning many refills of the 4096-byte buffer.
TEST(PdfLexer, LongTokensCrossBufferRefills) {
  // These lengths exceed 4096, so the name, both strings and both numbers have to survive a refill
  // in mid-token. The hex string is 12000 digits, which decode to 6000 bytes of 0x4a, "J".
  std::string name(10000, 'n');
  std::string digits(5000, '1');
  std::string hex;
  for (int i = 0; i < 6000; ++i) hex += "4a";
  LexerOver l("[/" + name + " (" + std::string(9000, 's') + ") <" + hex + "> 0." + digits + " " + digits + "]");
  auto* arr = As<PdfObjectArray>(*l.lexer.parseObject());
  ASSERT_NE(arr, nullptr);
  EXPECT_EQ(As<PdfObjectName>(arr->Get(0))->Text(), name);
  EXPECT_EQ(As<PdfObjectString>(arr->Get(1))->Str().size(), 9000u);
  EXPECT_EQ(As<PdfObjectString>(arr->Get(2))->Str(), std::string(6000, 'J'));
  EXPECT_NEAR(As<PdfObjectFloat>(arr->Get(3))->Value(), 0.1111111, 1e-6);
  // Unlike this integer, an oversized object number in a reference is held at 2147483647, as the
  // table above shows.
  EXPECT_EQ(As<PdfObjectInteger>(arr->Get(4))->Value(), 0);  // overflow gives 0
}

TEST(PdfLexer, NestingLimit) {
  const int limit = common::limits::kMaxObjectNesting;
  // Exactly the limit is accepted and one level more is refused; both texts are balanced, so depth
  // is the only difference.
  std::string ok = std::string(limit, '[') + std::string(limit, ']');
  EXPECT_TRUE(LexerOver(ok).lexer.parseObject().ok());
  std::string deep = std::string(limit + 1, '[') + std::string(limit + 1, ']');
  auto r = LexerOver(deep).lexer.parseObject();
  ASSERT_FALSE(r.ok());
  EXPECT_TRUE(common::Is(r.error(), errNestingTooDeep));
  EXPECT_EQ(r.error().Text(), "object nesting too deep");

  std::string mixed;
  // Arrays and dictionaries count towards one shared depth: the limit + 1 openings alternate
  // between them, so neither kind alone exceeds the limit. Nothing is closed, so the depth error
  // has to come before the end of input is noticed.
  for (int i = 0; i <= limit; ++i) mixed += i % 2 ? "[" : "<</K ";
  EXPECT_TRUE(common::Is(LexerOver(mixed).lexer.parseObject().error(), errNestingTooDeep));

  // The temporary lexer and its arena are gone after this statement, so only the error may be used
  // afterwards.
  auto million = LexerOver(std::string(1000000, '[')).lexer.parseObject();
  EXPECT_TRUE(common::Is(million.error(), errNestingTooDeep));
}

// The text is just 30002 bytes, below the limit of 100000, so it is the 10000 parsed arrays that
// exceed it, at an allowance of 10 apiece.
TEST(PdfLexer, MemoryLimit) {
  std::string many;
  for (int i = 0; i < 10000; ++i) many += "[] ";
  LexerOver l("[" + many + "]");
  l.lexer.SetMemoryLimit(100000);
  auto r = l.lexer.parseObject();
  ASSERT_FALSE(r.ok());
  EXPECT_TRUE(common::Is(r.error(), errObjectMemoryLimit));
  EXPECT_EQ(r.error().Text(), "document objects exceed the memory limit");
}

// The lexer can read from another buffered reader for a while (object streams).
TEST(PdfLexer, UseReaderRedirects) {
  LexerOver l("/Outer");
  // The lexer is handed only a pointer, so this source and its reader must outlive the
  // redirection.
  MemorySource inner("/Inner");
  BufferedReader reader(&inner);
  l.lexer.UseReader(&reader);
  EXPECT_EQ((*l.lexer.parseName())->Text(), "Inner");
  // Null returns to the lexer's own reader, whose position the detour has not moved, so "/Outer"
  // is still there in full.
  l.lexer.UseReader(nullptr);
  EXPECT_EQ((*l.lexer.parseName())->Text(), "Outer");
}

}  // namespace
}  // namespace paglex::core
