// How a line's end hyphen joins the next line of its paragraph: whether and
// which word of it goes on the hyphenated word (past a line number before
// it) and whether the hyphen stays. Decided once here: `views/joins` writes
// it, and a pass adding a word at a line's start (`rows/list_numbers`) asks first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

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
  // The page's spellings spelt the word neither way: the letters decided,
  // and the document's spellings may yet (`hyphenStays` of `end`'s text
  // and `start`'s, the words either side of the break, when joined).
  bool open = false;
  const textWord* end = nullptr;
  const textWord* start = nullptr;
};

struct hyphenVerdict {
  bool stays = false;
  // The spellings were asked and spelt nothing asked: the letters decided.
  bool open = false;
};

// Does the hyphen ending `before` stay when `after` goes on it?
// Hyphenation almost never breaks before a capital, so a hyphen there is
// the word's ("Jean-Paul", "IPA-Textumgebung"), but not between capitals
// ("RE-" "QUIRES"), in a command's name, nor after no letter or digit
// ("-----" "Valgrind"). The spellings decide first ("PostScript",
// "Standard-LaTeX"; inside a chain of hyphens, "skin-tone" or "hydroxy");
// spelt neither way, a name with capitals inside ("La-" "TeX") loses it.
hyphenVerdict hyphenStays(std::string_view before, std::string_view after, const spellingLookup& spellings);

// Where a row's text starts: the left edge of its first word past the
// lead-ins (words the drawing marked so, or numbers with more of the row
// after them), else the row's. Each word and line looked at is a step.
double rowTextStart(rowOfLines row, std::uint64_t& steps);

// What may stand after a line's word broken at a hyphen, on its row, and
// leave the word to the next row, whose first line is `next`: line numbers
// (a parallel edition's right side: "il-" "10" before "whlo"), numbers set
// smaller than the broken word (at most kLeadInFontShare of its size), and
// the next cell's figures where a row is drawn across a wrapped cell
// ("accom-" "451.13" over "modation"): each starting right of all of
// `next`, set off by more than the words of a line (kMaxLineGap). Only
// where `next` starts flush with the line or left of it (a paragraph's
// indented first line), not indented under it (code going on).
//
// The line's words from the one returned on are such words after its
// broken word; the line's word count where there are none. Each word
// looked at is a step.
std::size_t textEndBeside(const textLine& line, const textLine& next, std::uint64_t& steps);
// Does the row going on past `line` (`rest`, the lines after it on its
// baseline) hold only such words? Line numbers on lines of their own (one
// overlapping an overfull line's end), a cell's figures. Each word looked
// at is a step.
bool rowGoesOnBeside(const textLine& line, rowOfLines rest, const textLine& next, std::uint64_t& steps);

// How `line`'s end hyphen joins `next`, the following row of its paragraph:
// only where the row stands below it, its first line under it or under the
// lines before it on its baseline (from `rowLlx`: a justified line a layout
// split), and the word going on it starts in the size of the last letter
// before the hyphen (a line number, a margin note, a float's line or a cell
// beside the line never takes part in a word). That word is the row's
// first, or, a letter before the hyphen, the first past lead-ins standing
// left of the text of `line`'s row (`rowText`, from rowTextStart) that
// starts flush with it or, past lead-ins set smaller, left of it by an
// indent (`line`'s row its paragraph's first, `firstRow`, or its word
// broken after a small letter); a row led in so
// with no such word after takes no part. Whether the hyphen stays is `hyphenStays` with the page's
// `spellings`. Each word and line looked at is a step.
hyphenJoin hyphenJoinOf(const textLine& line, rowOfLines next, double rowLlx, double rowText, bool firstRow,
                        const wordSpellings& spellings, std::uint64_t& steps);

}  // namespace paglex::extractor
