// Where a word of a cell may break besides its spaces: text written without
// spaces (Chinese, Japanese) breaks beside its wide characters, where
// Unicode's line-breaking rules (UAX #14) allow it, as a terminal browser
// breaks it. Elsewhere words part at spaces only, so a path, a URL, a
// hyphenated name or a Korean word (Korean puts spaces between its words)
// stays one word.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace fileText::htmlXe::tablewriter {

// The places inside the words of `text` (byte offsets, in order) where a
// line may break: those UAX #14 allows with a wide character (East Asian
// width W or F) just before or just after, and Hangul on neither side.
// Places at a space or a line feed are not among them (words part there
// anyway), nor the ends of `text`. Empty for text without a wide character
// other than Hangul, which is never handed to ICU.
std::vector<std::size_t> WideBreaks(std::string_view text);

}  // namespace fileText::htmlXe::tablewriter
