// What tells a column of labels from a column of running text.
#include "paglex/extractor/layout/label_column.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <tuple>
#include <utility>
#include <string_view>

#include "paglex/extractor/layout/gutter_run.h"
#include "paglex/extractor/layout/region_rows.h"
#include "paglex/extractor/layout/text_props.h"
#include "paglex/extractor/layout/union_find.h"
#include "paglex/extractor/layout/word_bag.h"

namespace paglex::extractor {
namespace {

// A label of this many words or fewer need not be ragged ("Date of birth").
// Pinned by DrawnRows.LabelsBesideTheirValuesReadRowByRowHoweverDrawn: 1
// fails "short names beside figures", 5 "lines of running text beside figures".
constexpr std::size_t kMaxLabelWords = 3;
// A ragged side: fewer than half its lines reach this share of the
// longest's width (ragged running text ends within a word or two of its
// edge). Pinned: 0.6 fails ColumnGutters.CodeWithCommentsDrawnColumnByColumnReadsRowByRow
// (half the code lines reach 0.69); 0.95 fails "lines of running text
// beside figures" of DrawnRows.LabelsBesideTheirValuesReadRowByRowHoweverDrawn.
constexpr double kFilledShare = 0.75;
// A justified line spreads at least this many words (values of one or two
// line up at both edges without being running text). Pinned: 1 fails
// price_list_columns of DrawnRows.TablesDrawnColumnByColumnReadRowByRow; 5
// "names flush right beside a justified paragraph" of
// DrawnRows.LabelsBesideTheirValuesReadRowByRowHoweverDrawn.
constexpr std::size_t kJustifiedWords = 3;

// Do the values wrap as running text: flush left, and justified (the last
// line aside) or hyphenated at a line's end?
bool runningText(std::span<const valueLine> values, double fontsize) {
  if (values.size() < 2) return false;
  double minStart = INFINITY, maxEnd = -INFINITY;
  for (const valueLine& v : values) minStart = std::min(minStart, v.start);
  const std::span<const valueLine> wrapped = values.first(values.size() - 1);
  for (const valueLine& v : wrapped) maxEnd = std::max(maxEnd, v.end);
  const double tol = kFlushTolerance * fontsize;
  if (!std::ranges::all_of(values, [&](const valueLine& v) { return v.start - minStart <= tol; })) return false;
  return std::ranges::any_of(wrapped, [](const valueLine& v) { return v.hyphen; }) ||
         std::ranges::all_of(wrapped,
                             [&](const valueLine& v) { return v.words >= kJustifiedWords && maxEnd - v.end <= tol; });
}

// Does a line of the labels after the first, of several words, start
// lowercase: going on the sentence above it, a colon or none (a poem's
// questions, clauses leading to what follows)? Then colons mark no labels.
// A key of one word may be lowercase ("host:", "port:"); leader dots mark
// an entry whatever its case.
bool goesOnASentence(std::span<const labelLine> lines) {
  return lines.size() > 1 && std::ranges::any_of(lines.subspan(1), [](const labelLine& l) {
           return l.goesOn && l.words > 1 && !l.leaders;
         });
}

// Between kMinRegionRows and kMaxLabelRows lines, flush left or right, and
// each ending in a colon, or flush at one edge only and of few words or
// ragged (running text fills its column, its lines ending near one edge).
bool readsAsLabels(std::span<const labelLine> lines) {
  const std::size_t n = lines.size();
  if (n < kMinRegionRows || n > kMaxLabelRows) return false;
  double minStart = INFINITY, maxEnd = -INFINITY, widest = 0, fs = 0;
  bool fewWords = true;
  for (const labelLine& l : lines) {
    if (!(std::isfinite(l.start) && std::isfinite(l.end) && l.fontsize > 0 && l.words > 0)) return false;
    minStart = std::min(minStart, l.start);
    maxEnd = std::max(maxEnd, l.end);
    widest = std::max(widest, l.end - l.start);
    fs = std::max(fs, l.fontsize);
    fewWords = fewWords && l.words <= kMaxLabelWords;
  }
  const double tol = kFlushTolerance * fs;
  const bool flushLeft = std::ranges::all_of(lines, [&](const labelLine& l) { return l.start - minStart <= tol; });
  const bool flushRight = std::ranges::all_of(lines, [&](const labelLine& l) { return maxEnd - l.end <= tol; });
  if (!flushLeft && !flushRight) return false;
  // A form's labels each end in a colon, whatever their lengths.
  if (std::ranges::all_of(lines, [](const labelLine& l) { return l.colon; }) && !goesOnASentence(lines)) return true;
  // Lines flush at both edges are a block of their own, as much a column
  // as a table's (ColumnGutters.SearchFollowsTheDrawing, "labels beside
  // lines"; TextPage.ParagraphGrowth).
  if (flushLeft && flushRight) return false;
  if (fewWords) return true;
  const auto filled =
      std::ranges::count_if(lines, [&](const labelLine& l) { return l.end - l.start >= kFilledShare * widest; });
  return 2 * static_cast<std::size_t>(filled) < n;
}

// What marks labels of values: a colon or leader dots ending each label,
// values of figures beside words (figures beside figures are sums set side
// by side), or comments.
bool markedAsLabels(std::span<const labelLine> labels, std::span<const valueLine> values) {
  if (std::ranges::all_of(labels, [](const labelLine& l) { return l.colon || l.leaders; }) &&
      !goesOnASentence(labels)) {
    return true;
  }
  if (std::ranges::all_of(values, [](const valueLine& v) { return v.figures; }) &&
      !std::ranges::all_of(labels, [](const labelLine& l) { return l.figures; })) {
    return true;
  }
  return std::ranges::all_of(values, [](const valueLine& v) { return v.comment; });
}

// One piece of a row: its words [begin, end) in `pageRows::words`, parted
// from the row's other words by white growth does not bridge.
struct rowPiece {
  std::size_t begin = 0, end = 0;
  double Llx = kInfinity, Urx = -kInfinity, Lly = kInfinity, Ury = -kInfinity;
  double fontsize = 0;  // the largest of its words
};

// Does word i (not its row's first) start a piece: past more white than a
// line continues across, or past more than growth bridges beside a
// paragraph where the drawing breaks the row (`drawnApartLeft`: comments
// set close after code drawn first), or right after leader dots (which
// lead the eye to a value)?
bool startsPiece(const pageRows& rows, const pageRow& r, std::size_t i) {
  const double gap = rows.gapBefore(i);
  if (gap > kContinuationGap * r.fontsize) return true;
  const textWord& before = *rows.words[i - 1];
  const textWord& w = *rows.words[i];
  if (isLeaderDots(before.text) && !isLeaderDots(w.text)) return true;
  return gap > kHorizontalGap * r.fontsize && w.drawnApartLeft;
}

// The piece of words [begin, end) of a row.
rowPiece pieceOf(const pageRows& rows, std::size_t begin, std::size_t end) {
  rowPiece p{begin, end};
  for (std::size_t i = begin; i < end; ++i) {
    const textWord& w = *rows.words[i];
    // The piece's edges come first: a NaN edge of a word leaves them be.
    p.Llx = std::min(p.Llx, w.Llx);
    p.Urx = std::max(p.Urx, w.Urx);
    p.Lly = std::min(p.Lly, w.Lly);
    p.Ury = std::max(p.Ury, w.Ury);
    p.fontsize = std::max(p.fontsize, w.fontsize);
  }
  return p;
}

// Appends the pieces of row r to `pieces`. A row left whole (most are) is
// its one piece, measured as the page's rows measured it.
void addPiecesOf(const pageRows& rows, const pageRow& r, std::vector<rowPiece>& pieces) {
  if (r.begin == r.end) return;
  std::size_t begin = r.begin;
  for (std::size_t i = r.begin + 1; i < r.end; ++i) {
    if (!startsPiece(rows, r, i)) continue;
    pieces.push_back(pieceOf(rows, begin, i));
    begin = i;
  }
  if (begin > r.begin) {
    pieces.push_back(pieceOf(rows, begin, r.end));
  } else {
    pieces.push_back(rowPiece{r.begin, r.end, rows.words[r.begin]->Llx, rows.reach[r.end - 1], r.bottom, r.top,
                              r.fontsize});
  }
}

// A piece as a label, from its first word to its last one before leader
// dots; false when it is leader dots only.
bool asLabel(const pageRows& rows, const rowPiece& p, labelLine& label) {
  std::size_t n = p.end - p.begin;
  while (n > 0 && isLeaderDots(rows.words[p.begin + n - 1]->text)) --n;
  if (n == 0) return false;
  const textWord& first = *rows.words[p.begin];
  label = labelLine{first.Llx, -kInfinity, n, 0, endsInColon(rows.words[p.begin + n - 1]->text),
                    n < p.end - p.begin, true, goesOnMidSentence(first.text)};
  for (std::size_t i = p.begin; i < p.begin + n; ++i) {
    const textWord& w = *rows.words[i];
    label.end = std::fmax(label.end, w.Urx);
    label.fontsize = std::fmax(label.fontsize, w.fontsize);
    label.figures = label.figures && isFigure(w.text);
  }
  return true;
}

valueLine asValue(const pageRows& rows, const rowPiece& p) {
  const textWord& first = *rows.words[p.begin];
  valueLine v{true, startsComment(first.text), first.Llx, first.Urx, endsInHyphen(rows.words[p.end - 1]->text),
              p.end - p.begin};
  for (std::size_t i = p.begin; i < p.end; ++i) {
    v.figures = v.figures && isFigure(rows.words[i]->text);
    v.end = std::fmax(v.end, rows.words[i]->Urx);
  }
  return v;
}

// The page's rows cut into pieces, gathered into the columns growth would
// make of them: a piece joins each column over it within growth's reach
// that it overlaps across. Linear in the pieces and the joins.
class pieceColumns {
 public:
  struct column {
    double Llx = kInfinity, Urx = -kInfinity;
    std::size_t first = 0, last = 0;  // its page rows, first to last
    double fontsize = 0;              // its first piece's
  };

  pieceColumns(const pageRows& rows, std::size_t& steps) : rows_(rows), steps_(steps) {
    pieces_.reserve(rows.rows.size());
    rowStart_.reserve(rows.rows.size() + 1);
    rowStart_.push_back(0);
    std::size_t cutRows = 0;
    for (const pageRow& r : rows.rows) {
      addPiecesOf(rows, r, pieces_);
      steps_ += r.end - r.begin;
      cutRows += pieces_.size() - rowStart_.back() > 1 ? 1 : 0;
      rowStart_.push_back(pieces_.size());
    }
    // Labels beside their values cut kMinRegionRows rows at least: on a
    // page with fewer, no two columns share their rows.
    if (cutRows < kMinRegionRows) return;
    sets_.emplace(pieces_.size());
    column_.assign(pieces_.size(), column{});
    gather();
  }

  // False where too few rows are cut for a block of labels: the columns
  // are then not gathered.
  bool gathered() const { return sets_.has_value(); }
  std::size_t pieceCount() const { return pieces_.size(); }
  const rowPiece& piece(std::size_t i) const { return pieces_[i]; }
  std::size_t rowOf(std::size_t i) const {
    return static_cast<std::size_t>(std::upper_bound(rowStart_.begin(), rowStart_.end(), i) - rowStart_.begin()) - 1;
  }
  // Where row k's pieces start and end.
  std::pair<std::size_t, std::size_t> rowPieces(std::size_t k) const { return {rowStart_[k], rowStart_[k + 1]}; }
  std::size_t rowEnd(std::size_t k) const { return rowStart_[k + 1]; }
  std::size_t columnOf(std::size_t i) { return sets_->root(i); }
  const column& extent(std::size_t root) const { return column_[root]; }

  // The first piece of row k whose left edge lies at or right of x.
  std::size_t firstAtOrRightOf(std::size_t k, double x) const {
    const auto from = pieces_.begin() + static_cast<std::ptrdiff_t>(rowStart_[k]);
    const auto to = pieces_.begin() + static_cast<std::ptrdiff_t>(rowStart_[k + 1]);
    return static_cast<std::size_t>(
        std::partition_point(from, to, [x](const rowPiece& p) { return p.Llx < x; }) - pieces_.begin());
  }

 private:
  static column joined(const column& a, const column& b) {
    return column{std::fmin(a.Llx, b.Llx), std::fmax(a.Urx, b.Urx), std::min(a.first, b.first),
                  std::max(a.last, b.last), a.first <= b.first ? a.fontsize : b.fontsize};
  }

  // The columns still within growth's reach of a row, by their roots,
  // left to right: those a piece of the row meets join it, the others
  // stay open while the row under their last stays within reach.
  void gather() {
    std::vector<std::size_t> open, next;
    for (std::size_t k = 0; k < rows_.rows.size(); ++k) {
      // Growth takes a row into a paragraph of a row above whose bottom lies
      // within `kVerticalReach` font sizes and half of one (the scan's band
      // is widened so) over its own.
      std::erase_if(open, [&](std::size_t o) {
        const pageRow& a = rows_.rows[column_[o].last];
        return !(a.bottom - rows_.rows[k].bottom <= (kVerticalReach + 0.5) * a.fontsize);
      });
      next.clear();
      std::size_t j = 0;
      for (std::size_t i = rowStart_[k]; i < rowStart_[k + 1]; ++i) {
        const rowPiece& p = pieces_[i];
        column c{p.Llx, p.Urx, k, k, p.fontsize};
        while (j < open.size() && column_[open[j]].Urx <= p.Llx) next.push_back(open[j++]);
        // Each column over the piece in its font size joins it (one
        // reaching the next piece too joins that through the column made
        // here); growth takes no heading of a larger size into a column.
        for (; j < open.size() && column_[open[j]].Llx < p.Urx; ++j) {
          ++steps_;
          if (fontSizeMismatch(p.fontsize, column_[open[j]].fontsize) > kVerticalFontTol) {
            next.push_back(open[j]);
            continue;
          }
          c = joined(c, column_[open[j]]);
          sets_->join(i, open[j]);
        }
        // The column the piece before made or joined in this row, where
        // the piece meets it: one column.
        while (!next.empty() && column_[sets_->root(next.back())].last == k &&
               (sets_->root(next.back()) == sets_->root(i) || c.Llx < column_[next.back()].Urx)) {
          ++steps_;
          c = joined(c, column_[next.back()]);
          sets_->join(i, next.back());
          next.pop_back();
        }
        const std::size_t root = sets_->root(i);
        column_[root] = c;
        next.push_back(root);
      }
      next.insert(next.end(), open.begin() + static_cast<std::ptrdiff_t>(j), open.end());
      // Each named by its root once, left to right.
      for (std::size_t& o : next) o = sets_->root(o);
      if (next.size() > 1) {
        std::sort(next.begin(), next.end(), [&](std::size_t a, std::size_t b) {
          return column_[a].Llx != column_[b].Llx ? column_[a].Llx < column_[b].Llx : a < b;
        });
        next.erase(std::unique(next.begin(), next.end()), next.end());
      }
      open.swap(next);
    }
  }

  const pageRows& rows_;
  std::size_t& steps_;
  std::vector<rowPiece> pieces_;       // row after row, each row's left to right
  std::vector<std::size_t> rowStart_;  // where each row's pieces start, and the end
  std::optional<unionFind> sets_;      // the pieces of one column
  std::vector<column> column_;         // at each column's root
};

// Is every word of the piece a lead-in the page drew right before the
// line it leads into (a line number; not a contents number drawn apart)?
bool leadIn(const pageRows& rows, const rowPiece& p) {
  for (std::size_t i = p.begin; i < p.end; ++i) {
    const textWord& w = *rows.words[i];
    if (w.leadsInto == nullptr || w.drawRank == kNone || w.drawRank + 1 != w.leadsInto->drawRank) return false;
  }
  return true;
}

// The pieces of one column, row by row: a row's pieces make one line.
struct columnLine {
  std::size_t row = 0;                  // its page row
  std::size_t first = 0, last = 0;      // its first and last piece
  bool operator==(const columnLine& o) const { return row == o.row; }
};
struct columnLines {
  std::size_t root = 0;
  std::vector<columnLine> rows;  // down the page
};

// A line of a column: from its row's first piece to its last.
rowPiece lineOf(const pieceColumns& cols, const columnLine& row) {
  rowPiece line = cols.piece(row.first);
  line.end = cols.piece(row.last).end;
  return line;
}

// A column's lines as labels; false when a line is leader dots only.
bool linesAsLabels(const pageRows& rows, const pieceColumns& cols, const columnLines& c, std::vector<labelLine>& out) {
  out.assign(c.rows.size(), labelLine{});
  for (std::size_t k = 0; k < c.rows.size(); ++k) {
    if (!asLabel(rows, lineOf(cols, c.rows[k]), out[k])) return false;
  }
  return true;
}

std::vector<valueLine> linesAsValues(const pageRows& rows, const pieceColumns& cols, const columnLines& c) {
  std::vector<valueLine> out;
  out.reserve(c.rows.size());
  for (const auto& row : c.rows) out.push_back(asValue(rows, lineOf(cols, row)));
  return out;
}

}  // namespace

bool leaderDotsFrom(const std::string& text) {
  if (text == std::string_view("\xE2\x80\xA6")) return true;  // an ellipsis
  return std::all_of(text.begin(), text.end(), [](char c) { return c == '.'; });
}

bool endsInColon(const std::string& text) { return !text.empty() && text.back() == ':'; }

bool isFigure(const std::string& text) {
  bool digit = false;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      digit = true;
    } else if (std::string_view("+-.,%$/()").find(c) == std::string_view::npos) {
      return false;
    }
  }
  return digit;
}

bool endsInHyphen(const std::string& text) { return text.size() >= 2 && text.back() == '-'; }

bool startsComment(const std::string& text) {
  const std::string_view t(text);
  return t.starts_with("#") || t.starts_with("//") || t.starts_with("/*") || t.starts_with("--") ||
         t.starts_with("%") || t.starts_with(";");
}

bool labelsOfValues(std::span<const labelLine> labels, std::span<const valueLine> values) {
  if (labels.size() != values.size() || !readsAsLabels(labels)) return false;
  double fs = 0;
  for (const labelLine& l : labels) fs = std::max(fs, l.fontsize);
  return !runningText(values, fs) && markedAsLabels(labels, values);
}

std::vector<rowRegion> voteLabelsBesideValues(const pageRows& rows, const columnGutters* gutters, std::size_t* work) {
  std::vector<rowRegion> regions;
  std::size_t steps = 0;
  pieceColumns cols(rows, steps);
  if (!cols.gathered()) {
    if (work != nullptr) *work = steps;
    return regions;
  }
  // The columns of kMinRegionRows to kMaxLabelRows lines, one a row.
  std::vector<std::size_t> candidateOf(cols.pieceCount(), kNone);  // by column root
  std::vector<columnLines> candidates;
  for (std::size_t i = 0; i < cols.pieceCount(); ++i) {
    const std::size_t root = cols.columnOf(i);
    const pieceColumns::column& c = cols.extent(root);
    if (c.last - c.first + 1 < kMinRegionRows) continue;
    if (candidateOf[root] == kNone) {
      candidateOf[root] = candidates.size();
      candidates.push_back(columnLines{root, {}});
      // Room for a block's lines: a column's rows may lie far apart.
      candidates.back().rows.reserve(std::min(c.last - c.first + 1, kMaxLabelRows + 1));
    }
    std::vector<columnLine>& lines = candidates[candidateOf[root]].rows;
    const std::size_t row = cols.rowOf(i);
    if (lines.empty() || lines.back().row != row) lines.push_back(columnLine{row, i, i});
    lines.back().last = i;
    ++steps;
  }
  std::erase_if(candidates, [](const columnLines& c) {
    return c.rows.size() < kMinRegionRows || c.rows.size() > kMaxLabelRows;
  });
  // By their first row, then last, then left to right: the next of a
  // column on the same rows is its nearest right of it.
  std::ranges::sort(candidates, {}, [&](const columnLines& c) {
    const pieceColumns::column& e = cols.extent(c.root);
    return std::tuple(e.first, e.last, e.Llx);
  });
  auto box = [&](const pieceColumns::column& e) {
    return PdfRectangle{e.Llx, rows.rows[e.last].bottom, e.Urx, rows.rows[e.first].top};
  };
  auto pieceBox = [](const rowPiece& p) { return PdfRectangle{p.Llx, p.Lly, p.Urx, p.Ury}; };
  auto apart = [&](const PdfRectangle& a, const PdfRectangle& b) {
    return gutters != nullptr && separatedByGutter(*gutters, a, b);
  };
  // Nothing may stand in the white between two columns that join, on
  // any of their rows.
  auto clearBetween = [&](const columnLines& lines, const pieceColumns::column& l, const pieceColumns::column& r) {
    for (const columnLine& line : lines.rows) {
      const std::size_t k = line.row;
      ++steps;
      const std::size_t i = cols.firstAtOrRightOf(k, l.Urx);
      if (i < cols.rowEnd(k) && cols.piece(i).Llx < r.Llx) return false;
    }
    return true;
  };
  // A column joins the next on the same rows when their lines pair as
  // labels and values, or, once in a block, when the next holds only
  // figures.
  std::vector<std::size_t> blockOf(candidates.size());
  std::vector<labelLine> labels;
  for (std::size_t a = 0; a < candidates.size(); ++a) {
    blockOf[a] = a;
    if (a == 0) continue;
    const pieceColumns::column& l = cols.extent(candidates[a - 1].root);
    const pieceColumns::column& r = cols.extent(candidates[a].root);
    if (l.first != r.first || l.last != r.last || !(l.Urx < r.Llx) || candidates[a - 1].rows != candidates[a].rows) {
      continue;
    }
    const std::vector<valueLine> values = linesAsValues(rows, cols, candidates[a]);
    steps += 2 * values.size();
    const bool figures = std::all_of(values.begin(), values.end(), [](const valueLine& v) { return v.figures; });
    const bool inBlock = blockOf[a - 1] != a - 1;
    if (!(inBlock && figures) &&
        !(linesAsLabels(rows, cols, candidates[a - 1], labels) && labelsOfValues(labels, values))) {
      continue;
    }
    if (apart(box(l), box(r))) continue;
    if (!clearBetween(candidates[a], l, r)) continue;
    blockOf[a] = blockOf[a - 1];
  }
  std::vector<bool> inBlock(cols.pieceCount(), false);  // by column root: in a block of two or more
  for (std::size_t a = 0; a < candidates.size(); ++a) {
    inBlock[candidates[a].root] = blockOf[a] != a || (a + 1 < candidates.size() && blockOf[a + 1] == a);
  }
  for (std::size_t first = 0; first < candidates.size();) {
    std::size_t end = first + 1;
    while (end < candidates.size() && blockOf[end] == first) ++end;
    const std::size_t from = first;
    first = end;
    if (end - from < 2) continue;
    // Pieces right of the block on every one of its rows, of columns in
    // no block, make the rows a table's, which its columns read: with no
    // gutter between, or past one, each of a column that runs on no further
    // than the block's rows and a header's (a table's other half).
    const pieceColumns::column& last = cols.extent(candidates[end - 1].root);
    const std::vector<columnLine>& blockRows = candidates[end - 1].rows;
    bool table = true;
    for (std::size_t b = 0; b < blockRows.size() && table; ++b) {
      const std::size_t k = blockRows[b].row;
      ++steps;
      const std::size_t i = cols.firstAtOrRightOf(k, last.Urx);
      if (i == cols.rowEnd(k) || inBlock[cols.columnOf(i)]) {
        table = false;
        continue;
      }
      const pieceColumns::column& beside = cols.extent(cols.columnOf(i));
      table =
          !apart(box(last), pieceBox(cols.piece(i))) || (beside.first + 1 >= last.first && beside.last <= last.last);
    }
    // So does a column left of the block on each of its rows, no gutter
    // between, of words other than figures (a table's first column, not
    // its entries' numbers), and a second block beside it on the same
    // rows, no gutter between (one table's columns).
    const pieceColumns::column& head = cols.extent(candidates[from].root);
    bool leftColumn = true;
    for (std::size_t b = 0; b < blockRows.size() && leftColumn && !table; ++b) {
      const std::size_t k = blockRows[b].row;
      ++steps;
      const std::size_t i = cols.firstAtOrRightOf(k, head.Llx);
      if (i == cols.rowPieces(k).first) {
        leftColumn = false;
        continue;
      }
      const rowPiece& p = cols.piece(i - 1);
      const bool figures = std::all_of(rows.words.begin() + static_cast<std::ptrdiff_t>(p.begin),
                                       rows.words.begin() + static_cast<std::ptrdiff_t>(p.end),
                                       [](const textWord* w) { return isFigure(w->text); });
      leftColumn = !figures && !leadIn(rows, p) && !apart(box(head), pieceBox(p));
    }
    table = table || leftColumn;
    // Columns on the same rows stand next to each other in the order.
    for (const std::size_t c : {from > 0 ? from - 1 : kNone, end < candidates.size() ? end : kNone}) {
      if (table || c == kNone || candidates[c].rows != blockRows || !inBlock[candidates[c].root]) continue;
      table = !apart(box(last), box(cols.extent(candidates[c].root)));
    }
    if (table) continue;
    rowRegion region;
    region.firstRow = last.first;
    region.endRow = last.last + 1;
    region.top = rows.rows[last.first].top;
    region.bottom = rows.rows[last.last].bottom;
    region.mode = regionMode::acrossRows;
    region.votes = {regionVote::labelsBesideValues};
    auto take = [&](std::size_t b, const rowPiece& p) {
      region.addToCell(b, p.Llx, p.Lly, p.Urx, p.Ury);
      for (std::size_t w = p.begin; w < p.end; ++w) region.words.push_back(rows.words[w]);
    };
    // Each row from the labels' left edge on, what starts inside the
    // block's box, up to a gutter; lead-ins drawn right before a row's
    // first piece (line numbers) read with it, as growth takes them.
    const double left = cols.extent(candidates[from].root).Llx;
    for (std::size_t b = 0; b < blockRows.size(); ++b) {
      const std::size_t k = blockRows[b].row;
      std::size_t start = cols.firstAtOrRightOf(k, left);
      while (start > cols.rowPieces(k).first && leadIn(rows, cols.piece(start - 1))) --start;
      for (std::size_t i = start; i < cols.rowEnd(k) && cols.piece(i).Llx < last.Urx; ++i) {
        const rowPiece& p = cols.piece(i);
        if (apart(box(last), pieceBox(p))) break;
        take(b, p);
      }
    }
    // A mark raised or lowered off one of the block's rows (the A of a
    // LaTeX logo) is of that row, as growth takes it: the rows between
    // and beside the block's that stand off one of them by less than a
    // line step, inside the block's width.
    const std::size_t above = blockRows.front().row > 0 ? blockRows.front().row - 1 : 0;
    const std::size_t below = std::min(rows.rows.size(), blockRows.back().row + 2);
    for (std::size_t k = above, b = 0; k < below; ++k) {
      while (b < blockRows.size() && blockRows[b].row < k) ++b;
      if (b < blockRows.size() && blockRows[b].row == k) continue;
      const pageRow& r = rows.rows[k];
      auto offRow = [&](std::size_t blockRow) {
        const pageRow& o = rows.rows[blockRows[blockRow].row];
        return markOffRow(std::fabs(o.bottom - r.bottom), largerOf(o.fontsize, r.fontsize));
      };
      const std::size_t near = b < blockRows.size() && (b == 0 || !offRow(b - 1)) ? b : b - 1;
      if (near >= blockRows.size() || !offRow(near)) continue;
      for (std::size_t i = cols.firstAtOrRightOf(k, left); i < cols.rowEnd(k) && cols.piece(i).Llx < last.Urx; ++i) {
        take(near, cols.piece(i));
      }
    }
    region.stripsFromCells();
    regions.push_back(std::move(region));
  }
  if (work != nullptr) *work = steps;
  return regions;
}

}  // namespace paglex::extractor
