// Words drawn at an angle that is no right angle read whole and apart from
// the upright words beside them.
#include <gtest/gtest.h>

#include <string>

#include "paglex/extractor/fixture_page_text.h"

namespace paglex::extractor {
namespace {

using testing::firstPageText;
using testing::readFile;
using testing::wordsOf;

std::string fixture(const std::string& name) { return std::string(VOSTREL_FIXTURES) + "/pdf_slanted/" + name; }

TEST(SlantedWords, AChartsTurnedValuesReadWholeBesideAnUprightTable) {
  // Values set at 80 and 50 degrees over bars closer than a value is long:
  // laid out as upright glyphs, each value's glyphs stood level with its
  // neighbours' and were glued into runs of digits no value holds, and the
  // table beside them read column by column. The table reads row by row;
  // each value reads whole, in the order drawn, a two-word label with its
  // word space, where the values stand: over the ticks under them; the
  // axis title turned a quarter reads whole, last, as before.
  EXPECT_EQ(wordsOf(firstPageText(fixture("chart_labels.pdf"))), wordsOf(readFile(fixture("chart_labels.txt"))));
}

TEST(SlantedWords, GlyphsDrawnOverTurnedCopiesOfThemselvesReadAsUprightWords) {
  // Every glyph drawn twice, one copy turned (by 7 degrees, or by 2 or 3,
  // which rounds to upright) and one upright, in either order: the turned
  // copies drawn first made slanted words of their own and cut the upright
  // word ("C", "olophon").
  EXPECT_EQ(wordsOf(firstPageText(fixture("overprinted_words.pdf"))),
            wordsOf(readFile(fixture("overprinted_words.txt"))));
}

}  // namespace
}  // namespace paglex::extractor
