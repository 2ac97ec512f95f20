// Tables in the shapes typesetters and report writers give them, read row
// by row: a remarks column wrapped over lines, a header word centred over
// two columns, section rows spanning the table, a table drawn column by
// column, rows far apart whose cells stand a little off one baseline. And
// prose standing side by side like cells, which reads as its paragraphs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "paglex/extractor/fixture_page_text.h"

namespace paglex::extractor {
namespace {

using testing::firstPageText;
using testing::readFile;
using wordList = std::vector<std::string>;

std::string fixture(const std::string& name) {
  return std::string(VOSTREL_FIXTURES) + "/pdf_table_row_shapes/" + name;
}

// The expected text's paragraphs (parted by blank lines), each its lines'
// words.
std::vector<std::vector<wordList>> paragraphsOf(const std::string& text) {
  std::vector<std::vector<wordList>> out(1);
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    wordList words = testing::wordsOf(line);
    if (words.empty()) {
      if (!out.back().empty()) out.emplace_back();
    } else {
      out.back().push_back(std::move(words));
    }
  }
  if (out.back().empty()) out.pop_back();
  return out;
}

std::string joined(const wordList& words) {
  std::string out;
  for (const std::string& w : words) out += (out.empty() ? "" : " ") + w;
  return out;
}

// Where the run of words `run` first stands in `words` at or after `from`,
// or words.size().
std::size_t runAt(const wordList& words, const wordList& run, std::size_t from) {
  return static_cast<std::size_t>(std::search(words.begin() + static_cast<std::ptrdiff_t>(from), words.end(),
                                              run.begin(), run.end()) -
                                  words.begin());
}

// What is wrong with the rows of fixture `name`, or "" when nothing is.
// Every line of the expected text is a row (a title, a header row, a
// section row or a body row) whose words stand together in the page's
// words, in order, on one line or on lines that follow each other with no
// other word between; each row after the row above it. The words of the
// first `looseLines` lines (a header of two levels, whose cells a reader may
// take in another order) only have to come before the first row under them.
std::string rowRunFault(const std::string& name, std::size_t looseLines) {
  const std::string text = firstPageText(fixture(name + ".pdf"));
  const wordList got = testing::wordsOf(text);
  std::vector<wordList> rows;
  for (const std::vector<wordList>& p : paragraphsOf(readFile(fixture(name + ".txt")))) {
    rows.insert(rows.end(), p.begin(), p.end());
  }
  if (rows.size() <= looseLines) return "no rows expected";
  std::size_t from = 0;
  for (std::size_t r = looseLines; r < rows.size(); ++r) {
    const std::size_t at = runAt(got, rows[r], from);
    if (at == got.size()) {
      const bool anywhere = runAt(got, rows[r], 0) != got.size();
      return "\"" + joined(rows[r]) + "\" " + (anywhere ? "comes before the row above it" : "is not read as one row") +
             " in:\n" + text;
    }
    if (r == looseLines) {
      std::map<std::string, int> above;
      for (std::size_t k = 0; k < at; ++k) ++above[got[k]];
      for (std::size_t k = 0; k < looseLines; ++k) {
        for (const std::string& w : rows[k]) {
          if (above[w]-- <= 0) return "the header's \"" + w + "\" is not above the first row in:\n" + text;
        }
      }
    }
    from = at + rows[r].size();
  }
  return "";
}

// What is wrong with the paragraphs of fixture `name`, or "" when nothing
// is: each paragraph of the expected text (a poem's lines, a block of
// short lines) stands whole in the page's words, in order, with no other
// word inside it; with `inOrder` the paragraphs come in the expected order
// too (blocks side by side left to right).
std::string paragraphRunFault(const std::string& name, bool inOrder) {
  const std::string text = firstPageText(fixture(name + ".pdf"));
  const wordList got = testing::wordsOf(text);
  std::size_t from = 0;
  for (const std::vector<wordList>& p : paragraphsOf(readFile(fixture(name + ".txt")))) {
    wordList words;
    for (const wordList& line : p) words.insert(words.end(), line.begin(), line.end());
    const std::size_t at = runAt(got, words, inOrder ? from : 0);
    if (at == got.size()) {
      const bool anywhere = runAt(got, words, 0) != got.size();
      return "the paragraph \"" + joined(p.front()) + " ...\" " +
             (anywhere ? "comes before the one left of it" : "is not read whole") + " in:\n" + text;
    }
    from = at + words.size();
  }
  return "";
}

// Every pdfTeX table in two pitches: rows at the font's line space
// (suffix 10) or 1.3 line spaces apart (13). Each shape: its case's name,
// its fixture and the lines of a header of two levels (see rowRunFault).
struct rowShape {
  const char* name;
  const char* fixture;
  std::size_t looseLines;
};
const rowShape kRowShapes[] = {
    // A remarks column wrapped over one to three lines, the other cells one
    // line: the row's cells, then the remark's lines, then the next row.
    {"WrappedRemarksWithoutRules10", "remarks_open_10", 0},
    {"WrappedRemarksWithoutRules13", "remarks_open_13", 0},
    {"WrappedRemarksUnderBooktabsRules10", "remarks_booktabs_10", 0},
    {"WrappedRemarksUnderBooktabsRules13", "remarks_booktabs_13", 0},
    {"WrappedRemarksRuledRoundEveryCell10", "remarks_hline_10", 0},
    {"WrappedRemarksRuledRoundEveryCell13", "remarks_hline_13", 0},
    // A header word centred over two columns, alone over a second header
    // row or beside the other columns' names in the one header row.
    {"HeaderOverTheLastTwoColumnsOverASecondHeader10", "span_last_two_10", 2},
    {"HeaderOverTheLastTwoColumnsOverASecondHeader13", "span_last_two_13", 2},
    {"HeaderOverTheLastTwoColumnsInTheOneHeader10", "span_last_one_10", 0},
    {"HeaderOverTheLastTwoColumnsInTheOneHeader13", "span_last_one_13", 0},
    {"HeaderOverTheMiddleTwoColumnsOverASecondHeader10", "span_middle_two_10", 2},
    {"HeaderOverTheMiddleTwoColumnsOverASecondHeader13", "span_middle_two_13", 2},
    {"HeaderOverTheMiddleTwoColumnsInTheOneHeader10", "span_middle_one_10", 0},
    {"HeaderOverTheMiddleTwoColumnsInTheOneHeader13", "span_middle_one_13", 0},
    // A row naming each section, spanning the columns, over the section's
    // rows.
    {"SectionRowsUnderBooktabsRules10", "sections_booktabs_10", 0},
    {"SectionRowsUnderBooktabsRules13", "sections_booktabs_13", 0},
    {"SectionRowsWithoutRules10", "sections_open_10", 0},
    {"SectionRowsWithoutRules13", "sections_open_13", 0},
};

void PrintTo(const rowShape& s, std::ostream* out) { *out << s.fixture; }

class TableRowShape : public ::testing::TestWithParam<rowShape> {};

TEST_P(TableRowShape, ReadsRowByRow) { EXPECT_EQ(rowRunFault(GetParam().fixture, GetParam().looseLines), ""); }

INSTANTIATE_TEST_SUITE_P(TableRowShapes, TableRowShape, ::testing::ValuesIn(kRowShapes),
                         [](const ::testing::TestParamInfo<rowShape>& info) { return std::string(info.param.name); });

// The same tables under the other kinds of rules (none, booktabs, a rule
// round every cell; the header of two rows with a short rule under the
// centred word), each in both pitches: every body row one row, whatever
// the rules.
TEST(TableRowShapes, HeaderOverTwoColumnsUnderEveryKindOfRules) {
  struct shape {
    const char* where;
    const char* heads;
    std::size_t looseLines;
    const char* rules[2];
  };
  const shape shapes[] = {{"last", "two", 2, {"open", "hline"}},
                          {"last", "one", 0, {"booktabs", "hline"}},
                          {"middle", "two", 2, {"open", "booktabs"}},
                          {"middle", "one", 0, {"open", "hline"}}};
  for (const shape& s : shapes) {
    for (const char* rules : s.rules) {
      for (const char* pitch : {"10", "13"}) {
        const std::string name = std::string("span_") + s.where + "_" + s.heads + "_" + rules + "_" + pitch;
        EXPECT_EQ(rowRunFault(name, s.looseLines), "") << name;
      }
    }
  }
}

// Sections named by one word standing in the first column alone, in
// italics over a mid rule or in bold without rules, three and four rows a
// section; the last section's name ends a stretch of rows at its rule.
TEST(TableRowShapes, SectionRowsNamedByOneWordInTheFirstColumn) {
  for (const char* name : {"sections_word_booktabs_10", "sections_word_booktabs_13", "sections_word_open_10",
                           "sections_word_open_13"}) {
    EXPECT_EQ(rowRunFault(name, 0), "") << name;
  }
}

// An invoice drawn one column at a time, which says nothing of its rows:
// the cells stand level, the headers centred over their columns or at
// their left edges.
TEST(TableRowShapes, InvoiceDrawnColumnByColumnHeadersCentred) {
  EXPECT_EQ(rowRunFault("invoice_centred", 0), "");
}
TEST(TableRowShapes, InvoiceDrawnColumnByColumnHeadersLeft) { EXPECT_EQ(rowRunFault("invoice_left", 0), ""); }
// The invoice in three, four and five columns (the fifth a column of
// words, the units), its headers centred, left or right, with its rules
// and without, once drawn right to left, and with items whose names hold
// sizes ("M8 bolt", "Hinge 75 mm"): each row reads whole, as the columns'
// kinds (an item, then figures) make no list set in columns.
TEST(TableRowShapes, InvoicesDrawnColumnByColumnInEveryShape) {
  for (const char* columns : {"3", "4", "5"}) {
    for (const char* heads : {"centred", "left", "right"}) {
      for (const char* rules : {"rules", "open"}) {
        const std::string name = std::string("invoice_") + columns + "_" + heads + "_" + rules;
        if (name == "invoice_4_centred_rules" || name == "invoice_4_left_rules") continue;  // the two above
        EXPECT_EQ(rowRunFault(name, 0), "") << name;
      }
    }
  }
  for (const char* name : {"invoice_4_left_rules_back", "invoice_3_left_rules_sized", "invoice_4_left_rules_sized",
                           "invoice_5_left_rules_sized"}) {
    EXPECT_EQ(rowRunFault(name, 0), "") << name;
  }
}

// Lists set in columns and drawn one column at a time stay column by
// column: a font's symbols in three and four columns (the glyph and its
// name, or its code in hexadecimal or decimal before them), a book's index
// in two columns (the page numbers after the term or flush right). Each
// column's entries are of one kind with the next column's, so the table
// parts at every gutter the page drew apart.
TEST(TableRowShapes, ListsSetInColumnsDrawnColumnByColumnReadColumnByColumn) {
  for (const char* name : {"symbols_pairs_3", "symbols_pairs_4", "symbols_hex_3", "symbols_hex_4",
                           "symbols_decimal_3", "symbols_decimal_4", "index_inline", "index_flush"}) {
    EXPECT_EQ(rowRunFault(name, 0), "") << name;
  }
}

// Twelve rows 28 points apart, each drawn across its ten cells, the
// letters of seven styles a size larger and each a little off the row's
// baseline (a font's table of symbols).
TEST(TableRowShapes, SymbolRowsFarApartWithCellsOffTheBaseline) { EXPECT_EQ(rowRunFault("symbols_28", 0), ""); }
// The same with a brace more than two lines tall in one column, reaching
// far over and under its row (the glyphs of a math font's symbol table).
TEST(TableRowShapes, SymbolRowsFarApartWithATallGlyphInEachRow) {
  EXPECT_EQ(rowRunFault("symbols_tall_28", 0), "");
}
// The symbol tables in other shapes: rows closer (20 points, the brace
// reaching into the rows beside it), no rules, no brace.
TEST(TableRowShapes, SymbolRowsInOtherPitchesAndRules) {
  for (const char* name : {"symbols_tall_20", "symbols_tall_open_28", "symbols_open_20"}) {
    EXPECT_EQ(rowRunFault(name, 0), "") << name;
  }
}
// Three centred columns of letters whose wide letters bring one row's
// cells closer than a line's word gap: that row's cells grow into one
// paragraph, and the table found left of them must still read on across
// them, row by row.
TEST(TableRowShapes, SymbolRowsWhoseWideGlyphsBringOneRowsCellsClose) {
  EXPECT_EQ(rowRunFault("symbols_wide_cells", 0), "");
}
// Two tables of glyphs side by side, each drawn whole, their rows level:
// the left table reads whole, then the right one, and no row of one runs
// into a row of the other.
TEST(TableRowShapes, TwoGlyphTablesSideBySideReadEachWhole) {
  EXPECT_EQ(rowRunFault("two_glyph_tables", 0), "");
}

// A font's glyph table drawn row by row, each cell a box and the glyph's
// name under it, some names wrapped over two lines in their cells, broken
// at a hyphen or after their twentieth letter (made by
// make_glyph_names.py): each row reads its cells left to right, a wrapped
// name's second line right after its first (a name broken at its hyphen
// joins whole), and the row goes on after it. Rows far apart or closer,
// boxes or none, each cell drawn whole or a row's boxes first.
TEST(TableRowShapes, GlyphNamesWrappedInTheirCellsReadWhole) {
  for (const char* name : {"glyph_names_68_boxed_cells", "glyph_names_68_boxed_names", "glyph_names_68_open_cells",
                           "glyph_names_40_boxed_cells", "glyph_names_40_boxed_names", "glyph_names_40_open_cells"}) {
    EXPECT_EQ(rowRunFault(name, 0), "") << name;
  }
}

// A font's glyph table whose last cell, the glyph's name, wraps over two
// or three lines beside the row's one-line cells (its code and the glyph
// in four faces), two tables side by side each drawn whole, each row left
// to right and the name's lines top down (made by make_centred_names.py):
// each row reads its code, its glyphs and then the name's lines, whether
// the one-line cells stand level with the name's middle or its last line
// (the page never goes back up beside the name, and its first line stands
// over the row) or on its first line. Names' lines 0.77 font sizes apart or 1.2, rules
// under the rows or none.
TEST(TableRowShapes, GlyphNamesWrappedBesideTheRowsOneLineCellsReadAfterThem) {
  for (const char* step : {"tight", "loose"}) {
    for (const char* rules : {"open", "ruled"}) {
      for (const char* align : {"middle", "top", "foot"}) {
        const std::string name = std::string("centred_names_") + step + "_" + rules + "_" + align;
        EXPECT_EQ(rowRunFault(name, 0), "") << name;
      }
    }
  }
}
// A symbol list's code points, each row its code, glyph, commands and
// name, a glyph of two commands with them under each other, the next row's
// symbol cell blank (made by make_code_point_rows.py, a manual's pitch and
// sizes), with rules over and under the header or none: the page draws
// that row's code right on to its command, past the glyph column, its only
// row so drawn; the two rows under the glyph of two commands each read
// whole, the name after the command, and the code and command columns
// do not join apart from the glyphs between them.
TEST(TableRowShapes, CodePointRowsPastABlankSymbolCellReadWhole) {
  for (const char* name : {"code_point_rows_open", "code_point_rows_ruled"}) {
    EXPECT_EQ(rowRunFault(name, 0), "") << name;
  }
}

// An emoji list whose cells stand centred in their rows (made by
// make_centred_cell_rows.py from a manual's pages), ruled or open: the page
// draws each row cell by cell, each cell whole, a name or description of
// two or three lines beside a code point sequence of two to five lines and
// one-line cells level with the row's middle. Each row reads cell by cell,
// a sequence in its order. Beside it, a paragraph drawn before a note set
// level with its middle reads whole, then the note.
TEST(TableRowShapes, CellsCentredInTheirRowsReadCellByCell) {
  for (const char* name : {"centred_cell_rows_open", "centred_cell_rows_ruled", "prose_beside_note"}) {
    EXPECT_EQ(rowRunFault(name, 0), "") << name;
  }
}

// The same list where only one cell of the page wraps (made by
// make_centred_cell_rows.py from a manual's page): a code point sequence
// of two lines centred in its row, the first over the baseline of the
// row's other cells, the second under it, reads in its order before the
// version. Beside it, a description of two lines, one over and one under
// the larger glyph's baseline, is no mark of the glyph's row: each of its
// lines reads whole.
TEST(TableRowShapes, ACellCentredOverItsRowsBaselineReadsInItsOrder) {
  EXPECT_EQ(rowRunFault("centred_code_cell_alone", 0), "");
  EXPECT_EQ(paragraphRunFault("centred_description_beside_glyph", false), "");
}

// A comparison table set top-aligned (made by make_centred_cell_rows.py
// from a font manual's page), drawn cell by cell, each cell whole: a row of
// one-line cells drawn as one run, the next row's first lines under it as
// a paragraph's would stand, then the page goes back up beside its wrapped
// cell. Each row reads cell by cell, a word broken over a cell's two lines
// whole (not joined to a line of the cell beside it).
TEST(TableRowShapes, TopAlignedRowsDrawnAsOneRunReadCellByCell) {
  EXPECT_EQ(rowRunFault("top_aligned_rows_run_on", 0), "");
}

// A table of book names (made by make_centred_cell_rows.py from a
// manual's page), its English and German names wrapped in their cells,
// each drawn whole, the page going back up to the German names across a
// wide gap: each cell reads whole, a word broken over its lines whole
// (not its first part in a row with the German names beside it).
TEST(TableRowShapes, BookNamesWrappedInTheirCellsReadWhole) {
  EXPECT_EQ(paragraphRunFault("book_names_wrapped_cells", false), "");
}

// Displayed formulas (formula_pieces.tex): an integral's limits drawn
// over and under its sign, a fraction's lines beside an equals sign. Their
// pieces are no cells of a row drawn on across the white beside them:
// each formula reads left to right, the fraction's lines before what
// stands right of it.
TEST(TableRowShapes, FormulaPiecesAreNoCellsOfARow) { EXPECT_EQ(rowRunFault("formula_pieces", 0), ""); }

// A phonetic font's table of glyphs built of stacked pieces beside their
// commands, three cells a row, ruled or open (made by
// make_stacked_glyphs.py from a manual's page): a mark drawn about 0.3 font
// sizes over its row right after the command ending the row so far is no
// cell set level with that row, and the commands read row by row, left to
// right.
TEST(TableRowShapes, GlyphsBuiltOfStackedPiecesReadRowByRow) {
  for (const char* name : {"stacked_glyphs_ruled", "stacked_glyphs_open"}) {
    const std::string text = firstPageText(fixture(std::string(name) + ".pdf"));
    wordList got;
    for (const std::string& w : testing::wordsOf(text)) {
      if (w.starts_with('\\')) got.push_back(w);
    }
    EXPECT_EQ(joined(got), joined(testing::wordsOf(readFile(fixture(std::string(name) + ".txt"))))) << name << ":\n"
                                                                                                  << text;
  }
}

// What stands like it and must read as it does: terms each level with the
// middle line of its description of three lines, drawn term first, read
// as rows (each term, then its description, before the next term); a
// caption of two lines drawn right after the line of a paragraph it
// stands level with, and two columns of prose, the right one's lines half
// a line lower, read each whole.
TEST(TableRowShapes, TermsLevelWithTheirDescriptionsReadAsRowsAndProseBesideStaysWhole) {
  EXPECT_EQ(rowRunFault("centred_terms", 0), "");
  for (const char* name : {"caption_beside", "two_columns"}) {
    EXPECT_EQ(paragraphRunFault(name, true), "") << name;
  }
}

// Displayed fractions beside equals signs, a table further down the page
// (fraction_displays.tex): the numerator and denominator stand centred on
// each other, over and under the equation's line, drawn right after its
// last sign, as a glyph's name over two lines stands beside its row; they
// are no cell of that row, and read after the signs, the equation's number
// last.
TEST(TableRowShapes, FractionsBesideEqualsSignsReadAfterThem) { EXPECT_EQ(rowRunFault("fraction_displays", 0), ""); }

// A table of contents whose section numbers stand in a column of their
// own, a number's box left of the titles, the subsections' numbers
// indented under the section titles (made by make_section_numbers.py):
// each entry reads as one row, its number first. In two sizes and
// pitches, with leader dots and without, and a short chapter's three
// sections alone.
std::string contentsFault(const char* order) {
  std::string faults;
  for (const char* size : {"10", "12"}) {
    std::vector<std::string> names;
    for (const char* pitch : {"13", "16"}) {
      for (const char* leaders : {"dots", "open"}) {
        names.push_back(std::string("contents_") + size + "_" + pitch + "_" + leaders + "_" + order);
      }
    }
    names.push_back(std::string("contents_") + size + "_three_" + order);
    for (const std::string& name : names) {
      const std::string fault = rowRunFault(name, 0);
      if (!fault.empty()) faults += name + ": " + fault + "\n";
    }
  }
  return faults;
}
// The page drawn row by row, each number just before its title.
TEST(TableRowShapes, ContentsSectionNumbersDrawnBeforeTheirTitles) { EXPECT_EQ(contentsFault("rows"), ""); }
// Every section number drawn first, then the rows without them: nothing
// but the geometry says the numbers are no figures beside prose.
TEST(TableRowShapes, ContentsSectionNumbersDrawnFirst) { EXPECT_EQ(contentsFault("numbers"), ""); }
// A column of decimal numbers beside prose, level with its lines and
// drawn after it: the prose reads whole, the numbers apart.
TEST(TableRowShapes, NumbersBesideProseStayApart) { EXPECT_EQ(paragraphRunFault("prose_numbers", false), ""); }

// Prose side by side whose lines stand level as a table's cells do: each
// block reads whole.
TEST(TableRowShapes, PoemParagraphAndPoemSideBySideStayWhole) {
  EXPECT_EQ(paragraphRunFault("poem_prose_poem", true), "");
}
TEST(TableRowShapes, ShortLinesEndingInColonsBesideAParagraphStayWhole) {
  EXPECT_EQ(paragraphRunFault("colon_lines", true), "");
}
// A justified story between a column of items and a column of entries
// level with them, and between two poems set double-spaced: the story runs
// on to its right edge and goes on mid-sentence wherever a line beside it
// starts, so it is prose, not touching cells cut into rows.
TEST(TableRowShapes, AJustifiedStoryBetweenColumnsOfShortLinesStaysWhole) {
  for (const char* name : {"newsletter_columns", "poem_spaced_prose_poem"}) {
    EXPECT_EQ(paragraphRunFault(name, true), "") << name;
  }
}
// A year's month calendars three a line, the lines of months at the line
// space, a month's sixth week (its last day or two alone under a full
// week) standing level with no other: each month reads whole, its name
// and then its weeks, and no week runs into another month's. Weeks from
// Sunday (2018) and from Monday (2021).
TEST(TableRowShapes, MonthCalendarsSideBySideReadMonthByMonth) {
  for (const char* name : {"calendars_sunday", "calendars_monday"}) {
    EXPECT_EQ(paragraphRunFault(name, false), "") << name;
  }
}
// The numbers in the margin may come before or after the paragraph, never
// inside it.
TEST(TableRowShapes, ParagraphWithMarksInTheMarginStaysWhole) {
  EXPECT_EQ(paragraphRunFault("margin_marks", false), "");
}

// A first column as narrow as its one-letter codes: the dots alone in it
// that stand for codes left out are rows of their own, not the next lines
// of the code over them (which would carry its meaning past them); a last
// column wrapped a word a line beside one-word cells still reads in its
// row.
TEST(TableRowShapes, DotsAloneInANarrowColumnAreRowsOfTheirOwn) {
  for (const char* name : {"coded_rows_dots", "narrow_wrapped_words"}) {
    EXPECT_EQ(rowRunFault(name, 0), "") << name;
  }
}

}  // namespace
}  // namespace paglex::extractor
