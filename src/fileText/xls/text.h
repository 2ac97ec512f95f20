// The text of a workbook: each sheet in BOUNDSHEET order (hidden ones
// included) as its name, a blank line and its rows.
#pragma once

#include <string>

#include "common/result.h"
#include "fileText/filebuffer/source.h"
#include "fileText/xls/workbook.h"

namespace fileText::xls {

// Fails with errWorkbookEncrypted for an encrypted workbook.
common::Result<std::string> WorkbookText(const WorkBook& wb);

// Opens the workbook of a compound file and gives its text.
common::Result<std::string> ParseXls(filebuffer::ReaderAt& source);

}  // namespace fileText::xls
