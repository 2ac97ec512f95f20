// Diagnostic text of a mark.
#include "paglex/extractor/text_mark.h"

#include <algorithm>
#include <cstdio>

namespace paglex::extractor {

// Formats box and font size through a fixed buffer but appends the text outside it, so the text's
// length never meets the buffer's limit.
std::string textMark::String() const {
  char buf[1400];
  int n = std::snprintf(buf, sizeof buf, "{%.2f %.2f %.2f %.2f} fontsize=%.2f \"", Llx, Lly, Urx, Ury, fontsize);
  std::string s = n < 0 ? std::string() : std::string(buf, std::min<std::size_t>(static_cast<std::size_t>(n), sizeof buf - 1));
  return s + text + "\"";
}

}  // namespace paglex::extractor
