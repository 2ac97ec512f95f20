// The gutter search on a page drawn straight across its columns where the
// geometry misses the gutter (gutterSearch::byDrawnAcross): a column too
// short, a gutter narrower than its justified lines' spaces, hanging indents
// leaving few lines flush.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>

#include "common/limits.h"
#include "paglex/extractor/layout/rows/list_numbers.h"
#include "paglex/extractor/layout/gutter_search.h"

namespace paglex::extractor::columnSearch {
namespace {

// The share of words of letters in the rows beside a gutter. Tables of
// figures, listings, prototypes and contents lines hold fewer (R-FAQ p.4,
// valgrind's manual p.106, fontname p.281, nettle p.49 read in false columns
// with 0.5, or counting every word with a letter).
constexpr double kMinLetteredShare = 0.8;

// A justified left column: at most this share of its rows share one spacing.
// Lines with natural spaces (cells, code, contents lines) ending alike share
// one in most rows (dvips p.13, scrguide-de p.273). A quarter fails
// wide_spaces_rows, bibliography_right_rows and across_short_right_12_8
// (some justified lines spread alike); a half reads luatex's manual p.141
// (two of four rows with one spacing) as columns
// (TableDrawnAcrossWithOneSpacingIsNoColumns).
constexpr double kMaxSameSpacingShare = 0.34;

// Are the lines left of the run justified: ending at its band, their word
// spaces differing from row to row?
bool leftColumnJustified(const pageRows& page, const gutterRun& r) {
  std::vector<double> spacings;  // each row's mean word space, left of the band
  for (std::size_t k = r.firstRow; k <= r.lastRow; ++k) {
    const pageRow& row = page.rows[k];
    std::size_t i = page.firstAtOrRightOf(row, r.x);
    if (i <= row.begin + 1) continue;
    double white = 0;
    std::size_t gaps = 0;
    for (std::size_t j = i - 1; j > row.begin; --j) {
      const double gap = page.gapBefore(j);
      if (gap > kMaxLineGap * row.fontsize) break;
      white += gap;
      ++gaps;
    }
    if (gaps >= 1) spacings.push_back(white / static_cast<double>(gaps));
  }
  if (spacings.size() < kMinDrawnGutterLines) return false;
  std::sort(spacings.begin(), spacings.end());
  // The most rows that share one spacing.
  std::size_t most = 0;
  for (std::size_t a = 0, b = 0; b < spacings.size(); ++b) {
    while (spacings[b] - spacings[a] > kSameSpacing * r.fontsize) ++a;
    most = std::max(most, b - a + 1);
  }
  return static_cast<double>(most) <= kMaxSameSpacingShare * static_cast<double>(spacings.size());
}

bool wordsOfLetters(const pageRows& page, const gutterRun& r) {
  // Latin letters, or two characters or more beyond ASCII (a single arrow is
  // none), with at most a punctuation mark before and after.
  auto hasLetter = [](const std::string& t) {
    std::size_t from = 0, to = t.size();
    if (from < to && std::strchr("(\"'", t[from]) != nullptr) ++from;
    while (to > from && std::strchr(".,;:!?)\"'-", t[to - 1]) != nullptr) --to;
    std::size_t chars = 0;
    bool latin = false;
    for (std::size_t i = from; i < to; ++i) {
      const auto b = static_cast<unsigned char>(t[i]);
      if ((b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z')) {
        latin = true;
      } else if (b < 0x80) {
        return false;
      }
      if ((b & 0xC0) != 0x80) ++chars;
    }
    return latin || chars >= 2;
  };
  const auto from = page.words.begin() + static_cast<std::ptrdiff_t>(page.rows[r.firstRow].begin);
  const auto to = page.words.begin() + static_cast<std::ptrdiff_t>(page.rows[r.lastRow].end);
  const auto lettered = std::count_if(from, to, [&](const textWord* w) { return hasLetter(w->text); });
  return static_cast<double>(lettered) >= kMinLetteredShare * static_cast<double>(to - from);
}

// Is the band wider than the narrowest word space right of it by more
// than kSameSpacing? One no wider is a space of that column (names in a
// table that all begin with the same word).
bool bandWiderThanRightSpaces(const pageRows& page, const gutterRun& r) {
  double band = kInfinity, space = kInfinity;
  for (std::size_t k = r.firstRow; k <= r.lastRow; ++k) {
    const pageRow& row = page.rows[k];
    const std::size_t i = page.firstAtOrRightOf(row, r.x);
    if (i == row.end) continue;
    if (i > row.begin) band = std::min(band, page.words[i]->Llx - page.reachBefore(row, i));
    for (std::size_t j = i + 1; j < row.end; ++j) {
      const double gap = page.gapBefore(j);
      if (gap > kMaxLineGap * row.fontsize) break;
      space = std::min(space, gap);
    }
  }
  // Right lines of one word each have no spaces to go by.
  return space == kInfinity || band > space + kSameSpacing * r.fontsize;
}

}  // namespace

std::size_t gutterSearch::rowsGoingOn(const gutterRun& r) const {
  const double tol = kFlushTolerance * r.fontsize;
  // A left line ending at the band's left edge, or a right line starting at its edge.
  auto oneColumn = [&](std::size_t k) {
    const pageRow& row = page_.rows[k];
    const std::size_t i = page_.firstAtOrRightOf(row, r.x - tol);
    const double reach = page_.reachBefore(row, i);
    if (i == row.end) return std::abs(reach - r.left) <= tol;
    return i == row.begin && page_.words[i]->Llx <= r.x + tol;
  };
  std::size_t n = 0;
  for (std::size_t k = r.lastRow + 1; k < page_.rows.size() && !farApart(k - 1, k, r.fontsize) && oneColumn(k); ++k) {
    ++n;
  }
  for (std::size_t k = r.firstRow; k > 0 && !farApart(k - 1, k, r.fontsize) && oneColumn(k - 1); --k) ++n;
  return n;
}

columnGutters gutterSearch::byDrawnAcross() {
  // Where the drawing jumps over white within a row.
  const std::vector<rowStart> all = startsAfterWhite(kMinDrawnGutterWidth, [&](const pageRow& r, std::size_t i) {
    return drawnAcross(r, i);
  });
  // The edges many rows land on; their rows ascending, once each.
  std::vector<edgeCluster> edges;
  std::vector<std::size_t> edgeRows;
  edgeRows.reserve(all.size());
  for (std::size_t i = 0; i < all.size();) {
    edgeCluster e{.x = all[i].x, .fontsize = all[i].fontsize, .firstStart = edgeRows.size()};
    std::size_t j = i;
    for (; j < all.size() && all[j].x <= e.x + kFlushTolerance * e.fontsize; ++j) edgeRows.push_back(all[j].row);
    const auto first = edgeRows.begin() + static_cast<std::ptrdiff_t>(e.firstStart);
    std::sort(first, edgeRows.end());
    edgeRows.erase(std::unique(first, edgeRows.end()), edgeRows.end());
    e.endStart = edgeRows.size();
    if (e.starts() >= kMinDrawnGutterLines) {
      edges.push_back(e);
    } else {
      edgeRows.resize(e.firstStart);
    }
    i = j;
  }
  auto rowsOf = [&](const edgeCluster& e) {
    return std::span<const std::size_t>(edgeRows.data() + e.firstStart, e.starts());
  };
  std::vector<gutterRun> runs;
  std::vector<std::size_t> rows;
  for (std::size_t a = 0; a < edges.size(); ++a) {
    const edgeCluster& edge = edges[a];
    const std::span<const std::size_t> flushRows = rowsOf(edge);
    // The rows landing on the edge, and those landing on its indent that
    // stay white before the edge. The indent: the edge within a hanging
    // indent's reach (kListNumberReach: references, a list's items; 1
    // fails across_hanging_18, an indent of 1.8) most rows land on (a
    // table's right-aligned numbers land on many).
    rows.assign(flushRows.begin(), flushRows.end());
    std::size_t indent = edges.size();
    for (std::size_t b = a + 1; b < edges.size() && edges[b].x <= edge.x + kListNumberReach * edge.fontsize; ++b) {
      if (indent == edges.size() || edges[b].starts() > edges[indent].starts()) indent = b;
    }
    if (indent < edges.size()) {
      for (std::size_t k : rowsOf(edges[indent])) {
        const pageRow& r = page_.rows[k];
        const std::size_t i = page_.firstAtOrRightOf(r, edge.x);
        if (page_.reachBefore(r, i) <= edge.x - minGap(r, i, edge.fontsize, kMinDrawnGutterWidth)) rows.push_back(k);
      }
      std::sort(rows.begin(), rows.end());
      rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    }
    // Runs of consecutive rows, each with enough rows flush at the edge.
    for (std::size_t s = 0; s < rows.size();) {
      std::size_t e = s + 1;
      while (e < rows.size() && rows[e] == rows[e - 1] + 1 && !farApart(rows[e - 1], rows[e], edge.fontsize)) ++e;
      const auto flush = std::upper_bound(flushRows.begin(), flushRows.end(), rows[e - 1]) -
                         std::lower_bound(flushRows.begin(), flushRows.end(), rows[s]);
      if (static_cast<std::size_t>(flush) >= kMinDrawnGutterLines) {
        runs.push_back(gutterRun{edge.x, edge.fontsize, rows[s], rows[e - 1]});
      }
      s = e;
    }
    if (runs.size() > common::limits::kMaxColumnGutters) {
      debug("more runs landed on than weighed: no gutter drawn across");
      return {};
    }
  }
  // Runs beside code, figures or ragged lines go before any measuring.
  std::erase_if(runs, [&](const gutterRun& r) { return !wordsOfLetters(page_, r) || !leftColumnJustified(page_, r); });
  // Each run's sides reach to the runs beside it through at least as many
  // rows: a few lines starting alike after wide spaces do not cut the lines
  // beside a gutter through the whole column, while a table's tab stops,
  // each through every row, still part its cells.
  std::stable_sort(runs.begin(), runs.end(), [](const gutterRun& a, const gutterRun& b) {
    return a.lastRow - a.firstRow > b.lastRow - b.firstRow;
  });
  columnGutters gutters;
  std::vector<gutterRun> measured;
  for (std::size_t from = 0; from < runs.size();) {
    const std::size_t span = runs[from].lastRow - runs[from].firstRow;
    std::size_t to = from;
    while (to < runs.size() && runs[to].lastRow - runs[to].firstRow == span) ++to;
    measured.assign(runs.begin(), runs.begin() + static_cast<std::ptrdiff_t>(to));
    measureSides(measured, kDrawingRules, true);
    for (std::size_t k = from; k < to; ++k) {
      gutterRun& r = measured[k];
      // Too few rows tell no columns from a table's, unless one column goes
      // on past the other. A band no wider than a right side's word space
      // parts nothing, but still bounds the runs beside it (a table's cells).
      const bool gutter = runningTextDrawnAcross(r) && r.lastRow - r.firstRow + 1 + rowsGoingOn(r) >= kMinGutterLines &&
                          bandWiderThanRightSpaces(page_, r);
      debugRun("drawn across", r, gutter ? "gutter" : "none");
      if (gutter) gutters.push_back(gutterOf(r, kDrawingRules));
    }
    from = to;
  }
  return gutters;
}

}  // namespace paglex::extractor::columnSearch
