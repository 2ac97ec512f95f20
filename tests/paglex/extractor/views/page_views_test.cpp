// The page views: text view, mark view (whose texts add up to the text
// view) and table view, over paragraphs built by hand; and computeViews
// over marks and paths, rotated ruled grids included.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "paglex/extractor/interpret/page_text.h"
#include "paglex/extractor/layout/layout_arena.h"
#include "paglex/extractor/layout/text_line.h"
#include "paglex/extractor/layout/word.h"
#include "paglex/extractor/tables/text_table.h"
#include "paglex/extractor/text_page.h"
#include "paglex/extractor/views/joins.h"
#include "paglex/extractor/views/page_views.h"

namespace paglex::extractor {
namespace {

// Paragraphs made by hand: words of given marks on lines of given depths.
class handPage {
 public:
  // A word whose marks hold the given texts (a mark may hold several letters).
  textWord* word(const std::vector<std::string>& markTexts, bool spaceBefore = false) {
    textWord* w = arena.newWord();
    for (const std::string& t : markTexts) {
      // The deque never moves its elements when it grows at the end, so the address stored in the
      // word below stays good as later words add their marks. A vector would leave earlier words
      // with dangling pointers once it reallocated.
      textMark& m = marks_.emplace_back();
      m.text = t;
      m.original = t;
      m.fontsize = 10;
      // Every mark gets this same box and colour, as the text view cases place nothing by them.
      // MarksCarryTheirFields reads the values back, so a change here must be made there too.
      m.deviceBBox = PdfRectangle{1, 2, 3, 4};
      m.fillColor = Color::FromRGBA(1, 2, 3, 255);
      w->marks.push_back(&m);
      w->text += t;
    }
    w->spaceBefore = spaceBefore;
    return w;
  }
  // Words of single-letter marks, split at spaces.
  textLine* line(double depth, const std::string& text) {
    textLine* l = arena.newLine();
    l->depth = depth;
    std::size_t start = 0;
    while (start <= text.size()) {
      std::size_t end = text.find(' ', start);
      if (end == std::string::npos) end = text.size();
      // Leading, trailing and doubled spaces give empty runs, which make no word.
      if (end > start) {
        std::vector<std::string> letters;
        for (std::size_t i = start; i < end; ++i) letters.push_back(text.substr(i, 1));
        // Only words after the first on the line get a space before them. The letters are single
        // bytes, so text with a multi-byte character must be built through word() instead, with
        // that character as one mark text.
        l->words.push_back(word(letters, !l->words.empty()));
      }
      start = end + 1;
    }
    return l;
  }
  // Takes words already built, for marks longer than one letter. Their spaceBefore stays as word()
  // set it, so a caller that wants a space between two words must ask for it there.
  textLine* line(double depth, std::vector<textWord*> words) {
    textLine* l = arena.newLine();
    l->depth = depth;
    l->words = std::move(words);
    return l;
  }
  textPara* para(std::vector<textLine*> lines) {
    textPara* p = arena.newPara();
    p->lines = std::move(lines);
    return p;
  }
  // One line at the depth.
  textPara* para(double depth, const std::string& text) { return para({line(depth, text)}); }
  // Each cell is given as column, row, paragraph, with row 0 at the top. Positions left out of the
  // list are never put, which is how the tests make an empty cell.
  textPara* table(int w, int h, const std::vector<std::tuple<int, int, textPara*>>& cells) {
    textTable t;
    t.w = w;
    t.h = h;
    for (const auto& [x, y, p] : cells) t.put(x, y, p);
    textPara* p = arena.newPara();
    p->table = arena.newTable(std::move(t));
    return p;
  }

  // The paragraphs, lines and words handed out are plain pointers, and their marks live in this
  // object, so a handPage must outlive each paraList built from it.
  layoutArena arena;

 private:
  std::deque<textMark> marks_;
};

std::string textOf(const paraList& paras) {
  std::string out;
  writeText(out, paras);
  return out;
}

// The mark view's texts, concatenated, are the text view, each at its offset.
void expectMarksAddUp(const TextMarkArray& marks, const std::string& text) {
  std::string joined;
  for (const TextMark& m : marks) {
    // The length of the text joined so far is the offset the next mark must have, counted in
    // bytes. For "one two" the marks o, n, e take 0 to 2, the space between the words 3 and the t
    // 4. Separators must therefore be marks too, or every later offset would be off.
    EXPECT_EQ(m.Offset, static_cast<int>(joined.size())) << "mark \"" << m.Text << "\"";
    joined += m.Text;
  }
  EXPECT_EQ(joined, text);
}

TEST(PageViews, EmptyPage) {
  PageText page;
  page.computeViews();
  EXPECT_EQ(page.Text(), "\n\n");
  // Even a page without paragraphs ends in the two line ends, one mark each, at offsets 0 and 1.
  // They stand for nothing drawn on the page, hence the Meta flag, the white colours and the null
  // font checked below.
  ASSERT_EQ(page.markView.size(), 2u);
  for (int i = 0; i < 2; ++i) {
    const TextMark& m = page.markView[static_cast<std::size_t>(i)];
    EXPECT_EQ(m.Text, "\n");
    EXPECT_EQ(m.Offset, i);
    EXPECT_TRUE(m.Meta);
    EXPECT_EQ(m.Original, " ");
    EXPECT_EQ(m.FillColor, Color::White());
    EXPECT_EQ(m.StrokeColor, Color::White());
    EXPECT_EQ(m.Font, nullptr);
  }
  EXPECT_TRUE(page.tableView.empty());

  // Marks that are all white space make no paragraph either.
  PageText spaces;
  spaces.pageBox = PdfRectangle{0, 0, 612, 792};
  textMark& m = spaces.rawMarks.emplace_back();
  // The cast assigns only the rectangle part of the mark and leaves its other fields alone.
  static_cast<PdfRectangle&>(m) = PdfRectangle{100, 700, 105, 710};
  m.text = " ";
  m.fontsize = 10;
  spaces.computeViews();
  EXPECT_EQ(spaces.Text(), "\n\n");
}

TEST(PageViews, TextViewOfParagraphs) {
  struct testCase {
    const char* name;
    // A function rather than a ready list, so that each case builds its paragraphs in the fresh
    // handPage of its own loop turn.
    std::function<paraList(handPage&)> build;
    std::string want;
  };
  // The first two cases bracket the tolerance for one baseline: depths 5e-7 apart still join with
  // a space, depths 2e-6 apart already part. Depth grows down the page, so 112 is the line under
  // 100.
  const std::vector<testCase> cases = {
      {"same baseline joined by a space",
       [](handPage& h) { return paraList{h.para(100, "left"), h.para(100 + 5e-7, "right")}; }, "left right\n\n"},
      {"other baselines apart by a blank line",
       [](handPage& h) { return paraList{h.para(100, "top"), h.para(100 + 2e-6, "next")}; }, "top\n\nnext\n\n"},
      {"lines on two baselines",
       [](handPage& h) { return paraList{h.para({h.line(100, "one two"), h.line(112, "three")})}; },
       "one two\nthree\n\n"},
      {"lines on one baseline",
       [](handPage& h) { return paraList{h.para({h.line(100, "one"), h.line(100, "two")})}; }, "one two\n\n"},
      {"hyphenated line runs into the next",
       [](handPage& h) { return paraList{h.para({h.line(100, "para-"), h.line(112, "graph")})}; },
       "paragraph\n\n"},
      {"the last line keeps its hyphen",
       [](handPage& h) { return paraList{h.para({h.line(100, "end"), h.line(112, "with-")})}; },
       "end\nwith-\n\n"},
      {"too short to be hyphenated",
       [](handPage& h) { return paraList{h.para({h.line(100, "ab-"), h.line(112, "cd")})}; }, "ab-\ncd\n\n"},
      {"a hyphen after a space is a dash",
       [](handPage& h) { return paraList{h.para({h.line(100, "word -"), h.line(112, "next")})}; },
       "word -\nnext\n\n"},
      {"a hyphen inside a longer mark",
       [](handPage& h) {
         // The hyphen is the last byte of the mark "ra-", so the join has to shorten a mark rather
         // than drop one.
         return paraList{h.para({h.line(100, {h.word({"pa", "ra-"})}), h.line(112, "graph")})};
       },
       "paragraph\n\n"},
      {"2 x 2 table with an empty cell",
       [](handPage& h) {
         // Nothing is put in column 1 of row 0. The cell still holds its place in the text as a
         // tab after the space that parts cells, so the row reads "A \t".
         return paraList{h.table(2, 2, {{0, 0, h.para(100, "A")}, {0, 1, h.para(112, "C")}, {1, 1, h.para(112, "D")}})};
       },
       "A \t\nC D\n\n"},
      {"table beside a paragraph on its top baseline",
       [](handPage& h) {
         return paraList{h.table(1, 1, {{0, 0, h.para(100, "cell")}}), h.para(100, "beside")};
       },
       "cell beside\n\n"},
      {"a paragraph level with another's first line only comes after a blank line",
       [](handPage& h) {
         // What counts is where the first paragraph ends, at 124, not where it starts. The second,
         // at 100, is level only with the start, so a blank line parts them.
         return paraList{h.para({h.line(100, "one"), h.line(112, "two"), h.line(124, "three")}), h.para(100, "beside")};
       },
       "one\ntwo\nthree\n\nbeside\n\n"},
      {"a label before the first line of its value",
       [](handPage& h) { return paraList{h.para(100, "Label:"), h.para({h.line(100, "first"), h.line(112, "second")})}; },
       "Label: first\nsecond\n\n"},
      {"a paragraph level with another's last line runs on from it",
       [](handPage& h) { return paraList{h.para({h.line(100, "one"), h.line(112, "two")}), h.para(112, "end")}; },
       "one\ntwo end\n\n"},
      {"a paragraph level with a table's bottom row runs on from it",
       [](handPage& h) {
         return paraList{h.table(1, 2, {{0, 0, h.para(100, "A")}, {0, 1, h.para(112, "B")}}), h.para(112, "beside")};
       },
       "A\nB beside\n\n"},
      {"a paragraph level with a table's top row only comes after a blank line",
       [](handPage& h) {
         return paraList{h.table(1, 2, {{0, 0, h.para(100, "A")}, {0, 1, h.para(112, "B")}}), h.para(100, "beside")};
       },
       "A\nB\n\nbeside\n\n"},
      {"a table's bottom row ends at its lowest cell",
       [](handPage& h) {
         // The last cell written, B, ends at 100, but the row reaches down to 112 through the
         // second line of the first cell. The paragraph at 112 is level with that, so it follows B
         // after a space.
         return paraList{h.table(2, 1, {{0, 0, h.para({h.line(100, "A"), h.line(112, "a")})}, {1, 0, h.para(100, "B")}}),
                         h.para(112, "beside")};
       },
       "A\na\nB beside\n\n"},
      {"the cell after a wrapped cell starts a line of its own",
       [](handPage& h) {
         // The first cell ends at 112 while the amount stands at 100, so a line end parts them
         // instead of a space. Both cells of the second row stand at 124 and share a line.
         return paraList{h.table(2, 2,
                                 {{0, 0, h.para({h.line(100, "Provisions for the"), h.line(112, "whole summer")})},
                                  {1, 0, h.para(100, "88.20")},
                                  {0, 1, h.para(124, "Tents")},
                                  {1, 1, h.para(124, "12.00")}})};
       },
       "Provisions for the\nwhole summer\n88.20\nTents 12.00\n\n"},
  };
  for (const testCase& c : cases) {
    handPage h;
    const paraList paras = c.build(h);
    const std::string text = textOf(paras);
    EXPECT_EQ(text, c.want) << c.name;
    // Each case is checked in both views, so a separator or a dropped hyphen handled in only one
    // of them shows up here.
    expectMarksAddUp(toTextMarks(paras), text);
  }
}

TEST(PageViews, AHyphenJoinsOnlyTheLineUnderItInItsSize) {
  // A line set from llx to urx in font size fs, every mark in it too.
  auto placed = [](textLine* l, double llx, double urx, double fs) {
    // Only the horizontal extent and the sizes are set here; the depth given to line() stays. The
    // size goes on the line, its words and their marks alike, so that no level contradicts
    // another.
    l->Llx = llx;
    l->Urx = urx;
    l->fontsize = fs;
    for (textWord* w : l->words) {
      w->fontsize = fs;
      for (textMark* m : w->marks) m->fontsize = fs;
    }
    return l;
  };
  struct testCase {
    const char* name;
    std::function<paraList(handPage&)> build;
    std::string want;
  };
  const std::vector<testCase> cases = {
      {"the next line under it",
       [&](handPage& h) {
         return paraList{h.para({placed(h.line(100, "para-"), 72, 300, 10), placed(h.line(112, "graph"), 72, 120, 10)})};
       },
       "paragraph\n\n"},
      {"a line below but beside it (a float's line)",
       [&](handPage& h) {
         // The second line starts at 320, right of the first one's end at 300, so the two share no
         // width and the hyphen stays.
         return paraList{h.para({placed(h.line(100, "para-"), 72, 300, 10), placed(h.line(112, "graph"), 320, 370, 10)})};
       },
       "para-\ngraph\n\n"},
      {"a line level with it (within a baseline)",
       [&](handPage& h) {
         // A step of 2 at font size 10 is too small to be a new line under the first for joining a
         // broken word, yet far above the tolerance for one baseline, so the text still breaks
         // between them.
         return paraList{h.para({placed(h.line(100, "para-"), 72, 300, 10), placed(h.line(102, "graph"), 72, 120, 10)})};
       },
       "para-\ngraph\n\n"},
      {"a line led by a smaller number (a line number)",
       [&](handPage& h) {
         textLine* next = placed(h.line(112, "5 graph"), 60, 120, 10);
         // Only the leading word and its marks shrink to 7; the line itself keeps size 10. The
         // case thus fails if the join looks at the line's size alone.
         next->words.front()->fontsize = 7;
         for (textMark* m : next->words.front()->marks) m->fontsize = 7;
         return paraList{h.para({placed(h.line(100, "para-"), 72, 300, 10), next})};
       },
       "para-\n5 graph\n\n"},
      {"under the lines before it on its baseline (a justified line parted)",
       [&](handPage& h) {
         // "ket" spans 72 to 90 and "mar-" 122 to 146, so the two do not overlap. The word joins
         // because "old", on the same baseline as "mar-", does stand over "ket": the lines of one
         // baseline count together.
         return paraList{h.para({placed(h.line(100, "old"), 72, 90, 10), placed(h.line(100, "mar-"), 122, 146, 10),
                                 placed(h.line(112, "ket"), 72, 90, 10)})};
       },
       "old market\n\n"},
  };
  for (const testCase& c : cases) {
    handPage h;
    const paraList paras = c.build(h);
    const std::string text = textOf(paras);
    EXPECT_EQ(text, c.want) << c.name;
    expectMarksAddUp(toTextMarks(paras), text);
  }
}

TEST(PageViews, TablesNestedDeepInABottomRowStandLevelWithNothing) {
  // A table whose bottom row holds a table, and so on 100,000 times, over a
  // line level with the next paragraph: looked through only a few levels
  // down, it ends on no line, and a blank line parts the two.
  handPage h;
  textPara* inner = h.para(112, "deep");
  // Each turn wraps the table so far as the only cell of a new one. The innermost paragraph stands
  // at 112 like the one beside it, so a search without a depth limit would find them level, if it
  // did not run out of stack first.
  for (int i = 0; i < 100000; ++i) inner = h.table(1, 1, {{0, 0, inner}});
  const paraList paras{inner, h.para(112, "beside")};
  EXPECT_FALSE(onSameLine(*paras[0], *paras[1]));
}

TEST(PageViews, HyphenLeavesTheMarkView) {
  // A hyphen that is a mark of its own is dropped; one inside a longer mark
  // is cut off it.
  handPage h;
  const paraList own{h.para({h.line(100, "para-"), h.line(112, "graph")})};
  TextMarkArray marks = toTextMarks(own);
  std::string texts;
  for (const TextMark& m : marks) texts += "[" + m.Text + "]";
  // The line end between the two lines goes along with the hyphen, so no mark stands between the a
  // and the g. The two closing marks are the blank line after the paragraph.
  EXPECT_EQ(texts, "[p][a][r][a][g][r][a][p][h][\n][\n]");

  const paraList inside{h.para({h.line(100, {h.word({"pa", "ra-"})}), h.line(112, "graph")})};
  marks = toTextMarks(inside);
  ASSERT_GE(marks.size(), 2u);
  EXPECT_EQ(marks[1].Text, "ra");
  // Only Text is cut to match the text view; Original keeps what the mark held on the page.
  EXPECT_EQ(marks[1].Original, "ra-");
  // Offsets follow the shortened text: "pa" and "ra" take 4 bytes, so the g of "graph" starts at
  // 4, not at 5.
  EXPECT_EQ(marks[2].Offset, 4);

  // A multi-byte hyphen (U+2010) in a mark of its own.
  const paraList wide{h.para({h.line(100, {h.word({"w", "o", "r", "d", "\u2010"})}), h.line(112, "s")})};
  // U+2010 takes three bytes in UTF-8, all of which must go; removing a single byte would leave
  // broken text behind.
  EXPECT_EQ(textOf(wide), "words\n\n");
  expectMarksAddUp(toTextMarks(wide), textOf(wide));
}

TEST(PageViews, MarksCarryTheirFields) {
  handPage h;
  textWord* w = h.word({"x"});
  w->marks[0]->orient = 90;
  w->marks[0]->fontsize = 12;
  const TextMarkArray marks = toTextMarks(paraList{h.para({h.line(100, {w})})});
  // The letter and the two line ends that close the paragraph.
  ASSERT_EQ(marks.size(), 3u);
  EXPECT_EQ(marks[0].Text, "x");
  EXPECT_FALSE(marks[0].Meta);
  EXPECT_EQ(marks[0].Orientation, 90);
  EXPECT_EQ(marks[0].FontSize, 12);
  // Only deviceBBox was filled in, with 1, 2, 3, 4; the mark's own rectangle was never set. A
  // right edge of 3 therefore shows that BBox comes from the device box.
  EXPECT_EQ(marks[0].BBox.Urx, 3);
  EXPECT_EQ(marks[0].FillColor, Color::FromRGBA(1, 2, 3, 255));
}

TEST(PageViews, ListMarkerPattern) {
  struct testCase {
    const char* text;
    bool match;
  };
  // White space may stand before the number and between it and a closing parenthesis, but not
  // after the parenthesis. A full stop may follow digits, as in "12." and "10.)", but not Roman
  // numerals: "vi)" would do where "vi." fails. The vertical tab does not count as white space,
  // nor do digits outside ASCII count as digits.
  const testCase cases[] = {
      {"1", true},       {"12.", true},    {" 3 )", true}, {"4)", true},    {"10.)", true},  {"\t\n\f\r 7\r\n", true},
      {"iv", true},      {"Iiv)", true},   {"vi", true},    {"", false},     {" ", false},    {"1..", false},
      {"1 2", false},    {"1) ", false},    {"vi.", false},   {"x", false},    {"V", false},    {"(1)", false},  {"1)\n)", false},
      {"\v1", false},    {"1a", false},    {"\xd9\xa1", false},  // Arabic-Indic one
      {"ii i", false},   {"1))", false},
  };
  for (const testCase& c : cases) EXPECT_EQ(matchesListMarker(c.text), c.match) << "\"" << c.text << "\"";
}

TEST(PageViews, TableView) {
  struct testCase {
    const char* name;
    std::vector<std::string> firstColumn;  // "" leaves the cell out
    bool exported;
  };
  // A first column made up wholly of list markers or single characters is taken for a list, not a
  // table. One ordinary word, or one cell left out, is enough to have it exported.
  const std::vector<testCase> cases = {
      {"numbered list", {"1.", "2)", "10"}, false},
      {"roman numerals", {"i", "ii", "iv)"}, false},
      {"single characters", {"a", "b", "-"}, false},
      {"one ordinary word", {"1.", "Total", "3."}, true},
      {"a missing first cell", {"1.", "", "3."}, true},
  };
  for (const testCase& c : cases) {
    handPage h;
    std::vector<std::tuple<int, int, textPara*>> cells;
    for (int y = 0; y < static_cast<int>(c.firstColumn.size()); ++y) {
      const std::string& first = c.firstColumn[static_cast<std::size_t>(y)];
      if (!first.empty()) cells.emplace_back(0, y, h.para(100 + 12 * y, first));
      // The second column is always filled, so the first alone decides the outcome. Rows stand 12
      // apart, and "item2" in the last one serves below to show that the table was printed.
      cells.emplace_back(1, y, h.para(100 + 12 * y, "item" + std::to_string(y)));
    }
    const paraList paras{h.table(2, static_cast<int>(c.firstColumn.size()), cells)};
    EXPECT_EQ(isExportable(*paras[0]->table), c.exported) << c.name;
    EXPECT_EQ(tables(paras).size(), c.exported ? 1u : 0u) << c.name;
    // Printed either way.
    EXPECT_NE(textOf(paras).find("item2"), std::string::npos) << c.name;
  }
}

TEST(PageViews, TableCells) {
  handPage h;
  // The plain paragraph ahead of the table must leave no trace in the result, which holds tables
  // only.
  const paraList paras{h.para(80, "before"),
                       h.table(2, 2, {{0, 0, h.para(100, "A")}, {0, 1, h.para({h.line(112, "C"), h.line(124, "c")})}})};
  const std::vector<TextTable> got = tables(paras);
  ASSERT_EQ(got.size(), 1u);
  const TextTable& t = got[0];
  EXPECT_EQ(t.W, 2);
  EXPECT_EQ(t.H, 2);
  ASSERT_EQ(t.Cells.size(), 2u);
  // Nothing was put at column 1 of row 1, yet the row has the table's full width. Cells are read
  // as row first, then column, the reverse of the order in which table() takes them.
  ASSERT_EQ(t.Cells[1].size(), 2u);
  EXPECT_EQ(t.Cells[0][0].Text, "A");
  EXPECT_EQ(t.Cells[1][0].Text, "C\nc");
  EXPECT_TRUE(t.Cells[0][1].Text.empty());
  EXPECT_TRUE(t.Cells[0][1].Marks.empty());
  // Offsets start again in every cell.
  expectMarksAddUp(t.Cells[1][0].Marks, "C\nc");
}

// Marks and ruled paths of a page, given in the page frame of one
// orientation and turned into device space as content would draw them.
class orientedPage {
 public:
  // The page box has to be set before anything is written, since device() measures from its edges.
  orientedPage(int orient) : orient_(orient) { page.pageBox = PdfRectangle{0, 0, 612, 792}; }

  // One mark per letter from (x, y), half a font size wide.
  void write(const std::string& text, double x, double y, double fs = 10) {
    for (char c : text) {
      textMark& m = page.rawMarks.emplace_back();
      // The mark's own rectangle is in the page frame, upright for its orientation, while
      // deviceBBox below holds the same box as it lies on the page.
      static_cast<PdfRectangle&>(m) = PdfRectangle{x, y, x + fs / 2, y + fs};
      m.text = std::string(1, c);
      m.fontsize = fs;
      m.orient = orient_;
      const Point a = device(x, y), b = device(x + fs / 2, y + fs);
      // A turn can swap which corner is lower or further left, so the edges are sorted again. At
      // 90, a letter at (100, 300) in size 10 has corners (300, 692) and (310, 687), giving the
      // box 300, 687, 310, 692.
      m.deviceBBox = PdfRectangle{std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y)};
      x += fs / 2;
    }
  }
  void line(double x0, double y0, double x1, double y1) {
    auto sp = std::make_shared<subpath>();
    // Paths carry device points only; unlike the marks, they have no copy in the page frame.
    sp->add(device(x0, y0));
    sp->add(device(x1, y1));
    page.strokedPaths.push_back(pathSection{{sp}, Color::Black()});
  }
  // A grid of columns x rows cells, `w` by `h`, from the top left corner,
  // each holding "R<row>C<column>" at a place of its own in the cell, so
  // that only the rulings make the cells a table.
  void grid(int columns, int rows, double left, double top, double w, double h) {
    // One ruling more than there are columns, and likewise for rows, so that the outer edges are
    // closed.
    for (int c = 0; c <= columns; ++c) line(left + c * w, top, left + c * w, top - rows * h);
    for (int r = 0; r <= rows; ++r) line(left, top - r * h, left + columns * w, top - r * h);
    for (int r = 0; r < rows; ++r) {
      for (int c = 0; c < columns; ++c) {
        // dx is 5, 30 or 55 and dy is 3, 12 or 21. R0C0 gets 5 and 3, its right neighbour 30 and
        // 12, so neither a row's baselines nor a column's left edges line up between neighbours.
        const double dx = 5 + 25 * ((r + c) % 3), dy = 3 + 9 * ((r * 2 + c) % 3);
        write("R" + std::to_string(r) + "C" + std::to_string(c), left + c * w + dx, top - (r + 1) * h + dy);
      }
    }
  }

  PageText page;

 private:
  // The frame point in device space: the inverse of the frame's mapping.
  Point device(double x, double y) const {
    const PdfRectangle& mb = page.pageBox;
    // Quarter turns swap the axes. With a page 612 by 792, the frame point (100, 500) lands at
    // (500, 692) for 90, at (512, 292) for 180 and at (112, 100) for 270.
    switch (orient_) {
      case 90:
        return Point{y, mb.Ury - x};
      case 180:
        return Point{mb.Urx - x, mb.Ury - y};
      case 270:
        return Point{mb.Urx - y, x};
      default:
        return Point{x, y};
    }
  }
  int orient_;
};

TEST(PageViews, RuledGridInEveryOrientation) {
  for (int orient : {0, 90, 180, 270}) {
    orientedPage p(orient);
    p.grid(3, 3, 100, 500, 100, 30);
    p.page.computeViews();
    // The same text is expected from all four turns, which holds only if marks and rulings are
    // brought into the same frame before the cells are filled.
    EXPECT_EQ(p.page.Text(), "R0C0 R0C1 R0C2\nR1C0 R1C1 R1C2\nR2C0 R2C1 R2C2\n\n") << "orientation " << orient;
    ASSERT_EQ(p.page.tableView.size(), 1u) << "orientation " << orient;
    EXPECT_EQ(p.page.tableView[0].Cells[2][1].Text, "R2C1");
    expectMarksAddUp(p.page.markView, p.page.Text());
  }
}

TEST(PageViews, UprightParagraphsComeFirst) {
  // Content order puts the sideways text first; the upright text still
  // leads both views.
  orientedPage sideways(90);
  sideways.write("Sideways", 100, 300);
  orientedPage upright(0);
  upright.write("Upright", 100, 500);
  // A copy, to which the upright marks are added at the end. Both helpers use the same page box,
  // so the marks fit on one page.
  PageText page = sideways.page;
  page.rawMarks.insert(page.rawMarks.end(), upright.page.rawMarks.begin(), upright.page.rawMarks.end());
  page.computeViews();
  EXPECT_EQ(page.Text(), "Upright\n\nSideways\n\n");
  expectMarksAddUp(page.markView, page.Text());
  EXPECT_EQ(page.markView.front().Orientation, 0);
  EXPECT_EQ(page.markView[9].Orientation, 90);
}

TEST(PageViews, RotatedRulings) {
  const PdfRectangle page{0, 0, 612, 792};
  rulingList device;
  auto h = std::make_shared<ruling>();
  h->kind = rulingKind::horizontal;
  h->mark = markKind::fill;
  h->color = Color::FromRGBA(9, 9, 9, 255);
  h->primary = 100;
  h->secMin = 10;
  h->secMax = 200;
  h->width = 1.5;
  device.push_back(h);
  struct testCase {
    int orient;
    rulingKind kind;
    double primary, secMin, secMax;
  };
  // The expected values undo the turn that orientedPage applies. At 90, the height 100 becomes the
  // column position 792 - 100 = 692 and the span 10 to 200 stays. At 180 the span is mirrored to
  // 612 - 200 = 412 and 612 - 10 = 602. At 270 the position stays 100 and the span is mirrored.
  // The ends must come out in order, the smaller in secMin.
  for (const testCase& c : {testCase{90, rulingKind::vertical, 692, 10, 200},
                            testCase{180, rulingKind::horizontal, 692, 412, 602},
                            testCase{270, rulingKind::vertical, 100, 412, 602}}) {
    const rulingList got = rotateRulings(device, c.orient, page);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0]->kind, c.kind) << c.orient;
    EXPECT_EQ(got[0]->primary, c.primary) << c.orient;
    EXPECT_EQ(got[0]->secMin, c.secMin) << c.orient;
    EXPECT_EQ(got[0]->secMax, c.secMax) << c.orient;
    EXPECT_EQ(got[0]->mark, markKind::fill);
    EXPECT_EQ(got[0]->width, 1.5);
    EXPECT_EQ(got[0]->color, h->color);
  }
  EXPECT_EQ(h->primary, 100);  // the device rulings are left alone
}

}  // namespace
}  // namespace paglex::extractor
