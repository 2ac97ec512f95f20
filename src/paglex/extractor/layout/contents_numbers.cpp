// Finding the section numbers of a table of contents in the page's rows.
#include "paglex/extractor/layout/contents_numbers.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "paglex/extractor/layout/rows/list_numbers.h"
#include "paglex/extractor/layout/gutter_run.h"
#include "paglex/extractor/layout/label_column.h"
#include "paglex/extractor/layout/region_rows.h"

namespace paglex::extractor {
namespace {

// A row that may be a contents entry, and where its page number ends.
struct entryRow {
  textWord* number;
  textWord* title;
  double end, fontsize;
  bool drawnTogether;  // the page drew the title right after the number
};

}  // namespace

std::size_t markContentsNumbers(const pageRows& rows) {
  std::vector<entryRow> entries;
  for (const pageRow& r : rows.rows) {
    if (r.end - r.begin < 3) continue;
    textWord& number = *rows.words[r.begin];
    textWord& title = *rows.words[r.begin + 1];
    const textWord& page = *rows.words[rows.reachingWord[r.end - 1]];
    if (&page == &number || &page == &title || !isSectionNumber(number) || !startsWithLetter(title.text) ||
        !isNumber(page) || number.leadsInto != nullptr || number.ledInBy != nullptr || title.ledInBy != nullptr ||
        !onOneBaseline(number, title)) {
      continue;
    }
    const double fs = std::fmax(number.fontsize, title.fontsize);
    const double gap = title.Llx - number.Urx;
    if (!(gap > 0 && gap <= kListNumberReach * fs)) continue;
    const bool drawnTogether =
        rows.rankedByDrawing() && rows.drawnPlace[r.begin + 1] == rows.drawnPlace[r.begin] + 1;
    entries.push_back(entryRow{&number, &title, page.Urx, fs, drawnTogether});
  }
  // Entries ending within kFlushTolerance of a run's first share one edge;
  // kMinRegionRows of them make a contents page. Pinned: 2 fails "two
  // entries are no contents" of
  // ContentsNumbers.AnEntrysSectionNumberLeadsIntoItsTitle, 4 a short
  // chapter's three sections of TableRowShapes.ContentsSectionNumbersDrawnFirst.
  std::sort(entries.begin(), entries.end(), [](const entryRow& a, const entryRow& b) { return a.end < b.end; });
  std::size_t marked = 0;
  for (std::size_t first = 0; first < entries.size();) {
    std::size_t last = first + 1;
    while (last < entries.size() && entries[last].end - entries[first].end <= kFlushTolerance * entries[first].fontsize) {
      ++last;
    }
    if (last - first >= kMinRegionRows) {
      for (std::size_t k = first; k < last; ++k) {
        if (entries[k].drawnTogether) continue;
        entries[k].number->leadsInto = entries[k].title;
        entries[k].title->ledInBy = entries[k].number;
        ++marked;
      }
    }
    first = last;
  }
  return marked;
}

}  // namespace paglex::extractor
