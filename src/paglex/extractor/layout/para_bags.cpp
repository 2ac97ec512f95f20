// Paragraph bags grown from the page's word bag by band scans, and bags
// lying inside larger ones merged into them.
#include "paglex/extractor/layout/para_bags.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "common/limits.h"
#include "paglex/extractor/layout/layout_notes.h"
#include "paglex/extractor/layout/word.h"

namespace paglex::extractor {
namespace {

// Font sizes a scan reaches above and below the bag (scan 1), the gap beside
// it (scan 2) and how far right of it a line continues (scans 3 and 4).
constexpr double kVerticalReach = 1;
constexpr double kHorizontalGap = 0.4;
constexpr double kContinuationGap = 1;
// Font size mismatches each scan accepts.
constexpr double kVerticalFontTol = 0.04;
constexpr double kHorizontalFontTol = 0.7;
constexpr double kContinuationFontTol = 0.1;
// A bag with more continuations than this, sparse against its height, is
// complete without them.
constexpr int kMaxContinuations = 10;
constexpr double kContinuationDensity = 0.3;

// A word set at most this share of a line's font size, drawn just before
// the line's first word and standing within a font size of the line's start,
// reads with the line: a line number before a line of code. A number may
// stand further off, up to kNumberLeadInGap font sizes: listings put their
// numbers at the margin, and the first word drawn after one may be indented
// far (a word, not a number, that far left is a margin note).
// Pinned by real pages and drawn_rows_test: kLeadInFontShare 0.85 parts
// optex-doc's listings (numbers at 0.875 of the line) on 15 pages, 0.95
// cuts lua-typo pp.12/21; kLeadInGap 1.6 fails its case in drawn_rows_test,
// 3 joins scrguide's margin notes on 32 pages; kNumberLeadInGap 5 parts
// piton p.28, luamplib pp.18/31/34, luaindex p.11 and optex-doc p.112, 12
// fails the case "numbers 10 font sizes of the code before it" of
// DrawnRows.ASmallWordDrawnJustBeforeALineReadsWithIt; kLeadInGap 0.5 fails
// DrawnRows.ALineLedIntoKeepsALetterSetLowerInIt (labels 0.58 font sizes
// before their lines).
constexpr double kLeadInFontShare = 0.89;
constexpr double kLeadInGap = 1;
constexpr double kNumberLeadInGap = 8;
// A justified line in a narrow cell spreads its words at most this many font
// sizes apart; a running head and its page number lie further apart.
// Pinned: 3 parts "old mar-" (DrawnRows.ACellOfSeveralLinesReadsWholeInItsRow);
// 6 parts the last cells from the rows of the glyph-name grids of
// TechnicalReportFiraSans.pdf pp.27-29 (p.28: 0.92 to 0.82 against mutool)
// and TechnicalReportFiraSansItalic.pdf pp.27/28/32/33.
constexpr double kLineEndReach = 4;

bool insideBox(const wordBag& para, const textWord& w) {
  return para.Llx <= w.Llx && w.Urx <= para.Urx && para.Lly <= w.Lly && w.Ury <= para.Ury;
}

// Is `small` drawn just before `line` on its baseline, a run of its own
// that starts there, in a smaller font?
bool drawnJustBefore(const textWord& small, const textWord& line) {
  return small.drawnNext == &line && small.drawnPrev == nullptr &&
         small.fontsize <= kLeadInFontShare * line.fontsize;
}

bool isNumber(const textWord& w) { return !w.text.empty() && w.text.find_first_not_of("0123456789") == std::string::npos; }

// How far (in the line's font sizes) a small word may stand left of the line.
double leadInGap(const textWord& small) { return isNumber(small) ? kNumberLeadInGap : kLeadInGap; }

// The page's bins by left edge, each made once when first asked for: the
// word after a line word is found by a binary search of its bin, not by a
// walk of its whole row.
class binsByLeftEdge {
 public:
  explicit binsByLeftEdge(const wordBag& page) : page_(page) {}

  const std::vector<const textWord*>& bin(int b) {
    auto [it, made] = bins_.try_emplace(b);
    if (made) {
      if (const auto found = page_.depthBins.find(b); found != page_.depthBins.end()) {
        for (const textWord* w : found->second) {
          if (std::isfinite(w->Llx)) it->second.push_back(w);
        }
      }
      std::sort(it->second.begin(), it->second.end(), [](const textWord* a, const textWord* c) { return a->Llx < c->Llx; });
    }
    return it->second;
  }

 private:
  const wordBag& page_;
  std::unordered_map<int, std::vector<const textWord*>> bins_;
};

// Does the line that `line` starts go on, right after it on its baseline,
// in `small`'s font size? Then `small` is the line's own first word and
// `line` a word set larger inside it (an answer written into a gap).
bool goesOnInSize(const wordBag& page, binsByLeftEdge& byLeftEdge, const textWord& line, const textWord& small) {
  const double fs = line.fontsize;
  const textWord* next = nullptr;
  for (int b : page.depthBand(line.depth - kSameBaseline * fs, line.depth + kSameBaseline * fs)) {
    const std::vector<const textWord*>& words = byLeftEdge.bin(b);
    auto it = std::upper_bound(words.begin(), words.end(), line.Llx,
                               [](double x, const textWord* w) { return x < w->Llx; });
    // The first word of the bin right of the line word's start, on its
    // baseline, within a word space of its end.
    for (; it != words.end() && (*it)->Llx - line.Urx <= kContinuationGap * fs; ++it) {
      if (*it == &line || !onOneBaseline(**it, line)) continue;
      if (next == nullptr || (*it)->Llx < next->Llx) next = *it;
      break;
    }
  }
  return next != nullptr && !(fontSizeMismatch(next->fontsize, small.fontsize) > kSameFontSize);
}

// The small words of the page drawn just before a line that read with it.
std::unordered_set<const textWord*> findLeadIns(const wordBag& page) {
  std::unordered_set<const textWord*> leadIns;
  binsByLeftEdge byLeftEdge(page);
  for (const auto& [depth, bin] : page.depthBins) {
    for (const textWord* w : bin) {
      if (w->drawnNext != nullptr && drawnJustBefore(*w, *w->drawnNext) &&
          !goesOnInSize(page, byLeftEdge, *w->drawnNext, *w)) {
        leadIns.insert(w);
      }
    }
  }
  return leadIns;
}

// A ruling between a line number and its line is the frame of a listing
// whose numbers stand outside it: the number still reads with its line
// (the listing_framed fixtures of DrawnRows.PagesDrawnRowByRowReadRowByRow,
// pdftex_order_listing_framed). A number whose line is ruled above and
// below, within the line's font size, labels a row of a ruled table (the
// code points beside glyph tables: cyklop-info p.7, firamath-specimen
// p.5). Any other lead-in stays walled off.
bool crossesRuling(const wordBag& para, const textWord& leadIn, const textWord& w) {
  if (!para.rulingBeside(w)) return true;
  const textWord* line = leadIn.drawnNext;
  if (!isNumber(leadIn) || line == nullptr) return false;
  return !para.ruledAboveAndBelow(leadIn, line->Llx, line->Urx, line->fontsize);
}

// A lead-in drawn just before a word of the bag and standing at the bag's
// start, or the word a lead-in of the bag was drawn just before, right of
// it, within the lead-in's gap.
bool leadsIntoLine(const std::unordered_set<const textWord*>& leadIns, const wordBag& para, const textWord& w) {
  if (leadIns.contains(&w) && insideBox(para, *w.drawnNext) &&
      w.Urx >= para.Llx - leadInGap(w) * w.drawnNext->fontsize) {
    return crossesRuling(para, w, w);
  }
  return w.drawnPrev != nullptr && leadIns.contains(w.drawnPrev) && insideBox(para, *w.drawnPrev) &&
         w.Llx - w.drawnPrev->Urx <= leadInGap(*w.drawnPrev) * w.fontsize && crossesRuling(para, *w.drawnPrev, w);
}

// Leader dots lead the eye across white to a page number: the number is
// no line end of a cell, whatever the drawing (an index drawn across its
// columns, each entry a run).
bool isLeaderDot(const textWord& w) { return !w.text.empty() && w.text.find_first_not_of('.') == std::string::npos; }

// A word the page draws right after a word of the bag, on its baseline, in
// the same font, across more white than a line continues over, at the end
// of a run that jumps no row and goes on below at its start: the end of a
// justified line spread wide in a narrow cell ("old" .. "mar-", then "ket").
bool endsDrawnLine(const wordBag& para, const textWord& w) {
  const textWord* before = w.drawnPrev;
  return w.endsWrappedRun && before != nullptr && !isLeaderDot(*before) && insideBox(para, *before) &&
         w.Llx - before->Urx > kContinuationGap * para.fontsize && w.Llx - before->Urx <= kLineEndReach * para.fontsize &&
         !(fontSizeMismatch(before->fontsize, w.fontsize) > kSameFontSize);
}

bool overlapsReadingWithGap(const wordBag& para, const textWord& word, double gap) {
  return word.Llx < para.Urx + gap && word.Urx > para.Llx - gap;
}

bool startsJustRightOf(const wordBag& para, const textWord& word, double width) {
  return para.Urx <= word.Llx && word.Llx < para.Urx + width;
}

// One pass of growth; false when the bag is complete.
bool growPass(wordBag& page, wordBag& para, const std::unordered_set<const textWord*>& leadIns, bool numberLeadIns) {
  const double fs = para.fontsize;
  const int vertical = page.scanBand(
      "vertical", para, [](const wordBag& p, const textWord& w) { return overlapsReadingWithGap(p, w, 0); },
      para.topDepth() - kVerticalReach * fs, para.bottomDepth() + kVerticalReach * fs, kVerticalFontTol, false, false,
      0.0);
  const int horizontal = page.scanBand(
      "horizontal", para,
      [fs](const wordBag& p, const textWord& w) { return overlapsReadingWithGap(p, w, kHorizontalGap * fs); },
      para.topDepth(), para.bottomDepth(), kHorizontalFontTol, false, false, kHorizontalGap * fs);
  // Words of the line a lead-in stands before lie within the lead-in's gap
  // of the bag's right edge, in a font no more than this much larger.
  const double leadInReach =
      (numberLeadIns ? kNumberLeadInGap : kLeadInGap) * fs * (2 + kHorizontalFontTol) / (2 - kHorizontalFontTol);
  const int leadIn = para.drawingDecides()
                         ? page.scanBand("lead-in", para,
                                         [&leadIns](const wordBag& p, const textWord& w) {
                                           return leadsIntoLine(leadIns, p, w);
                                         },
                                         para.topDepth(), para.bottomDepth(),
                                         kHorizontalFontTol, false, false, leadInReach, false)
                         : 0;
  const int lineEnd = para.drawingDecides() ? page.scanBand("line end", para, endsDrawnLine, para.topDepth(),
                                                          para.bottomDepth(), kHorizontalFontTol, false, false)
                                           : 0;
  if (vertical > 0 || horizontal > 0 || leadIn > 0 || lineEnd > 0) return true;
  auto continues = [fs](const wordBag& p, const textWord& w) { return startsJustRightOf(p, w, kContinuationGap * fs); };
  const int n = page.scanBand("", para, continues, para.topDepth(), para.bottomDepth(), kContinuationFontTol, true, false,
                              kContinuationGap * fs);
  if (n == 0) return false;
  if (n > kMaxContinuations &&
      n <= kContinuationDensity * (para.bottomDepth() - para.topDepth()) / para.fontsize) {
    return false;
  }
  return page.scanBand("other", para, continues, para.topDepth(), para.bottomDepth(), kContinuationFontTol, false,
                       true, kContinuationGap * fs) > 0;
}

}  // namespace

std::vector<wordBag> splitIntoParaBags(wordBag& pageBag, double pageTop, const sortedRulings* verticalRulings,
                                       const sortedRulings* horizontalRulings) {
  std::vector<wordBag> bags;
  const std::unordered_set<const textWord*> leadIns =
      pageBag.drawingDecides() ? findLeadIns(pageBag) : std::unordered_set<const textWord*>{};
  // Only a page that draws a number just before a line reaches that far.
  const bool numberLeadIns = std::any_of(leadIns.begin(), leadIns.end(), [](const textWord* w) { return isNumber(*w); });
  for (int a : pageBag.depthIndexes()) {
    while (pageBag.depthBins.count(a) != 0) {
      const int idx = pageBag.firstReadingIndex(a);
      textWord* seed = pageBag.firstWord(idx);
      wordBag para;
      para.depthBins[binIndex(seed->depth)].push_back(seed);
      static_cast<PdfRectangle&>(para) = seed->bbox();
      para.fontsize = seed->fontsize;
      para.pageTop = pageTop;
      para.verticalRulings = verticalRulings;
      para.horizontalRulings = horizontalRulings;
      para.gutters = pageBag.gutters;
      para.drawing = pageBag.drawing;
      pageBag.removeWord(seed, idx);
      while (growPass(pageBag, para, leadIns, numberLeadIns)) {
      }
      bags.push_back(std::move(para));
    }
  }
  return bags;
}

std::vector<wordBag> mergeWordBags(std::vector<wordBag> bags) {
  if (bags.size() < 2) return bags;
  if (bags.size() > common::limits::kMaxMergedBags) {
    layoutNote("mergeWordBags: too many bags, none merged");
    return bags;
  }
  std::vector<std::size_t> order(bags.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  auto area = [&](std::size_t i) { return std::fabs(bags[i].Urx - bags[i].Llx) * std::fabs(bags[i].Ury - bags[i].Lly); };
  auto height = [&](std::size_t i) { return std::fabs(bags[i].Ury - bags[i].Lly); };
  // Index breaks ties, so this is a total order but for NaN boxes, which the
  // stable sort survives.
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    if (area(a) != area(b)) return area(a) > area(b);
    return height(a) > height(b);
  });
  std::vector<bool> absorbed(bags.size(), false);
  std::size_t nAbsorbed = 0;
  // Only a bag whose bottom lies in i's height can fit in i. With sound
  // boxes (no NaN, bottom under top) the bags are indexed by bottom edge,
  // and each i walks those of its height in the order instead of all bags.
  const bool indexed = std::all_of(bags.begin(), bags.end(), [](const wordBag& b) { return b.Lly <= b.Ury; });
  std::vector<std::size_t> position(bags.size()), byBottom;
  std::vector<std::size_t> candidates;
  if (indexed) {
    for (std::size_t x = 0; x < order.size(); ++x) position[order[x]] = x;
    byBottom = order;
    std::sort(byBottom.begin(), byBottom.end(), [&](std::size_t a, std::size_t b) { return bags[a].Lly < bags[b].Lly; });
  }
  for (std::size_t x = 0; x < order.size(); ++x) {
    if (absorbed[order[x]]) continue;
    wordBag& i = bags[order[x]];
    auto tryAbsorb = [&](std::size_t y) {
      if (absorbed[order[y]]) return;
      wordBag& k = bags[order[y]];
      if (i.Llx - i.fontsize <= k.Llx && k.Urx <= i.Urx && i.Lly <= k.Lly && k.Ury <= i.Ury &&
          (i.gutters == nullptr || !separatedByGutter(*i.gutters, i, k))) {
        i.absorb(k);
        absorbed[order[y]] = true;
        ++nAbsorbed;
      }
    };
    if (!indexed) {
      for (std::size_t y = x + 1; y < order.size(); ++y) tryAbsorb(y);
      continue;
    }
    candidates.clear();
    auto from = std::lower_bound(byBottom.begin(), byBottom.end(), i.Lly,
                                 [&](std::size_t b, double v) { return bags[b].Lly < v; });
    auto to = std::upper_bound(from, byBottom.end(), i.Ury, [&](double v, std::size_t b) { return v < bags[b].Lly; });
    for (auto it = from; it != to; ++it) {
      if (position[*it] > x) candidates.push_back(position[*it]);
    }
    std::sort(candidates.begin(), candidates.end());
    // What k fits in lies inside i's height and right edge, so absorbing
    // keeps them; should they move all the same, the rest is walked whole.
    const double lly = i.Lly, ury = i.Ury;
    for (std::size_t c = 0; c < candidates.size(); ++c) {
      tryAbsorb(candidates[c]);
      if (std::bit_cast<std::uint64_t>(i.Lly) != std::bit_cast<std::uint64_t>(lly) ||
          std::bit_cast<std::uint64_t>(i.Ury) != std::bit_cast<std::uint64_t>(ury)) {
        for (std::size_t y = candidates[c] + 1; y < order.size(); ++y) tryAbsorb(y);
        break;
      }
    }
  }
  std::vector<wordBag> merged;
  merged.reserve(bags.size() - nAbsorbed);
  for (std::size_t x : order) {
    if (!absorbed[x]) merged.push_back(std::move(bags[x]));
  }
  if (merged.size() + nAbsorbed != bags.size()) {
    layoutNote("mergeWordBags: kept and absorbed bags do not add up");
  }
  return merged;
}

}  // namespace paglex::extractor
