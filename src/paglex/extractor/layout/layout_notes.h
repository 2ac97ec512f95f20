// What the layout gave up on (a cap reached, work left undone) or found
// broken (an invariant that should hold by construction) while laying out
// a page. Every such note goes to the library's debug sink (VOSTREL_DEBUG),
// once per page with how often it came up.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace paglex::extractor {

// Notes the layout of the page being laid out on this thread; outside a
// page (a step called on its own) it goes to the debug sink at once. Costs
// a check of the sink when the sink is off.
void layoutNote(std::string_view what);

// Gathers the notes of one page (every orientation, tilings included)
// while it lives, and says each once, with its count, when it ends.
class pageNotes {
 public:
  pageNotes();
  ~pageNotes();
  pageNotes(const pageNotes&) = delete;
  pageNotes& operator=(const pageNotes&) = delete;

 private:
  friend void layoutNote(std::string_view what);
  std::vector<std::pair<std::string, std::size_t>> notes_;
  pageNotes* outer_;
};

}  // namespace paglex::extractor
