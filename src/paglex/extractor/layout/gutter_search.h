// The column gutter search, shared by its three ways of deciding: over the
// page's rows (`page_rows`), the places where many rows start flush after a
// gap (the candidates), the walks along them, and what each side of a run
// holds and how the page drew it. gutters_by_geometry.cpp decides on
// geometry alone, gutters_by_drawing.cpp by the drawing,
// gutters_drawn_across.cpp on a page drawn straight across its columns;
// gutter_search.cpp runs the ones the page calls for. Only the gutter files
// include this.
#pragma once

#include <cmath>
#include <cstddef>
#include <limits>
#include <string>
#include <vector>

#include "common/debug.h"
#include "paglex/extractor/layout/column_gutters.h"
#include "paglex/extractor/layout/drawing/page_drawing.h"
#include "paglex/extractor/layout/gutter_run.h"
#include "paglex/extractor/layout/label_column.h"
#include "paglex/extractor/layout/layout_notes.h"
#include "paglex/extractor/layout/page_rows.h"
#include "paglex/extractor/layout/text_line.h"

namespace paglex::extractor::columnSearch {

// A gutter is at least this many font sizes (of the text beside it) wide.
// Pinned: 0.25 fails ColumnGutters.SearchFollowsTheDrawing and SearchOnSyntheticWords,
// 1 ColumnGutters.ProseColumnsDrawnAcrossWhoseGutterTheGeometryMisses.
inline constexpr double kMinGutterWidth = 0.5;
// Rows further apart than this many font sizes (a figure, a break between
// two blocks) end a gutter. Pinned: 2.5 fails ColumnGutters.TheDrawingOrderDecides,
// 10 ColumnGutters.OverfullLinesBelowTheRightColumn.
inline constexpr double kMaxRowGap = 5;
// With the drawing's agreement a gutter may be as narrow as this many font
// sizes (a little more than a space: the drawing tells the two apart).
// Pinned: 0.15 fails ColumnGutters.SearchFollowsTheDrawing, 0.6 TheDrawingOrderDecides.
inline constexpr double kMinDrawnGutterWidth = 0.3;
// Two word spaces this many font sizes apart or closer are one spacing:
// lines set with their natural spaces (code, a table's cells) share one,
// the lines of a justified column seldom do. Pinned: 0.05 takes the
// justified columns of bibliography_right_rows, short_right_rows,
// across_short_right_14_6 and across_three_wide for lines of one spacing;
// as the play of a gutter drawn across over the right side's narrowest
// space (bandWiderThanRightSpaces), 0.03 takes the band of
// across_narrow_3.2 (0.02 wider than its columns' natural spaces) for one
// of them, and 0 parts the names of glyph_names_10 (pdfTeX's rounding
// leaves the band a hair wider than some of the names' spaces).
inline constexpr double kSameSpacing = 0.01;

// How the search finds its candidates: the least white before a flush
// start, the flush lines a run needs, and whether the drawing decides.
struct searchRules {
  double minGutterWidth = kMinGutterWidth;
  std::size_t minLines = kMinGutterLines;
  bool byDrawing = false;
};
inline constexpr searchRules kGeometryRules{kMinGutterWidth, kMinGutterLines, false};
inline constexpr searchRules kDrawingRules{kMinDrawnGutterWidth, kMinDrawnGutterLines, true};
// A block of a gutter cut where its drawing starts blocks one under
// another needs one flush line: the gutter stood through all of them.
// Pinned: two fails japanese_pairs of
// ColumnGutters.ShortBlocksSideBySideReadPairByPair (a pair of two-line
// paragraphs, the right one's first line indented).
inline constexpr searchRules kBlockPartRules{kMinDrawnGutterWidth, 1, true};

// Where enough rows start flush after a gap.
struct edgeCluster {
  double x = 0;         // the leftmost start: the right side of a gutter
  double fontsize = 0;  // the font size of that start's word
  std::size_t firstRow = 0, lastRow = 0;
  std::size_t firstStart = 0, endStart = 0;  // its starts' rows in `startRows_`, ascending
};

class gutterSearch {
 public:
  // The search reads the page's rows; `page` must outlive it.
  explicit gutterSearch(const pageRows& page) : page_(page) {}

  // Refines `drawing`'s verdict when the page was drawn sorted by font or
  // straight across its columns.
  columnGutters run(pageDrawing& drawing);

 private:
  struct geometryResult {
    columnGutters gutters;
    bool drawnAcross = false;  // a gutter of running text drawn row after row
    // Gutters between blocks side by side (blocksSideBySide), which stand
    // whatever the drawing.
    columnGutters besideBlocks;
  };

  // The search on geometry alone, with at most a few candidates. With
  // `measureDrawing`, it also tells whether the page draws straight across
  // a gutter of running text.
  geometryResult byGeometry(bool measureDrawing);

  // The search where the drawing decides: candidates after a narrower gap,
  // starts and white rows that the page does not draw across, and a run
  // stands when the page draws its two sides one after the other.
  columnGutters byDrawing();

  // The search on a page drawn straight across its columns, where the
  // geometry alone finds no gutter: runs of rows that the drawing crosses
  // over a white band onto one edge (or its indent), with running text on
  // both sides (gutters_drawn_across.cpp).
  columnGutters byDrawnAcross();

  // The rows next to the run, above and below it, that hold one of its
  // columns only and keep to its edge: the column goes on beside nothing.
  std::size_t rowsGoingOn(const gutterRun& r) const;

  // Are the lines left of the run justified: spread to end at its band,
  // their word spaces differing from row to row?
  bool leftColumnJustified(const gutterRun& r) const;

  // Do the run's rows hold running text, words of letters rather than
  // figures, symbols and leader dots?
  bool wordsOfLetters(const gutterRun& r) const;

  // Is the white band wider than the narrowest word space of the lines
  // right of it, by more than one spacing's play (kSameSpacing)? A band
  // no wider is one of that column's spaces: the next word of one phrase
  // that starts at one place in row after row (names in a table that all
  // begin with the same word).
  bool bandWiderThanRightSpaces(const gutterRun& r) const;

  // Where the drawing jumps over white within a row: the word drawn right
  // after the one before it on its line, at least kMinDrawnGutterWidth
  // font sizes right of everything before it; by place, then row.
  struct landing {
    double x, fontsize;
    std::size_t row;
  };
  std::vector<landing> landings() const;

  // The run's rows as each side holds them, for blocksSideBySide.
  std::vector<runRow> rowsBySide(const gutterRun& r) const;

  // Does the run stand right of a list's numbers only ("1.", "2)"), one a
  // line, with its items right of it? Numbers drawn before all the items
  // land on the items' edge, as a column would; they read with their items.
  bool besideListNumbers(const gutterRun& r) const;

  // Is the run the white between a block's labels and their values (a
  // form, a price list, code with its comments): every row of the run, and
  // of the rows next to it that go on so, holds a label left of the run
  // and its value right of it, marked as such (`labelsOfValues`)? The page reads such a block row by row, however it
  // drew it. The walk covers the run's rows and at most kMaxLabelRows more.
  bool labelsBesideValues(const gutterRun& r) const;

  // The label that starts row k, leader dots aside, and the value right of
  // `split`, when the row holds words on both sides of it and none across
  // it, and the page draws none of the row's cells up to `split` across
  // from the one before.
  bool labelBefore(std::size_t k, double split, labelLine& label, valueLine& value) const;

  // Cuts each run judged a gutter (`gutters`, one a run) whose drawing
  // starts new blocks of two columns one under another (blockStarts) into
  // a run a block, each from its first flush row to its last (or on down
  // the rows that fit, above the next block) and kept as keepRun keeps a
  // walk's; every run is then bare, to be measured again. Does
  // nothing and returns false where no such run starts one.
  bool cutAtBlockStarts(std::vector<gutterRun>& runs, const std::vector<bool>& gutters) const;

  // A column whose lines start at several indents (a list, hanging
  // indents) has a run along each indent, over the rows where its lines
  // start there. Runs whose white bands overlap, over rows close together,
  // are one gutter: the band they share runs white through all their rows.
  columnGutters mergeOverlapping(std::vector<gutterRun*>& kept) const;

  columnGutter gutterOf(const gutterRun& r, const searchRules& rules) const {
    return columnGutter{r.left, r.x, r.bottom, r.top, r.fontsize, overfullBelow(r, rules), r.startsBlock};
  }

  // Were the words at a and b drawn one right after the other?
  bool drawnTogether(std::size_t a, std::size_t b) const {
    return page_.drawnPlace[a] + 1 == page_.drawnPlace[b] || page_.drawnPlace[b] + 1 == page_.drawnPlace[a];
  }

  // Does the page draw row r across the place before its word i: the word
  // just left of it, or the one reaching furthest right, drawn right next
  // to it?
  bool drawnAcross(const pageRow& r, std::size_t i) const {
    if (i <= r.begin || i >= r.end) return false;
    return drawnTogether(i - 1, i) || drawnTogether(page_.reachingWord[i - 1], i);
  }

  // Does the word at i start a line as drawn: is the word drawn before it
  // on a row above (the line before), or the word drawn after it on its row
  // or below? Glyphs of a slanted line, each a word of its own, are drawn
  // up the rows.
  bool startsDrawnLine(std::size_t i) const {
    const std::size_t r = page_.drawnPlace[i];
    return (r > 0 && page_.rowOf[page_.drawn[r - 1]] < page_.rowOf[i]) || r + 1 >= page_.drawn.size() ||
           page_.rowOf[page_.drawn[r + 1]] >= page_.rowOf[i];
  }

  // The most words the page draws, at one place flush, right after a word
  // of the same or a neighbouring row with a white band between (at least
  // a gutter's width to the right of its end): each row of a page drawn
  // straight across two columns has one, at the right column's edge.
  // Also, in the same pass, the rows where the page jumps over narrower
  // white (kMinDrawnGutterWidth) from a line ending where a jump of one of
  // the two rows above ended onto a word starting where that one landed,
  // the word space before the line's end differing from that row's: a
  // justified column drawn across to the next one (code set in one spacing
  // lands alike too, but with the same spaces). Fewer than
  // kMinDrawnGutterLines - 1 such rows leave no run for byDrawnAcross, which
  // is not tried then.
  struct whiteJumps {
    std::size_t mostAtOnePlace = 0;
    std::size_t rowsLandingAlike = 0;
  };
  whiteJumps jumpsAcrossWhite() const;

  // The white a row needs before its word i (or its end) to part there: a
  // share of the smaller font of the words either side, and at least of
  // the body font given. A title in a large font needs a wider gap.
  double minGap(const pageRow& r, std::size_t i, double bodyFontsize, double width) const {
    if (i == r.begin) return 0;
    double fs = page_.words[page_.reachingWord[i - 1]]->fontsize;
    if (i < r.end) fs = std::min(fs, page_.words[i]->fontsize);
    return width * std::max(fs, bodyFontsize);
  }

  // The places where at least `minLines` rows start a phrase, within the
  // flush tolerance of the leftmost of them. By the drawing, a word the
  // page draws right next to the word before it starts nothing.
  std::vector<edgeCluster> findClusters(const searchRules& rules);

  // A row along an edge: white there, or overshot a little (it fits); its
  // first word right of the edge flush with it; any word left of it. By the
  // drawing, a row drawn across the edge is neither white nor flush, and
  // a flush word must start a line as drawn.
  struct rowAlong {
    bool fits = false, white = false, flush = false, leftText = false;
  };
  rowAlong along(const edgeCluster& c, const searchRules& rules, std::size_t k) const {
    const pageRow& r = page_.rows[k];
    const std::size_t i = page_.firstAtOrRightOf(r, c.x);
    const double reach = page_.reachBefore(r, i);
    rowAlong row;
    row.leftText = i > r.begin;
    if (rules.byDrawing && drawnAcross(r, i)) return row;
    row.white = reach <= c.x - minGap(r, i, c.fontsize, rules.minGutterWidth);
    row.flush = i < r.end && page_.words[i]->Llx <= c.x + kFlushTolerance * c.fontsize &&
                !(rules.byDrawing && !startsDrawnLine(i));
    row.fits = row.white || reach <= c.x + kMaxOvershoot * c.fontsize;
    return row;
  }

  bool farApart(std::size_t above, std::size_t below, double fontsize) const {
    return page_.rows[above].bottom - page_.rows[below].top > kMaxRowGap * fontsize;
  }

  // The runs of consecutive rows, between the cluster's first and last
  // rows, that are white just left of its edge, or overshoot it a little;
  // each trimmed to its first and last flush rows and kept when it has
  // enough of them and few overshot rows.
  void whiteRuns(const edgeCluster& c, std::vector<gutterRun>& runs) const;

  // The runs along a cluster's edge where the drawing decides: a walk down
  // from each start not yet walked, through rows that fit, at most
  // kMaxRowsPastFlush rows past a flush one. Every row is walked once per cluster, and only near
  // its starts. A run with too few lines left of its edge (a margin) is
  // left out before its sides are measured.
  void drawnRuns(const edgeCluster& c, std::vector<gutterRun>& runs) const;

  void keepRun(const edgeCluster& c, const searchRules& rules, std::size_t first, std::size_t last, std::size_t flush,
               std::size_t overshot, std::vector<gutterRun>& runs) const;
  // The text on each side of every run, each side bounded by the nearest
  // other run that covers the same row; with `measureDrawing`, also how
  // the page draws the two sides.
  void measureSides(std::vector<gutterRun>& runs, const searchRules& rules, bool measureDrawing) const;

  // Below the run, where the right column has ended, how far past the edge
  // the left column's overfull lines run: rows that are one phrase from
  // left of the gutter to at most kMaxOverfullBelow font sizes past its
  // edge, between rows of the left column (ending before the gutter, or
  // overshooting it a little). The walk stops at the first row that is
  // neither, or at a break.
  double overfullBelow(const gutterRun& run, const searchRules& rules) const;

  // Every row's words get the extent of their phrase: the words a line
  // would join, parted where a gutter's right column starts beside the row.
  void markPhrases(const columnGutters& gutters) const;

  static void debug(const std::string& what) {
    layoutNote("column gutters: " + what);
  }

  void debugRun(const char* by, const gutterRun& r, const char* verdict) const;

  const pageRows& page_;
  std::vector<std::size_t> startRows_;      // the rows of each cluster's starts
};

}  // namespace paglex::extractor::columnSearch
