// Drawing a table: border lines, header, body rows (plain or with repeated
// cells merged), footer and caption.
#include <algorithm>

#include "common/utf.h"
#include "fileText/htmlXe/tablewriter/table.h"
#include "fileText/htmlXe/tablewriter/text.h"

namespace fileText::htmlXe::tablewriter {
namespace {

// Body rows look up their heights under their index from 0 upwards, so negative keys keep the
// header and the footer apart from them in the same map. rendered_bytes.cpp uses the same two
// values.
constexpr int kHeaderRowKey = -1;
constexpr int kFooterRowKey = -2;
constexpr std::string_view kSpace = " ";

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Numbers are right-aligned by default: a text matching
// ^-?(?:\d{1,3}(?:,\d{3})*|\d+)(?:\.\d+)?$ (digits grouped by commas or
// not, an optional fraction). The writer's second, percent pattern
// "^-?\d+\.?\d*$%$" has text after its end anchor and matches nothing.
bool isDecimal(std::string_view s) {
  std::size_t i = 0;
  if (i < s.size() && s[i] == '-') ++i;
  std::size_t start = i;
  while (i < s.size() && isDigit(s[i])) ++i;
  // At least one digit must stand before a comma or a point, so "-", ".5" and the empty text are
  // refused.
  if (i == start) return false;
  if (i < s.size() && s[i] == ',') {
    // The first group holds one to three digits: "1234,567" is refused here.
    if (i - start > 3) return false;
    while (i < s.size() && s[i] == ',') {
      // In "1,234" the comma is at 1 and the size is 5, so 1 + 3 is still inside the text and i
      // moves on to 5. "1,23" fails the bounds test before a digit past its end is read.
      if (i + 3 >= s.size() || !isDigit(s[i + 1]) || !isDigit(s[i + 2]) || !isDigit(s[i + 3])) return false;
      i += 4;
      // A fourth digit after a comma, as in "1,2345", breaks the grouping.
      if (i < s.size() && isDigit(s[i])) return false;
    }
  }
  if (i < s.size() && s[i] == '.') {
    std::size_t fraction = ++i;
    while (i < s.size() && isDigit(s[i])) ++i;
    // A point needs a digit after it: "5." is not a number here.
    if (i == fraction) return false;
  }
  return i == s.size();
}

std::string repeat(std::string_view s, int times) {
  std::string out;
  // The test keeps a negative count from turning into a huge size; such a count gives an empty
  // string.
  if (times > 0) out.reserve(s.size() * static_cast<std::size_t>(times));
  for (int i = 0; i < times; ++i) out += s;
  return out;
}

// The text in its colour: ESC "[" params "m" text ESC "[0m".
std::string format(const std::string& s, const std::string& params) {
  // An empty parameter list leaves the text without escape codes, so one column can stay plain
  // among coloured ones.
  if (params.empty()) return s;
  return "\x1b[" + params + "m" + s + "\x1b[0m";
}

using PadFunc = std::string (*)(std::string_view, std::string_view, int);

PadFunc padFunc(int align) {
  switch (align) {
    case ALIGN_RIGHT: return PadLeft;
    case ALIGN_LEFT: return PadRight;
    default: return Pad;
  }
}

// Cells are indexed by column first, then by line. A missing cell or line gives a shared empty
// string, so the returned reference is valid in either case.
const std::string& lineOf(const std::vector<Table::Cell>& cells, std::size_t y, std::size_t x) {
  static const std::string kEmpty;
  if (y < cells.size() && x < cells[y].size()) return cells[y][x];
  return kEmpty;
}

// Joins a cell's lines into one text for comparing rows. The blank lines that printRowMergeCells
// adds to short cells vanish in the trimming: "ab" followed by "  " gives "ab" again.
std::string joinTrimRight(const Table::Cell& cell) {
  std::string s;
  for (std::size_t i = 0; i < cell.size(); ++i) {
    if (i > 0) s += ' ';
    s += cell[i];
  }
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

}  // namespace

// The junction to the right of column i, with -1 for the left edge of the table. At an edge
// without a border the line runs on with pRow_ instead of a crossing.
std::string Table::center(int i) const {
  int last = static_cast<int>(cs_.size()) - 1;
  if ((i == -1 && !borders_.Left) || (i == last && !borders_.Right)) return pRow_;
  return pCenter_;
}

// Hands out the pieces of a border line with their repeat counts, so that borderBytes can add up
// sizes without drawing. printLine walks the same sequence, and a change to one must be made in
// the other.
void Table::borderLine(const PutPiece& put) const {
  put(center(-1), 1);
  for (std::size_t i = 0; i < cs_.size(); ++i) {
    // The 2 covers the space on each side of the cell text: a column 5 wide gets 7 pieces.
    put(pRow_, cs_[i] + 2);
    put(center(static_cast<int>(i)), 1);
  }
}

void Table::printLine(bool nl) {
  // The line of borderLine, written straight to the sink.
  auto put = [this](std::string_view piece, int times) {
    // A piece of one byte is appended in a single call, where a negative count must first be
    // raised to 0. A longer one, such as a box-drawing character in UTF-8, has to be repeated
    // whole.
    if (piece.size() == 1) {
      out_.append(static_cast<std::size_t>(std::max(times, 0)), piece[0]);
    } else {
      for (int k = 0; k < times; ++k) out_ += piece;
    }
  };
  put(center(-1), 1);
  for (std::size_t i = 0; i < cs_.size(); ++i) {
    put(pRow_, cs_[i] + 2);
    put(center(static_cast<int>(i)), 1);
  }
  if (nl) out_ += newLine_;
}

void Table::printLineOptionalCellSeparators(const std::vector<bool>& displayCellSeparator) {
  out_ += pCenter_;
  for (std::size_t i = 0; i < cs_.size(); ++i) {
    // A column beyond the end of the flags gets a full line.
    if (i >= displayCellSeparator.size() || displayCellSeparator[i]) {
      out_ += pRow_;
      out_ += repeat(pRow_, cs_[i]);
      out_ += pRow_;
    } else {
      // A merged cell stays open towards the row above.
      out_ += repeat(kSpace, cs_[i] + 2);
    }
    out_ += pCenter_;
  }
  out_ += newLine_;
}

void Table::printHeading() {
  if (headers_.empty()) return;
  const std::size_t end = cs_.size();
  PadFunc pad = padFunc(hAlign_);
  const bool colored = !headerParams_.empty();
  const int lines = height(kHeaderRowKey);
  for (int x = 0; x < lines; ++x) {
    if (!noWhiteSpace_) out_ += borders_.Left ? pColumn_ : std::string(kSpace);
    for (std::size_t y = 0; y < end; ++y) {
      std::string h = lineOf(headers_, y, static_cast<std::size_t>(x));
      // Title runs on each line just before padding, and headerBytes measures the text after the
      // same call.
      if (autoFmt_) h = Title(h);
      bool last = y + 1 == end;
      std::string sep = last && !borders_.Left ? std::string(kSpace) : (noWhiteSpace_ ? tablePadding_ : pColumn_);
      // Padding comes before colouring, so the escape codes do not count towards the column width.
      std::string text = pad(h, kSpace, cs_[y]);
      if (colored) {
        if (y < headerParams_.size()) text = format(text, headerParams_[y]);
        // Once the header has a colour list, the space after the text is written even in compact
        // mode, also for columns the list does not reach. headerBytes counts it under the same
        // condition.
        out_ += noWhiteSpace_ ? text + " " + sep : " " + text + " " + sep;
      } else {
        out_ += noWhiteSpace_ ? text + sep : " " + text + " " + sep;
      }
    }
    out_ += newLine_;
  }
  if (hdrLine_) printLine(true);
}

void Table::printFooter() {
  if (footers_.empty()) return;
  // With a bottom border the line above the footer is left to Render or to the row lines, so it is
  // drawn here only without one.
  if (!borders_.Bottom) printLine(true);
  const std::size_t end = cs_.size();
  PadFunc pad = padFunc(fAlign_);
  const bool colored = !footerParams_.empty();
  const int lines = height(kFooterRowKey);
  // Missing footer cells print as empty ones.
  std::vector<bool> erasePad(end, false);
  for (int x = 0; x < lines; ++x) {
    out_ += borders_.Bottom ? pColumn_ : std::string(kSpace);
    for (std::size_t y = 0; y < end; ++y) {
      std::string f = lineOf(footers_, y, static_cast<std::size_t>(x));
      if (autoFmt_) f = Title(f);
      std::string sep = y + 1 == end && !borders_.Top ? std::string(kSpace) : pColumn_;
      // Decided on the first line and remembered for the rest: a cell whose first line is empty
      // has a space in place of its separator on every line, even where a later line has text.
      if (erasePad[y] || (x == 0 && f.empty())) {
        sep = kSpace;
        erasePad[y] = true;
      }
      std::string text = pad(f, kSpace, cs_[y]);
      if (colored && y < footerParams_.size()) text = format(text, footerParams_[y]);
      out_ += " " + text + " " + sep;
    }
    out_ += newLine_;
  }
  // footerBytes passes a counting function to the same routine, so the drawn line and its counted
  // size cannot drift apart.
  footerClosingLine([this](std::string_view piece, int times) { out_ += repeat(piece, times); });
  out_ += newLine_;
}

void Table::footerClosingLine(const PutPiece& put) const {
  // The line leaves open the part under empty footer cells.
  const std::size_t end = cs_.size();
  // Only zero or non-zero matters here; a missing footer cell counts as empty.
  auto firstLineLength = [&](std::size_t i) { return lineOf(footers_, i, 0).size(); };
  bool hasPrinted = false;
  for (std::size_t i = 0; i < end; ++i) {
    std::string padText = pRow_;
    std::string junction = pCenter_;
    std::size_t length = firstLineLength(i);
    if (length > 0) hasPrinted = true;
    if (length == 0 && !borders_.Right) junction = kSpace;
    if (i == 0) {
      if (length > 0 && !borders_.Left) junction = pRow_;
      put(junction, 1);
    }
    if (length == 0) padText = kSpace;
    // From the first cell with text onwards, or throughout with a left border, the line is
    // unbroken. Only empty cells before the first text can stay open.
    if (hasPrinted || borders_.Left) {
      padText = pRow_;
      junction = pCenter_;
    }
    if (junction != kSpace && i + 1 == end && !borders_.Right) junction = pRow_;
    // The line starts at the junction just before the first cell with text. Without left and right
    // borders, the cells "", "" and "Sum" give blanks under the first two, pRow_ at the junction
    // before "Sum", and a line from there to the end.
    if (junction == kSpace && i + 1 < end && firstLineLength(i + 1) != 0) {
      junction = borders_.Left ? pCenter_ : pRow_;
    }
    put(padText, cs_[i] + 2);
    put(junction, 1);
  }
}

int Table::tableWidth() const {
  long long chars = 0;
  for (int w : cs_) chars += w;
  // Widths 5 and 7 with colSize_ 2 give 12 + 6 + 2 = 20. The sum is made in 64 bits and clamped,
  // since very wide columns could overflow an int.
  long long width = chars + 3LL * colSize_ + 2;
  return static_cast<int>(std::clamp<long long>(width, INT32_MIN, INT32_MAX));
}

void Table::printCaption() {
  WrappedText para = WrapString(captionText_, tableWidth());
  for (const auto& line : para.lines) {
    out_ += line;
    // Caption lines end in a plain line feed, not newLine_; RenderedBytes adds one byte for each.
    out_ += '\n';
  }
}

void Table::fillAlignment(std::size_t num) {
  // A list shorter than the row is replaced whole, not extended: with two alignments set and a row
  // of three cells, all three take align_. appendAligned relies on the list reaching every cell of
  // the row.
  if (columnsAlign_.size() < num) columnsAlign_.assign(num, align_);
}

void Table::appendAligned(std::string& w, std::string_view str, int y) const {
  // The column must exist in both cs_ and columnsAlign_, as neither index is checked. Text as wide
  // as the column or wider is written uncut.
  const int gap = cs_[static_cast<std::size_t>(y)] - DisplayWidth(str);
  if (gap <= 0) {
    w += str;
    return;
  }
  // Spaces before the text, the rest after it.
  int before = 0;
  switch (columnsAlign_[static_cast<std::size_t>(y)]) {
    // An odd gap leaves the larger part after the text: a gap of 3 puts 1 space before and 2
    // after.
    case ALIGN_CENTER: before = gap / 2; break;
    case ALIGN_RIGHT: before = gap; break;
    case ALIGN_LEFT: break;
    default:
      if (isDecimal(common::TrimUnicodeSpace(str))) before = gap;
      break;
  }
  w.append(static_cast<std::size_t>(before), ' ');
  w += str;
  w.append(static_cast<std::size_t>(gap - before), ' ');
}

void Table::printRow(std::string& w, Row& columns, int rowIdx) {
  const int h = height(rowIdx);
  const std::size_t total = columns.size();
  const bool colored = !columnsParams_.empty();
  fillAlignment(total);
  // The lines a cell lacks show this blank (not stored: a tall cell beside
  // thousands of others would need a blank for each of its lines in each).
  static const std::string kFiller = "  ";
  const std::string_view column = pColumn_;
  for (int x = 0; x < h; ++x) {
    for (std::size_t y = 0; y < total; ++y) {
      if (!noWhiteSpace_) {
        w += !borders_.Left && y == 0 ? kSpace : column;
        w += kSpace;
      }
      const auto line = static_cast<std::size_t>(x);
      const std::string& str = line < columns[y].size() ? columns[y][line] : kFiller;
      if (colored && y < columnsParams_.size()) {
        // Body text is coloured first and padded after, the reverse of the header; rowBytes counts
        // in this order.
        appendAligned(w, format(str, columnsParams_[y]), static_cast<int>(y));
      } else {
        appendAligned(w, str, static_cast<int>(y));
      }
      w += noWhiteSpace_ ? std::string_view(tablePadding_) : kSpace;
    }
    if (!noWhiteSpace_) w += borders_.Left ? column : kSpace;
    w += newLine_;
  }
  // The row line goes straight to out_, so `w` has to be out_ for the line to land below its row.
  if (rowLine_) printLine(true);
}

void Table::printRows() {
  for (std::size_t i = 0; i < lines_.size(); ++i) printRow(out_, lines_[i], static_cast<int>(i));
}

// Draws one row into `w` and returns its joined cell texts for comparison with the next row. The
// texts are returned even for cells left blank, so a third equal cell still merges with the first
// two.
std::vector<std::string> Table::printRowMergeCells(std::string& w, Row& columns, int rowIdx,
                                                   const std::vector<std::string>& previousLine,
                                                   std::vector<bool>& displayCellBorder) {
  const int h = height(rowIdx);
  const std::size_t total = columns.size();
  const bool colored = !columnsParams_.empty();
  fillAlignment(total);
  // Fills short cells up to the row height, because the loop below reads line x of each cell
  // without a bounds check.
  for (auto& cell : columns) {
    while (cell.size() < static_cast<std::size_t>(h)) cell.emplace_back("  ");
  }
  for (int x = 0; x < h; ++x) {
    for (std::size_t y = 0; y < total; ++y) {
      w += !borders_.Left && y == 0 ? std::string(kSpace) : pColumn_;
      w += kSpace;
      std::string str = columns[y][static_cast<std::size_t>(x)];
      if (colored && y < columnsParams_.size()) str = format(str, columnsParams_[y]);
      // A cell repeating the non-empty text of the cell above is left blank.
      std::string fullLine = joinTrimRight(columns[y]);
      // The whole cell is compared, not the line at hand, so a tall cell is blanked on all its
      // lines or on none. For the first row previousLine is empty and nothing merges.
      if (y < previousLine.size() && fullLine == previousLine[y] && !fullLine.empty()) {
        displayCellBorder.push_back(false);
        // Cleared after colouring, so a merged cell holds only padding and no escape codes.
        str.clear();
      } else {
        displayCellBorder.push_back(true);
      }
      appendAligned(w, str, static_cast<int>(y));
      w += kSpace;
    }
    w += borders_.Left ? pColumn_ : std::string(kSpace);
    w += newLine_;
  }
  std::vector<std::string> line(total);
  for (std::size_t y = 0; y < total; ++y) line[y] = joinTrimRight(columns[y]);
  return line;
}

void Table::printRowsMergeCells() {
  std::vector<std::string> previousLine;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    // The row is drawn aside first: the separator above it depends on which
    // of its cells merge with the row above.
    std::string row;
    std::vector<bool> displayCellBorder;
    previousLine = printRowMergeCells(row, lines_[i], static_cast<int>(i), previousLine, displayCellBorder);
    if (i > 0 && rowLine_) printLineOptionalCellSeparators(displayCellBorder);
    out_ += row;
  }
  // The last row has no row below to merge with, so the table closes with a full line.
  if (rowLine_) printLine(true);
}

// layout() has to come first, since the steps after it read the column widths, row heights and
// split lines. If it stops, nothing is written. RenderedBytes follows these steps in the same
// order, so a change here needs its match there.
void Table::Render() {
  layout();
  if (stopped_) return;
  if (borders_.Top) printLine(true);
  printHeading();
  if (autoMergeCells_) {
    printRowsMergeCells();
  } else {
    printRows();
  }
  // With row lines on, the rows have already ended in a line, and a second one would double it.
  if (!rowLine_ && borders_.Bottom) printLine(true);
  printFooter();
  if (caption_) printCaption();
}

}  // namespace fileText::htmlXe::tablewriter
