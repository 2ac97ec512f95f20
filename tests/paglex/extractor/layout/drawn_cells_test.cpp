// Rows of cells a page draws one at a time: a sheet printed without grid
// lines, its cells wrapping their text, reads row by row, each cell whole,
// however the page orders its cells and whatever its line and row pitches;
// a paragraph drawn in two passes stays one.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "common/limits.h"
#include "paglex/extractor/fixture_page_text.h"
#include "paglex/extractor/layout/rows/drawn_cells.h"
#include "paglex/extractor/layout/layout_arena.h"
#include "paglex/extractor/layout_builders.h"
#include "paglex/extractor/tables/text_table.h"

namespace paglex::extractor {
namespace {

using testing::drawWord;
using testing::firstPageText;
using testing::kPage;
using testing::makeWord;
using testing::markPage;
using testing::readFile;
using testing::wordsOf;
using testing::writePhrase;

// A cell: its lines, top down.
using cellLines = std::vector<std::string>;
using sheetRow = std::vector<cellLines>;

// How the page orders the cells it draws.
enum class cellOrder {
  oneLineFirst,  // every one-line cell row by row, then every wrapped cell (Calc)
  rowByRow,      // each row's cells left to right, each whole
};

// A phrase placed on the page.
struct placed {
  std::string text;
  double x, y;
};

// The left edges of the sheet's columns: glyphs are 5 wide, so a name of
// 12 glyphs, a description line of 36, a count, remarks of 20.
constexpr double kColumns[] = {50, 130, 330, 380};

// The sheet's phrases in the order the page draws them: lines `pitch`
// apart within a cell, each row's top `rowStep` under the last line of its
// tallest cell above.
std::vector<placed> drawSheet(const std::vector<sheetRow>& rows, double pitch, double rowStep, cellOrder order) {
  std::vector<std::vector<std::vector<placed>>> cells;  // [row][column]: the cell's lines
  double top = 900;
  for (const sheetRow& row : rows) {
    std::size_t tallest = 1;
    auto& out = cells.emplace_back();
    for (std::size_t c = 0; c < row.size(); ++c) {
      auto& lines = out.emplace_back();
      for (std::size_t k = 0; k < row[c].size(); ++k) {
        lines.push_back({row[c][k], kColumns[c], top - pitch * static_cast<double>(k)});
      }
      tallest = std::max(tallest, row[c].size());
    }
    top -= pitch * static_cast<double>(tallest - 1) + rowStep;
  }
  std::vector<placed> drawn;
  auto draw = [&](const std::vector<placed>& cell) { drawn.insert(drawn.end(), cell.begin(), cell.end()); };
  switch (order) {
    case cellOrder::oneLineFirst:
      for (const auto& row : cells) {
        for (const auto& cell : row) {
          if (cell.size() == 1) draw(cell);
        }
      }
      for (const auto& row : cells) {
        for (const auto& cell : row) {
          if (cell.size() > 1) draw(cell);
        }
      }
      break;
    case cellOrder::rowByRow:
      for (const auto& row : cells) {
        for (const auto& cell : row) draw(cell);
      }
      break;
  }
  return drawn;
}

// What the page reads, unit by unit: a table's cells row by row, other
// paragraphs whole; a cell's or a paragraph's lines joined by "/".
std::vector<std::string> readUnits(const std::vector<placed>& drawn) {
  markPage page;
  for (const placed& p : drawn) writePhrase(page, p.text, p.x, p.y);
  layoutArena arena;
  const paraList paras = makeTextPage(arena, page.marks(), kPage, {}, {});
  auto text = [](const textPara& p) {
    std::string s;
    for (const textLine* l : p.lines) s += (s.empty() ? "" : "/") + l->text();
    return s;
  };
  std::vector<std::string> out;
  for (const textPara* p : paras) {
    if (p->table == nullptr) {
      out.push_back(text(*p));
      continue;
    }
    for (int y = 0; y < p->table->h; ++y) {
      for (int x = 0; x < p->table->w; ++x) {
        if (const textPara* cell = p->table->get(x, y)) out.push_back(text(*cell));
      }
    }
  }
  return out;
}

// The source's cells row by row, each cell's lines joined by "/".
std::vector<std::string> cellsOf(const std::vector<sheetRow>& rows) {
  std::vector<std::string> out;
  for (const sheetRow& row : rows) {
    for (const cellLines& cell : row) {
      std::string s;
      for (const std::string& l : cell) s += (s.empty() ? "" : "/") + l;
      out.push_back(s);
    }
  }
  return out;
}

// A sheet of items: a header, then rows of a name, a description wrapping
// in one to four lines, a count and remarks that wrap at times (two to
// three lines in the column beside the description's).
const std::vector<sheetRow> kSheet = {
    {{"Name"}, {"Description"}, {"Count"}, {"Remarks"}},
    {{"Harvest"}, {"helmet coral honey magnet marble", "butter carpet"}, {"634"}, {"camel pinnacle", "hollow larch"}},
    {{"Locket"}, {"hollow poppy cider stirrup"}, {"463"}, {"cupola canyon"}},
    {{"Mortar"},
     {"garlic nutmeg dinghy lumber rabbit", "lichen sleigh dragon biscuit", "armour jasmine mortar hammock"},
     {"682"},
     {"canopy mango kettle", "chisel bugle parcel", "cellar rudder"}},
    {{"Parcel"},
     {"griffin orchard carpet maple oboe", "anthem dolphin kitten sparrow", "lichen velvet bamboo", "thicket ferret"},
     {"68"},
     {"hollow parsley otter"}},
    {{"Jackal"}, {"dinghy schooner violet paddle"}, {"814"}, {"pebble"}},
    {{"Cradle"}, {"lentil hedgehog fossil spruce", "cobalt zephyr needle"}, {"44"}, {"bamboo"}},
    {{"Amber"}, {"banjo dune quartz armour"}, {"872"}, {"burrow saffron", "gravel velvet"}},
    {{"Schooner"}, {"archer anchor oyster cabin mortar", "banjo panther bundle"}, {"723"}, {"pistol"}},
};

TEST(DrawnCells, RowsOfCellsDrawnOneAtATimeReadRowByRow) {
  struct sheetCase {
    const char* name;
    double pitch, rowStep;
    cellOrder order;
  };
  const std::vector<sheetCase> cases = {
      {"Calc: one-line cells first, lines 11.2 apart, rows 12.7", 11.2, 12.7, cellOrder::oneLineFirst},
      {"lines 12 apart, rows 14", 12, 14, cellOrder::oneLineFirst},
      {"lines 11 apart, rows 12.5", 11, 12.5, cellOrder::oneLineFirst},
      {"each cell whole, row by row", 11.2, 12.7, cellOrder::rowByRow},
  };
  for (const sheetCase& c : cases) {
    EXPECT_EQ(readUnits(drawSheet(kSheet, c.pitch, c.rowStep, c.order)), cellsOf(kSheet)) << c.name;
  }
}

TEST(DrawnCells, RowsCloserOrFartherThanALineUnderAWrappedCellReadRowByRow) {
  // A sheet sizes its rows by its own measure of the text, so the printed
  // lines of a wrapped cell may overrun its row (the next row's top stands
  // 0.95 or 1.03 of a line pitch under its last line, the column's wrapped
  // cells drawn one after the other as if one paragraph) or fall short of
  // it (two pitches under); every row reads whole, however drawn.
  struct sheetCase {
    const char* name;
    double pitch, rowStep;
    cellOrder order;
  };
  const std::vector<sheetCase> cases = {
      {"rows 0.95 pitches under, one-line cells first", 11.7, 11.1, cellOrder::oneLineFirst},
      {"rows 1.03 pitches under, one-line cells first", 11.7, 12.1, cellOrder::oneLineFirst},
      {"rows two pitches under, one-line cells first", 11.7, 23.4, cellOrder::oneLineFirst},
      {"rows 0.95 pitches under, row by row", 11.7, 11.1, cellOrder::rowByRow},
      {"rows two pitches under, row by row", 11.7, 23.4, cellOrder::rowByRow},
  };
  for (const sheetCase& c : cases) {
    EXPECT_EQ(readUnits(drawSheet(kSheet, c.pitch, c.rowStep, c.order)), cellsOf(kSheet)) << c.name;
  }
}

// Sheets printed to PDF whose rows hold wrapped cells read row by row,
// each cell whole: Calc sheets (its rows' heights follow its own measure
// of the text, so the next row stands from a little less than a line to
// two lines under a wrapped cell's last line; the wrapped columns between
// or last; ruled or bare) and reportlab pages of the same shape
// drawing every one-line cell first or each row whole. The .txt beside
// each holds the source rows (make_fixtures.py).
TEST(DrawnCells, PrintedSheetsReadRowByRow) {
  const std::string dir = std::string(VOSTREL_FIXTURES) + "/pdf_sheets/";
  for (const char* name : {"calc_wrapped", "calc_wrapped_ruled", "calc_wrapped_last",
                           "reportlab_one_line_first", "reportlab_row_by_row", "reportlab_ruled_one_line_first"}) {
    EXPECT_EQ(wordsOf(firstPageText(dir + name + ".pdf")), wordsOf(readFile(dir + name + ".txt"))) << name;
  }
}

// A slide's table drawn cell by cell, row by row, beside a text box of a
// heading over a bulleted list whose first item stands level with the
// table's last row or its first item row, or between two rows: the box is
// no column of the sheet, and the table reads row by row with all three
// columns (make_slides.py). The bullets, set apart from their items, are
// left out of the comparison.
TEST(DrawnCells, ATableBesideATextBoxKeepsEveryColumn) {
  const std::string dir = std::string(VOSTREL_FIXTURES) + "/pdf_sheets/";
  auto words = [](const std::string& text) {
    std::vector<std::string> out = wordsOf(text);
    std::erase(out, "\u2022");
    return out;
  };
  for (const char* name :
       {"impress_table_beside_list_last", "impress_table_beside_list_first", "impress_table_beside_list_between"}) {
    EXPECT_EQ(words(firstPageText(dir + name + ".pdf")), words(readFile(dir + name + ".txt"))) << name;
  }
}

TEST(DrawnCells, AColumnWrappedInOneRowOnlyKeepsItsRow) {
  // Remarks in one row only, wrapped over two lines beside a wrapped
  // description: a column of the sheet holding one row's cell; every row
  // still reads whole, however drawn.
  std::vector<sheetRow> sheet = kSheet;
  for (std::size_t r = 1; r < sheet.size(); ++r) sheet[r].pop_back();
  sheet[4].push_back({"hollow parsley otter", "canyon sleigh"});
  for (cellOrder order : {cellOrder::oneLineFirst, cellOrder::rowByRow}) {
    EXPECT_EQ(readUnits(drawSheet(sheet, 11.2, 12.7, order)), cellsOf(sheet)) << static_cast<int>(order);
  }
}

TEST(DrawnCells, ParagraphsWhoseLinesStandLevelWithOthersStayWhole) {
  // Three columns of prose on one grid of baselines, drawn column by
  // column, a larger word pushing the fourth and the seventh lines 1.03
  // line pitches under the line above: each of those lines stands level
  // with the other columns', yet a step a little over the pitch parts
  // nothing, and every paragraph reads whole.
  const std::vector<std::vector<std::string>> columns = {
      {"the river flows under old stone", "bridges while people walk along", "the narrow paths between the",
       "gardens and the houses near the", "market squares where children", "play games in the summer while",
       "old stone bridges stand high", "over the quiet water and the", "people walk home."},
      {"quiet water runs under the old", "bridges and the gardens stand", "along the narrow paths where",
       "people walk in the afternoon", "while children play games near", "the market squares and the old",
       "houses stand over the river", "in the summer evening light", "and people go home."},
      {"every summer the old market", "fills the squares with people", "and children play along the",
       "river while the stone bridges", "stand over the quiet water", "near the gardens and houses",
       "where the narrow paths lead", "between the old walls to the", "river."}};
  std::vector<placed> drawn;
  std::vector<std::string> paragraphs;
  for (std::size_t c = 0; c < columns.size(); ++c) {
    double y = 900;
    std::string joined;
    for (std::size_t k = 0; k < columns[c].size(); ++k) {
      drawn.push_back({columns[c][k], 50.0 + 190.0 * static_cast<double>(c), y});
      y -= k == 2 || k == 5 ? 12.36 : 12.0;
      joined += (joined.empty() ? "" : "/") + columns[c][k];
    }
    paragraphs.push_back(joined);
  }
  EXPECT_EQ(readUnits(drawn), paragraphs);
}

TEST(DrawnCells, ManyCellsLevelWithEachOtherStayCheap) {
  // 1,000 wrapped cells of two lines side by side, each with a label of
  // one line beside its first line (two words), every first line on one
  // baseline: every wrapped cell looks at every label; the search stops at
  // its budget and finds no row.
  constexpr int kCells = 1000;
  layoutArena arena;
  std::vector<textWord*> drawn;
  auto word = [&](const char* text, double x, double y) { drawWord(arena, drawn, text, x, y); };
  for (int k = 0; k < kCells; ++k) {
    const double x = 100.0 * k;
    word("first", x, 900);
    word("words", x + 22, 900);
    word("second", x, 888.8);
    word("label", x + 60, 900);
  }
  cellRowsWork work;
  EXPECT_TRUE(voteDrawnCells(drawn, findDrawnLines(drawn), &work).empty());
  EXPECT_LE(work.steps, common::limits::kMaxCellRowStepsPerWord * drawn.size() + 2);
  EXPECT_GT(work.steps, common::limits::kMaxCellRowStepsPerWord * drawn.size());
}

TEST(DrawnCells, CellsEachInAColumnOfItsOwnStayOutOfTheSheet) {
  // 300 rows of a name, a description of two lines and a count, drawn row
  // by row, each row with one more cell level with its first line in a
  // column of its own, further right row after row: the sheet keeps its
  // three columns and every row, and the 300 columns of one row each cost
  // no more than a sort.
  constexpr int kRows = 300;
  layoutArena arena;
  std::vector<textWord*> drawn;
  auto word = [&](const char* text, double x, double y) { drawWord(arena, drawn, text, x, y); };
  for (int k = 0; k < kRows; ++k) {
    const double y = 10000 - 30.0 * k;
    word("name", 20, y);
    word("first", 100, y);
    word("words", 122, y);
    word("second", 100, y - 11.2);
    word("count", 300, y);
    word("extra", 400 + 30.0 * k, y);
  }
  cellRowsWork work;
  const std::vector<rowRegion> regions = voteDrawnCells(drawn, findDrawnLines(drawn), &work);
  ASSERT_EQ(regions.size(), 1u);
  EXPECT_EQ(regions.front().rowCount(), static_cast<std::size_t>(kRows));
  EXPECT_EQ(regions.front().strips.size(), 3u);
  EXPECT_LE(work.steps, common::limits::kMaxCellRowStepsPerWord * drawn.size());
}

// An invoice's items, each a row: the item's name over a line of details
// in a smaller size, its count, price and amount level with the name.
struct itemRow {
  std::string name, details, count, price, amount;
};

const std::vector<itemRow> kItems = {
    {"Lantern", "brass hood with glass panes", "9", "187.22", "1684.98"},
    {"Garden Bench Oak", "slatted seat and curved arms in oiled oak", "20", "528.46", "10569.20"},
    {"Kettle", "copper with a whistle", "14", "191.28", "2677.92"},
    {"Rope Ladder", "hemp rungs and hooks", "20", "202.45", "4049.00"},
    {"Anvil", "cast steel on a stump", "1", "461.73", "461.73"},
    {"Sail Canvas Roll", "heavy cotton duck by the yard", "5", "302.98", "1514.90"},
};

// The items drawn as a browser draws an invoice's grid: each row's cells
// left to right, the name's two lines first; the name in `nameSize`, the
// details `detailsStep` under it in `detailsSize`, rows `rowStep` apart.
// What the page reads, unit by unit (`readUnits`).
std::vector<std::string> readItems(const std::vector<itemRow>& items, double nameSize, double detailsSize,
                                   double detailsStep, double rowStep) {
  markPage page;
  double y = 900;
  writePhrase(page, "Description", 50, y, nameSize);
  writePhrase(page, "Qty", 380, y, nameSize);
  writePhrase(page, "Price", 440, y, nameSize);
  writePhrase(page, "Amount", 510, y, nameSize);
  y -= 21;
  for (const itemRow& item : items) {
    writePhrase(page, item.name, 50, y, nameSize);
    if (!item.details.empty()) writePhrase(page, item.details, 50, y - detailsStep, detailsSize);
    writePhrase(page, item.count, 390, y, nameSize);
    writePhrase(page, item.price, 440, y, nameSize);
    writePhrase(page, item.amount, 510, y, nameSize);
    y -= rowStep;
  }
  layoutArena arena;
  const paraList paras = makeTextPage(arena, page.marks(), kPage, {}, {});
  std::vector<std::string> out;
  auto text = [](const textPara& p) {
    std::string s;
    for (const textLine* l : p.lines) s += (s.empty() ? "" : "/") + l->text();
    return s;
  };
  for (const textPara* p : paras) {
    if (p->table == nullptr) {
      out.push_back(text(*p));
      continue;
    }
    for (int r = 0; r < p->table->h; ++r) {
      for (int c = 0; c < p->table->w; ++c) {
        if (const textPara* cell = p->table->get(c, r)) out.push_back(text(*cell));
      }
    }
  }
  return out;
}

TEST(DrawnCells, AnItemsNameOverItsDetailsInASmallerSizeIsOneCell) {
  // Growth joins lines of one size only, so the name and its details
  // would part; the sheet hands such a cell to growth whole. A name of
  // one word over details in another size is a cell of two lines too: a
  // line in another size is no wrapped text.
  struct itemsCase {
    const char* name;
    double nameSize, detailsSize, detailsStep, rowStep;
  };
  const std::vector<itemsCase> cases = {
      {"Chromium: 9.5 over 8.5, rows 32.25 apart", 9.5, 8.5, 12.15, 32.25},
      {"10 over 8, rows 30 apart", 10, 8, 11.5, 30},
      {"9 over 7.5, rows 26 apart", 9, 7.5, 10.5, 26},
  };
  std::vector<std::string> expected = {"Description", "Qty", "Price", "Amount"};
  for (const itemRow& item : kItems) {
    expected.insert(expected.end(), {item.name + "/" + item.details, item.count, item.price, item.amount});
  }
  for (const itemsCase& c : cases) {
    EXPECT_EQ(readItems(kItems, c.nameSize, c.detailsSize, c.detailsStep, c.rowStep), expected) << c.name;
  }
}

// Invoices printed by chromium and wkhtmltopdf from one HTML grid, in two
// sizes: each item's bold name (one word in some rows) over its details in
// a smaller grey face reads whole before the item's figures
// (make_invoice_fixtures.py).
TEST(DrawnCells, PrintedInvoicesReadEachItemWhole) {
  const std::string dir = std::string(VOSTREL_FIXTURES) + "/pdf_sheets/";
  for (const char* name : {"chromium_invoice_items_9_5", "chromium_invoice_items_10", "wkhtmltopdf_invoice_items_9_5",
                           "wkhtmltopdf_invoice_items_10"}) {
    EXPECT_EQ(wordsOf(firstPageText(dir + name + ".pdf")), wordsOf(readFile(dir + name + ".txt"))) << name;
  }
}

TEST(DrawnCells, APriceListOfOneWordItemsReadsItsLines) {
  // The same rows without details, one line each, and the names alone of
  // one word: no cell wraps, so no sheet; each row reads whole, in order.
  std::vector<itemRow> items = kItems;
  for (itemRow& item : items) {
    item.details.clear();
    item.name = item.name.substr(0, item.name.find(' '));
  }
  std::vector<std::string> words = {"Description", "Qty", "Price", "Amount"};
  for (const itemRow& item : items) words.insert(words.end(), {item.name, item.count, item.price, item.amount});
  std::string joined;
  for (const std::string& u : readItems(items, 9.5, 8.5, 12.15, 14)) joined += " " + u;
  std::replace(joined.begin(), joined.end(), '/', ' ');
  EXPECT_EQ(wordsOf(joined), words);
}

TEST(DrawnCells, ASignOverItsLimitsIsNoCell) {
  // Rows of a formula's pieces drawn one after the other: a sum sign in
  // 14 points over its limit in 7 centred under it, two terms level with
  // the sign; and a function's name over its limit. Lines in two sizes
  // standing centred are a formula's, not an item's name over its details
  // (flush left): no cell of them is handed to growth whole.
  layoutArena arena;
  std::vector<textWord*> drawn;
  auto word = [&](const char* text, double x, double y, double size) {
    textWord* w = makeWord(arena, text, x, y, x + 0.6 * size * static_cast<double>(std::string(text).size()),
                           y + size, size);
    w->drawOrder = drawn.size();
    drawn.push_back(w);
  };
  for (int k = 0; k < 6; ++k) {
    const double y = 800 - 40.0 * k;
    const bool sum = k % 2 == 0;
    word(sum ? "\u2211" : "lim", 100, y, 14);
    word(sum ? "n=1" : "x\u21920", sum ? 98 : 104, y - 12, 7);
    word("alpha", 200, y, 10);
    word("beta", 300, y, 10);
  }
  for (const rowRegion& r : voteDrawnCells(drawn, findDrawnLines(drawn))) EXPECT_TRUE(r.cellWords.empty());
}

TEST(DrawnCells, AChartsCellsInTwoSizesAreNoItems) {
  // Charts of many equal cells drawn cell by cell, row by row between the
  // row's numbers on both sides, each cell a line over a line in another
  // size standing flush: a glyph over its code, an element's letters over
  // its name, a column's code over its first glyph, a sign over its
  // spaced limits, letters over a brace of dashes. None reads as an item's
  // name over its details (a word of text over a run of words of text no
  // larger), so no cell is handed to growth whole.
  struct chartCase {
    const char *top, *under;
    double topSize, underSize;
  };
  const std::vector<chartCase> cases = {
      {"\u0137", "0137", 20, 5},
      {"Ag", "silver", 5.4, 3},
      {"01E", "\u0226", 10, 20},
      {"\u2211", "i = 1", 14, 7},
      {"abc . . . z", "\u2212 \u2212 \u2212 \u2212 \u2212", 10, 7},
  };
  for (const chartCase& c : cases) {
    layoutArena arena;
    std::vector<textWord*> drawn;
    auto line = [&](const std::string& text, double x, double y, double size) {
      std::istringstream in(text);
      for (std::string w; in >> w; x += 0.6 * size * static_cast<double>(w.size() + 1)) {
        textWord* word = makeWord(arena, w, x, y, x + 0.6 * size * static_cast<double>(w.size()), y + size, size);
        word->drawOrder = drawn.size();
        drawn.push_back(word);
      }
    };
    const double pitch = 2 * (c.topSize + c.underSize);
    for (int row = 0; row < 6; ++row) {
      line(std::to_string(row), 60, 800 - pitch * row, 10);
      for (int column = 0; column < 4; ++column) {
        const double x = 100 + 150.0 * column, y = 800 - pitch * row;
        line(c.top, x, y, c.topSize);
        line(c.under, x, y - 1.2 * c.underSize, c.underSize);
      }
      line(std::to_string(row), 700, 800 - pitch * row, 10);
    }
    for (const rowRegion& r : voteDrawnCells(drawn, findDrawnLines(drawn))) {
      EXPECT_TRUE(r.cellWords.empty()) << c.top << " over " << c.under;
    }
  }
}

// Character charts printed by chromium, a glyph over its code in a smaller
// size in each cell, ruled or bare (make_code_chart_fixtures.py): every
// code reads as a word of its own right after its glyph.
TEST(DrawnCells, PrintedCodeChartsReadEachGlyphBeforeItsCode) {
  const std::string dir = std::string(VOSTREL_FIXTURES) + "/pdf_sheets/";
  for (const char* name : {"chromium_code_chart_20_5_ruled", "chromium_code_chart_14_6"}) {
    const std::vector<std::string> got = wordsOf(firstPageText(dir + name + ".pdf"));
    const std::vector<std::string> source = wordsOf(readFile(dir + name + ".txt"));
    for (std::size_t k = 1; k < source.size(); ++k) {
      if (source[k].size() != 4) continue;  // the codes; glyphs, row digits and column heads are shorter
      const auto at = std::find(got.begin(), got.end(), source[k]);
      ASSERT_NE(at, got.end()) << name << ": " << source[k];
      ASSERT_NE(at, got.begin()) << name << ": " << source[k];
      EXPECT_NE(at[-1].size(), 4u) << name << ": " << source[k] << " after " << at[-1];
    }
  }
}

TEST(DrawnCells, ManyOneWordCellsOverSmallerLinesStayCheap) {
  // 1,000 cells of one word over a line of two words in a smaller size
  // side by side, each with a label beside its first line, every first
  // line on one baseline: every such cell looks at every label, and the
  // search stops at its budget and finds no row.
  constexpr int kCells = 1000;
  layoutArena arena;
  std::vector<textWord*> drawn;
  for (int k = 0; k < kCells; ++k) {
    const double x = 100.0 * k;
    drawWord(arena, drawn, "name", x, 900);
    for (const double from : {x, x + 24}) {
      textWord* details = makeWord(arena, "details", from, 888.8, from + 20, 896.8, 8);
      details->drawOrder = drawn.size();
      drawn.push_back(details);
    }
    drawWord(arena, drawn, "label", x + 60, 900);
  }
  cellRowsWork work;
  EXPECT_TRUE(voteDrawnCells(drawn, findDrawnLines(drawn), &work).empty());
  EXPECT_LE(work.steps, common::limits::kMaxCellRowStepsPerWord * drawn.size() + 2);
  EXPECT_GT(work.steps, common::limits::kMaxCellRowStepsPerWord * drawn.size());
}

}  // namespace
}  // namespace paglex::extractor
