// Text tables: blocks of paragraphs whose neighbour links form a regular
// grid; the table search of a page and the replacement of the cells.
#include "paglex/extractor/tables/text_table.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>
#include <optional>
#include <span>
#include <unordered_set>

#include "common/utf.h"
#include "paglex/extractor/interpret/format_text.h"
#include "paglex/extractor/layout/drawing/page_drawing.h"
#include "paglex/extractor/layout/layout_arena.h"
#include "paglex/extractor/layout/layout_notes.h"
#include "paglex/extractor/layout/region_rows.h"
#include "paglex/extractor/layout/text_line.h"
#include "paglex/extractor/layout/text_props.h"

namespace paglex::extractor {
namespace {

// A text table holds this many cells at least, so the table search needs
// as many paragraphs. Pinned: 5 fails TextTables.FiveParagraphsAreNotSearched
// (and changes inter-samples.pdf), 7 TextTables.FoundAndReplaced and
// PageLayoutSearchesFromSixParagraphs.
constexpr std::size_t kMinTextTableCells = 6;
// The depth of a table without a top row (TextTables.DepthAndEmptiness).
constexpr double kNoDepth = 1e10;
// A line of this many words of at least kRunningWordLength characters is
// running text (a page ruled line by line, a word list in columns); shorter
// lines and one-glyph words (a font table's samples) are cells. Pinned by
// real pages: kRunningTextWords 2 parts lm-info's encoding tables
// (pp.19-26), 4 reads selnolig's word lists row by row, 5 also fails
// TextPage.RuledPagesSideBySideReadPageByPage; kRunningWordLength 1 takes
// lm-info p.17's samples for words, 3 reads Korean running text across
// (fig/fntnormal.pdf and fig/fntexp.pdf p.1 1.0 to 0.56 against mutool,
// kotex-utf-doc.pdf pp.27 and 63-66).
constexpr std::ptrdiff_t kRunningTextWords = 3;
constexpr std::size_t kRunningWordLength = 2;


bool hasText(const textPara& p, int nesting = 0) {
  if (std::ranges::any_of(p.lines, [](const textLine* l) { return !l->text().empty(); })) return true;
  if (p.table == nullptr || nesting >= kMaxTableNesting) return false;
  return std::ranges::any_of(p.table->cells, [&](const auto& c) {
    return c.second != nullptr && hasText(*c.second, nesting + 1);
  });
}

// Does no cell whose key is `at` hold text?
template <class At>
bool noTextWhere(const std::map<std::uint64_t, textPara*>& cells, const At& at) {
  return std::ranges::none_of(cells,
                              [&](const auto& c) { return at(c.first) && c.second != nullptr && hasText(*c.second); });
}

double tableDepth(const textTable& t, int nesting) {
  double depth = kNoDepth;
  for (int x = 0; x < t.w; ++x) {
    const textPara* p = t.get(x, 0);
    if (p == nullptr) continue;
    if (!p->lines.empty()) {
      depth = std::min(depth, p->lines.front()->depth);
    } else if (p->table != nullptr && nesting < kMaxTableNesting) {
      depth = std::min(depth, tableDepth(*p->table, nesting + 1));
    }
  }
  return depth;
}

}  // namespace

bool runningLine(const textLine& l) {
  return std::count_if(l.words.begin(), l.words.end(), [](const textWord* w) {
           return codePointCount(w->text) >= kRunningWordLength;
         }) >= kRunningTextWords;
}

bool freeParagraph(const textPara& p) {
  return p.table == nullptr && !p.isCell && !p.lines.empty() && finiteBox(p) &&
         std::isfinite(p.lines.front()->depth) && std::isfinite(p.lines.back()->depth);
}

textTable* layoutArena::newTable(textTable table) {
  return tables_.emplace_back(std::make_shared<textTable>(std::move(table))).get();
}

textPara* layoutArena::newPara(textTable* table) {
  textPara* para = paras_.make();
  static_cast<PdfRectangle&>(*para) = table->computeBbox();
  para->eBBox = para->bbox();
  para->table = table;
  return para;
}

textPara* textTable::get(int x, int y) const {
  if (!inKeyRange(x, y)) return nullptr;
  auto it = cells.find(cellKey(x, y));
  return it == cells.end() ? nullptr : it->second;
}

void textTable::put(int x, int y, textPara* p) {
  if (!inKeyRange(x, y)) {
    layoutNote("textTable.put: cell out of range");
    return;
  }
  cells[cellKey(x, y)] = p;
}

namespace {

// A header cell over its column without the two linking: they share no x
// (a narrow header over right-aligned numbers), the cell links up to
// nothing (on a contents page each title stands over the next entry's
// leaders), the header links to nothing between them, and it stands no
// farther above the cell than the column's next cell below, no farther
// aside than the wider of the two is wide, never across a column gutter.
// Pinned by TextTables.AHeaderStaysBesideItsColumn: half the width parts a
// header from its column, three times joins a heading 210 away.
bool headsUnlinked(const textPara& head, const textPara& cell, const columnGutters* walls) {
  if (cell.above != nullptr || cell.below == nullptr) return false;
  if (head.below != nullptr && head.below->Ury > cell.Lly) return false;
  if (!(head.Urx < cell.Llx || cell.Urx < head.Llx)) return false;
  const double aside = std::max(cell.Llx - head.Urx, head.Llx - cell.Urx);
  if (aside > std::max(head.Urx - head.Llx, cell.Urx - cell.Llx)) return false;
  if (walls != nullptr && separatedByGutter(*walls, head, cell)) return false;
  const double gap = head.Lly - cell.Ury, pitch = cell.Ury - cell.below->Ury;
  // Pinned from above: twice the pitch fails TextTables.HeaderRowJoinsWhateverItsAlignment;
  // half of it changes 6 real files (scrguide-en.pdf, l2tabu.pdf, binhex.pdf).
  return gap > 0 && gap <= pitch;
}

}  // namespace

std::optional<textTable> textTable::isAtom(textPara* p, const columnGutters* walls) {
  textPara* r = p->right;
  if (r == nullptr || r->isCell) return std::nullopt;
  textPara* b = p->below;
  textPara* c = r->below;
  // A header row aligned otherwise than the columns below may miss one of
  // its two links down.
  if (b != nullptr && c == nullptr) {
    c = b->right;
    if (c == nullptr || !headsUnlinked(*r, *c, walls)) return std::nullopt;
  } else if (b == nullptr && c != nullptr) {
    b = c->left;
    if (b == nullptr || !headsUnlinked(*p, *b, walls)) return std::nullopt;
  }
  if (b == nullptr || c == nullptr || b->isCell || c->isCell || c != b->right) return std::nullopt;
  if (walls != nullptr && inStackedBlocks(*walls, *p, *b)) return std::nullopt;
  textTable t;
  t.w = t.h = 2;
  t.put(0, 0, p);
  t.put(1, 0, r);
  t.put(0, 1, b);
  t.put(1, 1, c);
  return t;
}

std::optional<std::vector<textPara*>> textTable::getRight(const columnGutters* walls) const {
  std::vector<textPara*> column;
  for (int y = 0; y < h; ++y) {
    const textPara* cell = get(w - 1, y);
    textPara* r = cell == nullptr ? nullptr : cell->right;
    if (r == nullptr || r->isCell) return std::nullopt;
    column.push_back(r);
  }
  for (std::size_t y = 0; y + 1 < column.size(); ++y) {
    if (column[y]->below == column[y + 1]) continue;
    // The top row may be a header aligned otherwise than its column.
    if (y > 0 || !headsUnlinked(*column[0], *column[1], walls)) return std::nullopt;
  }
  return column;
}

std::optional<std::vector<textPara*>> textTable::getDown(const columnGutters* walls) const {
  std::vector<textPara*> row;
  for (int x = 0; x < w; ++x) {
    const textPara* cell = get(x, h - 1);
    textPara* b = cell == nullptr ? nullptr : cell->below;
    if (b == nullptr || b->isCell) return std::nullopt;
    // A table beside a stack of blocks drawn in turn ends with its block.
    if (walls != nullptr && inStackedBlocks(*walls, *cell, *b)) return std::nullopt;
    row.push_back(b);
  }
  auto unlinked = [](const textPara* a, const textPara* b) { return a->right != b; };
  if (std::adjacent_find(row.begin(), row.end(), unlinked) != row.end()) return std::nullopt;
  return row;
}

void textTable::growTable(const columnGutters* walls) {
  // Links of paragraphs without height (or width) at one position can run
  // in a circle: a row or column that repeats a cell ends the growth.
  std::unordered_set<const textPara*> members;
  for (const auto& [key, p] : cells) members.insert(p);
  auto fresh = [&](const std::vector<textPara*>& ps, const textPara* except = nullptr) {
    return std::ranges::none_of(ps, [&](const textPara* p) { return p != except && members.count(p) != 0; });
  };
  auto addRow = [&](const std::vector<textPara*>& row) {
    ++h;
    for (int x = 0; x < w; ++x) put(x, h - 1, row[static_cast<std::size_t>(x)]);
    members.insert(row.begin(), row.end());
  };
  auto addColumn = [&](const std::vector<textPara*>& column) {
    ++w;
    for (int y = 0; y < h; ++y) put(w - 1, y, column[static_cast<std::size_t>(y)]);
    members.insert(column.begin(), column.end());
  };
  while (w + 1 < kMaxTableIndex && h + 1 < kMaxTableIndex) {
    std::optional<std::vector<textPara*>> down = getDown(walls);
    std::optional<std::vector<textPara*>> right = getRight(walls);
    if (down && !fresh(*down)) down.reset();
    if (right && !fresh(*right)) right.reset();
    if (down && right && !down->back()->isCell && down->back() == right->back()) {
      // The corner paragraph is both below and right of the table: it joins
      // the new row, and the new column as its bottom cell.
      textPara* corner = down->back();
      addRow(*down);
      std::optional<std::vector<textPara*>> next = getRight(walls);
      if (next && fresh(*next, corner)) {
        next->back() = corner;
        addColumn(*next);
      }
    } else if (down) {
      addRow(*down);
    } else if (right) {
      addColumn(*right);
    } else {
      break;
    }
  }
}

PdfRectangle textTable::computeBbox() const {
  PdfRectangle box;
  bool first = true;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const textPara* p = get(x, y);
      if (p == nullptr) continue;
      box = first ? p->bbox() : unionRect(box, p->bbox());
      first = false;
    }
  }
  return box;
}

double textTable::depth() const { return tableDepth(*this, 0); }

bool textTable::emptyRow(int y) const {
  return noTextWhere(cells, [y](std::uint64_t key) { return cellRow(key) == y; });
}

bool textTable::emptyColumn(int x) const {
  return noTextWhere(cells, [x](std::uint64_t key) { return cellColumn(key) == x; });
}

std::string textTable::String() const { return formatText("%d x %d", w, h); }

namespace {

// Where the page drew the paragraph's first and last words.
std::pair<std::size_t, std::size_t> drawnSpan(const textPara& p) {
  std::size_t first = kNone, last = 0;
  for (const textLine* l : p.lines) {
    first = std::min(first, l->firstDrawn());
    last = std::max(last, l->lastDrawn());
  }
  return {first, last};
}

// Does the box reach across the gutter?
bool spans(const PdfRectangle& box, const columnGutter& g) {
  return box.Llx < g.left && g.right < box.Urx && g.bottom < box.Ury && box.Lly < g.top;
}

// Does the table span the white between blocks read whole
// (`rows/stacked_blocks`)? Two such blocks of one length stand level as
// a table's columns do.
bool spansBlocksGutter(const textTable& t, const columnGutters& gutters) {
  const PdfRectangle box = t.computeBbox();
  return std::any_of(gutters.begin(), gutters.end(),
                     [&](const columnGutter& g) { return g.betweenBlocks && spans(box, g); });
}

// The gutter the table spans whose two sides the page drew one after the
// other (left first, or right first as frames in z-order may be), the top
// row left out (a header drawn across first says nothing of the body), or
// none.
const columnGutter* gutterDrawnApart(const textTable& t, const columnGutters& gutters) {
  const PdfRectangle box = t.computeBbox();
  for (const columnGutter& g : gutters) {
    if (!spans(box, g)) continue;
    std::size_t firstLeft = kNone, lastLeft = 0, firstRight = kNone, lastRight = 0;
    for (const auto& [key, cell] : t.cells) {
      if (cell == nullptr || cell->lines.empty() || cellRow(key) == 0) continue;
      const std::size_t drawn = drawnSpan(*cell).first;
      if (cell->Urx <= g.right) {
        firstLeft = std::min(firstLeft, drawn);
        lastLeft = std::max(lastLeft, drawn);
      }
      if (cell->Llx >= g.left) {
        firstRight = std::min(firstRight, drawn);
        lastRight = std::max(lastRight, drawn);
      }
    }
    if (firstLeft == kNone || firstRight == kNone) continue;
    if (lastLeft < firstRight || lastRight < firstLeft) return &g;
  }
  return nullptr;
}

// A paragraph of prose: more than this share of its words start with a
// letter (a table of figures' halves set side by side are none). No test
// moves between 0 and 0.97 (TableRows.TexTablesDrawnAcrossReadRowByRow's
// right halves hold no word of letters); 1 fails
// ColumnGutters.TextsSideBySideDrawnAcrossReadEachWhole.
constexpr double kProseLetterWordShare = 0.5;
// ...at least this many lines (2 reads pythontex p.20's options below their
// descriptions; 6 leaves parallel_texts_three a table)...
constexpr std::size_t kProseMinLines = 3;
// ...of this many words a line on the average (a font family's faces over
// three lines are none). Pinned by luatexja-en.pdf p.53 (at 4 its table of
// fonts reads column by column) and, from above, by
// ColumnGutters.TextsSideBySideDrawnAcrossReadEachWhole (7 fails it).
constexpr double kProseLineWords = 5;

bool proseParagraph(const textPara& cell) {
  if (cell.lines.size() < kProseMinLines) return false;
  std::size_t words = 0, lettered = 0;
  for (const textLine* l : cell.lines) {
    for (const textWord* w : l->words) {
      ++words;
      const unsigned char first = w->text.empty() ? 0 : static_cast<unsigned char>(w->text.front());
      // A byte past ASCII starts a letter of another script as often as not.
      if (std::isalpha(first) != 0 || first >= 0x80) ++lettered;
    }
  }
  return static_cast<double>(lettered) > kProseLetterWordShare * static_cast<double>(words) &&
         static_cast<double>(words) >= kProseLineWords * static_cast<double>(cell.lines.size());
}

// Does the table reach over a gutter with a paragraph of prose among its
// cells on each side (headings over a table's halves are none)?
bool paragraphsOverGutter(const textTable& t, const columnGutters& gutters) {
  const PdfRectangle box = t.computeBbox();
  return std::any_of(gutters.begin(), gutters.end(), [&](const columnGutter& g) {
    if (!spans(box, g)) return false;
    bool left = false, right = false;
    for (const auto& [key, cell] : t.cells) {
      if (cell == nullptr || !proseParagraph(*cell)) continue;
      left = left || cell->Urx <= g.right;
      right = right || cell->Llx >= g.left;
    }
    return left && right;
  });
}

// Blocks of running text: most lines in cells of running text (two lines
// or more, or one line of several words). Across a gutter drawn one side
// after the other they are two columns that happen to stand level, not one
// table.
bool mostlyRunningText(const textTable& t) {
  std::size_t lines = 0, blockLines = 0;
  for (const auto& [key, cell] : t.cells) {
    if (cell == nullptr) continue;
    lines += cell->lines.size();
    if (cell->lines.size() >= 2 || (cell->lines.size() == 1 && runningLine(*cell->lines.front()))) {
      blockLines += cell->lines.size();
    }
  }
  // No test or real page moves at a quarter of the lines or three quarters.
  return 2 * blockLines >= lines;
}

// The columns of t on one side of gutter g: a table of their own; none
// when some column stands across the gutter.
std::optional<textTable> sideOf(const textTable& t, const columnGutter& g, bool left) {
  textTable side;
  side.h = t.h;
  for (int x = 0; x < t.w; ++x) {
    bool inside = true, outside = true;
    for (int y = 0; y < t.h; ++y) {
      const textPara* cell = t.get(x, y);
      if (cell == nullptr) continue;
      const bool onLeft = cell->Urx <= g.right, onRight = cell->Llx >= g.left;
      inside = inside && (left ? onLeft : onRight);
      outside = outside && (left ? onRight : onLeft);
    }
    if (!inside && !outside) return std::nullopt;
    if (!inside) continue;
    for (int y = 0; y < t.h; ++y) side.put(side.w, y, t.get(x, y));
    ++side.w;
  }
  return side;
}

// Columns whose shares of cells starting with a figure differ by no more
// than this hold one kind of entry. Pinned from above: 1 takes an
// invoice's items and prices for one kind
// (TableRowShapes.InvoiceDrawnColumnByColumnHeadersCentred); from below:
// at 0.25 the glyph lists of schola-otf-doc p.12 and heros-otf-doc p.13
// (broken cells in their columns) read across.
constexpr double kMaxKindShareGap = 0.5;

// A figure or a code: a digit, and nothing but digits, hexadecimal
// letters, an x and the marks amounts carry ("400.55", "1,200", "$12",
// "00BE", "x3F"). An item's name is none ("M8").
bool isFigure(const std::string& word) {
  bool digit = false;
  for (const char c : word) {
    if (c >= '0' && c <= '9') {
      digit = true;
    } else if (!((c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f') || c == 'x' || c == '.' || c == ',' ||
                 c == ':' || c == '-' || c == '+' || c == '$' || c == '%')) {
      return false;
    }
  }
  return digit;
}

// The share of column x's cells with words that are `figure`, or -1
// where it has none.
template <class Figure>
double figureShare(const textTable& t, int x, const Figure& figure) {
  int cells = 0, figures = 0;
  for (int y = 0; y < t.h; ++y) {
    const textPara* cell = t.get(x, y);
    if (cell == nullptr || cell->lines.empty() || cell->lines.front()->words.empty()) continue;
    ++cells;
    if (figure(*cell, cell->lines.front()->words)) ++figures;
  }
  return cells == 0 ? -1 : static_cast<double>(figures) / cells;
}

// Does t hold a column of amounts: most cells one figure alone on one line
// (a quantity, a price)?
bool hasColumnOfFigures(const textTable& t) {
  for (int x = 0; x < t.w; ++x) {
    if (figureShare(t, x, [](const textPara& cell, const std::vector<textWord*>& words) {
          return cell.lines.size() == 1 && words.size() == 1 && isFigure(words.front()->text);
        }) > 0.5) {
      return true;
    }
  }
  return false;
}

// Are t's columns one list set in columns: an entry's fields (a font's
// code, glyph and name) repeating column after column at least twice,
// maybe starting or ending mid-entry? An invoice's columns make no period.
bool columnsRepeatOneEntry(const textTable& t) {
  std::vector<double> shares(static_cast<std::size_t>(t.w));
  for (int x = 0; x < t.w; ++x) {
    shares[static_cast<std::size_t>(x)] = figureShare(
        t, x, [](const textPara&, const std::vector<textWord*>& words) { return isFigure(words.front()->text); });
  }
  for (int period = 1; 2 * period <= t.w; ++period) {
    // Each field's least and greatest share over the entries.
    std::vector<std::pair<double, double>> field(static_cast<std::size_t>(period), {2, -1});
    bool repeats = true;
    for (int x = 0; x < t.w && repeats; ++x) {
      const double share = shares[static_cast<std::size_t>(x)];
      if (share < 0) continue;
      auto& [least, most] = field[static_cast<std::size_t>(x % period)];
      least = std::min(least, share);
      most = std::max(most, share);
      repeats = most - least <= kMaxKindShareGap;
    }
    if (repeats) return true;
  }
  return false;
}

// Did the page draw t one column at a time: each column's cells (header
// left out) all before or all after the next column's, none drawn on from
// a word before it? A list in columns draws each entry's fields together.
bool drawnOneColumnAtATime(const textTable& t) {
  if (t.h - 1 < static_cast<int>(kMinDrawnRegionRows)) return false;
  struct columnDrawn {
    std::size_t first = kNone, last = 0;
    int cells = 0, drawnOn = 0;
  };
  std::vector<columnDrawn> columns(static_cast<std::size_t>(t.w));
  for (const auto& [key, cell] : t.cells) {
    if (cell == nullptr || cell->lines.empty() || cellRow(key) == 0) continue;
    const auto x = static_cast<std::size_t>(cellColumn(key));
    if (x >= columns.size()) continue;
    columnDrawn& c = columns[x];
    const auto [first, last] = drawnSpan(*cell);
    c.first = std::min(c.first, first);
    c.last = std::max(c.last, last);
    ++c.cells;
    // The cell's first line drawn right on from a word before it: a later
    // field of an entry drawn whole (a glyph's name after its code).
    const std::vector<textWord*>& words = cell->lines.front()->words;
    if (!words.empty() && std::ranges::min(words, {}, &textWord::drawOrder)->drawnPrev != nullptr) ++c.drawnOn;
  }
  for (std::size_t x = 0; x < columns.size(); ++x) {
    const columnDrawn& c = columns[x];
    // Without this iwona-info p.11 reads each glyph's name beside the next
    // column's code; its names are all drawn on (the share is not tuned).
    if (c.cells > 0 && 2 * c.drawnOn >= c.cells) return false;
    if (x + 1 == columns.size()) break;
    const columnDrawn& next = columns[x + 1];
    if (c.first == kNone || next.first == kNone) continue;
    if (!(c.last < next.first || next.last < c.first)) return false;
  }
  return true;
}

struct tableSides {
  textTable left, right;
};

// The two tables t parts into at gutter g, whose sides the page drew one
// after the other, or none; a record table (a column of amounts, every
// column drawn alone, as report writers draw) stays whole.
std::optional<tableSides> sidesDrawnApart(const textTable& t, const columnGutter& g) {
  if (hasColumnOfFigures(t) && drawnOneColumnAtATime(t) && !columnsRepeatOneEntry(t)) return std::nullopt;
  std::optional<textTable> left = sideOf(t, g, true), right = sideOf(t, g, false);
  if (!left || !right || left->w == 0 || right->w == 0) return std::nullopt;
  return tableSides{std::move(*left), std::move(*right)};
}

// Do cells a and b read the same words?
bool sameWords(const textPara& a, const textPara& b) {
  return std::ranges::equal(a.lines, b.lines, [](const textLine* x, const textLine* y) {
    return std::ranges::equal(x->words, y->words, {}, &textWord::text, &textWord::text);
  });
}

// Does the cell start with a word (two letters), as a label naming a
// field does, not a glyph, a sign or a figure?
bool startsWithAWord(const textPara& cell) {
  const std::string& text = cell.lines.front()->words.front()->text;
  std::size_t at = 0;
  for (int k = 0; k < 2; ++k) {
    if (at >= text.size()) return false;
    const char32_t cp = common::NextUtf8(text, at);
    if (!isUppercaseLetter(cp) && !isLowercaseLetter(cp)) return false;
  }
  return true;
}

// Two copies of one form filled side by side (the same labels, each
// starting with a word, down each half's first column, row for row, at
// least kMinRegionRows rows; a font's glyphs shown in two sets of styles
// are none): the two halves, each a table read whole, the left first; or
// none.
std::optional<tableSides> formsSideBySide(const textTable& t) {
  const int half = t.w / 2;
  if (half < 2 || t.w != 2 * half || t.h < static_cast<int>(kMinRegionRows)) return std::nullopt;
  for (int y = 0; y < t.h; ++y) {
    const textPara *left = t.get(0, y), *right = t.get(half, y);
    if (left == nullptr || right == nullptr || left->lines.empty() || left->lines.front()->words.empty() ||
        !startsWithAWord(*left) || !sameWords(*left, *right)) {
      return std::nullopt;
    }
  }
  tableSides sides;
  sides.left.h = sides.right.h = t.h;
  sides.left.w = sides.right.w = half;
  for (int x = 0; x < t.w; ++x) {
    for (int y = 0; y < t.h; ++y) {
      if (textPara* cell = t.get(x, y)) (x < half ? sides.left : sides.right).put(x % half, y, cell);
    }
  }
  return sides;
}

// Blocks of running text side by side, each drawn whole before the next
// (author blocks, two statements): every cell of two lines or more, most
// lines running text, and in no row a cell's line drawn between lines of
// another. Rows drawn line by line across stay a table.
bool blocksDrawnWhole(const textTable& t) {
  std::size_t lines = 0, runningLines = 0;
  for (const auto& [key, cell] : t.cells) {
    if (cell == nullptr || cell->lines.size() < 2) return false;
    for (const textLine* l : cell->lines) {
      ++lines;
      if (runningLine(*l)) ++runningLines;
    }
  }
  // No test fails at a quarter or three quarters; a quarter changes 4 files
  // (eledpar.pdf, ledmac.pdf), three quarters 7 (soul.pdf).
  if (2 * runningLines < lines) return false;
  for (int y = 0; y < t.h; ++y) {
    std::vector<std::pair<std::size_t, std::size_t>> drawn;
    for (int x = 0; x < t.w; ++x) drawn.push_back(drawnSpan(*t.get(x, y)));
    std::sort(drawn.begin(), drawn.end());
    for (std::size_t i = 0; i + 1 < drawn.size(); ++i) {
      if (drawn[i].second > drawn[i + 1].first) return false;
    }
  }
  return true;
}

// A sheet's row drawn one cell at a time with a cell in the table (within
// a font size of its edges) and another beside it: the table holds some of
// the row's cells only, and would part every row
// (lo_calc_order_wrapped_cells 0.91 against 0.72 with the table).
bool leavesRowCellsOut(const textTable& t, const std::vector<cellRowWall>& walls) {
  if (walls.empty()) return false;
  const PdfRectangle box = t.computeBbox();
  double fs = 0;
  for (const auto& [key, cell] : t.cells) {
    if (cell != nullptr && !cell->lines.empty()) fs = std::fmax(fs, cell->lines.front()->fontsize);
  }
  std::vector<std::size_t> inside, outside;  // rows with a cell in the table, beside it
  for (const cellRowWall& w : walls) {
    if (!w.overRow || w.y <= box.Lly || w.y > box.Ury) continue;
    // No test or real page moves at half a font size or two.
    if (w.Llx >= box.Llx - fs && w.Urx <= box.Urx + fs) {
      inside.push_back(w.row);
    } else if (w.Urx < box.Llx || w.Llx > box.Urx) {
      outside.push_back(w.row);
    }
  }
  std::sort(inside.begin(), inside.end());
  for (std::size_t row : outside) {
    if (std::binary_search(inside.begin(), inside.end(), row)) return true;
  }
  return false;
}

// A header joined without links (a cell of the top row over the cell below
// it not linked to it) counts for no cells: a running head over two blocks
// of an index makes no table.
bool enoughCells(const textTable& t) {
  std::int64_t rows = t.h;
  for (int x = 0; x < t.w && rows == t.h; ++x) {
    const textPara* head = t.get(x, 0);
    if (head != nullptr && head->below != t.get(x, 1)) --rows;
  }
  return static_cast<std::int64_t>(t.w) * rows >= static_cast<std::int64_t>(kMinTextTableCells);
}

// Text tables from the neighbour links, kept to the `gutters`; where the
// `drawing` decides, none for two columns drawn one after the other across
// a gutter (other cells so drawn make a table each side), nor for blocks
// of running text side by side, each drawn whole.
std::vector<textTable*> findTextTables(layoutArena& arena, const paraList& paras, const pageDrawing* drawing,
                                       const columnGutters* gutters) {
  const bool drawingDecides = drawing != nullptr && drawing->decides();
  const columnGutters* drawnColumns = drawingDecides ? gutters : nullptr;
  const bool drawnAcross =
      drawing != nullptr && drawing->verdict == drawingVerdict::drawnAcross && gutters != nullptr;
  std::vector<textTable*> tables;
  for (textPara* p : paras) {
    if (p->isCell || std::fabs(p->Urx - p->Llx) == 0) continue;
    std::optional<textTable> table = textTable::isAtom(p, gutters);
    if (!table) continue;
    table->growTable(gutters);
    // Across a gutter whose sides the page drew one after the other,
    // running text is two columns, other cells two tables, each split
    // again at the next such gutter (a list in four columns). Each split
    // leaves fewer columns: at most w tables are looked at.
    std::vector<textTable> parts{std::move(*table)};
    while (!parts.empty()) {
      textTable part = std::move(parts.back());
      parts.pop_back();
      if (part.w < 2 || !enoughCells(part)) continue;
      // On a page drawn straight across its columns, prose level over a
      // gutter is two columns.
      if (drawnAcross && mostlyRunningText(part) && paragraphsOverGutter(part, *gutters)) continue;
      if (const columnGutter* g = drawnColumns != nullptr ? gutterDrawnApart(part, *drawnColumns) : nullptr) {
        if (mostlyRunningText(part)) continue;
        if (std::optional<tableSides> sides = sidesDrawnApart(part, *g)) {
          parts.push_back(std::move(sides->right));
          parts.push_back(std::move(sides->left));
          continue;
        }
      }
      if (std::optional<tableSides> forms = formsSideBySide(part)) {
        parts.push_back(std::move(forms->right));
        parts.push_back(std::move(forms->left));
        continue;
      }
      if (drawnColumns != nullptr && spansBlocksGutter(part, *drawnColumns)) continue;
      if (drawingDecides && blocksDrawnWhole(part)) continue;
      if (drawingDecides && leavesRowCellsOut(part, drawing->cellRowWalls)) continue;
      for (const auto& [key, cell] : part.cells) cell->isCell = true;
      tables.push_back(arena.newTable(std::move(part)));
    }
  }
  return tables;
}

}  // namespace

paraList extractTables(layoutArena& arena, const paraList& paras, const std::vector<gridTiling>& tilings,
                       const pageDrawing* drawing, const columnGutters* gutters) {
  // Columns the page drew row by row are tables of their rows already; the
  // search goes on among the other paragraphs.
  std::uint64_t steps = 0;
  tablesByRows byRows =
      drawing != nullptr ? readColumnsDrawnByRows(arena, paras, *drawing, steps) : tablesByRows{{}, paras};
  paraList& out = byRows.tables;
  paraList& rest = byRows.rest;
  if (rest.size() >= kMinTextTableCells) {
    rest.addNeighbours();
    // readingThenDepthDelta has a tolerance: no strict weak order.
    std::stable_sort(rest.begin(), rest.end(),
                     [](const textPara* a, const textPara* b) { return readingThenDepthDelta(*a, *b) < 0; });
    // Grid tables first; a paragraph for each table, then those not taken as cells.
    std::vector<textTable*> tables = findGridTables(arena, rest, tilings);
    for (textTable* t : findTextTables(arena, rest, drawing, gutters)) tables.push_back(t);
    for (textTable* t : tables) out.push_back(arena.newPara(t));
    std::erase_if(rest, [](const textPara* p) { return p->isCell; });
  }
  out.insert(out.end(), rest.begin(), rest.end());
  return out;
}

namespace {

// The region's table of the paragraphs whose tops stand in its band
// (`byTop`: indexes of `paras`, tops down), each in its row over the strips
// its lines reach (growth may join a row's cells), or none where one of them
// reaches out of its row or over another's strip, or leaves a cell of the
// region empty; its cells `taken`.
std::optional<textTable> regionTable(const rowRegion& region, const paraList& paras, std::span<const std::size_t> byTop,
                                     std::vector<bool>& taken) {
  std::vector<std::pair<double, double>> bands(region.rowCount(), {INFINITY, -INFINITY});  // each row's (bottom, top)
  for (const regionCell& c : region.cells) bands[c.row] = {std::fmin(bands[c.row].first, c.Lly), std::fmax(bands[c.row].second, c.Ury)};
  const std::vector<regionStrip>& strips = region.strips;
  const std::size_t w = strips.size();
  auto rowOf = [&](const textLine& l) {
    const double y = (l.Lly + l.Ury) / 2;
    const auto row = std::partition_point(bands.begin(), bands.end(), [y](const auto& b) { return b.first > y; });
    return row == bands.end() || row->second < y ? bands.size() : static_cast<std::size_t>(row - bands.begin());
  };
  auto stripsOf = [&](const textLine& l) {
    const auto first = std::partition_point(strips.begin(), strips.end(), [&l](const regionStrip& s) { return s.Urx < l.Llx; });
    const auto end = std::partition_point(first, strips.end(), [&l](const regionStrip& s) { return s.Llx <= l.Urx; });
    return std::pair(static_cast<std::size_t>(first - strips.begin()), static_cast<std::size_t>(end - strips.begin()));
  };
  textTable t;
  t.w = static_cast<int>(w);
  t.h = static_cast<int>(bands.size());
  t.cellsReadAsParagraphs = true;
  std::vector<bool> covered(bands.size() * w, false);
  std::vector<std::size_t> mine;
  auto it = std::partition_point(byTop.begin(), byTop.end(), [&](std::size_t i) { return paras[i]->Ury > region.top; });
  for (; it != byTop.end() && paras[*it]->Ury >= region.bottom; ++it) {
    const textPara& p = *paras[*it];
    if (p.Llx > strips.back().Urx || p.Urx < strips.front().Llx) continue;
    const std::size_t row = rowOf(*p.lines.front());
    std::size_t first = w, end = 0;
    for (const textLine* l : p.lines) {
      const auto [f, e] = stripsOf(*l);
      if (row == bands.size() || rowOf(*l) != row || f >= e) return std::nullopt;
      first = std::min(first, f);
      end = std::max(end, e);
    }
    const bool coveredAlready = std::any_of(covered.begin() + row * w + first, covered.begin() + row * w + end, std::identity());
    // A line's number (digits, a side's letter after them) set beside a
    // cell's line, grown apart from it, stays out of the table and reads
    // where it stands.
    if (coveredAlready && p.lines.size() == 1 && p.lines.front()->words.size() == 1 && !p.lines.front()->words.front()->text.empty() &&
        std::isdigit(static_cast<unsigned char>(p.lines.front()->words.front()->text.front())) != 0) {
      continue;
    }
    if (taken[*it] || coveredAlready) {
      return std::nullopt;
    }
    std::fill(covered.begin() + row * w + first, covered.begin() + row * w + end, true);
    t.put(static_cast<int>(first), static_cast<int>(row), paras[*it]);
    mine.push_back(*it);
  }
  if (!std::ranges::all_of(region.cells, [&](const regionCell& c) { return covered[c.row * w + c.firstStrip]; })) {
    return std::nullopt;
  }
  for (std::size_t i : mine) taken[i] = paras[i]->isCell = true;
  return t;
}

}  // namespace

paraList readRegionTables(layoutArena& arena, paraList& paras, const std::vector<rowRegion>& regions,
                          regionVote vote) {
  auto readAsCells = [vote](const rowRegion& r) { return std::ranges::count(r.votes, vote) > 0; };
  if (std::ranges::none_of(regions, readAsCells)) return {};
  std::vector<std::size_t> byTop;  // paragraphs of lines with a top, tops down
  for (std::size_t i = 0; i < paras.size(); ++i) {
    if (!paras[i]->lines.empty() && !std::isnan(paras[i]->Ury)) byTop.push_back(i);
  }
  std::ranges::stable_sort(byTop, std::greater<>(), [&](std::size_t i) { return paras[i]->Ury; });
  std::vector<bool> taken(paras.size(), false);
  paraList tables, rest;
  for (const rowRegion& region : regions) {
    std::optional<textTable> t = readAsCells(region) ? regionTable(region, paras, byTop, taken) : std::nullopt;
    if (t) tables.push_back(arena.newPara(arena.newTable(std::move(*t))));
  }
  for (std::size_t i = 0; i < paras.size(); ++i) {
    if (!taken[i]) rest.push_back(paras[i]);
  }
  if (!tables.empty()) paras = std::move(rest);
  return tables;
}

}  // namespace paglex::extractor
