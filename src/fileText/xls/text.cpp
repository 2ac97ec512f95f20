#include "fileText/xls/text.h"

#include "fileText/xls/sheet.h"

namespace fileText::xls {

common::Result<std::string> WorkbookText(const WorkBook& wb) {
  if (wb.encrypted) return errWorkbookEncrypted;
  SheetBudget budget = BudgetFor(wb.stream.size());
  std::string out;
  // Most text is shorter than its records; reserving touches no memory.
  out.reserve(wb.stream.size());
  for (const SheetEntry& entry : wb.sheets) {
    // Loaded one at a time: only the global tables outlive a sheet.
    WorkSheet sheet;
    TRY(sheet.Load(wb, entry.filepos, budget));
    std::uint64_t header = entry.name.size() + 2;
    if (header > budget.textBytes) return errTextTooLong;
    budget.textBytes -= header;
    out += entry.name;
    out += "\n\n";
    TRY(sheet.WriteText(out, budget));
  }
  return out;
}

common::Result<std::string> ParseXls(filebuffer::ReaderAt& source) {
  WorkBook wb = TRY(WorkBook::Open(source));
  return WorkbookText(wb);
}

}  // namespace fileText::xls
