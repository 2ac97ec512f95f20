// Grouping an orientation's marks into words, made in the layout's arena.
#pragma once

#include <span>
#include <vector>

#include "paglex/extractor/interpret/text_mark.h"
#include "paglex/extractor/layout/layout.h"
#include "paglex/extractor/layout/word.h"

namespace paglex::extractor {

class layoutArena;

// A mark joins the word when -0.19 <= gap/fs < 0.12 and its depth is within
// 0.04 fs of the word's.
inline constexpr double kMaxJoinGap = 0.12;
inline constexpr double kMinJoinGap = -0.19;
inline constexpr double kMaxJoinDepthDiff = 0.04;

// Does `mark` go on along `last`'s slanted baseline, starting within
// [minGap, maxGap) font sizes (`fs`) past `last`'s end and at most
// `maxOff` font sizes off its baseline, or, both slanted, set level
// after it within that gap? False unless one of the two is slanted (text
// set along a curve turns glyph by glyph, upright where the curve runs
// level).
bool goesOnSlanted(const textMark& last, const textMark& mark, double fs, double minGap, double maxGap,
                   double maxOff);

// The words of one orientation's marks (in content order), in the order
// they were closed; `slanted` (if given) learns whether a word starts with
// a slanted mark.
std::vector<textWord*> groupMarksIntoWords(layoutArena& arena, std::span<textMark* const> marks,
                                           const PdfRectangle& pageBox, bool* slanted = nullptr);

}  // namespace paglex::extractor
