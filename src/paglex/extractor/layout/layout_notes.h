// What the layout gave up on (a cap reached) or found broken (an invariant
// that should hold by construction) on a page: each note goes to the debug
// sink (VOSTREL_DEBUG) once per page, with how often it came up.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace paglex::extractor {

// Notes it for the page laid out on this thread, or, outside a page (a
// step called on its own), logs it at once. Costs a check when the sink is off.
void layoutNote(std::string_view what);

// Gathers one page's notes (every orientation, tilings included) while it
// lives and logs each once, with its count, when it ends.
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
