// Page interpretation: content text run against resources built in the
// test, giving marks (text, origin, orientation, box, size, colour), paths
// or the error that fails the page.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "common/limits.h"

#include "paglex/extractor/interpretation_fixture.h"

namespace paglex::extractor {
namespace {

using testing::Origins;
using testing::rect;
using testing::TestPage;

struct row {
  const char* content;
  const char* marks;  // Origins(), or "error: TEXT"
};

void runTable(TestPage& page, std::initializer_list<row> rows) {
  for (const row& r : rows) EXPECT_EQ(Origins(page.Run(r.content)), r.marks) << r.content;
}

TEST(Interpretation, ShowingAndAdvances) {
  TestPage page;
  runTable(page, {
      // Helvetica: H 722, i 222, a 556, space 278, A 667.
      {"BT /F1 12 Tf 72 700 Td (Hi) Tj ET", "H@72,700 i@80.66,700"},
      // A glyph of width 500 at size 12 advances 6, 7 with Tc 1, 3 at Tz 50.
      {"BT /W 12 Tf (AA) Tj ET", "A@0,0 A@6,0"},
      {"BT /W 12 Tf 1 Tc (AA) Tj ET", "A@0,0 A@7,0"},
      {"BT /W 12 Tf 50 Tz (AA) Tj ET", "A@0,0 A@3,0"},
      // Word spacing goes to the one-byte code 32, and no other.
      {"BT /F1 10 Tf 5 Tw (a b) Tj ET", "a@0,0  @5.56,0 b@13.34,0"},
      {"BT /F1 10 Tf 5 Tw (ab) Tj ET", "a@0,0 b@5.56,0"},
      // A TJ number 1000 at size 10 and Tz 200 moves by -20; spacing plays
      // no part in it.
      {"BT /W 10 Tf 200 Tz 100 0 Td [(A) 1000 (A)] TJ ET", "A@100,0 A@90,0"},
      {"BT /W 10 Tf 3 Tc 7 Tw 100 0 Td [(A) 1000 (B)] TJ ET", "A@100,0 B@98,0"},
      // Td, TD (sets the leading), T*, ' and the double quote.
      {"BT /W 10 Tf 10 100 Td 5 -12 TD (A) Tj T* (A) Tj (A) ' ET", "A@15,88 A@15,76 A@15,64"},
      {"BT /W 10 Tf 12 TL 0 100 Td 1 2 (AA) \" ET", "A@0,88 A@7,88"},
      {"BT /W 10 Tf 2 0 0 2 50 60 Tm (AA) Tj 5 Ts (A) Tj ET", "A@50,60 A@60,60 A@70,70"},
      // Tf before the first BT, and text state set between objects, hold
      // in the following objects.
      {"/W 10 Tf 2 Tc BT (A) Tj ET BT 0 20 Td (AA) Tj ET", "A@0,0 A@0,20 A@7,20"},
      // q, a Tf of another font and size, Q: the earlier font and size.
      {"BT /F1 10 Tf q /F2 20 Tf Q (AA) Tj ET", "A@0,0 A@6.67,0"},
      // A Tf size that is no number is 0.
      {"BT /W /x Tf (AA) Tj ET", "A@0,0 A@0,0"},
  });
}

// A glyph without metrics advances by 0 and still makes its mark, in Tj,
// ', " and TJ alike (the W font has widths for A and B only).
TEST(Interpretation, MissingWidthAdvancesByZero) {
  TestPage page;
  runTable(page, {
      {"BT /W 10 Tf (ACA) Tj ET", "A@0,0 C@5,0 A@5,0"},
      {"BT /W 10 Tf (ACA) ' ET", "A@0,0 C@5,0 A@5,0"},
      {"BT /W 10 Tf 0 0 (ACA) \" ET", "A@0,0 C@5,0 A@5,0"},
      {"BT /W 10 Tf [(AC) (A)] TJ ET", "A@0,0 C@5,0 A@5,0"},
  });
}

TEST(Interpretation, OrientationAndBoxes) {
  TestPage page;
  struct orientRow {
    const char* tm;
    int orient;
    const char* box;     // page frame
    const char* device;  // device space, clipped
    double size;
  } rows[] = {
      {"1 0 0 1 100 100", 0, "[100 100 105 110]", "[100 100 105 110]", 10},
      // Turned by 90 degrees counter-clockwise: theta 270.
      {"0 1 -1 0 300 300", 270, "[300 312 305 322]", "[290 300 300 305]", 10},
      {"0 -1 1 0 300 300", 90, "[492 300 497 310]", "[300 295 310 300]", 10},
      {"-1 0 0 -1 300 300", 180, "[312 492 317 502]", "[295 290 300 300]", 10},
      // Slightly turned: theta 356 rounds to orientation 0.
      {"0.9976 0.0698 -0.0698 0.9976 100 100", 0, "[100 100 104.99 110.35]", "[100 100 104.99 110.35]", 10},
  };
  for (const auto& r : rows) {
    auto result = page.Run(std::string("BT /W 10 Tf ") + r.tm + " Tm (A) Tj ET");
    ASSERT_TRUE(result.ok()) << r.tm;
    ASSERT_EQ(result->pageText.rawMarks.size(), 1u) << r.tm;
    const textMark& m = result->pageText.rawMarks[0];
    EXPECT_EQ(m.orient, r.orient) << r.tm;
    EXPECT_EQ(rect(m.bbox()), r.box) << r.tm;
    EXPECT_EQ(rect(m.deviceBBox), r.device) << r.tm;
    EXPECT_NEAR(m.fontsize, r.size, 0.01) << r.tm;
  }
}

TEST(Interpretation, MediaBoxClipping) {
  TestPage page;
  // The first glyph lies left of the page and makes no mark; the advanced
  // matrix puts the second on it, clipped.
  auto r = page.Run("BT /W 10 Tf -6 700 Td (AA) Tj ET");
  ASSERT_TRUE(r.ok());
  ASSERT_EQ(Origins(*r), "A@-1,700");
  EXPECT_EQ(rect(r->pageText.rawMarks[0].deviceBBox), "[0 700 4 710]");
  EXPECT_EQ(rect(r->pageText.pageBox), "[0 0 612 792]");
  // Touching the edge counts as on the page.
  EXPECT_EQ(Origins(page.Run("BT /W 10 Tf -5 0 Td (A) Tj ET")), "A@-5,0");
}

TEST(Interpretation, MediaBoxIsNormalisedOrRequired) {
  TestPage reversed("", "/MediaBox [612 792 0 0]");
  auto r = reversed.Run("BT /W 10 Tf 600 780 Td (A) Tj ET");
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(rect(r->pageText.pageBox), "[0 0 612 792]");
  EXPECT_EQ(Origins(*r), "A@600,780");

  TestPage none("", "");
  auto ex = none.NewExtractor();
  ASSERT_FALSE(ex.ok());
  EXPECT_EQ(ex.error().Text(), "extractor requires mediaBox. media box not defined");
}

TEST(Interpretation, OriginalAndLigatures) {
  TestPage page;
  page.Obj(20, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding << /Differences [65 /fi] >> >>");
  page.AddFont("/L 20 0 R");
  auto r = page.Run("BT /L 10 Tf (Ab) Tj ET");
  ASSERT_TRUE(r.ok());
  ASSERT_EQ(r->pageText.rawMarks.size(), 2u);
  EXPECT_EQ(r->pageText.rawMarks[0].text, "fi");
  EXPECT_EQ(r->pageText.rawMarks[0].original, "\xEF\xAC\x81");  // U+FB01
  EXPECT_EQ(r->pageText.rawMarks[1].original, "b");
  EXPECT_EQ(r->numChars, 2);
  EXPECT_EQ(r->numMisses, 0);
}

// An operation with bad operands is passed over: the text around it stays,
// and the page notes the first such fault.
TEST(Interpretation, BadOperationsArePassedOver) {
  TestPage page;
  struct faultRow {
    const char* bad;    // between (A) Tj and (B) Tj in one text object
    const char* fault;  // the first fault the page notes
  } rows[] = {
      {"(a) 1 Tj", "Tj: incorrect parameter count"},
      {"1 Tj", "Tj: type check error"},
      {"1 '", "': type check error"},
      {"1 2 3 \"", "\": type check error"},
      {"1 /x (a) \"", "\": not a number"},
      {"/x Tc", "Tc: not a number"},
      {"1 2 Tw", "Tw: incorrect parameter count"},
      {"/x Tr", "Tr: type check error"},
      {"1 Td", "Td: incorrect parameter count"},
      {"1 /x Td", "Td: not a number"},
      {"1 0 0 1 0 Tm", "Tm: incorrect parameter count"},
      {"(F1) 10 Tf", "Tf: type check error"},
      {"/F1 Tf", "Tf: incorrect parameter count"},
      {"0 0 1 m 0 0 m 1 l 0 0 c n", "c: range check error"},
      {"0 0 1 v", "v: range check error"},
      {"0 0 1 re", "re: range check error"},
      {"0 /x l", "l: not a number"},
      {"Do", "Do: range check error"},
      {"1 Do", "Do: type check error"},
      {"1 0 0 1 0 cm", "cm: invalid number of parameters"},
      {"/Nope cs", "cs: unsupported colorspace: Nope"},
  };
  for (const faultRow& r : rows) {
    const std::string content = std::string("BT /F1 10 Tf (A) Tj ") + r.bad + " (B) Tj ET";
    EXPECT_EQ(Origins(page.Run(content)), "A@0,0 B@6.67,0") << content;
    EXPECT_EQ(page.Faults(), std::string("1 operation passed over, the first: ") + r.fault) << content;
  }
  // A bad cm leaves the CTM as it was.
  EXPECT_EQ(Origins(page.Run("1 0 0 1 5 5 cm 2 0 0 2 0 cm BT /F1 10 Tf (A) Tj ET")), "A@5,5");
  EXPECT_EQ(Origins(page.Run("BT /F1 10 Tf 1 Tj (A) Tj 1 2 Tw ET")), "A@0,0");
  EXPECT_EQ(page.Faults(), "2 operations passed over, the first: Tj: type check error");
  // Not faults: a TJ operand that is no array, unknown operators, an ET
  // outside a text object, an XObject that is not there.
  runTable(page, {
      {"BT /F1 10 Tf (A) TJ (B) Tj ET", "B@0,0"},
      {"foo 1 2 bar ET BT /F1 10 Tf (A) Tj ET", "A@0,0"},
      {"/Missing Do BT /F1 10 Tf (A) Tj ET", "A@0,0"},
  });
  EXPECT_EQ(page.Faults(), "");
}

// Inside a TJ array only strings and numbers count: a stray operator token
// ("-"), names, booleans, dictionaries and arrays are passed over.
TEST(Interpretation, TJShowsStringsAndNumbersOnly) {
  TestPage page;
  runTable(page, {
      {"BT /W 10 Tf [(A) - (B)] TJ ET", "A@0,0 B@5,0"},
      {"BT /W 10 Tf [(A) /N true null <</K 1>> [(B)] (A) -1000 (B)] TJ ET", "A@0,0 A@5,0 B@20,0"},
  });
  EXPECT_EQ(page.Faults(), "");
}

// A Tf naming a font that is missing or that the model refuses silences the
// text shown with it, across text objects, until the next Tf (or a Q back
// to a usable font).
TEST(Interpretation, UnusableFontSilencesTextUntilTheNextTf) {
  TestPage page;
  runTable(page, {
      {"BT /F1 10 Tf (A) Tj /U 12 Tf (B) Tj [(B) 1000 (B)] TJ ET BT (AA) Tj ET", "A@0,0"},
      {"BT /U 10 Tf (B) Tj /F1 10 Tf (A) Tj ET", "A@0,0"},
      {"BT /F1 10 Tf (A) Tj ET BT /Nope 12 Tf 0 20 Td (lost) Tj ET BT /F1 10 Tf 0 40 Td (B) Tj ET",
       "A@0,0 B@0,40"},
      {"BT /F1 10 Tf (A) Tj ET BT /Nope 12 Tf (lost) Tj ET BT 0 40 Td (lost) Tj ET", "A@0,0"},
      {"BT /F1 10 Tf q /Nope 10 Tf (B) Tj Q (A) Tj ET", "A@0,0"},
  });
  EXPECT_EQ(page.Faults(), "1 operation passed over, the first: Tf: font not in resources");
  // The refused font was built once for all those Tf.
  EXPECT_EQ(page.cache.fontsBuilt(), 2u);
}

// Text in a marked-content span with /ActualText: the span's first mark
// gives the text, decoded as a PDF text string; the other marks keep their
// boxes with empty text. Nested spans take the outermost.
TEST(Interpretation, ActualTextReplacesTheSpansText) {
  TestPage page("/Properties << /P0 << /ActualText (Hi) >> /P1 << /MCID 0 >> >>");
  runTable(page, {
      {"BT /W 10 Tf /Span <</ActualText (Hi)>> BDC (AB) Tj EMC (A) Tj ET", "Hi@0,0 @5,0 A@7.5,0"},
      {"BT /W 10 Tf /Span <</ActualText <FEFF0048D83DDE00>>> BDC (A) Tj EMC ET", "H\xF0\x9F\x98\x80@0,0"},
      // PDFDocEncoding: 0x80 a bullet, 0x9F undefined, 0xF0 U+00F0.
      {"BT /W 10 Tf /Span <</ActualText (\\200\\237\\360)>> BDC (A) Tj EMC ET", "\xE2\x80\xA2\xC3\xB0@0,0"},
      {"BT /W 10 Tf /Span /P0 BDC (AB) Tj EMC ET", "Hi@0,0 @5,0"},
      // Spans cross text objects; other sequences nest inside them.
      {"/Span <</ActualText (Hi)>> BDC BT /W 10 Tf (A) Tj ET /X BMC BT (B) Tj ET EMC EMC BT (A) Tj ET",
       "Hi@0,0 @0,0 A@0,0"},
      {"BT /W 10 Tf /Span <</ActualText (Hi)>> BDC (A) Tj /Span <</ActualText (Q)>> BDC (B) Tj EMC (A) Tj EMC "
       "(B) Tj ET",
       "Hi@0,0 @5,0 @7.5,0 B@12.5,0"},
      // No ActualText, no span; an EMC with nothing open is passed over.
      {"BT /W 10 Tf /Span /P1 BDC (A) Tj EMC EMC /Span <</ActualText 5>> BDC (B) Tj EMC ET", "A@0,0 B@5,0"},
      // A span without glyphs gives nothing.
      {"BT /W 10 Tf /Span <</ActualText (Hi)>> BDC EMC (A) Tj ET", "A@0,0"},
  });
}

// Fake bold: a mark that repeats the previous one's text within a tenth of
// the font size (and half the previous glyph's advance) along the line and
// a fifth of the size across it is dropped.
TEST(Interpretation, OverstruckGlyphIsDropped) {
  TestPage page;
  page.Obj(20, "<< /Type /Font /Subtype /Type1 /BaseFont /Slim /FirstChar 108 /LastChar 108 /Widths [180] >>");
  // An l 0.041 of the size wide, as a Type 1 font and as a Type 3 font
  // whose FontMatrix makes its glyphs far smaller than the Tf size.
  page.Obj(21, "<< /Type /Font /Subtype /Type1 /BaseFont /Thin /FirstChar 108 /LastChar 108 /Widths [41] >>");
  page.Obj(22, "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 1000 1000] /FontMatrix [0.0001 0 0 0.0001 0 0] "
               "/CharProcs << /l 23 0 R >> /Encoding << /Type /Encoding /Differences [108 /l] >> "
               "/FirstChar 108 /LastChar 108 /Widths [410] /Resources << >> >>");
  page.Stream(23, "", "410 0 d0");
  page.AddFont("/S 20 0 R /Th 21 0 R /T3 22 0 R");
  auto twice = [](const char* second) {
    return std::string("BT /W 10 Tf (A) Tj ET BT /W 10 Tf ") + second + " Td (A) Tj ET";
  };
  runTable(page, {
      {twice("0.3 0").c_str(), "A@0,0"},
      {twice("0.3 1.5").c_str(), "A@0,0"},
      {twice("1.5 0").c_str(), "A@0,0 A@1.5,0"},
      {twice("0 2.5").c_str(), "A@0,0 A@0,2.5"},
      {"BT /W 10 Tf (A) Tj ET BT /W 10 Tf 0.3 0 Td (B) Tj ET", "A@0,0 B@0.3,0"},
      // Only the previous mark counts.
      {"BT /W 10 Tf (AAA) Tj 0.2 0 Td (A) Tj ET", "A@0,0 A@5,0 A@10,0 A@0.2,0"},
      // A condensed l is 0.18 of the font size wide: "ll" keeps both.
      {"BT /S 10 Tf (ll) Tj ET", "l@0,0 l@1.8,0"},
      // Large sizes with narrow glyphs, and condensed ones (Tz 50 halves an
      // advance of 0.18 of the size): a glyph set after itself stays.
      {"BT /Th 58 Tf (ll) Tj ET", "l@0,0 l@2.38,0"},
      {"BT /T3 58 Tf (ll) Tj ET", "l@0,0 l@2.38,0"},
      {"BT /S 40 Tf 50 Tz (ll) Tj ET", "l@0,0 l@3.6,0"},
      // Drawn again closer than half its advance, it is still fake bold.
      {"BT /Th 58 Tf (l) Tj 0.5 0 Td (l) Tj ET", "l@0,0"},
  });
}

// A glyph drawn over a copy of itself turned off the right angles (ink
// imitated copy by copy) leaves one mark, upright when either copy is.
TEST(Interpretation, GlyphOverATurnedCopyOfItselfIsUpright) {
  TestPage page;
  const std::string turned7 = "0.9925 0.1219 -0.1219 0.9925 100 100 Tm (A) Tj ";
  const std::string turnedBack = "0.9925 -0.1219 0.1219 0.9925 100 100 Tm (A) Tj ";
  const std::string upright = "1 0 0 1 100 100.2 Tm (A) Tj ";
  const std::string uprightB = "1 0 0 1 100 100.2 Tm (B) Tj ";
  std::string alternating;
  for (int k = 0; k < 5000; ++k) alternating += turned7 + upright;
  struct slantRow {
    const char* name;
    std::string content;
    std::vector<bool> slanted;  // of each mark kept
  } rows[] = {
      {"turned, then upright", turned7 + upright, {false}},
      {"upright, then turned", upright + turned7, {false}},
      {"turned both ways: no upright copy", turned7 + turnedBack, {true}},
      {"an upright glyph of other text", turned7 + uprightB, {true, false}},
      {"10,000 copies, turned and upright by turns", alternating, {false}},
  };
  for (const slantRow& r : rows) {
    auto result = page.Run("BT /W 10 Tf " + r.content + "ET");
    ASSERT_TRUE(result.ok()) << r.name;
    std::vector<bool> slanted;
    for (const textMark& m : result->pageText.rawMarks) slanted.push_back(m.slant != 0);
    EXPECT_EQ(slanted, r.slanted) << r.name;
  }
}

TEST(Interpretation, PathsAndTheirColours) {
  TestPage page;
  auto r = page.Run(
      "1 0 0 rg 0 0 1 RG 10 10 m 20 10 l S 0 0 5 5 re f 0 0 m 1 1 2 2 3 3 c 4 4 5 5 v h B "
      "0 0 0 0 10 20 cm 0 0 5 5 re F BT /F1 10 Tf (A) Tj ET");
  ASSERT_TRUE(r.ok());
  const PageText& t = r->pageText;
  ASSERT_EQ(t.strokedPaths.size(), 2u);
  ASSERT_EQ(t.filledPaths.size(), 3u);
  EXPECT_EQ(t.strokedPaths[0].color.String(), "{0 0 255 255}");
  EXPECT_EQ(t.filledPaths[0].color.String(), "{255 0 0 255}");
  ASSERT_EQ(t.strokedPaths[0].subpaths.size(), 1u);
  EXPECT_EQ(t.strokedPaths[0].subpaths[0]->points.size(), 2u);
  // The curve keeps its end points only.
  const auto& curve = t.filledPaths[1].subpaths[0]->points;
  ASSERT_EQ(curve.size(), 4u);
  EXPECT_EQ(curve[1].X, 3);
  EXPECT_EQ(curve[2].X, 5);
  // Under a singular CTM paths keep its translation, while text keeps the
  // singular matrix (every glyph at one point).
  const auto& rectangle = t.filledPaths[2].subpaths[0]->points;
  ASSERT_EQ(rectangle.size(), 5u);
  EXPECT_EQ(rectangle[0].X, 10);
  EXPECT_EQ(rectangle[0].Y, 20);
  EXPECT_EQ(rectangle[2].X, 15);
  EXPECT_EQ(rectangle[2].Y, 25);
  EXPECT_EQ(Origins(t), "A@10,20");
}

// A long page is parsed and run in pieces: the graphics state, the saved
// states, an open text object and the current path go on across them.
TEST(Interpretation, StateCarriesAcrossParsePieces) {
  TestPage page;
  std::string content = "q 2 0 0 2 0 0 cm BT /F1 10 Tf 5 5 Td 1 1 m ";
  for (int i = 0; i < 70000; ++i) content += "0 0 0 rg ";
  content += "4 1 l S (A) Tj ET Q 3 3 m 10 3 l S BT /F1 10 Tf (B) Tj ET";
  auto r = page.Run(content);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(Origins(r), "A@10,10 B@0,0");
  const PageText& t = r->pageText;
  ASSERT_EQ(t.strokedPaths.size(), 2u);
  const auto& first = t.strokedPaths[0].subpaths[0]->points;
  ASSERT_EQ(first.size(), 2u);
  EXPECT_EQ(first[0].X, 2);
  EXPECT_EQ(first[1].X, 8);
  const auto& second = t.strokedPaths[1].subpaths[0]->points;
  ASSERT_EQ(second.size(), 2u);
  EXPECT_EQ(second[1].X, 10);
}

TEST(Interpretation, MarkColours) {
  TestPage page("/Pattern << /P0 << >> >>");
  struct colourRow {
    const char* content;
    const char* fill;
    const char* stroke;
  } rows[] = {
      {"", "{0 0 0 255}", "{0 0 0 255}"},
      {"1 0 0 rg 0 0.5 0 RG", "{255 0 0 255}", "{0 127 0 255}"},
      {"0 1 0 0 k", "{255 0 255 255}", "{0 0 0 255}"},
      // A colour that cannot become RGB: black.
      {"/CS0 cs /P0 scn", "{0}", "{0 0 0 255}"},
      // Colour faults do not fail the page: the pair becomes gray 0.
      {"1 0 0 rg /Nope cs", "{0 0 0 255}", "{0 0 0 255}"},
      {"/DeviceRGB cs 0.5 sc", "{0 0 0 255}", "{0 0 0 255}"},
  };
  for (const auto& r : rows) {
    auto out = page.Run(std::string(r.content) + " BT /F1 10 Tf (A) Tj ET");
    ASSERT_TRUE(out.ok()) << r.content << ": " << out.error().Text();
    ASSERT_EQ(out->pageText.rawMarks.size(), 1u) << r.content;
    EXPECT_EQ(out->pageText.rawMarks[0].fillColor.String(), r.fill) << r.content;
    EXPECT_EQ(out->pageText.rawMarks[0].strokeColor.String(), r.stroke) << r.content;
  }
  // Colours set inside the text object count from there on; a Q does not
  // bring the earlier ones back to the text object.
  auto out = page.Run("BT /F1 10 Tf (A) Tj q 1 0 0 rg (A) Tj Q (A) Tj ET");
  ASSERT_TRUE(out.ok());
  EXPECT_EQ(out->pageText.rawMarks[0].fillColor.String(), "{0 0 0 255}");
  EXPECT_EQ(out->pageText.rawMarks[1].fillColor.String(), "{255 0 0 255}");
  EXPECT_EQ(out->pageText.rawMarks[2].fillColor.String(), "{255 0 0 255}");
}

// The decided text-object rules: text before the first BT starts from the
// stream's own state, open objects at the end are kept, and a syntax error
// ends the stream after what came before it.
TEST(Interpretation, TextObjectsAtTheStreamsEdges) {
  TestPage page;
  runTable(page, {
      {"/F1 10 Tf 72 700 Td (Hi) Tj ET", "H@72,700 i@79.22,700"},
      {"BT /F1 10 Tf (A) Tj", "A@0,0"},
      {"BT /F1 10 Tf 10 10 Td (A) Tj ) (B) Tj ET", "A@10,10"},
      // Glyphs shown outside a text object before a BT are dropped there.
      {"/F1 10 Tf (A) Tj BT (B) Tj ET", "B@0,0"},
      // A BT inside a text object keeps the marks it interrupts.
      {"BT /F1 10 Tf (A) Tj BT 0 20 Td (B) Tj ET", "A@0,0 B@0,20"},
  });
}

TEST(Interpretation, NulGlyphAdvancesWithoutMark) {
  TestPage page;
  auto r = page.Run("BT /N 10 Tf (a b) Tj ET");
  ASSERT_TRUE(r.ok());
  // The space is 250 wide: b stands after it, apart from a.
  EXPECT_EQ(Origins(*r), "a@0,0 b@7.5,0");
  EXPECT_EQ(r->numChars, 3);
}

TEST(Interpretation, CountersAreRestoredByQ) {
  TestPage page;
  auto r = page.Run("BT /F1 10 Tf (AB) Tj q (CDE) Tj Q ET");
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r->pageText.rawMarks.size(), 5u);
  EXPECT_EQ(r->numChars, 2);
}

// Word spacing widens the one-byte code 32 whatever its glyph, and never a
// two-byte code, even one whose text is a space (a large Tw there pushed
// the rest of the line off the page).
TEST(Interpretation, WordSpacingOnlyForTheOneByteCode32) {
  TestPage page;
  const std::string cid =
      "/CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /DW 500";
  // Identity-H, whose code 0004 is a space by its ToUnicode.
  page.Obj(20, "<< /Type /Font /Subtype /Type0 /BaseFont /Wide /Encoding /Identity-H /DescendantFonts [21 0 R] "
               "/ToUnicode 22 0 R >>");
  page.Obj(21, "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /Wide " + cid + " >>");
  page.Stream(22, "",
              "/CIDInit /ProcSet findresource begin 12 dict begin begincmap /CMapName /WideUCS def "
              "1 begincodespacerange <0000> <FFFF> endcodespacerange "
              "3 beginbfchar <0004> <0020> <0020> <0020> <0041> <0041> endbfchar "
              "endcmap CMapName currentdict /CMap defineresource pop end end");
  // A composite font whose codes are one byte each.
  page.Obj(23, "<< /Type /Font /Subtype /Type0 /BaseFont /Narrow /Encoding 24 0 R /DescendantFonts [21 0 R] "
               "/ToUnicode 25 0 R >>");
  page.Stream(24, "/Type /CMap /CMapName /OneByte /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) "
                  "/Supplement 0 >>",
              "/CIDInit /ProcSet findresource begin 12 dict begin begincmap /CMapName /OneByte def "
              "1 begincodespacerange <00> <FF> endcodespacerange "
              "1 begincidrange <00> <FF> 0 endcidrange "
              "endcmap CMapName currentdict /CMap defineresource pop end end");
  page.Stream(25, "",
              "/CIDInit /ProcSet findresource begin 12 dict begin begincmap /CMapName /OneByteUCS def "
              "1 begincodespacerange <00> <FF> endcodespacerange "
              "2 beginbfchar <20> <0020> <41> <0041> endbfchar "
              "endcmap CMapName currentdict /CMap defineresource pop end end");
  // Helvetica with /a at code 32.
  page.Obj(26, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding << /Differences [32 /a] >> >>");
  // Codes of one byte from 20 to 7F and of two below them: 0000 is a
  // two-byte code, and the 20 after it a one-byte code.
  const std::string mixedSpaces =
      "2 begincodespacerange <20> <7F> <0000> <1FFF> endcodespacerange ";
  page.Obj(27, "<< /Type /Font /Subtype /Type0 /BaseFont /Mixed /Encoding 28 0 R /DescendantFonts [21 0 R] "
               "/ToUnicode 29 0 R >>");
  page.Stream(28, "/Type /CMap /CMapName /Mixed /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) "
                  "/Supplement 0 >>",
              "/CIDInit /ProcSet findresource begin 12 dict begin begincmap /CMapName /Mixed def " + mixedSpaces +
                  "2 begincidrange <20> <7F> 32 <0000> <1FFF> 0 endcidrange "
                  "endcmap CMapName currentdict /CMap defineresource pop end end");
  page.Stream(29, "",
              "/CIDInit /ProcSet findresource begin 12 dict begin begincmap /CMapName /MixedUCS def " + mixedSpaces +
                  "3 beginbfchar <0000> <005A> <20> <0020> <41> <0041> endbfchar "
                  "endcmap CMapName currentdict /CMap defineresource pop end end");
  page.AddFont("/T0 20 0 R /T1 23 0 R /D 26 0 R /M 27 0 R");
  runTable(page, {
      {"BT /M 10 Tf 50 Tw <00002041> Tj ET", "Z@0,0  @5,0 A@60,0"},
      {"BT /T0 10 Tf 50 Tw <004100040041> Tj ET", "A@0,0  @5,0 A@10,0"},
      {"BT /T0 10 Tf 50 Tw <004100200041> Tj ET", "A@0,0  @5,0 A@10,0"},
      {"BT /T1 10 Tf 50 Tw <412041> Tj ET", "A@0,0  @5,0 A@60,0"},
      {"BT /D 10 Tf 5 Tw (A A) Tj ET", "A@0,0 a@6.67,0 A@17.23,0"},
  });
}

// A glyph's text never adds a control character other than tab and line
// feed (C0 and C1 alike); the mark keeps its box, with what is left of its
// text. Replacement text drops them too.
TEST(Interpretation, ControlCharactersLeaveTheText) {
  TestPage page;
  page.Obj(20, "<< /Type /Font /Subtype /Type1 /BaseFont /Plain /FirstChar 65 /LastChar 69 "
               "/Widths [500 500 500 500 500] /ToUnicode 21 0 R >>");
  page.Stream(21, "",
              "/CIDInit /ProcSet findresource begin 12 dict begin begincmap /CMapName /Controls def "
              "1 begincodespacerange <00> <FF> endcodespacerange "
              "5 beginbfchar <41> <0093> <42> <004200000043> <43> <0009> <44> <0041000D0007> <45> <0645> endbfchar "
              "endcmap CMapName currentdict /CMap defineresource pop end end");
  page.AddFont("/C 20 0 R");
  runTable(page, {
      {"BT /C 10 Tf (ABCDE) Tj ET", "@0,0 BC@5,0 \t@10,0 A@15,0 \xD9\x85@20,0"},
      {"BT /C 10 Tf /Span <</ActualText <FEFF0041009300420000>>> BDC (E) Tj EMC ET", "AB@0,0"},
  });
}

// A glyph whose control characters were all dropped stays a glyph of its
// word (controlsOnly) unless it advances like a space: a quarter of the
// font size, or the font's own space when that is narrower. Codes 30 to 33
// read as U+0003 and are 0, 200, 250 and 1000 wide; the space of K is 300
// wide, of N 150.
TEST(Interpretation, DroppedControlsThatAdvanceLikeASpacePartWords) {
  TestPage page;
  const std::string widths = " 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 200 250 1000]";
  for (const auto& [n, space] : {std::pair{20, "300"}, std::pair{22, "150"}}) {
    page.Obj(n, std::string("<< /Type /Font /Subtype /Type1 /BaseFont /Plain /FirstChar 32 /LastChar 51 /Widths [") +
                    space + widths + " /ToUnicode 24 0 R >>");
  }
  page.Stream(24, "",
              "/CIDInit /ProcSet findresource begin 12 dict begin begincmap /CMapName /Etx def "
              "1 begincodespacerange <00> <FF> endcodespacerange 1 beginbfrange <30> <33> <0003> endbfrange "
              "endcmap CMapName currentdict /CMap defineresource pop end end");
  page.AddFont("/K 20 0 R /N 22 0 R");
  auto flags = [&](const char* content) {
    auto r = page.Run(content);
    if (!r.ok()) return "error: " + r.error().Text();
    std::string out;
    for (const textMark& m : r->pageText.rawMarks) out += m.text.empty() ? (m.controlsOnly ? 'c' : 's') : '?';
    return out;
  };
  EXPECT_EQ(flags("BT /K 10 Tf (0123) Tj ET"), "ccss");
  EXPECT_EQ(flags("BT /N 10 Tf (0123) Tj ET"), "csss");
  // The advance counts in units of the font size, not of text space.
  EXPECT_EQ(flags("BT /K 40 Tf 0.1 0 0 0.1 0 0 Tm (0123) Tj ET"), "ccss");
}

// A span ends at its EMC or at the end of the stream it opened in; one the
// stream never closes gives its glyphs their own text, and an EMC inside a
// form closes only what the form opened.
TEST(Interpretation, SpanEndsInTheStreamItOpenedIn) {
  TestPage page("/XObject << /Closes 20 0 R /Opens 21 0 R /Spans 22 0 R >>");
  page.Stream(20, "/Subtype /Form", "BT /W 10 Tf 0 20 Td (B) Tj ET EMC");
  page.Stream(21, "/Subtype /Form", "/Span <</ActualText (Hi)>> BDC BT /W 10 Tf 0 20 Td (A) Tj ET");
  page.Stream(22, "/Subtype /Form", "/Span <</ActualText (Hi)>> BDC BT /W 10 Tf 0 20 Td (AB) Tj ET EMC");
  runTable(page, {
      {"BT /W 10 Tf /Span <</ActualText (Hi)>> BDC (AB) Tj ET BT 0 20 Td (A) Tj ET", "A@0,0 B@5,0 A@0,20"},
      {"/Span <</ActualText (Hi)>> BDC BT /W 10 Tf (A) Tj ET /Closes Do BT /W 10 Tf 0 40 Td (A) Tj ET",
       "A@0,0 B@0,20 A@0,40"},
      {"/Span <</ActualText (Hi)>> BDC BT /W 10 Tf (A) Tj ET /Closes Do EMC BT /W 10 Tf 0 40 Td (A) Tj ET",
       "Hi@0,0 B@0,20 A@0,40"},
      {"/Opens Do EMC BT /W 10 Tf (B) Tj ET", "A@0,20 B@0,0"},
      // Marks shown before BT go with it; the span's are those left.
      {"/W 10 Tf /Span <</ActualText (Hi)>> BDC (A) Tj BT 0 20 Td (B) Tj EMC ET", "Hi@0,20"},
      // A form drawn again gives its span's text again.
      {"/Spans Do /Spans Do", "Hi@0,20 @5,20 Hi@0,20 @5,20"},
  });
}

std::uint64_t textBytes(const std::vector<textMark>& marks) {
  std::uint64_t total = 0;
  for (const textMark& m : marks) total += m.text.size();
  return total;
}

// Replacement text is paid for by the content bytes run, a form's each time
// it is drawn: it stays within a small multiple of them, however many spans
// ask for one long text named in the resources (the first ones get what
// there is room for; the later ones nothing but what their own stream pays
// for). A text written in the stream pays for itself and is whole, however
// often its form is drawn.
TEST(Interpretation, ReplacementTextIsBoundedByTheContentRun) {
  const std::string longText(600000, 'x');
  const std::string inlineText(6000, 'y');
  TestPage page("/Properties << /P0 20 0 R >> /XObject << /Fm0 21 0 R /N1 22 0 R /Fi 24 0 R >>");
  page.Obj(20, "<< /ActualText (" + longText + ") >>");
  const std::string fm0 = "/Span /P0 BDC BT /W 10 Tf (A) Tj ET EMC";
  const std::string fi = "/Span <</ActualText (" + inlineText + ")>> BDC BT /W 10 Tf (A) Tj ET EMC";
  std::string n1, n2;
  for (int i = 0; i < 10; ++i) {
    n1 += "/N2 Do ";
    n2 += "/N3 Do ";
  }
  page.Stream(21, "/Subtype /Form", fm0);
  page.Stream(22, "/Subtype /Form /Resources << /XObject << /N2 23 0 R >> >>", n1);
  page.Stream(23, "/Subtype /Form /Resources << /Font << /W 12 0 R >> /Properties << /P0 20 0 R >> /XObject << /N3 21 0 R >> >>",
              n2);
  page.Stream(24, "/Subtype /Form", fi);

  auto repeated = [](const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
  };
  // Glyphs 0.01 apart stay on the page and are no overstrikes.
  const std::string spans = "BT /W 0.02 Tf " + repeated("/Span /P0 BDC (A) Tj EMC ", 20000) + "ET";
  const std::string forms = repeated("/Fm0 Do ", 10000);
  const std::string nested = repeated("/N1 Do ", 10);
  const std::string inlines = repeated("/Fi Do ", 1000);
  struct boundRow {
    const char* name;
    const std::string& content;
    std::uint64_t run;         // content bytes run, a form's each time drawn
    std::size_t spans;
    std::uint64_t lastAtMost;  // the last span's text
  } rows[] = {
      {"20,000 spans", spans, spans.size(), 20000, 0},
      {"a form drawn 10,000 times", forms, forms.size() + 10000 * fm0.size(), 10000, 4 * fm0.size()},
      {"nested forms each drawn ten times", nested,
       nested.size() + 10 * (n1.size() + 10 * (n2.size() + 10 * fm0.size())), 1000, 4 * fm0.size()},
      {"inline text in a form drawn 1,000 times", inlines, inlines.size() + 1000 * fi.size(), 1000,
       inlineText.size()},
  };
  for (const boundRow& row : rows) {
    SCOPED_TRACE(row.name);
    auto r = page.Run(row.content);
    ASSERT_TRUE(r.ok()) << r.error().Text();
    const std::vector<textMark>& marks = r->pageText.rawMarks;
    ASSERT_EQ(marks.size(), row.spans) << page.Faults();
    EXPECT_LE(textBytes(marks), 8192 + 8 * row.run);
    EXPECT_FALSE(marks[0].text.empty());
    EXPECT_LE(marks.back().text.size(), row.lastAtMost);
  }
  // The text written in the form is whole in every copy.
  auto r = page.Run(inlines);
  ASSERT_TRUE(r.ok()) << r.error().Text();
  for (const textMark& m : r->pageText.rawMarks) ASSERT_TRUE(m.text == inlineText) << m.text.size();

  // Within what the document has left.
  page.cache.setSpanTextBudget(1000);
  r = page.Run(spans);
  ASSERT_TRUE(r.ok()) << r.error().Text();
  EXPECT_EQ(r->pageText.rawMarks[0].text, std::string(1000, 'x'));
  EXPECT_EQ(textBytes(r->pageText.rawMarks), 1000u);
  page.cache.setSpanTextBudget(common::limits::kMaxDocumentSpanText);
  r = page.Run("BT /W 10 Tf /Span <</ActualText <FEFF00E9>>> BDC (AB) Tj EMC /Span <</ActualText (fi)>> BDC (A) Tj EMC ET");
  ASSERT_TRUE(r.ok()) << r.error().Text();
  EXPECT_EQ(Origins(*r), "\xC3\xA9@0,0 @5,0 fi@7.5,0");
}

// A page drawn through a form, whose spans name texts in the resources
// that their own operators pay for: every text is whole, however little
// the page's own content is.
TEST(Interpretation, ReplacementTextOfAFormDrawnOnce) {
  TestPage page("/XObject << /Fm0 20 0 R >>");
  std::string body = "BT /W 0.02 Tf ";
  for (int i = 0; i < 2000; ++i) body += "/Span /P" + std::to_string(i % 2) + " BDC (A) Tj EMC ";
  page.Stream(20, "/Subtype /Form /Resources << /Font << /W 12 0 R >> /Properties << /P0 << /ActualText "
                  "(replacement) >> /P1 << /ActualText <FEFF00E9006C00E8007600650073> >> >> >>",
              body + "ET");
  auto r = page.Run("q /Fm0 Do Q");
  ASSERT_TRUE(r.ok()) << r.error().Text();
  ASSERT_EQ(r->pageText.rawMarks.size(), 2000u) << page.Faults();
  for (std::size_t i = 0; i < 2000; ++i) {
    ASSERT_EQ(r->pageText.rawMarks[i].text, i % 2 == 0 ? "replacement" : "\xC3\xA9l\xC3\xA8ves") << i;
  }
}

}  // namespace
}  // namespace paglex::extractor
