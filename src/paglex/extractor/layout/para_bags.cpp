// Paragraph bags grown from the page's word bag by band scans, and bags
// lying inside larger ones merged into them.
#include "paglex/extractor/layout/para_bags.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <numeric>
#include <optional>
#include <unordered_map>
#include <vector>

#include "common/limits.h"
#include "paglex/extractor/layout/column_gutters.h"
#include "paglex/extractor/layout/drawing/lead_ins.h"
#include "paglex/extractor/layout/rows/list_numbers.h"
#include "paglex/extractor/layout/gutter_run.h"
#include "paglex/extractor/layout/label_column.h"
#include "paglex/extractor/layout/layout_notes.h"
#include "paglex/extractor/layout/word.h"

namespace paglex::extractor {
namespace {

// How far the scans reach is said in word_bag.h (`kVerticalReach`,
// `kHorizontalGap`, `kContinuationGap`).
// Font size mismatches each scan accepts (the first's is `kVerticalFontTol`).
// Pinned: 0.35 fails DrawnRows.ASmallWordDrawnJustBeforeALineReadsWithIt, 1.4 the growth cost
// of ParaGrowth.ATallColumnBesideWordsThatNeverJoinItGrowsInStepsProportionalToItsWords.
constexpr double kHorizontalFontTol = 0.7;
// Pinned from above: 0.2 fails DrawnRows.ASmallWordDrawnJustBeforeALineReadsWithIt;
// 0.05 changes 52 real files (libtasn1.pdf, fourier-doc-en.pdf, hacmdoc.pdf).
constexpr double kContinuationFontTol = 0.1;
// A bag with more continuations than this, sparse against its height, is
// complete without them. Pinned from above: 20 fails TextPage.ParagraphGrowth; 5
// changes 13 real files (scrguide-en.pdf, poemscol.pdf, metrix.pdf).
constexpr int kMaxContinuations = 10;
// Pinned both ways: 0.15 and 0.6 fail TextPage.ParagraphGrowth.
constexpr double kContinuationDensity = 0.3;

// A justified line in a narrow cell spreads its words at most this many font
// sizes apart; a running head and its page number lie further apart.
// Pinned: 3 parts "old mar-" (DrawnRows.ACellOfSeveralLinesReadsWholeInItsRow);
// 6 parts the last cells from the rows of the glyph-name grids of
// TechnicalReportFiraSans.pdf pp.27-29 (p.28: 0.92 to 0.82 against mutool)
// and TechnicalReportFiraSansItalic.pdf pp.27/28/32/33.
constexpr double kLineEndReach = 4;

bool insideAcross(const wordBag& para, const textWord& w) { return para.Llx <= w.Llx && w.Urx <= para.Urx; }

bool insideBox(const wordBag& para, const textWord& w) {
  return insideAcross(para, w) && para.Lly <= w.Lly && w.Ury <= para.Ury;
}

// A ruling between a line number and its line is the frame of a listing
// whose numbers stand outside it: the number still reads with its line
// (the listing_framed fixtures of DrawnRows.PagesDrawnRowByRowReadRowByRow,
// pdftex_order_listing_framed). A number whose line is ruled above and
// below, within the line's font size, labels a row of a ruled table (the
// code points beside glyph tables: cyklop-info p.7, firamath-specimen
// p.5). A form's tick drawn into its box reads with the label beside the
// box (`marksLabel`). Any other lead-in stays walled off.
bool crossesRuling(const wordBag& para, const textWord& leadIn, const textWord& w) {
  if (!para.rulingBeside(w) || leadIn.marksLabel) return true;
  const textWord* line = leadIn.leadsInto;
  if (!isNumber(leadIn) || line == nullptr) return false;
  return !para.ruledAboveAndBelow(leadIn, line->Llx, line->Urx, line->fontsize);
}

// Does a column gutter part the bag, across its width at the lead-in's
// height, from the lead-in? Only the gutters beside the lead-in's own rows
// weigh: a listing's wider numbers start left of the middle of the white
// beside lines indented deeper further up, and still read with their lines.
bool gutterBeside(const wordBag& para, const textWord& leadIn) {
  if (para.gutters == nullptr) return false;
  PdfRectangle level = para;
  level.Lly = leadIn.Lly;
  level.Ury = leadIn.Ury;
  return separatedByGutter(*para.gutters, level, leadIn);
}

// A lead-in of a word of the bag, standing at the bag's start, or the word
// a lead-in of the bag leads into, right of it, within the lead-in's gap.
bool leadsIntoLine(const wordBag& para, const textWord& w) {
  if (w.leadsInto != nullptr && insideBox(para, *w.leadsInto) &&
      w.Urx >= para.Llx - leadInGap(w) * w.leadsInto->fontsize) {
    return crossesRuling(para, w, w) && !gutterBeside(para, w);
  }
  return w.ledInBy != nullptr && insideBox(para, *w.ledInBy) &&
         w.Llx - w.ledInBy->Urx <= leadInGap(*w.ledInBy) * w.fontsize && crossesRuling(para, *w.ledInBy, w) &&
         !(para.gutters != nullptr && separatedByGutter(*para.gutters, para, w));
}

// What `leadsIntoLine` asks of the bag's left and right edges alone: false
// for a word that cannot lead into (or be led into) a line of a bag with
// those edges, however tall it grows.
bool mayLeadIntoLine(const wordBag& para, const textWord& w) {
  if (w.leadsInto != nullptr && insideAcross(para, *w.leadsInto) &&
      w.Urx >= para.Llx - leadInGap(w) * w.leadsInto->fontsize) {
    return true;
  }
  return w.ledInBy != nullptr && insideAcross(para, *w.ledInBy) &&
         w.Llx - w.ledInBy->Urx <= leadInGap(*w.ledInBy) * w.fontsize;
}

// What `endsDrawnLine` asks of the bag's left and right edges and font
// size alone: all of it but whether the word before lies within the bag's
// height. Leader dots lead the eye across white to a page number: the
// number is no line end of a cell, whatever the drawing (an index drawn
// across its columns, each entry a run).
bool mayEndDrawnLine(const wordBag& para, const textWord& w) {
  const textWord* before = w.drawnPrev;
  return w.endsWrappedRun && before != nullptr && !isLeaderDots(before->text) && insideAcross(para, *before) &&
         w.Llx - before->Urx > kContinuationGap * para.fontsize && w.Llx - before->Urx <= kLineEndReach * para.fontsize &&
         !(fontSizeMismatch(before->fontsize, w.fontsize) > kSameFontSize);
}

// A word the page draws right after a word of the bag, on its baseline, in
// the same font, across more white than a line continues over, at the end
// of a run that jumps no row and goes on below at its start: the end of a
// justified line spread wide in a narrow cell ("old" .. "mar-", then "ket").
bool endsDrawnLine(const wordBag& para, const textWord& w) {
  return mayEndDrawnLine(para, w) && insideBox(para, *w.drawnPrev);
}

bool overlapsReadingWithGap(const wordBag& para, const textWord& word, double gap) {
  return word.Llx < para.Urx + gap && word.Urx > para.Llx - gap;
}

// What the scans of one paragraph's growth learnt of the page's bins.
struct growthMemos {
  scanMemo vertical, horizontal, continuation, leadIn, lineEnd;
  growthMemos() {
    leadIn.mayJoin = mayLeadIntoLine;
    lineEnd.mayJoin = mayEndDrawnLine;
  }
};

// One pass of growth; false when the bag is complete. Without memos every
// scan walks every bin of its band.
bool growPass(wordBag& page, wordBag& para, double leadInShare, growthMemos* memos) {
  const double fs = para.fontsize;
  auto memo = [memos](scanMemo growthMemos::*kind) { return memos != nullptr ? &(memos->*kind) : nullptr; };
  const int vertical = page.scanBand(
      para, {.overlaps = [](const wordBag& p, const textWord& w) { return overlapsReadingWithGap(p, w, 0); },
             .minDepth = para.topDepth() - kVerticalReach * fs,
             .maxDepth = para.bottomDepth() + kVerticalReach * fs,
             .fontTol = kVerticalFontTol,
             .rightReach = 0.0,
             .memo = memo(&growthMemos::vertical),
             .testFs = fs});
  // The other scans keep to the bag's depths, in the horizontal scan's
  // fonts unless said otherwise.
  auto beside = [&](wordBag::overlapTest overlaps, std::optional<double> rightReach, scanMemo growthMemos::*kind) {
    return wordBag::bandScan{.overlaps = std::move(overlaps),
                             .minDepth = para.topDepth(),
                             .maxDepth = para.bottomDepth(),
                             .fontTol = kHorizontalFontTol,
                             .rightReach = rightReach,
                             .memo = memo(kind),
                             .testFs = fs};
  };
  auto nearBeside = [fs](const wordBag& p, const textWord& w) {
    return overlapsReadingWithGap(p, w, kHorizontalGap * fs);
  };
  const int horizontal = page.scanBand(para, beside(nearBeside, kHorizontalGap * fs, &growthMemos::horizontal));
  int leadIn = 0;
  if (para.readsLeadIns()) {
    // Words of the line a lead-in stands before lie within the lead-in's
    // gap of the bag's right edge, in a font no more than this much larger.
    const double leadInReach = leadInShare * fs * (2 + kHorizontalFontTol) / (2 - kHorizontalFontTol);
    auto leadsIn = [](const wordBag& p, const textWord& w) { return leadsIntoLine(p, w); };
    wordBag::bandScan scan = beside(leadsIn, leadInReach, &growthMemos::leadIn);
    // Rulings and gutters beside the bag are weighed by `leadsIntoLine`.
    scan.wallsBeside = false;
    leadIn = page.scanBand(para, scan);
  }
  const int lineEnd =
      para.drawingDecides() ? page.scanBand(para, beside(endsDrawnLine, std::nullopt, &growthMemos::lineEnd)) : 0;
  if (vertical > 0 || horizontal > 0 || leadIn > 0 || lineEnd > 0) return true;
  wordBag::bandScan continuation = beside(
      [fs](const wordBag& p, const textWord& w) { return p.Urx <= w.Llx && w.Llx < p.Urx + kContinuationGap * fs; },
      kContinuationGap * fs, &growthMemos::continuation);
  continuation.fontTol = kContinuationFontTol;
  continuation.detectOnly = true;
  const int n = page.scanBand(para, continuation);
  if (n == 0) return false;
  if (n > kMaxContinuations &&
      n <= kContinuationDensity * (para.bottomDepth() - para.topDepth()) / para.fontsize) {
    return false;
  }
  continuation.detectOnly = false;
  continuation.freezeDepth = true;
  return page.scanBand(para, continuation) > 0;
}

// A bag of the words (not empty), with the page bag's top, walls and drawing.
wordBag bagWithPageWalls(const std::vector<textWord*>& words, const wordBag& pageBag) {
  wordBag bag = buildWordBag(words, pageBag.pageTop, pageBag.verticalRulings, pageBag.horizontalRulings);
  bag.tableEnds = pageBag.tableEnds;
  bag.gutters = pageBag.gutters;
  bag.drawing = pageBag.drawing;
  return bag;
}

// A paragraph bag of one word, with the page's walls.
wordBag seededBag(textWord* seed, const wordBag& pageBag) {
  wordBag para = bagWithPageWalls({seed}, pageBag);
  para.wrappedBlock = seed->wrappedBlock;
  return para;
}

// The words of the bag that `take` holds for, in bin order, taken out of it.
template <class Take>
std::vector<textWord*> takeOutWhere(wordBag& bag, Take take) {
  std::vector<textWord*> taken;
  removalSet removals;
  for (const auto& [k, bin] : bag.depthBins) {
    for (textWord* w : bin) {
      if (!take(*w)) continue;
      taken.push_back(w);
      removals[k].push_back(w);
    }
  }
  bag.applyRemovals(removals);
  return taken;
}

// Lead-ins taken out of the page bag, to join their lines' bags after
// growth: those a column gutter parts from their lines (the left column
// would take them in as its lines' ends), numbers right of their lines'
// ends (no reach of growth finds them all), and a list's or a section's
// number before its line (`numbersItsLine`).
std::vector<textWord*> setAsideLeadInsApart(wordBag& pageBag, bool afterLines, bool numbers) {
  if (!pageBag.readsLeadIns() || (pageBag.gutters == nullptr && !afterLines && !numbers)) return {};
  return takeOutWhere(pageBag, [&pageBag](const textWord& w) {
    return w.leadsInto != nullptr &&
           (w.standsAfterLine || numbersItsLine(w, *w.leadsInto) ||
            (pageBag.gutters != nullptr && separatedByGutter(*pageBag.gutters, w.bbox(), *w.leadsInto)));
  });
}

// Each lead-in set aside joins the bag that holds its line's word, beside
// its column (a list's number on its side of it, widening the bag); one
// whose line went nowhere makes a bag of its own.
void returnLeadIns(std::vector<wordBag>& bags, const std::vector<textWord*>& aside, const wordBag& pageBag) {
  if (aside.empty()) return;
  std::unordered_map<const textWord*, std::size_t> bagOf;
  for (std::size_t i = 0; i < bags.size(); ++i) {
    for (const auto& [k, bin] : bags[i].depthBins) {
      for (const textWord* w : bin) bagOf.emplace(w, i);
    }
  }
  for (textWord* w : aside) {
    if (const auto found = bagOf.find(w->leadsInto); found != bagOf.end()) {
      wordBag& bag = bags[found->second];
      bag.holdBeside(w);
      if (!w->standsAfterLine && numbersItsLine(*w, *w->leadsInto) &&
          (pageBag.gutters == nullptr || !separatedByGutter(*pageBag.gutters, w->bbox(), *w->leadsInto))) {
        bag.Llx = std::min(bag.Llx, w->Llx);
        bag.Urx = std::max(bag.Urx, w->Urx);
      }
      continue;
    }
    bags.push_back(seededBag(w, pageBag));
  }
}

// The bags of a list's items take in the bags right under them, flush with
// their left edge and ending within their right one, that hold no item and
// lie beside none: an item's lines are one paragraph however its growth
// stopped (a formula's larger sign left its last line growing alone). A
// section's title stays as grown. The steps are counted in `steps`, at
// most kMaxLabelRowStepsPerPara a bag.
void joinItemsLines(std::vector<wordBag>& bags, const std::vector<textWord*>& aside, std::size_t& steps) {
  // Past this many steps (a few a bag) the items stay as grown.
  const std::size_t budget = steps + (bags.size() + 1) * common::limits::kMaxLabelRowStepsPerPara;
  // The items' first words, then the bag of each: a look at each word of
  // the page only where a list's number stands aside.
  std::vector<const textWord*> firstWords;
  for (const textWord* w : aside) {
    if (numbersItsLine(*w, *w->leadsInto) && isListNumber(*w)) firstWords.push_back(w->leadsInto);
  }
  if (firstWords.empty()) return;
  std::sort(firstWords.begin(), firstWords.end());
  firstWords.erase(std::unique(firstWords.begin(), firstWords.end()), firstWords.end());
  auto placeOf = [&firstWords](const textWord* w) {
    return static_cast<std::size_t>(std::lower_bound(firstWords.begin(), firstWords.end(), w) - firstWords.begin());
  };
  std::vector<std::size_t> bagOfFirst(firstWords.size(), kNone);
  for (std::size_t i = 0; i < bags.size(); ++i) {
    for (const auto& [k, bin] : bags[i].depthBins) {
      for (const textWord* w : bin) {
        const std::size_t at = placeOf(w);
        if (at < firstWords.size() && firstWords[at] == w) bagOfFirst[at] = i;
      }
    }
  }
  std::vector<bool> isItem(bags.size(), false), absorbed(bags.size(), false);
  std::vector<std::size_t> items;
  for (const textWord* w : aside) {
    if (!numbersItsLine(*w, *w->leadsInto) || !isListNumber(*w)) continue;
    const std::size_t bag = bagOfFirst[placeOf(w->leadsInto)];
    if (bag == kNone || isItem[bag]) continue;
    isItem[bag] = true;
    items.push_back(bag);
  }
  if (items.empty()) return;
  std::vector<std::size_t> byTop;
  for (std::size_t i = 0; i < bags.size(); ++i) {
    if (!isItem[i] && bags[i].Lly <= bags[i].Ury) byTop.push_back(i);
  }
  auto byUry = [&](std::size_t a, std::size_t b) { return bags[a].Ury < bags[b].Ury; };
  std::sort(byTop.begin(), byTop.end(), byUry);
  std::vector<std::size_t> itemsByTop = items;
  std::sort(itemsByTop.begin(), itemsByTop.end(), byUry);
  // Another item starting across from `under`, from its bottom up to the
  // item's reach: `under` is that item's or lies beside it.
  auto itemBeside = [&](std::size_t item, const wordBag& under, double upTo) {
    auto from = std::lower_bound(itemsByTop.begin(), itemsByTop.end(), under.Lly,
                                 [&](std::size_t b, double v) { return bags[b].Ury < v; });
    for (auto it = from; it != itemsByTop.end() && bags[*it].Ury <= upTo; ++it) {
      ++steps;
      if (*it != item && bags[*it].Llx < under.Urx && under.Llx < bags[*it].Urx) return true;
    }
    return false;
  };
  for (std::size_t item : items) {
    if (steps > budget) {
      layoutNote("joinItemsLines: budget reached, items stay as grown");
      break;
    }
    wordBag& bag = bags[item];
    for (bool grew = true; grew && steps <= budget;) {
      grew = false;
      const double reach = kVerticalReach * bag.fontsize;
      auto from = std::lower_bound(byTop.begin(), byTop.end(), bag.Lly - reach,
                                   [&](std::size_t b, double v) { return bags[b].Ury < v; });
      for (auto it = from; it != byTop.end() && bags[*it].Ury <= bag.Lly && steps <= budget; ++it) {
        ++steps;
        wordBag& under = bags[*it];
        if (absorbed[*it] || under.wrappedBlock != bag.wrappedBlock ||
            std::fabs(under.Llx - bag.Llx) > kFlushTolerance * bag.fontsize ||
            under.Urx > bag.Urx + kFlushTolerance * bag.fontsize ||
            fontSizeMismatch(under.fontsize, bag.fontsize) > kHorizontalFontTol ||
            (bag.gutters != nullptr && separatedByGutter(*bag.gutters, bag, under)) ||
            itemBeside(item, under, bag.Lly + reach)) {
          continue;
        }
        bag.absorb(under);
        absorbed[*it] = true;
        grew = true;
      }
    }
  }
  std::vector<wordBag> kept;
  kept.reserve(bags.size());
  for (std::size_t i = 0; i < bags.size(); ++i) {
    if (!absorbed[i]) kept.push_back(std::move(bags[i]));
  }
  bags = std::move(kept);
}

// The words of the blocks a paragraph wraps round (`markWrappedBlocks`),
// taken out of the page bag, by block: each block's words grow bags of
// their own, which no other word joins.
std::map<std::uint32_t, std::vector<textWord*>> setAsideWrappedBlocks(wordBag& pageBag) {
  std::map<std::uint32_t, std::vector<textWord*>> aside;
  if (pageBag.drawing == nullptr || pageBag.drawing->wrappedBlocks == 0) return aside;
  for (textWord* w : takeOutWhere(pageBag, [](const textWord& w) { return w.wrappedBlock != 0; })) {
    aside[w->wrappedBlock].push_back(w);
  }
  return aside;
}

// The words of each region read across its rows taken out of the page
// bag, each region one bag that grows no further: its rows are decided.
std::vector<wordBag> setAsideRowRegions(wordBag& pageBag, std::span<const std::vector<textWord*>> regions) {
  std::vector<wordBag> bags;
  if (regions.empty()) return bags;
  std::unordered_map<const textWord*, std::size_t> regionOf;
  for (std::size_t i = 0; i < regions.size(); ++i) {
    for (const textWord* w : regions[i]) regionOf.emplace(w, i);
  }
  std::vector<std::vector<textWord*>> taken(regions.size());
  for (textWord* w : takeOutWhere(pageBag, [&](const textWord& w) { return regionOf.contains(&w); })) {
    taken[regionOf.at(w)].push_back(w);
  }
  for (const std::vector<textWord*>& words : taken) {
    if (words.empty()) continue;
    bags.push_back(bagWithPageWalls(words, pageBag));
    bags.back().acrossRows = true;
  }
  return bags;
}

// Paragraph bags seeded from the page bag's highest words, left first,
// each grown until complete, until no word is left in the page bag; when
// jumping quiet bins, within a budget of scan steps per word (past it each
// paragraph stays as grown).
void growBags(wordBag& page, std::vector<wordBag>& bags, double leadInShare, growthWalk walk) {
  const bool jumping = walk == growthWalk::jumpingQuietBins;
  std::size_t words = 0;
  for (const auto& [k, bin] : page.depthBins) words += bin.size();
  const std::size_t budget = jumping ? page.scanSteps + (words + 1) * common::limits::kMaxScanStepsPerWord
                                     : std::numeric_limits<std::size_t>::max();
  bool noted = false;
  while (textWord* seed = page.takeFirstReadingWord()) {
    wordBag para = seededBag(seed, page);
    growthMemos memos;
    while (page.scanSteps <= budget && growPass(page, para, leadInShare, jumping ? &memos : nullptr)) {
    }
    if (page.scanSteps > budget && !noted) {
      layoutNote("splitIntoParaBags: scan budget spent, paragraphs stay as grown");
      noted = true;
    }
    bags.push_back(std::move(para));
  }
}

}  // namespace

std::vector<wordBag> splitIntoParaBags(wordBag& pageBag, double pageTop, const sortedRulings* verticalRulings,
                                       const sortedRulings* horizontalRulings, growthWalk walk,
                                       std::span<const std::vector<textWord*>> acrossRows) {
  std::vector<wordBag> bags;
  // Lead-ins reach as far as the widest gap of the page's own (a page that
  // draws a number just before a line reaches far). Numbers standing after
  // their lines are set aside from growth.
  double leadInShare = kLeadInGap;
  bool afterLines = false, numbers = false;
  if (pageBag.readsLeadIns()) {
    for (const auto& [depth, bin] : pageBag.depthBins) {
      for (const textWord* w : bin) {
        if (w->leadsInto == nullptr) continue;
        afterLines = afterLines || w->standsAfterLine;
        numbers = numbers || numbersItsLine(*w, *w->leadsInto);
        if (!w->standsAfterLine && !numbersItsLine(*w, *w->leadsInto)) {
          leadInShare = std::max(leadInShare, leadInGap(*w));
        }
      }
    }
  }
  // The bags take the page's top and walls from the page bag.
  pageBag.pageTop = pageTop;
  pageBag.verticalRulings = verticalRulings;
  pageBag.horizontalRulings = horizontalRulings;
  for (wordBag& region : setAsideRowRegions(pageBag, acrossRows)) bags.push_back(std::move(region));
  const std::map<std::uint32_t, std::vector<textWord*>> wrapped = setAsideWrappedBlocks(pageBag);
  const std::vector<textWord*> aside = setAsideLeadInsApart(pageBag, afterLines, numbers);
  growBags(pageBag, bags, leadInShare, walk);
  for (const auto& [block, words] : wrapped) {
    wordBag blockBag = bagWithPageWalls(words, pageBag);
    growBags(blockBag, bags, leadInShare, walk);
    pageBag.scanSteps += blockBag.scanSteps;
  }
  joinItemsLines(bags, aside, pageBag.scanSteps);
  returnLeadIns(bags, aside, pageBag);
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
      // A block a paragraph wraps round lies in the paragraph's box and
      // stays apart; so does a region read across its rows.
      if (k.wrappedBlock != i.wrappedBlock || k.acrossRows || i.acrossRows) return;
      // A font size of slack on the left. Pinned: half of it or twice it fails
      // TextPage.MergeWordBags (twice also DrawnRows.ASmallWordDrawnJustBeforeALineReadsWithIt).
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
    // A bag's box holds its words (one with a NaN edge widens no box), so
    // absorbing what fits in i's height keeps that height: the candidates stand.
    for (std::size_t c : candidates) tryAbsorb(c);
  }
  std::vector<wordBag> merged;
  merged.reserve(bags.size() - nAbsorbed);
  for (std::size_t x : order) {
    if (!absorbed[x]) merged.push_back(std::move(bags[x]));
  }
  return merged;
}

}  // namespace paglex::extractor
