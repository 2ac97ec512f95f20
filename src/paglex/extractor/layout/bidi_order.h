// Reading order of right-to-left text: a line is assembled from its pieces
// left to right as they lie on the page, so one holding Hebrew or Arabic is
// turned back into reading order (digits and Latin inside keep theirs).
#pragma once

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

namespace paglex::extractor {

// Does the text hold a letter of a right-to-left script? Answered from the
// bytes alone where all lie below the first lead byte of such a letter.
bool holdsRightToLeft(std::string_view utf8);

// The indexes of a line's pieces (each kept whole: a glyph's text, a space),
// given left to right on the page, in reading order (kept without
// right-to-left text).
std::vector<std::size_t> readingOrder(std::span<const std::string_view> pieces);

}  // namespace paglex::extractor
