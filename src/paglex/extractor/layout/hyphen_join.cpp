// How a line's end hyphen joins the next line.
#include "paglex/extractor/layout/hyphen_join.h"

#include <unicode/uchar.h>

#include <cctype>
#include <cmath>
#include <string>
#include <string_view>

#include "common/utf.h"
#include "paglex/extractor/layout/drawing/lead_ins.h"
#include "paglex/extractor/layout/gutter_run.h"
#include "paglex/extractor/layout/text_props.h"

namespace paglex::extractor {
namespace {

// A word leading into the rest of its line: one the drawing marked so, a
// line number, or a note's mark in the margin ("12.", "3)").
bool leadsIn(const textWord& w) {
  return (w.leadsInto != nullptr && !w.standsAfterLine) || isNumber(w) || isListNumber(w);
}

// The size of the last letter before the hyphen, whose own mark may be set
// larger (after letters in small capitals); a mark holding both is theirs.
double sizeBeforeHyphen(const textWord& end) {
  for (auto m = end.marks.rbegin(); m != end.marks.rend(); ++m) {
    const std::string_view t = (*m)->text;
    if (t.empty() || (codePointCount(t) == 1 && isHyphen(lastCodePoint(t)))) continue;
    return (*m)->fontsize;
  }
  return end.fontsize;
}

double sizeOfFirstLetter(const textWord& start) {
  for (const textMark* m : start.marks) {
    if (!m->text.empty()) return m->fontsize;
  }
  return start.fontsize;
}

bool isLetter(char32_t cp) { return u_isalpha(static_cast<UChar32>(cp)) != 0; }

// A control word of TeX ("\\TrackLocale"), which never holds a hyphen.
bool isControlWord(std::string_view before) {
  return before.size() > 1 && before.front() == '\\' &&
         std::isalpha(static_cast<unsigned char>(before[1])) != 0;
}

// A name with capitals inside broken before one ("La-" "TeX", "MiK-" "TeX",
// "Ham-" "NoSys"): a capital then a lower-case letter before the break, a
// capital after a lower-case letter past it. Two capitalised words ("Jean-"
// "Paul", "Post-" "Script") are none by their letters alone.
bool capitalsInside(std::string_view first, std::string_view second) {
  std::size_t pos = 0;
  if (first.empty() || !isUppercaseLetter(common::NextUtf8(first, pos))) return false;
  bool lower = false;
  while (pos < first.size() && !lower) lower = isLowercaseLetter(common::NextUtf8(first, pos));
  if (!lower) return false;
  bool afterLower = false;
  for (pos = 0; pos < second.size();) {
    const char32_t cp = common::NextUtf8(second, pos);
    if (afterLower && isUppercaseLetter(cp)) return true;
    afterLower = isLowercaseLetter(cp);
  }
  return false;
}

// Does `text` hold a hyphen between two letters or digits?
bool holdsInnerHyphen(std::string_view text) {
  char32_t before = 0;
  for (std::size_t at = 0; at < text.size();) {
    const char32_t cp = common::NextUtf8(text, at);
    if (isHyphen(cp) && before != 0 && isLetterOrDigit(before) && at < text.size()) {
      std::size_t next = at;
      if (isLetterOrDigit(common::NextUtf8(text, next))) return true;
    }
    before = cp;
  }
  return false;
}

// A line-end hyphen inside a chain of words joined by hyphens
// ("medium-light-" "skin-tone", "medium-dark-skin-" "tone"): the word before
// holds a hyphen, and the word after does too or the page spells the parts
// on either side of the break with one ("skin-tone"). A compound's
// hyphenated part ("LaTeX-Schnitt-" "stellen") has neither, and where the
// page spells the part whole the hyphen goes.
bool breaksAChainOfHyphens(std::string_view before, std::string_view after, const wordSpellings& spellings) {
  const std::string_view head = wordCore(before), tail = wordCore(after);
  if (!holdsInnerHyphen(head)) return false;
  const std::size_t headPart = head.find_last_of('-'), tailPart = tail.find_first_of('-');
  const std::string_view last = headPart == std::string_view::npos ? head : head.substr(headPart + 1);
  const std::string_view next = tailPart == std::string_view::npos ? tail : tail.substr(0, tailPart);
  std::string joined(last);
  joined += next;
  if (spellings.spells(joined)) return false;
  if (holdsInnerHyphen(tail)) return true;
  joined.insert(last.size(), "-");
  return spellings.spells(joined);
}

// Does the hyphen ending `before` stay when `after` goes on it?
// Hyphenation almost never breaks before a capital, so a hyphen there is
// the word's ("Jean-Paul", "IPA-Textumgebung"), but not between capitals
// ("RE-" "QUIRES"), in a command's name, nor after no letter or digit
// ("-----" "Valgrind"). The page's spelling decides first ("PostScript",
// "Standard-LaTeX"); spelt neither way, a name with capitals inside loses it.
bool hyphenStays(std::string_view before, std::string_view after, const wordSpellings& spellings) {
  if (isControlWord(before)) return false;
  if (breaksAChainOfHyphens(before, after, spellings)) return true;
  std::size_t pos = 0;
  const char32_t first = pos < after.size() ? common::NextUtf8(after, pos) : 0;
  if (!isUppercaseLetter(first)) return false;
  const char32_t second = pos < after.size() ? common::NextUtf8(after, pos) : 0;
  const char32_t letter = codePointBeforeLast(before);
  if (isUppercaseLetter(letter) && isUppercaseLetter(second)) return false;
  const std::string_view head = wordCore(before), tail = wordCore(after);
  // Nothing of a word before it (a rule of dashes): no hyphen of a word.
  if (head.empty()) return false;
  std::string word(head);
  word += tail;
  if (spellings.spells(word)) return false;
  word.insert(head.size(), before.substr(before.size() - lastCodePointLength(before)));
  if (spellings.spells(word)) return true;
  return !capitalsInside(head, tail);
}

// The words of a row in reading order, line by line; each word and line passed is a step.
struct rowWords {
  rowOfLines row;
  std::uint64_t& steps;
  std::size_t line = 0, word = 0;  // the word at hand
  std::size_t lastLine = 0;        // the last line holding words

  bool atEnd() const { return line >= row.size(); }
  const textWord& get() const { return *row[line]->words[word]; }
  void advance() {
    for (++word; line < row.size() && word >= row[line]->words.size(); word = 0, ++steps) ++line;
    ++steps;
  }
  // Is there a word after the one at hand?
  bool more() const { return line < lastLine || word + 1 < row[line]->words.size(); }
  static rowWords start(rowOfLines row, std::uint64_t& steps) {
    rowWords at{row, steps};
    while (at.line < row.size() && row[at.line]->words.empty()) ++at.line, ++steps;
    for (std::size_t l = at.line; l < row.size(); ++l, ++steps) {
      if (!row[l]->words.empty()) at.lastLine = l;
    }
    return at;
  }
};

}  // namespace

double rowTextStart(rowOfLines row, std::uint64_t& steps) {
  rowWords at = rowWords::start(row, steps);
  if (at.atEnd()) return row.empty() ? 0 : row.front()->Llx;
  const double llx = row.front()->Llx;
  bool skipped = false;
  while (leadsIn(at.get()) && at.more()) {
    at.advance();
    skipped = true;
  }
  return skipped ? at.get().Llx : llx;
}

hyphenJoin hyphenJoinOf(const textLine& line, rowOfLines nextRow, double rowLlx, double rowText,
                        const wordSpellings& spellings, std::uint64_t& steps) {
  hyphenJoin join;
  if (line.words.empty() || nextRow.empty() || !line.endsInHyphen()) return join;
  // A middle dot between words (U+30FB, U+FF65) ends its line as it is.
  const char32_t hyphen = lastCodePoint(line.words.back()->text);
  if (hyphen == 0x30FB || hyphen == 0xFF65) return join;
  const textLine& next = *nextRow.front();
  if (next.words.empty()) return join;
  const bool below = next.depth - line.depth > kSameBaseline * std::fmax(line.fontsize, next.fontsize);
  double nextUrx = next.Urx;
  for (const textLine* l : nextRow) nextUrx = std::fmax(nextUrx, l->Urx), ++steps;
  const bool under = !(next.Llx > line.Urx || nextUrx < std::fmin(line.Llx, rowLlx));
  if (!below || !under) return join;
  const textWord* start = next.holdsRightToLeft() ? next.words.back() : next.words.front();
  if (!next.holdsRightToLeft()) {
    // Past the lead-ins standing left of the row's text.
    const double tolerance = kFlushTolerance * line.fontsize;
    rowWords at = rowWords::start(nextRow, steps);
    bool skipped = false;
    while (leadsIn(at.get()) && at.get().Urx <= rowText + tolerance && at.more()) {
      at.advance();
      skipped = true;
    }
    if (skipped) {
      // Only a word broken by hyphenation, a letter before its hyphen, goes
      // on past a line number: a dash ending a numbered line of code stays.
      if (!isLetter(codePointBeforeLast(line.words.back()->text))) return join;
      const textLine& host = *nextRow[at.line];
      const double llx = at.get().Llx;
      if (host.holdsRightToLeft() || (std::fabs(llx - rowText) > tolerance && std::fabs(llx - rowLlx) > tolerance)) {
        return join;
      }
      // The word is written with the line above: one ending its line in a
      // hyphen of its own stays there.
      if (at.word + 1 == host.words.size() && host.endsInHyphen()) return join;
      start = &at.get();
      join.line = at.line;
      join.word = at.word;
    }
  }
  const textWord& end = *line.words.back();
  if (fontSizeMismatch(sizeOfFirstLetter(*start), sizeBeforeHyphen(end)) > kSameFontSize) return hyphenJoin{};
  join.joins = true;
  join.keepsHyphen = !next.holdsRightToLeft() && hyphenStays(end.text, start->text, spellings);
  return join;
}

}  // namespace paglex::extractor
