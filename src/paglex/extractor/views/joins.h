// What goes between the pieces of a page's text: between paragraphs, table
// cells and rows, and lines, and where a line-end hyphen goes. One walk
// decides every join; the text view and the mark view both write through it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "paglex/extractor/layout/para.h"
#include "paglex/extractor/layout/word_spellings.h"

namespace paglex::extractor {

struct textLine;
struct textWord;

// Takes the pieces of the walk in text order.
class joinedPieces {
 public:
  virtual ~joinedPieces() = default;
  // The line's own text but for its word `without` (kNone for none), which
  // went on the line above's hyphenated word; without its last code point,
  // the hyphen, when `dropHyphen` (the next line goes on the same word).
  virtual void line(const textLine& line, std::size_t without, bool dropHyphen) = 0;
  // The line's words from `from` up to `to` (not its word `without`),
  // spaced as in its text, without the hyphen ending them when `dropHyphen`.
  virtual void linePart(const textLine& line, std::size_t without, std::size_t from, std::size_t to,
                        bool dropHyphen) = 0;
  // One word of the next line, past its lead-ins, going on the hyphenated
  // word the line before ends in.
  virtual void word(const textWord& word) = 0;
  // One join: " ", "\n" or "\t" (an empty cell).
  virtual void join(std::string_view text) = 0;
  // Right after `line`: the hyphen ending its word `end`, joined with `start`
  // and kept or not (`kept`), was left open by the page's spellings.
  virtual void openHyphen(const textWord& /*end*/, const textWord& /*start*/, bool /*kept*/) {}
};

// The words the paragraphs spell whole, in their lines and their tables'
// cells, read the first time hyphenJoinOf weighs a hyphen before a capital.
// They point into texts that live as long as the paragraphs.
wordSpellings spellingsOf(std::span<const textPara* const> paras);
// Adds the words of a paragraph, its lines' and its tables' cells', to `to`.
void addWords(wordSpellings& to, const textPara& para);
void addWords(documentSpellings& to, const textPara& para);

// Each join returns the steps its walk of line ends took (lines and words
// looked at past the writing), a small multiple of those written.
//
// Paragraphs apart by " " when one's last line shares a baseline with the
// next one's first (a label and its value, the cells of a row, a line cut in
// two) unless the next is a margin note beside running text, else by "\n"
// "\n"; "\n" "\n" after the last one, also for none.
std::uint64_t joinParagraphs(joinedPieces& to, const paraList& paras, const wordSpellings& spellings);
// A table row by row (an empty cell "\t", " " between cells, "\n" between
// rows), a table whose cells read as paragraphs as its cells row by row
// joined as paragraphs, any other paragraph line by line: a hyphenated line
// (not the last) runs into the next as `hyphenJoinOf` decides (where the
// next line starts with a line number, its first word of text goes on the
// hyphenated word and the line follows after "\n" without it; where the
// line ends in numbers standing after its hyphenated word, the next line's
// word goes on that word before them, then "\n"), others are followed by
// " " when the next line shares their depth, else by "\n".
std::uint64_t joinParagraph(joinedPieces& to, const textPara& para, const wordSpellings& spellings);
// Does q's first line share a depth with p's last line? A table starts at
// its depth and ends at its bottom row's lowest last line; one whose cells
// read as paragraphs starts and ends as its first and last cells.
bool onSameLine(const textPara& p, const textPara& q);

}  // namespace paglex::extractor
