// Words: runs of marks on one baseline whose gaps are small against the
// font size, with spacing accents folded into the letters they sit on
// (grouped in `words_from_marks`).
#pragma once

#include <cmath>
#include <cstdint>
#include <deque>
#include <limits>
#include <string>
#include <vector>

#include "paglex/extractor/interpret/text_mark.h"
#include "paglex/extractor/layout/layout.h"

namespace paglex::extractor {

struct textWord : PdfRectangle {
  double depth = 0;            // pageTop - Lly
  std::string text;            // set when the word is closed
  std::vector<textMark*> marks;  // shared with the page's marks, in content order
  double fontsize = 0;         // largest of every mark ever added
  // Where the page drew the word's first mark: its position among the
  // orientation's marks in content order (forms drawn in place).
  std::size_t drawOrder = 0;
  // Its place among the page's words as drawn (`pageDrawing::words`).
  std::size_t drawRank = kNone;
  // The word the page drew right after this one, further along the same
  // baseline; nullptr for none. Set by `linkDrawnRows` on a page drawn
  // coherently.
  textWord* drawnNext = nullptr;
  // The word whose `drawnNext` this one is; nullptr for none.
  textWord* drawnPrev = nullptr;
  // The row goes on to `drawnNext` across a gap wider than paragraph growth
  // bridges, as the rows drawn beside it do (a key and its value, an item
  // and its price).
  bool rowJump = false;
  // The page drew this word last of a run along its baseline that jumps no
  // row, then went on below at the run's start: the end of a line wrapped
  // in a narrow cell. Set by `linkDrawnRows`.
  bool endsWrappedRun = false;
  // A lead-in: a small word the page draws just before or just after a
  // line, standing before it on its baseline, that reads with it (a line
  // number). `leadsInto` is the line's first word, whose `ledInBy` is the
  // lead-in. Set by `markLeadIns` on a page drawn coherently.
  textWord* leadsInto = nullptr;
  textWord* ledInBy = nullptr;
  // A lead-in standing right of its line's end, drawn just before the
  // line (a listing's numbers on the right): `leadsInto` is the last word
  // of the line's run, which has no `ledInBy`. It takes part in no growth
  // and joins the bag of its line afterwards, at the line's end.
  bool standsAfterLine = false;
  // A number leading in with another line's text left of it, level with
  // it, as half at least of the lead-ins of its column: it stands in the
  // gutter before its line's column.
  bool inGutter = false;
  // The page drew this word apart from its neighbour on the left (right) on
  // the same baseline: more white than a word space lies between them and
  // neither's run of drawing crosses it (cells of a row drawn one after the
  // other, each top down). Set by `markDrawnBreaks`.
  bool drawnApartLeft = false;
  bool drawnApartRight = false;
  // The block of lines a paragraph wraps round that holds this word (a
  // figure's caption beside the short lines of a paragraph wrapped round
  // the figure), numbered from 1; 0 for none. Words of two blocks never
  // meet in a paragraph bag (`para_bags` grows each block's bags apart).
  // Set by `markWrappedBlocks`.
  std::uint32_t wrappedBlock = 0;
  bool spaceBefore = false;
  // The x extent of the word's phrase: the words of its line that stand
  // closer together than a column gutter. Set by the gutter search; NaN
  // (the word's own box stands for it) until then.
  double phraseLlx = std::numeric_limits<double>::quiet_NaN();
  double phraseUrx = std::numeric_limits<double>::quiet_NaN();

  const PdfRectangle& bbox() const { return *this; }
  void appendMark(textMark* mark, const PdfRectangle& pageBox);
  // Appends the combining character to the last mark's own text and brings
  // that text to NFKC.
  void addDiacritic(std::string_view combining);
  std::string computeText() const;
  // "depth {box} fontsize=F \"text\"" (diagnostics).
  std::string String() const;
};

// Bottoms this close (font sizes) lie on one baseline: the strict test,
// for steps that must tell two rows apart (row links, drawn breaks,
// lead-ins), so that a superscript or a word of the next row drawn close
// stays off it. Three other steps take a baseline more loosely, each saying
// why: the page's rows (kRowTolerance), the coherence measure
// (kSameLineDepth) and line building (kLineDepthTolerance). Pinned from
// below: 0.15 fails PageViews.AHyphenJoinsOnlyTheLineUnderItInItsSize and
// lowers 135 real pages against mutool (allrunes.pdf p.11 1.000 to 0.383,
// fontawesome5.pdf p.40 0.943 to 0.810 among them); from above: 0.35
// lowers 15 real pages (unimath-euler.pdf p.7 0.793 to 0.704,
// unimath-concrete.pdf p.10 0.855 to 0.827, libertinus-otf-doc.pdf p.6
// 0.930 to 0.910 among them) while raising 40.
inline constexpr double kSameBaseline = 0.25;
// Do two words, lines or pieces of lines stand on one baseline? The one
// test for it, for anything with a depth and a font size.
template <class A, class B>
inline bool onOneBaseline(const A& a, const B& b) {
  return std::fabs(a.depth - b.depth) <= kSameBaseline * largerOf(a.fontsize, b.fontsize);
}

// "1." or "12)": the number of a list's item, which reads with its item.
// Plain numbers (line numbers, a table's figures) are none.
bool isListNumber(const textWord& w);

// "5.2", "2.12", "A.1.3": a section's number, groups of one to three digits
// (the first may be one capital letter) parted by single dots. A decimal
// figure looks the same; only where it was drawn tells them apart.
bool isSectionNumber(const textWord& w);

// Does the text start with a letter (any non-ASCII character counts), after
// an opening bracket or quote? A title or a name does, a figure does not.
bool startsWithLetter(const std::string& t);

}  // namespace paglex::extractor
