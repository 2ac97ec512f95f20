// WorkSheet: one sheet's cells, loaded from its records in the workbook
// stream, and its text: for each row from its first column up to one past
// its last, each column's text followed by a space, then a line feed.
#pragma once

#include <cstdint>
#include <map>
#include <string>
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
  // record, or up to the end of the stream.
  common::Status Load(const WorkBook& wb, std::uint32_t filepos, SheetBudget& budget);
  // Appends the sheet's rows to `out`.
  common::Status WriteText(std::string& out, SheetBudget& budget) const;

 private:
  // One cell record: the texts of the columns it covers, first column first.
  struct Cell {
    std::uint16_t first = 0;
    std::uint16_t last = 0;
    std::uint32_t seq = 0;  // record order: a later record replaces an earlier one
    std::string text;                // the first column's
    std::vector<std::string> more;   // the next columns' (MULRK)
    const std::string& At(std::size_t k) const;
  };
  struct Link {
    Hyperlink h;
    std::uint32_t seq = 0;
    std::string text;
  };
  struct Row {
    std::uint16_t fcell = 0;
    std::uint32_t lcell = 0;  // one past the last column
    std::vector<Cell> cells;
  };

  Row& rowAt(std::uint16_t index);
  void store(std::uint16_t row, Cell cell);
  // Appends one row; fails once it adds more than `textLeft` bytes.
  common::Status writeRow(std::string& out, const Row* row, const std::vector<const Link*>& links,
                          std::uint64_t textLeft) const;

  std::map<std::uint16_t, Row> rows_;
  std::vector<Link> links_;
  std::uint32_t seq_ = 0;
};

}  // namespace fileText::xls
