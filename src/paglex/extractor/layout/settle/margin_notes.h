// Notes in a margin beside a paragraph. A note set beside the line that
// calls it is drawn there, between two of the paragraph's lines; by
// geometry alone the notes form a column read after the whole body, whose
// paragraphs grow into one. The drawing shows where each note belongs.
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

// A note: a paragraph (tables aside) of two lines or more, with a letter,
// set smaller than its host, drawn in one go between two lines of the host
// beside it, its first line level with the line drawn before it, or else
// with the one drawn after it. The host is cut above that line (unless it
// is its first or the line above ends in a hyphen) and the note becomes a
// note of the part holding it (`noteOf`).
// A note drawn right after a paragraph's last line reads before the
// paragraph the page drew next, further down and apart; neither is cut.
// `drawn` holds the page's words by `drawRank`; the caller checks that the
// page is drawn coherently. n log n in the paragraphs, linear in the lines.
void markMarginNotes(layoutArena& arena, paraList& paras, std::span<textWord* const> drawn,
                     marginNotesWork* work = nullptr);

// Names stacked flush right in the margin at the top of the text they head
// (the names a piece of code documentation defines), drawn right before
// it: one-word lines of a few letters, each lower than the one before,
// the text's first line level with the first name and close right of the
// stack. The names become notes of that text (`noteOf`), read together
// before it, its lines never cut; a paragraph of names heading several
// texts is cut between them. Linear in the words and lines.
void markMarginNames(layoutArena& arena, paraList& paras, std::span<textWord* const> drawn,
                     marginNotesWork* work = nullptr);

}  // namespace paglex::extractor
