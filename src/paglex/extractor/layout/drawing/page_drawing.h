// How the page drew its words: one record per page orientation, read by
// every step the drawing may decide.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "paglex/extractor/layout/word.h"

namespace paglex::extractor {

// What the drawing order says about the page: the coherence measure
// (drawing_order.h) gives one of the first three; the column gutter search
// (`gutterSearch::run`) then settles a `coherent` one, turning it
// `incoherent` where the record does not rank every word of its bag, or
// into one of the last two, which say nothing about columns or rows.
enum class drawingVerdict {
  tooFewWords,   // below kMinWordsForDrawingOrder: too little to tell
  incoherent,    // most words drawn one after the other are no neighbours
  coherent,      // most are: the drawing may decide where geometry cannot
  sortedByFont,  // drawn font by font (labels, then values)
  drawnAcross,   // drawn row by row straight across its columns
};

// A wall paragraph growth does not cross (`drawn_cells`): over a cell of a
// row, at the top of the row's first line, or under a wrapped cell's last
// line; across the cell, `Llx` to `Urx`.
struct cellRowWall {
  double y, Llx, Urx;
  std::size_t row;  // the walls over one row's cells share it
  bool overRow;     // over a row's cell (else under a wrapped cell)
};

struct pageDrawing {
  drawingVerdict verdict = drawingVerdict::tooFewWords;
  // The page's words as drawn; each word's `drawRank` is its place here.
  std::vector<textWord*> words;
  // How many blocks a paragraph wraps round the page holds
  // (`markWrappedBlocks` numbers them from 1).
  std::uint32_t wrappedBlocks = 0;
  // How many list numbers lead into their items (`markListNumbers`): growth
  // reads them with their lines whatever the verdict.
  std::size_t listNumbers = 0;
  // The walls of a sheet drawn cell by cell (`voteDrawnCells`), set by `findRowRegions`.
  std::vector<cellRowWall> cellRowWalls;

  pageDrawing() = default;
  // Ranks the words as given (already in drawing order).
  pageDrawing(drawingVerdict v, std::vector<textWord*> asDrawn);

  // May the drawing decide what the geometry leaves open?
  bool decides() const { return verdict == drawingVerdict::coherent; }
  // Is the word one of this record's, at its rank?
  bool ranks(const textWord& w) const { return w.drawRank < words.size() && words[w.drawRank] == &w; }
};

// The record of one orientation's words, whose draw orders lie below
// `markCount`: the words in drawing order and the coherence verdict.
pageDrawing measurePageDrawing(std::span<textWord* const> words, std::size_t markCount);

}  // namespace paglex::extractor
