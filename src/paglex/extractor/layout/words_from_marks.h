// Grouping an orientation's marks into words, made in the layout's arena.
#pragma once

#include <span>
#include <vector>

#include "paglex/extractor/interpret/text_mark.h"
#include "paglex/extractor/layout/layout.h"
#include "paglex/extractor/layout/word.h"

namespace paglex::extractor {

// Owns the words, lines and paragraphs of one page orientation's layout;
// everything else holds plain pointers into it.
class layoutArena;

textWord* wordFromMarks(layoutArena& arena, std::span<textMark* const> marks, const PdfRectangle& pageBox);

// The words of one orientation's marks (in content order), in the order
// they were closed.
std::vector<textWord*> groupMarksIntoWords(layoutArena& arena, std::span<textMark* const> marks,
                                           const PdfRectangle& pageBox);

// Does the diacritic d sit over the base mark m? Centres less than a quarter
// of m's width apart and bottoms less than half its height apart.
bool inDiacriticArea(const textMark& m, const textMark& d);

}  // namespace paglex::extractor
