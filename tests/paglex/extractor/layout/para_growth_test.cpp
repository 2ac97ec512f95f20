// Paragraph growth: band scans that jump the bins they learnt no word of can
// join grow the same paragraphs as scans walking every bin, and grow a tall
// paragraph beside words that never join it in steps proportional to the
// page's words.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/limits.h"
#include "paglex/extractor/layout/column_gutters.h"
#include "paglex/extractor/layout/page_rows.h"
#include "paglex/extractor/layout/rows/drawn_breaks.h"
#include "paglex/extractor/layout/drawing/lead_ins.h"
#include "paglex/extractor/layout/drawing/page_drawing.h"
#include "paglex/extractor/layout/rows/row_links.h"
#include "paglex/extractor/layout/lines_from_bag.h"
#include "paglex/extractor/layout/para_bags.h"
#include "paglex/extractor/layout/word_bag.h"
#include "paglex/extractor/layout_builders.h"

namespace paglex::extractor {
namespace {

using testing::kPage;
using testing::makeWord;

// A page of words in the order given (their drawing order), taken through
// the phases before paragraph growth as the page road takes them: the
// drawing measured, lead-ins marked, column gutters found, and, where the
// drawing decides, rows and breaks linked.
struct drawnPage {
  layoutArena arena;
  std::vector<textWord*> words;
  pageDrawing drawing;
  columnGutters gutters;

  textWord* add(std::string_view text, double llx, double lly, double urx, double fs) {
    textWord* w = makeWord(arena, text, llx, lly, urx, lly + fs, fs);
    w->drawOrder = words.size();
    words.push_back(w);
    return w;
  }

  void measure() {
    drawing = measurePageDrawing(words, words.size());
    wordBag bag = buildWordBag(words, kPage.Ury, nullptr, nullptr);
    bag.drawing = &drawing;
    markLeadIns(drawing, bag);
    gutters = findColumnGutters(buildPageRows(bag, drawing), drawing);
    if (drawing.decides()) {
      linkDrawnRows(drawing.words, linkDrawnRuns(drawing.words, gutters.empty() ? nullptr : &gutters));
      markDrawnBreaks(drawing.words);
    }
  }
};

struct grown {
  std::vector<std::vector<const textWord*>> bags;  // each bag's words in bin order
  std::size_t steps = 0;
};

grown growParagraphs(const drawnPage& page, growthWalk walk) {
  wordBag bag = buildWordBag(page.words, kPage.Ury, nullptr, nullptr);
  bag.drawing = &page.drawing;
  bag.gutters = page.gutters.empty() ? nullptr : &page.gutters;
  grown out;
  for (const wordBag& para : splitIntoParaBags(bag, kPage.Ury, nullptr, nullptr, walk)) {
    std::vector<const textWord*>& words = out.bags.emplace_back();
    for (const auto& [k, bin] : para.depthBins) words.insert(words.end(), bin.begin(), bin.end());
  }
  out.steps = bag.scanSteps;
  return out;
}

std::size_t wordsIn(const grown& g) {
  std::size_t n = 0;
  for (const auto& b : g.bags) n += b.size();
  return n;
}

enum class order { topDown, shuffledLines, shuffledWords };

// A random page: columns of lines whose left edges, font sizes and word
// gaps vary line by line (gaps from a tenth of a font size, joined beside
// the bag, to more than one, continued only to the right or not at all),
// some lines led in by a much smaller word, some by a word just smaller.
void randomPage(drawnPage& page, std::mt19937& rng, order drawn) {
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  const double fonts[] = {10, 10, 10, 9.5, 12, 5};
  const double gaps[] = {0.1, 0.3, 0.5, 0.8, 0.95, 1.2};
  struct placed {
    std::string text;
    double llx, lly, urx, fs;
  };
  std::vector<std::vector<placed>> lines;
  const int columns = pick(1, 3);
  for (int c = 0; c < columns; ++c) {
    const double left = 40 + 300 * c + pick(-2, 2) * 10;
    double y = 950 - pick(0, 3) * 5;
    for (int n = pick(5, 60); n > 0 && y > 20; --n) {
      const double fs = fonts[pick(0, 5)];
      double x = left + pick(-3, 3) * 2 * (pick(0, 2) == 0 ? 1 : 0);
      std::vector<placed>& line = lines.emplace_back();
      if (pick(0, 3) == 0) {
        const double small = pick(0, 1) == 0 ? 3 : 0.85 * fs;
        const double at = x - pick(1, 8) - small;
        line.push_back({pick(0, 1) == 0 ? "17" : "x", at, y, at + small, small});
      }
      for (int k = pick(1, 6); k > 0; --k) {
        const double width = pick(1, 8) * 0.6 * fs;
        line.push_back({"word", x, y, x + width, fs});
        x += width + gaps[pick(0, 5)] * fs;
      }
      y -= fs * 1.2 + pick(-1, 3);
    }
  }
  if (drawn == order::shuffledLines) std::shuffle(lines.begin(), lines.end(), rng);
  std::vector<placed> all;
  for (const auto& line : lines) all.insert(all.end(), line.begin(), line.end());
  if (drawn == order::shuffledWords) std::shuffle(all.begin(), all.end(), rng);
  for (const placed& p : all) page.add(p.text, p.llx, p.lly, p.urx, p.fs);
  page.measure();
}

// The jumps are a pure saving: every scan takes the same words as a scan
// walking every bin of its band, also when a word joining in the middle of
// a scan widens the paragraph over bins an earlier scan found quiet (table
// rows continued to the right, the words of a column of cells beside it).
TEST(ParaGrowth, JumpingQuietBinsGrowsTheSameParagraphsAsWalkingEveryBin) {
  std::mt19937 rng(7);
  for (int round = 0; round < 150; ++round) {
    const order drawn = static_cast<order>(round % 3);
    drawnPage page;
    randomPage(page, rng, drawn);
    const grown every = growParagraphs(page, growthWalk::everyBin);
    const grown jumping = growParagraphs(page, growthWalk::jumpingQuietBins);
    ASSERT_EQ(wordsIn(every), page.words.size()) << round;
    ASSERT_EQ(jumping.bags, every.bags) << "round " << round << " drawn " << static_cast<int>(drawn) << ", "
                                        << page.words.size() << " words";
    EXPECT_LE(jumping.steps, every.steps) << round;
  }
}

// A tall column of `lines` lines of four words in 10 units, 12 apart, each
// after a word in 3 units standing 2 left of it: outside the sideways
// scan's font sizes, so unless the drawing reads it as the line's lead-in
// (drawn just before the line, on a page drawn line by line) it stays in
// the page bag beside the paragraph the lines grow into. With `wordGap` 3
// a line's words join sideways; with 6 they are continued only to the
// right, so the column grows first and every other word of a line stands
// beside it. Each line starts `shift` left of the one above it.
void tallColumn(drawnPage& page, int lines, order drawn, double wordGap, double shift) {
  struct placed {
    const char* text;
    double llx, lly, urx, fs;
  };
  std::vector<std::vector<placed>> rows;
  for (int i = 0; i < lines; ++i) {
    const double y = 900 - 12.0 * i, x = 100 - shift * i;
    std::vector<placed>& row = rows.emplace_back();
    row.push_back({"7", x - 5, y, x - 2, 3});
    for (int k = 0; k < 4; ++k) row.push_back({"word", x + (20 + wordGap) * k, y, x + (20 + wordGap) * k + 20, 10});
  }
  std::mt19937 rng(1);
  if (drawn == order::shuffledLines) std::shuffle(rows.begin(), rows.end(), rng);
  std::vector<placed> all;
  for (const auto& row : rows) all.insert(all.end(), row.begin(), row.end());
  if (drawn == order::shuffledWords) std::shuffle(all.begin(), all.end(), rng);
  for (const placed& p : all) page.add(p.text, p.llx, p.lly, p.urx, p.fs);
  page.measure();
}

struct tallCase {
  const char* name;
  order drawn;
  double wordGap;
  double shift;
};

const tallCase kTallCases[] = {
    {"drawn top down, words joined sideways", order::topDown, 3, 0},
    {"drawn top down, words continued", order::topDown, 6, 0},
    {"lines drawn in no order", order::shuffledLines, 3, 0},
    {"words drawn in no order, joined sideways", order::shuffledWords, 3, 0},
    {"words drawn in no order, continued", order::shuffledWords, 6, 0},
};

// Each pass of a paragraph's growth scans the page's bins over its whole
// height: walking every bin, a column of n lines beside words that never
// join it costs steps growing with n squared. Jumping the bins learnt
// quiet, it costs a few steps a word however the page drew it, at 1,000
// lines as at 10,000, and never more than walking every bin.
TEST(ParaGrowth, ATallColumnBesideWordsThatNeverJoinItGrowsInStepsProportionalToItsWords) {
  constexpr std::size_t kStepsPerWord = 16;
  for (const tallCase& c : kTallCases) {
    drawnPage small;
    tallColumn(small, 1000, c.drawn, c.wordGap, c.shift);
    const grown every = growParagraphs(small, growthWalk::everyBin);
    const grown jumping = growParagraphs(small, growthWalk::jumpingQuietBins);
    EXPECT_EQ(jumping.bags, every.bags) << c.name;
    EXPECT_LE(jumping.steps, kStepsPerWord * small.words.size()) << c.name;
    EXPECT_LT(jumping.steps, every.steps) << c.name;

    drawnPage tall;
    tallColumn(tall, 10000, c.drawn, c.wordGap, c.shift);
    const grown big = growParagraphs(tall, growthWalk::jumpingQuietBins);
    EXPECT_EQ(wordsIn(big), tall.words.size()) << c.name;
    EXPECT_LE(big.steps, kStepsPerWord * tall.words.size()) << c.name;
  }
}

// A column whose left edge moves on every line changes what each scan
// learnt, so the scans walk its height again and again; they stop at the
// page's budget of steps (a paragraph's last pass may run past it by one
// pass over the page), every word still in some paragraph.
TEST(ParaGrowth, AColumnWhoseEdgeMovesOnEveryLineStopsAtTheBudget) {
  for (const order drawn : {order::topDown, order::shuffledWords}) {
    drawnPage page;
    tallColumn(page, 5000, drawn, 3, 0.01);
    const grown g = growParagraphs(page, growthWalk::jumpingQuietBins);
    EXPECT_EQ(wordsIn(g), page.words.size()) << static_cast<int>(drawn);
    EXPECT_GT(g.steps, common::limits::kMaxScanStepsPerWord * page.words.size()) << static_cast<int>(drawn);
    EXPECT_LE(g.steps, (common::limits::kMaxScanStepsPerWord + 16) * page.words.size()) << static_cast<int>(drawn);
  }
}


// A listing numbered on the right draws each line's number, small, just
// before the line's code, standing right of the line's end however short
// the line. Each number joins the bag of its line, at 1,000 lines as at
// 10,000, in a few steps a word: the numbers take part in no growth.
TEST(ParaGrowth, NumbersStandingRightOfTheirLinesJoinTheirLinesInStepsProportionalToTheWords) {
  constexpr std::size_t kStepsPerWord = 16;
  for (int lines : {1000, 10000}) {
    drawnPage page;
    std::vector<std::pair<const textWord*, const textWord*>> numbered;  // a number, its line's last word
    for (int n = 0; n < lines; ++n) {
      const double y = 100000 - 10.5 * n;
      const textWord* number = page.add(std::to_string(n + 1), 500, y, 505, 5);
      textWord* last = nullptr;
      double x = 40 + 10 * (n % 4);
      for (int k = 0; k < 4 + n % 6; ++k, x += 30) last = page.add("code", x, y, x + 25, 9);
      numbered.emplace_back(number, last);
    }
    page.measure();
    ASSERT_TRUE(page.drawing.decides()) << lines;
    ASSERT_EQ(numbered.front().first->leadsInto, numbered.front().second) << lines;
    const grown g = growParagraphs(page, growthWalk::jumpingQuietBins);
    ASSERT_EQ(wordsIn(g), page.words.size()) << lines;
    EXPECT_LE(g.steps, kStepsPerWord * page.words.size()) << lines;
    std::unordered_map<const textWord*, std::size_t> bagOf;
    for (std::size_t i = 0; i < g.bags.size(); ++i) {
      for (const textWord* w : g.bags[i]) bagOf[w] = i;
    }
    for (const auto& [number, last] : numbered) {
      ASSERT_EQ(bagOf.at(number), bagOf.at(last)) << lines << " lines, number " << number->text;
    }
  }
}
// A row region whose rows growth takes as decided (labels beside their
// values, 130 points of white between, drawn column by column): its words grow into one paragraph
// of one line a row, read left to right, which merges with no other bag;
// the paragraph under it grows as ever. Without the region, labels and
// values grow into two paragraphs side by side.
TEST(ParaGrowth, ARegionReadAcrossItsRowsGrowsIntoOneParagraphOneLineARow) {
  const char* const rows[][2] = {{"Name:", "John Smith"}, {"Town:", "Market Harborough"}, {"Born:", "1 May 1970"}};
  for (const bool region : {true, false}) {
    drawnPage page;
    std::vector<textWord*> regionWords;
    // Drawn column by column: no row the page draws across joins them.
    for (std::size_t r = 0; r < 3; ++r) regionWords.push_back(page.add(rows[r][0], 40, 800 - 12 * static_cast<double>(r), 70, 10));
    for (std::size_t r = 0; r < 3; ++r) {
      const double y = 800 - 12 * static_cast<double>(r);
      double x = 200;
      std::istringstream value(rows[r][1]);
      for (std::string w; value >> w; x += 5 * static_cast<double>(w.size()) + 3) {
        regionWords.push_back(page.add(w, x, y, x + 5 * static_cast<double>(w.size()), 10));
      }
    }
    // An ordinal's small letters raised over its figure (7 points, 4.5
    // over the baseline) stay on the figure's row.
    if (region) regionWords.push_back(page.add("er", 206, 780.5, 213, 7));
    page.add("under", 40, 740, 65, 10);
    page.add("it", 68, 740, 78, 10);
    page.measure();
    wordBag bag = buildWordBag(page.words, kPage.Ury, nullptr, nullptr);
    bag.drawing = &page.drawing;
    std::vector<std::vector<textWord*>> across;
    if (region) across.push_back(regionWords);
    std::vector<std::string> paras;
    for (wordBag& b : mergeWordBags(splitIntoParaBags(bag, kPage.Ury, nullptr, nullptr, growthWalk::jumpingQuietBins, across))) {
      const textPara* p = arrangeText(page.arena, b);
      std::string text;
      for (const textLine* l : p->lines) {
        if (!text.empty()) text += "/";
        for (const textWord* w : l->words) text += (text.empty() || text.back() == '/' ? "" : " ") + w->text;
      }
      paras.push_back(text);
    }
    std::sort(paras.begin(), paras.end());
    const std::vector<std::string> want =
        region ? std::vector<std::string>{"Name: John Smith/Town: Market Harborough/Born: 1 er May 1970", "under it"}
               : std::vector<std::string>{"John Smith/Market Harborough/1 May 1970", "Name:/Town:/Born:", "under it"};
    EXPECT_EQ(paras, want) << region;
  }
}

}  // namespace
}  // namespace paglex::extractor
