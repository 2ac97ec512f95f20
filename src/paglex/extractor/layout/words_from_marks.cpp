// Grouping marks into words, made in the layout's arena.
#include "paglex/extractor/layout/words_from_marks.h"

#include <cmath>
#include <numbers>
#include <string>

#include "paglex/extractor/layout/drawing/lead_ins.h"
#include "paglex/extractor/layout/layout_arena.h"
#include "paglex/extractor/layout/text_line.h"
#include "paglex/extractor/layout/text_props.h"

namespace paglex::extractor {
namespace {

// Room a new word keeps for its marks: most hold no more, so adding them
// reallocates nothing (growing from one mark cost R-intro's layout 8% of
// its instructions). Only the cost depends on it.
constexpr std::size_t kMarksReserved = 8;

// Does the text start with an ASCII letter or digit? Most marks do, and
// asking first spares them the full look-ups (`isAllSpace`, `diacriticOf`):
// such a glyph is neither white space nor a spacing diacritic.
bool startsAlphanumeric(std::string_view text) {
  return !text.empty() && isAsciiAlphanumeric(static_cast<unsigned char>(text.front()));
}

bool isDigitMark(const textMark& m) { return m.text.size() == 1 && m.text.front() >= '0' && m.text.front() <= '9'; }

// Does the line go on past the figures starting at `at` (the next mark
// drawn past them and past white space on their baseline, within a line's
// word gap)? A line number ends its line; a formula's index does not
// ("HSO" "4" before its charge).
bool lineGoesOnPast(std::span<textMark* const> marks, std::size_t at, double fs) {
  // Within `reach` font sizes right of `from` on its baseline.
  const auto standsAfter = [&](const textMark& m, const textMark& from, double reach) {
    const double gap = readingGapBetween(m, from) / fs;
    return std::fabs(m.Lly - from.Lly) / fs <= kMaxJoinDepthDiff && gap >= kMinJoinGap && gap < reach;
  };
  std::size_t next = at + 1;
  while (next < marks.size() && isDigitMark(*marks[next]) && standsAfter(*marks[next], *marks[next - 1], kMaxJoinGap)) {
    ++next;
  }
  const textMark& figures = *marks[next - 1];
  while (next < marks.size() && !isDigitMark(*marks[next]) && isAllSpace(marks[next]->text)) ++next;
  return next < marks.size() && standsAfter(*marks[next], figures, kMaxLineGap);
}

// A figure set smaller than the letter or hyphen ending a word of two
// marks or more, on that letter's very baseline and ending its line, starts
// a word of its own: a line number set right after its line's end
// ("unquestionably" "2" of a parallel edition's right side), never part of
// the word. A glyph with its slot number in a font's table (a Greek capital
// and "0"), a symbol with its index in a formula ("D" "4"), a chemical
// formula's index set lower ("H2SO" "4" before an arrow) stay one word, as
// both peers read them; a note's call stands raised.
bool startsLineNumber(std::span<textMark* const> marks, std::size_t at, const textWord& word) {
  const textMark& mark = *marks[at];
  const textMark& last = *word.marks.back();
  if (mark.fontsize > kLeadInFontShare * last.fontsize || !isDigitMark(mark) || word.marks.size() < 2 ||
      last.text.empty() || !equalPositions(mark.Lly, last.Lly)) {
    return false;
  }
  const char32_t before = lastCodePoint(last.text);
  return (isHyphen(before) || isLowercaseLetter(before) || isUppercaseLetter(before)) &&
         !lineGoesOnPast(marks, at, word.fontsize);
}

// A word of the one mark, the `at`-th the page drew.
textWord* wordFromMark(layoutArena& arena, textMark* mark, std::size_t at, const PdfRectangle& pageBox) {
  textWord* w = arena.newWord();
  static_cast<PdfRectangle&>(*w) = mark->bbox();
  w->fontsize = mark->fontsize;
  w->depth = pageBox.Ury - w->Lly;
  w->marks.reserve(kMarksReserved);
  w->marks.push_back(mark);
  w->drawOrder = at;
  return w;
}

// Does the diacritic d sit over the base mark m? Centres less than a quarter
// of m's width apart, bottoms less than half its height.
bool inDiacriticArea(const textMark& m, const textMark& d) {
  return 0.5 * std::fabs(m.Urx - m.Llx) > std::fabs((m.Llx - d.Llx) + (m.Urx - d.Urx)) &&
         0.5 * std::fabs(m.Ury - m.Lly) > std::fabs(m.Lly - d.Lly);
}

}  // namespace

bool goesOnSlanted(const textMark& last, const textMark& mark, double fs, double minGap, double maxGap,
                   double maxOff) {
  if (last.slant == 0 && mark.slant == 0) return false;
  const double direction = last.slant * std::numbers::pi / 1800;
  const double ux = std::cos(direction), uy = std::sin(direction);
  const double dx = mark.origin.X - last.origin.X, dy = mark.origin.Y - last.origin.Y;
  // The glyph's box runs from its start to its end in x: its advance along
  // the baseline is that width over the direction's x share (never near 0,
  // a slanted glyph being off the right angles by five degrees at least).
  const double advance = ((ux > 0 ? last.deviceBBox.Urx : last.deviceBBox.Llx) - last.origin.X) / ux;
  const double gap = (dx * ux + dy * uy - advance) / fs;
  if (gap >= minGap && gap < maxGap && std::fabs(dx * uy - dy * ux) <= maxOff * fs) return true;
  // Two slanted glyphs also go on set level, as upright ones do: a label
  // whose glyphs are each turned.
  const double level = readingGapBetween(mark, last) / fs;
  return last.slant != 0 && mark.slant != 0 && level >= minGap && level < maxGap &&
         std::fabs(mark.Lly - last.Lly) <= maxOff * fs;
}

std::vector<textWord*> groupMarksIntoWords(layoutArena& arena, std::span<textMark* const> marks,
                                           const PdfRectangle& pageBox, bool* slanted) {
  std::vector<textWord*> words;
  words.reserve(marks.size());  // a mark a word at most
  textWord* current = nullptr;
  auto close = [&] {
    if (current == nullptr) return;
    std::string text = current->computeText();
    if (startsAlphanumeric(text) || !isAllSpace(text)) {
      current->text = std::move(text);
      words.push_back(current);
    }
    current = nullptr;
  };
  // The mark looked at last, unchanged since, and its accent: most often
  // the word's last mark, whose accent need not be looked up again.
  const textMark* seen = nullptr;
  std::string_view seenAccent;
  // Is the current word's last mark slanted? Asked of every mark.
  bool currentSlanted = false;
  bool anySlanted = false;
  for (std::size_t at = 0; at < marks.size(); ++at) {
    textMark* mark = marks[at];
    const bool alphanumeric = mark->text.size() == 1 && startsAlphanumeric(mark->text);
    // Only a figure may start a line number (`startsLineNumber`).
    const bool figure = alphanumeric && isDigitMark(*mark);
    const std::string_view markAccent = alphanumeric ? std::string_view() : diacriticOf(mark->text);
    if (current != nullptr) {
      textMark* last = current->marks.back();
      const std::string_view lastAccent = last == seen ? seenAccent : diacriticOf(last->text);
      if (!markAccent.empty() && lastAccent.empty() && inDiacriticArea(*last, *mark)) {
        current->addDiacritic(markAccent);
        seen = nullptr;
        continue;
      }
      if (!lastAccent.empty() && markAccent.empty() && inDiacriticArea(*mark, *last)) {
        current->marks.pop_back();  // the box, size and depth keep the accent
        current->appendMark(mark, pageBox);
        currentSlanted = mark->slant != 0;
        current->addDiacritic(lastAccent);
        seen = nullptr;
        continue;
      }
    }
    seen = mark;
    seenAccent = markAccent;
    // An empty mark inside a replacement-text span, or one whose control
    // characters were dropped, is part of its word.
    if (!alphanumeric && isAllSpace(mark->text) && !((mark->inSpan || mark->controlsOnly) && mark->text.empty())) {
      close();
      continue;
    }
    const bool slantedMark = mark->slant != 0;
    if (current != nullptr && (slantedMark || currentSlanted)) {
      // A slanted glyph goes on only along the slanted baseline (or set
      // level after another slanted glyph), never an upright glyph's.
      if (goesOnSlanted(*current->marks.back(), *mark, current->fontsize, kMinJoinGap, kMaxJoinGap,
                        kMaxJoinDepthDiff)) {
        current->appendMark(mark, pageBox);
        currentSlanted = slantedMark;
        continue;
      }
    } else if (current != nullptr) {
      const double fs = current->fontsize;
      const double gap = readingGapBetween(*mark, *current);
      const double dd = std::fabs((pageBox.Ury - mark->Lly) - current->depth);
      // A zero font size makes the ratios infinite or NaN, failing every test.
      if (gap / fs < kMaxJoinGap && gap / fs >= kMinJoinGap && dd / fs <= kMaxJoinDepthDiff &&
          !(figure && startsLineNumber(marks, at, *current))) {
        current->appendMark(mark, pageBox);
        continue;
      }
    }
    close();
    current = wordFromMark(arena, mark, at, pageBox);
    currentSlanted = slantedMark;
    anySlanted = anySlanted || currentSlanted;
  }
  close();
  if (slanted != nullptr) *slanted = anySlanted;
  return words;
}

}  // namespace paglex::extractor
