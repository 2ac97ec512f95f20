// Words: runs of marks on one baseline whose gaps are small against the
// font size, spacing accents folded into their letters (`words_from_marks`).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "paglex/extractor/interpret/text_mark.h"
#include "paglex/extractor/layout/layout.h"

namespace paglex::extractor {

struct textWord : PdfRectangle {
  double depth = 0;              // pageTop - Lly
  std::string text;              // set when the word is closed
  std::vector<textMark*> marks;  // shared with the page's marks, in content order
  double fontsize = 0;           // largest of every mark ever added
  // Where the page drew the first mark: its place among the orientation's
  // marks in content order (forms drawn in place).
  std::size_t drawOrder = 0;
  std::size_t drawRank = kNone;  // place among the page's words as drawn (`pageDrawing::words`)
  // The words the page drew right after and right before this one along
  // its baseline (nullptr for none); set by `linkDrawnRows` on a coherent page.
  textWord* drawnNext = nullptr;
  textWord* drawnPrev = nullptr;
  // The row goes on to `drawnNext` across a gap wider than paragraph growth
  // bridges, as the rows beside it do (a key and its value, an item and its price).
  bool rowJump = false;
  // Last of a run along its baseline that jumps no row, after which the
  // page went on below at the run's start: a line wrapped in a narrow cell
  // (`linkDrawnRows`).
  bool endsWrappedRun = false;
  // A lead-in (a line number): a small word drawn just before or after a
  // line, standing before it on its baseline, that reads with it. It
  // `leadsInto` the line's first word, whose `ledInBy` it is (`markLeadIns`,
  // on a coherent page).
  textWord* leadsInto = nullptr;
  textWord* ledInBy = nullptr;
  // A lead-in right of its line's end, drawn just before the line (a
  // listing numbered on the right): it leads into the line's last word,
  // which has no `ledInBy`, grows into no bag and joins its line's bag
  // afterwards, at the line's end.
  bool standsAfterLine = false;
  // A lead-in of one glyph drawn apart from the word it leads into, over
  // that word's start or just before it: a form's tick drawn afterwards,
  // inside its box, whose side is no wall between them (`markLeadIns`).
  bool marksLabel = false;
  // A number leading in with another line's text level left of it, as half
  // at least of its column's lead-ins: it stands in the gutter before its line.
  bool inGutter = false;
  // Drawn apart from the neighbour on its left (right) on the baseline: more
  // white than a word space between them, crossed by neither's run of
  // drawing (a row's cells drawn one after the other, each top down). Set
  // by `markDrawnBreaks`.
  bool drawnApartLeft = false;
  bool drawnApartRight = false;
  bool spaceBefore = false;
  // The block a paragraph wraps round that holds the word (a figure's
  // caption beside a paragraph's short lines), from 1; 0 for none. Words of
  // two blocks never share a paragraph bag (`para_bags`). Set by
  // `markWrappedBlocks`.
  std::uint32_t wrappedBlock = 0;
  // Its row among the page's rows (`buildPageRows`), kept for the page;
  // the largest value for a word the rows left out. A page holds fewer
  // words than kMaxPageMarks.
  std::uint32_t pageRow = std::numeric_limits<std::uint32_t>::max();
  // The x extent of the word's phrase (the words of its line closer than a
  // column gutter), set by the gutter search; NaN (the word's own box) before.
  double phraseLlx = std::numeric_limits<double>::quiet_NaN();
  double phraseUrx = std::numeric_limits<double>::quiet_NaN();

  const PdfRectangle& bbox() const { return *this; }
  void appendMark(textMark* mark, const PdfRectangle& pageBox);
  // Appends the combining character to the last mark's text, in NFKC.
  void addDiacritic(std::string_view combining);
  std::string computeText() const;
  std::string String() const;  // "depth {box} fontsize=F \"text\"" (diagnostics)
};

// Bottoms this close (font sizes) lie on one baseline: the strict test, for
// steps that must tell two rows apart (row links, drawn breaks, lead-ins),
// so that a superscript or a word of the next row drawn close stays off it.
// The page's rows (kRowTolerance) and a line with its superscripts
// (kLineDepthTolerance: line building, the coherence measure) take a
// baseline more loosely, each saying why. Pinned from below: 0.15 fails
// PageViews.AHyphenJoinsOnlyTheLineUnderItInItsSize and lowers 135 real
// pages against mutool (allrunes.pdf p.11 1.000 to 0.383, fontawesome5.pdf
// p.40 0.943 to 0.810 among them); from above: 0.3 (kRowTolerance, so that
// one value would serve both) lowers the acceptance page tex_tufte_handout
// (0.888 to 0.831 against its source), 0.35 lowers 15 real pages
// (unimath-euler.pdf p.7 0.793 to 0.704, unimath-concrete.pdf p.10 0.855
// to 0.827, libertinus-otf-doc.pdf p.6 0.930 to 0.910 among them) while
// raising 40. Where the drawing goes back up beside a paragraph's upper
// part (`drawn_sections`): 0.5 lowers 9 real pages (feyn.pdf p.3 0.708 to
// 0.651), 1.0 12 more (countriesofeurope.pdf p.5 0.889 to 0.815), 0.125
// lowers arara-manual.pdf p.3 0.654 to 0.359.
inline constexpr double kSameBaseline = 0.25;
// A word joins a line within this many font sizes of its first word's
// depth (a line takes its superscripts and subscripts), and the
// drawing's coherence takes a word drawn next this close for one going on
// along the line (an exponent or a note mark drawn next still does).
// Pinned: 0.25 fails Lines.ArrangeTable and
// DrawnRows.ALineLedIntoKeepsALetterSetLowerInIt, 1 Lines.ArrangeTable.
inline constexpr double kLineDepthTolerance = 0.5;
// How far two font sizes differ: 2|w - p| / (p + w), at most the larger
// ratio of the two; NaN when either is NaN.
double fontSizeMismatch(double w, double p);
// Font sizes no further apart than this are one font. Pinned: 0.15 in the
// row links fails DrawnRows.AMarginNoteStaysApartFromTheBody; 0.1 joins the
// margin name "\resetindent" into the word "Be-ginn" on jmgerdoc.pdf p.6
// and parts the rows of a table on Spacekc.pdf; without it in paragraph
// growth luatexko-doc p.8's margin label joins a body line; 0.02 leaves
// "lengthen-" and "ing" apart on lwc-zpravodaj.pdf p.7.
inline constexpr double kSameFontSize = 0.05;
// The one test of two words, lines or pieces of lines on one row: their
// depths no further apart than `tolerance` (kSameBaseline,
// kLineDepthTolerance or the page rows' kRowTolerance) font sizes of `size`.
template <class A, class B>
inline bool onOneRow(const A& a, const B& b, double size, double tolerance = kSameBaseline) {
  return std::fabs(a.depth - b.depth) <= tolerance * size;
}
// On one baseline, measured in the larger size of the two.
template <class A, class B>
inline bool onOneBaseline(const A& a, const B& b) {
  return onOneRow(a, b, largerOf(a.fontsize, b.fontsize));
}
// A baseline known by its depth and size alone, for `onOneBaseline`.
struct baselineAt {
  double depth, fontsize;
};

// "1." or "12)": a list item's number, which reads with its item (plain
// numbers, such as line numbers or figures, are none).
bool isListNumber(const textWord& w);
// Digits only, such as a line or page number.
bool isNumber(const textWord& w);
// The value of a plain number of at most nine digits, or none.
std::optional<std::uint32_t> numberValue(const textWord& w);
// "5.2", "2.12", "A.1.3": a section's number, groups of one to three digits
// (the first may be one capital) parted by single dots. A decimal figure
// looks the same; only where it was drawn tells them apart.
bool isSectionNumber(const textWord& w);
// Does the text start with a letter (any non-ASCII character counts), past
// an opening bracket or quote? A title or a name does, a figure does not.
bool startsWithLetter(const std::string& t);
// Is the byte a letter: ASCII's, or any byte of a non-ASCII character?
inline bool isLetterByte(char b) {
  const auto c = static_cast<unsigned char>(b);
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c >= 0x80;
}
// Does the text hold a letter anywhere (any non-ASCII character counts)?
inline bool anyLetter(std::string_view t) { return std::any_of(t.begin(), t.end(), isLetterByte); }

}  // namespace paglex::extractor
