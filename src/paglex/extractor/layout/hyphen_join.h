// How a line's end hyphen joins the next line of its paragraph: whether the
// next line goes on the hyphenated word, which of its words does (past a
// line number standing before it) and whether the hyphen stays. Decided
// here once: the writers (`views/joins`) put it down, and a pass that adds
// a word at a line's start (`drawing/list_numbers`) asks it first.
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
  // The word of the next row that goes on it: its first, or the first past
  // the lead-ins (line numbers, a note's mark) standing before the row's
  // text, as a line of the row and a word of that line.
  std::size_t line = 0, word = 0;
  // The hyphen stays in the joined word (before a capital: "Jean-Paul").
  bool keepsHyphen = false;
};

// Where the text of a row starts, past the lead-ins before it: the left
// edge of the first word that is no lead-in (a word the drawing marked as
// one, or a number followed by more of the row); the row's left edge when
// it starts with none. Each word and line looked at adds a step to `steps`.
double rowTextStart(rowOfLines row, std::uint64_t& steps);

// How `line`'s end hyphen joins `next`, the row of its paragraph that
// follows. Only where the row stands below it, its first line under it or
// under the lines before it on its baseline (from `rowLlx`, a justified
// line a layout split), and the word that goes on it starts in the size of
// the last letter before the hyphen: a line number, a margin note, a
// float's line or a cell set beside the line never takes part in a word.
// That word is the row's first, or the first past its lead-ins where those
// stand left of the text of `line`'s row (`rowText`, from rowTextStart) and
// the word starts flush with it and a letter stands before the hyphen; a
// row that starts with such lead-ins but no word flush after them takes no
// part. The hyphen stays before a capital, unless both sides are in
// capitals ("RE-" "QUIRES"), the page spells the word whole without it
// elsewhere (`spellings`: "PostScript"), or, the page spelling it neither
// way, the word is a name with capitals inside ("La-" "TeX"). Each word
// and line looked at adds a step to `steps`.
hyphenJoin hyphenJoinOf(const textLine& line, rowOfLines next, double rowLlx, double rowText,
                        const wordSpellings& spellings, std::uint64_t& steps);

}  // namespace paglex::extractor
