// Finding the lead-ins of a page from its drawing record.
#include "paglex/extractor/layout/drawing/lead_ins.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

#include "common/utf.h"
#include "paglex/extractor/layout/drawing/drawing_order.h"
#include "paglex/extractor/layout/drawing/overlap_runs.h"
#include "paglex/extractor/layout/gutter_run.h"
#include "paglex/extractor/layout/word_bag.h"

namespace paglex::extractor {
namespace {

// A line goes on from a word when its next word starts within a word space
// (a font size) of the word's end.
constexpr double kGoesOnGap = 1;
// Words of a bin looked at left of a lead-in (a bin holds a row or two),
// and the share of the line's font size within which their depths stand
// level with it. No test pins the two; real pages do (moved together): one
// word at 0.25 changes eledmac.pdf's margin names beside its numbered code,
// 16 words at 1.0 change expex-acro.pdf, eledmac.pdf, reledmac.pdf.
constexpr int kWordsLookedBack = 4;
constexpr double kLevelShare = 0.5;
// A column of lead-ins stands in a gutter only when text stands level left
// of at least this share of them: a running column before it, not macro
// names in the margin level with a few of a listing's numbers (gtl p.22,
// ledpar p.45, expkv-def p.32). 0.25 fails
// ColumnGutters.OnlyNumbersBesideAColumnStandInAGutter (names level with
// about a third of the numbers); 0.75 fails nothing known yet.
constexpr double kGutterShare = 0.5;

// The page's bins by left edge, each sorted when first asked for.
class binsByLeftEdge {
 public:
  explicit binsByLeftEdge(const wordBag& page) : page_(page) {}

  const std::vector<textWord*>& bin(int b) {
    auto [it, made] = bins_.try_emplace(b);
    if (made) {
      if (const auto found = page_.depthBins.find(b); found != page_.depthBins.end()) {
        for (textWord* w : found->second) {
          if (std::isfinite(w->Llx)) it->second.push_back(w);
        }
      }
      std::sort(it->second.begin(), it->second.end(), [](const textWord* a, const textWord* c) { return a->Llx < c->Llx; });
    }
    return it->second;
  }

 private:
  const wordBag& page_;
  std::unordered_map<int, std::vector<textWord*>> bins_;
};

// The leftmost word on `word`'s baseline starting right of its start, among
// the words of each bin that `near` takes in order from there; null for none.
template <class Near>
textWord* nextOnBaseline(const wordBag& page, binsByLeftEdge& byLeftEdge, const textWord& word, const Near& near) {
  const double fs = word.fontsize;
  textWord* next = nullptr;
  for (int b : page.binsInBand(word.depth - kSameBaseline * fs, word.depth + kSameBaseline * fs)) {
    const std::vector<textWord*>& words = byLeftEdge.bin(b);
    auto it = std::upper_bound(words.begin(), words.end(), word.Llx,
                               [](double x, const textWord* w) { return x < w->Llx; });
    for (; it != words.end() && near(**it); ++it) {
      if (*it == &word || !onOneBaseline(**it, word)) continue;
      if (next == nullptr || (*it)->Llx < next->Llx) next = *it;
      break;
    }
  }
  return next;
}

// Does the line that `line` starts go on, right after it on its baseline,
// in `small`'s font size? Then `small` is the line's own first word and
// `line` a word set larger inside it (an answer written into a gap).
bool goesOnInSize(const wordBag& page, binsByLeftEdge& byLeftEdge, const textWord& line, const textWord& small) {
  const double fs = line.fontsize;
  const textWord* next =
      nextOnBaseline(page, byLeftEdge, line, [&](const textWord& w) { return w.Llx - line.Urx <= kGoesOnGap * fs; });
  return next != nullptr && !(fontSizeMismatch(next->fontsize, small.fontsize) > kSameFontSize);
}

// Does a word of another line stand left of `small`, level with it (the
// column before a gutter, whose baselines may differ from the next
// column's by a part of a line)? Looks at the few words of each bin that
// start just left of it.
bool textLeftOf(const wordBag& page, binsByLeftEdge& byLeftEdge, const textWord& small, double lineFontsize) {
  const double reach = kLevelShare * lineFontsize;
  for (int b : page.binsInBand(small.depth - reach, small.depth + reach)) {
    const std::vector<textWord*>& words = byLeftEdge.bin(b);
    auto it = std::lower_bound(words.begin(), words.end(), small.Llx,
                               [](const textWord* w, double x) { return w->Llx < x; });
    for (int k = 0; k < kWordsLookedBack && it != words.begin(); ++k) {
      --it;
      if (*it != &small && std::fabs((*it)->depth - small.depth) <= reach) return true;
    }
  }
  return false;
}

// A lead-in of the page, and how it was drawn.
struct leadIn {
  textWord* small;
  bool after;  // drawn just after its line
  // A number drawn just after its line with no text level left of it (the
  // column before has a heading's white there): it stands in a gutter, and
  // leads into `line`, only where its column does.
  textWord* line = nullptr;
};

// Clears `inGutter` of each column of lead-ins (spans across overlapping,
// one after another) of which fewer than kGutterShare stand in a gutter,
// and drops those of them drawn after their line, which read with it only
// in a gutter. In a column that stands in a gutter, the numbers drawn after
// their lines with nothing level left of them stand in it too (a two-column
// page's right numbers beside the left column's white: left in the page's
// rows, they are a left side drawn after each right line, and the drawing
// takes the gutter for none).
void keepGuttersOfColumns(std::vector<leadIn>& leadIns) {
  std::sort(leadIns.begin(), leadIns.end(), [](const leadIn& a, const leadIn& b) { return a.small->Llx < b.small->Llx; });
  auto across = [](const leadIn& l) { return std::pair(l.small->Llx, l.small->Urx); };
  forEachOverlapRun(leadIns, across, 0, [&](std::size_t begin, std::size_t end, double) {
    const std::span column(leadIns.begin() + static_cast<std::ptrdiff_t>(begin), end - begin);
    const auto inGutter = std::ranges::count_if(column, [](const leadIn& l) { return l.small->inGutter; });
    const auto marked = std::ranges::count_if(column, [](const leadIn& l) { return l.line == nullptr; });
    if (inGutter > 0 && !(static_cast<double>(inGutter) < kGutterShare * static_cast<double>(marked))) {
      for (const leadIn& l : column) {
        if (l.line == nullptr || l.line->ledInBy != nullptr) continue;
        l.small->leadsInto = l.line;
        l.small->inGutter = true;
        l.line->ledInBy = l.small;
      }
      return;
    }
    for (const leadIn& l : column) {
      if (!l.small->inGutter) continue;
      l.small->inGutter = false;
      if (l.after) {
        l.small->leadsInto->ledInBy = nullptr;
        l.small->leadsInto = nullptr;
      }
    }
  });
}

// The last word of the run drawn from drawn[first] along its baseline, if
// that run lies left of `small` on its baseline: the line a number drawn
// just before it reads after.
textWord* runEndingLeftOf(const std::vector<textWord*>& drawn, std::size_t first, const textWord& small) {
  const textWord& start = *drawn[first];
  if (!onOneBaseline(start, small) || !(start.Urx <= small.Llx)) return nullptr;
  std::size_t end = first;
  while (end + 1 < drawn.size() && drawnAlongBaseline(*drawn[end], *drawn[end + 1])) ++end;
  textWord& last = *drawn[end];
  const double fs = last.fontsize;
  if (!onOneBaseline(last, small) || !(last.Urx <= small.Llx + kBackwardOverlap * fs)) return nullptr;
  return &last;
}

// Code points that mark a form's option: a cross (X, x, U+00D7, the
// ballot crosses U+2717 and U+2718), a check mark (U+2713, U+2714), a
// ballot box (U+2610 to U+2612), a bullet (U+2022) or a geometric shape
// (U+25A0 to U+25FF: squares, discs). Letters otherwise label a diagram's
// points or a table's cells, and other symbols are a formula's (a star
// after a function's name in code documentation stays beside it).
bool isTickMark(std::string_view text) {
  std::size_t pos = 0;
  const char32_t c = common::NextUtf8(text, pos);
  if (pos != text.size()) return false;
  return c == U'X' || c == U'x' || c == U'\u00D7' || c == U'\u2022' || (c >= U'\u25A0' && c <= U'\u25FF') ||
         (c >= U'\u2610' && c <= U'\u2612') || (c >= U'\u2713' && c <= U'\u2718');
}

// A mark of one glyph (`isTickMark`) drawn after the word
// right of it on its baseline, and not right after, over that word's start
// or ending at most kLeadInGap font sizes before it: a form's ticks drawn
// over it afterwards. The page must not have drawn it going on from a word
// just left of it (a line's last word "a" drawn after a margin note beside
// it), and the label must be words (starting with a letter, of several
// glyphs or going on in its size: "I agree"), not a diagram's one-letter
// labels or a formula's parts. The word it leads into, or null.
textWord* labelOfMark(const std::vector<textWord*>& drawn, const wordBag& page, binsByLeftEdge& byLeftEdge,
                      const textWord& mark) {
  if (mark.marks.size() != 1 || !isTickMark(mark.text)) return nullptr;
  const double fs = mark.fontsize;
  const std::size_t a = mark.drawRank;
  if (a == kNone || a >= drawn.size() || drawn[a] != &mark) return nullptr;
  if (a > 0) {
    const textWord& before = *drawn[a - 1];
    if (onOneBaseline(before, mark) && before.Urx <= mark.Llx + kBackwardOverlap * fs &&
        mark.Llx - before.Urx <= kLeadInGap * fs) {
      return nullptr;
    }
  }
  textWord* label =
      nextOnBaseline(page, byLeftEdge, mark, [&](const textWord& w) { return w.Llx <= mark.Urx + kLeadInGap * fs; });
  if (label == nullptr || label->ledInBy != nullptr || !startsWithLetter(label->text)) return nullptr;
  // Drawn over the form afterwards: after its label, not right after it (a
  // table of one-letter cells drawn column by column holds no marks).
  const std::size_t b = label->drawRank;
  if (b == kNone || !(b + 1 < a)) return nullptr;
  if (label->marks.size() < 2 && !goesOnInSize(page, byLeftEdge, *label, *label)) return nullptr;
  return label;
}

// A number drawn just before a title, set a size smaller (more than
// kSameFontSize off, yet above kLeadInFontShare) and starting it: a
// contents entry's, whose numbers count up by one, or nearly the size of a
// listing's code beside it (a block of its own). A contents title starts
// with a capital (A to Z); code and a table's words mostly do not.
bool nearSizeNumberOfTitle(const textWord& small, const textWord& line) {
  const bool capital = !line.text.empty() && line.text[0] >= 'A' && line.text[0] <= 'Z';
  return small.fontsize < line.fontsize && isNumber(small) &&
         fontSizeMismatch(small.fontsize, line.fontsize) > kSameFontSize && capital &&
         line.Llx >= small.Urx - kBackwardOverlap * line.fontsize && small.text.size() <= 9;
}

// A number drawn just before a title a size smaller (`nearSizeNumberOfTitle`),
// with its place in the drawing.
struct numberedTitle {
  textWord* number;
  textWord* title;
  std::size_t rank;  // the number's place in the drawing
};

// Leads each of `near` (in drawing order) into its title where the entry
// drawn next or before it counts on by one from it, flush left with it
// below or above, its title flush with that one's, and nothing drawn
// between the two entries off their baselines: a contents' numbers, not a
// lone figure before a capitalised word. Entries with lines between them
// (subsections) are left as they are: led in, a section with its
// subsections reads as a block apart from the rest of its contents, which
// a slide's sidebar may then cut in two (beamerexample-lecture p.3).
// Linear in the drawing: the spans between entries are disjoint.
void leadNumbersIntoTitles(const std::vector<numberedTitle>& near, const std::vector<textWord*>& drawn) {
  auto countsOn = [&](const numberedTitle& a, const numberedTitle& b) {
    const double tolerance = kFlushTolerance * a.title->fontsize;
    if (numberValue(*b.number) != *numberValue(*a.number) + 1 || !(b.number->depth > a.number->depth) ||
        std::fabs(a.number->Llx - b.number->Llx) > tolerance || std::fabs(a.title->Llx - b.title->Llx) > tolerance) {
      return false;
    }
    for (std::size_t i = a.rank + 1; i < b.rank; ++i) {
      if (!onOneBaseline(*drawn[i], *a.title)) return false;
    }
    return true;
  };
  std::vector<bool> links(near.size(), false);  // does entry k count on to k + 1?
  for (std::size_t k = 0; k + 1 < near.size(); ++k) links[k] = countsOn(near[k], near[k + 1]);
  for (std::size_t k = 0; k < near.size(); ++k) {
    const bool inRun = (k > 0 && links[k - 1]) || links[k];
    const numberedTitle& e = near[k];
    if (!inRun || e.number->leadsInto != nullptr || e.title->ledInBy != nullptr) continue;
    e.number->leadsInto = e.title;
    e.title->ledInBy = e.number;
  }
}

}  // namespace

void markLeadIns(const pageDrawing& drawing, const wordBag& page) {
  if (!drawing.decides()) return;
  const std::vector<textWord*>& drawn = drawing.words;
  binsByLeftEdge byLeftEdge(page);
  // Does `small` lead into the line that `line` starts? How far it may
  // stand from it is asked by paragraph growth (a listing's numbers stand
  // at its left edge, before lines indented far).
  auto leadsInto = [&](const textWord& small, const textWord& line) {
    const double fs = line.fontsize;
    return line.ledInBy == nullptr && small.fontsize <= kLeadInFontShare * fs &&
           line.Llx >= small.Urx - kBackwardOverlap * fs && !goesOnInSize(page, byLeftEdge, line, small);
  };
  std::vector<leadIn> leadIns;
  std::vector<numberedTitle> nearSize;
  std::size_t runStart = 0;  // where the run of drawing before drawn[r] starts
  for (std::size_t r = 0; r < drawn.size(); ++r) {
    if (r > 0 && drawnAlongBaseline(*drawn[r - 1], *drawn[r])) continue;
    // drawn[r] starts a run: drawn just before the rest of its line, or
    // alone just after a line on its baseline (lineno draws each number
    // after its line).
    textWord& small = *drawn[r];
    textWord* line = nullptr;
    bool after = false;
    if (r + 1 < drawn.size() && drawnAlongBaseline(small, *drawn[r + 1])) {
      line = drawn[r + 1];
    } else if (r > 0 && onOneBaseline(*drawn[r - 1], small)) {
      line = drawn[runStart];
      after = true;
    }
    // (The cheap tests of the geometry first: most runs start no line.)
    if (line == nullptr && r + 1 < drawn.size() && drawn[r + 1]->Urx <= small.Llx &&
        onOneBaseline(small, *drawn[r + 1]) && isNumber(small)) {
      // A number drawn just before its line but right of its end (a listing
      // numbered on the right) reads at that end, however short the line.
      if (textWord* last = runEndingLeftOf(drawn, r + 1, small);
          last != nullptr && small.fontsize <= kLeadInFontShare * last->fontsize) {
        small.leadsInto = last;
        small.standsAfterLine = true;
        runStart = r;
        continue;
      }
    }
    if (line != nullptr && leadsInto(small, *line)) {
      // Drawn after its line, it reads with it only in a gutter; in a
      // margin it may be a note (lua-widow-control's demerits). Only a
      // number stands in a gutter: a small word with text left of it is an
      // index entry before its leaders (ltximg-doc pp.16/18, the index of
      // ColumnGutters.OnlyNumbersBesideAColumnStandInAGutter), a symbol's
      // name (fdsymbol p.5) or a part of a formula (Math-Sample p.32).
      const bool inGutter = isNumber(small) && textLeftOf(page, byLeftEdge, small, line->fontsize);
      if (!after || inGutter) {
        small.leadsInto = line;
        small.inGutter = inGutter;
        line->ledInBy = &small;
        leadIns.push_back({&small, after});
      } else if (isNumber(small)) {
        leadIns.push_back({&small, after, line});
      }
    } else if (line != nullptr && !after && line->ledInBy == nullptr && nearSizeNumberOfTitle(small, *line) &&
               !goesOnInSize(page, byLeftEdge, *line, small)) {
      nearSize.push_back({&small, line, r});
    }
    runStart = r;
  }
  keepGuttersOfColumns(leadIns);
  leadNumbersIntoTitles(nearSize, drawn);
  for (textWord* w : drawn) {
    if (w->leadsInto != nullptr || w->ledInBy != nullptr) continue;
    if (textWord* label = labelOfMark(drawn, page, byLeftEdge, *w)) {
      w->leadsInto = label;
      w->marksLabel = true;
      label->ledInBy = w;
    }
  }
}

}  // namespace paglex::extractor
