#include "paglex/extractor/views/joins.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include "paglex/extractor/layout/hyphen_join.h"
#include "paglex/extractor/layout/text_line.h"
#include "paglex/extractor/tables/text_table.h"

namespace paglex::extractor {
namespace {

// A table's cells row by row, each row's left to right.
std::vector<const textPara*> cellsInRows(const textTable& t) {
  std::vector<const textPara*> cells;
  for (int y = 0; y < t.h; ++y) {
    for (int x = 0; x < t.w; ++x) {
      if (const textPara* cell = t.get(x, y)) cells.push_back(cell);
    }
  }
  return cells;
}

// NaN where there is no line, which stands level with nothing.
double firstLineDepth(const textPara& p) {
  if (!p.lines.empty()) return p.lines.front()->depth;
  if (p.table != nullptr && p.table->cellsReadAsParagraphs) {
    const std::vector<const textPara*> cells = cellsInRows(*p.table);
    if (!cells.empty()) return firstLineDepth(*cells.front());
  }
  if (p.table != nullptr) return p.table->depth();
  return std::numeric_limits<double>::quiet_NaN();
}

double lastLineDepth(const textPara& p, int nesting = 0) {
  if (!p.lines.empty()) return p.lines.back()->depth;
  double depth = std::numeric_limits<double>::quiet_NaN();
  if (p.table == nullptr || nesting >= kMaxTableNesting || p.table->h <= 0) return depth;
  if (p.table->cellsReadAsParagraphs) {
    const std::vector<const textPara*> cells = cellsInRows(*p.table);
    return cells.empty() ? depth : lastLineDepth(*cells.back(), nesting + 1);
  }
  const textTable& t = *p.table;
  for (int x = 0; x < t.w; ++x) {
    const textPara* cell = t.get(x, t.h - 1);
    if (cell == nullptr) continue;
    const double d = lastLineDepth(*cell, nesting + 1);
    if (!std::isnan(d) && (std::isnan(depth) || d > depth)) depth = d;
  }
  return depth;
}

// The end of the row of lines that starts at `from`: the lines after it on
// its depth, each a step.
std::size_t rowEnd(const textPara& para, std::size_t from, std::uint64_t& steps) {
  std::size_t end = from + 1;
  while (end < para.lines.size() && equalPositions(para.lines[end]->depth, para.lines[from]->depth)) {
    ++end;
    ++steps;
  }
  return end;
}

// Can the line end in a hyphen? Not where its last byte is ASCII other
// than '-', the only hyphen there: most lines are passed at a glance.
bool mayEndInHyphen(const textLine& line) {
  if (line.words.empty()) return false;
  const std::string& text = line.words.back()->text;
  return text.empty() || static_cast<unsigned char>(text.back()) >= 0x80 || text.back() == '-';
}

template <class Spellings>
void addWordsTo(Spellings& to, const textPara& para, int nesting) {
  for (const textLine* l : para.lines) {
    for (const textWord* w : l->words) to.add(w->text);
  }
  if (para.table == nullptr || nesting >= kMaxTableNesting) return;
  for (const textPara* cell : cellsInRows(*para.table)) addWordsTo(to, *cell, nesting + 1);
}

// A paragraph's lines, or a table cell's (a table inside a cell has no
// lines and so writes nothing). Returns the steps its line ends took.
std::uint64_t joinLines(joinedPieces& to, const textPara& para, const wordSpellings& spellings) {
  const std::size_t n = para.lines.size();
  const auto row = [&](std::size_t from, std::size_t end) {
    return rowOfLines(para.lines.data() + from, end - from);
  };
  std::uint64_t steps = 0;
  std::size_t end = 0;  // the end of the row of line i
  double rowLlx = 0;  // where the lines written on this baseline start
  std::size_t rowStart = 0;
  // Where the row's text starts, past lead-ins: worked out the first time
  // a hyphen of the row is weighed.
  double rowText = 0;
  bool rowTextKnown = false;
  const auto textStart = [&] {
    if (!rowTextKnown) rowText = rowTextStart(row(rowStart, end), steps);
    rowTextKnown = true;
    return rowText;
  };
  // The word written with the line above, a line and a word of it.
  std::size_t movedLine = kNone, movedWord = kNone;
  for (std::size_t i = 0; i < n; ++i, ++steps) {
    const textLine& line = *para.lines[i];
    const bool sameRow = i > 0 && i < end;
    rowLlx = sameRow ? std::fmin(rowLlx, line.Llx) : line.Llx;
    if (!sameRow) {
      rowStart = i;
      end = rowEnd(para, i, steps);
      rowTextKnown = false;
    }
    const bool last = i + 1 == n;
    const std::size_t without = movedLine == i ? movedWord : kNone;
    // A hyphen joins only the next row of the paragraph standing under it
    // in the same size: never a line number, a note or a cell beside it.
    // A line whose last word went on the line above ends in no hyphen, and
    // one whose next row already gave a word to a hyphen before it on its
    // row joins nothing.
    const bool endsNothing = last || (without != kNone && without + 1 == line.words.size()) ||
                             (movedLine != kNone && movedLine >= end);
    // Line numbers or a cell's figures after the hyphenated word, on its
    // line (from `textEnd`) or on lines of their own after it on its row
    // (`rowGoesOn`), stand after the word of the next row that goes on it.
    const std::size_t size = line.words.size();
    const bool rowGoesOn = i + 1 < end;
    const std::size_t nextRow = rowGoesOn ? end : i + 1;
    std::size_t textEnd = endsNothing || rowGoesOn ? size : textEndBeside(line, *para.lines[nextRow], steps);
    hyphenJoin join;
    if (textEnd < size && (without == kNone || without + 1 < textEnd) && !line.holdsRightToLeft()) {
      textLine head = line;
      head.words.resize(textEnd);
      head.Urx = head.words.back()->Urx;
      join = hyphenJoinOf(head, row(nextRow, rowEnd(para, nextRow, steps)), rowLlx, textStart(), rowStart == 0,
                          spellings, steps);
    }
    // Not joined so, the line is written whole and its own end weighed.
    if (!join.joins) textEnd = size;
    // Most lines end in no hyphen: nothing of the next row is looked at.
    if (textEnd == size && !endsNothing && nextRow < n && mayEndInHyphen(line) && line.endsInHyphen() &&
        (!rowGoesOn || rowGoesOnBeside(line, row(i + 1, end), *para.lines[end], steps))) {
      join = hyphenJoinOf(line, row(nextRow, rowEnd(para, nextRow, steps)), rowLlx, textStart(), rowStart == 0,
                          spellings, steps);
    }
    const bool dropHyphen = join.joins && !join.keepsHyphen;
    if (textEnd < size) {
      to.linePart(line, without, 0, textEnd, dropHyphen);
    } else {
      to.line(line, without, dropHyphen);
    }
    if (join.joins && join.open) to.openHyphen(*join.end, *join.start, join.keepsHyphen);
    if (last) continue;
    const textLine& next = *para.lines[i + 1];
    if (join.joins) {
      if (textEnd == size && !rowGoesOn && join.line == 0 && join.word == 0) continue;
      // The next row starts with lead-ins, or this row goes on: the next
      // row's first word of text goes on the hyphenated word, the lead-ins
      // start the next line, the rest of this row follows it.
      movedLine = nextRow + join.line;
      movedWord = join.word;
      to.word(*para.lines[movedLine]->words[movedWord]);
      if (textEnd < size) {
        to.join(" ");
        to.linePart(line, kNone, textEnd, size, false);
      }
      if (!rowGoesOn) {
        to.join("\n");
        continue;
      }
    }
    // Nothing is left of a one-word line whose word went on the line above.
    if (movedLine == i + 1 && next.words.size() == 1) continue;
    to.join(equalPositions(next.depth, line.depth) ? " " : "\n");
  }
  return steps;
}

std::uint64_t joinTable(joinedPieces& to, const textTable& t, const wordSpellings& spellings) {
  std::uint64_t steps = 0;
  for (int y = 0; y < t.h; ++y) {
    for (int x = 0; x < t.w; ++x) {
      const textPara* cell = t.get(x, y);
      if (cell != nullptr) {
        steps += joinLines(to, *cell, spellings);
      } else {
        to.join("\t");
      }
      // The next cell stands level with the row's first line, not with a
      // wrapped cell's last: it starts a line of its own after one.
      const bool wrapped = cell != nullptr && !cell->lines.empty() &&
                           !equalPositions(cell->lines.front()->depth, cell->lines.back()->depth);
      if (x + 1 < t.w) to.join(wrapped ? "\n" : " ");
    }
    if (y + 1 < t.h) to.join("\n");
  }
  return steps;
}

// A paragraph of this many lines is running text: a margin note level
// with its last line starts apart (a shorter block's row takes it, as a key
// or a glyph with its cells). 3 fails the end_short page of
// DrawnRows.AMarginNoteCalledAtAParagraphsEndReadsAfterIt (a heading over a
// one-line body); 1 splits table rows whose cell the margin rules take for
// a note (pdftex-a.pdf "key type meaning", emoji-doc.pdf an emoji and its
// name).
constexpr std::size_t kRunningLines = 2;

void paragraphBreak(joinedPieces& to) {
  to.join("\n");
  to.join("\n");
}

std::uint64_t joinOneAfterAnother(joinedPieces& to, std::span<const textPara* const> paras,
                                  const wordSpellings& spellings) {
  std::uint64_t steps = 0;
  for (std::size_t i = 0; i < paras.size(); ++i) {
    steps += joinParagraph(to, *paras[i], spellings);
    if (i + 1 == paras.size()) break;
    const bool noteBesideText = paras[i + 1]->noteOf != nullptr && paras[i]->lines.size() >= kRunningLines;
    if (!noteBesideText && onSameLine(*paras[i], *paras[i + 1])) {
      to.join(" ");
    } else {
      paragraphBreak(to);
    }
  }
  return steps;
}

}  // namespace

wordSpellings spellingsOf(std::span<const textPara* const> paras) {
  return wordSpellings([paras = std::vector<const textPara*>(paras.begin(), paras.end())](wordSpellings& spellings) {
    for (const textPara* p : paras) addWords(spellings, *p);
  });
}

void addWords(wordSpellings& to, const textPara& para) { addWordsTo(to, para, 0); }
void addWords(documentSpellings& to, const textPara& para) { addWordsTo(to, para, 0); }

bool onSameLine(const textPara& p, const textPara& q) {
  return equalPositions(lastLineDepth(p), firstLineDepth(q));
}

std::uint64_t joinParagraphs(joinedPieces& to, const paraList& paras, const wordSpellings& spellings) {
  const std::uint64_t steps =
      joinOneAfterAnother(to, std::span<const textPara* const>(paras.data(), paras.size()), spellings);
  paragraphBreak(to);
  return steps;
}

std::uint64_t joinParagraph(joinedPieces& to, const textPara& para, const wordSpellings& spellings) {
  if (para.table != nullptr && para.table->cellsReadAsParagraphs) {
    return joinOneAfterAnother(to, cellsInRows(*para.table), spellings);
  }
  if (para.table != nullptr) return joinTable(to, *para.table, spellings);
  return joinLines(to, para, spellings);
}

}  // namespace paglex::extractor
