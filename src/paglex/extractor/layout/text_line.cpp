// A line's words, text, marks in reading order and end hyphen.
#include "paglex/extractor/layout/text_line.h"

#include <algorithm>

#include "paglex/extractor/interpret/format_text.h"
#include "paglex/extractor/layout/bidi_order.h"
#include "paglex/extractor/layout/text_props.h"

namespace paglex::extractor {
namespace {

// A gap of this many font sizes separates two words by a space. Pinned both
// ways: 0.01 and 0.04 fail Lines.ArrangeTable.
constexpr double kMinSpaceGap = 0.02;
// Pinned: 3 fails Lines.Hyphenation and PageViews.TextViewOfParagraphs, 5
// Lines.Hyphenation and PageViews.AHyphenJoinsOnlyTheLineUnderItInItsSize.
constexpr std::size_t kMinHyphenatedLength = 4;

}  // namespace

void textLine::appendWord(textWord* word) {
  words.push_back(word);
  static_cast<PdfRectangle&>(*this) = unionRect(*this, word->bbox());
  fontsize = std::max(fontsize, word->fontsize);
  depth = std::max(depth, word->depth);
}

void textLine::markWordBoundaries() {
  for (std::size_t i = 1; i < words.size(); ++i) {
    if (readingGapBetween(*words[i], *words[i - 1]) >= kMinSpaceGap * fontsize) words[i]->spaceBefore = true;
  }
}

std::string textLine::text() const {
  std::string s = text(kNone);
  if (!paglex::extractor::holdsRightToLeft(s)) return s;
  s.clear();
  for (const textMark* m : marksInReadingOrder()) s += m == nullptr ? std::string_view(" ") : m->text;
  return s;
}

std::string textLine::text(std::size_t without) const {
  std::string s;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (i == without) continue;
    if (words[i]->spaceBefore && !(without == 0 && i == 1)) s += ' ';
    s += words[i]->text;
  }
  return s;
}

bool textLine::holdsRightToLeft() const {
  return std::any_of(words.begin(), words.end(),
                     [](const textWord* w) { return paglex::extractor::holdsRightToLeft(w->text); });
}

std::vector<const textMark*> textLine::marksInReadingOrder() const {
  std::vector<const textMark*> marks;
  std::vector<std::string_view> pieces;
  for (const textWord* w : words) {
    if (w->spaceBefore) {
      marks.push_back(nullptr);
      pieces.emplace_back(" ");
    }
    for (const textMark* m : w->marks) {
      marks.push_back(m);
      pieces.emplace_back(m->text);
    }
  }
  std::vector<const textMark*> ordered;
  ordered.reserve(marks.size());
  for (std::size_t i : readingOrder(pieces)) ordered.push_back(marks[i]);
  return ordered;
}

bool textLine::endsInHyphen() const {
  const textWord& last = *words.back();
  if (!isHyphen(lastCodePoint(last.text))) return false;
  // Read from right to left, the line may end elsewhere than in this word.
  if (holdsRightToLeft()) {
    if (!isHyphen(lastCodePoint(text()))) return false;
  } else if (codePointCount(last.text) >= kMinHyphenatedLength) {
    // The line's text ends in this word, long enough to answer alone: no
    // need to build the text.
    return textEndsHyphenated(last.text);
  }
  return (last.spaceBefore && textEndsHyphenated(last.text)) || textEndsHyphenated(text());
}

std::size_t textLine::firstDrawn() const {
  std::size_t first = kNone;
  for (const textWord* w : words) first = std::min(first, w->drawOrder);
  return first;
}

std::size_t textLine::lastDrawn() const {
  std::size_t last = 0;
  for (const textWord* w : words) last = std::max(last, w->drawOrder);
  return last;
}

std::string textLine::String() const {
  return formatText("%.2f {%6.2f %6.2f %6.2f %6.2f} fontsize=%.2f \"", depth, Llx, Lly, Urx, Ury, fontsize) + text() +
         "\"";
}

bool textEndsHyphenated(std::string_view text) {
  return codePointCount(text) >= kMinHyphenatedLength && isHyphen(lastCodePoint(text)) &&
         !isWhiteSpace(codePointBeforeLast(text));
}

}  // namespace paglex::extractor
