// Blocks a paragraph wraps round: a figure's caption beside the short lines
// of a paragraph wrapped round the figure reads as a block of its own, and
// the paragraph whole, its hyphens joined; other blocks beside short lines
// (a proof's box, the rest of a line after a formula) read as before.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/limits.h"
#include "paglex/extractor/fixture_page_text.h"
#include "paglex/extractor/layout/rows/wrapped_blocks.h"
#include "paglex/extractor/layout/layout_arena.h"
#include "paglex/extractor/layout_builders.h"

namespace paglex::extractor {
namespace {

using testing::firstPageText;
using testing::drawWord;
using testing::kPage;
using testing::layOut;
using testing::markPage;
using testing::readFile;
using testing::writePhrase;

std::string fixture(const std::string& name) { return std::string(VOSTREL_FIXTURES) + "/pdf_wrapped/" + name; }

TEST(WrappedBlocks, AFigureWrappedIntoAParagraphReadsApart) {
  // Figure on the right or the left, framed or not, its caption drawn
  // before or after the paragraph, in the body's size or smaller, the page
  // in 10 or 9 points: the caption reads whole and the paragraph whole,
  // each line-end hyphen joining the line under it.
  for (const char* name : {"right_before", "right_after", "left_before", "right_no_frame", "right_small_caption",
                           "right_9pt"}) {
    EXPECT_EQ(firstPageText(fixture(std::string(name) + ".pdf")), readFile(fixture(std::string(name) + ".txt")))
        << name;
  }
}

TEST(WrappedBlocks, ATableWrappedBesideAParagraphReadsWholeAfterIt) {
  // pdfTeX's wraptable right of a paragraph's short lines, its caption
  // over a ruled tabular, in 10, 11 and 12 points, wider and narrower:
  // the paragraph reads whole and the caption and each row left to right,
  // not a row between two of the paragraph's lines, the table after a
  // paragraph that ends beside it; the heading and the line under both
  // close the white.
  // A picture wrapped into prose and a narrow column of prose beside a
  // wider one read whole as before.
  for (const char* name : {"wraptable_right_10pt", "wraptable_right_11pt_wide", "wraptable_right_12pt_narrow",
                           "lookalike_picture_in_prose", "lookalike_narrow_column_beside_wide"}) {
    const std::string base = std::string(VOSTREL_FIXTURES) + "/pdf_wrapped_tables/" + name;
    EXPECT_EQ(testing::lineRunFault(base + ".pdf", base + ".txt"), "") << name;
  }
}

// A phrase of the page to draw: its text at x on baseline y, in size fs.
struct phrase {
  std::string text;
  double x, y, fs = 10;
};

std::vector<std::string> layOutDrawn(const std::vector<phrase>& drawn) {
  markPage page;
  for (const phrase& p : drawn) writePhrase(page, p.text, p.x, p.y, p.fs);
  return layOut(page);
}

TEST(WrappedBlocks, OnlyABlockDrawnApartThatAParagraphWrapsRoundStandsApart) {
  // Glyphs are half a font size wide: the short lines end by 230, the
  // wide ones by about 430; the block beside the short lines starts at 260.
  const std::vector<std::string> above = {"the river flows under old stone bridges while people walk along the",
                                          "narrow paths between the gardens and the houses near the market."};
  const std::vector<std::string> shortLines = {"squares where the small", "children play games in",
                                               "the summer afternoon", "while old stone bridges",
                                               "stand high over the"};
  const std::vector<std::string> wide = {"quiet water and the people walk home along the narrow paths between",
                                         "gardens and houses."};
  auto lines = [](const std::vector<std::string>& texts, double y, double x = 100) {
    std::vector<phrase> out;
    for (std::size_t k = 0; k < texts.size(); ++k) out.push_back({texts[k], x, y - 12.0 * static_cast<double>(k)});
    return out;
  };
  auto join = [](std::vector<phrase> a, const std::vector<phrase>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  const std::string aboveText = "the river flows under old stone bridges while people walk along the/narrow paths "
                                "between the gardens and the houses near the market.";
  const std::string wrappedText = "squares where the small/children play games in/the summer afternoon/while old "
                                  "stone bridges/stand high over the/quiet water and the people walk home along the "
                                  "narrow paths between/gardens and houses.";
  struct wrapCase {
    const char* name;
    std::vector<phrase> drawn;
    std::vector<std::string> paras;
  };
  const std::vector<phrase> top = lines(above, 800);
  const std::vector<phrase> wrapped = join(lines(shortLines, 776), lines(wide, 716));
  const std::vector<wrapCase> cases = {
      // A caption's lines 1.4 of its font sizes apart are one block: a
      // block's line pitch of one font size parts them.
      {"a caption in 8 points on baselines 11.2 apart",
       join(join(top, {{"Figure 1: the old bridge", 260, 751, 8}, {"over the quiet river.", 260, 739.8, 8}}), wrapped),
       {aboveText, "Figure 1: the old bridge/over the quiet river.", wrappedText}},
      // The line above the caption's drawing ends in a hyphen: the
      // paragraph goes on under it and is not cut there.
      {"the line drawn before the caption ends in a hyphen",
       join(join({{"the river flows under old stone bridges while people walk along the", 100, 800},
                  {"narrow paths between the gardens and the houses near the mar-", 100, 788}},
                 {{"Figure 1: the old bridge", 260, 750.8}, {"over the quiet river.", 260, 738.8}}),
            join(lines({"ket squares where the", "children play games in", "the summer afternoon",
                        "while old stone bridges", "stand high over the"},
                       776),
                 lines(wide, 716))),
       {"Figure 1: the old bridge/over the quiet river.",
        "the river flows under old stone bridges while people walk along the/narrow paths between the gardens and "
        "the houses near the mar-/ket squares where the/children play games in/the summer afternoon/while old stone "
        "bridges/stand high over the/quiet water and the people walk home along the narrow paths between/gardens "
        "and houses."}},
      // A box drawn before the paragraph it ends, a font size after its
      // last line's end, with the line above and the next paragraph's
      // line below running across: a block beside one line is no figure.
      {"a proof's box beside the last line",
       join({{"QED", 200, 776}},
            lines({"the river flows under old stone bridges while people walk along the",
                   "narrow paths between the gardens and the houses near the market", "squares in summer.",
                   "children play games every afternoon while old stone bridges stand"},
                  800)),
       {"the river flows under old stone bridges while people walk along the/narrow paths between the gardens and "
        "the houses near the market/squares in summer. QED/children play games every afternoon while old stone "
        "bridges stand"}},
      // The page draws a formula between the parts of a line, set lower
      // and larger: the rest of the line, drawn after it, is no block apart
      // (the formula, in its own size, reads after the paragraph).
      {"the rest of a line after a formula drawn between its parts",
       join(lines({"the river flows under old stone bridges while people walk along the", "narrow paths.",
                   "then by defining ("},
                  800),
            {{"S", 187, 769, 12}, {"|b| to be the sup for all q, we", 197, 776}}),
       {"the river flows under old stone bridges while people walk along the/narrow paths./then by defining ( |b| "
        "to be the sup for all q, we",
        "S"}},
  };
  for (const wrapCase& c : cases) EXPECT_EQ(layOutDrawn(c.drawn), c.paras) << c.name;
}

TEST(WrappedBlocks, ManyBlocksBesideALongParagraphStayCheap) {
  // 2,000 lines of a paragraph on the left, then 2,000 one-line blocks on
  // the right, each level with a line: every block walks the paragraph's
  // lines, clear of it, up and down; the search stops at its budget.
  constexpr int kLines = 2000;
  layoutArena arena;
  std::vector<textWord*> drawn;
  auto word = [&](const char* text, double x, double y) { drawWord(arena, drawn, text, x, y); };
  for (int k = 0; k < kLines; ++k) word("left", 100, 900 - 0.4 * k);
  for (int k = 0; k < kLines; ++k) word("right", 300, 900 - 0.4 * k);
  wrappedBlocksWork work;
  markWrappedBlocks(drawn, findDrawnLines(drawn), &work);
  EXPECT_LE(work.steps, common::limits::kMaxWrapSearchStepsPerWord * drawn.size() + 2);
  for (const textWord* w : drawn) EXPECT_EQ(w->wrappedBlock, 0u);
}

TEST(WrappedBlocks, ManyBlocksBesideAParagraphThatEndsBesideThemStayCheap) {
  // A paragraph of four lines, the first above the blocks, then 2,000
  // short lines drawn under it, then 2,000 blocks of two lines on the
  // right level with its lines: every block walks the paragraph and on
  // through the short lines drawn after it; the search stops at its budget.
  constexpr int kLines = 2000;
  layoutArena arena;
  std::vector<textWord*> drawn;
  auto word = [&](const char* text, double x, double y) { drawWord(arena, drawn, text, x, y); };
  for (int k = 0; k < 4; ++k) word("left", 100, 900 - 12 * k);
  for (int k = 0; k < kLines; ++k) word("short", 100, 852 - 12 * k);
  for (int k = 0; k < kLines; ++k) {
    word("right", 300, 888);
    word("right", 300, 876);
  }
  wrappedBlocksWork work;
  markWrappedBlocks(drawn, findDrawnLines(drawn), &work);
  EXPECT_LE(work.steps, common::limits::kMaxWrapSearchStepsPerWord * drawn.size() + 2);
}

}  // namespace
}  // namespace paglex::extractor
