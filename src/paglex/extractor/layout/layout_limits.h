// Where the layout stops weighing something and takes a simpler reading:
// these shape ordinary pages' text, unlike the caps in common/limits.h,
// which only bound work.
#pragma once

#include <cstddef>

namespace paglex::extractor {

// Places where many lines start flush, and white runs along them, that the
// column gutter search on geometry alone weighs on one page orientation; a
// page with more (a listing, a large grid of cells) is taken to have no
// gutter. Where the drawing order decides, every candidate is weighed.
inline constexpr std::size_t kMaxGutterCandidates = 32;
// The reading order weighs the column gutters of a page that has at most
// this many (pages of two to five columns); beyond, they are a grid and the
// order keeps to the paragraphs' boxes. Each costs a pass over the pairs of
// paragraphs.
inline constexpr std::size_t kMaxGuttersInReadingOrder = 4;
// Blocks reaching over column gutters that the reading order weighs as
// pull quotes or blocks over a gutter on one page orientation, and framed
// boxes it weighs as set in a column (each a pass over the page's
// paragraphs or lines); a page has one or two, the rest keep their boxes.
inline constexpr std::size_t kMaxPullQuoteCandidates = 16;

}  // namespace paglex::extractor
