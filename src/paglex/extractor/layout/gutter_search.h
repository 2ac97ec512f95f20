// The column gutter search over the page's rows (`page_rows`), shared by
// its three ways of deciding: gutters_by_geometry.cpp (geometry alone),
// gutters_by_drawing.cpp (the drawing decides) and gutters_drawn_across.cpp
// (a page drawn straight across its columns); gutter_search.cpp runs the
// ones the page calls for. Only the gutter files include this.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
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
// blocks) end a gutter. Pinned: 2.5 fails ColumnGutters.TheDrawingOrderDecides,
// 10 ColumnGutters.OverfullLinesBelowTheRightColumn.
inline constexpr double kMaxRowGap = 5;
// A white band across the page between two rows ends a gutter where it is
// at least kMinBandWhite font sizes high and kBandOverLineWhite times the
// white between the rows on either side of it: blocks above it end, blocks
// below start, and each band of blocks reads on its own. Where the blocks
// right of the gutter start at another place under the band than over it
// (a new row of blocks laid out anew: an invoice's sender and facts over
// its addresses), room for a line is height enough. Pinned (fixtures in
// tests/fixtures/pdf_bands, BandOrder.*): kMinBandWhite at 3 no longer
// parts chrome_front_bands, tex_invoice_bands and wk_invoice_bands; on real
// pages, at 1.75 the pairs of a parallel text (paracol.pdf p.14, 17.9 in 10
// points) part, 1.000 -> 0.816 against mutool, and at 1 nine pages or more fall
// (skrapport.pdf p.16, asmejour's wide equation examples p.1 among them).
// With kMinBandWhite where the blocks move too, chrome_grid_invoice_bands
// (18.7 in 9.5 points) and moved_blocks_ruled (16.4 in 10) no longer part.
// kBandOverLineWhite at 2 parts double_spaced_break_level, at 9 no longer
// parts chrome_front_bands and wk_invoice_bands. The reading order takes
// kMinBandWhite for the least white that parts a page whose drawing cannot
// tell (`whiteBands`): below 1.9 a list's rows 19 apart in 10 points part,
// above 2 rows 20 apart no longer do
// (DrawnRows.WhereTheDrawingCannotTellATallWhitePartsThePage).
inline constexpr double kMinBandWhite = 2;
inline constexpr double kBandOverLineWhite = 3;
// The rows each band of blocks holds beside its gutter for a band to part
// them. Pinned: 2 parts blocks of two lines level on both sides
// (DrawnRows.BlocksFollowTheDrawingAcrossBandsThatPartThePage and
// TheSameGeometryDrawnOtherwiseReadsAsThePageShows; 3 moves no test), 6 no
// longer parts bands_drawn_down and bands_right_first (BandOrder.*).
inline constexpr std::size_t kMinBandRows = 4;
// The first rows under a band that must each hold words on both sides of
// the gutter for the band to part the page. Pinned: 1 parts headings_level
// (BandOrder.AWhiteThatOnlyHappensLevelInBothColumnsPartsNoBand) and, on real
// pages, exercisepoints p.2 (a section heading in one column level with an
// exercise's in the other, 0.983 -> 0.884 against mutool) and revtex4-1's
// apssamp p.1 (a footnote's mark level with a heading, 0.998 -> 0.950); 3
// to 5 move no test, 6 no longer parts bands_right_first and
// bands_drawn_down, whose shorter lower block is five rows
// (BandOrder.EachBandOfBlocksReadsWholeBeforeTheNext).
inline constexpr std::size_t kBandStartRows = 2;
// With the drawing's agreement a gutter may be this narrow, a little more
// than a space. Pinned: 0.15 fails ColumnGutters.SearchFollowsTheDrawing,
// 0.6 TheDrawingOrderDecides.
inline constexpr double kMinDrawnGutterWidth = 0.3;
// Word spaces this many font sizes apart or closer are one spacing: lines
// set with natural spaces (code, cells) share one, justified lines seldom
// do. Pinned: 0.05 takes the justified columns of bibliography_right_rows,
// short_right_rows, across_short_right_14_6 and across_three_wide for one
// spacing; as the play in bandWiderThanRightSpaces, 0.03 takes the band of
// across_narrow_3.2 for a space, and 0 parts the names of glyph_names_10
// (pdfTeX's rounding leaves the band a hair wider than some spaces).
inline constexpr double kSameSpacing = 0.01;

// The least white before a flush start, the flush lines a run needs, and
// whether the drawing decides.
struct searchRules {
  double minGutterWidth = kMinGutterWidth;
  std::size_t minLines = kMinGutterLines;
  bool byDrawing = false;
};
inline constexpr searchRules kGeometryRules{kMinGutterWidth, kMinGutterLines, false};
inline constexpr searchRules kDrawingRules{kMinDrawnGutterWidth, kMinDrawnGutterLines, true};
// A block of a gutter cut at its block starts needs one flush line: the
// gutter stood through all of them. Pinned: two fails japanese_pairs of
// ColumnGutters.ShortBlocksSideBySideReadPairByPair.
inline constexpr searchRules kBlockPartRules{kMinDrawnGutterWidth, 1, true};

// Where enough rows start flush after a gap.
struct edgeCluster {
  double x = 0;         // the leftmost start: the right side of a gutter
  double fontsize = 0;  // the middle font size of its starts' words
  std::size_t firstStart = 0, endStart = 0;  // its starts' rows in `startRows_`, ascending
  // The rightmost start. The starts gather within a tenth of the leftmost
  // one's size, so a larger word just left of an edge takes in the edge's
  // starts: a row starting up to here is flush too (contents_columns_near).
  double lastX = 0;

  std::size_t starts() const { return endStart - firstStart; }
};

class gutterSearch {
 public:
  // `page` must outlive the search.
  explicit gutterSearch(const pageRows& page) : page_(page) {}

  // Refines `drawing`'s verdict (sorted by font, drawn straight across).
  columnGutters run(pageDrawing& drawing);

 private:
  struct geometryResult {
    columnGutters gutters;
    bool drawnAcross = false;  // a gutter of running text drawn row after row
    columnGutters besideBlocks;  // between blocks side by side: they stand however drawn
  };

  // With at most a few candidates; with `measureDrawing`, also whether the
  // page draws straight across a gutter of running text.
  geometryResult byGeometry(bool measureDrawing);
  // Candidates after a narrower gap, starts and white rows the page does not
  // draw across; a run stands where the page draws its sides one after the
  // other.
  columnGutters byDrawing();
  // Where the geometry alone finds no gutter on a page drawn straight
  // across: runs of rows the drawing crosses over a white band onto one
  // edge (or its indent), running text on both sides.
  columnGutters byDrawnAcross();

  // The rows above and below the run holding one of its columns only.
  std::size_t rowsGoingOn(const gutterRun& r) const;

  std::vector<runRow> rowsBySide(const gutterRun& r) const;

  // Does the run stand right of a list's numbers only (numbers drawn before
  // their items land on the items' edge as a column would)?
  bool besideListNumbers(const gutterRun& r) const;
  // Is the run the white between labels and their values (a form, a price
  // list, code with comments), in its rows and the rows next to it that go
  // on so (`labelsOfValues`)? Such a block reads row by row however drawn.
  // The walk covers the run's rows and at most kMaxLabelRows more.
  bool labelsBesideValues(const gutterRun& r) const;
  // Row k's label (leader dots aside) and its value right of `split`, when it
  // has words on both sides, none across, and no cell drawn across before it.
  bool labelBefore(std::size_t k, double split, labelLine& label, valueLine& value) const;

  // Cuts each gutter run at its blockStarts into a run a block, from its
  // first flush row to its last (or on down the rows that fit), kept as by
  // keepRun; every run is then bare, to be measured again. False, and
  // nothing done, where no gutter starts a block.
  bool cutAtBlockStarts(std::vector<gutterRun>& runs, const std::vector<bool>& gutters) const;

  // Runs along the indents of one column (a list, hanging indents) whose
  // bands overlap, over rows close together, are one gutter.
  columnGutters mergeOverlapping(std::vector<gutterRun*>& kept) const;

  columnGutter gutterOf(const gutterRun& r, const searchRules& rules) const {
    return columnGutter{r.left, r.x, r.bottom, r.top, r.fontsize, overfullBelow(r, rules), r.startsBlock};
  }

  bool drawnTogether(std::size_t a, std::size_t b) const {
    return page_.drawnPlace[a] + 1 == page_.drawnPlace[b] || page_.drawnPlace[b] + 1 == page_.drawnPlace[a];
  }

  // Is the word before i on row r, or the one reaching furthest, drawn next to it?
  bool drawnAcross(const pageRow& r, std::size_t i) const {
    if (i <= r.begin || i >= r.end) return false;
    return drawnTogether(i - 1, i) || drawnTogether(page_.reachingWord[i - 1], i);
  }

  // Does the word at i start a line as drawn: the word drawn before it on a
  // row above, or the one drawn after it on its row or below? (Glyphs of a
  // slanted line, each a word, are drawn up the rows.)
  bool startsDrawnLine(std::size_t i) const {
    const std::size_t r = page_.drawnPlace[i];
    return (r > 0 && page_.rowOf[page_.drawn[r - 1]] < page_.rowOf[i]) || r + 1 >= page_.drawn.size() ||
           page_.rowOf[page_.drawn[r + 1]] >= page_.rowOf[i];
  }

  // mostAtOnePlace: the most words drawn at one place flush right after a
  // word of the same or a neighbouring row over a gutter's width of white
  // (a page drawn straight across two columns lands each row on the right
  // column's edge). rowsLandingAlike: the rows where the page jumps over
  // narrower white (kMinDrawnGutterWidth) leaving and landing where a jump
  // of one of the two rows above did, after another word space: a justified
  // column drawn across to the next (code lands alike too, with the same
  // spaces). Fewer than kMinDrawnGutterLines - 1 leave byDrawnAcross untried.
  struct whiteJumps {
    std::size_t mostAtOnePlace = 0;
    std::size_t rowsLandingAlike = 0;
  };
  whiteJumps jumpsAcrossWhite() const;

  // The white row r needs before word i (or its end) to part there, in the
  // smaller font either side but at least `bodyFontsize` (a title needs more).
  double minGap(const pageRow& r, std::size_t i, double bodyFontsize, double width) const {
    if (i == r.begin) return 0;
    double fs = page_.words[page_.reachingWord[i - 1]]->fontsize;
    if (i < r.end) fs = std::min(fs, page_.words[i]->fontsize);
    return width * std::max(fs, bodyFontsize);
  }

  // A word starting after white on its row: a phrase's start, or where the
  // drawing lands.
  struct rowStart {
    double x, fontsize;
    std::size_t row;
  };
  // The words at least `width` (minGap) right of all before them on their
  // rows that `picks(row, i)` takes; by place, then row.
  template <class Picks>
  std::vector<rowStart> startsAfterWhite(double width, const Picks& picks) const {
    std::vector<rowStart> starts;
    starts.reserve(page_.words.size());
    for (std::size_t k = 0; k < page_.rows.size(); ++k) {
      const pageRow& r = page_.rows[k];
      for (std::size_t i = r.begin; i < r.end; ++i) {
        const textWord& w = *page_.words[i];
        if (w.Llx - page_.reachBefore(r, i) >= minGap(r, i, 0, width) && w.fontsize > 0 && picks(r, i)) {
          starts.push_back(rowStart{w.Llx, w.fontsize, k});
        }
      }
    }
    std::sort(starts.begin(), starts.end(),
              [](const rowStart& a, const rowStart& b) { return a.x != b.x ? a.x < b.x : a.row < b.row; });
    return starts;
  }

  // The places where at least `minLines` rows start a phrase flush with the
  // leftmost (by the drawing, a word drawn right after the one before starts
  // none; `pastSpaces`, on a row whose spaces all pass for white, only white
  // kMinGutterToSpace times its narrowest space).
  std::vector<edgeCluster> findClusters(const searchRules& rules, bool pastSpaces = false);

  // A row along an edge: white there, or overshot a little (it fits); its
  // first word right of the edge flush with it; any word left of it. By the
  // drawing, a row drawn across is neither white nor flush, and a flush
  // word must start a line as drawn.
  struct rowAlong {
    bool fits = false, white = false, flush = false, leftText = false;
    const textWord* right = nullptr;  // the right side's first word; none for none
  };
  rowAlong along(const edgeCluster& c, const searchRules& rules, std::size_t k) const {
    const pageRow& r = page_.rows[k];
    const std::size_t i = page_.firstAtOrRightOf(r, c.x);
    const double reach = page_.reachBefore(r, i);
    rowAlong row;
    row.leftText = i > r.begin;
    if (i < r.end) row.right = page_.words[i];
    if (rules.byDrawing && drawnAcross(r, i)) return row;
    row.white = reach <= c.x - minGap(r, i, c.fontsize, rules.minGutterWidth);
    row.flush = row.right != nullptr && row.right->Llx <= std::max(c.x + kFlushTolerance * c.fontsize, c.lastX) &&
                !(rules.byDrawing && !startsDrawnLine(i));
    row.fits = row.white || reach <= c.x + kMaxOvershoot * c.fontsize;
    return row;
  }

  bool farApart(std::size_t above, std::size_t below, double fontsize) const {
    return page_.rows[above].bottom - page_.rows[below].top > kMaxRowGap * fontsize;
  }

  // Is the white between rows `above` and `below` (next to each other) a
  // band parting two bands of blocks: well higher than the white between
  // the rows right above and right below it (a paragraph's break in loose
  // lines is none), and high for the text's size (kMinBandWhite), or, where
  // the blocks right of the gutter start at another place under it than
  // over it (`blocksMove()`, asked last: a new row of blocks, laid out
  // anew), room for a line at least?
  template <class Moves>
  bool bandAcross(std::size_t above, std::size_t below, double fontsize, const Moves& blocksMove) const;
  // Where row k's first word right of g's white starts; inf for none.
  double rightStart(std::size_t k, const columnGutter& g) const;
  // Do right columns starting at `over` above a band and at `under` below it
  // stand at two places, in text of `fontsize`?
  static bool moved(double over, double under, double fontsize) {
    return std::isfinite(over) && std::isfinite(under) && std::abs(over - under) > kFlushTolerance * fontsize;
  }
  // The rows k in (from, end) with a band (bandAcross) between k - 1 and k
  // wider than any white inside one of g's columns beside the other's lines.
  std::vector<std::size_t> bandsWithin(std::size_t from, std::size_t end, const columnGutter& g,
                                       double fontsize) const;
  // Does row k hold words on both sides of g? Every row in [from, end)?
  bool holdsBothSides(std::size_t k, const columnGutter& g) const;
  bool allHoldBothSides(std::size_t from, std::size_t end, const columnGutter& g) const;
  // Do the kBandStartRows rows from k, the first under a band, each hold
  // words on both sides of g? The blocks under a band across the page start
  // level, a new row of them; a column going on under a white that only
  // meets the other column's section space or float starts on one side
  // alone, or level for a line only (two headings, a heading beside a
  // footnote's mark).
  bool startsBothColumns(std::size_t k, const columnGutter& g) const;
  // Does every row g runs through hold words on both sides? Such columns
  // run level row for row (two copies of a letter, a command and its
  // variant described side by side): a white level in both is their shared
  // break, not a band, and each column reads down.
  bool levelThroughout(const columnGutter& g) const;
  // The rows a gutter runs through: [first, end), top to bottom.
  std::pair<std::size_t, std::size_t> rowsOf(const columnGutter& g) const;

  // The runs of consecutive rows of the cluster that fit its edge, each
  // trimmed to its first and last flush rows.
  void whiteRuns(const edgeCluster& c, std::vector<gutterRun>& runs) const;
  // Where the drawing decides: a walk down from each start not yet walked,
  // through rows that fit, at most kMaxRowsPastFlush past a flush one. A run
  // with too few lines left of its edge (a margin) is left out.
  void drawnRuns(const edgeCluster& c, std::vector<gutterRun>& runs) const;
  // Keeps a run with enough flush rows and few overshot ones.
  void keepRun(const edgeCluster& c, const searchRules& rules, std::size_t first, std::size_t last, std::size_t flush,
               std::size_t overshot, std::vector<gutterRun>& runs) const;
  // The text on each side of every run, each side bounded by the nearest
  // other run on the same row; with `measureDrawing`, how the page draws them.
  void measureSides(std::vector<gutterRun>& runs, const searchRules& rules, bool measureDrawing) const;

  // Below the run, where the right column has ended, how far past the edge
  // the left column's overfull lines run: one-phrase rows reaching at most
  // kMaxOverfullBelow past it, between rows of the left column. The walk
  // stops at the first row that is neither, or at a break.
  double overfullBelow(const gutterRun& run, const searchRules& rules) const;

  // Two bands of blocks, each at least kMinBandRows rows, parted by a band
  // (bandAcross): a gutter running through one such band only is cut there
  // (several are the breaks between blocks of its columns), and a
  // gutter ending over one, with the nearest gutter under it at its place
  // starting under it (no row across the white between), parts from that
  // one; each upper part's `bandBelow` is set. A band over a footnote under
  // one column, a figure's caption under both, parts nothing (no gutter runs
  // under it), nor does one between blocks of a few lines level on both
  // sides (paragraphs of two copies of a page side by side). The band parts
  // only where a new row of blocks starts level under it
  // (startsBothColumns) and the columns are not level row for row all down
  // (levelThroughout).
  void cutAtBands(columnGutters& gutters) const;

  // Sets each word's phrase extent, parted where a gutter's right column starts.
  void markPhrases(const columnGutters& gutters) const;

  static void debug(const std::string& what) { layoutNote("column gutters: " + what); }

  void debugRun(const char* by, const gutterRun& r, const char* verdict) const;
  void debugBand(std::size_t k, const columnGutter& g) const;

  const pageRows& page_;
  std::vector<std::size_t> startRows_;  // the rows of each cluster's starts
};

}  // namespace paglex::extractor::columnSearch
