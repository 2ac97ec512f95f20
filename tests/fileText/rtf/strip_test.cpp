// The RTF tokenizer and group stack on small documents: the worked cases of
// the format, the cells, fields and binary data, code pages, and hostile
// input that must end cleanly.
#include "fileText/rtf/strip.h"

#include <random>
#include <string>

#include <gtest/gtest.h>

#include "common/limits.h"

namespace fileText::rtf {
namespace {

// Feeds short RTF strings to StripRichTextFormat and compares the plain text that comes back.
// Tables of cases go through expectTexts, while the nesting and random tests call the function
// themselves, because they build their input in code. A case carries its whole setting, such as a
// code page or font table, in its own string, so cases can be added or reordered freely. In the
// raw literals a backslash is the RTF backslash; ordinary literals, where it is doubled, serve for
// line breaks and raw bytes.
struct Case {
  const char* name;
  std::string rtf;
  std::string text;
};

// A mismatch is recorded and the loop goes on, so one run reports all failing cases of a table,
// each under its name.
void expectTexts(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(StripRichTextFormat(c.rtf), c.text);
  }
}

// Several cases fix where a token ends. A control word takes at most 32 letters, so after 32 of
// "x" the "yz" is text. A number takes at most ten digits: of 00000000650 the first ten make 65,
// which is "A", and the last 0 is text. One space after a word is swallowed and a second is kept.
// For the star, a line break at a group's start does not count as a token, but a space does, being
// text.
TEST(StripTest, RunningTextAndGroups) {
  expectTexts({
      {"paragraph", R"({\rtf1\ansi Hello\par World})", "Hello\nWorld"},
      {"font table and starred group", R"({\rtf1{\fonttbl{\f0 Arial;}}{\*\generator X;}Text})", "Text"},
      {"one space belongs to the word", R"(\par Hi)", "\nHi"},
      {"a second space is text", R"(\par  Hi)", "\n Hi"},
      {"space after an argument", R"({\fs24 big} text)", "big text"},
      {"source line breaks dropped", "{\\rtf1 one line\r\nwritten over two\n\n}", "one linewritten over two"},
      {"nested group of an ignorable one", R"({\rtf1{\*\unknown{plain {deeper}}}after})", "after"},
      {"destination inside a plain group", R"({\rtf1{\header{\pard head}}body})", "body"},
      {"group closes ignorable", R"({\rtf1{\info{\title T}}a{\*\x b}c})", "ac"},
      {"symbols", R"(\{\}\\\~x\-y\_z)", "{}\\\u00A0xy-z"},
      {"specials", R"(\tab\emdash\endash\emspace\enspace\qmspace\bullet\lquote\rquote\ldblquote\rdblquote)",
       "\t\u2014\u2013\u2003\u2002\u2005\u2022\u2018\u2019\u201C\u201D"},
      {"section and page", R"(a\sect b\page c\line d)", "a\n\nb\n\nc\nd"},
      {"words are case-sensitive", R"(a\PAR b\Tab c)", "abc"},
      {"unknown words and symbols", R"(\plain\b\i0\fs-24 x\:y\|z)", "xyz"},
      {"word of 32 letters at most", "\\" + std::string(32, 'x') + "yz", "yz"},
      {"argument of 10 digits at most", R"(\uc0\u00000000650)", "A0"},
      {"minus without digits", R"(\b- x)", "- x"},
      {"backslash before a line break ends a paragraph", "one\\\ntwo\\\r\nthree", "one\ntwo\nthree"},
      {"backslash at the end", "ab\\", "ab\\"},
      {"bytes above 0x7F copied", "caf\xC3\xA9 \xE9", "caf\xC3\xA9 \xE9"},
      {"stray close braces ignored", R"(a}b}}{c}d)", "abcd"},
      // A star makes a group ignorable only as its first token.
      {"star outside a group's start does nothing", R"(a\*b{c}d)", "abcd"},
      {"star in the middle of a group", R"({\loch\f2\i0\*\cs7 The quick brown fox} jumps.)",
       "The quick brown fox jumps."},
      {"star after a line break at a group's start", "{\r\n\\*\\x hidden}{x\\*\\y shown}", "xshown"},
      {"star after a space", R"({ \*\x shown})", " shown"},
  });
}

TEST(StripTest, UnicodeEscapes) {
  expectTexts({
      {"fallback hex skipped", R"(\u8212\'97)", "\u2014"},
      {"two fallback characters", R"(\uc2\u8212??x)", "\u2014x"},
      {"no fallback", R"(\uc0\u8212 x)", "\u2014x"},
      {"negative code", R"(\u-3913)", "\uF0B7"},
      {"skip ends at a control word", R"(\uc3\u8212 a\b bc)", "\u2014bc"},
      {"skip ends at a brace", R"(\uc3\u8212{a}bc)", "\u2014abc"},
      {"line breaks do not end the skip", "\\u8212\r\n?x", "\u2014x"},
      {"skip count of a group restored", R"({\uc0\u8212 a}\u8212 bc)", "\u2014a\u2014c"},
      {"surrogate pair as LibreOffice writes it", R"(Emoji \uc0 \u55357\uc1 \u56832\'3f end.)",
       "Emoji \U0001F600 end."},
      {"negative surrogate pair", R"(\u-10179?\u-8704?)", "\U0001F600"},
      {"lone high half", R"(\uc0\u55357 x)", "\uFFFDx"},
      {"lone low half", R"(\uc0\u56832 x)", "\uFFFDx"},
      {"high half then high half", R"(\uc0\u55357\u55357\u56832)", "\uFFFD\U0001F600"},
      {"code above the BMP", R"(\uc0\u128512 x)", "\U0001F600x"},
      {"code beyond Unicode", R"(\uc0\u9999999999 x\u-99999 y)", "\uFFFDx\uFFFDy"},
      {"negative skip count", R"(\uc-3\u65 z)", "Az"},
      {"huge skip count", R"(\uc9999999999\u65 abc\par d)", "A\nd"},
      {"ignored in a destination", R"({\*\x\u65 b}c)", "c"},
  });
}

// Without a code page a hex escape is read as Latin-1, while a raw byte is copied as it is; once a
// page is set, raw bytes are decoded with it too. A page number must match as written: 0437 is
// unknown and falls back to Latin-1, though 437 is supported. The page belongs to the document, so
// closing the group that set it does not undo it. A double-byte lead byte still waiting when the
// document ends is dropped without a replacement character.
TEST(StripTest, HexEscapesAndCodePages) {
  expectTexts({
      {"no code page: Latin-1", R"(\'80\'e9\'41)", "\u0080\u00E9A"},
      {"1252", R"(\ansicpg1252\'80\'e9)", "\u20AC\u00E9"},
      {"1251 (WHATWG table)", R"(\ansicpg1251\'cf\'f0\'e8\'e2\'e5\'f2)", "Привет"},
      {"437 (generated table)", R"(\ansicpg437\'80\'e1\'b0)", "\u00C7\u00DF\u2591"},
      {"866", R"(\ansicpg866\'8f\'e0)", "Пр"},
      {"undefined byte", R"(\ansicpg1253\'aa)", "\uFFFD"},
      {"unknown page: Latin-1", R"(\ansicpg65001\'e9\ansicpg0437\'e9\ansicpg\'e9\ansicpg99999\'e9)",
       "\u00E9\u00E9\u00E9\u00E9"},
      {"any single-byte page ICU knows", R"(\ansicpg874\'a1\ansicpg10007\'80)", "\u0E01\u0410"},
      {"double-byte page of ICU", R"(\ansicpg950\'a4\'a4\'a4\'e5)", "中文"},
      {"raw bytes under a code page", "\\ansicpg1251 \xCF\xF0 \\uc1\\u1044\xE4!", "Пр Д!"},
      {"upper-case digits", R"(\ansicpg1251\'CF\'F0)", "Пр"},
      {"page outlives its group", R"({\ansicpg1251}\'c0)", "\u0410"},
      {"ignored in a destination", R"({\*\x\'41}b)", "b"},
      {"GBK pairs", R"(\ansicpg936\'c4\'e3\'ba\'c3)", "你好"},
      {"GBK pair across a formatting group", R"(\ansicpg936\'c4{\b\'e3}x)", "你x"},
      {"GBK single bytes stand alone", R"(\ansicpg936\'41\'80\'c4\'e3)", "A\u20AC你"},
      {"GBK lead byte waiting at the end", R"(\ansicpg936 a\'c4)", "a"},
      {"GBK fallback after \\u skipped", R"(\ansicpg936\uc2\u20320\'c4\'e3!)", "你!"},
      {"hex escape cut by the end", R"(ab\'4)", "ab4"},
      {"hex escape without digits", R"(ab\'zz\')", "abzz"},
  });
}

// A font's \fcharset decides the code page of its 8-bit text; \ansicpg
// serves fonts without one.
TEST(StripTest, FontCharsets) {
  // Byte E8 tells the fonts apart: it is "č" under charset 238, U+0438 under 204 and "è" in
  // Latin-1. Font 3 has no charset and font 4 has one that the cases expect to behave the same
  // way, leaving the choice to \ansicpg.
  const std::string fonts = R"({\fonttbl{\f0\fcharset238 A;}{\f1\fcharset204 B;}{\f2\fcharset2 Symbol;})"
                            R"({\f3 NoCharset;}{\f4\fcharset77 Mac;}{\f5\fcharset128 J;}{\f6\fcharset129 K;}})";
  // The current font is part of the group state, so a closing brace brings the earlier one back.
  // Charsets are taken up inside the font table and not after it, which is why \fcharset238 in the
  // text leaves font 0 at 204. A lead byte keeps the code page it came with: 93 read under font 5
  // pairs with FA under font 0 and still gives a Shift-JIS character.
  expectTexts({
      {"font beats ansicpg", R"(\ansicpg1253)" + fonts + R"(\f0\'e8{\f1\'e8}\'e8)", "č\u0438č"},
      {"font of \\deff before any \\f", R"(\deff1)" + fonts + R"(\'e8\f0\'e8)", "\u0438č"},
      {"no charset: ansicpg", R"(\ansicpg1251)" + fonts + R"(\f3\'e8\f4\'e8)", "\u0438\u0438"},
      {"no charset, no ansicpg: Latin-1", fonts + R"(\f3\'e8)", "\u00E8"},
      {"symbol font leaves the byte", R"(\ansicpg1251)" + fonts + R"(\f2\'b7)", "\u00B7"},
      {"font table without inner groups", R"({\fonttbl\f0\fcharset238 A;\f1\fcharset204 B;}\f1\'e8)", "\u0438"},
      {"font of a closed group", fonts + R"(\f0{\f1\'e8}\'e8)", "\u0438č"},
      {"words after the font table", R"({\fonttbl{\f0\fcharset204 B;}}{\f0\fcharset238\'e8})", "\u0438"},
      {"Shift-JIS pairs and a single byte", fonts + R"(\f5\'93\'fa\'96\'7b x\'b1)", "日本 xｱ"},
      {"raw Shift-JIS pair; a lead byte still waiting at the end", fonts + "\\f5 \x93\xfa\x96{", "日"},
      {"Korean", fonts + R"(\f6\'c7\'d1)", "한"},
      {"lead byte waits across a font change", fonts + R"(\f5\'93{\f0\'fa})", "日"},
  });
}

// RichEdit and WordPad write a double-byte character whose second byte is
// ASCII as a hex lead byte and the raw byte (a brace or backslash escaped):
// a waiting lead byte takes the next byte of the text, whatever it is. A
// lead byte that meets other text or the end of its group has no pair.
TEST(StripTest, DoubleBytePairs) {
  // Font 3 names \cpg before \fcharset and font 2 the other way round, so that the priority of
  // \cpg is tested independently of the order.
  const std::string fonts = R"({\fonttbl{\f0\fcharset128 J;}{\f1\fcharset136 T;}{\f2\fcharset0\cpg950 Cpg;})"
                            R"({\f3\cpg1251\fcharset238 CpgFirst;}{\f4\fcharset130 Johab;}{\f5\fcharset163 Viet;}})";
  expectTexts({
      {"Shift-JIS with ASCII second bytes", fonts + R"(\f0\'83e\'83X\'83g)", "テスト"},
      {"Big5 with an ASCII second byte", fonts + R"(\f1\'a4H\'a4\'a4)", "人中"},
      {"escaped backslash and braces", fonts + R"(\f0\'83\\\'96\{\'83\})", "ソ本マ"},
      {"second byte in a nested group", fonts + R"(\f0{\'83{\i e}})", "テ"},
      {"lead byte before \\par", fonts + R"(\f0 a\'83\par b)", "a\uFFFD\nb"},
      {"lead byte at its group's end", fonts + R"(\f0{a\'83}e)", "a\uFFFDe"},
      {"lead byte before a \\u escape", fonts + R"(\f0\'83\u12486?)", "\uFFFDテ"},
      {"lead byte before a typographic word", fonts + R"(\f0\'83\emdash e)", "\uFFFD\u2014e"},
      {"\\cpg gives the font's code page", fonts + R"(\f2\'a4H)", "人"},
      {"\\cpg wins over \\fcharset", fonts + R"(\f3\'e8)", "\u0438"},
      {"Johab: Hangul, a symbol, Hanja", fonts + R"(\f4\'d0e\'8b\'69\'d9\'68\'f7\'d3)", "한글※漢"},
      {"Johab letters alone", fonts + R"(\f4\'88\'41\'84\'61)", "ㄱㅏ"},
      {"Vietnamese", fonts + R"(\f5\'f5)", "\u01A1"},
  });
}

// Cells and rows end in a tab and a line feed; a field writes its result,
// never its instruction; binary data is skipped unread.
TEST(StripTest, TablesFieldsAndBinaryData) {
  // The \bin lengths count bytes after the one optional space. In the picture case the 13 bytes
  // are }{\par\'41{x} and the brace after them closes the picture; a wrong count would shift all
  // later groups. A length beyond the end takes the rest of the document, and a negative or absent
  // one takes nothing. In the nested table the \nestrow inside the starred group is hidden, so
  // just the second one ends the row.
  expectTexts({
      {"2 x 2 table",
       R"({\rtf1\trowd\cellx1\cellx2\intbl Город\cell 城市\cell\row\trowd\cellx1\cellx2\intbl a\cell b\cell\row Next\par})",
       "Город\t城市\t\na\tb\t\nNext\n"},
      {"nested table", R"({\intbl x\nestcell y\nestcell{\*\nesttableprops\nestrow}\nestrow z\cell\row})",
       "x\ty\t\nz\t\n"},
      {"hyperlink", R"(See {\field{\*\fldinst HYPERLINK "https://example.com/" }{\fldrslt {\ul the site}}} now.)",
       "See the site now."},
      {"field instruction without star", R"({\field{\fldinst PAGE}{\fldrslt 3}})", "3"},
      {"picture data with braces and \\par", R"(Before {\pict\bin13 }{\par\'41{x}} after.)", "Before  after."},
      {"binary data outside a group", R"(A\bin3 {}\ B)", "A B"},
      {"binary data without a space", R"(A\bin2{}B)", "AB"},
      {"length beyond the end", R"(Text\bin9999999999 abc)", "Text"},
      {"length at the end", R"(Text\bin9999999999)", "Text"},
      {"negative or absent length", R"(\bin-5 x\bin y)", "xy"},
      {"other destinations stay hidden", R"({\footnote note}{\headerl h}{\pict 0a}{\object{\result r}}body)", "body"},
  });
}

// The depth of 100,000 is there to show that nesting is not limited by the call stack and that
// unmatched braces on either side do no harm.
TEST(StripTest, DeepNestingEndsCleanly) {
  const std::size_t n = 100000;
  EXPECT_EQ(StripRichTextFormat(std::string(n, '{') + "deep" + std::string(n, '}') + "after"), "deepafter");
  EXPECT_EQ(StripRichTextFormat(std::string(n, '{')), "");
  EXPECT_EQ(StripRichTextFormat(std::string(n, '}') + "x"), "x");

  // Beyond the kept levels, a closing group gets back the deepest kept state.
  const std::size_t cap = common::limits::kMaxRtfGroupDepth;
  // All three inner pieces lie deeper than the kept levels. The starred group must hide its own
  // text and then give way to the visible state of the deepest kept level, or "Ab" and "shown"
  // would be lost.
  EXPECT_EQ(StripRichTextFormat(std::string(cap + 10, '{') + "{\\*hidden}{\\uc0\\u65 b}shown" +
                                std::string(cap + 10, '}') + "end"),
            "Abshownend");
  // The reverse case: the outermost group is hidden and the levels above it pass the limit.
  // Closing braces must still be matched one for one with the levels that were not kept. If those
  // closes used up kept levels, the hidden group would end early and "y" would appear.
  EXPECT_EQ(StripRichTextFormat("{\\*" + std::string(cap + 10, '{') + "x" + std::string(cap + 10, '}') + "y}z"), "z");
}

// Random runs of RTF pieces: no crash, and the text is never longer than
// three times the document (so the output is bounded by the input).
TEST(StripTest, RandomDocumentsStayBounded) {
  // Many pieces are fragments that form a token only when they meet, such as \ansicpg with 936 or
  // \bin with "3 ", so cut-off words, missing numbers and split byte pairs come up without being
  // listed.
  const char* pieces[] = {"{", "}", "\\", "\\par ", "\\u", "\\u-10179", "\\u56832", "\\uc", "9", "-", "1",
                          "\\'", "c4", "e", "\\bin", "3 ", "\\ansicpg", "936", "1251", "437", "\\*", "\\pict",
                          "\\~", "\\cell", "\\sect", "x", " ", "\r\n", "\xE9", "\xC3\xA9", "\\fldrslt", "\\emdash",
                          "\\fonttbl", "\\f", "\\fcharset", "128", "238", "\\deff", "\x93\xfa", "\\cpg", "130",
                          "950", "\\{", "\\\\", "\xd0"};
  // The fixed seed makes the documents the same on each run, so a failure can be repeated.
  std::mt19937 rng(7);
  for (int round = 0; round < 3000; ++round) {
    std::string rtf;
    int count = static_cast<int>(rng() % 60);
    for (int k = 0; k < count; ++k) rtf += pieces[rng() % std::size(pieces)];
    std::string text = StripRichTextFormat(rtf);
    // Three is the factor because one raw byte can become a character of three UTF-8 bytes, as B1
    // does in Shift-JIS. Zero pieces give an empty document, for which the text must be empty too.
    // The failing document is printed.
    ASSERT_LE(text.size(), 3 * rtf.size()) << rtf;
  }
}

}  // namespace
}  // namespace fileText::rtf
