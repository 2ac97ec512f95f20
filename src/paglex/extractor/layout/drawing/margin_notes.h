// Notes in a margin beside a paragraph. A note set beside the line of a
// paragraph where the text calls it is drawn there, between two of the
// paragraph's lines, before the paragraph goes on. By geometry alone the
// notes stand in a column of their own, read after the whole body column,
// and the body's paragraphs, set at one pitch, grow into one; the drawing
// shows where each note belongs.
#pragma once

#include <cstddef>
#include <span>

#include "paglex/extractor/layout/para.h"
#include "paglex/extractor/layout/word.h"

namespace paglex::extractor {

class layoutArena;

// The work of one call: stack pops and pushes, and lines walked.
struct marginNotesWork {
  std::size_t stackSteps = 0;
  std::size_t lineSteps = 0;
};

// Finds the paragraphs (tables aside) of two lines or more that the page
// drew in one go between two lines of another paragraph beside it (the
// word drawn before the note ends one line, the one drawn after it lies
// further down), the note's first line level with the line drawn before
// it, the note set smaller than that paragraph, a letter in each (no column
// of line numbers): notes of that paragraph, the host (the innermost
// paragraph of two lines or more drawn around the note). Notes drawn after
// lines next to each other are cells of a column, no notes. The host is cut
// right above each line a note stands level with, unless that is its first
// line or the line above ends in a hyphen (a word would break), and the
// note becomes a note of the part that holds its line (`noteOf`): it reads
// right before it. A note drawn right after the last line of a paragraph
// beside it, its first line level with that line, is a note of the
// paragraph whose first line the page drew next (further down, set apart
// from the first by more than the lines' pitch): it reads between the two,
// neither cut. `drawn` holds the page's words by `drawRank`; the caller
// checks that the page is drawn coherently. A sort of the paragraphs by
// where they were drawn, one pass with a stack of the paragraphs still
// being drawn, each host's words mapped to their lines once. `work`, when given, receives the count.
void markMarginNotes(layoutArena& arena, paraList& paras, std::span<textWord* const> drawn,
                     marginNotesWork* work = nullptr);

// Names in a margin, one a line, that the page drew as a stack right before
// the text beside them (the names a piece of code documentation defines,
// stacked flush right at the top of its text): each a line of one word of
// a few letters, two at least, in paragraphs whose every line is one word
// (names set close grow into one, the stacks of several pieces of code
// among them), drawn one after the other, each lower than the one before,
// flush at their right edges, the first ending no row the page drew from
// its left; the word drawn right after the stack starts
// the first line of a paragraph, level with the first name, standing right
// of the names within kNameGap font sizes (kSmallNameGap where the names
// are set smaller than that text). The names become notes of that
// paragraph (`noteOf`) and read together right before it, its lines never
// cut: the lines they stand level with are no lines they name, and may go
// on a sentence. A paragraph of names heading several texts is cut between
// them; a note is never the text of another. Linear in the words and
// lines; `work` counts the lines walked.
void markMarginNames(layoutArena& arena, paraList& paras, std::span<textWord* const> drawn,
                     marginNotesWork* work = nullptr);

}  // namespace paglex::extractor
