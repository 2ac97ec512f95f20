// Form XObjects and the per-document caches: forms land where they are
// drawn, under their own /Matrix and with their own resources; fonts and
// form contents are built once per document; damaged forms are passed
// over; nesting and the page budgets end in order.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "common/limits.h"
#include "paglex/extractor/interpretation_fixture.h"

namespace paglex::extractor {
namespace {

using testing::Origins;
using testing::TestPage;

constexpr const char* kFormA = "BT /F1 10 Tf (A) Tj ET";

TEST(Forms, FormDrawnAtThreePlaces) {
  TestPage page("/XObject << /Fm0 20 0 R >>");
  page.Stream(20, "/Type /XObject /Subtype /Form /BBox [0 0 100 100]", kFormA);
  auto r = page.Run("/Fm0 Do 1 0 0 1 100 0 cm /Fm0 Do 1 0 0 1 100 0 cm /Fm0 Do q 1 0 0 1 -200 0 cm /Fm0 Do Q");
  ASSERT_TRUE(r.ok()) << r.error().Text();
  // The last placement repeats the first: its result is reused.
  EXPECT_EQ(Origins(*r), "A@0,0 A@100,0 A@200,0 A@0,0");
  // The counts of the form drawn between q and Q are not kept.
  EXPECT_EQ(r->numChars, 3);
  EXPECT_EQ(page.cache.formsParsed(), 1u);
}

// A text object's marks follow those of the forms it draws, reused ones
// too; glyphs shown after ET go at the next BT, forms drawn meanwhile stay.
TEST(Forms, FormsDrawnAroundOpenTextObjects) {
  TestPage page("/XObject << /Fm0 20 0 R >>");
  page.Stream(20, "/Type /XObject /Subtype /Form /BBox [0 0 100 100]", kFormA);
  EXPECT_EQ(Origins(page.Run("BT /F1 10 Tf 0 20 Td (B) Tj /Fm0 Do (C) Tj /Fm0 Do ET")),
            "A@0,0 A@0,0 B@0,20 C@6.67,20");
  EXPECT_EQ(Origins(page.Run("BT /F1 10 Tf 0 20 Td (B) Tj ET (C) Tj /Fm0 Do BT 0 40 Td (D) Tj")),
            "B@0,20 A@0,0 D@0,40");
  EXPECT_EQ(Origins(page.Run("BT /F1 10 Tf (B) Tj ET 0 30 Td (C) Tj /Fm0 Do")), "B@0,0 A@0,0 C@0,30");
}

// Two forms called /Fm0, one in the page's resources and one in the
// first form's own: each gives its own text.
TEST(Forms, SameNameInDifferentResources) {
  TestPage page("/XObject << /Fm0 20 0 R >>");
  page.Stream(20,
              "/Subtype /Form /Resources << /Font << /F1 10 0 R >> /XObject << /Fm0 21 0 R >> >>",
              "BT /F1 10 Tf 0 50 Td (A) Tj ET /Fm0 Do");
  page.Stream(21, "/Subtype /Form", "BT /F1 10 Tf (B) Tj ET");
  EXPECT_EQ(Origins(page.Run("/Fm0 Do")), "A@0,50 B@0,0");
}

// Every painted path keeps its place in the page's painting, stroked or
// filled: a form's paths, reused ones too, follow the page's painted
// before it, in the form's own order, and a fill and stroke paints the
// fill first.
TEST(Forms, PathsKeepTheirPlaceInThePagesPainting) {
  TestPage page("/XObject << /Fm0 20 0 R >>");
  page.Stream(20, "/Type /XObject /Subtype /Form /BBox [0 0 100 100]", "0 0 5 5 re f 0 0 m 5 0 l S");
  auto r = page.Run("0 0 m 10 0 l S /Fm0 Do 0 0 5 5 re f /Fm0 Do 0 0 m 0 10 l 0 0 5 5 re B");
  ASSERT_TRUE(r.ok()) << r.error().Text();
  EXPECT_EQ(page.cache.formsParsed(), 1u);
  auto places = [](const std::vector<pathSection>& paths) {
    std::vector<std::size_t> out;
    for (const pathSection& p : paths) out.push_back(p.painted);
    return out;
  };
  EXPECT_EQ(places(r->pageText.strokedPaths), (std::vector<std::size_t>{0, 2, 5, 7}));
  EXPECT_EQ(places(r->pageText.filledPaths), (std::vector<std::size_t>{1, 3, 4, 6}));
}

// A fill's alpha comes from the "ca" of the parameters "gs" names: it is
// saved and restored with the rest of the state, a form starts from the
// alpha it is drawn at (its reused result only at the same alpha), and a
// missing, malformed, non-number or self-referring entry leaves the alpha
// as it was. A value past 0 or 1 counts as that end.
TEST(Forms, FillAlphaThroughSavesAndForms) {
  TestPage page(
      "/XObject << /Fm0 20 0 R >> /ExtGState << /Half << /ca 0.5 >> /Third << /ca 0.25 >> /None << /ca -3 >>"
      " /Over << /ca 7 >> /Bad 5 /Word << /ca (x) >> /Ref << /ca 21 0 R >> /Stroke << /CA 0.1 >> /Loop << /ca 22 0 R >> >>");
  page.Obj(21, "0.75");
  page.Obj(22, "22 0 R");
  page.Stream(20, "/Type /XObject /Subtype /Form /BBox [0 0 100 100]", "0 0 5 5 re f /Third gs 0 0 5 5 re f");
  auto r = page.Run(
      "0 0 5 5 re f q /Half gs 0 0 5 5 re f /Fm0 Do /Bad gs /Word gs /Missing gs 5 gs /Stroke gs /Loop gs 0 0 5 5 re B Q"
      " 0 0 5 5 re f /Fm0 Do q /None gs /Fm0 Do Q /Ref gs 0 0 5 5 re f /Half gs /Over gs 0 0 5 5 re b");
  ASSERT_TRUE(r.ok()) << r.error().Text();
  EXPECT_EQ(page.cache.formsParsed(), 1u);
  std::vector<double> alphas;
  for (const pathSection& p : r->pageText.filledPaths) alphas.push_back(p.alpha);
  EXPECT_EQ(alphas, (std::vector<double>{1, 0.5, 0.5, 0.25, 0.5, 1, 1, 0.25, 0, 0.25, 0.75, 1}));
}

// A form's /Matrix moves its text off the page; a cm on the page brings it
// back.
TEST(Forms, FormMatrixApplies) {
  TestPage page("/XObject << /Fm1 20 0 R /Fm2 21 0 R >>");
  page.Stream(20, "/Subtype /Form /Matrix [1 0 0 1 1000 0]", kFormA);
  // Not six numbers: identity.
  page.Stream(21, "/Subtype /Form /Matrix [2 0 0 2 5]", kFormA);
  EXPECT_EQ(Origins(page.Run("/Fm1 Do")), "");
  EXPECT_EQ(Origins(page.Run("1 0 0 1 -990 300 cm /Fm1 Do")), "A@10,300");
  EXPECT_EQ(Origins(page.Run("1 0 0 1 7 7 cm /Fm2 Do")), "A@7,7");
  // Paths follow the same matrix.
  TestPage paths("/XObject << /P 30 0 R >>");
  paths.Stream(30, "/Subtype /Form /Matrix [2 0 0 2 10 0]", "0 0 5 5 re f");
  auto r = paths.Run("1 0 0 1 0 100 cm /P Do");
  ASSERT_TRUE(r.ok());
  ASSERT_EQ(r->pageText.filledPaths.size(), 1u);
  const auto& pts = r->pageText.filledPaths[0].subpaths[0]->points;
  EXPECT_EQ(pts[0].X, 10);
  EXPECT_EQ(pts[0].Y, 100);
  EXPECT_EQ(pts[2].X, 20);
  EXPECT_EQ(pts[2].Y, 110);
}

// /F1 of the page and /F1 of a form's own resources are different fonts.
TEST(Forms, FontNamesResolveInTheirOwnResources) {
  TestPage page("/XObject << /Fm2 20 0 R >>");
  page.Stream(20, "/Subtype /Form /Resources << /Font << /F1 11 0 R >> >>", "BT /F1 10 Tf (AA) Tj ET");
  // Helvetica's A is 667 wide, Courier's 600.
  EXPECT_EQ(Origins(page.Run("BT /F1 10 Tf 0 100 Td (AA) Tj ET /Fm2 Do")), "A@0,100 A@6.67,100 A@0,0 A@6,0");
}

TEST(Forms, UnreadableFormsArePassedOver) {
  TestPage page("/XObject << /Bad 20 0 R /Bad2 21 0 R /Img 22 0 R >>");
  page.Stream(20, "/Subtype /Form /Filter /FlateDecode", "this is no zlib data");
  page.Stream(21, "/Subtype /Form /Filter /NoSuchFilter", kFormA);
  page.Stream(22, "/Subtype /Image /Width 1 /Height 1", "x");
  EXPECT_EQ(Origins(page.Run("BT /F1 10 Tf (A) Tj ET /Bad Do /Bad2 Do /Img Do /Bad Do BT /F1 10 Tf 0 20 Td (B) Tj ET")),
            "A@0,0 B@0,20");
}

// A syntax error in a form ends that form after what came before it.
TEST(Forms, SyntaxErrorEndsTheForm) {
  TestPage page("/XObject << /Fm0 20 0 R >>");
  page.Stream(20, "/Subtype /Form", "BT /F1 10 Tf (A) Tj ) (B) Tj ET");
  EXPECT_EQ(Origins(page.Run("/Fm0 Do BT /F1 10 Tf 0 20 Td (C) Tj ET")), "A@0,0 C@0,20");
}

// A form is not entered again while it runs, directly or through another
// form; the rest of the page stays.
TEST(Forms, SelfDrawingFormIsNotEnteredAgain) {
  TestPage page("/XObject << /Loop 20 0 R /Ping 21 0 R >>");
  page.Stream(20, "/Subtype /Form", "BT /F1 10 Tf (A) Tj ET /Loop Do");
  page.Stream(21, "/Subtype /Form /Resources << /Font << /F1 10 0 R >> /XObject << /Pong 22 0 R >> >>",
              "BT /F1 10 Tf 0 10 Td (B) Tj ET /Pong Do");
  page.Stream(22, "/Subtype /Form /Resources << /Font << /F1 10 0 R >> /XObject << /Ping 21 0 R >> >>",
              "BT /F1 10 Tf 0 20 Td (C) Tj ET /Ping Do");
  EXPECT_EQ(Origins(page.Run("/Loop Do BT /F1 10 Tf 0 50 Td (D) Tj ET")), "A@0,0 D@0,50");
  EXPECT_EQ(page.Faults(), "1 operation passed over, the first: Do: form draws itself");
  EXPECT_EQ(Origins(page.Run("/Ping Do /Loop Do")), "B@0,10 C@0,20 A@0,0");
}

// A bad operation inside a form is passed over like one on the page.
TEST(Forms, BadOperationInAFormIsPassedOver) {
  TestPage page("/XObject << /Fm0 20 0 R >>");
  page.Stream(20, "/Subtype /Form", "BT /F1 10 Tf (A) Tj ET 0 0 m 1 1 2 c S BT /F1 10 Tf 0 10 Td (B) Tj ET");
  EXPECT_EQ(Origins(page.Run("/Fm0 Do BT /F1 10 Tf 0 50 Td (C) Tj ET")), "A@0,0 B@0,10 C@0,50");
  EXPECT_EQ(page.Faults(), "1 operation passed over, the first: c: range check error");
}

// Forms nest 20 deep below the page; one deeper is not entered.
TEST(Forms, TwentyLevelsAreAllowed) {
  std::string xobjects;
  TestPage page("/XObject << /X1 21 0 R >>");
  for (int level = 1; level <= 21; ++level) {
    std::string content = level < 21 ? "/X" + std::to_string(level + 1) + " Do" : kFormA;
    std::string res = level < 21 ? "/Resources << /XObject << /X" + std::to_string(level + 1) + " " +
                                       std::to_string(21 + level) + " 0 R >> /Font << /F1 10 0 R >> >>"
                                 : "/Resources << /Font << /F1 10 0 R >> >>";
    page.Stream(20 + level, "/Subtype /Form " + res, content);
  }
  // X1 is level 1, X20 level 20; X21 would be level 21.
  EXPECT_EQ(Origins(page.Run("/X1 Do BT /F1 10 Tf 0 50 Td (B) Tj ET")), "B@0,50");
  EXPECT_EQ(page.Faults(), "1 operation passed over, the first: Do: form stack overflow");
  TestPage shallow("/XObject << /X2 22 0 R >>");
  for (int level = 2; level <= 21; ++level) {
    std::string content = level < 21 ? "/X" + std::to_string(level + 1) + " Do" : kFormA;
    std::string res = level < 21 ? "/Resources << /XObject << /X" + std::to_string(level + 1) + " " +
                                       std::to_string(21 + level) + " 0 R >> /Font << /F1 10 0 R >> >>"
                                 : "/Resources << /Font << /F1 10 0 R >> >>";
    shallow.Stream(20 + level, "/Subtype /Form " + res, content);
  }
  EXPECT_EQ(Origins(shallow.Run("/X2 Do")), "A@0,0");
}

// Fonts are built once per document and font object, failures included,
// whichever page or form uses them and under whatever name.
TEST(Forms, FontsAreBuiltOncePerDocument) {
  TestPage page("/XObject << /Fm0 20 0 R >>");
  page.AddFont("/Again 10 0 R");
  page.Stream(20, "/Subtype /Form /Resources << /Font << /G 10 0 R /U 13 0 R >> >>",
              "BT /G 10 Tf (A) Tj /U 10 Tf (B) Tj ET");
  const std::string content = "BT /F1 10 Tf (A) Tj /Again 10 Tf (A) Tj /U 10 Tf ET /Fm0 Do";
  auto first = page.Run(content);
  ASSERT_TRUE(first.ok());
  EXPECT_EQ(page.cache.fontsBuilt(), 2u);
  // A second extractor (another page) over the same cache builds nothing.
  auto second = page.Run(content);
  ASSERT_TRUE(second.ok());
  EXPECT_EQ(Origins(*second), Origins(*first));
  EXPECT_EQ(page.cache.fontsBuilt(), 2u);
  EXPECT_EQ(page.cache.formsParsed(), 1u);
  // The marks point at the one font record the cache keeps.
  EXPECT_EQ(first->pageText.rawMarks[0].font, second->pageText.rawMarks[2].font);
}

// Eleven fonts used in turn over two pages: each is built once (the cache
// has no small bound that would evict one).
TEST(Forms, ElevenFontsInTurn) {
  TestPage page;
  std::string content = "BT ";
  for (int i = 0; i < 11; ++i) {
    page.Obj(40 + i, "<< /Type /Font /Subtype /Type1 /BaseFont /Plain" + std::to_string(i) +
                         " /FirstChar 65 /LastChar 65 /Widths [500] >>");
    page.AddFont("/P" + std::to_string(i) + " " + std::to_string(40 + i) + " 0 R");
    content += "/P" + std::to_string(i) + " 10 Tf (A) Tj ";
  }
  content += "/P0 10 Tf (A) Tj ET";
  ASSERT_TRUE(page.Run(content).ok());
  ASSERT_TRUE(page.Run(content).ok());
  EXPECT_EQ(page.cache.fontsBuilt(), 11u);
}

// The room of a page's raw marks passes to the next page through the
// cache, emptied, unless it is over the cap.
TEST(Forms, MarkRoomPassesFromPageToPage) {
  TestPage page;
  std::vector<textMark> marks(3);
  marks[0].text = "stale";
  const textMark* room = marks.data();
  page.cache.recycleMarkBuffer(std::move(marks));
  auto r = page.Run("BT /F1 10 Tf (A) Tj ET");
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(Origins(*r), "A@0,0");
  EXPECT_EQ(r->pageText.rawMarks.data(), room);
  page.cache.recycleMarkBuffer(std::vector<textMark>(2));
  std::vector<textMark> next = page.cache.takeMarkBuffer();
  EXPECT_TRUE(next.empty());
  EXPECT_EQ(next.capacity(), 2u);
  next.reserve(common::limits::kMaxRecycledPageMarks + 1);
  page.cache.recycleMarkBuffer(std::move(next));
  EXPECT_EQ(page.cache.takeMarkBuffer().capacity(), 0u);
}

// A small form budget keeps the newest forms only; evicted forms are
// parsed again when drawn, and still give their text.
TEST(Forms, FormCacheIsBoundedInBytes) {
  TestPage page("/XObject << /A 20 0 R /B 21 0 R >>");
  page.Stream(20, "/Subtype /Form", kFormA);
  page.Stream(21, "/Subtype /Form", "BT /F1 10 Tf 0 20 Td (B) Tj ET");
  page.cache.setFormBudget(1);  // too small for any form: none is kept
  EXPECT_EQ(Origins(page.Run("/A Do /B Do")), "A@0,0 B@0,20");
  EXPECT_EQ(Origins(page.Run("/A Do /B Do")), "A@0,0 B@0,20");
  EXPECT_EQ(page.cache.formsParsed(), 4u);
}

// A form tree 20 deep with fan-out 2 at distinct matrices (2^20 forms of
// twenty operations): the page stops at its operation budget and keeps the
// marks made before.
TEST(Forms, FormTreeStopsAtTheOperationBudget) {
  TestPage page("/XObject << /X1 22 0 R >>");
  const std::string padding = " n n n n n n n n n n n n";
  for (int level = 1; level <= 20; ++level) {
    const std::string child = "/X" + std::to_string(level + 1);
    const std::string shift = std::to_string(1 << level);
    std::string content = "q 1 0 0 1 0 0 cm " + child + " Do Q q 1 0 0 1 " + shift + " 0 cm " + child + " Do Q" + padding;
    std::string res = "/Resources << /XObject << " + child + " " + std::to_string(22 + level) + " 0 R >> >>";
    if (level == 20) {
      content = "n n n n n n n n" + padding;
      res = "";
    }
    page.Stream(21 + level, "/Subtype /Form " + res, content);
  }
  auto r = page.Run("BT /F1 10 Tf (A) Tj ET /X1 Do BT /F1 10 Tf (B) Tj ET");
  ASSERT_TRUE(r.ok()) << r.error().Text();
  EXPECT_EQ(Origins(*r), "A@0,0");
}

// A form tree 13 deep whose 8,192 leaves fill 128 boxes each paints more
// path sections than a page keeps: the paths past the budget are dropped
// (each copy up the tree is counted again, so the work stays bounded too)
// and the text after them is still read.
TEST(Forms, PathsPastTheBudgetAreDroppedAndTextGoesOn) {
  TestPage page("/XObject << /X1 22 0 R >>");
  std::string fills;
  for (int i = 0; i < 128; ++i) fills += " 0 0 1 1 re f";
  for (int level = 1; level <= 13; ++level) {
    const std::string child = "/X" + std::to_string(level + 1);
    const std::string shift = std::to_string(1 << level);
    std::string content = "q 1 0 0 1 0 0 cm " + child + " Do Q q 1 0 0 1 " + shift + " 0 cm " + child + " Do Q";
    std::string res = "/Resources << /XObject << " + child + " " + std::to_string(22 + level) + " 0 R >> >>";
    if (level == 13) {
      content = fills;
      res = "";
    }
    page.Stream(21 + level, "/Subtype /Form " + res, content);
  }
  auto r = page.Run("BT /F1 10 Tf (A) Tj ET /X1 Do BT /F1 10 Tf 0 20 Td (B) Tj ET");
  ASSERT_TRUE(r.ok()) << r.error().Text();
  EXPECT_EQ(Origins(*r), "A@0,0 B@0,20");
  EXPECT_LE(r->pageText.filledPaths.size(), common::limits::kMaxPagePaths);
}

}  // namespace
}  // namespace paglex::extractor

namespace paglex::extractor {
namespace {

// A form of 1,000 glyphs drawn 1,001 times at one place: its result is
// reused, and the page stops at its mark budget with exactly the marks it
// may make.
TEST(Forms, ReusedFormStopsAtTheMarkBudget) {
  TestPage page("/XObject << /Fm0 20 0 R >>");
  page.Stream(20, "/Subtype /Form", "BT /F1 0.5 Tf (" + std::string(1000, 'A') + ") Tj ET");
  std::string content;
  for (int i = 0; i < 1001; ++i) content += "/Fm0 Do ";
  content += "BT /F1 10 Tf (B) Tj ET";
  auto r = page.Run(content);
  ASSERT_TRUE(r.ok()) << r.error().Text();
  EXPECT_EQ(r->pageText.rawMarks.size(), common::limits::kMaxPageMarks);
  EXPECT_EQ(r->pageText.rawMarks.back().text, "A");
}

}  // namespace
}  // namespace paglex::extractor
