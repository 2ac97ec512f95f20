// Laying a table out: how wide each column may be, then every cell wrapped
// to its column.
//
// Text wraps at spaces, and beside the wide characters of text written
// without spaces (line_breaks.h), within the maximum column width (30;
// text written without spaces, within the page).
// Each column starts at its widest word (a word wider than the page counts
// as the maximum width: it is broken anyway) and, while the page holds it,
// grows one step at a time: every word that fits the page whole, then its
// tables inside drawn whole, then its text wrapped within the maximum
// width, then nothing wrapped that need not be. The step the page cannot
// hold shares the room left among the columns that want more (none gets
// more than it wants, the others equal shares). So a word is broken only
// when it is wider than the page; where the widest words do not fit side
// by side, the grid runs past the page instead, its columns of text kept
// to their widest words (unless a paragraph would then be taller than a
// screen). A table inside a cell is
// measured with the rest and laid out for the width its column gets; when
// its own words do not fit that width side by side (or no column of the
// page), it is written cell by cell there instead.
#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdint>
#include <utility>

#include "fileText/htmlXe/tablewriter/line_breaks.h"
#include "fileText/htmlXe/tablewriter/table.h"
#include "fileText/htmlXe/tablewriter/text.h"

namespace fileText::htmlXe::tablewriter {
namespace {

constexpr int kHeaderRowKey = -1;
constexpr int kFooterRowKey = -2;
// Columns of the frame around one column ("| " and " |").
constexpr int kColumnFrame = 4;
// The lines of a screen: where the grid runs past the page anyway, a column
// of text keeps to its widest word unless a paragraph of it would then take
// more lines than this. Lower, the text beside words too wide to stand side
// by side widens the grid further past the page (the Japanese beside an
// identifier and a URL in HtmlTableWords.GridPastThePageRunsNoFurtherThan-
// ItsWidestWordsTake); higher, a long text beside many narrow columns makes
// a row so tall that the padding of its lines outgrows the grid budget
// (HtmlText.GridsWithinTheDocumentsBudget).
constexpr std::int64_t kScreenLines = 24;

// The columns of a line, of its widest word (words part at spaces and
// where WideBreaks finds a place) and of the widest part of a word between
// its tabs (each part with the tab after it), as a word wider than its
// column is cut; and how many of each of those places it has.
struct LineWidths {
  int width = 0;
  int widestWord = 0;
  int widestPart = 0;
  std::int64_t wideBreaks = 0;
  std::int64_t spaces = 0;
};

LineWidths measureLine(std::string_view s) {
  // One pass: ASCII bytes are a column each, runs of other bytes are
  // measured together up to the next place a word breaks.
  const std::vector<std::size_t> breaks = WideBreaks(s);
  std::size_t nextBreak = 0;
  std::int64_t total = 0;
  std::int64_t word = 0;
  std::int64_t part = 0;
  std::int64_t widest = 0;
  std::int64_t widestPart = 0;
  std::int64_t spaces = 0;
  auto endWord = [&] {
    widest = std::max(widest, word);
    widestPart = std::max(widestPart, part);
    word = part = 0;
  };
  for (std::size_t i = 0; i < s.size();) {
    if (nextBreak < breaks.size() && breaks[nextBreak] == i) {
      endWord();
      ++nextBreak;
    }
    const auto b = static_cast<unsigned char>(s[i]);
    if (b == ' ') {
      endWord();
      ++spaces;
      ++total;
      ++i;
    } else if (b < 0x80) {
      ++word;
      ++part;
      ++total;
      ++i;
      if (b == '\t') {
        widestPart = std::max(widestPart, part);
        part = 0;
      }
    } else {
      const std::size_t end = nextBreak < breaks.size() ? breaks[nextBreak] : s.size();
      std::size_t j = i + 1;
      while (j < end && static_cast<unsigned char>(s[j]) >= 0x80) ++j;
      const int run = DisplayWidth(s.substr(i, j - i));
      word += run;
      part += run;
      total += run;
      i = j;
    }
  }
  endWord();
  LineWidths w;
  w.width = static_cast<int>(std::min<std::int64_t>(total, INT_MAX));
  w.widestWord = static_cast<int>(std::min<std::int64_t>(widest, INT_MAX));
  w.widestPart = static_cast<int>(std::min<std::int64_t>(widestPart, INT_MAX));
  w.wideBreaks = static_cast<std::int64_t>(breaks.size());
  w.spaces = spaces;
  return w;
}

bool hasMark(std::string_view s) {
  return std::any_of(s.begin(), s.end(), [](char c) { return IsLineMark(c); });
}

int clampWidth(std::int64_t w) { return static_cast<int>(std::clamp<std::int64_t>(w, 0, INT_MAX)); }

// Shares `room` columns among those whose width is below their `target`:
// each gets an equal share, and what one wants less than its share goes to
// the others.
void shareRoom(std::vector<int>& widths, const std::vector<int>& target, std::int64_t room) {
  std::vector<std::size_t> wanting;
  for (std::size_t c = 0; c < target.size(); ++c) {
    if (target[c] > widths[c]) wanting.push_back(c);
  }
  auto want = [&](std::size_t c) { return static_cast<std::int64_t>(target[c]) - widths[c]; };
  std::stable_sort(wanting.begin(), wanting.end(), [&](std::size_t a, std::size_t b) { return want(a) < want(b); });
  for (std::size_t k = 0; k < wanting.size(); ++k) {
    const auto left = static_cast<std::int64_t>(wanting.size() - k);
    const std::int64_t share = room / left;
    const std::size_t c = wanting[k];
    if (want(c) <= share) {
      room -= want(c);
      widths[c] = target[c];
      continue;
    }
    // Every column from here wants more than its share: each gets it, the
    // first ones in column order a column more until the room is used.
    std::vector<std::size_t> rest(wanting.begin() + static_cast<std::ptrdiff_t>(k), wanting.end());
    std::sort(rest.begin(), rest.end());
    std::int64_t extra = room - share * left;
    for (std::size_t r : rest) {
      widths[r] += static_cast<int>(share + (extra > 0 ? 1 : 0));
      if (extra > 0) --extra;
    }
    return;
  }
}

}  // namespace

std::string NestedTables::Keep(std::unique_ptr<Table> table) {
  std::string ref(1, kNestedTable);
  ref += std::to_string(tables_.size());
  ref += kNestedTable;
  tables_.push_back(std::move(table));
  return ref;
}

Table* NestedTables::Find(std::string_view s, std::size_t& length) const {
  if (s.size() < 3 || s[0] != kNestedTable) return nullptr;
  std::size_t number = 0;
  auto [end, ec] = std::from_chars(s.data() + 1, s.data() + s.size(), number);
  if (ec != std::errc() || end == s.data() + s.size() || *end != kNestedTable || number >= tables_.size()) {
    return nullptr;
  }
  length = static_cast<std::size_t>(end - s.data()) + 1;
  return tables_[number].get();
}

Table::CellText Table::parseCell(std::string_view s) const {
  CellText cell;
  bool joining = false;
  // `text` is a piece of `s` unless `made` holds it.
  auto add = [&](std::string_view text, std::string* made, LineKind kind, Table* table) {
    // An empty line after a table inside the cell (the white space after
    // it) would only leave a blank line under it.
    if (kind == LineKind::Flowing && text.empty() && !cell.paragraphs.empty() &&
        cell.paragraphs.back().kind == LineKind::Nested) {
      return;
    }
    const LineWidths w = measureLine(text);
    cell.widest = std::max(cell.widest, w.width);
    if (kind == LineKind::Flowing && reflowText_ && joining) {
      Paragraph& p = cell.paragraphs.back();
      if (!p.isMade) {
        p.made.reserve(p.piece.size() + 1 + text.size());
        p.made.assign(p.piece);
        p.isMade = true;
      }
      p.made += ' ';
      p.made += text;
      p.width = static_cast<int>(std::min<std::int64_t>(std::int64_t{p.width} + 1 + w.width, INT_MAX));
      p.widestWord = std::max(p.widestWord, w.widestWord);
      p.widestPart = std::max(p.widestPart, w.widestPart);
      p.wideBreaks += w.wideBreaks;
      p.spaces += 1 + w.spaces;
      return;
    }
    Paragraph& p = cell.paragraphs.emplace_back();
    if (made != nullptr) {
      p.made = std::move(*made);
      p.isMade = true;
    } else {
      p.piece = text;
    }
    p.kind = kind;
    p.table = table;
    p.width = w.width;
    p.widestWord = w.widestWord;
    p.widestPart = w.widestPart;
    p.wideBreaks = w.wideBreaks;
    p.spaces = w.spaces;
    joining = kind == LineKind::Flowing;
  };
  std::size_t start = 0;
  for (std::size_t i = 0; i <= s.size(); ++i) {
    if (i < s.size() && s[i] != '\n') continue;
    std::string_view line = s.substr(start, i - start);
    start = i + 1;
    LineKind kind = LineKind::Flowing;
    if (!line.empty() && line[0] == kLaidOutLine) kind = LineKind::LaidOut;
    if (!line.empty() && line[0] == kNoWrapLine) kind = LineKind::NoWrap;
    if (kind != LineKind::Flowing) line.remove_prefix(1);
    if (!hasMark(line)) {
      add(line, nullptr, kind, nullptr);
      continue;
    }
    // A table inside the cell: the text before its reference goes before
    // each of its lines, the text after it is a line of its own.
    std::size_t ref = nested_ != nullptr ? line.find(kNestedTable) : std::string_view::npos;
    std::size_t refLength = 0;
    Table* table = ref != std::string_view::npos ? nested_->Find(line.substr(ref), refLength) : nullptr;
    std::string_view after;
    if (table != nullptr) {
      after = line.substr(ref + refLength);
      line = line.substr(0, ref);
    }
    // A mark inside a line (a marked text put after other text) is dropped.
    std::string text(line);
    DropLineMarks(text);
    if (table == nullptr) {
      add(text, &text, kind, nullptr);
      continue;
    }
    const Extent inner = table->Measure();
    std::string rest(after);
    DropLineMarks(rest);
    if (autoWrap_ && DisplayWidth(text) + inner.tightest > std::max(pageWidth_ - kColumnFrame, 1)) {
      // No column of the page holds the table drawn: it is written cell
      // by cell, each line of its cells a paragraph of this one.
      std::vector<std::string> lines = table->CellLines();
      if (!text.empty()) lines.insert(lines.begin(), std::move(text));
      if (!rest.empty()) lines.push_back(std::move(rest));
      for (auto& own : lines) {
        joining = false;
        add(own, &own, LineKind::Flowing, nullptr);
      }
      joining = false;
      continue;
    }
    cell.widest = std::max<std::int64_t>(cell.widest, clampWidth(DisplayWidth(text) + inner.whole));
    add(text, &text, LineKind::Nested, table);
    if (!rest.empty()) add(rest, &rest, LineKind::Flowing, nullptr);
  }
  return cell;
}

void Table::parse() {
  if (parsed_) return;
  parsed_ = true;
  for (const auto& t : headerTexts_) headerCells_.push_back(parseCell(t));
  for (const auto& t : footerTexts_) footerCells_.push_back(parseCell(t));
  rowCells_.reserve(rowTexts_.size());
  for (const auto& row : rowTexts_) {
    std::vector<CellText> cells;
    cells.reserve(row.size());
    for (const auto& t : row) cells.push_back(parseCell(t));
    rowCells_.push_back(std::move(cells));
  }
}

std::int64_t Table::frameWidth(std::size_t columns) const {
  // The columns of the borders and the spaces beside each column's text.
  const std::int64_t row = DisplayWidth(pRow_);
  const std::int64_t junction = DisplayWidth(pCenter_);
  const auto n = static_cast<std::int64_t>(columns);
  std::int64_t frame = (borders_.Left ? junction : row) + 2 * row * n;
  if (n > 0) frame += (n - 1) * junction + (borders_.Right ? junction : row);
  return frame;
}

const std::vector<Table::Need>& Table::needs() {
  if (measured_) return needs_;
  measured_ = true;
  parse();
  // Broken, a line kept whole needs the maximum width at most (any width
  // when that is not positive: nothing is broken then).
  const int cap = mW_ > 0 ? mW_ : INT_MAX;
  // No column is wider than the page less the frame of one column.
  const int pageCap = std::max(pageWidth_ - kColumnFrame, 1);
  auto upToPage = [&](std::int64_t w) { return clampWidth(std::min<std::int64_t>(w, pageCap)); };
  // The least a paragraph's words ask for, whole: its widest word when
  // that fits the page, else (it is cut at its tabs first) the widest part
  // of a word between tabs when that does.
  auto wholeWords = [&](const Paragraph& p) {
    if (p.widestWord <= pageCap) return p.widestWord;
    return p.widestPart <= pageCap ? p.widestPart : 0;
  };
  auto grow = [&](std::size_t col, Need n) {
    if (col >= needs_.size()) needs_.resize(col + 1);
    Need& c = needs_[col];
    c.floor = std::max(c.floor, n.floor);
    c.narrow = std::max(c.narrow, n.narrow);
    c.words = std::max(c.words, n.words);
    c.least = std::max(c.least, n.least);
    c.whole = std::max(c.whole, n.whole);
    c.screen = std::max(c.screen, n.screen);
  };
  auto measure = [&](const std::vector<CellText>& cells) {
    for (std::size_t col = 0; col < cells.size(); ++col) {
      const CellText& cell = cells[col];
      Need need;
      if (!autoWrap_) {
        // Without wrapping every line is as wide as it is.
        need = {cell.widest, cell.widest, cell.widest, cell.widest, cell.widest, cell.widest};
      } else {
        // Flowing text wraps within the cell's widest line or the maximum
        // width; without a positive limit the widest word sets it.
        const int limit = std::min(cell.widest, mW_);
        for (const auto& p : cell.paragraphs) {
          Need n;
          if (p.kind == LineKind::Nested) {
            // The table inside is laid out for what the column gets less
            // the text before it; its lines are broken at spaces when it
            // is still wider.
            const Extent inner = p.table->Measure();
            const std::int64_t before = DisplayWidth(p.Text());
            n.floor = upToPage(before + inner.widestWord);
            n.narrow = std::max(n.floor, upToPage(before + inner.narrow));
            n.words = std::max(n.narrow, upToPage(before + inner.words));
            n.least = std::max(n.narrow, upToPage(before + inner.least));
            n.whole = std::max({n.words, n.least, clampWidth(before + inner.whole)});
          } else if (p.kind == LineKind::Flowing) {
            const int words = p.widestWord;
            n.least = limit > 0 ? limit : words;
            // Text written without spaces (more places to break beside its
            // wide characters than spaces) is a sentence however narrow its
            // words: its column may take what room the page has, a line of
            // the maximum width holding half as many of its characters
            // (HtmlTableWords.SentencesWithoutSpacesTakeTheRoomThePageHas);
            // text written with spaces keeps to the maximum width
            // (TableWriter.GridWithDefaults).
            if (mW_ > 0 && p.wideBreaks > p.spaces) n.least = std::max(n.least, std::min(cell.widest, pageCap));
            n.floor = std::max(std::min({words, cap, n.least}), wholeWords(p));
            n.narrow = n.floor;
            n.words = std::max(n.floor, upToPage(words));
            n.whole = std::max(n.least, words);
            const std::int64_t withinScreen = (std::int64_t{p.width} + kScreenLines - 1) / kScreenLines;
            n.screen = std::max<std::int64_t>(n.floor, std::min<std::int64_t>({withinScreen, n.least, cap}));
          } else {
            // A line that must not wrap keeps the maximum width, and its
            // words, before it is broken at spaces; a line laid out
            // already (a table's border) is broken wherever that falls.
            n.whole = p.width;
            n.least = std::min(n.whole, cap);
            const bool noWrap = p.kind == LineKind::NoWrap;
            n.floor = noWrap ? std::max(n.least, wholeWords(p)) : n.least;
            n.narrow = n.floor;
            n.words = noWrap ? std::max(n.floor, upToPage(p.widestWord)) : n.floor;
          }
          need.floor = std::max(need.floor, n.floor);
          need.narrow = std::max(need.narrow, n.narrow);
          need.words = std::max(need.words, n.words);
          need.least = std::max(need.least, n.least);
          need.whole = std::max(need.whole, n.whole);
          need.screen = std::max(need.screen, n.screen);
        }
      }
      grow(col, need);
    }
  };
  measure(headerCells_);
  measure(footerCells_);
  for (const auto& row : rowCells_) measure(row);
  return needs_;
}

Table::Extent Table::Measure() {
  const std::vector<Need>& n = needs();
  Extent e;
  e.tightest = e.narrow = e.words = e.least = e.whole = frameWidth(n.size());
  for (const Need& c : n) {
    e.tightest += c.floor;
    e.narrow += c.narrow;
    e.words += c.words;
    e.least += c.least;
    e.whole += c.whole;
    e.widestWord = std::max<std::int64_t>(e.widestWord, c.floor);
  }
  return e;
}

Table::Dimensions Table::Size() const {
  Dimensions d;
  d.rows = rowTexts_.size() + (headerTexts_.empty() ? 0 : 1) + (footerTexts_.empty() ? 0 : 1);
  d.columns = std::max(headerTexts_.size(), footerTexts_.size());
  for (const auto& row : rowTexts_) d.columns = std::max(d.columns, row.size());
  return d;
}

std::vector<int> Table::columnWidths() {
  const std::vector<Need>& n = needs();
  const std::int64_t frame = frameWidth(n.size());
  std::vector<int> widths(n.size());
  std::int64_t used = frame;
  for (std::size_t c = 0; c < n.size(); ++c) {
    widths[c] = n[c].floor;
    used += widths[c];
  }
  if (used > pageWidth_) {
    // Not even the widest words fit side by side: the grid runs past the
    // page rather than break a word that fits it, and little further than
    // that takes. Columns holding tables draw them whole; columns of text
    // keep to their widest words unless that makes a paragraph taller than
    // a screen.
    for (std::size_t c = 0; c < n.size(); ++c) widths[c] = std::max({n[c].words, n[c].narrow, n[c].screen});
    return widths;
  }
  // From the widest words up, one step at a time while the page holds it:
  // every word that fits the page whole (and the tables inside with
  // theirs), then tables inside drawn whole, then text wrapped within the
  // maximum width, then nothing wrapped. The step the page cannot hold
  // shares what room is left.
  using Step = int Need::*;
  for (Step step : {&Need::words, &Need::narrow, &Need::least, &Need::whole}) {
    std::vector<int> target(n.size());
    std::int64_t wanted = frame;
    for (std::size_t c = 0; c < n.size(); ++c) {
      target[c] = std::max(widths[c], n[c].*step);
      wanted += target[c];
    }
    if (wanted > pageWidth_) {
      shareRoom(widths, target, pageWidth_ - used);
      return widths;
    }
    widths = std::move(target);
    used = wanted;
  }
  return widths;
}

Table::Cell Table::layoutCell(CellText& cell, int colKey, int rowKey, int width, Allowance allowance) {
  Cell lines;
  int cellWidth = cell.widest;
  if (!autoWrap_) {
    for (auto& p : cell.paragraphs) {
      if (p.kind != LineKind::Nested) {
        lines.push_back(p.TakeText());
        continue;
      }
      const std::int64_t inner = p.table->Measure().whole;
      for (auto& line : p.table->linesWithin(clampWidth(inner), allowance)) {
        lines.push_back(std::string(p.Text()) + line);
      }
      if (p.table->stopped_) {
        stopped_ = true;
        return lines;
      }
    }
  } else {
    // Flowing text wraps within the cell's widest line and the column's
    // width (or, when the maximum width is not positive, within that and
    // then the widest word); other lines stay whole when they fit.
    const int limit = std::min(cell.widest, mW_ > 0 ? width : mW_);
    cellWidth = limit;
    for (std::size_t i = 0; i < cell.paragraphs.size(); ++i) {
      Paragraph& p = cell.paragraphs[i];
      // Without reflow each line is a paragraph, set off by a line of one
      // space from the one before; the lines of a table inside are not.
      auto setOff = [](LineKind k) { return k == LineKind::LaidOut || k == LineKind::Nested; };
      if (i > 0 && !reflowText_ && !setOff(p.kind) && !setOff(cell.paragraphs[i - 1].kind)) {
        lines.emplace_back(" ");
      }
      std::vector<std::string> wrapped;
      bool asIs = false;  // the paragraph's text unchanged, on one line
      if (p.kind == LineKind::Nested && DisplayWidth(p.Text()) + p.table->Measure().tightest > width) {
        // The table inside drawn would not fit its column (its words do
        // not fit side by side): it is written cell by cell, each line
        // wrapped within the column, the text before it on a line of its
        // own.
        std::vector<std::string> cellLines = p.table->CellLines();
        if (!p.Text().empty()) cellLines.insert(cellLines.begin(), p.TakeText());
        for (auto& line : cellLines) {
          if (DisplayWidth(line) <= width) {
            wrapped.push_back(std::move(line));
            continue;
          }
          for (auto& piece : WrapString(line, width).lines) wrapped.push_back(std::move(piece));
        }
      } else if (p.kind == LineKind::Nested) {
        // The table inside is laid out for its column; a line still wider
        // (a line that must not wrap, a laid-out line) is broken at spaces.
        const int before = DisplayWidth(p.Text());
        std::vector<std::string> inner = p.table->linesWithin(std::max(width - before, 1), allowance);
        if (p.table->stopped_) {
          stopped_ = true;
          return lines;
        }
        for (auto& line : inner) {
          std::string prefixed = std::string(p.Text()) + line;
          if (DisplayWidth(prefixed) <= width) {
            wrapped.push_back(std::move(prefixed));
            continue;
          }
          for (auto& piece : BreakAtSpaces(prefixed, width, p.table->ColumnSeparator())) {
            wrapped.push_back(std::move(piece));
          }
        }
      } else if (p.kind != LineKind::Flowing && p.width <= width) {
        asIs = true;
      } else if (p.kind == LineKind::LaidOut) {
        wrapped = BreakAtSpaces(p.Text(), width);
      } else if (const int wrapAt = p.kind == LineKind::Flowing ? limit : width; wrapAt > 0 && p.width <= wrapAt) {
        // Words split at single spaces and joined again on one line: the
        // text as it is.
        asIs = true;
      } else {
        wrapped = WrapString(p.Text(), wrapAt).lines;
      }
      if (asIs) {
        // The paragraph as it was: its width is known.
        cellWidth = std::max(cellWidth, p.width);
        lines.push_back(p.TakeText());
        continue;
      }
      for (auto& line : wrapped) {
        cellWidth = std::max(cellWidth, DisplayWidth(line));
        lines.push_back(std::move(line));
      }
    }
    cellWidth = std::max(cellWidth, 0);
  }
  // Cells of a row arrive in column order, so column keys grow one by one.
  if (colKey >= 0) {
    auto col = static_cast<std::size_t>(colKey);
    if (col >= cs_.size()) cs_.resize(col + 1, 0);
    cs_[col] = std::max(cs_[col], cellWidth);
  }
  int h = static_cast<int>(std::min<std::size_t>(lines.size(), INT32_MAX));
  auto [it, added] = rs_.emplace(rowKey, h);
  if (!added) it->second = std::max(it->second, h);
  return lines;
}

void Table::layout() { layout(Allowance{}); }

void Table::layout(Allowance allowance) {
  if (laidOut_) return;
  laidOut_ = true;
  const std::vector<int> widths = columnWidths();
  auto widthOf = [&](std::size_t col) { return col < widths.size() ? widths[col] : 0; };
  // The least the lines laid out so far cost: every line of a row frames
  // each of its cells (at the top; header and footer lines end in a line
  // feed at least), and is at least one line of the cell around a table
  // inside one. Counted per row, as its height is known.
  std::uint64_t spent = 0;
  auto perLine = [&](int rowKey, std::size_t cells) -> std::uint64_t {
    if (allowance.inCell) return allowance.perLine;
    if (rowKey < 0) return newLine_.size();
    return rowFrameBytes(cells, autoMergeCells_);
  };
  // A table inside a cell of the row may cost what is left, each of its
  // lines a line of the row.
  auto within = [&](std::uint64_t rowLine) { return Allowance{allowance.bytes - spent, rowLine, true}; };
  // Lays a row out; false once the lines so far cost more than allowed.
  auto row = [&](std::vector<CellText>& cells, int rowKey, std::vector<Cell>& out) {
    if (cells.empty()) return true;  // no line
    const std::uint64_t rowLine = perLine(rowKey, cells.size());
    out.reserve(cells.size());
    for (std::size_t i = 0; i < cells.size(); ++i) {
      out.push_back(layoutCell(cells[i], static_cast<int>(i), rowKey, widthOf(i), within(rowLine)));
      if (stopped_) return false;
    }
    std::uint64_t cost = 0;
    if (__builtin_mul_overflow(static_cast<std::uint64_t>(height(rowKey)), rowLine, &cost) ||
        __builtin_add_overflow(spent, cost, &spent) || spent > allowance.bytes) {
      stopped_ = true;
      return false;
    }
    return true;
  };
  if (!row(headerCells_, kHeaderRowKey, headers_) || !row(footerCells_, kFooterRowKey, footers_)) return;
  lines_.reserve(rowCells_.size());
  for (std::size_t r = 0; r < rowCells_.size(); ++r) {
    const int rowKey = static_cast<int>(std::min<std::size_t>(r, INT32_MAX));
    if (!row(rowCells_[r], rowKey, lines_.emplace_back())) return;
  }
  headerCells_ = {};
  footerCells_ = {};
  rowCells_ = {};
}

std::vector<std::string> Table::LinesWithin(int width) { return linesWithin(width, Allowance{}); }

std::vector<std::string> Table::linesWithin(int width, Allowance allowance) {
  std::vector<std::string> lines;
  if (drawn_) return lines;
  drawn_ = true;
  // The width decides the layout: measured first (at any page), laid out
  // for this one.
  pageWidth_ = width;
  layout(allowance);
  if (stopped_) return lines;
  const std::string drawn = Drawn();
  std::size_t start = 0;
  while (start < drawn.size()) {
    std::size_t end = std::min(drawn.find('\n', start), drawn.size());
    lines.emplace_back(drawn, start, end - start);
    start = end + 1;
  }
  return lines;
}

std::string Table::Drawn() {
  drawn_ = true;
  Render();
  return std::exchange(own_, std::string());
}

}  // namespace fileText::htmlXe::tablewriter
