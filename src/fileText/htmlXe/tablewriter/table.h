// Table: renders header, body and footer cells as a grid of characters into
// a string (the byte sink), framed by border lines. Cells are wrapped and
// measured once all of them are set: how wide a column may grow depends on
// the other columns of the table.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace fileText::htmlXe::tablewriter {

// Alignment codes.
inline constexpr int ALIGN_DEFAULT = 0;
inline constexpr int ALIGN_CENTER = 1;
inline constexpr int ALIGN_RIGHT = 2;
inline constexpr int ALIGN_LEFT = 3;

// The columns of the text page a table is laid out for: a word, a line
// that must not wrap or a line of a table inside a cell widens its column
// only while the whole table fits them.
inline constexpr int kPageWidth = 80;

// Which outer borders are drawn.
struct Border {
  bool Left = true;
  bool Right = true;
  bool Top = true;
  bool Bottom = true;
};

// Colour codes of a column (joined with ";" into an escape sequence).
using Colors = std::vector<int>;

class NestedTables;

class Table {
 public:
  // Cells are lists of lines; the wrapped form of a cell text.
  using Cell = std::vector<std::string>;
  using Row = std::vector<Cell>;

  explicit Table(std::string& out) : out_(out) {}
  // A table that draws into a string of its own (one drawn inside a cell).
  Table() : out_(own_) {}
  Table(const Table&) = delete;
  Table& operator=(const Table&) = delete;

  void SetHeader(const std::vector<std::string>& keys);
  void SetFooter(const std::vector<std::string>& keys);
  void Append(const std::vector<std::string>& row);
  void AppendBulk(const std::vector<std::vector<std::string>>& rows);
  // The same, taking the texts over.
  void SetHeader(std::vector<std::string>&& keys);
  void SetFooter(std::vector<std::string>&& keys);
  void AppendBulk(std::vector<std::vector<std::string>>&& rows);
  void SetColumnAlignment(const std::vector<int>& keys);

  void SetAutoFormatHeaders(bool v) { autoFmt_ = v; }
  void SetAutoWrapText(bool v) { autoWrap_ = v; }
  void SetReflowDuringAutoWrap(bool v) { reflowText_ = v; }
  void SetColWidth(int v) { mW_ = v; }
  void SetColumnSeparator(std::string v) { pColumn_ = std::move(v); }
  void SetRowSeparator(std::string v) { pRow_ = std::move(v); }
  void SetCenterSeparator(std::string v) { pCenter_ = std::move(v); }
  void SetHeaderAlignment(int v) { hAlign_ = v; }
  void SetFooterAlignment(int v) { fAlign_ = v; }
  void SetAlignment(int v) { align_ = v; }
  void SetNewLine(std::string v) { newLine_ = std::move(v); }
  void SetHeaderLine(bool v) { hdrLine_ = v; }
  void SetRowLine(bool v) { rowLine_ = v; }
  void SetAutoMergeCells(bool v) { autoMergeCells_ = v; }
  void SetBorders(Border v) { borders_ = v; }
  void SetNoWhiteSpace(bool v) { noWhiteSpace_ = v; }
  void SetTablePadding(std::string v) { tablePadding_ = std::move(v); }
  void SetPageWidth(int v) { pageWidth_ = v; }
  // Where the tables that cell lines refer to (see NestedTables) are kept.
  void SetNestedTables(NestedTables* tables) { nested_ = tables; }
  // The caption printed under the table; an empty text keeps the default.
  void SetCaption(bool show, std::string_view text = {});
  // Colour codes per column for header, body and footer texts.
  void SetHeaderColor(const std::vector<Colors>& colors);
  void SetColumnColor(const std::vector<Colors>& colors);
  void SetFooterColor(const std::vector<Colors>& colors);

  // Writes the whole table to the sink. Call once, after the cells are set.
  void Render();

  // The columns the table needs, its frame included: with every column at
  // the narrowest its words allow (`tightest`: any narrower, the grid runs
  // past its page), with every column at its widest word and its tables
  // inside drawn whole (`narrow`), with every word that fits the page whole
  // (`words`), with text wrapped within the maximum column width
  // (`least`), with nothing wrapped that need not be (`whole`); and the
  // columns of the widest word of any of its cells (up to the page),
  // tables inside them included (`widestWord`): the least a column holding
  // the table needs, the table then written cell by cell.
  struct Extent {
    std::int64_t tightest = 0;
    std::int64_t narrow = 0;
    std::int64_t words = 0;
    std::int64_t least = 0;
    std::int64_t whole = 0;
    std::int64_t widestWord = 0;
  };
  Extent Measure();
  // The number of rows (header and footer included) and of columns.
  struct Dimensions {
    std::size_t rows = 0;
    std::size_t columns = 0;
  };
  Dimensions Size() const;

  // The lines of the table laid out for a page of `width` columns (a table
  // inside a cell, for the width of its column); empty once drawn.
  std::vector<std::string> LinesWithin(int width);
  // Renders the table into its own string (see Table()) and returns that.
  std::string Drawn();
  // The column separator of its lines.
  const std::string& ColumnSeparator() const { return pColumn_; }
  // Each cell text as set: header, body rows, footer.
  void ForEachCellText(const std::function<void(const std::string&)>& put) const;
  // The table written cell by cell, where no grid of it is drawn: each
  // cell text as set followed by a line feed, the tables inside it written
  // the same way in its place, the line marks dropped.
  void WriteCells(std::string& out) const;
  // The lines WriteCells writes, empty ones left out.
  std::vector<std::string> CellLines() const;

  // The bytes Render writes, known before it writes them (with merged
  // cells, at most that many).
  std::uint64_t RenderedBytes();
  // The same while it is at most `limit`; once the lines laid out so far
  // make more than that certain, layout stops and a number above `limit`
  // comes back: the table is then only to be written cell by cell, never
  // drawn.
  std::uint64_t RenderedBytes(std::uint64_t limit);

 private:
  enum class LineKind { Flowing, NoWrap, LaidOut, Nested };
  // A run of a cell's text wrapped as one: flowing lines joined by spaces
  // (when reflowing), one line that is not joined with others, or a table
  // drawn inside the cell (with the text put before each of its lines).
  // Its text is a piece of the cell text as set (kept until the table is
  // drawn) unless lines were joined or marks dropped to make it.
  struct Paragraph {
    std::string_view piece;
    std::string made;
    bool isMade = false;
    LineKind kind;
    Table* table = nullptr;
    int width = 0;        // the text's columns
    int widestWord = 0;   // the columns of its widest word
    int widestPart = 0;   // and of the widest part of a word between tabs
    // Places it breaks beside wide characters, and its spaces: text written
    // without spaces has more of the former.
    std::int64_t wideBreaks = 0;
    std::int64_t spaces = 0;
    std::string_view Text() const { return isMade ? std::string_view(made) : piece; }
    std::string TakeText() { return isMade ? std::move(made) : std::string(piece); }
  };
  struct CellText {
    std::vector<Paragraph> paragraphs;
    int widest = 0;  // the widest line as set, without its mark
  };
  // What a column needs of its width (see Extent), from least to most.
  struct Need {
    // The narrowest its words allow: its widest word when that fits the
    // page (else up to the maximum column width, or its widest part between
    // tabs: it is broken anyway), or the widest word of a table inside,
    // which is then written cell by cell.
    int floor = 0;
    int narrow = 0;
    int words = 0;
    int least = 0;
    int whole = 0;
    // Where the grid runs past the page anyway: its floor, or as much more
    // (up to the maximum width) as keeps a paragraph of it within a screen
    // of lines.
    int screen = 0;
  };

  // What laying a table out may cost before the table drawn at the top is
  // surely beyond its limit: `bytes` for the lines, each line costing it
  // `perLine` (a table inside a cell; a line of it is at least a line of
  // that cell). The table at the top counts its own rows' frames.
  struct Allowance {
    std::uint64_t bytes = UINT64_MAX;
    std::uint64_t perLine = 0;
    bool inCell = false;
  };

  // Splits every cell text into paragraphs (once).
  void parse();
  CellText parseCell(std::string_view s) const;
  const std::vector<Need>& needs();
  std::int64_t frameWidth(std::size_t columns) const;
  // Wraps every cell to the widths its column gets (once), unless the
  // lines so far cost more than `allowance` allows: it then stops (see
  // stopped_).
  void layout();
  void layout(Allowance allowance);
  std::vector<int> columnWidths();
  Cell layoutCell(CellText& cell, int colKey, int rowKey, int width, Allowance allowance);
  std::vector<std::string> linesWithin(int width, Allowance allowance);
  // The bytes of the frame of every line of a body row of `cells` cells.
  std::uint64_t rowFrameBytes(std::size_t cells, bool merged) const;
  std::string center(int i) const;
  // The pieces of a border line and of the footer's closing line, each
  // repeated `times`, without the line end.
  using PutPiece = std::function<void(std::string_view piece, int times)>;
  void borderLine(const PutPiece& put) const;
  void footerClosingLine(const PutPiece& put) const;
  std::uint64_t borderBytes() const;
  std::uint64_t headerBytes() const;
  std::uint64_t footerBytes() const;
  std::uint64_t rowBytes(const Row& columns, int rowIdx, bool merged) const;
  void printLine(bool nl);
  void printLineOptionalCellSeparators(const std::vector<bool>& displayCellSeparator);
  void printHeading();
  void printFooter();
  void printCaption();
  void printRows();
  void printRow(std::string& w, Row& columns, int rowIdx);
  void printRowsMergeCells();
  std::vector<std::string> printRowMergeCells(std::string& w, Row& columns, int rowIdx,
                                              const std::vector<std::string>& previousLine,
                                              std::vector<bool>& displayCellBorder);
  // Appends `str` padded with spaces to column `y`'s width as it aligns.
  void appendAligned(std::string& w, std::string_view str, int y) const;
  void fillAlignment(std::size_t num);
  int tableWidth() const;
  int height(int rowKey) const;

  std::string own_;
  std::string& out_;
  NestedTables* nested_ = nullptr;
  // Cell texts as set, until parse() splits them into the cells below, and
  // those until layout() wraps them into the lists further below.
  std::vector<std::string> headerTexts_;
  std::vector<std::string> footerTexts_;
  std::vector<std::vector<std::string>> rowTexts_;
  bool parsed_ = false;
  std::vector<CellText> headerCells_;
  std::vector<CellText> footerCells_;
  std::vector<std::vector<CellText>> rowCells_;
  bool measured_ = false;
  std::vector<Need> needs_;
  bool laidOut_ = false;
  // Layout stopped part way (see layout): nothing is to be drawn.
  bool stopped_ = false;
  bool drawn_ = false;
  std::vector<Row> lines_;
  std::vector<int> cs_;        // column widths by column index (keys are 0..n-1)
  std::map<int, int> rs_;      // printed lines by row key: -1 header, -2 footer, 0.. body
  std::vector<Cell> headers_;
  std::vector<Cell> footers_;
  bool caption_ = false;
  std::string captionText_ = "Table caption.";
  bool autoFmt_ = true;
  bool autoWrap_ = true;
  bool reflowText_ = true;
  int mW_ = 30;
  int pageWidth_ = kPageWidth;
  std::string pCenter_ = "+";
  std::string pRow_ = "-";
  std::string pColumn_ = "|";
  int hAlign_ = ALIGN_DEFAULT;
  int fAlign_ = ALIGN_DEFAULT;
  int align_ = ALIGN_DEFAULT;
  std::string newLine_ = "\n";
  bool rowLine_ = false;
  bool autoMergeCells_ = false;
  bool noWhiteSpace_ = false;
  std::string tablePadding_;
  bool hdrLine_ = true;
  Border borders_;
  int colSize_ = -1;
  std::vector<std::string> headerParams_;
  std::vector<std::string> columnsParams_;
  std::vector<std::string> footerParams_;
  std::vector<int> columnsAlign_;
};

// A new table with the default settings, writing to `out`.
inline Table NewWriter(std::string& out) { return Table(out); }

// Tables drawn inside cells of other tables, kept until the table around
// them knows the width their column gets. In a cell a table stands as a
// reference on a line: kNestedTable, its number, kNestedTable (text before
// it on the line goes before each of its lines).
class NestedTables {
 public:
  // Keeps `table`; returns the reference that stands for it.
  std::string Keep(std::unique_ptr<Table> table);
  // The table of the reference at the start of `s`, else null; `length` is
  // set to the reference's bytes.
  Table* Find(std::string_view s, std::size_t& length) const;
  // Drops every table kept (no reference to one is left).
  void Clear() { tables_.clear(); }

 private:
  std::vector<std::unique_ptr<Table>> tables_;
};

}  // namespace fileText::htmlXe::tablewriter
