// Strings of a workbook: BIFF5 byte strings in the workbook's code page,
// BIFF8 strings with their option byte, and the shared-string table, whose
// strings may run on across CONTINUE records.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fileText/xls/record.h"

namespace fileText::xls {

// How the strings of a workbook are stored.
struct StringRules {
  bool biff5 = false;   // byte strings in `codePage`
  int codePage = 0;     // from CODEPAGE; 0 when the workbook has none
};

// BIFF5 bytes as UTF-8: the code page when it is one of the shared
// single-byte tables or 936 (GBK), else Windows-1251.
std::string DecodeByteString(common::Bytes bytes, int codePage);

// A string of n characters from the body; it ends where the body ends.
std::string ReadString(Body& body, std::size_t n, const StringRules& rules);

// Fills the shared-string table from an SST record and the CONTINUE records
// after it. Count is only a bound: just the strings actually read are kept.
class SstBuilder {
 public:
  void Start(Body& body);
  void Continue(Body& body);
  // The strings read, the one cut at the end included.
  std::vector<std::string> Take();

 private:
  void fill(Body& body);
  // Reads (the rest of) the current string; false when the body ended
  // inside its characters.
  bool readPiece(Body& body, std::uint32_t n, bool freshHeader);
  void finish();

  std::uint32_t count_ = 0;
  std::vector<std::string> strings_;
  std::u16string current_;       // units of the string being read
  std::uint32_t owedChars_ = 0;  // characters of a string cut by the record end
  bool owedHeader_ = false;      // cut before its option byte
  bool owing_ = false;
  std::uint16_t owedRuns_ = 0;   // its formatting runs, skipped after its characters
  std::uint32_t owedPhonetic_ = 0;
  std::uint64_t owedSkip_ = 0;   // run and phonetic bytes that open the next CONTINUE
};

}  // namespace fileText::xls
