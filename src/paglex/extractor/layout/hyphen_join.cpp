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
#include "paglex/extractor/layout/label_column.h"
#include "paglex/extractor/layout/text_props.h"

namespace paglex::extractor {
namespace {

// How far (in font sizes) the text past a line number may start left of
// the text of the line above: that line a paragraph's first, indented
// (reledpar's 15 pt at 10 pt, 1.5). Below 1.5 the hyphen of an indented
// line stays before the next line's number ("consec-" "35 tetur", the
// indented case of
// DocumentHyphens.ALineEndHyphenReadsAsTheDocumentWritesTheWord); far
// above a paragraph's indent, a number led into a cell left of the
// hyphenated line would give the cell's word to it.
constexpr double kFirstLineIndent = 3;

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

// What the spellings say of a hyphen, each asked in turn: `answered` once
// one spells what was asked.
struct spellingsAsked {
  const spellingLookup& spellings;
  bool asked = false, answered = false;
  std::size_t timesSpelt(std::string_view word) {
    asked = true;
    const std::size_t times = spellings.timesSpelt(word);
    answered = answered || times > 0;
    return times;
  }
};

// The letters and digits ending `text` ("latex" of "archive/info/latex"),
// or starting it.
std::string_view lastRun(std::string_view text) {
  std::size_t start = text.size();
  while (start > 0) {
    const std::string_view before = text.substr(0, start);
    if (!isLetterOrDigit(lastCodePoint(before))) break;
    start -= lastCodePointLength(before);
  }
  return text.substr(start);
}

std::string_view firstRun(std::string_view text) {
  std::size_t end = 0;
  for (std::size_t at = 0; at < text.size(); end = at) {
    if (!isLetterOrDigit(common::NextUtf8(text, at))) break;
  }
  return text.substr(0, end);
}

bool holdsLetter(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    if (isLetter(common::NextUtf8(text, at))) return true;
  }
  return false;
}

// A line-end hyphen inside a chain of words joined by hyphens
// ("medium-light-" "skin-tone", "1-hy-" "droxy-2-methyl"): where the
// spellings hold the parts on either side of the break with a hyphen
// ("skin-tone"), a hyphen of the chain that stays; whole ("hydroxy"), none.
// Spelt neither way, with a hyphen on each side of the break, the parts
// round it decide: words spelt elsewhere ("with" "three-hearts") make a
// chain, syllables spelt nowhere else ("hy" "droxy-2") a word hyphenated
// inside one. A compound's hyphenated part ("LaTeX-Schnitt-" "stellen") is
// no chain.
bool breaksAChainOfHyphens(std::string_view before, std::string_view after, spellingsAsked& spellings) {
  const std::string_view head = wordCore(before), tail = wordCore(after);
  if (!holdsInnerHyphen(head)) return false;
  const std::size_t headPart = head.find_last_of('-'), tailPart = tail.find_first_of('-');
  const std::string_view last = headPart == std::string_view::npos ? head : head.substr(headPart + 1);
  const std::string_view next = tailPart == std::string_view::npos ? tail : tail.substr(0, tailPart);
  std::string joined(last);
  joined += next;
  const std::size_t whole = spellings.timesSpelt(joined);
  joined.insert(last.size(), "-");
  const std::size_t hyphened = spellings.timesSpelt(joined);
  // Spelt both ways, the more often.
  if (whole > 0 || hyphened > 0) return hyphened > whole;
  if (!holdsInnerHyphen(tail)) return false;
  // The words round the break ("latex" "course" of ".../info/latex-"
  // "course/"); figures ("3-486-" "26902-X") are never broken inside.
  const std::string_view left = lastRun(last), right = firstRun(next);
  if (!holdsLetter(left) || !holdsLetter(right)) return true;
  return spellings.spellings.spellsElsewhere(left) || spellings.spellings.spellsElsewhere(right);
}

// Does `w`, after a word broken at a hyphen in letters of `size` on its
// row and `gap` right of the word before it, leave the broken word to the
// next row (`next` its first line)? A line number set smaller, or a cell's
// figure right of all of `next`, set off by more than words of a line are
// (not "lining-" "(123)" "figures", a sample in running text).
bool leavesBrokenWord(const textWord& w, double gap, double size, const textLine& next) {
  if (isNumber(w) && sizeOfFirstLetter(w) <= kLeadInFontShare * size) return true;
  return isFigure(w.text) && w.Llx >= next.Urx && gap > kMaxLineGap * size;
}

// Does `next` start where `line` does, or left of it (under a paragraph's
// indented first line)? Not indented under it: code going on ("multi-"
// "6" over an indented "line;" of a listing numbered on the right).
bool goesOnFlush(const textLine& line, const textLine& next) {
  return next.Llx <= line.Llx + kFlushTolerance * line.fontsize;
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

hyphenVerdict hyphenStays(std::string_view before, std::string_view after, const spellingLookup& lookup) {
  if (isControlWord(before)) return {};
  spellingsAsked spellings{lookup};
  const auto byLetters = [&](bool stays) { return hyphenVerdict{stays, spellings.asked && !spellings.answered}; };
  if (breaksAChainOfHyphens(before, after, spellings)) return byLetters(true);
  // The chain's spellings said no chain: what follows asks no more of them.
  std::size_t pos = 0;
  const char32_t first = pos < after.size() ? common::NextUtf8(after, pos) : 0;
  if (!isUppercaseLetter(first)) return byLetters(false);
  const char32_t second = pos < after.size() ? common::NextUtf8(after, pos) : 0;
  const char32_t letter = codePointBeforeLast(before);
  if (isUppercaseLetter(letter) && isUppercaseLetter(second)) return byLetters(false);
  const std::string_view head = wordCore(before), tail = wordCore(after);
  // Nothing of a word before it (a rule of dashes): no hyphen of a word.
  if (head.empty()) return byLetters(false);
  std::string word(head);
  word += tail;
  const std::size_t whole = spellings.timesSpelt(word);
  word.insert(head.size(), before.substr(before.size() - lastCodePointLength(before)));
  const std::size_t hyphened = spellings.timesSpelt(word);
  // Spelt both ways ("KOMA-Script" and the command "\KOMAScript"), the
  // more often; as often, whole.
  if (whole > 0 || hyphened > 0) return {hyphened > whole, false};
  return byLetters(!capitalsInside(head, tail));
}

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

std::size_t textEndBeside(const textLine& line, const textLine& next, std::uint64_t& steps) {
  const std::size_t n = line.words.size();
  std::size_t k = n;
  while (k > 1 && isFigure(line.words[k - 1]->text)) --k, ++steps;
  if (k == n || !goesOnFlush(line, next)) return n;
  const textWord& broken = *line.words[k - 1];
  if (!isHyphen(lastCodePoint(broken.text)) || !isLetter(codePointBeforeLast(broken.text))) return n;
  const double size = sizeBeforeHyphen(broken);
  for (std::size_t i = k; i < n; ++i, ++steps) {
    if (!leavesBrokenWord(*line.words[i], line.words[i]->Llx - line.words[i - 1]->Urx, size, next)) return n;
  }
  return k;
}

bool rowGoesOnBeside(const textLine& line, rowOfLines rest, const textLine& next, std::uint64_t& steps) {
  // A word broken by hyphenation, a letter before its hyphen: never one
  // of the figures or numbers that may stand after such a word, so each
  // word of a row is walked past for one broken word at most.
  if (line.words.empty() || !isLetter(codePointBeforeLast(line.words.back()->text)) || !goesOnFlush(line, next)) {
    return false;
  }
  const double size = sizeBeforeHyphen(*line.words.back());
  double before = line.Urx;
  for (const textLine* l : rest) {
    for (const textWord* w : l->words) {
      ++steps;
      if (!leavesBrokenWord(*w, w->Llx - before, size, next)) return false;
      before = w->Urx;
    }
  }
  return true;
}

hyphenJoin hyphenJoinOf(const textLine& line, rowOfLines nextRow, double rowLlx, double rowText, bool firstRow,
                        const wordSpellings& spellings, std::uint64_t& steps) {
  hyphenJoin join;
  if (line.words.empty() || nextRow.empty() || !line.endsInHyphen()) return join;
  // A middle dot between words (U+30FB, U+FF65) ends its line as it is.
  const char32_t hyphen = lastCodePoint(line.words.back()->text);
  if (hyphen == 0x30FB || hyphen == 0xFF65) return join;
  const textLine& next = *nextRow.front();
  if (next.words.empty()) return join;
  const bool below = next.depth > line.depth && !onOneBaseline(line, next);
  double nextUrx = next.Urx;
  for (const textLine* l : nextRow) nextUrx = std::fmax(nextUrx, l->Urx), ++steps;
  const bool under = !(next.Llx > line.Urx || nextUrx < std::fmin(line.Llx, rowLlx));
  if (!below || !under) return join;
  const textWord* start = next.holdsRightToLeft() ? next.words.back() : next.words.front();
  if (!next.holdsRightToLeft()) {
    // Past the lead-ins standing left of the row's text.
    const double tolerance = kFlushTolerance * line.fontsize;
    rowWords at = rowWords::start(nextRow, steps);
    bool skipped = false, small = true;
    const double size = sizeBeforeHyphen(*line.words.back());
    while (leadsIn(at.get()) && at.get().Urx <= rowText + tolerance && at.more()) {
      small = small && sizeOfFirstLetter(at.get()) <= kLeadInFontShare * size;
      at.advance();
      skipped = true;
    }
    if (skipped) {
      // Only a word broken by hyphenation, a letter before its hyphen, goes
      // on past a line number: a dash ending a numbered line of code stays.
      if (!isLetter(codePointBeforeLast(line.words.back()->text))) return join;
      const textLine& host = *nextRow[at.line];
      const double llx = at.get().Llx;
      // Flush with the text above, or, past line numbers set smaller, left
      // of a paragraph's first line by its indent ("8 as" under an indented
      // "UTF-" is text), the paragraph's first as far as its lines tell or
      // broken after a small letter (not "OH-" over a listing's "3"), and
      // going on with a letter (not "=half-" over a listing's "}").
      const bool flush = std::fabs(llx - rowText) <= tolerance || std::fabs(llx - rowLlx) <= tolerance;
      std::size_t first = 0;
      const std::string_view text = at.get().text;
      const bool broken = (firstRow || isLowercaseLetter(codePointBeforeLast(line.words.back()->text))) &&
                          !text.empty() && isLetter(common::NextUtf8(text, first));
      const bool underIndent =
          broken && small && llx < rowText && rowText - llx <= kFirstLineIndent * line.fontsize;
      if (host.holdsRightToLeft() || !(flush || underIndent)) return join;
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
  if (next.holdsRightToLeft()) return join;
  const hyphenVerdict verdict = hyphenStays(end.text, start->text, spellings);
  join.keepsHyphen = verdict.stays;
  join.open = verdict.open;
  join.end = &end;
  join.start = start;
  return join;
}

}  // namespace paglex::extractor
