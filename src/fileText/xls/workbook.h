// WorkBook: the global records of a workbook stream (code page, date
// system, cell formats, number formats, sheet list and shared strings), read
// once; the sheets themselves are loaded one at a time (sheet.h).
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/result.h"
#include "fileText/filebuffer/source.h"
#include "fileText/xls/strings.h"
#include "fileText/xls/yymmdd/yymmdd.h"

namespace fileText::xls {

inline const common::ErrorId errNoWorkbook{"no Workbook or Book stream in the compound file"};
inline const common::ErrorId errWorkbookEncrypted{"the workbook is encrypted; encrypted Excel files are not supported"};

struct SheetEntry {
  std::string name;
  std::uint32_t filepos = 0;  // stream position of the sheet's BOF record
  std::uint8_t visibility = 0;
};

// A FORMAT record's code, read once.
struct NumberFormat {
  std::string code;
  bool date = false;  // a date code (yymmdd::IsDateFormat): its numbers print as dates
  yymmdd::Layout layout;
};

struct WorkBook {
  std::string stream;  // the workbook stream, whole
  StringRules rules;   // BIFF5 once any BOF names another version than BIFF8
  std::uint16_t dateMode = 0;  // 1: the 1904 date system
  std::vector<std::uint16_t> xfFormats;  // number-format index of each XF
  std::unordered_map<std::uint16_t, NumberFormat> formats;  // FORMAT records by index
  std::vector<SheetEntry> sheets;  // BOUNDSHEET order
  std::vector<std::string> sst;    // the shared strings actually read
  bool encrypted = false;          // a FILEPASS record: what follows it is encrypted

  // Opens the compound file over `source`, takes its "Book" stream, else its
  // "Workbook" stream (by exact name, else by name without case), and reads
  // the global records. A compound file of an encrypted package instead
  // fails with errWorkbookEncrypted.
  static common::Result<WorkBook> Open(filebuffer::ReaderAt& source);
  // A workbook over a stream held in memory; its globals stop at FILEPASS.
  static WorkBook FromStream(std::string stream);
  // Stores a FORMAT record; a later one with the same index replaces it.
  void SetFormat(std::uint16_t index, std::string code);

 private:
  void readGlobals();
};

}  // namespace fileText::xls
