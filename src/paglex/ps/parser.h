// PSParser: reads the text of a type 4 function's program into a PSProgram.
#pragma once

#include <string>
#include <string_view>

#include "common/result.h"
#include "paglex/ps/object.h"

namespace paglex::ps {

class PSParser {
 public:
  // The text is copied.
  explicit PSParser(std::string_view text) : text_(text) {}

  // The program of the text, which must start (after white space) with "{".
  // The end of the text closes every open procedure; whatever follows the
  // outermost closing brace is not read. Errors: core's errEOF when fewer
  // than two bytes follow the leading white space, errNotAProgram,
  // errEmptyOperand at a delimiter other than a brace, and "stack overflow"
  // for procedures nested deeper than common::limits::kMaxPsNesting.
  common::Result<PSProgramRef> Parse();

 private:
  std::string text_;
};

inline PSParser NewPSParser(std::string_view text) { return PSParser(text); }

}  // namespace paglex::ps
