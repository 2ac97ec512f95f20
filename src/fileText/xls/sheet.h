// WorkSheet: one sheet's cells, loaded from its records in the workbook
// stream, and its text: for each row from its first column (or the first
// that holds a cell, when that is further left) up to one past its last,
// each column's text followed by a space, then a line feed. A cell under a
// hyperlink to outside the workbook shows " (target)" after its text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/result.h"
#include "fileText/xls/hyperlink.h"
#include "fileText/xls/workbook.h"

namespace fileText::xls {

inline const common::ErrorId errSheetWork{"the sheets of the workbook are read too many times over"};
inline const common::ErrorId errLinkWork{"the hyperlinks of the workbook cover too many cells"};
inline const common::ErrorId errTextTooLong{"the text of the workbook is too long"};

// Work left for the sheets of one workbook, shared by all of them.
struct SheetBudget {
  std::uint64_t recordBytes = 0;  // bytes of sheet records walked
  std::uint64_t linkRows = 0;     // rows written while a hyperlink covers them
  std::uint64_t textBytes = 0;    // the text of the whole workbook
};

// The budget of a workbook whose stream has `streamSize` bytes.
SheetBudget BudgetFor(std::uint64_t streamSize);

class WorkSheet {
 public:
  // Reads the sheet's records from `filepos` up to and including its EOF
  // record, or up to the end of the stream. Substreams nested in the sheet
  // (charts, BOF to EOF) are passed over.
  common::Status Load(const WorkBook& wb, std::uint32_t filepos, SheetBudget& budget);
  // Appends the sheet's rows to `out`.
  common::Status WriteText(std::string& out, SheetBudget& budget);

 private:
  // A piece of texts_, or with length kShared the shared string `offset`.
  struct Span {
    std::uint32_t offset = 0;
    std::uint32_t length = 0;
  };
  static constexpr std::uint32_t kShared = 0xFFFFFFFF;
  // One cell record: the texts of the columns it covers, first column first,
  // as spans_[span] onwards.
  struct Cell {
    std::uint16_t row = 0;
    std::uint16_t first = 0;
    std::uint16_t last = 0;
    std::uint32_t seq = 0;  // record order: a later record replaces an earlier one
    std::uint32_t span = 0;
    std::uint32_t spans = 0;
  };
  struct Link {
    Hyperlink h;
    std::uint32_t seq = 0;
    std::string target;  // Hyperlink::Target
  };
  struct Row {
    std::uint16_t index = 0;
    std::uint16_t fcell = 0;
    std::uint32_t lcell = 0;  // one past the last column
  };
  // A cell or a link over columns first..last, while a row is written.
  struct Entry {
    std::uint32_t first, last, seq;
    std::size_t index;  // of the row's cells, or of its links
  };
  // Finds, column by column from left to right, the entry that covers each
  // column: the one that starts there, else the widest begun before.
  class ColumnSweep {
   public:
    // Keeps, of the entries sorted by first column and record order, the
    // latest of each first column.
    void Reset(std::vector<Entry>& entries);
    const Entry* At(std::uint32_t col);

   private:
    const std::vector<Entry>* entries_ = nullptr;
    std::size_t next_ = 0;
    const Entry* widest_ = nullptr;
  };

  void reserve(common::Bytes stream, std::uint32_t filepos);
  Row& rowAt(std::uint16_t index);
  Span keep(std::string_view text);
  // Stores a cell covering first..last whose texts are the spans from `span`.
  void store(std::uint16_t row, std::uint16_t first, std::uint16_t last, std::uint32_t span, std::uint32_t spans);
  void storeText(std::uint16_t row, std::uint16_t col, std::string_view text);
  std::string_view textAt(const Cell& cell, std::uint32_t col) const;
  // Appends one row; fails once it adds more than `textLeft` bytes.
  common::Status writeRow(std::string& out, const Row& row, const Cell* cells, std::size_t count,
                          const std::vector<const Link*>& links, std::uint64_t textLeft);

  const WorkBook* wb_ = nullptr;
  std::vector<Row> rows_;
  std::unordered_map<std::uint16_t, std::uint32_t> rowIndex_;
  std::int32_t lastRow_ = -1;  // the row of the last lookup, and where it is
  std::uint32_t lastRowSlot_ = 0;
  std::vector<Cell> cells_;
  std::vector<Span> spans_;
  std::string texts_;
  std::vector<Link> links_;
  std::vector<Entry> cellEntries_, linkEntries_;  // scratch of writeRow
  std::uint32_t seq_ = 0;
};

}  // namespace fileText::xls
