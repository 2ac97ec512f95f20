// Page layout from synthetic marks: paragraph growth, bag merging and the
// reading order of the paragraphs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "paglex/extractor/layout/para_bags.h"
#include "paglex/extractor/layout_builders.h"
#include "paglex/extractor/ruling_builders.h"
#include "paglex/extractor/text_page.h"

namespace paglex::extractor {
namespace {

using testing::kPage;
using testing::layOut;
using testing::makePara;
using testing::makeWord;
using testing::markPage;

// Writes the words of `text` (split at spaces) from (x, y): glyphs half a
// font size wide, words `gap` font sizes apart.
double writeLine(markPage& page, std::string_view text, double x, double y, double fs, double gap = 0.3) {
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find(' ', start);
    if (end == std::string_view::npos) end = text.size();
    if (end > start) x = page.write(text.substr(start, end - start), x, y, fs, fs / 2) + gap * fs;
    start = end + 1;
  }
  return x - gap * fs;
}

// Lines of a paragraph from the top line at y downwards, 1.2 font sizes apart.
void writeLines(markPage& page, const std::vector<std::string>& lines, double x, double y, double fs) {
  for (const std::string& l : lines) {
    writeLine(page, l, x, y, fs);
    y -= 1.2 * fs;
  }
}

rulingPtr verticalRuling(double x, double y0, double y1) {
  auto r = std::make_shared<ruling>();
  r->kind = rulingKind::vertical;
  r->primary = x;
  r->secMin = y0;
  r->secMax = y1;
  return r;
}

// A bag of the words given as boxes (font size 10).
wordBag bagOf(layoutArena& arena, const std::vector<PdfRectangle>& boxes, double fs = 10) {
  std::vector<textWord*> words;
  for (const PdfRectangle& b : boxes) words.push_back(makeWord(arena, "w", b.Llx, b.Lly, b.Urx, b.Ury, fs));
  return buildWordBag(words, kPage.Ury, nullptr, nullptr);
}

TEST(TextPage, NothingToLayOut) {
  markPage blank;
  EXPECT_TRUE(layOut(blank).empty());
  markPage spaces;
  spaces.write("  \t ", 100, 500, 10, 5);
  EXPECT_TRUE(layOut(spaces, rulingList{verticalRuling(50, 0, 1000)}).empty());
}

TEST(TextPage, ParagraphGrowth) {
  {
    // Two columns 1.5 font sizes apart: two paragraphs, the left one first.
    markPage page;
    writeLines(page, {"ab cd", "ef gh", "ij kl"}, 600, 800, 10);
    writeLines(page, {"ab cd", "ef gh", "ij kl"}, 100, 800, 10);
    writeLines(page, {"mn op", "qr st", "uv wx"}, 123 + 15, 800, 10);
    EXPECT_EQ(layOut(page), (std::vector<std::string>{"ab cd/ef gh/ij kl", "mn op/qr st/uv wx", "ab cd/ef gh/ij kl"}));
  }
  {
    // Columns 0.3 font sizes apart read as one paragraph, unless a ruling
    // stands between them.
    markPage page;
    writeLines(page, {"ab cd", "ef gh"}, 100, 800, 10);
    writeLines(page, {"mn op", "qr st"}, 123 + 3, 800, 10);
    EXPECT_EQ(layOut(page), (std::vector<std::string>{"ab cd mn op/ef gh qr st"}));
    EXPECT_EQ(layOut(page, rulingList{verticalRuling(124.5, 700, 820)}),
              (std::vector<std::string>{"ab cd/ef gh", "mn op/qr st"}));
  }
  {
    // A heading 1.5 times the body size right above it stays apart.
    markPage page;
    writeLine(page, "Head", 100, 815, 15);
    writeLines(page, {"ab cd", "ef gh"}, 100, 800, 10);
    EXPECT_EQ(layOut(page), (std::vector<std::string>{"Head", "ab cd/ef gh"}));
  }
  {
    // Words 0.6 font sizes apart on one line continue the bag to the right;
    // 1.1 apart they do not.
    markPage near, far;
    writeLine(near, "ab cd ef gh", 100, 800, 10, 0.6);
    writeLine(far, "ab cd ef", 100, 800, 10, 1.1);
    EXPECT_EQ(layOut(near), (std::vector<std::string>{"ab cd ef gh"}));
    EXPECT_EQ(layOut(far), (std::vector<std::string>{"ab", "cd", "ef"}));
  }
  {
    // A tall paragraph with k lines continued 0.6 font sizes to the right:
    // a few continuations join it; more than 10 that are sparse against its
    // height (k <= 0.3 * 468 / 10) leave it complete; more than that join.
    for (const auto& [k, count] : std::vector<std::pair<int, std::size_t>>{{5, 1}, {12, 2}, {14, 2}, {15, 1}}) {
      markPage page;
      for (int l = 0; l < 40; ++l) {
        const double end = writeLine(page, "ab cd", 100, 800 - 12 * l, 10);
        if (l < k) writeLine(page, "ef", end + 6, 800 - 12 * l, 10);
      }
      EXPECT_EQ(layOut(page).size(), count) << k;
    }
  }
}

TEST(TextPage, ManyBagsAreNotMerged) {
  // One bag more than are compared: the small one inside the large one stays.
  layoutArena arena;
  std::vector<wordBag> bags;
  bags.push_back(bagOf(arena, {{0, 0, 100, 100}}));
  for (int i = 0; i < 10000; ++i) bags.push_back(bagOf(arena, {{10, 10, 20, 20}}));
  EXPECT_EQ(mergeWordBags(std::move(bags)).size(), 10001u);
}

TEST(TextPage, MergeWordBags) {
  struct mergeCase {
    const char* name;
    std::vector<std::vector<PdfRectangle>> bags;
    std::vector<std::size_t> sizes;  // word counts of the bags kept, in order
    std::vector<double> llx;         // their left edges
  };
  const std::vector<mergeCase> cases = {
      {"inside", {{{110, 710, 150, 720}}, {{100, 700, 200, 800}}}, {2}, {100}},
      {"out left by less than the font size", {{{100, 700, 200, 800}}, {{91, 710, 150, 720}}}, {2}, {91}},
      {"out left by more", {{{100, 700, 200, 800}}, {{89, 710, 150, 720}}}, {1, 1}, {100, 89}},
      {"out at the top", {{{100, 700, 200, 800}}, {{110, 710, 150, 801}}}, {1, 1}, {100, 110}},
      // The second bag widens the first to 95, which then reaches 85 (but
      // only through the test's font size: the box itself ends at 85).
      {"absorption widens later tests",
       {{{100, 700, 200, 800}}, {{86, 700, 150, 712}}, {{95, 700, 150, 730}}},
       {3},
       {86}},
      // The smaller bag comes first in the sort and is not widened by the
      // larger one that it lies in.
      {"area decides who absorbs", {{{110, 710, 150, 720}}, {{100, 700, 200, 800}}, {{300, 0, 301, 1}}}, {2, 1}, {100, 300}},
      {"equal areas: the taller first", {{{0, 0, 20, 10}}, {{0, 0, 10, 20}}}, {1, 1}, {0, 0}},
  };
  for (const mergeCase& c : cases) {
    layoutArena arena;
    std::vector<wordBag> bags;
    for (const auto& boxes : c.bags) bags.push_back(bagOf(arena, boxes));
    const std::vector<wordBag> merged = mergeWordBags(std::move(bags));
    std::vector<std::size_t> sizes;
    std::vector<double> llx;
    for (const wordBag& b : merged) {
      std::size_t n = 0;
      for (const auto& [k, bin] : b.depthBins) n += bin.size();
      sizes.push_back(n);
      llx.push_back(b.Llx);
    }
    EXPECT_EQ(sizes, c.sizes) << c.name;
    EXPECT_EQ(llx, c.llx) << c.name;
  }
}

// The merge as first written: every later bag tested against every earlier
// one in the order of decreasing area.
std::vector<wordBag> plainMerge(std::vector<wordBag> bags) {
  std::vector<std::size_t> order(bags.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  auto area = [&](std::size_t i) { return std::fabs(bags[i].Urx - bags[i].Llx) * std::fabs(bags[i].Ury - bags[i].Lly); };
  auto height = [&](std::size_t i) { return std::fabs(bags[i].Ury - bags[i].Lly); };
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    if (area(a) != area(b)) return area(a) > area(b);
    return height(a) > height(b);
  });
  std::vector<bool> absorbed(bags.size(), false);
  for (std::size_t x = 0; x < order.size(); ++x) {
    if (absorbed[order[x]]) continue;
    wordBag& i = bags[order[x]];
    for (std::size_t y = x + 1; y < order.size(); ++y) {
      wordBag& k = bags[order[y]];
      if (!absorbed[order[y]] && i.Llx - i.fontsize <= k.Llx && k.Urx <= i.Urx && i.Lly <= k.Lly && k.Ury <= i.Ury) {
        i.absorb(k);
        absorbed[order[y]] = true;
      }
    }
  }
  std::vector<wordBag> merged;
  for (std::size_t x : order) {
    if (!absorbed[x]) merged.push_back(std::move(bags[x]));
  }
  return merged;
}

// Nested and overlapping boxes on a coarse lattice, with font sizes that
// let a bag reach left, and now and then a NaN or upside-down box.
TEST(TextPage, MergeWordBagsMatchesThePlainMerge) {
  std::mt19937 rng(36);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  for (int round = 0; round < 400; ++round) {
    layoutArena arena;
    std::vector<std::vector<textWord*>> wordsOfBags;
    for (int n = pick(2, 40); n > 0; --n) {
      std::vector<textWord*> words;
      const double fs = pick(0, 3) * 5;
      for (int w = pick(1, 3); w > 0; --w) {
        double x = pick(0, 10) * 10, y = pick(0, 10) * 10, width = pick(0, 6) * 10, height = pick(0, 4) * 10;
        if (round % 8 == 7 && pick(0, 5) == 0) height = -height;
        if (round % 8 == 3 && pick(0, 9) == 0) y = std::nan("");
        words.push_back(makeWord(arena, "w", x, y, x + width, y + height, fs));
      }
      wordsOfBags.push_back(words);
    }
    std::vector<wordBag> a, b;
    for (const auto& words : wordsOfBags) {
      a.push_back(buildWordBag(words, kPage.Ury, nullptr, nullptr));
      b.push_back(buildWordBag(words, kPage.Ury, nullptr, nullptr));
    }
    const std::vector<wordBag> fast = mergeWordBags(std::move(a)), plain = plainMerge(std::move(b));
    ASSERT_EQ(fast.size(), plain.size()) << "round " << round;
    for (std::size_t i = 0; i < fast.size(); ++i) {
      ASSERT_EQ(fast[i].String(), plain[i].String()) << "round " << round << " bag " << i;
      std::vector<textWord*> fw, pw;
      for (const auto& [k, bin] : fast[i].depthBins) fw.insert(fw.end(), bin.begin(), bin.end());
      for (const auto& [k, bin] : plain[i].depthBins) pw.insert(pw.end(), bin.begin(), bin.end());
      ASSERT_EQ(fw, pw) << "round " << round << " bag " << i;
    }
  }
}

TEST(TextPage, ReadingOrder) {
  struct block {
    std::string text;
    double x, y;
    int lines = 2;
  };
  struct orderCase {
    const char* name;
    std::vector<block> blocks;  // written in this order
    std::vector<std::string> order;
  };
  // Columns at x 100 and 300, paragraphs 40 wide and 2 lines high, 30 apart.
  const std::vector<orderCase> cases = {
      {"two columns",
       {{"R2", 300, 770}, {"L2", 100, 770}, {"R1", 300, 800}, {"L1", 100, 800}},
       {"L1", "L2", "R1", "R2"}},
      {"heading and footer spanning both",
       {{"foot foot foot foot foot foot foot foot foot foot", 100, 700, 1},
        {"R2", 300, 770},
        {"L2", 100, 770},
        {"head head head head head head head head head head", 100, 840, 1},
        {"R1", 300, 800},
        {"L1", 100, 800}},
       {"head", "L1", "L2", "R1", "R2", "foot"}},
      // Drawn column by column. (Drawn otherwise, the band below the top
      // row may part the page into sections: see drawn_rows_test.)
      {"a short right column beside a long left one",
       {{"L1", 100, 800}, {"L2", 100, 770}, {"L3", 100, 740}, {"R1", 300, 800}},
       {"L1", "L2", "L3", "R1"}},
  };
  for (const orderCase& c : cases) {
    markPage page;
    for (const block& b : c.blocks) {
      for (int l = 0; l < b.lines; ++l) writeLine(page, b.text, b.x, b.y - 12 * l, 10);
    }
    std::vector<std::string> firstWords;
    for (const std::string& p : layOut(page)) firstWords.push_back(p.substr(0, p.find_first_of(" /")));
    EXPECT_EQ(firstWords, c.order) << c.name;
  }
}

// Frames, text boxes, slide shapes and imposed pages are drawn in z-order,
// not in reading order: the same geometry, its columns drawn in any order
// (each block's lines top down), reads in the geometry's order. (Blocks
// drawn in no order at all leave a grid of blocks this regular to the
// table search: the corpus has scrambled pages of real columns.)
TEST(TextPage, ReadingOrderWhateverOrderTheBlocksAreDrawnIn) {
  struct block {
    std::string name;
    int column;
    int lines;
  };
  struct orderCase {
    const char* name;
    std::vector<block> blocks;                     // in reading order
    std::vector<std::vector<std::string>> drawn;  // drawing orders of the blocks
  };
  // Columns 300 apart, lines of running text about 250 wide and 12 apart,
  // paragraphs 18 apart down a column, of unequal lengths so that their
  // rows do not line up across the columns.
  const std::vector<orderCase> cases = {
      {"two columns",
       {{"L1", 0, 3}, {"L2", 0, 2}, {"L3", 0, 3}, {"R1", 1, 2}, {"R2", 1, 3}, {"R3", 1, 2}},
       {{"L1", "L2", "L3", "R1", "R2", "R3"},
        {"R1", "R2", "R3", "L1", "L2", "L3"}}},
      {"three columns",
       {{"A1", 0, 3}, {"A2", 0, 2}, {"A3", 0, 2}, {"B1", 1, 2}, {"B2", 1, 3}, {"B3", 1, 2}, {"C1", 2, 2},
        {"C2", 2, 2}, {"C3", 2, 3}},
       {{"A1", "A2", "A3", "B1", "B2", "B3", "C1", "C2", "C3"},
        {"A1", "A2", "A3", "C1", "C2", "C3", "B1", "B2", "B3"},
        {"C1", "C2", "C3", "B1", "B2", "B3", "A1", "A2", "A3"}}},
      {"a short right column beside a long left one",
       {{"L1", 0, 2}, {"L2", 0, 2}, {"L3", 0, 2}, {"R1", 1, 2}},
       {{"L1", "L2", "L3", "R1"}, {"R1", "L3", "L1", "L2"}}},
      // Two copies of one page side by side (a letter before and after an
      // edit): their one-line paragraphs stand level across, most of their
      // text in the blocks between.
      {"two pages side by side, one-line paragraphs level",
       {{"L1", 0, 1}, {"L2", 0, 1}, {"L3", 0, 1}, {"L4", 0, 3}, {"L5", 0, 3}, {"L6", 0, 1},
        {"R1", 1, 1}, {"R2", 1, 1}, {"R3", 1, 1}, {"R4", 1, 3}, {"R5", 1, 3}, {"R6", 1, 1}},
       {{"L1", "L2", "L3", "L4", "L5", "L6", "R1", "R2", "R3", "R4", "R5", "R6"},
        {"R1", "R2", "R3", "R4", "R5", "R6", "L1", "L2", "L3", "L4", "L5", "L6"}}},
  };
  const std::vector<std::string> words{"alpha beta gamma delta epsilon zeta eta theta",
                                       "iota kappa lambda mu nu xi omicron pi rho",
                                       "sigma tau upsilon phi chi psi omega"};
  for (const orderCase& c : cases) {
    std::vector<std::string> expected;
    std::map<std::string, std::pair<double, double>> at;  // the first line's place
    std::map<int, double> columnY;
    for (const block& b : c.blocks) {
      std::string text;
      for (int l = 0; l < b.lines; ++l) text += (l ? "/" : "") + b.name + " " + words[static_cast<std::size_t>(l)];
      expected.push_back(text);
      double& y = columnY.try_emplace(b.column, 800).first->second;
      at[b.name] = {40 + 300 * b.column, y};
      y -= 12 * b.lines + 18;
    }
    for (const auto& drawing : c.drawn) {
      markPage page;
      std::string drawnAs;
      for (const std::string& name : drawing) {
        const block& b = *std::find_if(c.blocks.begin(), c.blocks.end(), [&](const block& k) { return k.name == name; });
        for (int l = 0; l < b.lines; ++l) {
          writeLine(page, b.name + " " + words[static_cast<std::size_t>(l)], at[name].first, at[name].second - 12 * l,
                    10);
        }
        drawnAs += name + " ";
      }
      EXPECT_EQ(layOut(page), expected) << c.name << ", drawn " << drawnAs;
    }
  }
}

// Two pages set side by side, each ruled line by line (a rule under every
// line), under headings drawn across them first, then each page drawn
// whole: every line is a paragraph of its own between the rules, level
// with the other page's line. The pages read one after the other.
TEST(TextPage, RuledPagesSideBySideReadPageByPage) {
  const std::vector<std::string> lines{"the river flows under old",        "stone bridges while quiet",
                                       "people walk along narrow paths",   "between gardens and houses",
                                       "near market squares where",        "children play games every",
                                       "afternoon in the summer",          "when the days are long"};
  markPage page;
  rulingList rules;
  writeLine(page, "Before", 40, 760, 10);
  writeLine(page, "After", 340, 760, 10);
  for (double x : {40.0, 340.0}) {
    for (std::size_t l = 0; l < lines.size(); ++l) {
      const double y = 730 - 14 * static_cast<double>(l);
      writeLine(page, lines[l], x, y, 10);
      rules.push_back(testing::H(y - 3, x - 2, x + 252));
    }
  }
  // The headings may come first or each before its page; the words of the
  // left page's lines all come before those of the right page.
  auto wordsOf = [](const std::vector<std::string>& texts) {
    std::vector<std::string> out;
    for (std::string t : texts) {
      std::replace(t.begin(), t.end(), '/', ' ');
      std::istringstream in(t);
      for (std::string w; in >> w;) {
        if (w != "Before" && w != "After") out.push_back(w);
      }
    }
    return out;
  };
  std::vector<std::string> expected = wordsOf(lines);
  const std::vector<std::string> onePage = expected;
  expected.insert(expected.end(), onePage.begin(), onePage.end());
  EXPECT_EQ(wordsOf(layOut(page, rules)), expected);
}

TEST(TextPage, ReadingOrderOfFewAndIdenticalParagraphs) {
  layoutArena arena;
  paraList none;
  none.sortReadingOrder();
  EXPECT_TRUE(none.empty());

  textPara* only = makePara(arena, 0, 0, 10, 10);
  only->eBBox = PdfRectangle{1, 2, 3, 4};
  paraList one{only};
  one.sortReadingOrder();
  EXPECT_EQ(one.front()->eBBox, (PdfRectangle{1, 2, 3, 4}));

  // Identical boxes: the pre-sort keeps them in list order and the search
  // lists the later first.
  textPara* a = makePara(arena, 0, 0, 10, 10);
  textPara* b = makePara(arena, 0, 0, 10, 10);
  textPara* c = makePara(arena, 0, 0, 10, 10);
  paraList same{a, b, c};
  same.sortReadingOrder();
  EXPECT_EQ(same, (paraList{c, b, a}));

  // Paragraphs without lines have boxes all the same.
  paraList bare{makePara(arena, 0, 0, 10, 10, -1), makePara(arena, 0, 20, 10, 30, -1)};
  bare.sortReadingOrder();
  EXPECT_EQ(bare.front()->Lly, 20);
  EXPECT_EQ(bare.back()->eBBox, bare.back()->bbox());
}

TEST(TextPage, TooManyParagraphsKeepTopToBottomOrder) {
  // One more than the search handles: no extended boxes, just the pre-sort.
  layoutArena arena;
  paraList paras;
  for (int i = 0; i < 4001; ++i) {
    const double x = (i % 50) * 20, y = (i / 50) * 12;
    paras.push_back(makePara(arena, x, y, x + 10, y + 10));
  }
  paras.sortReadingOrder();
  for (std::size_t i = 1; i < paras.size(); ++i) {
    ASSERT_LT(depthThenReadingDelta(*paras[i - 1], *paras[i]), 0) << i;
  }
  EXPECT_EQ(paras.front()->eBBox, PdfRectangle{});
}

}  // namespace
}  // namespace paglex::extractor
