// Rows and blocks in the order the page drew them: tables, forms, lists and
// code drawn row by row read row by row; the same geometry drawn column by
// column, or in no order, reads as before; hostile pages stay cheap.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "common/limits.h"
#include "paglex/core/byte_source.h"
#include "paglex/extractor/extractor.h"
#include "paglex/extractor/fixture_page_text.h"
#include "paglex/extractor/interpret/document_cache.h"
#include "paglex/extractor/layout/settle/margin_notes.h"
#include "paglex/extractor/layout/drawing/page_drawing.h"
#include "paglex/extractor/layout/drawing/row_continuation.h"
#include "paglex/extractor/layout/rows/row_links.h"
#include "paglex/extractor/layout/rows/stacked_blocks.h"
#include "paglex/extractor/layout/lines_from_bag.h"
#include "paglex/extractor/layout/reading_order.h"
#include "paglex/extractor/layout/word_bag.h"
#include "paglex/extractor/layout_builders.h"
#include "paglex/extractor/ruling_builders.h"
#include "paglex/extractor/tables/row_blocks.h"
#include "paglex/extractor/tables/text_table.h"
#include "paglex/extractor/text_page.h"
#include "paglex/model/reader.h"

namespace paglex::extractor {
namespace {

using testing::firstPageText;
using testing::kPage;
using testing::lineRunFault;
using testing::layOut;
using testing::readFile;
using testing::makePara;
using testing::makeWord;
using testing::markPage;
using testing::H;
using testing::V;
using testing::wordsOf;
using testing::writePhrase;

std::string fixture(const std::string& name) { return std::string(VOSTREL_FIXTURES) + "/pdf_rows/" + name; }

TEST(DrawnRows, PagesDrawnRowByRowReadRowByRow) {
  for (const char* name : {"keyvalue_rows", "price_list_rows", "dot_leaders_rows", "code_comments_rows",
                           "prose_table_rows", "hanging_list_rows", "prose_cells_close_rows",
                           "prose_cells_tight_rows", "listing_numbers_rows", "listing_framed_rows",
                           "listing_leftline_rows", "listing_framed_8pt_rows", "listing_framed_10pt_rows"}) {
    EXPECT_EQ(firstPageText(fixture(std::string(name) + ".pdf")), readFile(fixture(std::string(name) + ".txt")))
        << name;
  }
}

// The page's text with all white space taken out.
std::string withoutSpace(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c != ' ' && c != '\n' && c != '\t') out += c;
  }
  return out;
}

// A listing numbered on the right draws each line's number just before the
// line's code, though it stands right of the line's end: each number reads
// at its line's end (across the frame's right rule, at any number size or
// distance, on a wrapped line after the part on its row), never gathered
// after the listing, and, in the gutter of a two-column page, without
// making the columns read across.
TEST(DrawnRows, ListingNumbersOnTheRightReadAtTheirLinesEnds) {
  const std::string dir = std::string(VOSTREL_FIXTURES) + "/pdf_listings/";
  for (const char* name : {"right_framed_tiny", "right_plain_script", "right_framed_close", "right_twocolumn",
                           "right_wrapped"}) {
    EXPECT_EQ(withoutSpace(firstPageText(dir + name + ".pdf")), withoutSpace(readFile(dir + name + ".txt"))) << name;
  }
}

TEST(DrawnRows, WordsComeInTheOrderMutoolReadsThem) {
  if (std::system("mutool -v >/dev/null 2>&1") != 0) GTEST_SKIP() << "mutool is not installed";
  for (const char* name : {"keyvalue_rows", "price_list_rows", "dot_leaders_rows", "code_comments_rows",
                           "prose_table_rows", "hanging_list_rows", "prose_cells_close_rows",
                           "prose_cells_tight_rows", "listing_numbers_rows", "listing_framed_rows",
                           "listing_leftline_rows", "listing_framed_8pt_rows", "listing_framed_10pt_rows"}) {
    const std::string path = fixture(std::string(name) + ".pdf");
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(("mutool draw -q -F txt '" + path + "' 2>/dev/null").c_str(), "r"),
                                               pclose);
    ASSERT_NE(pipe, nullptr);
    std::string theirs;
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, pipe.get())) > 0;) theirs.append(buf, n);
    EXPECT_EQ(wordsOf(firstPageText(path)), wordsOf(theirs)) << name;
  }
}

TEST(DrawnRows, TheSameGeometryDrawnOtherwiseReadsAsThePageShows) {
  // Prose blocks side by side whose tops stand level are as much two
  // columns of paragraphs as a table's cells: drawn every left cell, then
  // every right cell, they read column by column, each block whole.
  for (const char* name : {"prose_table_columns"}) {
    EXPECT_EQ(firstPageText(fixture(std::string(name) + ".pdf")), readFile(fixture(std::string(name) + ".txt")))
        << name;
  }
}

// A contents page whose chapter rows are drawn as number, backslash, title
// and page, the numbers and backslashes a column of their own, with the
// section entries of each chapter between the rows (their page numbers
// right after their titles, with and without a leader). The chapter rows
// are drawn across, but the sections stand between them: each chapter row
// reads in place, before its sections, as mutool reads them, never gathered
// after the sections as one block.
TEST(DrawnRows, ChapterRowsReadInPlaceBetweenTheirSections) {
  const bool mutool = std::system("mutool -v >/dev/null 2>&1") == 0;
  for (const char* name : {"contents_chapters_rows", "contents_leaders_rows"}) {
    const std::string path = fixture(std::string(name) + ".pdf");
    const std::string ours = firstPageText(path);
    EXPECT_EQ(ours, readFile(fixture(std::string(name) + ".txt"))) << name;
    if (!mutool) continue;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(("mutool draw -q -F txt '" + path + "' 2>/dev/null").c_str(), "r"),
                                               pclose);
    ASSERT_NE(pipe, nullptr);
    std::string theirs;
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, pipe.get())) > 0;) theirs.append(buf, n);
    EXPECT_EQ(wordsOf(ours), wordsOf(theirs)) << name;
  }
}

// A form, a price list, a list of labels with dot leaders and a numbered
// list, each drawn column by column (or, the form, in a random order; the
// list, every item, then every number). The source is the same table,
// form or list as on the pages drawn row by row, so each key reads with
// its value, each item with its numbers, each label with its number, each
// list number with its item (pdftotext and mutool read these pages column
// by column).
TEST(DrawnRows, TablesDrawnColumnByColumnReadRowByRow) {
  for (const char* name : {"keyvalue_columns", "keyvalue_shuffled", "price_list_columns", "dot_leaders_columns",
                           "hanging_list_columns"}) {
    EXPECT_EQ(firstPageText(fixture(std::string(name) + ".pdf")), readFile(fixture(std::string(name) + ".txt")))
        << name;
  }
}

// A table of terms, descriptions and remarks drawn column by column. The
// source is the same table as on the page drawn row by row, so each term
// reads with its description and remarks. The descriptions of all rows
// touch and grow into one paragraph; the terms and the remarks' tops stand
// level with the lines where each row starts.
TEST(DrawnRows, CellsOfSeveralLinesDrawnColumnByColumnReadRowByRow) {
  for (const char* name : {"prose_cells_tight_columns"}) {
    EXPECT_EQ(firstPageText(fixture(std::string(name) + ".pdf")), readFile(fixture(std::string(name) + ".txt")))
        << name;
  }
}

// The words of the page as read, a table's row by row, with "/" between
// lines and "|" between paragraphs and cells.
std::string wordsRead(const markPage& page) {
  layoutArena arena;
  const paraList paras = makeTextPage(arena, page.marks(), kPage, {}, {});
  std::string out;
  auto addPara = [&](const textPara& p) {
    for (const textLine* l : p.lines) out += l->text() + " / ";
    out += "| ";
  };
  for (const textPara* p : paras) {
    if (p->table == nullptr) {
      addPara(*p);
      continue;
    }
    for (int y = 0; y < p->table->h; ++y) {
      for (int x = 0; x < p->table->w; ++x) {
        if (const textPara* cell = p->table->get(x, y)) addPara(*cell);
      }
    }
  }
  return out;
}

// Labels beside their values, as producers set them: 3 to 20 rows, a row
// pitch of 1.2 to 1.6 font sizes, labels ending in colons (flush left or
// right), values of figures or comments, drawn label by label then value by
// value, values first, in a random order or row by row. Each label reads
// with its value. Columns that are no such block keep reading column by
// column: lines of running text beside others, words beside words (a list
// set in two columns, names flush right in a margin), figures beside
// figures (sums set side by side), short lines all of one width (a block
// flush at both edges), names flush right in the margin of a paragraph,
// more rows than a form holds, labels that go on below their values.
TEST(DrawnRows, LabelsBesideTheirValuesReadRowByRowHoweverDrawn) {
  static const char* const labels[] = {"Name", "Street", "Town", "Country", "Phone", "Date of birth", "Signed",
                                       "Date", "Bank", "Sort code", "Account", "Holder", "Opened", "Type", "Card",
                                       "Branch", "Email", "Post code", "Ref", "Notes", "Mobile", "Fax", "Office",
                                       "Room", "Floor", "Wing", "Gate", "Desk", "Lane", "Yard"};
  static const char* const words[] = {"John Smith", "12 Old Mill Lane", "Market Harborough", "England",
                                      "01858 123456", "1 May 1970", "J Smith", "2 June 2024", "Northern Trust",
                                      "20 45 77", "4417 0932", "Mr J Smith", "3 March 1999", "Current", "Debit",
                                      "High Street", "js at example", "LE16 7AA", "A 1177", "None given",
                                      "07700 900123", "none", "North", "Twelve", "Third", "East", "Four", "Nine",
                                      "Mill", "Back"};
  static const char* const threeWords[] = {"Date of birth:", "Next of kin:", "Place of work:", "Mode of pay:"};
  // Names of one or two words, half of them as long as the longest.
  static const char* const names[] = {"Tea bags", "Milk", "Eggs", "Oat bran", "Jam", "Rye loaf"};
  // Lines of four or five words that fill their column, ragged right.
  static const char* const prose[] = {"the quiet river flows by", "old stone bridges stand high",
                                      "where the people walk home", "gardens near market squares",
                                      "children play games all day", "in summer the old town",
                                      "sleeps under the warm sun", "and the river flows on"};
  // Lines of a poem ending in colons, going on lowercase: clauses, no labels.
  static const char* const clauses[] = {"steady olive carpet modest:", "river moonlight fragile:",
                                        "ivy dancer lesson errand:", "delta steady edge azure:",
                                        "ivy margin sharpen almond:", "ledger baker clover:"};
  // Keys of one word, lowercase as a configuration writes them.
  static const char* const keys[] = {"host:", "port:", "user:", "timeout:", "retries:", "mode:"};
  enum class order { columns, valuesFirst, shuffled, rows };
  enum class left { colonLabels, labels, threeWordLabels, names, figures, sameWidth, prose, clauses, keys };
  // A paragraph justified to one right edge (four words of twenty letters
  // a line), and one broken with a hyphen.
  static const char* const justified[] = {"quiet river flows under", "stone walls stand proud",
                                          "where small birds nests", "under every green trees",
                                          "those quiet lanes curve", "gives light round water",
                                          "music plays sweet songs", "at night."};
  static const char* const hyphenated[] = {"the river flows under old", "stone bridges and nar-",
                                           "row paths between the", "gardens."};
  enum class right { words, figures, comments, justified, hyphenated, ragged };
  struct labelCase {
    const char* name;
    int rows;
    double pitch;       // font sizes from baseline to baseline
    bool alignedRight;  // labels flush right
    left kind;
    right values;
    order drawn;
    bool readsAsRows;
    int labelsBelow = 0;  // left lines going on below the values
  };
  const std::vector<labelCase> cases = {
      {"eight rows drawn as columns", 8, 1.2, false, left::colonLabels, right::words, order::columns, true},
      {"three rows drawn as columns", 3, 1.2, false, left::colonLabels, right::words, order::columns, true},
      {"twenty rows drawn as columns", 20, 1.2, false, left::colonLabels, right::words, order::columns, true},
      {"a pitch of 1.6 font sizes", 8, 1.6, false, left::colonLabels, right::words, order::columns, true},
      {"labels flush right", 8, 1.4, true, left::colonLabels, right::words, order::columns, true},
      {"labels flush right, values first", 12, 1.4, true, left::colonLabels, right::words, order::valuesFirst,
       true},
      {"values drawn first", 8, 1.2, false, left::colonLabels, right::words, order::valuesFirst, true},
      {"drawn in a random order", 8, 1.2, false, left::colonLabels, right::words, order::shuffled, true},
      {"twenty rows in a random order", 20, 1.5, false, left::colonLabels, right::words, order::shuffled, true},
      {"drawn row by row", 8, 1.2, false, left::labels, right::words, order::rows, true},
      {"three-word labels", 4, 1.2, false, left::threeWordLabels, right::words, order::columns, true},
      {"values of figures", 10, 1.3, false, left::labels, right::figures, order::columns, true},
      {"values of figures in a random order", 6, 1.2, false, left::labels, right::figures, order::shuffled, true},
      {"short names beside figures", 6, 1.2, false, left::names, right::figures, order::columns, true},
      {"values that are comments", 7, 1.2, false, left::labels, right::comments, order::valuesFirst, true},
      {"words beside words", 8, 1.2, false, left::labels, right::words, order::columns, false},
      {"names flush right beside words", 8, 1.2, true, left::labels, right::words, order::columns, false},
      {"figures beside figures", 6, 1.2, false, left::figures, right::figures, order::columns, false},
      {"words beside words in a random order", 8, 1.2, false, left::labels, right::words, order::shuffled, false},
      {"lines of running text beside figures", 8, 1.2, false, left::prose, right::figures, order::columns, false},
      {"short lines of one width", 8, 1.2, false, left::sameWidth, right::figures, order::columns, false},
      {"short lines of one width in a random order", 8, 1.2, false, left::sameWidth, right::figures,
       order::shuffled, false},
      {"names flush right beside a justified paragraph", 8, 1.2, true, left::labels, right::justified,
       order::columns, false},
      {"names flush right beside a hyphenated paragraph", 4, 1.2, true, left::labels, right::hyphenated,
       order::columns, false},
      {"more rows than a form holds", 26, 1.2, false, left::colonLabels, right::words, order::columns, false},
      {"labels going on below their values", 8, 1.2, false, left::colonLabels, right::words, order::columns, false,
       3},
      {"lowercase keys of one word", 6, 1.2, false, left::keys, right::words, order::columns, true},
      {"lowercase keys in a random order", 6, 1.4, false, left::keys, right::words, order::shuffled, true},
      {"clauses ending in colons beside ragged lines", 6, 1.2, false, left::clauses, right::ragged, order::columns,
       false},
      {"clauses ending in colons beside words", 6, 1.5, false, left::clauses, right::words, order::valuesFirst,
       false},
      {"clauses ending in colons drawn row by row", 6, 1.2, false, left::clauses, right::ragged, order::rows, false},
  };
  for (const labelCase& c : cases) {
    const double fs = 10, top = 800, valuesAt = 200;
    auto labelOf = [&](int r) -> std::string {
      switch (c.kind) {
        case left::colonLabels: return std::string(labels[r % 30]) + ":";
        case left::threeWordLabels: return threeWords[r % 4];
        case left::names: return names[r % 6];
        case left::figures: return std::to_string(1 + 13 * r * r);
        case left::sameWidth: return "Item" + std::to_string(r % 10);
        case left::prose: return prose[r % 8];
        case left::clauses: return clauses[r % 6];
        case left::keys: return keys[r % 6];
        case left::labels: break;
      }
      return labels[r % 30];
    };
    auto valueOf = [&](int r) -> std::string {
      switch (c.values) {
        case right::figures: return std::to_string(3 + 7 * r) + "." + std::to_string(10 + r) + " " + std::to_string(r + 1);
        case right::comments: return "# " + std::string(words[r % 30]);
        case right::justified: return justified[r % 8];
        case right::hyphenated: return hyphenated[r % 4];
        case right::ragged: return prose[r % 8];
        case right::words: break;
      }
      return words[r % 30];
    };
    auto widthOf = [&](const std::string& text) {
      double w = 0;
      std::istringstream in(text);
      int n = 0;
      for (std::string word; in >> word; ++n) w += 0.5 * fs * static_cast<double>(word.size());
      return w + 0.3 * fs * (n - 1);
    };
    struct phrase {
      std::string text;
      double x, y;
    };
    std::vector<phrase> left, right;
    std::vector<std::string> expected;
    for (int r = 0; r < c.rows + c.labelsBelow; ++r) {
      const std::string label = labelOf(r);
      const double y = top - c.pitch * fs * r;
      left.push_back({label, c.alignedRight ? valuesAt - 2 * fs - widthOf(label) : 40, y});
      if (r < c.rows) right.push_back({valueOf(r), valuesAt + (c.kind == left::prose ? 60 : 0), y});
    }
    std::vector<phrase> drawn;
    if (c.drawn == order::rows) {
      for (std::size_t r = 0; r < left.size(); ++r) {
        drawn.push_back(left[r]);
        if (r < right.size()) drawn.push_back(right[r]);
      }
    } else if (c.drawn == order::valuesFirst) {
      drawn = right;
      drawn.insert(drawn.end(), left.begin(), left.end());
    } else {
      drawn = left;
      drawn.insert(drawn.end(), right.begin(), right.end());
      if (c.drawn == order::shuffled) std::shuffle(drawn.begin(), drawn.end(), std::mt19937(7));
    }
    if (c.readsAsRows) {
      for (std::size_t r = 0; r < left.size(); ++r) expected.push_back(left[r].text + (r < right.size() ? " " + right[r].text : ""));
    } else {
      for (const phrase& p : left) expected.push_back(p.text);
      for (const phrase& p : right) expected.push_back(p.text);
    }
    markPage page;
    for (const phrase& p : drawn) writePhrase(page, p.text, p.x, p.y, fs);
    std::string want;
    for (const std::string& line : expected) want += line + " ";
    const std::string read = wordsRead(page);
    std::string readWords;
    for (const std::string& w : wordsOf(read)) {
      if (w != "/" && w != "|") readWords += w + " ";
    }
    EXPECT_EQ(readWords, want) << c.name << ": " << read;
  }
}

// A table of a term, a description and remarks, the rows at the line
// pitch with no white between them, so that the descriptions of all rows
// touch: as producers set it, 3 to 6 rows, descriptions of 2 to 4 lines,
// remarks shorter, a pitch of 1.1 to 1.4 font sizes, with a header row,
// drawn column by column or row by row. Each term reads with its
// description and remarks. Pages that only look like it keep their
// paragraphs whole: names in the margin beside a paragraph with nothing
// right of it, remarks starting at other lines than the terms, two rows, a
// list of words in three columns, rows of one line each.
TEST(DrawnRows, TouchingCellsOfSeveralLinesReadRowByRow) {
  static const char* const words[] = {"river", "stone", "bridge", "garden", "market", "people", "summer",
                                      "quiet", "narrow", "street", "children", "evening"};
  enum class layout { table, noRemarks, remarksOffset, wordList, oneLineRows };
  struct row {
    int desc, remarks;
  };
  struct stackCase {
    const char* name;
    std::vector<row> rows;
    double pitch;  // font sizes from baseline to baseline
    bool header;
    bool byColumn;
    layout kind;
  };
  const std::vector<stackCase> cases = {
      {"four rows drawn by column", {{4, 2}, {3, 2}, {4, 3}, {3, 2}}, 1.2, false, true, layout::table},
      {"three rows", {{3, 1}, {2, 1}, {4, 2}}, 1.2, false, true, layout::table},
      {"a pitch of 1.1", {{3, 2}, {2, 1}, {4, 2}, {2, 1}}, 1.1, false, true, layout::table},
      {"a pitch of 1.4", {{2, 1}, {3, 2}, {4, 3}, {2, 1}, {3, 1}}, 1.4, false, true, layout::table},
      {"six rows of two-line cells", {{2, 1}, {2, 1}, {2, 1}, {2, 1}, {2, 1}, {2, 1}}, 1.2, false, true,
       layout::table},
      {"a header row", {{4, 2}, {3, 2}, {4, 3}}, 1.2, true, true, layout::table},
      {"drawn row by row", {{4, 2}, {3, 2}, {4, 3}, {3, 2}}, 1.2, false, false, layout::table},
      {"names in the margin of a paragraph", {{4, 0}, {3, 0}, {4, 0}, {3, 0}}, 1.2, false, true,
       layout::noRemarks},
      {"remarks starting a line below the terms", {{4, 2}, {3, 1}, {4, 2}, {3, 1}}, 1.2, false, true,
       layout::remarksOffset},
      {"two rows", {{4, 2}, {3, 2}}, 1.2, false, true, layout::table},
      {"a list of words in three columns", {{3, 3}, {3, 3}, {3, 3}}, 1.2, false, true, layout::wordList},
      {"rows of one line", {{1, 1}, {1, 1}, {1, 1}, {1, 1}}, 1.2, false, true, layout::oneLineRows},
  };
  for (const stackCase& c : cases) {
    const double fs = 10, top = 760, termAt = 40, descAt = 150, remarksAt = 372;
    const bool readsAsRows = c.kind == layout::table && c.rows.size() >= 3;
    struct phrase {
      std::string text;
      double x, y;
      int column;
    };
    std::vector<std::vector<phrase>> cells;  // one a row and column, row by row
    int at = 0, word = 0;
    auto nextWords = [&](int n) {
      std::string text;
      for (int k = 0; k < n; ++k) text += (k > 0 ? " " : "") + std::string(words[word++ % 12]);
      return text;
    };
    auto y = [&](int line) { return top - c.pitch * fs * line; };
    if (c.header) {
      cells.push_back({{"Term", termAt, y(at), 0}});
      cells.push_back({{"Description", descAt, y(at), 1}});
      cells.push_back({{"Remarks", remarksAt, y(at), 2}});
      ++at;
    }
    for (std::size_t r = 0; r < c.rows.size(); ++r) {
      const row& rw = c.rows[r];
      std::vector<phrase> term, desc, remarks;
      if (c.kind == layout::wordList) {
        for (int k = 0; k < rw.desc; ++k) term.push_back({nextWords(1), termAt, y(at + k), 0});
      } else {
        term.push_back({nextWords(2), termAt, y(at), 0});
      }
      // Lines of five words (30 to 40 characters), a description's
      // ragged right edge short of the remarks.
      for (int k = 0; k < rw.desc; ++k) {
        desc.push_back({nextWords(c.kind == layout::wordList ? 1 : c.kind == layout::oneLineRows ? 2 : 5), descAt,
                        y(at + k), 1});
      }
      const int shift = c.kind == layout::remarksOffset ? 1 : 0;
      for (int k = 0; k < rw.remarks; ++k) {
        remarks.push_back({nextWords(c.kind == layout::wordList ? 1 : 3), remarksAt, y(at + shift + k), 2});
      }
      cells.push_back(term);
      cells.push_back(desc);
      cells.push_back(remarks);
      at += std::max(rw.desc, rw.remarks + shift);
    }
    std::vector<phrase> drawn;
    for (int column = 0; column < 3; ++column) {
      for (const std::vector<phrase>& cell : cells) {
        for (const phrase& p : cell) {
          if (!c.byColumn || p.column == column) drawn.push_back(p);
        }
      }
      if (!c.byColumn) break;
    }
    markPage page;
    for (const phrase& p : drawn) writePhrase(page, p.text, p.x, p.y, fs);
    const std::string read = wordsRead(page);
    if (readsAsRows) {
      // Row by row, each cell whole.
      std::string want;
      for (const std::vector<phrase>& cell : cells) {
        for (const phrase& p : cell) want += p.text + " ";
      }
      std::string readWords;
      for (const std::string& w : wordsOf(read)) {
        if (w != "/" && w != "|") readWords += w + " ";
      }
      EXPECT_EQ(readWords, want) << c.name << ": " << read;
    } else {
      // The descriptions' lines stay one paragraph.
      std::string column;
      for (const std::vector<phrase>& cell : cells) {
        for (const phrase& p : cell) {
          if (p.column == 1) column += p.text + " / ";
        }
      }
      EXPECT_NE(read.find(column + "|"), std::string::npos) << c.name << ": " << read;
    }
  }
}

// A numbered list drawn every item, then every number (or in a random
// order): 3 to 12 items of one to three lines hanging at one indent, a
// pitch of 1.2 or 1.5 font sizes, numbers flush left or flush right. Each
// number reads with its item's first line.
TEST(DrawnRows, AListsNumbersDrawnAfterItsItemsReadWithThem) {
  struct listCase {
    int items;
    double pitch;
    bool numbersRight;
    bool shuffled;
  };
  static const char* const lines[] = {"the river flows under old stone", "bridges and narrow paths wind",
                                      "between gardens where quiet people"};
  for (const listCase& c : std::vector<listCase>{{3, 1.2, false, false}, {6, 1.5, true, false},
                                                 {12, 1.2, true, false}, {5, 1.2, false, true}}) {
    const double fs = 10;
    struct phrase {
      std::string text;
      double x, y;
    };
    std::vector<phrase> items, numbers;
    std::vector<std::string> expected;
    int row = 0;
    for (int i = 0; i < c.items; ++i) {
      const double y = 800 - c.pitch * fs * row;
      const std::string number = std::to_string(i + 1) + ".";
      const double width = 0.5 * fs * static_cast<double>(number.size());
      numbers.push_back({number, c.numbersRight ? 100 - width : 80, y});
      for (int l = 0; l <= i % 3; ++l, ++row) {
        items.push_back({lines[l], 110, 800 - c.pitch * fs * row});
        expected.push_back(l == 0 ? number + " " + lines[l] : lines[l]);
      }
    }
    std::vector<phrase> drawn = items;
    drawn.insert(drawn.end(), numbers.begin(), numbers.end());
    if (c.shuffled) std::shuffle(drawn.begin(), drawn.end(), std::mt19937(11));
    markPage page;
    for (const phrase& p : drawn) writePhrase(page, p.text, p.x, p.y, fs);
    std::string want;
    for (const std::string& line : expected) want += line + " / ";
    std::string read = wordsRead(page);
    EXPECT_EQ(read, want + "| ") << c.items << " items, pitch " << c.pitch;
  }
}

// Words of font size 10, 5 wide a character, drawn in the order given.
struct drawnWords {
  layoutArena arena;
  std::vector<textWord*> words;
  textWord* add(const std::string& text, double x, double y, double fs = 10) {
    textWord* w = makeWord(arena, text, x, y, x + 0.5 * fs * static_cast<double>(text.size()), y + fs, fs);
    w->drawOrder = words.size();
    words.push_back(w);
    return w;
  }
  std::vector<bool> jumps() const {
    std::vector<bool> out;
    for (const textWord* w : words) out.push_back(w->rowJump);
    return out;
  }
  // Each side laid out as a paragraph of its own.
  paraList paragraphsOf(const std::vector<std::vector<textWord*>>& sides) {
    paraList paras;
    for (const std::vector<textWord*>& side : sides) {
      wordBag bag = buildWordBag(side, kPage.Ury, nullptr, nullptr);
      paras.push_back(arrangeText(arena, bag));
    }
    return paras;
  }
};

TEST(DrawnRows, ACellOfSeveralLinesDrawnWholeReadsWholeBesideItsRow) {
  // A header drawn as one row, then rows of a term and a description of
  // several lines, drawn cell by cell, each cell top down. The first term is
  // justified over two lines ("ham-" at its cell's right edge, "mock"
  // below); its row jumps across the white as the header's does, so the
  // rows join the cells. The term cell is drawn whole before the page goes
  // back up beside it, and reads whole: "ham-" ends a line, "mock" starts
  // the next, and the description follows.
  markPage page;
  writePhrase(page, "Term", 100, 800);
  writePhrase(page, "Description", 200, 800);
  writePhrase(page, "Thistle", 100, 788);
  writePhrase(page, "ham-", 160, 788);
  writePhrase(page, "mock", 100, 776);
  writePhrase(page, "Dune pumpkin cockle", 200, 788);
  writePhrase(page, "island tundra", 200, 776);
  writePhrase(page, "palace comet", 200, 764);
  writePhrase(page, "Tusk window", 100, 752);
  writePhrase(page, "Melon circus swallow", 200, 752);
  writePhrase(page, "squirrel coral", 200, 740);
  std::string text;
  for (const std::string& p : layOut(page)) text += p + "//";
  EXPECT_NE(text.find("ham-/mock"), std::string::npos) << text;
  EXPECT_LT(text.find("mock"), text.find("Dune")) << text;
  EXPECT_LT(text.find("palace comet"), text.find("Tusk")) << text;
}

// A header row drawn across, one baseline above a row of cells drawn cell
// by cell, each top down, some terms justified over two lines ("old mar-" /
// "ket"): the header reads as a row of its own, then each cell whole, row
// after row, as the words were placed (mutool reads so, the hyphen aside).
TEST(DrawnRows, ACellOfSeveralLinesReadsWholeInItsRow) {
  EXPECT_EQ(wordsOf(firstPageText(fixture("prose_cells_terms_rows.pdf"))),
            wordsOf(readFile(fixture("prose_cells_terms_rows.txt"))));
}

TEST(DrawnRows, ARowDrawnAcrossTheTopsOfCellsReadsApart) {
  // A row drawn across, "Term" at 100 and "Description" at 200, one
  // baseline above lines at 100 and 200 drawn in the order `drawing` gives
  // (L the next line at 100, B the next at 200); the lines at 200 and the
  // word over them in `besideFs`.
  struct rowCase {
    const char* name;
    std::string drawing;
    double besideFs;
    std::vector<std::string> paras;
  };
  const std::vector<rowCase> cases = {
      {"a header over two cells", "LLLBB", 10, {"Term Description", "old stone/bridges/wide", "the river/flows"}},
      // The drawing goes on down the right block: a note of two lines
      // beside a paragraph's first line, drawn right after it.
      {"the drawing goes on below the row's end", "BBLLL", 10,
       {"Term/old stone/bridges/wide", "Description/the river/flows"}},
      // A one-line note beside a paragraph's first line heads no cells.
      {"one block below", "LLL", 10, {"Term/old stone/bridges/wide", "Description"}},
      // Blocks drawn line by line across (in sizes too far apart for rows)
      // are no cells drawn whole.
      {"blocks drawn line by line across", "LBLBL", 8,
       {"Term/old stone/bridges/wide", "Description/the river/flows"}},
  };
  const std::vector<std::string> left = {"old stone", "bridges", "wide"}, beside = {"the river", "flows"};
  for (const rowCase& c : cases) {
    markPage page;
    writePhrase(page, "Term", 100, 800);
    writePhrase(page, "Description", 200, 800, c.besideFs);
    std::size_t l = 0, b = 0;
    for (const char step : c.drawing) {
      if (step == 'L') {
        writePhrase(page, left[l], 100, 788 - 12 * static_cast<double>(l));
        ++l;
      } else {
        writePhrase(page, beside[b], 200, 788 - 12 * static_cast<double>(b), c.besideFs);
        ++b;
      }
    }
    EXPECT_EQ(layOut(page), c.paras) << c.name;
  }
}

TEST(DrawnRows, AJumpHoldsWhenTheRowBesideJumpsAcrossTheSameWhite) {
  // A key and a value drawn on a row, then another row.
  struct jumpCase {
    const char* name;
    std::string secondKey;
    double secondY, secondValueX, secondValueFs;
    bool held;  // the jumps from the two keys
  };
  const std::vector<jumpCase> cases = {
      {"two rows alike", "key", 788, 200, 10, true},
      {"the next row jumps across other white", std::string(40, 'k'), 788, 400, 10, false},
      // The items of a list several lines long: the next item's row lies
      // six font sizes below.
      {"6 font sizes below", "key", 740, 200, 10, true},
      {"more than 8 font sizes below", "key", 700, 200, 10, false},
      {"drawn back along the same baseline", "key", 800, 300, 10, false},
      // A note in the margin is set smaller than the line it stands beside,
      // even when only a little smaller (8 points beside 10).
      {"in another font size", "key", 788, 200, 7, false},
      {"in a slightly smaller font", "key", 788, 200, 8, false},
  };
  for (const jumpCase& c : cases) {
    drawnWords d;
    d.add("key", 100, 800);
    d.add("value", 200, 800);
    d.add(c.secondKey, 100, c.secondY);
    d.add("value", c.secondValueX, c.secondY, c.secondValueFs);
    linkDrawnRows(d.words, linkDrawnRuns(d.words, nullptr));
    EXPECT_EQ(d.jumps(), (std::vector<bool>{c.held, false, c.held, false})) << c.name;
  }
}

// A grid of time labels at 60 and cells whose columns start `pitch` apart
// from 100, in 10 points. A first row, "09:00" and its cells (`above`,
// the columns they stand in, each a word 30 points wide, drawn whole one
// after the other, or straight across the row where `across`), then a
// second row, "09:30" and a cell `gap` columns right of the first one. A
// label whose jump crosses two cells side by side drawn one at a time
// between the rows, clear white between them, crosses more than a cell of
// white with nothing between: it is no row, and holds none.
// Across one cell (a table's empty cell) or cells one over another it
// holds as before.
TEST(DrawnRows, AJumpAcrossMoreThanACellIsNoRow) {
  struct gridCase {
    const char* name;
    std::vector<int> above;  // the first row's columns
    bool across;             // the first row drawn as one run
    int gap;                 // the second row's cell: its column
    bool held;               // the second label's jump
    double pitch = 100;      // the columns' pitch; each cell is 30 wide
  };
  const std::vector<gridCase> cases = {
      {"an empty column between, cells drawn whole", {0, 1, 2}, false, 1, true},
      {"two empty columns between, cells drawn whole", {0, 1, 2}, false, 2, false},
      {"five empty columns between, cells drawn whole", {0, 1, 2, 3, 4, 5}, false, 5, false},
      // A row drawn across its cells is a row however many of them the
      // row beside leaves empty (a glyph table's rows,
      // encoding-samples.pdf p.7).
      {"an empty column between, the row drawn across", {0, 1, 2}, true, 1, true},
      {"two empty columns between, the row drawn across", {0, 1, 2}, true, 2, true},
      {"four empty columns between, the row drawn across", {0, 1, 2, 3, 4}, true, 4, true},
      // The row above has one cell in the white: nothing shows a second.
      {"the row above as empty between", {0, 3}, false, 3, true},
      // Pieces set close together (a formula's parts between two equations
      // and their numbers, firamath-otf-doc.pdf p.2) are one block: kRowGap
      // parts blocks, 0.8 font sizes of white does not, 1.5 does.
      {"pieces 0.8 font sizes apart", {0, 1, 2, 3}, false, 6, true, 38},
      {"pieces 1.5 font sizes apart", {0, 1, 2, 3}, false, 6, false, 45},
  };
  for (const gridCase& c : cases) {
    drawnWords d;
    textWord* first = d.add("09:00", 60, 800);
    for (int col : c.above) {
      d.add("acorn" + std::to_string(col), 100 + c.pitch * col, 800);
      // A cell drawn whole goes down to its next line before the next cell.
      if (!c.across) d.add("oakelm", 100 + c.pitch * col, 788);
    }
    textWord* second = d.add("09:30", 60, 770);
    d.add("Lumber", 100 + c.pitch * c.gap, 770);
    linkDrawnRows(d.words, linkDrawnRuns(d.words, nullptr));
    EXPECT_EQ(second->rowJump, c.held) << c.name;
    // The first row's label jumps one column's white, held only by a
    // second row that is a row.
    if (!c.across) {
      EXPECT_EQ(first->rowJump, c.held) << c.name;
    }
  }
}

// Rows that jump wide white with nothing in it, whatever its width, stay
// rows: a contents line and its page number, a form's label and its value,
// each row's white as wide as the row beside's.
TEST(DrawnRows, RowsAcrossWideEmptyWhiteStayRows) {
  struct wideCase {
    const char* name;
    double valueX;
  };
  for (const wideCase& c : std::vector<wideCase>{{"a page number at 540", 540}, {"a value at 400", 400}}) {
    drawnWords d;
    for (int r = 0; r < 4; ++r) {
      d.add("Orchards" + std::to_string(r), 72, 700 - 18 * r);
      d.add(std::to_string(3 + r), c.valueX, 700 - 18 * r);
    }
    linkDrawnRows(d.words, linkDrawnRuns(d.words, nullptr));
    EXPECT_EQ(d.jumps(), (std::vector<bool>{true, false, true, false, true, false, true, false})) << c.name;
  }
}

// A contents page, a form and a table with an empty middle cell, each drawn
// row by row with wide white between a row's parts: each row reads as one
// line.
TEST(DrawnRows, FarPartsOfOneRowReadOnOneLine) {
  for (const char* name : {"contents_far", "form_far", "table_empty_cell"}) {
    EXPECT_EQ(firstPageText(fixture(std::string(name) + ".pdf")), readFile(fixture(std::string(name) + ".txt")))
        << name;
  }
}

// The text's non-blank lines, each with its white space squeezed to one
// space and trimmed.
std::vector<std::string> squeezedLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    std::string out;
    for (char c : line) {
      const bool space = c == ' ' || c == '\t' || c == '\r' || c == '\f';
      if (space && (out.empty() || out.back() == ' ')) continue;
      out += space ? ' ' : c;
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    if (!out.empty()) lines.push_back(out);
  }
  return lines;
}

// Pages of a handful of words drawn in reading order: a short contents page
// (two entries whose page numbers stand far right, no leaders) reads each
// entry on one line with its number; signatures side by side, each drawn
// whole, still read one after the other.
TEST(DrawnRows, ShortPagesReadAsDrawn) {
  for (const char* name : {"short_contents", "short_contents_12pt", "signatures_beside"}) {
    EXPECT_EQ(squeezedLines(firstPageText(fixture(std::string(name) + ".pdf"))),
              squeezedLines(readFile(fixture(std::string(name) + ".txt"))))
        << name;
  }
}

// Author blocks side by side, drawn row by row, each closed by its mail
// address in Courier: where one block is shorter its address stands level
// with the others' towns, and each block reads whole, left to right
// (two, three or four blocks, centred or flush left, about two font sizes
// of white between them or over a hundred points, or each line's start
// rounded to a whole point so its centre stands up to 0.8 points off the
// name's). Blocks of one length,
// blocks whose addresses are set as their other lines, and a table whose
// totals row leaves a column a row short read row by row.
TEST(DrawnRows, AuthorBlocksDrawnRowByRowReadWhole) {
  for (const char* name : {"authors_3_middle_short", "authors_2_right_short", "authors_2_left_short",
                           "authors_4_one_short", "authors_4_two_short", "authors_3_left_aligned",
                           "authors_3_narrow", "authors_3_wide", "authors_3_rounded", "authors_3_equal",
                           "authors_3_roman_mail", "totals_empty_cell"}) {
    EXPECT_EQ(squeezedLines(firstPageText(fixture(std::string(name) + ".pdf"))),
              squeezedLines(readFile(fixture(std::string(name) + ".txt"))))
        << name;
  }
}

// Author blocks each drawn whole before the next (pdfTeX's minipages,
// acmart's author blocks; reportlab drawing block by block): read whole,
// though of one length, where the names head them in a larger size.
TEST(DrawnRows, AuthorBlocksDrawnWholeReadWhole) {
  for (const char* name :
       {"authors_whole_10pt", "authors_whole_12pt", "authors_3_equal_whole", "authors_2_left_short_whole"}) {
    EXPECT_EQ(squeezedLines(firstPageText(fixture(std::string(name) + ".pdf"))),
              squeezedLines(readFile(fixture(std::string(name) + ".txt"))))
        << name;
  }
}

// Words of blocks side by side drawn row by row (or each block whole, top
// down, one after the other), each block a column of one-word lines 13
// apart from 700 down, its letters the faces of its lines ('B' bold, 'H'
// bold in 12 points, 'R' roman, 'C' typewriter, '.' no line; 'r' a roman
// line set in 20 points, 'M' a roman word and a typewriter word close
// together), the columns `pitch` apart from 72 (150 unless given; a line
// is 50 wide); the runs are linked as drawn, then the blocks weighed before
// the rows are linked.
struct stackedPage {
  layoutArena arena;
  std::vector<textWord*> words;
  std::deque<textMark> marks;
  explicit stackedPage(const std::vector<std::string>& columns, bool drawnWhole = false, double pitch = 150) {
    static const char faces[3] = {};
    std::size_t rows = 0;
    for (const std::string& c : columns) rows = std::max(rows, c.size());
    std::vector<std::pair<std::size_t, std::size_t>> places;  // (row, column) as drawn
    for (std::size_t r = 0; r < rows; ++r) {
      for (std::size_t k = 0; k < columns.size(); ++k) places.emplace_back(r, k);
    }
    if (drawnWhole) std::ranges::sort(places, {}, [](const auto& p) { return std::pair(p.second, p.first); });
    for (const auto& [r, k] : places) {
      {
        if (r >= columns[k].size() || columns[k][r] == '.') continue;
        const char face = columns[k][r];
        const double x = 72 + pitch * static_cast<double>(k) + (face == 'r' ? 20 : 0);
        const double y = 700 - 13 * static_cast<double>(r);
        const double size = face == 'H' ? 12 : 10;
        auto add = [&](double from, double to, char f) {
          textWord* w = makeWord(arena, std::string(8, 'a'), from, y, to, y + size, size);
          textMark& m = marks.emplace_back();
          m.font = reinterpret_cast<const model::PdfFont*>(&faces[f == 'B' || f == 'H' ? 0 : f == 'C' ? 2 : 1]);
          w->marks.push_back(&m);
          w->drawOrder = words.size();
          words.push_back(w);
        };
        if (face == 'M') {
          add(x, x + 22, 'R');
          add(x + 25, x + 50, 'C');
        } else {
          add(x, x + 50, face);
        }
      }
    }
    jumps = linkDrawnRuns(words, nullptr);
  }
  drawnJumps jumps;
  // The blocks' vote, each region it finds reading down, then the rows
  // linked round them; the gutters between the blocks.
  columnGutters vote(std::size_t* weighed = nullptr) {
    const std::vector<rowRegion> regions = voteStackedBlocks(words, jumps, weighed);
    for (const rowRegion& r : regions) {
      EXPECT_EQ(r.mode, regionMode::downBlocks);
      EXPECT_EQ(r.votes, std::vector<regionVote>{regionVote::stackedBlocks});
    }
    linkDrawnRows(words, jumps, regions);
    columnGutters gutters;
    addGuttersBetweenBlocks(regions, gutters);
    return gutters;
  }
  bool anyJump() const {
    return std::any_of(words.begin(), words.end(), [](const textWord* w) { return w->rowJump; });
  }
};

TEST(DrawnRows, StacksReadWholeWhereTheirClosingLinesStandApart) {
  struct stackCase {
    const char* name;
    std::vector<std::string> columns;
    bool whole;  // no row jump is left, and a gutter stands between each two
  };
  const std::vector<stackCase> cases = {
      {"the middle block a line short", {"BRRRC", "BRRC", "BRRRC"}, true},
      {"the right block a line short", {"BRRRC", "BRRC"}, true},
      {"the left block a line short", {"BRRC", "BRRRC"}, true},
      {"two blocks of one length between longer ones", {"BRRRC", "BRRC", "BRRC", "BRRRC"}, true},
      {"blocks of one length", {"BRRC", "BRRC", "BRRC"}, false},
      {"closing faces differ", {"BRRRC", "BRRR"}, false},
      {"the closing face stands inside a block", {"BRCRC", "BRRC"}, false},
      // A table's empty cell leaves a hole, not a shorter stack.
      {"a hole in a column", {"BRRRC", "BR.RC"}, false},
      {"a block of one line", {"BRRRC", "C", "BRRRC"}, false},
      // A description wrapped under its label, a line of text with code in
      // it: no block's lines.
      {"a line set in", {"BRRRC", "BrRC"}, false},
      {"a line of two faces", {"BRRRC", "BMRC"}, false},
  };
  for (const stackCase& c : cases) {
    stackedPage page(c.columns);
    ASSERT_TRUE(std::ranges::find(page.jumps, true) != page.jumps.end()) << c.name;
    const columnGutters gutters = page.vote();
    EXPECT_EQ(!page.anyJump(), c.whole) << c.name;
    EXPECT_EQ(gutters.size(), c.whole ? c.columns.size() - 1 : 0) << c.name;
  }
}

TEST(DrawnRows, StacksDrawnWholeReadWholeWhereLargerLinesHeadThem) {
  struct stackCase {
    const char* name;
    std::vector<std::string> columns;
    bool whole;  // a gutter stands between each two
  };
  const std::vector<stackCase> cases = {
      {"blocks of one length headed by larger names", {"HRRC", "HRRC", "HRRC"}, true},
      {"blocks of unequal length", {"HRRRC", "HRRC"}, true},
      {"blocks closed by their mail, no head larger", {"BRRRC", "BRRC"}, true},
      // A table drawn column by column, its header row bold in the cells' size.
      {"a header in the cells' size", {"BRRR", "BRRR", "BRRR"}, false},
      {"heads of two kinds", {"HRRC", "BRRC"}, false},
      {"a larger line under a head", {"HRHC", "HRRC"}, false},
      {"a hole in a column", {"HRRC", "HR.C"}, false},
      {"a block of one line", {"HRRC", "H"}, false},
  };
  for (const stackCase& c : cases) {
    stackedPage page(c.columns, true);
    const columnGutters gutters = page.vote();
    EXPECT_EQ(gutters.size(), c.whole ? c.columns.size() - 1 : 0) << c.name;
  }
  // Drawn row by row, blocks of one length want their closing lines apart.
  stackedPage rows({"HRRC", "HRRC", "HRRC"});
  EXPECT_TRUE(rows.vote().empty());
  EXPECT_TRUE(rows.anyJump());
}

// Stacks that touch (a hundredth of a point apart), however drawn, are no
// blocks side by side: no white parts them (a formula's atoms, each over
// its number, drawn out of turn). Drawn whole with half a font size of white
// between them, they still are.
TEST(DrawnRows, StacksThatTouchAreNoBlocks) {
  for (const bool drawnWhole : {false, true}) {
    stackedPage touching({"HRRC", "HRRC", "HRRC"}, drawnWhole, 50.01);
    EXPECT_TRUE(touching.vote().empty()) << drawnWhole;
  }
  stackedPage apart({"HRRC", "HRRC", "HRRC"}, true, 55);
  EXPECT_EQ(apart.vote().size(), 2U);
}

// Many rows drawn across many columns cost a few pieces a word: the rows of
// stacks thousands of lines long, and rows whose columns each hold a hole.
TEST(DrawnRows, ManyStackedRowsCostLittle) {
  for (const bool holes : {false, true}) {
    std::vector<std::string> columns;
    for (int k = 0; k < 6; ++k) {
      std::string c = "B" + std::string(2000 + static_cast<std::size_t>(k % 2), 'R') + "C";
      if (holes) c[static_cast<std::size_t>(100 + k)] = '.';
      columns.push_back(c);
    }
    stackedPage page(columns);
    std::size_t weighed = 0;
    const columnGutters gutters = page.vote(&weighed);
    EXPECT_LE(weighed, 2 * page.words.size()) << holes;
    EXPECT_EQ(gutters.size(), holes ? 0U : 5U) << holes;
  }
}

// Thousands of rows of blocks down a page, each a region read down: each
// is weighed once and keeps its rows from jumping, at a few pieces a word.
TEST(DrawnRows, ManyRowsOfStackedBlocksEachReadDown) {
  constexpr std::size_t kGroups = 1500;
  // Each group's blocks, then empty rows further down than a row reaches.
  std::vector<std::string> columns(3);
  for (std::size_t g = 0; g < kGroups; ++g) {
    columns[0] += "BRRRC.......";
    columns[1] += "BRRC........";
    columns[2] += "BRRRC.......";
  }
  stackedPage page(columns);
  std::size_t weighed = 0;
  const columnGutters gutters = page.vote(&weighed);
  EXPECT_LE(weighed, 2 * page.words.size());
  EXPECT_EQ(gutters.size(), 2 * kGroups);
  EXPECT_FALSE(page.anyJump());
}

TEST(DrawnRows, ANoteASizeSmallerBesideJustifiedLinesIsNoRow) {
  // A line of running text ending at 140, then a note 30 to its right;
  // `between` lines of `betweenText` drawn before the next such pair, ending
  // `shortBy` left of 140; the note in `noteFs`.
  struct noteCase {
    const char* name;
    double noteFs;
    int between;
    double shortBy;
    bool held;
    std::string betweenText = "runningtext";
  };
  const std::vector<noteCase> cases = {
      {"a margin note beside justified lines", 9, 2, 0, false},
      {"in the lines' own size", 10, 2, 0, true},
      {"lines between a font size short: a cell's ragged lines", 9, 2, 10, true},
      // Justified lines end within half a font size of one another (a line
      // ending in a full stop or a hyphen, stretched a little short).
      {"lines between 0.4 font sizes short", 9, 2, 4, false},
      {"drawn in turn: a key and its type in a smaller font", 9, 0, 0, true},
      // A listing's number drawn alone for a blank line of code ends flush
      // with the numbers beside the code, but is no line of text.
      {"a word between no wider than the side it ends flush with", 9, 1, 0, true, "bodyline"},
  };
  for (const noteCase& c : cases) {
    drawnWords d;
    double y = 800;
    textWord* first = d.add("bodyline", 100, y);
    d.add("note", 170, y, c.noteFs);
    for (int k = 0; k < c.between; ++k) {
      y -= 12;
      d.add(c.betweenText, 140 - c.shortBy - 5 * static_cast<double>(c.betweenText.size()), y);
    }
    y -= 12;
    textWord* second = d.add("bodyline", 100, y);
    d.add("note", 170, y, c.noteFs);
    linkDrawnRows(d.words, linkDrawnRuns(d.words, nullptr));
    EXPECT_EQ(first->rowJump, c.held) << c.name;
    EXPECT_EQ(second->rowJump, c.held) << c.name;
  }
}

TEST(DrawnRows, AMarginNoteStaysApartFromTheBody) {
  // Notes in 9 points beside the first line of their paragraph in 10,
  // drawn right after it: a line-end hyphen joins its own next line, and
  // each note reads right before its paragraph, not gathered after the body.
  EXPECT_EQ(firstPageText(fixture("margin_notes_rows.pdf")), readFile(fixture("margin_notes_rows.txt")));
}

// Body paragraphs at one pitch, indented 20 on their first line, at 100 to
// 250; a note drawn, as TeX draws a margin note, right after the line it is
// set beside, then the rest of the paragraph. Each note reads right before
// the paragraph it stands beside, the paragraph whole. (The first two
// paragraphs, with no note between them, stay one block: an indent alone
// parts none.)
TEST(DrawnRows, AMarginNoteReadsWithTheParagraphItIsDrawnIn) {
  struct noteCase {
    const char* name;
    double noteX;   // 270 right of the body, 20 left of it
    double noteFs;  // the body is 10
    double pitch;   // of the body's lines
    bool hyphen;    // the line above the second note's line ends in a hyphen
    std::vector<std::string> paras;
  };
  const std::vector<noteCase> cases = {
      {"right, 8 on 10 beside 12", 270, 8, 12, false,
       {"first note/runs on", "alpha one two/three four/five./beta six seven/eight.", "second note/ends",
        "gamma nine ten/eleven."}},
      {"left, 7 beside 11", 20, 7, 11, false,
       {"first note/runs on", "alpha one two/three four/five./beta six seven/eight.", "second note/ends",
        "gamma nine ten/eleven."}},
      {"right, 9 beside 12", 270, 9, 12, false,
       {"first note/runs on", "alpha one two/three four/five./beta six seven/eight.", "second note/ends",
        "gamma nine ten/eleven."}},
      // The line above ends in a hyphen that joins the note's line: no
      // cut, the note reads before the whole part.
      {"a hyphen above the note's line", 270, 8, 12, true,
       {"first note/runs on", "second note/ends",
        "alpha one two/three four/five./beta six seven/eight-/gamma nine ten/eleven."}},
  };
  for (const noteCase& c : cases) {
    const std::vector<std::vector<std::string>> body = {
        {"alpha one two", "three four", "five."},
        {"beta six seven", c.hyphen ? "eight-" : "eight."},
        {"gamma nine ten", "eleven."}};
    const std::vector<std::vector<std::string>> notes = {{"first note", "runs on"}, {}, {"second note", "ends"}};
    markPage page;
    double y = 800;
    for (std::size_t k = 0; k < body.size(); ++k) {
      for (std::size_t l = 0; l < body[k].size(); ++l) {
        writePhrase(page, body[k][l], l == 0 ? 120 : 100, y);
        if (l == 0) {
          for (std::size_t n = 0; n < notes[k].size(); ++n) {
            writePhrase(page, notes[k][n], c.noteX, y - 1.2 * c.noteFs * static_cast<double>(n), c.noteFs);
          }
        }
        y -= c.pitch;
      }
    }
    EXPECT_EQ(layOut(page), c.paras) << c.name;
  }
}

// Entries of a reference manual set by pdfTeX, a margin note called at the
// end of an entry's body: the page draws the note right after that line,
// level with it, and it runs down beside the entries below. It reads right
// after that entry, before the next, not gathered after the entries it
// stands beside (one-line and three-line bodies, notes left and right, a
// note two sizes smaller, several notes on a page; a note called in a
// body's first line still reads right before that body).
TEST(DrawnRows, AMarginNoteCalledAtAParagraphsEndReadsAfterIt) {
  const std::string dir = std::string(VOSTREL_FIXTURES) + "/pdf_margin_notes/";
  for (const char* name : {"end_short", "end_long", "end_left", "end_script", "several", "first_line"}) {
    const std::string text = firstPageText(dir + name + ".pdf");
    EXPECT_EQ(withoutSpace(text), withoutSpace(readFile(dir + name + ".txt"))) << name;
    // Each note starts a paragraph of its own, never going on the line
    // it stands level with.
    for (const char* start : {"As with slides", "You can create", "Note that there"}) {
      const std::size_t at = text.find(start);
      if (at != std::string::npos) {
        EXPECT_TRUE(at >= 2 && text.compare(at - 2, 2, "\n\n") == 0) << name << ": " << start;
      }
    }
  }
}

// A note in the left margin drawn at the start of a description's first
// line, level with that line and drawn right after the command's line
// above it in the same paragraph (a command reference's "introduced in"
// notes): the paragraph is cut above the description, the note read
// between the command and its description.
TEST(DrawnRows, AMarginNoteLevelWithTheLineDrawnAfterItReadsBeforeThatLine) {
  const std::string dir = std::string(VOSTREL_FIXTURES) + "/pdf_margin_notes/";
  EXPECT_EQ(withoutSpace(firstPageText(dir + "note_beside_next_line.pdf")),
            withoutSpace(readFile(dir + "note_beside_next_line.txt")));
}

// Paragraphs of two lines in 10 at 100 to 250, the second 36 under the
// first's last line (or `step`), the third 24 under it; a block of five
// lines at 270 drawn right after the first paragraph's last line, down
// beside the next two. Only a
// note (smaller, level with that line, beside it) reads between the two
// paragraphs; otherwise the block keeps its place by geometry, after the
// body beside it.
TEST(DrawnRows, ABlockDrawnAfterAParagraphsEndIsANoteOnlyWhereItLooksOne) {
  struct endCase {
    const char* name;
    double noteFs;
    double noteDrop;  // how far the block's first baseline stands below the line drawn before it
    double noteX;
    bool between;  // read between the paragraphs
    double step = 36;  // from the first paragraph's last baseline down to the next one's first
  };
  const std::vector<endCase> cases = {
      {"a note in 8 beside 10", 8, 0, 270, true},
      {"a note in 9 beside 10", 9, 0, 270, true},
      {"in the body's own size: a column", 10, 0, 270, false},
      {"its first line a line lower: a block of its own", 8, 12, 270, false},
      {"over the body, not beside it", 8, 0, 200, false},
      {"paragraphs 0.4 font sizes further apart", 8, 0, 270, true, 16},
        };
  for (const endCase& c : cases) {
    markPage page;
    writePhrase(page, "alpha one two three", 100, 800);
    writePhrase(page, "four five six.", 100, 788);
    const std::vector<std::string> note = {"note runs on", "and down beside", "the paragraphs", "below it to",
                                           "their end"};
    for (std::size_t k = 0; k < note.size(); ++k) {
      writePhrase(page, note[k], c.noteX, 788 - c.noteDrop - 1.2 * c.noteFs * static_cast<double>(k), c.noteFs);
    }
    const double y = 788 - c.step;
    writePhrase(page, "beta seven eight nine", 100, y);
    writePhrase(page, "ten eleven.", 100, y - 12);
    writePhrase(page, "gamma twelve thirteen", 100, y - 36);
    writePhrase(page, "fourteen.", 100, y - 48);
    const std::vector<std::string> got = layOut(page);
    const auto at = std::find(got.begin(), got.end(), "note runs on/and down beside/the paragraphs/below it to/their end");
    const auto alpha = std::find(got.begin(), got.end(), "alpha one two three/four five six.");
    const bool between = at != got.end() && alpha != got.end() && at == alpha + 1 && at + 1 != got.end() &&
                         at[1] == "beta seven eight nine/ten eleven.";
    EXPECT_EQ(between, c.between) << c.name << ": " << ::testing::PrintToString(got);
  }
}

// A body of 20,000 lines with a note of two lines drawn after every other
// line, and 2,000 paragraphs drawn nested one inside the next: finding the
// notes walks each paragraph's lines a few times and the stack once.
TEST(DrawnRows, ManyMarginNotesCostLittle) {
  layoutArena arena;
  std::vector<textWord*> drawn;
  auto word = [&](double x, double y, double fs) {
    textWord* w = makeWord(arena, "word", x, y, x + 2 * fs, y + fs, fs);
    w->drawOrder = w->drawRank = drawn.size();
    drawn.push_back(w);
    return w;
  };
  auto line = [&](textPara& p, textWord* w) {
    textLine* l = arena.newLine();
    static_cast<PdfRectangle&>(*l) = w->bbox();
    l->appendWord(w);
    p.lines.push_back(l);
    static_cast<PdfRectangle&>(p) = p.lines.size() == 1 ? l->bbox() : unionRect(p, l->bbox());
  };
  {
    const std::size_t lines = 20000;
    paraList paras;
    textPara* body = arena.newPara();
    paras.push_back(body);
    for (std::size_t k = 0; k < lines; ++k) {
      const double y = 12.0 * static_cast<double>(lines - k);
      line(*body, word(100, y, 10));
      if (k % 2 == 1 || k + 1 == lines) continue;
      textPara* note = arena.newPara();
      line(*note, word(300, y, 8));
      line(*note, word(300, y - 10, 8));
      paras.push_back(note);
    }
    marginNotesWork work;
    markMarginNotes(arena, paras, drawn, &work);
    EXPECT_EQ(paras.size(), lines / 2 + lines / 2);  // the body in 10,000 parts, 10,000 notes
    EXPECT_LE(work.stackSteps + work.lineSteps, 8 * (drawn.size() + paras.size()));
  }
  {
    drawn.clear();
    const std::size_t depth = 2000;
    paraList paras(depth);
    // Paragraph k: a line drawn before the ones inside it, and one after.
    for (std::size_t k = 0; k < depth; ++k) {
      paras[k] = arena.newPara();
      line(*paras[k], word(100.0 * static_cast<double>(k), 800, 10 - 0.001 * static_cast<double>(k)));
    }
    for (std::size_t k = depth; k-- > 0;) {
      line(*paras[k], word(100.0 * static_cast<double>(k), 788, 10 - 0.001 * static_cast<double>(k)));
    }
    marginNotesWork work;
    markMarginNotes(arena, paras, drawn, &work);
    EXPECT_EQ(paras.size(), depth);
    EXPECT_LE(work.stackSteps + work.lineSteps, 8 * (drawn.size() + paras.size()));
  }
}

// A paragraph of nine lines in 11 at a pitch of 13, a figure's caption of
// two lines in 9 framed right of it, level with its fifth line and drawn
// right after it; the lines after it `extra` lower. The drawing parts the
// paragraph where it went to the caption, but the paragraph goes on at
// its pitch, or nearly: its parts read one after the other, then the
// caption.
TEST(DrawnRows, ACaptionDrawnInAParagraphsMidstLeavesItWhole) {
  const std::vector<std::string> lines = {"The printer set the first proofs of the book in the",
                                          "spring, and the author read them slowly, line by line,",
                                          "marking each fault in the margin with a small sign and",
                                          "a word of what should stand there instead. The faults",
                                          "were few in the early chapters but grew in number as",
                                          "the work went on, for the compositor had been ill and",
                                          "a younger hand had taken over the cases for a month,",
                                          "setting the type faster than he could read it. All of",
                                          "this was mended before the second proofs went out."};
  for (const double extra : {0.0, 2.2}) {
    markPage page;
    const double top = 740;
    std::string above, below;  // the paragraph as the drawing parts it
    for (std::size_t k = 0; k < lines.size(); ++k) {
      const double y = top - 13 * static_cast<double>(k) - (k > 4 ? extra : 0);
      writePhrase(page, lines[k], 57, y, 11);
      std::string& part = k > 4 ? below : above;
      part += (part.empty() ? "" : "/") + lines[k];
      if (k == 4) {
        writePhrase(page, "Figure 2. The proof of page twelve", 410, y + 5, 9);
        writePhrase(page, "with the marks in the margin", 410, y - 5, 9);
      }
    }
    const rulingList frame = {H(top - 44, 405, 590), H(top + 36, 405, 590), V(405, top - 44, top + 36),
                              V(590, top - 44, top + 36)};
    const std::vector<std::string> want = {above, below,
                                           "Figure 2. The proof of page twelve/with the marks in the margin"};
    EXPECT_EQ(layOut(page, frame), want) << "lines after the caption " << extra << " lower";
  }
}

// 10,000 paragraphs of two lines, a note of two lines drawn right after
// each one's last line: each note reads before the next paragraph, and
// finding them maps each word to its line once.
TEST(DrawnRows, ManyNotesDrawnAfterParagraphEndsCostLittle) {
  layoutArena arena;
  std::vector<textWord*> drawn;
  auto line = [&](textPara& p, double x, double y, double fs) {
    textWord* w = makeWord(arena, "word", x, y, x + 2 * fs, y + fs, fs);
    w->drawOrder = w->drawRank = drawn.size();
    drawn.push_back(w);
    textLine* l = arena.newLine();
    static_cast<PdfRectangle&>(*l) = w->bbox();
    l->fontsize = fs;
    l->appendWord(w);
    p.lines.push_back(l);
    static_cast<PdfRectangle&>(p) = p.lines.size() == 1 ? l->bbox() : unionRect(p, l->bbox());
  };
  const std::size_t count = 10000;
  paraList paras, body, notes;
  for (std::size_t k = 0; k < count; ++k) {
    const double y = 40.0 * static_cast<double>(count - k);
    textPara* p = arena.newPara();
    line(*p, 100, y, 10);
    line(*p, 100, y - 12, 10);
    textPara* note = arena.newPara();
    line(*note, 300, y - 12, 8);
    line(*note, 300, y - 22, 8);
    paras.push_back(p);
    paras.push_back(note);
    body.push_back(p);
    notes.push_back(note);
  }
  marginNotesWork work;
  markMarginNotes(arena, paras, drawn, &work);
  EXPECT_EQ(paras.size(), 2 * count);
  for (std::size_t k = 0; k + 1 < count; ++k) EXPECT_EQ(notes[k]->noteOf, body[k + 1]) << k;
  EXPECT_EQ(notes.back()->noteOf, nullptr);  // nothing drawn after it
  EXPECT_LE(work.stackSteps + work.lineSteps, 8 * (drawn.size() + paras.size()));
}

// Code documentation: a heading, then the names the code defines, drawn
// as a stack flush right in the margin, then the text beside them (two
// lines of prose, three of code). The names head the text as one stack:
// they read together after the heading, right before the text's first
// line, whatever lines they stand level with (the second name beside the
// prose's second line, which goes on its sentence; at the text's pitch,
// each beside a line of code it does not name), and no line of the text
// is cut from the one above. Whatever the names, the prose reads whole.
TEST(DrawnRows, NamesDrawnAsAStackReadBeforeTheTextBeside) {
  struct namesCase {
    const char* name;
    double gap;        // from the names' right edge to the text
    bool textFirst;    // the text drawn before the names
    double ragged;     // the second name's right edge moved left by this
    double pitch;      // from one name's baseline to the next
    bool stack;
  };
  const std::vector<namesCase> cases = {
      // Half a font size off, the names stand in their lines by geometry.
      {"names half a font size off the text", 5, false, 0, 17, false},
      {"names a font size off the text", 10, false, 0, 17, true},
      {"names at the text's pitch", 10, false, 0, 13, true},
      {"right edges 0.3 font sizes apart", 10, false, 3, 17, true},
      // By geometry alone these too read as a stack before the text; which
      // stacks are found is pinned by DrawnRows.MarginNamesFoundWhereStackedBesideTheText.
      {"a column 2 font sizes apart", 20, false, 0, 17, true},
      {"drawn after the text", 10, true, 0, 17, true},
      {"ragged right edges", 10, false, 12, 17, true},
  };
  const std::vector<std::string> nameTexts = {"alphaname", "betaname", "gammaname", "deltaname"};
  const std::vector<std::string> lineTexts = {"Prose about these names runs on here",
                                              "and ends on its second line now", "code one(a, b) here",
                                              "code two(c) there", "code three(d, e) end"};
  for (const namesCase& c : cases) {
    markPage page;
    writePhrase(page, "Heading of the section", 150, 892);
    writePhrase(page, "1 code above(x)", 150, 864);
    writePhrase(page, "2 code above(y)", 150, 851);
    auto drawNames = [&] {
      for (std::size_t k = 0; k < nameTexts.size(); ++k) {
        const std::string& n = nameTexts[k];
        const double right = 150 - c.gap - (k == 1 ? c.ragged : 0);
        writePhrase(page, n, right - 5 * static_cast<double>(n.size()), 830 - c.pitch * static_cast<double>(k));
      }
    };
    if (!c.textFirst) drawNames();
    for (std::size_t k = 0; k < lineTexts.size(); ++k) {
      writePhrase(page, lineTexts[k], 150, 830 - 13 * static_cast<double>(k));
    }
    if (c.textFirst) drawNames();
    std::string text;
    for (const std::string& p : layOut(page)) text += p + "|";  // lines within one join with "/"
    const std::size_t heading = text.find("Heading"), alpha = text.find("alphaname"), beta = text.find("betaname"),
                      gamma = text.find("gammaname"), delta = text.find("deltaname"), prose = text.find("Prose"),
                      code = text.find("code two");
    const bool stack = text.find("code above(y)") < alpha && heading < alpha && alpha < beta && beta < gamma && gamma < delta && delta < prose &&
                       prose < code && code != std::string::npos;
    EXPECT_EQ(stack, c.stack) << c.name << ": " << text;
    // The prose reads whole: its second line goes on from the first.
    const std::size_t runsOn = text.find("runs on here");
    ASSERT_NE(runsOn, std::string::npos) << c.name << ": " << text;
    EXPECT_LT(text.find("and ends"), text.find('|', runsOn)) << c.name << ": " << text;
    if (c.stack) {
      EXPECT_EQ(text.find("code one"), text.find("and ends") + 32) << c.name << ": " << text;
    }
  }
}

// Which stacks markMarginNames finds: three one-word paragraphs drawn one
// after the other, each 12 units lower, right edges at 100, then a
// paragraph of four lines at the names' pitch starting `gap` font sizes
// right of them. Found, the names become notes of that paragraph, which
// stays whole.
TEST(DrawnRows, MarginNamesFoundWhereStackedBesideTheText) {
  struct stackCase {
    const char* name;
    double gap;       // font sizes from the names' right edge to the text
    double ragged;    // font sizes the second name's right edge moves left
    const char* second;  // the second name's text
    bool textFirst;   // the text drawn before the names
    double drop;      // the text's first line this far below the first name
    bool found;
  };
  const std::vector<stackCase> cases = {
      {"a font size off", 1, 0, "betaname", false, 0, true},
      {"1.4 font sizes off", 1.4, 0, "betaname", false, 0, true},
      {"2 font sizes off", 2, 0, "betaname", false, 0, false},
      {"right edges 0.3 font sizes apart", 1, 0.3, "betaname", false, 0, true},
      {"right edges 1.2 font sizes apart", 1, 1.2, "betaname", false, 0, false},
      {"a name of three bytes", 1, 0, "lim", false, 0, false},
      {"a name without a letter", 1, 0, "1234", false, 0, false},
      {"drawn after the text", 1, 0, "betaname", true, 0, false},
      {"the text starting a line below the first name", 1, 0, "betaname", false, 12, false},
  };
  const double fs = 10;
  for (const stackCase& c : cases) {
    layoutArena arena;
    std::vector<textWord*> drawn;
    auto paraOf = [&](const std::vector<std::tuple<double, double, double, std::string>>& at) {
      textPara* p = arena.newPara();
      for (const auto& [x0, x1, y, text] : at) {
        textWord* w = makeWord(arena, text, x0, y, x1, y + fs, fs);
        textLine* l = arena.newLine();
        static_cast<PdfRectangle&>(*l) = w->bbox();
        l->appendWord(w);
        l->fontsize = fs;
        p->lines.push_back(l);
        static_cast<PdfRectangle&>(*p) = p->lines.size() == 1 ? l->bbox() : unionRect(*p, l->bbox());
      }
      return p;
    };
    auto drawIn = [&](textPara* p) {
      for (textLine* l : p->lines) {
        for (textWord* w : l->words) {
          w->drawOrder = w->drawRank = drawn.size();
          drawn.push_back(w);
        }
      }
    };
    paraList paras;
    const std::vector<std::string> names = {"alphaname", c.second, "gammaname"};
    for (std::size_t k = 0; k < names.size(); ++k) {
      const double right = 100 - (k == 1 ? c.ragged * fs : 0);
      paras.push_back(paraOf({{right - 40, right, 800 - 12 * static_cast<double>(k), names[k]}}));
    }
    std::vector<std::tuple<double, double, double, std::string>> lines;
    for (std::size_t k = 0; k < 4; ++k) {
      const double x = 100 + c.gap * fs;
      lines.emplace_back(x, x + 200, 800 - c.drop - 12 * static_cast<double>(k), "text");
    }
    textPara* text = paraOf(lines);
    paras.push_back(text);
    if (c.textFirst) drawIn(text);
    for (std::size_t k = 0; k < names.size(); ++k) drawIn(paras[k]);
    if (!c.textFirst) drawIn(text);
    markMarginNames(arena, paras, drawn);
    bool found = true;
    for (std::size_t k = 0; k < names.size(); ++k) found = found && paras[k]->noteOf == text;
    EXPECT_EQ(found, c.found) << c.name;
    EXPECT_EQ(paras.size(), names.size() + 1) << c.name;
    EXPECT_EQ(text->lines.size(), 4u) << c.name;
  }
}

// Stacks set as code documentation sets them: names smaller than the text
// (a wider margin between), names close enough to grow into one paragraph
// of one-word lines, one paragraph holding the stacks of two texts. The
// names, each 12 units under the one before with right edges at 100, are
// drawn right before the text beside the first of them (four lines of 10
// units at that pitch); where a second stack heads a second text under the
// first, it is drawn right before that one. Found, the names of each stack
// make one paragraph, a note of their text, and no text is cut.
TEST(DrawnRows, MarginNamesSetSmallerOrGrownIntoOneParagraph) {
  struct stackCase {
    const char* name;
    double nameSize;     // the names' font size beside text of 10
    double gap;          // the names' font sizes from their right edge to the text
    bool oneParagraph;   // every name a line of one paragraph
    bool twoTexts;       // two names beside the first text, two beside a second under it
    const char* second;  // the second name's text
    bool found;
  };
  const std::vector<stackCase> cases = {
      {"smaller names 2.5 font sizes off", 8, 2.5, false, false, "betaname", true},
      {"smaller names 3.5 font sizes off", 8, 3.5, false, false, "betaname", false},
      {"names of nearly the text's size 2.5 font sizes off", 9.6, 2.5, false, false, "betaname", false},
      {"names in one paragraph", 9, 1, true, false, "betaname", true},
      {"smaller names in one paragraph 2.5 font sizes off", 8, 2.5, true, false, "betaname", true},
      {"one paragraph of names heading two texts", 9, 1, true, true, "betaname", true},
      {"separate names heading two texts", 9, 1, false, true, "betaname", true},
      {"a paragraph with a line of two words", 9, 1, true, false, "beta name", false},
      {"names with a star and braces", 9, 1, true, true, "\\beta*{env}", true},
  };
  const double fs = 10;
  for (const stackCase& c : cases) {
    layoutArena arena;
    std::vector<textWord*> drawn;
    auto lineOf = [&](double x0, double x1, double y, const std::string& text, double size) {
      textLine* l = arena.newLine();
      double x = x0;
      std::istringstream words(text);
      for (std::string w; words >> w;) {
        const double width = (x1 - x0) * static_cast<double>(w.size()) / static_cast<double>(text.size());
        l->appendWord(makeWord(arena, w, x, y, x + width, y + size, size));
        x += width + 0.3 * size;
      }
      static_cast<PdfRectangle&>(*l) = PdfRectangle{x0, y, x1, y + size};
      l->fontsize = size;
      return l;
    };
    auto paraOf = [&](const std::vector<textLine*>& lines) {
      textPara* p = arena.newPara();
      for (textLine* l : lines) {
        p->lines.push_back(l);
        static_cast<PdfRectangle&>(*p) = p->lines.size() == 1 ? l->bbox() : unionRect(*p, l->bbox());
      }
      return p;
    };
    auto drawIn = [&](const std::vector<textLine*>& lines) {
      for (textLine* l : lines) {
        for (textWord* w : l->words) {
          w->drawOrder = w->drawRank = drawn.size();
          drawn.push_back(w);
        }
      }
    };
    const std::vector<std::string> names = {"alphaname", c.second, "gammaname", "deltaname"};
    const std::size_t count = c.twoTexts ? 4 : 3;
    std::vector<textLine*> nameLines;
    for (std::size_t k = 0; k < count; ++k) {
      nameLines.push_back(lineOf(60, 100, 800 - 12 * static_cast<double>(k), names[k], c.nameSize));
    }
    // Without a second text, four lines beside the names; with one, two
    // lines beside the first two names, then the second text.
    auto textLines = [&](double top, std::size_t n) {
      std::vector<textLine*> lines;
      const double x = 100 + c.gap * c.nameSize;
      for (std::size_t k = 0; k < n; ++k) {
        lines.push_back(lineOf(x, x + 200, top - 12 * static_cast<double>(k), "text of a line", fs));
      }
      return lines;
    };
    const std::vector<textLine*> firstLines = textLines(800, c.twoTexts ? 2 : 4);
    const std::vector<textLine*> secondLines = c.twoTexts ? textLines(776, 3) : std::vector<textLine*>{};
    paraList paras;
    if (c.oneParagraph) {
      paras.push_back(paraOf(nameLines));
    } else {
      for (textLine* l : nameLines) paras.push_back(paraOf({l}));
    }
    textPara* first = paraOf(firstLines);
    paras.push_back(first);
    textPara* second = c.twoTexts ? paraOf(secondLines) : nullptr;
    if (second != nullptr) paras.push_back(second);
    const std::size_t firstStack = c.twoTexts ? 2 : count;
    drawIn(std::vector<textLine*>(nameLines.begin(), nameLines.begin() + static_cast<std::ptrdiff_t>(firstStack)));
    drawIn(firstLines);
    if (second != nullptr) {
      drawIn(std::vector<textLine*>(nameLines.begin() + 2, nameLines.end()));
      drawIn(secondLines);
    }
    const std::size_t before = paras.size();
    markMarginNames(arena, paras, drawn);
    // Each name line's paragraph, and the text it heads.
    bool found = true;
    for (std::size_t k = 0; k < count; ++k) {
      const textPara* heads = second != nullptr && k >= 2 ? second : first;
      const auto at = std::find_if(paras.begin(), paras.end(), [&](const textPara* p) {
        return std::find(p->lines.begin(), p->lines.end(), nameLines[k]) != p->lines.end();
      });
      ASSERT_NE(at, paras.end()) << c.name;
      found = found && (*at)->noteOf == heads;
    }
    EXPECT_EQ(found, c.found) << c.name;
    EXPECT_EQ(first->lines.size(), firstLines.size()) << c.name;
    if (second != nullptr) {
      EXPECT_EQ(second->lines.size(), secondLines.size()) << c.name;
    }
    // A paragraph of names heading two texts is cut in two; nothing else is.
    EXPECT_EQ(paras.size(), before + (c.found && c.oneParagraph && c.twoTexts ? 1 : 0)) << c.name;
  }
}

// Words glossed one under the other, pair after pair along a line (an
// interlinear gloss), each pair flush right and drawn just before the
// next, level with it: each pair may look like a stack of names of the
// next, but a note is never the text of another, so no pair is lost
// between two others: the first pair is a note of the second, the second
// a note of nothing, the third of the fourth.
TEST(DrawnRows, GlossedWordsMakeNoChainOfNotes) {
  layoutArena arena;
  std::vector<textWord*> drawn;
  paraList paras;
  const std::vector<std::pair<const char*, const char*>> pairs = {
      {"stören", "annoy"}, {"würde", "would"}, {"seiner", "his-dat"}, {"Freundin", "girlfriend"}};
  for (std::size_t k = 0; k < pairs.size(); ++k) {
    textPara* p = arena.newPara();
    const double right = 100 + 50 * static_cast<double>(k);
    for (const auto& [text, y] : {std::pair{pairs[k].first, 800.0}, std::pair{pairs[k].second, 788.0}}) {
      textWord* w = makeWord(arena, text, right - 40, y, right, y + 10, 10);
      w->drawOrder = w->drawRank = drawn.size();
      drawn.push_back(w);
      textLine* l = arena.newLine();
      static_cast<PdfRectangle&>(*l) = w->bbox();
      l->appendWord(w);
      l->fontsize = 10;
      p->lines.push_back(l);
    }
    static_cast<PdfRectangle&>(*p) = boxOf(p->lines);
    paras.push_back(p);
  }
  const paraList before = paras;
  markMarginNames(arena, paras, drawn);
  ASSERT_EQ(paras.size(), before.size());
  EXPECT_EQ(before[0]->noteOf, before[1]);
  EXPECT_EQ(before[1]->noteOf, nullptr);
  EXPECT_EQ(before[2]->noteOf, before[3]);
  EXPECT_EQ(before[3]->noteOf, nullptr);
}

// A margin entry whose name and arguments stand apart on one row, the
// next entry under its arguments, flush right with them, and the text
// beside drawn right after: the arguments and the next entry look like a
// stack of names, but the arguments end a row the page drew from its left
// (the name), so they are none and read on their row.
TEST(DrawnRows, ArgumentsEndingARowAreNoMarginName) {
  layoutArena arena;
  std::vector<textWord*> drawn;
  auto paraAt = [&](double x0, double x1, double y, const char* text, double size) {
    textWord* w = makeWord(arena, text, x0, y, x1, y + size, size);
    w->drawOrder = w->drawRank = drawn.size();
    drawn.push_back(w);
    textLine* l = arena.newLine();
    static_cast<PdfRectangle&>(*l) = w->bbox();
    l->appendWord(w);
    l->fontsize = size;
    textPara* p = arena.newPara();
    p->lines.push_back(l);
    static_cast<PdfRectangle&>(*p) = l->bbox();
    return p;
  };
  paraList paras;
  paras.push_back(paraAt(20, 60, 800, "\\passexpanded", 8));
  paras.push_back(paraAt(80, 110, 800, "<arg1><arg2>", 8));
  paras.push_back(paraAt(20, 110, 788, "\\passexpandednobraces", 8));
  paras.push_back(paraAt(124, 324, 799, "text", 10));
  markMarginNames(arena, paras, drawn);
  for (const textPara* p : paras) EXPECT_EQ(p->noteOf, nullptr);
}

TEST(DrawnRows, ManyMarginNamesCostLittle) {
  layoutArena arena;
  std::vector<textWord*> drawn;
  auto paraOf = [&](const std::vector<std::pair<double, double>>& at, double width, const char* text) {
    textPara* p = arena.newPara();
    for (const auto& [x, y] : at) {
      textWord* w = makeWord(arena, text, x, y, x + width, y + 10, 10);
      w->drawOrder = w->drawRank = drawn.size();
      drawn.push_back(w);
      textLine* l = arena.newLine();
      static_cast<PdfRectangle&>(*l) = w->bbox();
      l->appendWord(w);
      l->fontsize = 10;
      p->lines.push_back(l);
      static_cast<PdfRectangle&>(*p) = p->lines.size() == 1 ? l->bbox() : unionRect(*p, l->bbox());
    }
    return p;
  };
  const std::size_t n = 20000;
  paraList paras;
  // A stack of names, each level with a line of the text beside it.
  for (std::size_t k = 0; k < n; ++k) paras.push_back(paraOf({{50, 12.0 * static_cast<double>(n - k)}}, 40, "name"));
  std::vector<std::pair<double, double>> body;
  for (std::size_t k = 0; k < n; ++k) body.emplace_back(100, 12.0 * static_cast<double>(n - k));
  paras.push_back(paraOf(body, 40, "text"));
  // One line of many words without a letter, each word a start to try.
  textPara* digits = arena.newPara();
  textLine* l = arena.newLine();
  for (std::size_t k = 0; k < n; ++k) {
    textWord* w = makeWord(arena, "42", 10.0 * static_cast<double>(k), -100, 10.0 * static_cast<double>(k) + 8, -90, 10);
    w->drawOrder = w->drawRank = drawn.size();
    drawn.push_back(w);
    l->appendWord(w);
  }
  static_cast<PdfRectangle&>(*l) = PdfRectangle{0, -100, 10.0 * static_cast<double>(n), -90};
  digits->lines.push_back(l);
  static_cast<PdfRectangle&>(*digits) = l->bbox();
  paras.push_back(digits);
  marginNotesWork work;
  markMarginNames(arena, paras, drawn, &work);
  EXPECT_EQ(paras.size(), n + 2);  // the names, the text whole, the digits
  EXPECT_EQ(paras.front()->noteOf, paras[n]);
  EXPECT_EQ(paras[n - 1]->noteOf, paras[n]);
  EXPECT_LE(work.stackSteps + work.lineSteps, 16 * (drawn.size() + paras.size()));
}

// One paragraph of 20,000 one-word lines, every two of them a stack drawn
// right before a text of its own beside them: the paragraph is cut 9,999
// times, in work linear in the lines.
TEST(DrawnRows, OneParagraphOfManyStacksCostsLittle) {
  layoutArena arena;
  std::vector<textWord*> drawn;
  auto lineAt = [&](double x, double y, const char* text) {
    textWord* w = makeWord(arena, text, x, y, x + 40, y + 8, 8);
    textLine* l = arena.newLine();
    static_cast<PdfRectangle&>(*l) = w->bbox();
    l->appendWord(w);
    l->fontsize = 8;
    return l;
  };
  auto draw = [&](textLine* l) {
    for (textWord* w : l->words) {
      w->drawOrder = w->drawRank = drawn.size();
      drawn.push_back(w);
    }
  };
  const std::size_t n = 20000;
  textPara* names = arena.newPara();
  paraList paras{names};
  for (std::size_t k = 0; k < n; k += 2) {
    const double y = 12.0 * static_cast<double>(n - k);
    textLine* a = lineAt(60, y, "alphaname");
    textLine* b = lineAt(60, y - 12, "betaname");
    names->lines.push_back(a);
    names->lines.push_back(b);
    draw(a);
    draw(b);
    textPara* text = arena.newPara();
    text->lines.push_back(lineAt(110, y, "text"));
    static_cast<PdfRectangle&>(*text) = text->lines.front()->bbox();
    draw(text->lines.front());
    paras.push_back(text);
  }
  static_cast<PdfRectangle&>(*names) = boxOf(names->lines);
  marginNotesWork work;
  markMarginNames(arena, paras, drawn, &work);
  // The 10,000 stacks of two names in place of the paragraph, then the
  // 10,000 texts, each stack a note of its text.
  ASSERT_EQ(paras.size(), n);
  EXPECT_EQ(paras.front()->noteOf, paras[n / 2]);
  EXPECT_EQ(paras[n / 2 - 1]->noteOf, paras[n - 1]);
  EXPECT_EQ(paras[n / 2 - 1]->lines.size(), 2u);
  EXPECT_LE(work.stackSteps + work.lineSteps, 16 * (drawn.size() + paras.size()));
}

// A gutter from x 130 to 300 (the words at 100 and 300 of the tests below),
// running from `bottom` to `top`, beside 10-unit text.
columnGutters gutterBetweenColumns(double bottom, double top) {
  columnGutters gutters(1);
  gutters[0].left = 130;
  gutters[0].right = 300;
  gutters[0].bottom = bottom;
  gutters[0].top = top;
  gutters[0].fontsize = 10;
  return gutters;
}

TEST(DrawnRows, AColumnGutterStaysAWall) {
  drawnWords d;
  for (int r = 0; r < 3; ++r) {
    d.add("left", 100, 800 - 12 * r);
    d.add("right", 300, 800 - 12 * r);
  }
  const columnGutters gutters = gutterBetweenColumns(700, 820);
  linkDrawnRows(d.words, linkDrawnRuns(d.words, &gutters));
  EXPECT_EQ(d.jumps(), std::vector<bool>(6, false));
  linkDrawnRows(d.words, linkDrawnRuns(d.words, nullptr));
  EXPECT_EQ(d.jumps(), (std::vector<bool>{true, false, true, false, true, false}));
}

TEST(DrawnRows, ParagraphsBesideAGutterStayApart) {
  // Six rows drawn across: a left and a right paragraph. A gutter beside
  // their upper rows keeps them apart, though the rows below it jump.
  for (const bool walled : {false, true}) {
    drawnWords d;
    std::vector<textWord*> left, right;
    for (int r = 0; r < 6; ++r) {
      left.push_back(d.add("left", 100, 800 - 12 * r));
      right.push_back(d.add("right", 300, 800 - 12 * r));
    }
    linkDrawnRows(d.words, linkDrawnRuns(d.words, nullptr));
    const columnGutters gutters = gutterBetweenColumns(770, 810);
    wordBag page = buildWordBag({}, kPage.Ury, nullptr, nullptr);
    if (walled) page.gutters = &gutters;
    wordBag l = buildWordBag(left, kPage.Ury, nullptr, nullptr);
    wordBag r = buildWordBag(right, kPage.Ury, nullptr, nullptr);
    paraList paras{arrangeText(d.arena, l), arrangeText(d.arena, r)};
    readRowBlocks(d.arena, paras, rowBlockPage{{.drawnRows = true}, &page, page.gutters});
    EXPECT_EQ(paras.size(), walled ? 2u : 1u) << walled;
  }
}

TEST(DrawnRows, OnlyARowDrawnUpToItsEndGoesOn) {
  drawnWords d;
  textWord* a = d.add("left", 100, 800);
  textWord* b = d.add("end", 160, 800);
  textWord* c = d.add("far", 300, 800);
  d.add("left", 100, 788);
  d.add("end", 160, 788);
  d.add("far", 300, 788);
  linkDrawnRows(d.words, linkDrawnRuns(d.words, nullptr));
  ASSERT_TRUE(b->rowJump);
  textLine drawn;
  drawn.words = {a, b};
  EXPECT_EQ(rowContinuation(drawn.words), c);
  // A line that reached `end` from elsewhere on the page (a word not drawn
  // just before it) does not go on across the white.
  textLine reached;
  reached.words = {d.words[3], b};
  EXPECT_EQ(rowContinuation(reached.words), nullptr);
  textLine alone;
  alone.words = {b};
  EXPECT_EQ(rowContinuation(alone.words), c);
}

TEST(DrawnRows, ANoteBesideRunningTextKeepsApart) {
  // Twelve lines of running text; beside two of them, in the margin and in
  // the same font size, a note drawn line by line with them.
  markPage page;
  for (int l = 0; l < 12; ++l) {
    const double y = 800 - 12 * l;
    if (l == 4 || l == 5) writePhrase(page, l == 4 ? "note" : "here", 40, y);
    writePhrase(page, "the river flows under old stone bridges", 100, y);
  }
  const std::vector<std::string> paras = layOut(page);
  ASSERT_EQ(paras.size(), 2u);
  EXPECT_EQ(paras[0], "note/here");
}

TEST(DrawnRows, ASmallWordDrawnJustBeforeALineReadsWithIt) {
  // Six lines of code in 10 units, each drawn after its line number (or
  // `label`), which ends `gap` left of the code in `numberFs`.
  // With `ruled`, a ruling stands halfway between numbers and code, down
  // the whole listing.
  struct leadInCase {
    const char* name;
    double numberFs, gap;
    bool joined;
    std::string label = "";
    bool ruled = false;
  };
  const std::vector<leadInCase> cases = {
      {"a listing's 5-unit numbers", 5, 6, true},
      {"numbers in 7 units", 7, 9, true},
      {"numbers 0.8 font sizes of the code before it", 5, 8, true},
      {"numbers at 0.83 of the code's size", 8.3, 6, true},
      {"numbers at 0.875 of the code's size", 8.75, 6, true},
      {"nearly the code's size: a block of its own", 9, 6, false},
      // Listings set their numbers at the margin, and code indents: the
      // numbers of LaTeX package manuals stand 1.7 to 5 font sizes and more
      // left of the first word drawn after them.
      {"numbers 1.5 font sizes of the code before it", 5, 15, true},
      {"numbers 6 font sizes of the code before it", 5, 60, true},
      {"numbers 10 font sizes of the code before it", 5, 100, false},
      // A word 1.5 font sizes left of a line is a note in the margin.
      {"a small word 1.5 font sizes before", 5, 15, false, "note"},
      // A ruling between numbers and code is the listing's frame; between
      // any other small word and a line it is a wall.
      {"numbers outside a listing's frame", 5, 6, true, "", true},
      {"numbers 6 font sizes outside a frame", 5, 60, true, "", true},
      {"a small word just before a line", 5, 6, true, "note"},
      {"a small word just before a ruling and a line", 5, 6, false, "note", true},
  };
  for (const leadInCase& c : cases) {
    markPage page;
    for (int l = 0; l < 6; ++l) {
      const double y = 800 - 12 * l;
      const std::string number = c.label.empty() ? std::to_string(l + 1) : c.label;
      writePhrase(page, number, 100 - c.gap - c.numberFs / 2 * static_cast<double>(number.size()), y, c.numberFs);
      writePhrase(page, l % 2 == 0 ? "total = total + step" : "  step = step * 2", 100, y);
    }
    rulingList rulings;
    if (c.ruled) rulings.push_back(V(100 - c.gap / 2, 800 - 12 * 6, 812));
    const std::vector<std::string> paras = layOut(page, rulings);
    EXPECT_EQ(paras.size() == 1, c.joined) << c.name << ": " << ::testing::PrintToString(paras);
  }
}

TEST(DrawnRows, AContentsNumberSetSmallerReadsWithItsTitle) {
  // Contents slides in two columns, each section number drawn just before
  // its title a size smaller (0.9 and 0.85 of it) or in its size; a
  // listing numbered at 0.9 of its code, and a numbered list in prose, read
  // line by line and item by item as they did.
  for (const char* name : {"contents_small_numbers_90", "contents_small_numbers_85", "contents_small_numbers_100",
                           "numbered_code_small", "numbered_prose_small"}) {
    EXPECT_EQ(lineRunFault(fixture(std::string(name) + ".pdf"), fixture(std::string(name) + ".txt")), "") << name;
  }
  // Rows of a 10-unit title each, drawn after a 9-unit number ending 0.8
  // font sizes before it (the white of a contents slide): numbers
  // counting up by one read with their titles; a column of figures that
  // counts no such way, or beside lines in lower case (code), stands apart.
  struct titlesCase {
    const char* name;
    std::vector<int> numbers;
    const char* title;
    bool joined;
  };
  const std::vector<titlesCase> cases = {
      {"numbers counting up before titles", {1, 2, 3, 4}, "Classical Tools", true},
      {"numbers starting at 7", {7, 8, 9}, "Frame Commands", true},
      {"figures counting no way", {4, 9, 2, 7}, "Classical Tools", false},
      {"numbers before lower-case lines", {1, 2, 3, 4}, "total = total + step", false},
  };
  for (const titlesCase& c : cases) {
    markPage page;
    for (std::size_t l = 0; l < c.numbers.size(); ++l) {
      const double y = 800 - 14 * static_cast<double>(l);
      writePhrase(page, std::to_string(c.numbers[l]), 87.5, y, 9);
      writePhrase(page, c.title, 100, y);
    }
    const std::vector<std::string> paras = layOut(page);
    EXPECT_EQ(paras.size() == 1, c.joined) << c.name << ": " << ::testing::PrintToString(paras);
  }
}

TEST(DrawnRows, AChaptersNumberHangingLeftOfItsContentsEntryReadsWithIt) {
  // A contents page whose chapters' plain numbers hang left of their titles,
  // each entry drawn number, title, leader dots, page number: each number
  // reads on its entry's line, not as a column of its own. A table whose
  // rows start with their number and end in a figure reads row by row as
  // it did.
  for (const char* name : {"contents_chapter_numbers", "numbered_rows_table"}) {
    EXPECT_EQ(lineRunFault(fixture(std::string(name) + ".pdf"), fixture(std::string(name) + ".txt")), "") << name;
  }
}

TEST(DrawnRows, ThousandsOfNumbersBeforeTitlesAllRead) {
  // Hostile: 3000 rows, each a 9-unit number before a 10-unit title, in
  // runs counting up by one and runs that do not; each number is looked at
  // with its neighbours in the drawing only, and all read.
  markPage page;
  for (int l = 0; l < 3000; ++l) {
    const double y = 800 - 14 * (l % 50);
    const double x = 100 + 200 * (l / 50);
    writePhrase(page, std::to_string(l % 7 == 0 ? 5 : l), x - 9, y, 9);
    writePhrase(page, "Classical Tools", x, y);
  }
  std::size_t words = 0;
  for (const std::string& para : layOut(page)) {
    for (std::size_t at = 0; (at = para.find("Classical", at)) != std::string::npos; ++at) ++words;
  }
  EXPECT_EQ(words, 3000u);
}

TEST(DrawnRows, ALineLedIntoKeepsALetterSetLowerInIt) {
  // Font samples: a label in 9 units drawn just before each sample line in
  // 17, whose logo "TEX" has its "E" set 4.6 lower, drawn last. The label
  // reads with its line, and the lowered letter stays in its word.
  markPage page;
  std::vector<std::string> expected;
  for (int l = 0; l < 4; ++l) {
    const double y = 700 - 40 * l, fs = 17.28, advance = fs / 2;
    const std::string label = "OT1/lmr/m/n/" + std::to_string(10 + l) + ":";
    double x = page.write(label, 40, y, 9, 4.5) + 10;
    for (const char* word : {"A", "quick", "brown"}) x = page.write(word, x, y, fs, advance) + 0.3 * fs;
    const double e = page.write("T", x, y, fs, advance) - 1.5;
    x = page.write("X", e + advance - 1, y, fs, advance) + 0.3 * fs;
    page.write("jumps.", x, y, fs, advance);
    page.write("E", e, y - 4.6, fs, advance);
    expected.push_back(label + " A quick brown TEX jumps.");
  }
  EXPECT_EQ(layOut(page), expected);
}

TEST(DrawnRows, ALineGoingOnInASmallWordsSizeIsNoLeadIn) {
  // Words written into gaps a size larger: the body word drawn just before
  // one is the line's own first word (the line goes on in its size), not a
  // number leading into a line. Each of the five paragraphs opens alike.
  const std::string text = firstPageText(fixture("answer_gaps_rows.pdf"));
  std::string flat;
  for (const std::string& w : wordsOf(text)) flat += w + " ";
  std::size_t openings = 0;
  for (std::size_t at = 0; (at = flat.find("Lorem ipsum dolor sit amet, consetetur ", at)) != std::string::npos; ++at) {
    ++openings;
  }
  EXPECT_EQ(openings, 5u) << text;
}

TEST(DrawnRows, BlocksFollowTheDrawingAcrossBandsThatPartThePage) {
  // Two rows of two cells, two lines each, 30 apart: drawn row by row the
  // rows come one after the other; drawn column by column, or in the
  // opposite order, the columns do.
  struct cell {
    std::string word;
    double x, y;
  };
  const cell l1{"aa", 100, 800}, r1{"bb", 300, 800}, l2{"cc", 100, 740}, r2{"dd", 300, 740};
  struct orderCase {
    const char* name;
    std::vector<cell> drawn;
    std::vector<std::string> order;
  };
  const std::vector<orderCase> cases = {
      {"row by row", {l1, r1, l2, r2}, {"aa", "bb", "cc", "dd"}},
      {"column by column", {l1, l2, r1, r2}, {"aa", "cc", "bb", "dd"}},
      {"right column first", {r1, r2, l1, l2}, {"aa", "cc", "bb", "dd"}},
  };
  for (const orderCase& c : cases) {
    markPage page;
    for (const cell& k : c.drawn) {
      for (int l = 0; l < 2; ++l) writePhrase(page, k.word + " " + k.word + " " + k.word, k.x, k.y - 12 * l);
    }
    std::vector<std::string> first;
    for (const std::string& p : layOut(page)) first.push_back(p.substr(0, 2));
    EXPECT_EQ(first, c.order) << c.name;
  }
}

TEST(DrawnRows, WhiteBandsPartThePageWhereItWasDrawnInSections) {
  layoutArena arena;
  auto para = [&](double llx, double lly, std::size_t drawn) {
    textPara* p = makePara(arena, llx, lly, llx + 100, lly + 20);
    p->drawOrder = drawn;
    return p;
  };
  // Two rows of two cells, 20 apart, and a band between them: drawn row by
  // row it parts the page, drawn column by column it does not.
  const paraList rows{para(0, 100, 0), para(200, 100, 1), para(0, 60, 2), para(200, 60, 3)};
  EXPECT_TRUE(whiteBands(rows, nullptr).between(80, 100));
  EXPECT_TRUE(whiteBands(rows, nullptr).between(70, 110));
  EXPECT_FALSE(whiteBands(rows, nullptr).between(100, 80));
  const paraList columns{para(0, 100, 0), para(200, 100, 2), para(0, 60, 1), para(200, 60, 3)};
  EXPECT_FALSE(whiteBands(columns, nullptr).between(80, 100));
  // Two columns drawn across, line by line: a gutter runs across the band.
  columnGutters gutters(1);
  gutters[0].left = 100;
  gutters[0].right = 200;
  gutters[0].bottom = 60;
  gutters[0].top = 120;
  EXPECT_FALSE(whiteBands(rows, &gutters).between(80, 100));
  gutters[0].bottom = 100;
  EXPECT_TRUE(whiteBands(rows, &gutters).between(80, 100)) << "the columns end together above the band";
  // One column runs on more than a font size below the other's end, down
  // to the band: the band lies in that column.
  gutters[0].bottom = 111;
  gutters[0].fontsize = 10;
  EXPECT_FALSE(whiteBands(rows, &gutters).between(80, 100));
  gutters[0].bottom = 109;
  EXPECT_TRUE(whiteBands(rows, &gutters).between(80, 100));
  // Heights no paragraph covers, or none given, part nothing.
  EXPECT_FALSE(whiteBands(rows, nullptr).between(85, 100));
  EXPECT_FALSE(whiteBands(paraList{}, nullptr).between(0, 1));
}

TEST(DrawnRows, WhereTheDrawingCannotTellATallWhitePartsThePage) {
  layoutArena arena;
  auto para = [&](double llx, double lly, double ury, std::size_t drawn) {
    textPara* p = makePara(arena, llx, lly, llx + 100, ury);
    p->drawOrder = drawn;
    return p;
  };
  // Two rows of two one-line cells (10 points, boxes 10 high), the rows'
  // boxes `white` apart, drawn row by row or column by column.
  auto rows = [&](double white, bool byColumns) {
    return paraList{para(0, 100, 110, 0), para(200, 100, 110, byColumns ? 2 : 1),
                    para(0, 90 - white, 100 - white, byColumns ? 1 : 2), para(200, 90 - white, 100 - white, 3)};
  };
  struct bandCase {
    const char* what;
    double white;
    bool byColumns;
    rulingList rules;
    bool parts;
  };
  const bandCase cases[] = {
      {"far apart", 40, false, {}, true},
      {"two font sizes apart", 20, false, {}, true},
      {"at a list's pitch, under two font sizes", 19, false, {}, false},
      {"far apart, drawn column by column", 40, true, {}, false},
      {"a rule down between the cells across the white", 40, false, {V(150, 0, 120)}, false},
      {"a rule down the white's height in part", 40, false, {V(150, 70, 120)}, true},
      {"a frame's side left of the text", 40, false, {V(-5, 0, 120)}, true},
  };
  for (const bandCase& c : cases) {
    const paraList paras = rows(c.white, c.byColumns);
    EXPECT_EQ(whiteBands(paras, nullptr, false, &c.rules).between(95 - c.white, 105), c.parts) << c.what;
  }
  // A white higher than a band of text beside it parts nothing: a column
  // of 30 points of text over one line 25 below.
  const paraList tallBlock{para(0, 100, 130, 0), para(0, 65, 75, 1)};
  EXPECT_FALSE(whiteBands(tallBlock, nullptr, false).between(70, 110));
  // Hostile: 40,000 rows far apart and as many rules, each down one row's
  // height only; every white parts the page, in n log n.
  paraList many;
  rulingList rules;
  constexpr int kRows = 40000;
  for (int k = 0; k < kRows; ++k) {
    many.push_back(para(0, 40.0 * k, 40.0 * k + 10, static_cast<std::size_t>(kRows - k)));
    rules.push_back(V(50, 40.0 * k, 40.0 * k + 10));
  }
  const whiteBands bands(many, nullptr, false, &rules);
  EXPECT_TRUE(bands.between(5, 45));
  EXPECT_TRUE(bands.between(5, 40.0 * (kRows - 1) + 5));
  EXPECT_EQ(bands.bandsCutBelow(40.0 * (kRows - 1) + 5), static_cast<std::size_t>(kRows - 1));
}

TEST(DrawnRows, ColumnsReadInTheOrderDrawnWhereTheirTopsDiffer) {
  // Two columns drawn one after the other, the right one starting a line
  // higher: its first paragraph does not stretch over the left column.
  layoutArena arena;
  auto para = [&](double llx, double lly, double ury, std::size_t drawn) {
    textPara* p = makePara(arena, llx, lly, llx + 200, ury);
    p->drawOrder = drawn;
    return p;
  };
  columnGutters gutters = gutterBetweenColumns(500, 720);
  gutters[0].left = 300;
  gutters[0].right = 310;
  paraList paras{para(310, 700, 710, 2), para(310, 500, 686, 3), para(100, 688, 698, 0), para(100, 500, 674, 1)};
  const pageDrawing coherent(drawingVerdict::coherent, {});
  const pageDrawing incoherent(drawingVerdict::incoherent, {});
  paras.sortReadingOrder(&coherent, &gutters);
  std::vector<std::size_t> order;
  for (const textPara* p : paras) order.push_back(p->drawOrder);
  EXPECT_EQ(order, (std::vector<std::size_t>{0, 1, 2, 3}));
  // A page drawn in no order keeps the boxes' order: the raised heading
  // comes first.
  paras.sortReadingOrder(&incoherent, &gutters);
  EXPECT_EQ(paras.front()->drawOrder, 2u);

  // Five columns of 400 paragraphs each, the most gutters the order
  // weighs: each pass over the pairs stays within the page's paragraph cap.
  paraList many;
  columnGutters four;
  for (int c = 0; c < 5; ++c) {
    for (int r = 0; r < 400; ++r) many.push_back(para(250.0 * c, 9000 - 20.0 * r, 9010 - 20.0 * r, 400 * c + r));
    if (c > 0) four.push_back(columnGutter{250.0 * c - 50, 250.0 * c, 1000, 9010, 10, 0});
  }
  many.sortReadingOrder(&coherent, &four);
  for (std::size_t k = 0; k < many.size(); ++k) ASSERT_EQ(many[k]->drawOrder, k);
}

// A page of many blocks of two rows drawn across, each a left and a right
// paragraph of two lines, stacked so that every block's rows stand level
// with the others' (no paragraph between any two rows of one): each block
// weighs the page's paragraphs once, and past the budget blocks stay
// whole; every block reads row by row either way.
TEST(DrawnRows, ManyBlocksOfRowsDrawnAcrossPartCheaply) {
  for (const int blocks : {3, 600}) {
    drawnWords d;
    std::vector<std::vector<textWord*>> sides(2 * static_cast<std::size_t>(blocks));
    for (int b = 0; b < blocks; ++b) {
      for (int r = 0; r < 2; ++r) {
        sides[2 * b].push_back(d.add("left", 100 + 200.0 * b, 800 - 12 * r));
        sides[2 * b + 1].push_back(d.add("right", 160 + 200.0 * b, 800 - 12 * r));
      }
    }
    linkDrawnRows(d.words, linkDrawnRuns(d.words, nullptr));
    const wordBag page = buildWordBag({}, kPage.Ury, nullptr, nullptr);
    paraList paras = d.paragraphsOf(sides);
    const std::size_t n = paras.size();
    const std::uint64_t steps = readRowBlocks(d.arena, paras, rowBlockPage{{.drawnRows = true}, &page, page.gutters}).inPlace;
    EXPECT_LE(steps, common::limits::kMaxInPlaceStepsPerPara * n) << blocks;
    if (blocks == 3) {
      EXPECT_EQ(steps, 3 * n);
    }
    ASSERT_EQ(paras.size(), static_cast<std::size_t>(blocks)) << blocks;
    for (const textPara* p : paras) {
      ASSERT_EQ(p->lines.size(), 2u);
      EXPECT_EQ(p->lines[0]->text(), "left right");
    }
  }
}

// Hostile rows drawn across two paragraphs: sizes rising row by row, each
// row a mark's step over the next and right of it (every row a mark of the
// row under it, up to the largest every 40 rows), thousands of them. Each
// row joins the row its chain of marks ends in once: every word reads
// once, one line a chain.
TEST(DrawnRows, ChainsOfMarksOffRowsJoinOnce) {
  constexpr int kRows = 4000, kChain = 40;
  drawnWords d;
  std::vector<std::vector<textWord*>> sides(2);
  double y = 9000;
  for (int r = 0; r < kRows; ++r) {
    const double fs = 4 * std::pow(1.1, r % kChain);
    sides[0].push_back(d.add("l", 100 + 200.0 * (r % kChain), y, fs));
    sides[1].push_back(d.add("r", 9000 + 200.0 * (r % kChain), y, fs));
    y -= r % kChain == kChain - 1 ? 3 * fs : 0.5 * 4 * std::pow(1.1, r % kChain);
  }
  linkDrawnRows(d.words, linkDrawnRuns(d.words, nullptr));
  const wordBag page = buildWordBag({}, kPage.Ury, nullptr, nullptr);
  paraList paras = d.paragraphsOf(sides);
  readRowBlocks(d.arena, paras, rowBlockPage{{.drawnRows = true}, &page, page.gutters});
  std::size_t words = 0, lines = 0;
  for (const textPara* p : paras) {
    lines += p->lines.size();
    for (const textLine* l : p->lines) words += l->words.size();
  }
  EXPECT_EQ(words, 2u * kRows);
  EXPECT_EQ(lines, static_cast<std::size_t>(kRows / kChain));
}

// Two paragraphs side by side whose rows are drawn across (a left block
// at x 100, a right one from x 300), read by their rows: the words of
// each row (`pageRow`, -1 for none; the page's rows, where the page has
// them) make one line, marks off a row in it. Each case: the words as
// drawn, row by row, and the lines read, each its words by a space.
TEST(DrawnRows, ABlocksRowsReadAsTheirBaselinesStand) {
  struct placed {
    const char* text;
    double x, y, fs;
    int pageRow;  // -1: no page row
  };
  struct rowCase {
    const char* name;
    std::vector<placed> words;
    std::vector<std::string> lines;
  };
  const std::vector<rowCase> cases = {
      // A page row measured from a large glyph beside the block holds two
      // of its lines, a line step apart: each is a row.
      {"two lines in one page row",
       {{"alpha", 100, 800, 10, 0}, {"gamma", 300, 800, 10, 0}, {"beta", 100, 786, 10, 0}, {"delta", 300, 786, 10, 0}},
       {"alpha gamma", "beta delta"}},
      // A letter set smaller and raised, kerned back into its line further
      // than its own size allows but not the line's (a logo's raised A).
      {"a raised letter kerned back into its line",
       {{"L", 100, 800, 10, -1},
        {"A", 101, 802, 7, -1},
        {"TEX", 105.5, 800, 10, -1},
        {"after", 300, 800, 10, -1},
        {"next", 100, 786, 10, -1},
        {"under", 300, 786, 10, -1}},
       {"L A TEX after", "next under"}},
      // A letter lowered off its line, a row of the page's own, joins it
      // (nearer it than the row under it: a logo's lowered E).
      {"a lowered letter in a row of its own",
       {{"T", 100, 800, 10, 0},
        {"E", 105, 797.7, 10, 1},
        {"X", 110, 800, 10, 0},
        {"after", 300, 800, 10, 0},
        {"next", 100, 786, 10, 2},
        {"under", 300, 786, 10, 2}},
       {"T E X after", "next under"}},
      // Indices set smaller under a formula's letters, right after each,
      // drawn before the row.
      {"indices under a formula's letters",
       {{"1", 105, 796.4, 7, 1},
        {"2", 117, 796.4, 7, 1},
        {"U", 100, 800, 10, 0},
        {"P", 112, 800, 10, 0},
        {"=", 123, 800, 10, 0},
        {"zero", 300, 800, 10, 0},
        {"next", 100, 786, 10, 2},
        {"under", 300, 786, 10, 2}},
       {"U 1 P 2 = zero", "next under"}},
      // A cell set beside its row a little under it, nearer it than the row
      // under: it reads in that row.
      {"a cell a little under its row",
       {{"Name", 100, 815, 10, 0},
        {"Meaning", 300, 815, 10, 0},
        {"Phi", 100, 800, 10, 1},
        {"Convergence", 300, 793.5, 10, 2},
        {"Psi", 100, 781, 10, 3},
        {"Divergence", 300, 774.5, 10, 4},
        {"Chi", 100, 760, 10, 5},
        {"Limit", 300, 760, 10, 5}},
       {"Name Meaning", "Phi Convergence", "Psi Divergence", "Chi Limit"}},
      // What must stay apart: a cell's next line set close under its first
      // starts at the cell's edge, under it, and is a line of its own.
      {"a cell's next line close under its first",
       {{"mathematical", 100, 800, 10, 0},
        {"glyph", 300, 800, 10, 0},
        {"small", 100, 793, 10, 1},
        {"next", 100, 780, 10, 2},
        {"under", 300, 780, 10, 2}},
       {"mathematical glyph", "small", "next under"}},
  };
  for (const rowCase& c : cases) {
    drawnWords d;
    std::vector<std::vector<textWord*>> sides(2);
    for (const placed& w : c.words) {
      textWord* added = d.add(w.text, w.x, w.y, w.fs);
      if (w.pageRow >= 0) added->pageRow = static_cast<std::uint32_t>(w.pageRow);
      sides[w.x < 300 ? 0 : 1].push_back(added);
    }
    linkDrawnRows(d.words, linkDrawnRuns(d.words, nullptr));
    const wordBag page = buildWordBag({}, kPage.Ury, nullptr, nullptr);
    paraList paras = d.paragraphsOf(sides);
    readRowBlocks(d.arena, paras, rowBlockPage{{.drawnRows = true}, &page, page.gutters});
    std::vector<std::string> lines;
    for (const textPara* p : paras) {
      for (const textLine* l : p->lines) {
        std::string text;
        for (const textWord* w : l->words) text += (text.empty() ? "" : " ") + w->text;
        lines.push_back(text);
      }
    }
    EXPECT_EQ(lines, c.lines) << c.name;
  }
}

// A word of one of two blocks side by side (left of x 300, and from it).
struct placed {
  const char* text;
  double x, y, fs;
  int line = -1;  // the line of its block it is written on (-1: its block laid out)
};

// The lines of the blocks of `words`, drawn in the order given, whose rows
// are drawn across, as read by their rows and written as the views write
// them.
std::vector<std::string> joinedBlockLines(const std::vector<placed>& drawn) {
  drawnWords d;
  std::vector<std::vector<textWord*>> sides(2);
  // By side, the lines given, each its words left to right.
  std::vector<std::vector<std::vector<textWord*>>> given(2);
  for (const placed& w : drawn) {
    const std::size_t side = w.x < 300 ? 0 : 1;
    textWord* added = d.add(w.text, w.x, w.y, w.fs);
    sides[side].push_back(added);
    if (w.line < 0) continue;
    given[side].resize(std::max(given[side].size(), static_cast<std::size_t>(w.line) + 1));
    given[side][static_cast<std::size_t>(w.line)].push_back(added);
  }
  linkDrawnRows(d.words, linkDrawnRuns(d.words, nullptr));
  const wordBag page = buildWordBag({}, kPage.Ury, nullptr, nullptr);
  paraList paras = given[0].empty() ? d.paragraphsOf(sides) : paraList{};
  for (std::vector<std::vector<textWord*>>& lines : given) {
    if (lines.empty()) continue;
    textPara* para = d.arena.newPara();
    PdfRectangle box{1e9, 1e9, -1e9, -1e9};
    for (std::vector<textWord*>& words : lines) {
      std::ranges::sort(words, {}, &textWord::Llx);
      textLine* line = d.arena.newLine(*words.front());
      for (textWord* w : words) {
        line->appendWord(w);
        box = unionRect(box, w->bbox());
      }
      line->markWordBoundaries();
      para->lines.push_back(line);
    }
    static_cast<PdfRectangle&>(*para) = box;
    paras.push_back(para);
  }
  readRowBlocks(d.arena, paras, rowBlockPage{{.drawnRows = true}, &page, page.gutters});
  std::vector<std::string> lines;
  for (const textPara* p : paras) {
    for (const textLine* l : p->lines) lines.push_back(l->text());
  }
  return lines;
}

// Two blocks side by side whose rows are drawn across (a left block left
// of x 300, a right one from it), read by their rows and written as the
// views write them: each word keeps the space its own line gave it, a
// cell's line is spaced from the next cell's, and a raised or lowered
// script reads on its base's line. Each case: the words as drawn (no page
// rows: the block's own words are cut into rows) and the lines written.
TEST(DrawnRows, AJoinedBlocksLinesKeepTheirWordsSpacesAndScripts) {
  struct spacingCase {
    const char* name;
    std::vector<placed> words;
    std::vector<std::string> lines;
  };
  const std::vector<spacingCase> cases = {
      // A drop capital four times the text's size, a line of its own
      // beside two lines, its baseline between theirs: the line over it is
      // no mark of its row, and the two lines read apart, each word spaced
      // as its line spaced it.
      {"a drop capital beside two lines",
       {{"Ut", 125, 800, 10, 0},
        {"porttitor", 137, 800, 10, 0},
        {"libero", 185, 800, 10, 0},
        {"Ut", 325, 800, 10, 0},
        {"porttitor", 337, 800, 10, 0},
        {"libero", 385, 800, 10, 0},
        {"L", 100, 794.6, 40, 1},
        {"rhoncus", 125, 788, 10, 2},
        {"dolor", 163, 788, 10, 2},
        {"vel.", 191, 788, 10, 2},
        {"rhoncus", 325, 788, 10, 1},
        {"dolor", 363, 788, 10, 1},
        {"vel.", 391, 788, 10, 1}},
       {"Ut porttitor libero Ut porttitor libero", "L rhoncus dolor vel. rhoncus dolor vel."}},
      // A formula in a table row, a smaller index raised and one lowered
      // right after its letter, stacked: the cell reads as its line wrote
      // it, the row's next cell after a space.
      {"scripts stacked in a table row",
       {{"csigma", 100, 800, 10},
        {"S", 300, 800, 10},
        {"p", 305, 804.8, 7},
        {"1", 305, 797.3, 7},
        {"cpi", 100, 786, 10},
        {"P", 300, 786, 10},
        {"p", 305, 790.8, 7},
        {"1", 305, 783.3, 7}},
       {"csigma Sp1", "cpi Pp1"}},
      // A lone accent set between two rows of a table, under the end of
      // the row over it, a mark of that row: the row under it, beside it,
      // is no mark of the accent, and the two rows stay apart.
      {"a lone accent between two rows",
       {{"Pa", 100, 800, 10},
        {"ta", 300, 800, 10},
        {"v", 309, 792.5, 10},
        {"Ub", 100, 787, 10},
        {"ub", 330, 787, 10}},
       {"Pa ta v", "Ub ub"}},
      // What must stay: two cells of prose side by side, no rule between,
      // each line's last word spaced from the next cell's first.
      {"two cells of prose side by side",
       {{"The", 100, 800, 10},
        {"rows", 118, 800, 10},
        {"were", 141, 800, 10},
        {"and", 300, 800, 10},
        {"the", 318, 800, 10},
        {"second", 336, 800, 10},
        {"counted", 100, 788, 10},
        {"twice.", 138, 788, 10},
        {"count", 300, 788, 10},
        {"stays.", 328, 788, 10}},
       {"The rows were and the second", "counted twice. count stays."}},
  };
  for (const spacingCase& c : cases) {
    EXPECT_EQ(joinedBlockLines(c.words), c.lines) << c.name;
  }
}

// Two blocks whose rows are drawn across, left of a column gutter, the
// last word of one row running on into the gutter's white (a contents
// page's entry beside the next column's): the joined block ends where the
// gutter begins, as a paragraph's box does, so that the reading order
// keeps it in the left column.
TEST(DrawnRows, AJoinedBlockStaysLeftOfAGutter) {
  drawnWords d;
  std::vector<std::vector<textWord*>> sides(2);
  const double rows[] = {800, 786, 772};
  for (double y : rows) {
    sides[0].push_back(d.add("entry", 100, y));
    sides[1].push_back(d.add(y == 786 ? "overfull" : "12", 200, y));
  }
  linkDrawnRows(d.words, linkDrawnRuns(d.words, nullptr));
  const columnGutters gutters{columnGutter{225, 300, 700, 820, 10}};
  wordBag page = buildWordBag({}, kPage.Ury, nullptr, nullptr);
  page.gutters = &gutters;
  paraList paras = d.paragraphsOf(sides);
  readRowBlocks(d.arena, paras, rowBlockPage{{.drawnRows = true}, &page, page.gutters});
  ASSERT_EQ(paras.size(), 1u);
  EXPECT_EQ(paras.front()->lines.size(), 3u);
  EXPECT_EQ(paras.front()->Urx, 225);
}

// A line of a joined block ending in a word its hyphen breaks reads right
// before its next line, where the next row starts with it and the row goes
// on past the hyphen (a contents entry's page number, the next column's
// entry): the next row's words left of the rest of the row follow the
// hyphen, then the rest. A word of a lower row a mark joined to a row,
// drawn back over the end of the line's word above it, starts a line, not
// glued to that word. What must stay: a hyphen within a line, a dash
// alone in a cell, words overlapping a little on their baseline, scripts
// stacked over each other. Each case: the words as drawn (with the line of
// its block each is written on) and the lines written.
TEST(DrawnRows, AJoinedBlocksHyphenatedLineReadsBeforeTheRestOfItsRow) {
  struct rowCase {
    const char* name;
    std::vector<placed> words;
    std::vector<std::string> lines;
  };
  const std::vector<rowCase> cases = {
      {"a contents entry broken at a hyphen, its page number on its first line",
       {{"42.2", 100, 800, 10, 0},
        {"The", 125, 800, 10, 0},
        {"commands", 145, 800, 10, 0},
        {"\\etocmulti-", 190, 800, 10, 0},
        {"68", 391, 800, 10, 0},
        {"colstyle,", 125, 788, 10, 1},
        {"and", 175, 788, 10, 1},
        {"42.3", 100, 776, 10, 2},
        {"Other", 125, 776, 10, 2},
        {"69", 391, 776, 10, 1}},
       {"42.2 The commands \\etocmulti-", "colstyle, and", "68", "42.3 Other 69"}},
      {"two columns of contents, the left entry broken at a hyphen",
       {{"2.2", 100, 800, 10, 0},
        {"Plotting", 120, 800, 10, 0},
        {"cu-", 165, 800, 10, 0},
        {"A", 310, 800, 10, 0},
        {"Calculating", 320, 800, 10, 0},
        {"13", 420, 800, 10, 0},
        {"bic", 120, 788, 10, 1},
        {"roots", 140, 788, 10, 1},
        {"5", 280, 788, 10, 1},
        {"A.1", 325, 788, 10, 1},
        {"Polynomials", 345, 788, 10, 1},
        {"13", 420, 788, 10, 1},
        {"2.3", 100, 776, 10, 2},
        {"Dealing", 120, 776, 10, 2},
        {"6", 280, 776, 10, 2},
        {"A.2", 325, 776, 10, 2},
        {"Square", 345, 776, 10, 2},
        {"14", 420, 776, 10, 2}},
       {"2.2 Plotting cu-", "bic roots 5", "A Calculating 13", "A.1 Polynomials 13", "2.3 Dealing 6 A.2 Square 14"}},
      // Page numbers grown into one line beside a large letter whose row
      // takes the next entry's number: that number, drawn over the one
      // above it, reads on a line of its own.
      {"a lower row's page number joined to a row over the same number",
       {{"9.3", 100, 814.5, 10, 0},
        {"Torseur", 125, 814.5, 10, 0},
        {"24", 300, 814.5, 10, 0},
        {"9.4", 100, 800, 10, 1},
        {"Torseur", 125, 800, 10, 1},
        {"25", 300, 800, 10, 0},
        {"Y", 150, 794.3, 40, 2},
        {"25", 300, 785.5, 10, 0},
        {"25", 300, 771, 10, 1}},
       {"9.3 Torseur 24", "9.4 Torseur Y 25", "25", "25"}},
      // The next column's next line, indented less than its first, would
      // be taken with the broken line's: texts side by side, the rows read
      // on.
      {"a next column indented less on its next line",
       {{"Plotting", 100, 800, 10, 0},
        {"cu-", 145, 800, 10, 0},
        {"Lorem", 331, 800, 10, 0},
        {"ipsum", 362, 800, 10, 0},
        {"bic", 100, 788, 10, 1},
        {"roots", 120, 788, 10, 1},
        {"dolor", 316, 788, 10, 1},
        {"sit", 345, 788, 10, 1}},
       {"Plotting cu- Lorem ipsum", "bic roots dolor sit"}},
      // Texts side by side, each breaking a word at the row's end: each
      // reads on as its row does.
      {"two texts side by side each broken at a hyphen",
       {{"1", 80, 800, 10, 0},
        {"Lorem", 100, 800, 10, 1},
        {"con-", 135, 800, 10, 1},
        {"Lorem", 331, 800, 10, 0},
        {"con-", 366, 800, 10, 0},
        {"2", 80, 788, 10, 2},
        {"sec", 100, 788, 10, 3},
        {"tetur", 125, 788, 10, 3},
        {"sec", 316, 788, 10, 1},
        {"tetur", 341, 788, 10, 1}},
       {"1 Lorem con- Lorem con-", "2 sec tetur sec tetur"}},
      // Prose broken at a hyphen beside a column of code whose next line
      // stands flush under its first: texts side by side, the rows read on.
      {"prose beside a flush column of code",
       {{"piecewise,", 100, 800, 10, 0},
        {"remov-", 155, 800, 10, 0},
        {"fi", 310, 800, 10, 0},
        {"ing", 100, 788, 10, 1},
        {"the", 120, 788, 10, 1},
        {"let", 310, 788, 10, 1}},
       {"piecewise, remov- fi", "ing the let"}},
      // A column of words each broken at a hyphen: none is taken up.
      {"a column of broken words",
       {{"ZCU-", 100, 800, 10, 0},
        {"q0", 310, 800, 10, 0},
        {"ZCU-", 100, 788, 10, 1},
        {"q1", 310, 788, 10, 1}},
       {"ZCU- q0", "ZCU- q1"}},
      {"a hyphen within a line",
       {{"the", 100, 800, 10, 0},
        {"pre-", 120, 800, 10, 0},
        {"and", 145, 800, 10, 0},
        {"x1", 310, 800, 10, 0},
        {"post-war", 100, 788, 10, 1},
        {"rows", 145, 788, 10, 1},
        {"x2", 310, 788, 10, 1}},
       {"the pre- and x1", "post-war rows x2"}},
      {"a dash alone in a cell",
       {{"Total", 100, 800, 10, 0},
        {"-", 160, 800, 10, 0},
        {"12", 310, 800, 10, 0},
        {"Sum", 100, 788, 10, 1},
        {"7", 160, 788, 10, 1},
        {"13", 310, 788, 10, 1}},
       {"Total - 12", "Sum 7 13"}},
      {"words overlapping a little on their baseline",
       {{"Wa", 100, 800, 10, 0},
        {"ter", 109, 800, 10, 0},
        {"x1", 310, 800, 10, 0},
        {"Fire", 100, 788, 10, 1},
        {"x2", 310, 788, 10, 1}},
       {"Water x1", "Fire x2"}},
  };
  for (const rowCase& c : cases) {
    EXPECT_EQ(joinedBlockLines(c.words), c.lines) << c.name;
  }
}

// Hostile: thousands of rows, every other left line ending in a hyphen
// with a word beside it on the right (each next one indented, as a
// contents column's entries), each next row starting with the next line. Each broken line reads before the rest of its row once: every word
// reads once, the hyphens stay at their lines' ends, and no line is taken
// twice.
TEST(DrawnRows, ManyHyphenatedLinesBesideAColumnReadOnce) {
  constexpr int kRows = 3000;
  std::vector<placed> drawn;
  for (int r = 0; r < kRows; ++r) {
    const double y = 40000 - 12.0 * r;
    drawn.push_back({r % 2 == 0 ? "cd" : "ef", 100, y, 10, r});
    drawn.push_back({r % 2 == 0 ? "ab-" : "gh", 115, y, 10, r});
    drawn.push_back({r % 2 == 0 ? "x" : "y", r % 2 == 0 ? 310.0 : 325.0, y, 10, r});
  }
  const std::vector<std::string> lines = joinedBlockLines(drawn);
  ASSERT_EQ(lines.size(), 2u * kRows);
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const char* const want[] = {"cd ab-", "ef gh", "x", "y"};
    EXPECT_EQ(lines[k], want[k % 4]) << k;
  }
}

// Hostile rows drawn across two paragraphs: thousands of rows, each half
// a font size under the one before and right of it, beside it (no word
// over another, none starting where one over it ends). A row joins the
// row over it only where that row is no such row itself: every word reads
// once, one line every two rows, and no chain runs down the page.
TEST(DrawnRows, RowsBesideEachOtherDoNotChain) {
  constexpr int kRows = 4000;
  drawnWords d;
  std::vector<std::vector<textWord*>> sides(2);
  double y = 9000;
  for (int r = 0; r < kRows; ++r) {
    const double x = 30.0 * (r % 100);
    sides[0].push_back(d.add("l", 100 + x, y));
    sides[1].push_back(d.add("r", 9000 + x, y));
    y -= 5;
  }
  linkDrawnRows(d.words, linkDrawnRuns(d.words, nullptr));
  const wordBag page = buildWordBag({}, kPage.Ury, nullptr, nullptr);
  paraList paras = d.paragraphsOf(sides);
  readRowBlocks(d.arena, paras, rowBlockPage{{.drawnRows = true}, &page, page.gutters});
  std::size_t words = 0, lines = 0;
  for (const textPara* p : paras) {
    lines += p->lines.size();
    for (const textLine* l : p->lines) words += l->words.size();
  }
  EXPECT_EQ(words, 2u * kRows);
  EXPECT_EQ(lines, static_cast<std::size_t>(kRows / 2));
}

// Rows drawn across, each the first line of a code's paragraph of two
// lines (its second drawn apart, later) and a command's paragraph of one,
// the only row drawn across the code's; one-word blocks in the white
// between, each alone on its baseline. Where a block stands level with a
// row's two paragraphs, that row joins neither; where none does, every row
// joins its two. With thousands of rows and blocks in the white (none
// level with them), the search for one passes at most
// kMaxWhiteScanStepsPerBlock blocks per paragraph and row, and the rows
// join as drawn.
TEST(DrawnRows, ARowAlonePastABlockBetweenJoinsNothing) {
  struct shape {
    int rows, blocks;
    bool level;
  };
  for (const shape& c : {shape{3, 3, true}, shape{3, 3, false}, shape{2000, 2000, false}}) {
    drawnWords d;
    std::vector<std::vector<textWord*>> sides;
    for (int r = 0; r < c.rows; ++r) {
      sides.push_back({d.add("code", 100, 800 - 24 * r)});
      sides.push_back({d.add("command", 300, 800 - 24 * r)});
    }
    for (int r = 0; r < c.rows; ++r) sides[2 * static_cast<std::size_t>(r)].push_back(d.add("more", 100, 788 - 24 * r));
    const double below = 800 - 24.0 * c.rows - 100;
    for (int b = 0; b < c.blocks; ++b) {
      const double y = c.level ? 800 - 24.0 * b - 6 : below - 12.0 * b;
      sides.push_back({d.add("x", 200 + 0.01 * b, y)});
    }
    linkDrawnRows(d.words, linkDrawnRuns(d.words, nullptr));
    const wordBag page = buildWordBag({}, kPage.Ury, nullptr, nullptr);
    paraList paras = d.paragraphsOf(sides);
    const std::size_t n = paras.size();
    const std::uint64_t steps = readRowBlocks(d.arena, paras, rowBlockPage{{.drawnRows = true}, &page, page.gutters}).whites;
    EXPECT_LE(steps, common::limits::kMaxWhiteScanStepsPerBlock * 2 * n) << c.rows;
    EXPECT_EQ(paras.size(), c.level ? n : n - static_cast<std::size_t>(c.rows)) << c.rows;
    std::size_t joined = 0;
    for (const textPara* p : paras) {
      joined += p->lines.size() == 2 && p->lines[0]->text() == "code command" ? 1 : 0;
    }
    EXPECT_EQ(joined, c.level ? 0u : static_cast<std::size_t>(c.rows)) << c.rows;
  }
}

// Hostile pages: rows of tens of thousands of words, every word its own
// run of the drawing, two hundred columns. The search for rows, lines that
// follow them and the joining of paragraphs each take one pass.
TEST(DrawnRows, HostilePagesCostLittle) {
  {
    // 50,000 words in one row, each 1.6 font sizes from the next: no row
    // beside it, so no jump holds.
    drawnWords d;
    for (int i = 0; i < 50000; ++i) d.add("w", 2.1 * i, 800, 1);
    linkDrawnRows(d.words, linkDrawnRuns(d.words, nullptr));
    for (const textWord* w : d.words) ASSERT_FALSE(w->rowJump);
  }
  {
    // Two such rows of 25,000 words drawn one after the other: as one-word
    // paragraphs they join into one paragraph a row, and a bag of both
    // makes a line of each.
    drawnWords d;
    for (int r = 0; r < 2; ++r) {
      for (int i = 0; i < 25000; ++i) d.add("w", 2.1 * i, 800 - 2 * r, 1);
    }
    linkDrawnRows(d.words, linkDrawnRuns(d.words, nullptr));
    const wordBag page = buildWordBag({}, kPage.Ury, nullptr, nullptr);
    paraList paras;
    for (textWord* w : d.words) {
      wordBag one = buildWordBag({w}, kPage.Ury, nullptr, nullptr);
      paras.push_back(arrangeText(d.arena, one));
    }
    readRowBlocks(d.arena, paras, rowBlockPage{{.drawnRows = true}, &page, page.gutters});
    ASSERT_EQ(paras.size(), 2u);
    for (const textPara* p : paras) {
      ASSERT_EQ(p->lines.size(), 1u);
      EXPECT_EQ(p->lines[0]->words.size(), 25000u);
    }
    wordBag both = buildWordBag(d.words, kPage.Ury, nullptr, nullptr);
    const textPara* lines = arrangeText(d.arena, both);
    ASSERT_EQ(lines->lines.size(), 2u);
    EXPECT_EQ(lines->lines[0]->words.size(), 25000u);
  }
  {
    // 200 columns of 200 rows drawn column by column: every word its own
    // run on its baseline, no jumps.
    drawnWords d;
    for (int c = 0; c < 200; ++c) {
      for (int r = 0; r < 200; ++r) d.add("w", 30.0 * c, 900 - 4.0 * r, 3);
    }
    linkDrawnRows(d.words, linkDrawnRuns(d.words, nullptr));
    for (const textWord* w : d.words) ASSERT_FALSE(w->rowJump);
  }
  {
    // A row of 40,000 words drawn in order, and beyond its end, a little
    // lower (one bin, another baseline), pairs of a number in 5 units and a
    // word in 10, drawn pair by pair from the right: every number is drawn
    // just before a larger word, and each asks what goes on after that
    // word.
    const int pairs = 20000;
    markPage page;
    for (int i = 0; i < 40000; ++i) page.write("w", 4.0 * i, 800, 10, 2);
    for (int i = pairs - 1; i >= 0; --i) {
      page.write("1", 170000 + 8.0 * i, 796.5, 5, 1);
      page.write("w", 170000 + 8.0 * i + 2, 796.5, 10, 2);
    }
    std::size_t words = 0;
    for (std::string p : layOut(page)) {
      std::replace(p.begin(), p.end(), '/', ' ');
      words += wordsOf(p).size();
    }
    EXPECT_EQ(words, 40000u + 2 * pairs);
  }
  {
    // 20,000 numbered lines, each drawn after its number, a ruling segment
    // a line high between them: every number reads in its line.
    const int lines = 20000;
    markPage page;
    rulingList rulings;
    for (int l = 0; l < lines; ++l) {
      const double y = 12.0 * (lines - l);
      page.write("7", 93, y, 5, 2.5);
      rulings.push_back(V(96, y - 3, y + 9));
      writePhrase(page, "step = step * 2", 100, y);
    }
    const std::vector<std::string> paras = layOut(page, rulings);
    ASSERT_EQ(paras.size(), 1u);
    std::size_t numbered = 0;
    for (std::size_t at = 0; (at = paras[0].find("7 step = step * 2", at)) != std::string::npos; ++at) ++numbered;
    EXPECT_EQ(numbered, static_cast<std::size_t>(lines));
  }
  {
    // The same drawn row by row: one paragraph of 200 lines of 200 words.
    markPage page;
    for (int r = 0; r < 200; ++r) {
      for (int c = 0; c < 200; ++c) page.write("w", 30.0 * c, 900 - 4.0 * r, 3, 1.5);
    }
    const std::vector<std::string> paras = layOut(page);
    ASSERT_EQ(paras.size(), 1u);
    EXPECT_EQ(paras[0].size(), 200u * (2 * 200 - 1) + 199);
  }
  {
    // 20,000 pairs on one row, drawn from the right, each a word in 10
    // units and, drawn right after it, a number in 5 units just before it:
    // every number leads into its word, found from the word drawn before
    // it.
    const int pairs = 20000;
    markPage page;
    for (int i = pairs - 1; i >= 0; --i) {
      page.write("wwwwww", 20.0 * i + 6, 800, 10, 2);
      page.write("1", 20.0 * i, 800, 5, 1);
    }
    std::size_t words = 0;
    for (std::string p : layOut(page)) {
      std::replace(p.begin(), p.end(), '/', ' ');
      words += wordsOf(p).size();
    }
    EXPECT_EQ(words, 2u * pairs);
  }
  {
    // Two columns of 2,000 lines, each line numbered just after it is
    // drawn, the right column's numbers in the gutter: each of those is set
    // aside and joins its line's paragraph once.
    const int lines = 2000;
    markPage page;
    for (int c = 0; c < 2; ++c) {
      for (int l = 0; l < lines; ++l) {
        const double x = 40 + 200.0 * c, y = 30000 - 12.0 * l;
        writePhrase(page, "the river flows under old stone", x, y);
        const std::string number = std::to_string(c * lines + l + 1);
        writePhrase(page, number, x - 10 - 2.5 * static_cast<double>(number.size()), y, 5);
      }
    }
    std::size_t words = 0;
    for (std::string p : layOut(page)) {
      std::replace(p.begin(), p.end(), '/', ' ');
      words += wordsOf(p).size();
    }
    EXPECT_EQ(words, 2u * lines * 7);
  }
}

}  // namespace
}  // namespace paglex::extractor
