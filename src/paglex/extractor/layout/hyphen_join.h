// How a line's end hyphen joins the next line of its paragraph: whether and
// which word of it goes on the hyphenated word (past a line number before
// it) and whether the hyphen stays. Decided once here: `views/joins` writes
// it, and a pass adding a word at a line's start (`drawing/list_numbers`) asks first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "paglex/extractor/layout/text_line.h"
#include "paglex/extractor/layout/word_spellings.h"

namespace paglex::extractor {

// The lines of a paragraph on one baseline, left to right.
using rowOfLines = std::span<const textLine* const>;

struct hyphenJoin {
  bool joins = false;  // the next line goes on the hyphenated word
  // The next row's word that goes on it (a line of the row, a word of the
  // line): its first, or the first past the lead-ins (line numbers, a note's
  // mark) before the row's text.
  std::size_t line = 0, word = 0;
  // The hyphen stays in the joined word (before a capital: "Jean-Paul").
  bool keepsHyphen = false;
};

// Where a row's text starts: the left edge of its first word past the
// lead-ins (words the drawing marked so, or numbers with more of the row
// after them), else the row's. Each word and line looked at is a step.
double rowTextStart(rowOfLines row, std::uint64_t& steps);

// How `line`'s end hyphen joins `next`, the following row of its paragraph:
// only where the row stands below it, its first line under it or under the
// lines before it on its baseline (from `rowLlx`: a justified line a layout
// split), and the word going on it starts in the size of the last letter
// before the hyphen (a line number, a margin note, a float's line or a cell
// beside the line never takes part in a word). That word is the row's
// first, or, a letter before the hyphen, the first past lead-ins standing
// left of the text of `line`'s row (`rowText`, from rowTextStart) that
// starts flush with it; a row led in so with no word flush after takes no
// part. The hyphen stays before a capital, unless both sides are capitals
// ("RE-" "QUIRES"), the page spells the word whole without it (`spellings`:
// "PostScript"), or, spelt neither way, it is a name with capitals inside
// ("La-" "TeX"). Each word and line looked at is a step.
hyphenJoin hyphenJoinOf(const textLine& line, rowOfLines next, double rowLlx, double rowText,
                        const wordSpellings& spellings, std::uint64_t& steps);

}  // namespace paglex::extractor
