// Notes in a margin beside a paragraph. A note set beside the line of a
// paragraph where the text calls it is drawn there, between two of the
// paragraph's lines, before the paragraph goes on. By geometry alone the
// notes stand in a column of their own, read after the whole body column,
// and the body's paragraphs, set at one pitch, grow into one; the drawing
// shows where each note belongs.
#pragma once

#include <cstddef>

#include "paglex/extractor/layout/para.h"

namespace paglex::extractor {

class layoutArena;

// The work of one call: stack pops and pushes, and lines walked.
struct marginNotesWork {
  std::size_t stackSteps = 0;
  std::size_t lineSteps = 0;
};

// Finds the paragraphs (tables aside) that the page drew wholly while it
// drew another one beside it (after that one's first word, before its
// last), sharing some of its height: notes of that paragraph, the host (the
// innermost paragraph drawn around the note, itself no note). The host is
// cut right above the line level with the note's first line, unless that is
// its first line or the line above ends in a hyphen (a word would break),
// and the note becomes a note of the part below the cut (`noteOf`): it
// reads right before it. The caller checks that the page is drawn
// coherently. A sort of the paragraphs by where they were drawn, one pass
// with a stack of the paragraphs still being drawn, then each host's lines
// walked once per note and once to cut. `work`, when given, receives the
// count.
void markMarginNotes(layoutArena& arena, paraList& paras, marginNotesWork* work = nullptr);

}  // namespace paglex::extractor
