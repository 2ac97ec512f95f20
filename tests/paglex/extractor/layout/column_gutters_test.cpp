// Column gutters: pages in columns read column by column, and pages without
// a gutter (a table, a form, a list, a single column with rivers) keep
// their text; the search on synthetic words, and its cost on hostile pages.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <limits>
#include <numeric>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "common/limits.h"
#include "paglex/core/byte_source.h"
#include "paglex/extractor/extractor.h"
#include "paglex/extractor/fixture_page_text.h"
#include "paglex/extractor/interpret/document_cache.h"
#include "paglex/extractor/layout/column_gutters.h"
#include "paglex/extractor/layout/page_rows.h"
#include "paglex/extractor/layout/drawing/drawing_order.h"
#include "paglex/extractor/layout/word_bag.h"
#include "paglex/extractor/layout_builders.h"
#include "paglex/extractor/text_page.h"
#include "paglex/model/reader.h"

namespace paglex::extractor {
namespace {

using testing::firstPageText;
using testing::kPage;
using testing::layOut;
using testing::makeWord;
using testing::markPage;
using testing::readFile;
using testing::wordsOf;
using testing::writePhrase;

std::string fixture(const std::string& name) { return std::string(VOSTREL_FIXTURES) + "/pdf_columns/" + name; }

// The text without blanks at the ends of its lines: a form's source fixes
// its words, their order and its line breaks, not the space the table text
// writes after each cell.
std::string withoutLineEndBlanks(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') {
      while (!out.empty() && out.back() == ' ') out.pop_back();
    }
    out += c;
  }
  return out;
}

TEST(ColumnGutters, PagesInColumnsReadColumnByColumn) {
  // Each column is one paragraph, or blocks that are no table even level
  // with the other column's, or a heading over a paragraph (the right one
  // higher than the left); a title, an abstract that reaches the columns
  // and a footer stay whole, first and last.
  for (const char* name : {"two_columns", "three_columns", "title_abstract", "short_second", "overfull", "split_title",
                           "overfull_below", "list_beside_prose", "aligned_blocks", "raised_right"}) {
    EXPECT_EQ(firstPageText(fixture(std::string(name) + ".pdf")), readFile(fixture(std::string(name) + ".txt")))
        << name;
  }
}

// The text's lines that hold words, each without blanks at its ends.
std::vector<std::string> linesWithWords(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    const auto first = line.find_first_not_of(' ');
    if (first == std::string::npos || line.rfind("----------Page", 0) == 0) continue;
    out.push_back(line.substr(first, line.find_last_not_of(' ') - first + 1));
  }
  return out;
}

TEST(ColumnGutters, ContentsColumnsKeepTheirGutterBesideALargerStartJustLeftOfIt) {
  // Two columns of contents entries whose right column's edge has a word
  // in a larger font starting just left of it, far below: its start and
  // the edge's are one place within a tenth of its size, yet every entry
  // of the right column is flush at the edge.
  for (const char* name : {"contents_columns_near_1.4", "contents_columns_near_1.7", "contents_columns_near_1",
                           "contents_columns_right"}) {
    EXPECT_EQ(linesWithWords(firstPageText(fixture(std::string(name) + ".pdf"))),
              linesWithWords(readFile(fixture(std::string(name) + ".txt"))))
        << name;
  }
}

TEST(ColumnGutters, AColumnsLastLineIndentedBesideTheOthersReadsInItsColumn) {
  // A listing in two columns whose last lines stand level, the right one a
  // comment indented under the code above it (or, in the look-alike, flush
  // at the edge): each reads at its column's end.
  for (const char* name : {"listing_columns_tail_2", "listing_columns_tail_4", "listing_columns_tail_0"}) {
    EXPECT_EQ(linesWithWords(firstPageText(fixture(std::string(name) + ".pdf"))),
              linesWithWords(readFile(fixture(std::string(name) + ".txt"))))
        << name;
  }
}

TEST(ColumnGutters, PagesWithoutAGutterKeepTheirText) {
  for (const char* name : {"rivers", "narrow_table", "tab_form", "hanging_list", "two_words", "listing",
                           "code_comments"}) {
    EXPECT_EQ(withoutLineEndBlanks(firstPageText(fixture(std::string(name) + ".pdf"))),
              readFile(fixture(std::string(name) + ".txt")))
        << name;
  }
}

TEST(ColumnGutters, TheDrawingOrderDecides) {
  // The same geometry drawn column by column and row by row. Prose columns
  // read column by column either way, a list number with its item, code
  // with its comments row by row; where the geometry leaves the choice
  // (blocks of numbers whose gutters are no wider than the white between
  // their numbers, blocks level across the gutter), the drawing decides.
  for (const char* name : {"comments_rows", "markers_right_columns", "short_right_columns",
                           "bibliography_right_columns", "narrow_gutter_columns", "wide_spaces_columns",
                           "dense_tabs_columns", "dense_tabs_rows", "index_line", "aligned_blocks_rows"}) {
    EXPECT_EQ(firstPageText(fixture(std::string(name) + ".pdf")), readFile(fixture(std::string(name) + ".txt")))
        << name;
  }
}

// Prose columns drawn straight across (or every list number before every
// item) whose gutter the geometry alone misses: a right column of four
// lines, hanging indents that leave few lines flush, a gutter 0.4 font
// sizes wide, spaces wider than the gutters. The drawing lands on the right
// column's edge row after row; the list's numbers read with their items.
// The varied pages change the leading, the gutter, the indent and the
// number of columns.
TEST(ColumnGutters, ProseColumnsDrawnAcrossWhoseGutterTheGeometryMisses) {
  for (const char* name : {"markers_right_numbers_first", "short_right_rows", "bibliography_right_rows",
                           "narrow_gutter_rows", "wide_spaces_rows", "across_short_right_12_8",
                           "across_short_right_14_6", "across_short_right_11_12", "across_hanging_6",
                           "across_hanging_18", "across_narrow_3.2", "across_narrow_3.5", "across_narrow_5",
                           "across_three_wide"}) {
    EXPECT_EQ(firstPageText(fixture(std::string(name) + ".pdf")), readFile(fixture(std::string(name) + ".txt")))
        << name;
  }
}

// Two texts side by side whose paragraphs start level in pairs (an
// original beside its translation), drawn straight across: each text reads
// whole, no table of their level paragraphs, a line number drawn just
// before its line in the margin reading with it. Three pairs or five, a
// gutter of 24 or 40, numbered or not, the right text longer. A look-alike
// that stays: a table of three columns of short cells drawn row by row.
TEST(ColumnGutters, TextsSideBySideDrawnAcrossReadEachWhole) {
  for (const char* name : {"parallel_texts_three", "parallel_texts_numbered", "parallel_texts_wide",
                           "parallel_short_rows"}) {
    EXPECT_EQ(firstPageText(fixture(std::string(name) + ".pdf")), readFile(fixture(std::string(name) + ".txt")))
        << name;
  }
}

// A type specimen's page: glyph samples, a pair a row centred on the page,
// over two texts side by side (a sentence and its translation, two lines
// each, set in pieces wider apart than their words), drawn the samples row
// by row, then the left text whole, then the right one. The samples and the
// pieces under them stand as a table, but the page drew the left text's
// next line before going back up to the right one: the table's last row is
// no row the page drew, and the right text does not join the left one's
// lines line by line. The phrases read in the order given. The leading, the
// gutter and the samples vary.
TEST(ColumnGutters, TextsSideBySideUnderGlyphSamplesReadEachWhole) {
  for (const char* name : {"texts_under_samples", "texts_under_samples_16", "texts_under_samples_wide"}) {
    const std::string text = firstPageText(fixture(std::string(name) + ".pdf"));
    std::istringstream phrases(readFile(fixture(std::string(name) + ".txt")));
    std::size_t at = 0;
    for (std::string phrase; std::getline(phrases, phrase);) {
      const std::size_t found = text.find(phrase, at);
      ASSERT_NE(found, std::string::npos) << name << ": \"" << phrase << "\" out of order in\n" << text;
      at = found + phrase.size();
    }
  }
}

// A font's table of glyphs drawn row by row (pdfTeX, Latin Modern): each
// row a code, the glyph centred in its column and a name set with the
// font's word spaces, most names starting "LATIN CAPITAL". The page lands
// on the second word row after row, and the glyphs' widths make the white
// before the names uneven, as a justified column's spaces are; but the
// white before that word is one of the names' own word spaces, so no
// gutter parts them and every name reads whole on its row. At 10 points
// with rules, and at 11 points 1.2 line spaces apart without.
TEST(ColumnGutters, GlyphNamesStartingAlikeReadWholeOnTheirRows) {
  // Each row one line; blank lines (under the header's rule) aside.
  auto lines = [](const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
      if (!line.empty()) out.push_back(line);
    }
    return out;
  };
  for (const char* name : {"glyph_names_10", "glyph_names_11"}) {
    EXPECT_EQ(lines(firstPageText(fixture(std::string(name) + ".pdf"))), lines(readFile(fixture(std::string(name) + ".txt"))))
        << name;
  }
}

// Code whose comments, each saying what its line does, stand 0.9 font
// sizes right of the longest line, drawn every line of code first, then
// every comment. The source pairs each comment with its line, so the page
// reads row by row whatever its drawing: the white where the drawing turns
// is no gutter.
TEST(ColumnGutters, CodeWithCommentsDrawnColumnByColumnReadsRowByRow) {
  EXPECT_EQ(firstPageText(fixture("comments_columns.pdf")), readFile(fixture("comments_columns.txt")));
}

// The text with all white space taken out: code and table cells space
// their words their own way, and Japanese text has no spaces to keep.
std::string withoutWhiteSpace(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c != ' ' && c != '\n' && c != '\t' && c != '\f') out += c;
  }
  return out;
}

// Examples one under another, each a block of code beside a table whose
// rows stand level with the code's lines (or a table beside code), drawn
// one box after the other: the white between the boxes runs down the
// page, but each example reads whole, its left box, then its right one,
// before the next. Pages that look alike keep their columns: prose in
// two columns with a rule between, paragraphs a skip apart; a listing
// between paragraphs of the left column. (Made by pdf_code_beside_table/
// make_fixtures.py; the text is the document's, in reading order.)
TEST(ColumnGutters, ExamplesOfCodeBesideATableReadExampleByExample) {
  for (const char* name : {"latin_plain", "latin_ruled", "latin_code_right", "latin_hung", "japanese_plain",
                           "japanese_code_right", "japanese_hung", "prose_columns_rule", "listing_in_column"}) {
    const std::string dir = std::string(VOSTREL_FIXTURES) + "/pdf_code_beside_table/" + name;
    EXPECT_EQ(withoutWhiteSpace(firstPageText(dir + ".pdf")), withoutWhiteSpace(readFile(dir + ".txt"))) << name;
  }
}

// Short blocks side by side, pair after pair, each pair's left box drawn
// whole before its right one: a paragraph of two or three lines beside its
// translation (English beside Japanese or German), a list beside its
// translation, two lines of code beside what they print. Each block is too
// short for a gutter of its own, yet the white runs down the page through
// them all: each pair reads whole, its left block, then its right one,
// before the next, as mutool reads them; a table set between them, its two
// columns where the boxes stand and drawn row by row, reads row by row.
// (Made by pdf_code_beside_table/make_short_pairs.py.)
TEST(ColumnGutters, ShortBlocksSideBySideReadPairByPair) {
  for (const char* name :
       {"japanese_pairs", "japanese_pairs_top", "latin_pairs", "code_result_pairs", "pairs_beside_table"}) {
    const std::string dir = std::string(VOSTREL_FIXTURES) + "/pdf_code_beside_table/" + name;
    EXPECT_EQ(withoutWhiteSpace(firstPageText(dir + ".pdf")), withoutWhiteSpace(readFile(dir + ".txt"))) << name;
  }
}

// Nested attribute-value matrices drawn attribute by attribute, each value
// after its attribute: the white left of the values is cut into one block
// an attribute, the inner ones too short to judge on their own (one side
// only, or one row). Each inner attribute reads right before its value, as
// the source sets them (attribute_values.txt: attribute, then the value's
// first word). Bracket pieces, words without a letter, are left out.
// (Made by pdf_code_beside_table/make_attribute_values.py.)
TEST(ColumnGutters, AttributesReadBeforeTheirValuesInBlocksCutFromAGutter) {
  const std::string dir = std::string(VOSTREL_FIXTURES) + "/pdf_code_beside_table/attribute_values";
  std::vector<std::string> words;
  std::istringstream page(firstPageText(dir + ".pdf"));
  for (std::string w; page >> w;) {
    if (std::any_of(w.begin(), w.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; })) {
      words.push_back(w);
    }
  }
  std::istringstream pairs(readFile(dir + ".txt"));
  for (std::string attribute, value; pairs >> attribute >> value;) {
    bool found = false;
    for (std::size_t k = 0; k + 1 < words.size() && !found; ++k) found = words[k] == attribute && words[k + 1] == value;
    EXPECT_TRUE(found) << attribute << " " << value;
  }
}

// A spreadsheet printed without grid lines, its cells wrapping their text,
// drawn every one-line cell first row by row, then every wrapped cell. The
// source reads row by row, each cell whole: the names read as no column
// before the descriptions, and wrapped cells of neighbouring rows (lines
// 11.2 points apart in a cell, rows 12.7 apart) stay apart, each row's
// cells in a table row.
TEST(ColumnGutters, SheetWithWrappedCellsDrawnInTwoPassesReadsRowByRow) {
  EXPECT_EQ(wordsOf(firstPageText(fixture("sheet_wrapped_cells.pdf"))), wordsOf(readFile(fixture("sheet_wrapped_cells.txt"))));
}

TEST(ColumnGutters, ColumnsDrawnStraightAcrossKeepTheirOrder) {
  // A numbered list beside prose, each with a leading of its own, drawn a
  // left line, then a right line, ...: the sides drift apart, so the page
  // keeps its columns, the list's last item (below the prose) included.
  // The page and its source text come from bench/pdf/order_pages_frames.py
  // (reportlab); the text must hold the source's words in its order.
  for (const char* name : {"across_list_beside_prose"}) {
    EXPECT_EQ(wordsOf(firstPageText(fixture(std::string(name) + ".pdf"))),
              wordsOf(readFile(fixture(std::string(name) + ".source.txt"))))
        << name;
  }
}

TEST(ColumnGutters, LineNumbersDrawnBeforeTheirLinesAreNoSideOfAGutter) {
  // Two columns, their lines numbered as LaTeX's lineno numbers them, each
  // number drawn just before its line: the right column's numbers stand in
  // the gutter, close to the left column's line ends or not, yet the page
  // is drawn column by column and each number reads with its line.
  for (const char* name : {"lineno_gutter", "lineno_gutter_8pt", "lineno_fifth", "lineno_close", "lineno_close_8pt"}) {
    EXPECT_EQ(firstPageText(fixture(std::string(name) + ".pdf")), readFile(fixture(std::string(name) + ".txt")))
        << name;
  }
  auto wordsBesideNumbers = [](const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string w; in >> w;) {
      if (w.find_first_not_of("0123456789") != std::string::npos) out.push_back(w);
    }
    return out;
  };
  // Each number drawn just after its line, as lineno draws them: the
  // columns read one after the other, and each right column line after its
  // number in the gutter (the left column's numbers, in the margin, may
  // stand apart: a small word drawn there after a line may be a note).
  for (const char* name : {"lineno_after", "lineno_close_after", "lineno_close_after_8pt"}) {
    const std::string text = firstPageText(fixture(std::string(name) + ".pdf"));
    const std::string expected = readFile(fixture(std::string(name) + ".txt"));
    EXPECT_EQ(wordsBesideNumbers(text), wordsBesideNumbers(expected)) << name;
    std::istringstream rightColumn(expected.substr(expected.find("\n\n") + 2));
    for (std::string line; std::getline(rightColumn, line);) {
      if (!line.empty()) {
        EXPECT_NE(text.find("\n" + line + "\n"), std::string::npos) << name << ": " << line;
      }
    }
  }
  // Numbers right of the right column's lines: whatever their place, the
  // columns' words read column by column.
  EXPECT_EQ(wordsBesideNumbers(firstPageText(fixture("lineno_right.pdf"))),
            wordsBesideNumbers(readFile(fixture("lineno_right.txt"))));
}

TEST(ColumnGutters, RightNumbersBesideTheLeftColumnsWhiteStandInTheGutterToo) {
  // Each number drawn just after its line, the left column left white
  // beside a few of the right column's lines (a figure's room, a heading's
  // skips): those numbers have no text level left of them, yet stand in
  // the gutter with the rest of their column. Left in the page's rows they
  // were a left side drawn after each right line, and the columns read
  // interleaved (numbers ending where the left column's lines end, as
  // lineno sets them) or the numbers apart from their lines. The left
  // column's numbers, in the margin with nothing left of any, stay out of
  // the gutter as in LineNumbersDrawnBeforeTheirLinesAreNoSideOfAGutter.
  auto wordsBesideNumbers = [](const std::string& text) {
    std::vector<std::string> out;
    for (const std::string& w : wordsOf(text)) {
      if (w.find_first_not_of("0123456789") != std::string::npos) out.push_back(w);
    }
    return out;
  };
  for (const char* name : {"lineno_after_beside_white", "lineno_after_beside_whites"}) {
    const std::string text = firstPageText(fixture(std::string(name) + ".pdf"));
    const std::string expected = readFile(fixture(std::string(name) + ".txt"));
    EXPECT_EQ(wordsBesideNumbers(text), wordsBesideNumbers(expected)) << name;
    std::istringstream rightColumn(expected.substr(expected.find("\n\n") + 2));
    for (std::string line; std::getline(rightColumn, line);) {
      if (!line.empty()) {
        EXPECT_NE(text.find("\n" + line + "\n"), std::string::npos) << name << ": " << line;
      }
    }
  }
}

TEST(ColumnGutters, OnlyNumbersBesideAColumnStandInAGutter) {
  // A literate program's code lines, each number drawn just before its
  // line, with a stack of macro names in the margin left of the numbers,
  // level with a few of them: the names are no column before a gutter, so
  // the numbers stay in the search and each stack reads after the text
  // above it, before its code.
  EXPECT_EQ(firstPageText(fixture("lineno_margin_names.pdf")), readFile(fixture("lineno_margin_names.txt")));
  // An index in two columns, the right column's names set smaller than
  // their leaders and drawn just before them, the left column's text level
  // with each: a small word that is no number stands in no gutter, and
  // each name reads with its leaders and page.
  EXPECT_EQ(firstPageText(fixture("index_small_names.pdf")), readFile(fixture("index_small_names.txt")));
}

TEST(ColumnGutters, CodeDocumentationNamesReadBeforeTheirText) {
  // Code documentation (make_code_doc_names.py): each stack of names in
  // the margin reads right before the sentence beside its first name,
  // though the stacks run on down the margin as one column, whether the
  // names stand 2.5 of their font sizes off the text, set smaller than it,
  // or grow into one paragraph. Beside them, what must stay: notes in the
  // margin drawn after a line read after it, a list's labels with their
  // items, a column of short terms before the paragraph beside it.
  for (const char* name : {"code_doc_names_wide", "code_doc_names_close", "code_doc_names_tight", "code_doc_lookalikes"}) {
    EXPECT_EQ(wordsOf(firstPageText(fixture(std::string(name) + ".pdf"))),
              wordsOf(readFile(fixture(std::string(name) + ".txt"))))
        << name;
  }
}

TEST(ColumnGutters, DrawingsThatSayNothingLeaveItToTheGeometry) {
  // Glyph by glyph in a shuffled order, straight across both columns, and
  // sorted by font (every bold label before every value).
  EXPECT_EQ(readFile(fixture("two_columns_glyphs.txt")), readFile(fixture("two_columns.txt")));
  EXPECT_EQ(readFile(fixture("two_columns_across.txt")), readFile(fixture("two_columns.txt")));
  for (const char* name : {"two_columns_glyphs", "two_columns_across", "font_sorted_form"}) {
    EXPECT_EQ(withoutLineEndBlanks(firstPageText(fixture(std::string(name) + ".pdf"))),
              readFile(fixture(std::string(name) + ".txt")))
        << name;
  }
}

// The words of paragraphs laid out, in order.
std::vector<std::string> wordsOf(const std::vector<std::string>& paras) {
  std::vector<std::string> out;
  for (const std::string& p : paras) {
    std::string spaced = p;
    std::replace(spaced.begin(), spaced.end(), '/', ' ');
    std::istringstream in(spaced);
    for (std::string w; in >> w;) out.push_back(w);
  }
  return out;
}

// Words of `n` characters 5 wide at font size 10, from x, one per entry,
// drawn in the order they are added unless drawn again.
struct wordGrid {
  layoutArena arena;
  std::vector<textWord*> words;
  bool coherent = false;  // the page's drawing order is coherent
  // The gutters found, and whether the drawing still decides after the
  // search.
  struct found {
    columnGutters gutters;
    bool drawingDecides = false;
  };
  found columns() const {
    wordBag bag = buildWordBag(words, kPage.Ury, nullptr, nullptr);
    pageDrawing drawing(coherent ? drawingVerdict::coherent : drawingVerdict::incoherent,
                        inDrawingOrder(words, words.size()));
    bag.drawing = &drawing;
    found f;
    f.gutters = findColumnGutters(buildPageRows(bag, drawing), drawing);
    f.drawingDecides = drawing.decides();
    return f;
  }
  columnGutters gutters() const { return columns().gutters; }
  void line(double x, double y, const std::vector<int>& lengths, double gap) {
    for (int n : lengths) {
      textWord* w = makeWord(arena, std::string(static_cast<std::size_t>(n), 'w'), x, y, x + 5.0 * n, y + 10, 10);
      w->drawOrder = words.size();
      words.push_back(w);
      x += 5.0 * n + gap;
    }
  }
  // Drawn top to bottom, each row left to right, straight across columns.
  void drawRowByRow() {
    std::vector<textWord*> order = words;
    std::stable_sort(order.begin(), order.end(), [](const textWord* a, const textWord* b) {
      return a->Lly != b->Lly ? a->Lly > b->Lly : a->Llx < b->Llx;
    });
    for (std::size_t i = 0; i < order.size(); ++i) order[i]->drawOrder = i;
  }
};

TEST(ColumnGutters, SearchOnSyntheticWords) {
  struct searchCase {
    const char* name;
    double gutter;                   // between the columns
    std::vector<int> left, right;    // word lengths of every line
    int lines;
    std::size_t found;
    double space = 2;      // between the words of a line
    bool justified = false;  // every line the same width, its words split differently
  };
  // Splits of 22 characters into four words whose inner edges never line
  // up from one split to another.
  const std::vector<std::vector<int>> splits = {{3, 3, 7, 9}, {6, 3, 7, 6}, {4, 3, 7, 8}, {7, 3, 7, 5}, {5, 3, 7, 7}};
  const std::vector<searchCase> cases = {
      {"prose 1 font size apart", 10, {6, 4, 7, 5}, {5, 6, 4, 6}, 12, 1},
      {"prose 0.6 font sizes apart", 6, {6, 4, 7, 5}, {5, 6, 4, 6}, 12, 1},
      // Below the least gutter: a word space.
      {"prose 0.4 font sizes apart", 4, {6, 4, 7, 5}, {5, 6, 4, 6}, 12, 0},
      {"too few lines", 10, {6, 4, 7, 5}, {5, 6, 4, 6}, 5, 0},
      {"a word or two per cell", 6, {6, 4}, {5}, 12, 0},
      {"labels of one word", 20, {7}, {5, 6, 4, 6}, 12, 0},
      // Justified narrow columns whose spaces are wider than their gutter:
      // both sides flush through 20 lines make a gutter, through 12 lines
      // they may be a table's columns.
      {"spaces wider than the gutter, 20 lines", 8, {}, {}, 20, 1, 12, true},
      {"spaces wider than the gutter, 12 lines", 8, {}, {}, 12, 0, 12, true},
  };
  for (const searchCase& c : cases) {
    wordGrid g;
    for (int l = 0; l < c.lines; ++l) {
      const std::size_t k = static_cast<std::size_t>(l);
      const std::vector<int>& left = c.justified ? splits[k % splits.size()] : c.left;
      const std::vector<int>& right = c.justified ? splits[(k + 2) % splits.size()] : c.right;
      g.line(100, 800 - 12 * l, left, c.space);
      double end = 100;
      for (int n : left) end += 5.0 * n + c.space;
      g.line(end - c.space + c.gutter, 800 - 12 * l, right, c.space);
    }
    const columnGutters found = g.gutters();
    EXPECT_EQ(found.size(), c.found) << c.name;
  }
}

// Prose whose lines end a little short of one place, and every third row
// a line of code running on past it whose words after it start flush there
// (examples of code, each over what it prints, their overfull ends lined
// up): no gutter, for the right side's lines stand alone among the prose.
// The look-alike, two columns whose baselines fall between each other's
// (every other row of the page holds a right line), keeps its gutter.
TEST(ColumnGutters, LinesRunningOnPastOnePlaceAmongProseAreNoColumn) {
  struct stackCase {
    const char* name;
    int rightEvery;  // a right line every this many rows
    std::size_t found;
  };
  for (const stackCase& c : std::vector<stackCase>{{"code among prose", 3, 0}, {"interleaved columns", 2, 1}}) {
    wordGrid g;
    // A side's lines 12 apart; where a right line comes every other row, it
    // stands half way between two left lines.
    const double pitch = c.rightEvery == 3 ? 12 : 6;
    // Code lines split unlike each other up to the place, as code is.
    const std::vector<std::vector<int>> code = {{9, 7, 9, 8, 2}, {8, 9, 7, 5, 6}, {4, 12, 8, 6, 5}};
    for (int l = 0; l < 8 * c.rightEvery; ++l) {
      const double y = 800 - pitch * l;
      if (l % c.rightEvery != 1) {
        g.line(100, y, {5, 6, 4, 7, 6}, 2);  // prose ending 52 short of the place
      } else {
        // The code's start, up to a space before the place.
        if (c.rightEvery == 3) g.line(100, y, code[static_cast<std::size_t>(l / 3) % code.size()], 5);
        g.line(300, y, {6, 4, 7, 5}, 2);
      }
    }
    EXPECT_EQ(g.gutters().size(), c.found) << c.name;
  }
}

// Two sides of `lines` lines, `gap` apart, drawn as `how` says: the left
// side then the right side, row by row straight across, or as a table whose
// cells of `cellLines` lines are drawn left cell, right cell; or a table of
// one-word labels (every `cellLines`-th line, or every line), each level
// with the top of a cell beside it, drawn every label first, then every
// cell, as a spreadsheet draws its one-line cells before its wrapped ones;
// or `cellLines` one-word lines beside the first lines, drawn first.
enum class drawnAs { columns, rows, cells, labelsThenCells, stackedLabelsThenLines };

struct drawnCase {
  const char* name;
  double gap;
  int lines;
  drawnAs how;
  std::size_t found;
  bool coherent;  // what the search says of the drawing
  int cellLines = 3;
};

TEST(ColumnGutters, SearchFollowsTheDrawing) {
  const std::vector<drawnCase> cases = {
      {"columns 1 font size apart", 10, 12, drawnAs::columns, 1, true},
      // What the geometry alone takes for a space or for too few lines.
      {"columns 0.4 font sizes apart", 4, 12, drawnAs::columns, 1, true},
      {"columns of three lines", 10, 3, drawnAs::columns, 1, true},
      {"columns of two lines", 10, 2, drawnAs::columns, 0, true},
      {"columns 0.2 font sizes apart", 2, 12, drawnAs::columns, 0, true},
      // Row by row across running text in both columns: the drawing says
      // nothing, the geometry finds the gutter...
      {"running text straight across", 10, 12, drawnAs::rows, 1, false},
      // ...but not where it is too narrow or too short for the geometry
      // (lines set alike, with the same spaces, are no justified column
      // whose landings tell a gutter).
      {"narrow columns straight across", 4, 12, drawnAs::rows, 0, true},
      {"three lines straight across", 10, 3, drawnAs::rows, 0, true},
      // A table of prose drawn cell by cell: rows, whatever the geometry.
      {"cells of three lines", 10, 12, drawnAs::cells, 0, true},
      // A label a cell, the labels drawn first: a table's rows drawn in
      // two passes, no column read before the other...
      {"labels beside cells of three lines", 10, 12, drawnAs::labelsThenCells, 0, true},
      {"labels beside cells of two lines", 10, 12, drawnAs::labelsThenCells, 0, true, 2},
      // ...but a one-word line beside every line is a column of its own,
      // and so are names stacked in a margin beside the first lines.
      {"labels beside lines", 10, 12, drawnAs::labelsThenCells, 1, true, 1},
      {"names stacked beside lines", 10, 12, drawnAs::stackedLabelsThenLines, 1, true},
  };
  for (const drawnCase& c : cases) {
    wordGrid g;
    g.coherent = true;
    const int cellLines = c.cellLines;
    auto leftLine = [&](int l) { g.line(100, 800 - 12 * l, {6, 4, 7, 5}, 2); };
    auto rightLine = [&](int l) { g.line(100 + 116 + c.gap, 800 - 12 * l, {5, 6, 4, 6}, 2); };
    if (c.how == drawnAs::stackedLabelsThenLines) {
      for (int l = 0; l < cellLines; ++l) g.line(100, 800 - 12 * l, {7}, 2);
      for (int l = 0; l < c.lines; ++l) rightLine(l);
    } else if (c.how == drawnAs::labelsThenCells) {
      for (int l = 0; l < c.lines; l += cellLines) g.line(100, 800 - 12 * l, {7}, 2);
      for (int l = 0; l < c.lines; ++l) rightLine(l);
    } else if (c.how == drawnAs::cells) {
      for (int cell = 0; cell < c.lines; cell += cellLines) {
        for (int l = cell; l < cell + cellLines; ++l) leftLine(l);
        for (int l = cell; l < cell + cellLines; ++l) rightLine(l);
      }
    } else {
      for (int l = 0; l < c.lines; ++l) leftLine(l);
      for (int l = 0; l < c.lines; ++l) rightLine(l);
      if (c.how == drawnAs::rows) g.drawRowByRow();
    }
    const auto found = g.columns();
    EXPECT_EQ(found.gutters.size(), c.found) << c.name;
    EXPECT_EQ(found.drawingDecides, c.coherent) << c.name;
  }
}


TEST(ColumnGutters, ColumnsDrawnWithEachLinesMiddleWordLast) {
  // Two columns 0.4 font sizes apart, narrower than the geometry alone
  // takes for a gutter, each line of three words of one width; the page
  // draws the first and last word of each line, then its middle word (set
  // in another font), so only two in three words drawn one after the
  // other are neighbours. That still tells columns: they read one after
  // the other.
  const int lengths[] = {6, 4, 7};
  auto wordAt = [&](char column, int line, int i) {
    std::string w = column + std::to_string(line) + static_cast<char>('a' + i);
    w.resize(static_cast<std::size_t>(lengths[(line + i) % 3]), 'x');
    return w;
  };
  markPage page;
  std::vector<std::string> expected;
  const double columnX[] = {40, 40 + 5 * 17 + 2 * 3 + 4};
  for (int c = 0; c < 2; ++c) {
    for (int l = 0; l < 12; ++l) {
      double x[3];
      x[0] = columnX[c];
      for (int i = 1; i < 3; ++i) x[i] = x[i - 1] + 5 * lengths[(l + i - 1) % 3] + 3;
      for (int i : {0, 2, 1}) page.write(wordAt(static_cast<char>('a' + c), l, i), x[i], 800 - 12 * l, 10, 5);
      for (int i = 0; i < 3; ++i) expected.push_back(wordAt(static_cast<char>('a' + c), l, i));
    }
  }
  EXPECT_EQ(wordsOf(layOut(page)), expected);
}

TEST(ColumnGutters, RowsDrawnAcrossTheEdgeEndAGutter) {
  // A line drawn in one piece above two columns, one of its words starting
  // at the right column's edge just after the word before it: the gutter
  // runs below it, and the line's words stay one phrase.
  wordGrid g;
  g.coherent = true;
  g.line(100, 812, {6, 4, 7, 5, 1}, 2);  // ends at 223
  g.line(226, 812, {5, 6, 4, 6}, 2);
  for (int l = 0; l < 8; ++l) g.line(100, 800 - 12 * l, {6, 4, 7, 5}, 2);
  for (int l = 0; l < 8; ++l) g.line(226, 800 - 12 * l, {5, 6, 4, 6}, 2);
  const columnGutters found = g.gutters();
  ASSERT_EQ(found.size(), 1u);
  EXPECT_LT(found[0].top, 812);
  EXPECT_EQ(g.words[0]->phraseUrx, g.words[8]->Urx);
}

TEST(ColumnGutters, ListIndentsMakeOneGutter) {
  // A right column whose lines start at three indents (a list of levels),
  // each over a few rows: one gutter through all of them, whose right
  // column starts at the least indent.
  wordGrid g;
  g.coherent = true;
  for (int l = 0; l < 12; ++l) g.line(100, 800 - 12 * l, {6, 4, 7, 5}, 2);
  const double indents[] = {226, 236, 246};
  for (int l = 0; l < 12; ++l) g.line(indents[(l / 4 + 1) % 3], 800 - 12 * l, {5, 6, 4}, 2);
  const columnGutters found = g.gutters();
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].right, 226);
  EXPECT_GE(found[0].top, 810);
  EXPECT_LE(found[0].bottom, 668);
}

TEST(ColumnGutters, AListOfLongItemsBesideProseKeepsItsGutter) {
  // A narrow column of prose beside a list whose markers stand at the
  // right column's edge and whose items hang 18 further right, each item
  // 30 lines long: only the markers start flush at the edge, 30 rows
  // apart. Drawn column by column, the gutter runs from the first item to
  // the last, and the markers stay in the right column.
  wordGrid g;
  g.coherent = true;
  const int items = 3, itemLines = 30;
  for (int l = 0; l < items * itemLines; ++l) g.line(100, 800 - 8 * l, {6, 4, 7, 5}, 2);
  for (int i = 0; i < items; ++i) {
    g.line(226, 800 - 8 * itemLines * i, {2}, 0);
    for (int l = 0; l < itemLines; ++l) g.line(244, 800 - 8 * (itemLines * i + l), {5, 6, 4, 6}, 2);
  }
  const columnGutters found = g.gutters();
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].right, 226);
  EXPECT_GE(found[0].top, 810);
  EXPECT_LE(found[0].bottom, 800 - 8 * (items * itemLines - 1));
}

// Line k of a column of running text tagged `tag`: six words of unequal
// lengths, so that no place inside the column is flush from line to line.
std::string proseLine(const std::string& tag, int k) {
  static const char* const vocabulary[] = {"river", "stone", "bridges", "old", "quiet", "people",
                                           "walk", "along", "narrow", "paths", "gardens", "near"};
  std::string line;
  for (int i = 0; i < 6; ++i) {
    line += (i ? " " : "") + tag + std::to_string(k) + vocabulary[(5 * k + 7 * i) % 12];
  }
  return line;
}

TEST(ColumnGutters, AHeadingAtopTheRightColumnComesAfterTheLeftColumn) {
  // Two columns drawn one after the other, the right one under a heading
  // of its own that stands two lines above the left column's top (a
  // numbered section starting at the top of the right column). The left
  // column is read first, then the heading and its column.
  markPage page;
  std::vector<std::string> expected;
  for (int k = 0; k < 10; ++k) {
    writePhrase(page, proseLine("a", k), 40, 800 - 12 * k);
    expected.push_back(proseLine("a", k));
  }
  writePhrase(page, "3. Bonnet scroll harbour", 330, 826, 12);
  expected.push_back("3. Bonnet scroll harbour");
  for (int k = 0; k < 10; ++k) {
    writePhrase(page, proseLine("b", k), 330, 800 - 12 * k);
    expected.push_back(proseLine("b", k));
  }
  EXPECT_EQ(wordsOf(layOut(page)), wordsOf(expected));
}

TEST(ColumnGutters, AFormDrawnSortedByFontReadsRowByRow) {
  // Labels in one font (here 10.5 points), their values in another (10
  // points) half a font size after the longest label, drawn every label, then
  // every value: the drawing keeps each font in order but says nothing of
  // how labels and values meet, so the rows stay rows.
  const std::vector<std::pair<std::string, std::string>> form = {
      {"Name:", "John Smith of Market Harborough"},  {"Road:", "12 Old Mill Lane near the green"},
      {"Town:", "Market Harborough in the Shire"},   {"Land:", "England and the United Kingdom"},
      {"Tel.:", "01858 123456 in the evenings"},     {"Born:", "1 May 1970 in Kettering"},
      {"Sign:", "J Smith on the day below"},         {"Date:", "2 June 2024 at the office"},
      {"Seen:", "A Jones of the same town"},         {"Desk:", "Harborough Road number 4"}};
  markPage page;
  std::vector<std::string> expected;
  for (std::size_t r = 0; r < form.size(); ++r) {
    writePhrase(page, form[r].first, 40, 800 - 14 * static_cast<double>(r), 10.5);
    expected.push_back(form[r].first + " " + form[r].second);
  }
  for (std::size_t r = 0; r < form.size(); ++r) writePhrase(page, form[r].second, 72, 800 - 14 * static_cast<double>(r));
  EXPECT_EQ(wordsOf(layOut(page)), wordsOf(expected));
}

// The same form shortened to three and four rows (as many as the drawing
// needs to set two columns apart), drawn every label, then every value.
// The font changes five or seven times as read, once as drawn: too few
// changes for the drawing to tell a sorting by font (it takes eight), but
// the labels, each ending in a colon beside its value, make a form's rows.
TEST(ColumnGutters, AShortFormDrawnSortedByFontReadsRowByRow) {
  const std::vector<std::pair<std::string, std::string>> form = {{"Name:", "John Smith of Market Harborough"},
                                                                 {"Road:", "12 Old Mill Lane near the green"},
                                                                 {"Town:", "Market Harborough in the Shire"},
                                                                 {"Land:", "England and the United Kingdom"}};
  for (std::size_t rows : {3u, 4u}) {
    markPage page;
    std::vector<std::string> expected;
    for (std::size_t r = 0; r < rows; ++r) {
      writePhrase(page, form[r].first, 40, 800 - 14 * static_cast<double>(r), 10.5);
      expected.push_back(form[r].first + " " + form[r].second);
    }
    for (std::size_t r = 0; r < rows; ++r) writePhrase(page, form[r].second, 72, 800 - 14 * static_cast<double>(r));
    EXPECT_EQ(wordsOf(layOut(page)), wordsOf(expected)) << rows << " rows";
  }
}

// Two columns 10 apart through 12 rows (the right one starts at 226), then
// rows of the left column alone; `overfull` of them run `past` the right
// column's edge.
struct shortRightColumn : wordGrid {
  double y = 800;
  shortRightColumn() {
    for (int l = 0; l < 12; ++l, y -= 12) {
      line(100, y, {6, 4, 7, 5}, 2);
      line(226, y, {5, 6, 4, 6}, 2);
    }
  }
  void leftLine(double past = -10) {
    line(100, y, {6, 4, 7}, 2);
    words.push_back(makeWord(arena, "w", 191, y, 226 + past, y + 10, 10));
    y -= 12;
  }
};

TEST(ColumnGutters, OverfullLinesBelowTheRightColumn) {
  struct overfullCase {
    const char* name;
    double past;        // how far the overfull line runs past the edge
    double gapBefore;   // extra white above it
    int linesAfter;     // left column lines below it
    bool rightAfter;    // a line of the right side next below it
    double allowed;     // the gutter's overshoot below its run
  };
  const std::vector<overfullCase> cases = {
      {"between lines of the left column", 15, 0, 2, false, 15},
      {"more than 3 font sizes past", 35, 0, 2, false, 0},
      {"the column's last line", 15, 0, 0, false, 0},
      {"above a line right of the gutter", 15, 0, 2, true, 0},
      {"after a break", 15, 60, 2, false, 0},
  };
  for (const overfullCase& c : cases) {
    shortRightColumn g;
    g.leftLine();
    g.y -= c.gapBefore;
    g.leftLine(c.past);
    if (c.rightAfter) {
      g.line(226, g.y, {5, 6, 4, 6}, 2);
      g.y -= 12;
    }
    for (int l = 0; l < c.linesAfter; ++l) g.leftLine();
    const columnGutters found = g.gutters();
    ASSERT_EQ(found.size(), 1u) << c.name;
    EXPECT_NEAR(found[0].overfullBelow, c.allowed, 1e-9) << c.name;
  }
}

TEST(ColumnGutters, PhrasesDecideTheSideOfAWord) {
  const columnGutter g{295, 305, 500, 800, 10};
  const columnGutters gutters{g};
  layoutArena arena;
  textWord* leftWord = makeWord(arena, "a", 200, 600, 250, 610, 10);
  textWord* rightWord = makeWord(arena, "b", 320, 600, 370, 610, 10);
  // An overfull line of the left column overshoots the edge a little.
  textWord* overshooting = makeWord(arena, "o", 280, 600, 314, 610, 10);
  textWord* titleWord = makeWord(arena, "c", 250, 850, 290, 860, 10);
  const PdfRectangle leftColumn{100, 500, 290, 800};
  EXPECT_FALSE(separatedByGutter(gutters, leftColumn, *leftWord));
  EXPECT_TRUE(separatedByGutter(gutters, leftColumn, *rightWord));
  EXPECT_FALSE(separatedByGutter(gutters, leftColumn, *overshooting));
  EXPECT_TRUE(separatedByGutter(gutters, PdfRectangle{305, 500, 400, 800}, *overshooting));
  // A title word left of the gutter, above it, is on the left...
  EXPECT_FALSE(separatedByGutter(gutters, leftColumn, *titleWord));
  // ...unless its phrase spans the gutter.
  titleWord->phraseLlx = 250;
  titleWord->phraseUrx = 360;
  EXPECT_TRUE(separatedByGutter(gutters, leftColumn, *titleWord));
  // Far from the gutter's lines nothing is kept apart.
  EXPECT_FALSE(separatedByGutter(gutters, PdfRectangle{100, 100, 200, 200}, PdfRectangle{400, 100, 500, 200}));
}

// Hostile pages: every word flush at one of many places, or all words in
// one place. The search gives up or finds nothing, and the page lays out.
// A table of fields, types and explanations drawn row by row (luatex's
// manual p.141, its words as placed): the explanations start at one edge
// after white on every row, and the type column's spaces differ from row
// to row, but two of the four rows whose left lines hold a space share one
// spacing, as the cells of a table do. No column reads apart.
TEST(ColumnGutters, TableDrawnAcrossWithOneSpacingIsNoColumns) {
  struct placed {
    const char* text;
    double llx, lly, urx, ury;
  };
  const placed table[] = {
      {"FIELD", 56.69, 715.47, 82.24, 723.25},
      {"TYPE", 108.64, 715.47, 131.13, 723.25},
      {"EXPLANATION", 178.65, 715.47, 242.01, 723.25},
      {"subtype", 56.69, 697.93, 98.68, 707.57},
      {"number", 108.64, 697.79, 147.96, 707.57},
      {"0", 178.65, 697.79, 184.99, 707.57},
      {"=", 187.58, 697.79, 195.93, 707.57},
      {"ord,", 198.52, 697.93, 219.68, 707.57},
      {"1", 222.38, 697.79, 228.72, 707.57},
      {"=", 231.31, 697.79, 239.66, 707.57},
      {"opdisplaylimits,", 242.26, 697.93, 335.40, 707.57},
      {"2", 338.10, 697.79, 344.43, 707.57},
      {"=", 347.02, 697.79, 355.37, 707.57},
      {"oplimits,", 357.97, 697.93, 409.12, 707.57},
      {"3", 411.82, 697.79, 418.16, 707.57},
      {"=", 420.75, 697.79, 429.10, 707.57},
      {"opnolimits,", 431.70, 697.93, 494.85, 707.57},
      {"4", 497.55, 697.79, 503.88, 707.57},
      {"=", 506.47, 697.79, 514.82, 707.57},
      {"bin,", 517.42, 697.93, 538.58, 707.57},
      {"5", 178.65, 683.31, 184.99, 693.09},
      {"=", 188.32, 683.31, 196.67, 693.09},
      {"rel,", 200.00, 683.45, 221.16, 693.09},
      {"6", 224.53, 683.31, 230.86, 693.09},
      {"=", 234.19, 683.31, 242.54, 693.09},
      {"open,", 245.87, 683.45, 273.03, 693.09},
      {"7", 276.40, 683.31, 282.74, 693.09},
      {"=", 286.07, 683.31, 294.41, 693.09},
      {"close,", 297.75, 683.45, 330.90, 693.09},
      {"8", 334.27, 683.31, 340.61, 693.09},
      {"=", 343.94, 683.31, 352.29, 693.09},
      {"punct,", 355.62, 683.45, 388.78, 693.09},
      {"9", 392.14, 683.31, 398.48, 693.09},
      {"=", 401.81, 683.31, 410.16, 693.09},
      {"inner,", 413.49, 683.45, 446.65, 693.09},
      {"10", 450.02, 683.31, 462.69, 693.09},
      {"=", 466.02, 683.31, 474.37, 693.09},
      {"under,", 477.70, 683.45, 510.86, 693.09},
      {"11", 514.23, 683.31, 526.90, 693.09},
      {"=", 530.23, 683.31, 538.58, 693.09},
      {"over,", 178.65, 668.97, 205.81, 678.62},
      {"12", 208.97, 668.83, 221.65, 678.62},
      {"=", 224.81, 668.83, 233.16, 678.62},
      {"vcenter", 236.34, 668.97, 278.33, 678.62},
      {"attr", 56.69, 654.49, 80.69, 664.14},
      {"node", 108.64, 654.35, 133.33, 664.14},
      {"list", 178.65, 654.35, 194.14, 664.14},
      {"of", 197.31, 654.35, 206.99, 664.14},
      {"attributes", 210.16, 654.35, 259.86, 664.14},
      {"nucleus", 56.69, 640.01, 98.68, 649.66},
      {"kernel", 108.64, 639.87, 140.83, 649.66},
      {"node", 143.99, 639.87, 168.69, 649.66},
      {"base", 178.64, 639.87, 201.98, 649.66},
      {"sub", 56.69, 625.53, 74.69, 635.18},
      {"kernel", 108.64, 625.40, 140.83, 635.18},
      {"node", 143.99, 625.40, 168.69, 635.18},
      {"subscript", 178.64, 625.40, 225.58, 635.18},
      {"sup", 56.69, 611.06, 74.69, 620.70},
      {"kernel", 108.64, 610.92, 140.83, 620.70},
      {"node", 143.99, 610.92, 168.69, 620.70},
      {"superscript", 178.64, 610.92, 236.24, 620.70},
      {"options", 56.69, 596.58, 98.68, 606.22},
      {"number", 108.64, 596.44, 147.96, 606.22},
      {"bitset", 178.65, 596.44, 207.23, 606.22},
      {"of", 210.40, 596.44, 220.08, 606.22},
      {"rendering", 223.24, 596.44, 273.34, 606.22},
      {"options", 276.51, 596.44, 313.60, 606.22},

  };
  wordGrid g;
  g.coherent = true;
  for (const placed& p : table) {
    textWord* w = makeWord(g.arena, p.text, p.llx, p.lly, p.urx, p.ury, 10);
    w->drawOrder = g.words.size();
    g.words.push_back(w);
  }
  EXPECT_TRUE(g.gutters().empty());
}

TEST(ColumnGutters, AJumpOverTheBandAfterWiderSpacesStillLandsAlike) {
  // A justified column of 12 lines beside a short one, 0.6 font sizes
  // apart (the right column placed at x 286), drawn straight across; the
  // lines below the right column keep even spaces.
  struct wordsPlaced : wordGrid {
    std::mt19937 rng{7};
    // A line of words from x to x + 180, as many as fit with spaces
    // `space` wide: the spaces after the words given wider to fill the
    // line (with none given, every space spread alike).
    void justified(double x, double y, const std::vector<std::size_t>& wider, double space) {
      std::uniform_int_distribution<int> length(2, 5);
      std::vector<int> lengths;
      int letters = 0;
      const double room = 180 - static_cast<double>(wider.size());
      for (int next = length(rng); 3.0 * (letters + next) + space * static_cast<double>(lengths.size()) <= room;
           next = length(rng)) {
        letters += lengths.emplace_back(next);
      }
      const double white = 180 - 3.0 * letters, gaps = static_cast<double>(lengths.size() - 1);
      if (wider.empty()) space = white / gaps;
      const double extra = wider.empty() ? 0 : (white - space * gaps) / static_cast<double>(wider.size());
      for (std::size_t i = 0; i < lengths.size(); ++i) {
        words.push_back(
            makeWord(arena, std::string(static_cast<std::size_t>(lengths[i]), 'w'), x, y, x + 3.0 * lengths[i], y + 10, 10));
        x += 3.0 * lengths[i] + space;
        if (std::find(wider.begin(), wider.end(), i + 1) != wider.end()) x += extra;
      }
    }
  };
  // Twelve lines of a left column drawn row by row, the first `beside` of
  // them beside a right column at 286, each of those with the spaces after
  // the words `wider` gives widened to `space`: the gutter runs to 286.
  auto gutterReachesTheRightColumn = [](std::size_t beside, auto wider, auto space) {
    wordsPlaced g;
    g.coherent = true;
    double y = 800;
    for (std::size_t l = 0; l < 12; ++l, y -= 12) {
      if (l < beside) {
        g.justified(100, y, wider(l), space(l));
        g.justified(286, y, {}, 4);
      } else {
        g.justified(100, y, {}, 4);
      }
    }
    g.drawRowByRow();
    const columnGutters found = g.gutters();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_NEAR(found[0].right, 286, 1e-9);
  };
  // Each line beside the right column widens the spaces after four of
  // its words (commas and stops, at other places on every line), so the
  // drawing jumps over white up to eight times a row, into and out of
  // each wider space, before it lands on the right column; the jump onto
  // the right column, the row's last, is the one the rows share.
  gutterReachesTheRightColumn(
      3, [](std::size_t l) { return std::vector<std::size_t>{l + 1, l + 3, l + 5, l + 7}; },
      [](std::size_t l) { return 4 + 0.2 * static_cast<double>(l); });
  // Four lines beside the right column whose last word spaces, before
  // the band, are alike two by two (lines 1 and 2 at 3 points, lines 3
  // and 4 at 4): a line lands as the one above it only after another
  // space, so lines 2 and 4 land as the line two above them.
  gutterReachesTheRightColumn(
      4, [](std::size_t l) { return std::vector<std::size_t>{l + 1, l + 4}; },
      [](std::size_t l) { return l < 2 ? 3.0 : 4.0; });
}

TEST(ColumnGutters, HostilePagesCostLittle) {
  {
    // 200 columns of one-letter words 6 apart, 200 rows: more places
    // where lines start than the search weighs.
    wordGrid g;
    for (int r = 0; r < 200; ++r) {
      for (int c = 0; c < 200; ++c) g.line(11.0 * c, 12 * r, {1}, 0);
    }
    EXPECT_TRUE(g.gutters().empty());
  }
  {
    wordGrid g;
    for (int i = 0; i < 20000; ++i) g.line(100, 500, {3}, 0);
    EXPECT_TRUE(g.gutters().empty());
  }
  {
    // Below a short right column, overfull lines of the left column
    // between its other lines, all the way down: one walk over the rows.
    shortRightColumn g;
    for (int l = 0; l < 10000; ++l) g.leftLine(l % 2 == 1 ? 15 : -10);
    const columnGutters found = g.gutters();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_NEAR(found[0].overfullBelow, 15, 1e-9);
  }
  {
    // The same grid drawn column by column, each top to bottom: every
    // column is drawn as one, and the gutters kept are bounded.
    wordGrid g;
    g.coherent = true;
    for (int c = 0; c < 200; ++c) {
      for (int r = 199; r >= 0; --r) g.line(11.0 * c, 12 * r, {1}, 0);
    }
    EXPECT_EQ(g.gutters().size(), common::limits::kMaxColumnGutters);
  }
  {
    // Every word its own drawing run: 50,000 words in 250 rows, and as
    // many in a single row, drawn in a shuffled order on a page taken to
    // be drawn coherently.
    for (const int rows : {250, 1}) {
      wordGrid g;
      g.coherent = true;
      for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < 50000 / rows; ++c) g.line(8.0 * c, 12 * r, {1}, 3);
      }
      std::vector<std::size_t> order(g.words.size());
      std::iota(order.begin(), order.end(), std::size_t{0});
      std::shuffle(order.begin(), order.end(), std::mt19937(5));
      for (std::size_t i = 0; i < order.size(); ++i) g.words[i]->drawOrder = order[i];
      EXPECT_TRUE(g.gutters().empty()) << rows;
    }
  }
  {
    // The grid drawn row by row, straight across: every word lands after a
    // white band, on one of 200 edges. The runs weighed are bounded.
    wordGrid g;
    g.coherent = true;
    for (int r = 199; r >= 0; --r) {
      for (int c = 0; c < 200; ++c) g.line(11.0 * c, 12 * r, {1}, 0);
    }
    EXPECT_TRUE(g.gutters().empty());
  }
  {
    // 2,000 blocks one under another, each drawn left side whole, then
    // right side from its top, eight rows and two rows in turn: one white
    // band runs down them all and is cut a block each, and every short
    // block is weighed on its own rows; the gutters kept are bounded.
    wordGrid g;
    g.coherent = true;
    double y = 100000;
    for (int b = 0; b < 2000; ++b) {
      const int rows = b % 2 == 0 ? 8 : 2;
      for (int l = 0; l < rows; ++l) g.line(100, y - 12 * l, {6, 4, 7, 5}, 2);
      for (int l = 0; l < rows; ++l) g.line(232, y - 12 * l, {5, 6, 4, 6}, 2);
      y -= 12 * rows;
    }
    EXPECT_EQ(g.gutters().size(), common::limits::kMaxColumnGutters);
  }
  {
    // NaN and infinite boxes are left out.
    wordGrid g;
    for (int l = 0; l < 12; ++l) {
      g.line(100, 800 - 12 * l, {6, 4, 7, 5}, 2);
      g.line(232, 800 - 12 * l, {5, 6, 4, 6}, 2);
    }
    g.words[3]->Llx = std::nan("");
    g.words[5]->Ury = std::numeric_limits<double>::infinity();
    EXPECT_EQ(g.gutters().size(), 1u);
  }
}

TEST(ColumnGutters, ProseColumnsDrawnAcrossInAnyRowOrderReadColumnByColumn) {
  // Two columns of twelve lines of prose, 1 or 3 font sizes apart, drawn
  // row after row straight across (each row's left line, then its right
  // line) but the rows in a shuffled order: the drawing says nothing of the
  // columns, and the geometry reads them one after the other. A search that
  // took a page going back up its sides for one drawn in columns read the
  // rows across, the right column's line joining the left one's.
  double widest = 0;
  for (int l = 0; l < 12; ++l) {
    std::istringstream in(proseLine("a", l));
    double width = -3;
    for (std::string w; in >> w;) width += 5.0 * static_cast<double>(w.size()) + 3;
    widest = std::max(widest, width);
  }
  std::vector<std::string> expected;
  for (const char* side : {"a", "b"}) {
    for (int l = 0; l < 12; ++l) expected.push_back(proseLine(side, l));
  }
  for (unsigned seed : {1u, 2u, 3u}) {
    for (double gap : {10.0, 30.0}) {
      std::vector<int> rows(12);
      std::iota(rows.begin(), rows.end(), 0);
      std::shuffle(rows.begin(), rows.end(), std::mt19937(seed));
      markPage page;
      for (int l : rows) {
        writePhrase(page, proseLine("a", l), 40, 800 - 12 * l);
        writePhrase(page, proseLine("b", l), 40 + widest + gap, 800 - 12 * l);
      }
      EXPECT_EQ(wordsOf(layOut(page)), wordsOf(expected)) << "seed " << seed << ", gap " << gap;
    }
  }
}

}  // namespace
}  // namespace paglex::extractor
