// Reading order of right-to-left text. A line is assembled from its pieces
// as they lie on the page, left to right; Hebrew and Arabic are read from
// right to left, so a line holding them is turned back into the order in
// which it is read (digits and Latin inside keep their left-to-right order).
#pragma once

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

namespace paglex::extractor {

// True when the text holds a letter of a right-to-left script. Text whose
// bytes all lie below the first lead byte of such a letter is answered from
// the bytes alone.
bool holdsRightToLeft(std::string_view utf8);

// The pieces of one line (each kept whole: a glyph's text, a space), left
// to right on the page; returns their indexes in reading order. A line
// without right-to-left text keeps its order.
std::vector<std::size_t> readingOrder(std::span<const std::string_view> pieces);

}  // namespace paglex::extractor
