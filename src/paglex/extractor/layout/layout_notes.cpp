// The layout's give-ups and broken invariants, gathered per page.
#include "paglex/extractor/layout/layout_notes.h"

#include <algorithm>

#include "common/debug.h"

namespace paglex::extractor {
namespace {
// Notes collect in this thread's innermost living pageNotes; each one remembers the one it
// displaced, so they must end in reverse order of creation.
thread_local pageNotes* currentNotes = nullptr;
}  // namespace

void layoutNote(std::string_view what) {
  if (!common::DebugEnabled()) return;
  if (currentNotes == nullptr) {
    common::DebugLog("layout: " + std::string(what));
    return;
  }
  auto& notes = currentNotes->notes_;
  // Matched by exact text, so a note whose wording varies gets its own entry and count.
  auto seen = std::find_if(notes.begin(), notes.end(), [&](const auto& n) { return n.first == what; });
  if (seen != notes.end()) {
    ++seen->second;
  } else {
    notes.emplace_back(std::string(what), 1);
  }
}

pageNotes::pageNotes() : outer_(currentNotes) { currentNotes = this; }

pageNotes::~pageNotes() {
  // Reinstated before the loop, so nothing can add to notes_ while it is walked.
  currentNotes = outer_;
  for (const auto& [what, count] : notes_) {
    std::string line = "layout: " + what;
    if (count > 1) line += " (" + std::to_string(count) + " times)";
    common::DebugLog(line);
  }
}

}  // namespace paglex::extractor
