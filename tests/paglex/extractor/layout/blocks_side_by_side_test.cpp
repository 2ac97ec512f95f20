// Blocks side by side that the page draws row by row straight across: a
// list of one item a line beside running text, a poem beside prose, two
// numbered lists whose items wrap, each read whole; and what looks like
// them but shares its rows (a glossary, a table of wrapped cells, a form,
// code beside its line numbers, a list with hanging items) read row by row.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "paglex/extractor/fixture_page_text.h"
#include "paglex/extractor/layout/column_gutters.h"
#include "paglex/extractor/layout/drawing/drawing_order.h"
#include "paglex/extractor/layout/page_rows.h"
#include "paglex/extractor/layout/word_bag.h"
#include "paglex/extractor/layout_builders.h"
#include "paglex/extractor/tables/text_table.h"
#include "paglex/extractor/text_page.h"

namespace paglex::extractor {
namespace {

using testing::kPage;
using testing::markPage;
using testing::writePhrase;
using wordList = std::vector<std::string>;

std::string fixture(const std::string& name) { return std::string(VOSTREL_FIXTURES) + "/pdf_columns/" + name; }

// The words of laid-out paragraphs (lines joined by "/"), or of lines.
wordList wordsOf(const std::vector<std::string>& texts) {
  wordList out;
  for (std::string t : texts) {
    std::replace(t.begin(), t.end(), '/', ' ');
    std::istringstream in(t);
    for (std::string w; in >> w;) out.push_back(w);
  }
  return out;
}

// The words of the page as laid out, a table's cell by cell, row by row.
wordList wordsRead(const markPage& page) {
  layoutArena arena;
  const paraList paras = makeTextPage(arena, page.marks(), kPage, {}, {});
  std::vector<std::string> texts;
  auto add = [&](const textPara& p) {
    for (const textLine* l : p.lines) texts.push_back(l->text());
  };
  for (const textPara* p : paras) {
    if (p->table == nullptr) {
      add(*p);
      continue;
    }
    for (int y = 0; y < p->table->h; ++y) {
      for (int x = 0; x < p->table->w; ++x) {
        if (const textPara* cell = p->table->get(x, y)) add(*cell);
      }
    }
  }
  return wordsOf(texts);
}

// How wide writePhrase sets a text: glyphs half a font size, spaces 0.3.
double widthOf(const std::string& text, double fs) {
  double width = -0.3 * fs;
  std::istringstream in(text);
  for (std::string w; in >> w;) width += static_cast<double>(w.size()) * fs / 2 + 0.3 * fs;
  return width;
}

const char* const kVocabulary[] = {"river", "stone", "bridge", "old",    "quiet",  "people", "walk",  "along",
                                   "narrow", "path",  "garden", "near",   "copper", "lantern", "meadow", "harbour",
                                   "ember",  "violet", "kettle", "saddle", "tundra", "falcon", "pebble", "willow"};

std::string wordFrom(std::mt19937& rng) {
  return kVocabulary[std::uniform_int_distribution<std::size_t>(0, std::size(kVocabulary) - 1)(rng)];
}

std::string capitalised(std::string w) {
  w[0] = static_cast<char>(w[0] - 'a' + 'A');
  return w;
}

// Words `from` to `to` long, the first capitalised.
std::string phrase(std::mt19937& rng, int from, int to) {
  const int n = std::uniform_int_distribution<int>(from, to)(rng);
  std::string out = capitalised(wordFrom(rng));
  for (int k = 1; k < n; ++k) out += " " + wordFrom(rng);
  return out;
}

// The text filled into lines `width` wide at font size fs.
std::vector<std::string> filled(const std::string& text, double width, double fs) {
  std::vector<std::string> lines(1);
  std::istringstream in(text);
  for (std::string w; in >> w;) {
    if (!lines.back().empty() && widthOf(lines.back() + " " + w, fs) > width) lines.emplace_back();
    lines.back() += (lines.back().empty() ? "" : " ") + w;
  }
  return lines;
}

// Paragraphs of sentences of six to twelve words, each ended by a stop.
std::vector<std::string> paragraphs(std::mt19937& rng, int count) {
  std::vector<std::string> out;
  for (int p = 0; p < count; ++p) {
    std::string text;
    for (int s = std::uniform_int_distribution<int>(3, 5)(rng); s > 0; --s) {
      text += (text.empty() ? "" : " ") + phrase(rng, 6, 12) + ".";
    }
    out.push_back(text);
  }
  return out;
}

// One side of a page: its lines (nullptr text for an empty row) from x,
// baselines `leading` apart, in font size fs; a line may start with a
// number set right-aligned before the line's text.
struct sideLine {
  std::string number, text;
};
struct side {
  double x = 40, fs = 10, leading = 12;
  std::vector<sideLine> lines;
  // The text a reader gives for the side, as written.
  wordList words;
};

// A prose side: paragraphs filled `width` wide, an empty row between them.
side proseSide(std::mt19937& rng, int paras, double width, double fs) {
  side s;
  s.fs = fs;
  for (const std::string& p : paragraphs(rng, paras)) {
    if (!s.lines.empty()) s.lines.push_back({});
    for (const std::string& l : filled(p, width, fs)) s.lines.push_back({"", l});
    const wordList w = wordsOf({p});
    s.words.insert(s.words.end(), w.begin(), w.end());
  }
  return s;
}

// A side of one item a line, each of one to four words; after a bullet
// ("-", "•"), in lower case.
side listSide(std::mt19937& rng, int items, double fs, const std::string& bullet = "") {
  side s;
  s.fs = fs;
  for (int k = 0; k < items; ++k) {
    std::string item = phrase(rng, 1, 4);
    if (!bullet.empty()) item = bullet + " " + static_cast<char>(item[0] - 'A' + 'a') + item.substr(1);
    s.lines.push_back({"", item});
  }
  for (const sideLine& l : s.lines) {
    const wordList w = wordsOf({l.text});
    s.words.insert(s.words.end(), w.begin(), w.end());
  }
  return s;
}

// A numbered list whose items (of two to twelve words) wrap `width` wide
// under their text, the numbers right-aligned before it.
side numberedSide(std::mt19937& rng, int items, double width, double fs) {
  side s;
  s.fs = fs;
  for (int k = 1; k <= items; ++k) {
    const std::string item = phrase(rng, 2, 12);
    const std::vector<std::string> lines = filled(item, width, fs);
    for (std::size_t l = 0; l < lines.size(); ++l) s.lines.push_back({l == 0 ? std::to_string(k) + "." : "", lines[l]});
    const wordList w = wordsOf({std::to_string(k) + ". " + item});
    s.words.insert(s.words.end(), w.begin(), w.end());
  }
  return s;
}

// How the page draws its two sides: row by row, each row's left line
// first or its right line first, or one side after the other.
enum class drawn { leftFirst, rightFirst, columns };

// Writes line k of the side (nothing past its end or on an empty row).
void writeLine(markPage& page, const side& s, std::size_t k) {
  if (k >= s.lines.size()) return;
  const double y = 800 - s.leading * static_cast<double>(k);
  const sideLine& l = s.lines[k];
  if (!l.number.empty()) writePhrase(page, l.number, s.x + 1.5 * s.fs - widthOf(l.number, s.fs), y, s.fs);
  if (!l.text.empty()) writePhrase(page, l.text, s.x + (l.number.empty() && s.lines[0].number.empty() ? 0 : 2 * s.fs), y, s.fs);
}

markPage pageOf(const side& left, const side& right, drawn how) {
  markPage page;
  const std::size_t rows = std::max(left.lines.size(), right.lines.size());
  if (how == drawn::columns) {
    for (std::size_t k = 0; k < rows; ++k) writeLine(page, left, k);
    for (std::size_t k = 0; k < rows; ++k) writeLine(page, right, k);
  }
  for (std::size_t k = 0; how != drawn::columns && k < rows; ++k) {
    writeLine(page, how == drawn::leftFirst ? left : right, k);
    writeLine(page, how == drawn::leftFirst ? right : left, k);
  }
  return page;
}

// The right edge of a side's lines.
double reachOf(const side& s) {
  double reach = s.x;
  for (const sideLine& l : s.lines) {
    const double indent = l.number.empty() && s.lines[0].number.empty() ? 0 : 2 * s.fs;
    if (!l.text.empty()) reach = std::max(reach, s.x + indent + widthOf(l.text, s.fs));
  }
  return reach;
}

wordList joined(const side& a, const side& b) {
  wordList out = a.words;
  out.insert(out.end(), b.words.begin(), b.words.end());
  return out;
}

// A ragged list of 16 items beside three paragraphs of prose, on either
// side of it, drawn row by row across both (bench/pdf/order_pages_blocks.py
// draws them so): the list reads whole, then the prose, or the other way
// round, at other pitches, gaps, sizes and drawing orders.
TEST(BlocksSideBySide, AListBesideProseDrawnAcrossReadsAsTwoBlocks) {
  struct listCase {
    const char* name;
    bool listLeft;
    double leading, gap, listSize;
    drawn how;
    const char* bullet = "";
  };
  const std::vector<listCase> cases = {
      {"list left, 12 pt leading, 24 apart", true, 12, 24, 9, drawn::leftFirst},
      {"list right, 12 pt leading, 24 apart", false, 12, 24, 9, drawn::leftFirst},
      {"list left, 14 pt leading, 12 apart", true, 14, 12, 10, drawn::leftFirst},
      {"list right, 11 pt leading, 16 apart", false, 11, 16, 9, drawn::leftFirst},
      {"list left, each row's prose drawn first", true, 12, 24, 9, drawn::rightFirst},
      {"list right, each row's list drawn first", false, 12, 24, 9, drawn::rightFirst},
      {"list left, drawn as columns", true, 12, 24, 9, drawn::columns},
      {"dashed list right, lower case", false, 12, 30, 10, drawn::leftFirst, "-"},
      {"bulleted list left, lower case", true, 12, 20, 9, drawn::leftFirst, "\u2022"},
      {"dashed list left, each row's prose drawn first", true, 14, 24, 10, drawn::rightFirst, "-"},
  };
  for (unsigned seed : {1u, 2u, 3u}) {
    for (const listCase& c : cases) {
      std::mt19937 rng(seed);
      side list = listSide(rng, 16, c.listSize, c.bullet);
      side prose = proseSide(rng, 3, 300, 10);
      list.leading = prose.leading = c.leading;
      side& left = c.listLeft ? list : prose;
      side& right = c.listLeft ? prose : list;
      right.x = reachOf(left) + c.gap;
      EXPECT_EQ(wordsRead(pageOf(left, right, c.how)), joined(left, right)) << c.name << ", seed " << seed;
    }
  }
}

// A poem beside a paragraph, drawn across: each line of the poem starts
// with a capital and ends in a comma or a stop; poem, then prose.
TEST(BlocksSideBySide, APoemBesideProseDrawnAcrossReadsAsTwoBlocks) {
  std::mt19937 rng(4);
  side poem;
  poem.fs = 10;
  for (int k = 0; k < 12; ++k) poem.lines.push_back({"", phrase(rng, 2, 4) + (k % 2 == 0 ? "," : ".")});
  for (const sideLine& l : poem.lines) {
    const wordList w = wordsOf({l.text});
    poem.words.insert(poem.words.end(), w.begin(), w.end());
  }
  side prose = proseSide(rng, 2, 280, 10);
  prose.x = reachOf(poem) + 20;
  EXPECT_EQ(wordsRead(pageOf(poem, prose, drawn::leftFirst)), joined(poem, prose));
}

// Two numbered lists side by side, their items wrapping at different rows,
// drawn row by row across: each list reads whole, the left one first.
TEST(BlocksSideBySide, NumberedListsSideBySideDrawnAcrossReadEachWhole) {
  for (unsigned seed : {1u, 2u, 3u}) {
    for (const double leading : {11.0, 13.0}) {
      std::mt19937 rng(seed);
      side left = numberedSide(rng, 8, 200, 9);
      side right = numberedSide(rng, 10, 200, 9);
      left.leading = right.leading = leading;
      left.x = 60;
      right.x = 310;
      EXPECT_EQ(wordsRead(pageOf(left, right, drawn::leftFirst)), joined(left, right))
          << "seed " << seed << ", leading " << leading;
    }
  }
}

// Two numbered lists of one-line items side by side, drawn row by row
// across: where each side counts on its own (both from 1, or the right
// going on from the left's last), each list reads whole; a grid of items
// numbered across its rows (1 | 2, 3 | 4) reads row by row.
TEST(BlocksSideBySide, NumberedListsCountingDownEachSideReadEachWhole) {
  struct countCase {
    const char* name;
    int leftFirst, rightFirst, step;  // the numbers down each side
    bool blocks;
  };
  const std::vector<countCase> cases = {
      {"both from 1", 1, 1, 1, true},
      {"right going on from the left", 1, 10, 1, true},
      {"numbered across the rows", 1, 2, 2, false},
  };
  for (unsigned seed : {1u, 2u}) {
    for (const countCase& c : cases) {
      std::mt19937 rng(seed);
      std::array<side, 2> sides;
      for (std::size_t s = 0; s < 2; ++s) {
        const int first = s == 0 ? c.leftFirst : c.rightFirst;
        for (int k = 0; k < 9; ++k) {
          const std::string number = std::to_string(first + k * c.step) + ".";
          const std::string item = phrase(rng, 2, 5);
          sides[s].lines.push_back({number, item});
          const wordList w = wordsOf({number + " " + item});
          sides[s].words.insert(sides[s].words.end(), w.begin(), w.end());
        }
      }
      sides[1].x = 310;
      wordList rows;
      for (std::size_t k = 0; k < 9; ++k) {
        for (const side& s : sides) {
          const wordList w = wordsOf({s.lines[k].number + " " + s.lines[k].text});
          rows.insert(rows.end(), w.begin(), w.end());
        }
      }
      EXPECT_EQ(wordsRead(pageOf(sides[0], sides[1], drawn::leftFirst)), c.blocks ? joined(sides[0], sides[1]) : rows)
          << c.name << ", seed " << seed;
    }
  }
}

// Monospaced text (Courier: a glyph and a space 0.6 font sizes wide) drawn
// row by row, every word one space after the one before it: a numbered
// list of 60 ragged one-line items beside ragged lines of lower-case words
// reads the list whole, then the lines; code with comments lined up after
// it, whose starts gather as many edges, reads row by row, and so do lines
// whose first words (a bullet and a word) stand one space before the rest.
TEST(BlocksSideBySide, MonospacedBlocksSideBySideReadEachWhole) {
  const double fs = 10, cell = 0.6 * fs;
  auto writeMono = [&](markPage& page, const std::string& text, int column, double y) {
    double x = 72 + cell * column;
    std::istringstream in(text);
    for (std::string w; in >> w;) x = page.write(w, x, y, fs, cell) + cell;
    return x - cell;
  };
  auto page_write_end = [&](markPage& page, const std::string& text, double y) { return writeMono(page, text, 0, y); };
  // Words of two to nine letters: their starts land on many columns.
  const char* const vocabulary[] = {"to",    "of",    "the",      "and",    "salt",      "once",     "wool",
                                    "slow",  "hills", "roofs",    "towns",  "bridges",   "gardens",  "between",
                                    "quiet", "along", "children", "market", "merchants", "afternoon"};
  std::mt19937 rng(5);
  auto word = [&] { return std::string(vocabulary[std::uniform_int_distribution<std::size_t>(0, std::size(vocabulary) - 1)(rng)]); };
  auto words = [&](int from, int to) {
    std::string out;
    for (int n = std::uniform_int_distribution<int>(from, to)(rng); n > 0; --n) out += (out.empty() ? "" : " ") + word();
    return out;
  };
  // The right side: running words broken into ragged lines of at most 38 letters.
  std::vector<std::string> lines(1, word());
  while (lines.size() <= 60) {
    const std::string w = word();
    if (lines.back().size() + 1 + w.size() > 38) {
      lines.push_back(w);
    } else {
      lines.back() += " " + w;
    }
  }
  lines.pop_back();
  markPage listPage, codePage;
  std::vector<std::string> list, code;
  for (int k = 0; k < 60; ++k) {
    const double y = 760 - 12.0 * k;
    list.push_back(std::to_string(k + 1) + ". " + words(2, 4));
    writeMono(listPage, list.back(), 0, y);
    writeMono(listPage, lines[static_cast<std::size_t>(k)], 40, y);
    const std::string name = word(), comment = "# " + words(2, 5);
    code.push_back(name + " = " + word() + "(" + name + ");");
    writeMono(codePage, code.back(), (k % 4) * 2, y);
    writeMono(codePage, comment, 40, y);
    code.back() += " " + comment;
  }
  wordList blocks = wordsOf(list);
  const wordList right = wordsOf(lines);
  blocks.insert(blocks.end(), right.begin(), right.end());
  EXPECT_EQ(wordsRead(listPage), blocks);
  EXPECT_EQ(wordsRead(codePage), wordsOf(code));
  // Lines of code starting with a dash, each word one space after the one
  // before and under a word of the line above (skb.pdf p.37); an index of
  // entries after bullets, each going on one space after the same word
  // (sourcecode113.pdf p.80): read row by row.
  markPage dashedPage, indexPage;
  std::vector<std::string> dashed, index;
  for (const char* key : {"acr", "bib", "rep", "pub", "fig", "sli", "tab"}) {
    dashed.push_back(std::string(key[0] < 'p' ? "- file " : "- path ") + key + " = \\skbfile" + key + " \\MessageBreak");
    writeMono(dashedPage, dashed.back(), 0, 760 - 12.0 * static_cast<double>(dashed.size()));
  }
  for (int k = 0; k < 20; ++k) {
    index.push_back("<process " + word() + " command>: U1, D2");
    writeMono(indexPage, "\u2022", 0, 760 - 12.0 * k);
    writeMono(indexPage, index.back(), 2, 760 - 12.0 * k);
    index.back() = "\u2022 " + index.back();
  }
  EXPECT_EQ(wordsRead(dashedPage), wordsOf(dashed));
  EXPECT_EQ(wordsRead(indexPage), wordsOf(index));
  // A contents page set with wide spaces, its entries' leader dots on a grid
  // of their own up to the page numbers (pst-marble-doc.pdf p.1): row by row.
  markPage contentsPage;
  std::vector<std::string> contents;
  for (int k = 0; k < 40; ++k) {
    const double y = 760 - 12.0 * k;
    std::string entry = std::to_string(k / 4 + 1) + "." + std::to_string(k % 4 + 1) + " " + words(2, 2);
    const double end = page_write_end(contentsPage, entry, y);
    for (double x = 9.0 * std::ceil((end + 6) / 9.0); x < 480; x += 9.0) {
      contentsPage.write(".", x, y, fs, 3);
      entry += " .";
    }
    contentsPage.write(std::to_string(k + 3), 500, y, fs, cell);
    contents.push_back(entry + " " + std::to_string(k + 3));
  }
  EXPECT_EQ(wordsRead(contentsPage), wordsOf(contents));
}

// Seven one-word items beside seven lines of running text, drawn row by
// row: the text's lines start sentences but in `goingOn` rows, where they
// go on in lower case from a line above that ends no sentence. Three such
// rows beside items part the two blocks; two are too few to tell them
// from a table's rows, which read row by row.
TEST(BlocksSideBySide, ThreeRowsGoingOnBesideItemsPartTheBlocks) {
  for (const std::vector<int>& goingOn : {std::vector<int>{2, 5}, std::vector<int>{1, 3, 5}, std::vector<int>{2, 4, 5, 6}}) {
    std::vector<std::string> items, lines;
    for (int k = 0; k < 7; ++k) {
      items.push_back(capitalised(kVocabulary[(3 * k) % std::size(kVocabulary)]));
      std::string line;
      for (int i = 0; i < 8; ++i) line += (i ? " " : "") + std::string(kVocabulary[(5 * k + 7 * i) % std::size(kVocabulary)]);
      const bool on = std::find(goingOn.begin(), goingOn.end(), k) != goingOn.end();
      if (!on) line = capitalised(line);
      if (k > 0 && !on) lines.back() += ".";
      lines.push_back(line);
    }
    lines.back() += ".";
    markPage page;
    wordList asRows, asBlocks = wordsOf(items);
    for (std::size_t k = 0; k < 7; ++k) {
      const double y = 800 - 12 * static_cast<double>(k);
      writePhrase(page, items[k], 40, y);
      writePhrase(page, lines[k], 150, y);
      const wordList row = wordsOf({items[k], lines[k]});
      asRows.insert(asRows.end(), row.begin(), row.end());
    }
    const wordList text = wordsOf(lines);
    asBlocks.insert(asBlocks.end(), text.begin(), text.end());
    EXPECT_EQ(wordsRead(page), goingOn.size() >= 3 ? asBlocks : asRows) << goingOn.size() << " rows going on";
  }
}

// A list of 4,000 items beside as many lines of running text, every line
// going on from the one above, drawn row by row on a page taken to be
// drawn coherently: the search walks each side's lines once a run and
// finds the one gutter through all the rows.
TEST(BlocksSideBySide, ALongListBesideProseCostsLittle) {
  layoutArena arena;
  std::vector<textWord*> words;
  const int rows = 4000;
  for (int k = 0; k < rows; ++k) {
    const double y = 12.0 * (rows - k);
    auto add = [&](const std::string& text, double x) {
      textWord* w = testing::makeWord(arena, text, x, y, x + 5.0 * static_cast<double>(text.size()), y + 10, 10);
      w->drawOrder = words.size();
      words.push_back(w);
      return x + 5.0 * static_cast<double>(text.size()) + 3;
    };
    add(capitalised(kVocabulary[k % std::size(kVocabulary)]), 40);
    double x = 150;
    for (int i = 0; i < 8; ++i) x = add(kVocabulary[(5 * k + 7 * i) % std::size(kVocabulary)], x);
  }
  wordBag bag = buildWordBag(words, 12.0 * (rows + 2), nullptr, nullptr);
  pageDrawing drawing(drawingVerdict::coherent, inDrawingOrder(words, words.size()));
  bag.drawing = &drawing;
  const columnGutters found = findColumnGutters(buildPageRows(bag, drawing), drawing);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].right, 150);
  EXPECT_LE(found[0].bottom, 12.0);
}

// 4,000 monospaced rows of short words, one space after each row's first
// word and two or three between the others, at random: the edges past the
// spaces are still more than the geometry weighs, and the search, run a
// second time past the spaces only, gives up with no gutter.
TEST(BlocksSideBySide, AMonospacedPageOfEdgesEverywhereGivesUp) {
  layoutArena arena;
  std::vector<textWord*> words;
  std::mt19937 rng(7);
  const int rows = 4000;
  for (int k = 0; k < rows; ++k) {
    const double y = 12.0 * (rows - k);
    double x = 40;
    for (int i = 0; i < 8; ++i) {
      const double width = 6.0 * std::uniform_int_distribution<int>(2, 5)(rng);
      textWord* w = testing::makeWord(arena, "ab", x, y, x + width, y + 10, 10);
      w->drawOrder = words.size();
      words.push_back(w);
      x += width + 6.0 * (i == 0 ? 1 : std::uniform_int_distribution<int>(2, 3)(rng));
    }
  }
  wordBag bag = buildWordBag(words, 12.0 * (rows + 2), nullptr, nullptr);
  pageDrawing drawing(drawingVerdict::incoherent, inDrawingOrder(words, words.size()));
  bag.drawing = &drawing;
  EXPECT_TRUE(findColumnGutters(buildPageRows(bag, drawing), drawing).empty());
}

// The page drawn from the bench's pages (reportlab): a ragged list left and
// right of prose, two numbered lists side by side; each reads the source's
// words in its order.
TEST(BlocksSideBySide, BenchPagesReadAsTheirSources) {
  for (const char* name : {"across_ragged_list_left", "across_ragged_list_right", "across_numbered_lists"}) {
    EXPECT_EQ(testing::wordsOf(testing::firstPageText(fixture(std::string(name) + ".pdf"))),
              testing::wordsOf(testing::readFile(fixture(std::string(name) + ".source.txt"))))
        << name;
  }
}

// Pages of our own generator (make_lists_beside.py), Courier drawn row by
// row: a dashed list beside lower-case prose, two numbered lists each
// counting from 1, each reading whole; a grid numbered across its rows
// reading row by row.
TEST(BlocksSideBySide, ListsBesideProseOrListsReadAsTheirSources) {
  for (const char* name : {"lists_dashed_beside_prose", "lists_numbered_both_sides", "lists_numbered_across"}) {
    EXPECT_EQ(testing::wordsOf(testing::firstPageText(fixture(std::string(name) + ".pdf"))),
              testing::wordsOf(testing::readFile(fixture(std::string(name) + ".source.txt"))))
        << name;
  }
}

// What shares its rows stays in rows, drawn across: each expected line is
// one row, its words read together, rows in order.
TEST(BlocksSideBySide, RowsSharedAcrossTheWhiteReadRowByRow) {
  struct rowCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> rows;  // left, right; "" for nothing
    double rightX;
  };
  std::mt19937 rng(9);
  std::vector<rowCase> cases;
  // A glossary: a term, its sentence of explanation on one line.
  {
    rowCase c{"glossary", {}, 130};
    for (int k = 0; k < 10; ++k) c.rows.emplace_back(phrase(rng, 1, 2), phrase(rng, 6, 9) + ".");
    cases.push_back(c);
  }
  // A table of a term and a description wrapped over two or three lines
  // that go on in lower case; the term at each cell's top.
  {
    rowCase c{"wrapped cells", {}, 130};
    for (int k = 0; k < 5; ++k) {
      const std::vector<std::string> lines = filled(phrase(rng, 14, 24), 250, 10);
      for (std::size_t l = 0; l < lines.size(); ++l) c.rows.emplace_back(l == 0 ? phrase(rng, 1, 2) : "", lines[l]);
    }
    cases.push_back(c);
  }
  // A form: labels ending in colons, values in lower case.
  {
    rowCase c{"form", {}, 100};
    for (const char* label : {"Name:", "Road:", "Town:", "County:", "Country:", "Phone:", "Mail:", "Seen:"}) {
      std::string value = wordFrom(rng);
      for (int k = 0; k < 5; ++k) value += " " + wordFrom(rng);
      c.rows.emplace_back(label, value);
    }
    cases.push_back(c);
  }
  // Bulleted terms, each beside its sentence of explanation.
  {
    rowCase c{"bulleted glossary", {}, 130};
    for (int k = 0; k < 10; ++k) c.rows.emplace_back("- " + phrase(rng, 1, 2), phrase(rng, 6, 9) + ".");
    cases.push_back(c);
  }
  // Code beside its line numbers.
  {
    rowCase c{"line numbers", {}, 60};
    for (int k = 1; k <= 12; ++k) c.rows.emplace_back(std::to_string(k), wordFrom(rng) + " = " + wordFrom(rng) + "(x);");
    cases.push_back(c);
  }
  // A list whose items hang 20 right of their numbers, going on in lower
  // case.
  {
    rowCase c{"hanging list", {}, 60};
    for (int k = 1; k <= 6; ++k) {
      const std::vector<std::string> lines = filled(phrase(rng, 12, 24), 300, 10);
      for (std::size_t l = 0; l < lines.size(); ++l) c.rows.emplace_back(l == 0 ? std::to_string(k) + "." : "", lines[l]);
    }
    cases.push_back(c);
  }
  for (const rowCase& c : cases) {
    markPage page;
    std::vector<std::string> expected;
    for (std::size_t k = 0; k < c.rows.size(); ++k) {
      const double y = 800 - 12 * static_cast<double>(k);
      if (!c.rows[k].first.empty()) writePhrase(page, c.rows[k].first, 40, y);
      writePhrase(page, c.rows[k].second, c.rightX, y);
      expected.push_back(c.rows[k].first + " " + c.rows[k].second);
    }
    EXPECT_EQ(wordsRead(page), wordsOf(expected)) << c.name;
  }
}

}  // namespace
}  // namespace paglex::extractor
