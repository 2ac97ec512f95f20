// Cutting the page bag's words into rows and ranking them as drawn.
#include "paglex/extractor/layout/page_rows.h"

#include <cmath>

#include "paglex/extractor/layout/drawing/page_drawing.h"
#include "paglex/extractor/layout/word_bag.h"

namespace paglex::extractor {
namespace {

bool finiteBoxAndSize(const textWord& w) { return finiteBox(w) && std::isfinite(w.fontsize); }

// The words' places as drawn; none unless the record ranks every word.
void rankAsDrawn(pageRows& rows, const pageDrawing& drawing) {
  const std::size_t n = rows.words.size();
  std::vector<std::size_t> at(drawing.words.size(), kNone);
  for (std::size_t i = 0; i < n; ++i) {
    if (!drawing.ranks(*rows.words[i])) return;
    at[rows.words[i]->drawRank] = i;
  }
  rows.drawn.reserve(n);
  for (std::size_t i : at) {
    if (i != kNone) rows.drawn.push_back(i);
  }
  rows.drawnPlace.resize(n);
  for (std::size_t r = 0; r < n; ++r) rows.drawnPlace[rows.drawn[r]] = r;
}

}  // namespace

std::vector<textWord*> pageRows::wordsAsDrawn() const {
  std::vector<textWord*> out;
  out.reserve(drawn.size());
  for (std::size_t i : drawn) out.push_back(words[i]);
  return out;
}

pageRows buildPageRows(const wordBag& pageBag, const pageDrawing& drawing) {
  pageRows rows;
  // Lead-ins in a gutter (a right column's line numbers) are left out: the
  // page draws each just before or after its line, so they would make the
  // gutter's rows look drawn across it. Those in a margin stay: nothing
  // stands left of them to cross.
  std::vector<textWord*>& words = rows.words;
  std::vector<std::size_t> binEnds;  // where the words of each bin end in `words`
  binEnds.reserve(pageBag.depthBins.size());
  for (const auto& [k, bin] : pageBag.depthBins) {
    for (textWord* w : bin) {
      if (finiteBoxAndSize(*w) && !w->inGutter) words.push_back(w);
    }
    binEnds.push_back(words.size());
  }
  // The bins hold the words top to bottom, 6 units each: sorting within each
  // is enough. Boxes are finite, so the orders are strict weak orders; ties
  // keep no particular order (they part no row and no phrase).
  auto higher = [](const textWord* a, const textWord* b) {
    return a->Lly != b->Lly ? a->Lly > b->Lly : a->Llx < b->Llx;
  };
  std::size_t from = 0;
  for (std::size_t to : binEnds) {
    std::sort(words.begin() + static_cast<std::ptrdiff_t>(from), words.begin() + static_cast<std::ptrdiff_t>(to),
              higher);
    from = to;
  }
  for (std::size_t i = 0; i < words.size(); ++i) {
    const textWord& w = *words[i];
    if (rows.rows.empty() || !onOneRow(*words[rows.rows.back().begin], w)) rows.rows.push_back(pageRow{i, i});
    pageRow& r = rows.rows.back();
    r.end = i + 1;
    r.top = std::max(r.top, w.Ury);
    r.bottom = std::min(r.bottom, w.Lly);
    r.fontsize = std::max(r.fontsize, w.fontsize);
  }
  rows.reach.resize(words.size());
  rows.reachingWord.resize(words.size());
  rows.rowOf.resize(words.size());
  for (std::size_t k = 0; k < rows.rows.size(); ++k) {
    const pageRow& r = rows.rows[k];
    std::sort(words.begin() + static_cast<std::ptrdiff_t>(r.begin), words.begin() + static_cast<std::ptrdiff_t>(r.end),
              [](const textWord* a, const textWord* b) { return a->Llx != b->Llx ? a->Llx < b->Llx : a->Urx < b->Urx; });
    std::size_t reaching = r.begin;
    for (std::size_t i = r.begin; i < r.end; ++i) {
      if (words[i]->Urx > words[reaching]->Urx) reaching = i;
      rows.reachingWord[i] = reaching;
      rows.reach[i] = words[reaching]->Urx;
      rows.rowOf[i] = k;
      words[i]->pageRow = static_cast<std::uint32_t>(k);
    }
  }
  rankAsDrawn(rows, drawing);
  return rows;
}

}  // namespace paglex::extractor
